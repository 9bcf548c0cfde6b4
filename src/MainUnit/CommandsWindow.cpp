// The rows of the Window and Help menus and the tool buttons without an entry
// (see "How to add a command" in Commands.cpp).

#include "MainUnit/CommandRows.h"
#include "MainUnit/MainWindow.h"
#include "dialogs/AboutBox.h"

namespace zv {

// Arranging rows carry a DesktopWork value and no callback, since they concern all the child
// windows and not one document. Close1 acts on a single window and so needs two callbacks, one for
// a matrix and one for a plan. All four rows set EnabledForPlan, which keeps them available while
// a plan is active.
Rows WindowCommands() {
  // Both callbacks of Close1 hand the address of their window to the same CloseAsked, so closing
  // goes through the main window for either kind. Keep that call last in the lambda: the document
  // or plan may be gone once it returns.
  return {
      {.Name = "Tile1",
       .Menu = "Window1",
       .Tag = 601,
       .Caption = "&Черепица",
       .Hint = "Расположить окна черепицей",
       .EnabledWhen = AnyDocument,
       .DesktopWork = TDesktopWork::Tile,
       .EnabledForPlan = AnyPlan},
      {.Name = "Cascade1",
       .Menu = "Window1",
       .Tag = 602,
       .Caption = "&Каскад",
       .Hint = "Расположить окна каскадом",
       .EnabledWhen = AnyDocument,
       .DesktopWork = TDesktopWork::Cascade,
       .EnabledForPlan = AnyPlan},
      {.Name = "Close1",
       .Menu = "Window1",
       .Tag = 603,
       .Caption = "&Закрыть окно",
       .Shortcut = "Ctrl+F4",
       .Hint = "Окончить работу с матрицей или планом",
       .SeparatorBefore = true,
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply& w, TMatrix& d) { w.CloseAsked(&d); },
       .EnabledForPlan = AnyPlan,
       .RunOnPlan = [](Tsimply& w, TPlan& p) { w.CloseAsked(&p); }},
      {.Name = "ArrangeAll1",
       .Menu = "Window1",
       .Tag = 604,
       .Caption = "&Упорядочить значки",
       .EnabledWhen = AnyDocument,
       .DesktopWork = TDesktopWork::ArrangeIcons,
       .EnabledForPlan = AnyPlan},
  };
}

// About1 uses Run, which receives the main window alone, so one callback serves matrices and plans
// alike. It still needs both EnabledWhen and EnabledForPlan, because the two kinds of window are
// tested separately.
Rows HelpCommands() {
  return {
      {.Name = "Contents1", .Menu = "Help1", .Caption = "&Помочь", .InitiallyEnabled = false},
      {.Name = "About1",
       .Menu = "Help1",
       .Caption = "&О программе...",
       .EnabledWhen = AnyDocument,
       .Run = [](Tsimply&) { ShowAboutBox(); },
       .EnabledForPlan = AnyPlan},
  };
}

// Tool buttons without a menu entry.
Rows ButtonOnlyCommands() {
  // These rows have no Menu or Caption, and Name repeats Button. InsertSB and DeleteSB call
  // InsertDeleteLines without an amount, so they differ from the Lines menu entries, which pass
  // AskTheUser; on a plan, button and entry make the same call. TransPanSB uses Run because the
  // panel belongs to the main window. AutoWidthSB has no plan fields, as its flag is a matrix
  // document's.
  return {
      {.Name = "InsertSB",
       .Button = "InsertSB",
       .ButtonHint = "Вставить линию перед отмеченной",
       .Panel = TPanel::Com,
       .ButtonPosition = 236,
       .Picture = {"line-insert", ""},
       .EnabledWhen = OneLineToResize,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.InsertDeleteLines(TLineEdit::Insert); },
       .EnabledForPlan = StepInsertAllowed,
       .RunOnPlan = [](Tsimply&, TPlan& p) { p.InsertDeleteStep(true); }},
      {.Name = "DeleteSB",
       .Button = "DeleteSB",
       .ButtonHint = "Удалить отмеченную линию",
       .Panel = TPanel::Com,
       .ButtonPosition = 261,
       .Picture = {"line-delete", ""},
       .EnabledWhen = OneLineToResize,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.InsertDeleteLines(TLineEdit::Delete); },
       .EnabledForPlan = StepDeleteAllowed,
       .RunOnPlan = [](Tsimply&, TPlan& p) { p.InsertDeleteStep(false); }},
      {.Name = "AutoWidthSB",
       .Button = "AutoWidthSB",
       .ButtonHint = "Автоматический выбор ширины столбца",
       .Panel = TPanel::Com,
       .ButtonPosition = 420,
       .ButtonGroup = 1,
       .Picture = {"column-autowidth", ""},
       .EnabledWhen = AnyDocument,
       // Down while the widths are automatic; the edit-mode button of its
       // group is the one down in edit mode (at most one of a group is).
       .CheckedWhen = [](const TMatrix& d) { return d.AutoWidth && !InEditMode(d); },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.SetAutoWidth(!d.AutoWidth); }},
      {.Name = "TransPanSB",
       .Button = "TransPanSB",
       .ButtonHint = "Панель преобразований",
       .Panel = TPanel::Com,
       .ButtonPosition = 447,
       .Picture = {"panel-transforms", ""},
       .EnabledWhen = AnyDocument,
       .Run = [](Tsimply& w) { w.TogglePanelTransforms(); },
       .EnabledForPlan = AnyPlan},
  };
}

}  // namespace zv
