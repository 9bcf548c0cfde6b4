#include "widgets/DialogHost.h"

#include "widgets/AboutBoxWidget.h"
#include "dialogs/ChDir.h"
#include "widgets/ChDirWidget.h"
#include "dialogs/InsDelLinesDlg.h"
#include "dialogs/DlgMatrOption.h"
#include "widgets/DlgMatrOptionWidget.h"
#include "dialogs/NewWinDlg.h"
#include "dialogs/InsFuncDlg.h"
#include "dialogs/AboutBox.h"
#include "widgets/InsDelLinesDlgWidget.h"
#include "widgets/InsFuncDlgWidget.h"
#include "widgets/NewWinDlgWidget.h"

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
