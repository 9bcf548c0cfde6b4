#include "dialogs/DialogHost.h"

#include "dialogs/AboutBoxWidget.h"
#include "dialogs/ChDirDlg.h"
#include "dialogs/ChDirWidget.h"
#include "dialogs/DlgInsDe.h"
#include "dialogs/DlgMatrOption.h"
#include "dialogs/DlgMatrOptionWidget.h"
#include "dialogs/DlgNew.h"
#include "dialogs/Dlginsfn.h"
#include "dialogs/Frmabout.h"
#include "dialogs/InsDelLinesDlgWidget.h"
#include "dialogs/InsFuncDlgWidget.h"
#include "dialogs/NewWinDlgWidget.h"

namespace zv {

bool ShowDialogModel(TDialogModel& model, QWidget* parent) {
  // Models are told apart by their class as well as their name: the matrix
  // document's stand-in request dialog is called "TNewWinDlg" too.
  if (auto* dialog = dynamic_cast<TNewWinDlg*>(&model)) {
    NewWinDlgWidget widget(*dialog, parent);
    return widget.exec() == QDialog::Accepted;
  }
  if (auto* box = dynamic_cast<TAboutBox*>(&model)) {
    AboutBoxWidget widget(*box, parent);
    return widget.exec() == QDialog::Accepted;
  }
  if (auto* options = dynamic_cast<TDlgMatrOption*>(&model)) {
    DlgMatrOptionWidget widget(*options, parent);
    return widget.exec() == QDialog::Accepted;
  }
  if (auto* lines = dynamic_cast<TDlgInsDelLines*>(&model)) {
    InsDelLinesDlgWidget widget(*lines, parent);
    return widget.exec() == QDialog::Accepted;
  }
  if (auto* chdir = dynamic_cast<TChDir*>(&model)) {
    ChDirWidget widget(*chdir, parent);
    return widget.exec() == QDialog::Accepted;
  }
  if (auto* functions = dynamic_cast<TDlgInsFunc*>(&model)) {
    // Normally shown without blocking from the new-matrix dialog; asked for
    // modally, it runs until "Закрыть".
    functions->Show();
    InsFuncDlgWidget widget(*functions, parent);
    widget.exec();
    return false;
  }
  return false;
}

}  // namespace zv
