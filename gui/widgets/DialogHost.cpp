#include "widgets/DialogHost.h"

#include <QDialog>
#include <QLayout>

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

void UseDialogFrame(QDialog& dialog, bool fixed) {
  Qt::WindowFlags flags = dialog.windowFlags();
  const Qt::WindowFlags kind = flags & Qt::WindowType_Mask;
  flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowType_Mask);
  flags |= (kind == Qt::Tool ? Qt::Tool : Qt::Dialog) | Qt::CustomizeWindowHint |
           Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (fixed) flags |= Qt::MSWindowsFixedSizeDialogHint;
  dialog.setWindowFlags(flags);
  if (!fixed) return;
  // Some dialogs (the input box) make their layout only when they are first
  // asked for their size.
  (void)dialog.sizeHint();
  if (QLayout* layout = dialog.layout())
    layout->setSizeConstraint(QLayout::SetFixedSize);
  else
    dialog.setFixedSize(dialog.sizeHint().expandedTo(dialog.size()));
}

namespace {

int Run(QDialog& dialog) {
  UseDialogFrame(dialog);
  return dialog.exec();
}

}  // namespace

bool ShowDialogModel(TDialogModel& model, QWidget* parent) {
  // Models are told apart by their class as well as their name: the matrix
  // document's stand-in request dialog is called "TNewWinDlg" too.
  if (auto* dialog = dynamic_cast<TNewWinDlg*>(&model)) {
    NewWinDlgWidget widget(*dialog, parent);
    return Run(widget) == QDialog::Accepted;
  }
  if (auto* box = dynamic_cast<TAboutBox*>(&model)) {
    AboutBoxWidget widget(*box, parent);
    return Run(widget) == QDialog::Accepted;
  }
  if (auto* options = dynamic_cast<TDlgMatrOption*>(&model)) {
    DlgMatrOptionWidget widget(*options, parent);
    return Run(widget) == QDialog::Accepted;
  }
  if (auto* lines = dynamic_cast<TDlgInsDelLines*>(&model)) {
    InsDelLinesDlgWidget widget(*lines, parent);
    return Run(widget) == QDialog::Accepted;
  }
  if (auto* chdir = dynamic_cast<TChDir*>(&model)) {
    ChDirWidget widget(*chdir, parent);
    return Run(widget) == QDialog::Accepted;
  }
  if (auto* functions = dynamic_cast<TDlgInsFunc*>(&model)) {
    // Normally shown without blocking from the new-matrix dialog; asked for
    // modally, it runs until "Закрыть".
    functions->Show();
    InsFuncDlgWidget widget(*functions, parent);
    Run(widget);
    return false;
  }
  return false;
}

}  // namespace zv
