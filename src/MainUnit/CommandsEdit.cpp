// The rows of the Edit menu (see "How to add a command" in Commands.cpp).

#include "MainUnit/BufferCommands.h"
#include "MainUnit/CommandRows.h"
#include "MainUnit/MainWindow.h"
#include "Matrixs/Archiv.h"
#include "dialogs/NewWinDlg.h"

namespace zv {

namespace {

// The archive entries show how far back (Undo) and forward (Redo) the archive
// goes; with no archive the captions are empty and both are off.
std::string UndoCaption(const TMatrix& d) {
  // The pointer is tested before Position is read, so a document without an archive gets an empty
  // caption instead of a null dereference. Position doubles as the number of steps back: at
  // Position 2 the entry reads "&Архив <= (2)", and at 0 it shows (0) while the rule of Undo keeps
  // the command off.
  return d.Archive ? "&Архив <= (" + std::to_string(d.Archive->Position) + ")" : std::string();
}
// Works like UndoCaption, but the number comes from RedoCount(), since Position alone does not
// tell how many later states there are.
std::string RedoCaption(const TMatrix& d) {
  // The "&" stands before another letter than in UndoCaption, so the two entries, which share a
  // word, keep different access letters.
  return d.Archive ? "Ар&хив => (" + std::to_string(d.Archive->RedoCount()) + ")" : std::string();
}

// Cut and paste change the document: an ordinary one (not the buffer, not a
// view), not in edit mode, whose values may change.
bool ChangesByBuffer(const TMatrix& d) {
  // Cut1 and Paste1 each add their own test to this one, CutAllowed or PasteAllowed. Copy1 does
  // not use it, because copying leaves the document as it is: a view, or a document with a formula
  // that is not recurrent, can still be copied from while Cut1 and Paste1 are off.
  return !InEditMode(d) && d.Kind == mkOrdinary && ValuesChangeable(d);
}

}  // namespace

// Only InputRegim and MnPanelCom have a plan rule; the other rows have a document rule alone and
// are therefore disabled while a plan is active. InputRegim needs a separate action for each kind
// of child, whereas MnPanelCom works on the frame through Run and so serves both with one.
Rows EditCommands() {
  // Row order sets the order of the menu entries only; a button's place comes from ButtonPosition.
  // Undo is the first entry here, yet its button at 183 stands to the right of Cut1's at 105. The
  // designated fields must follow the order in which TCommandInfo declares them, or the row does
  // not compile.
  return {
      {.Name = "Undo",
       .Menu = "Edit1",
       .Tag = 201,
       .Caption = "&Архив <=",
       .Shortcut = "Ctrl+Z",
       .Hint = "Предыдущее состояние матрицы",
       .InitiallyEnabled = false,
       .Button = "UndoSB",
       .ButtonHint = "В глубь архива",
       .Panel = TPanel::Com,
       .ButtonPosition = 183,
       .Picture = {"edit-undo", "edit-undo"},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // Position 0 is the oldest state, so there is nothing to step back to. The archive
             // test must come before the read of Position.
             return !InEditMode(d) && d.Archive && d.Archive->Position > 0;
           },
       .CaptionNow = UndoCaption,
       .RunOnDocument =
           [](Tsimply&, TMatrix& d) {
             // The action repeats only the null test, not the rule's tests of edit mode and
             // Position, so those two hold only as far as the enabling rule is respected.
             if (d.Archive) d.Archive->Step(-1);
           }},
      {.Name = "Redo",
       .Menu = "Edit1",
       .Tag = 202,
       .Caption = "Ар&хив =>",
       .Shortcut = "Ctrl+Y",
       .Hint = "Возвратиться к позднейшим состояниям матрицы",
       .InitiallyEnabled = false,
       .Button = "RedoSB",
       .ButtonHint = "Из архива",
       .Panel = TPanel::Com,
       .ButtonPosition = 208,
       .Picture = {"edit-redo", "edit-redo"},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // States are numbered from 0, so the newest is Count() - 1. With five states,
             // Position 3 still allows a step forward and Position 4 does not; with a single
             // state, 0 < 0 is false and Redo is off, as Undo is.
             return !InEditMode(d) && d.Archive && d.Archive->Position < d.Archive->Count() - 1;
           },
       .CaptionNow = RedoCaption,
       .RunOnDocument =
           [](Tsimply&, TMatrix& d) {
             // Same call as in Undo with the opposite sign: +1 goes towards the newer states.
             if (d.Archive) d.Archive->Step(1);
           }},
      {.Name = "Cut1",
       .Menu = "Edit1",
       .Tag = 204,
       .Caption = "В&ырезать",
       .Shortcut = "Ctrl+X",
       .Hint = "Вырезать часть матрицы",
       .SeparatorBefore = true,
       .Button = "CutSB",
       .ButtonHint = "Вырезать",
       .Panel = TPanel::Com,
       .ButtonPosition = 105,
       .Picture = {"edit-cut", "edit-cut"},
       .EnabledWhen = [](const Tsimply&,
                         const TMatrix& d) { return ChangesByBuffer(d) && d.CutAllowed(); },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { CutCopyToBuffer(d, true); }},
      {.Name = "Copy1",
       .Menu = "Edit1",
       .Tag = 205,
       .Caption = "&Копировать",
       .Shortcut = "Ctrl+C",
       .Hint = "Скопировать часть матрицы",
       .Button = "CopySB",
       .ButtonHint = "Копировать",
       .Panel = TPanel::Com,
       .ButtonPosition = 130,
       .Picture = {"edit-copy", "edit-copy"},
       .EnabledWhen = [](const Tsimply&,
                         const TMatrix& d) { return !InEditMode(d) && d.Kind != mkBuffer; },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { CutCopyToBuffer(d, false); }},
      {.Name = "Paste1",
       .Menu = "Edit1",
       .Tag = 206,
       .Caption = "В&ставить",
       .Shortcut = "Ctrl+V",
       .Hint = "Вставить в матрицу из буфера",
       .Button = "PasteSB",
       .ButtonHint = "Вставить",
       .Panel = TPanel::Com,
       .ButtonPosition = 155,
       .Picture = {"edit-paste", "edit-paste"},
       .EnabledWhen = [](const Tsimply&,
                         const TMatrix& d) { return ChangesByBuffer(d) && d.PasteAllowed(); },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { PasteFromBuffer(d); }},
      {.Name = "InputRegim",
       .Menu = "Edit1",
       .Tag = 208,
       .Caption = "&Режим ввода",
       .Shortcut = "Ctrl+E",
       .Hint = "Вкл/выкл режим ввода матрицы или плана",
       .SeparatorBefore = true,
       .Checkable = true,
       .Button = "EditRegSB",
       .ButtonHint = "Режим редакции",
       .Panel = TPanel::Com,
       .ButtonPosition = 289,
       .ButtonGroup = 1,
       .Picture = {"edit-mode", ""},
       .EnabledWhen = [](const Tsimply&,
                         const TMatrix& d) { return OwnMatrix(d) && ValuesChangeable(d); },
       .CheckedWhen = InEditMode,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.ToggleEditMode(); },
       .EnabledForPlan = AnyPlan,
       .CheckedForPlan = [](const TPlan& p) { return p.InInputMode(); },
       .RunOnPlan = [](Tsimply&, TPlan& p) { p.ToggleInput(); }},
      {.Name = "PutMatrCap",
       .Menu = "Edit1",
       .Tag = 210,
       .Caption = "&Заголовок матрицы в список",
       .Shortcut = "Ctrl+S",
       .Hint = "Копируем заголовок матрицы, чтобы не набирать заново",
       .SeparatorBefore = true,
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { NewWinDlg().AddHeader(d.Caption); }},
      {.Name = "MnPanelCom",
       .Menu = "Edit1",
       .Tag = 212,
       .Caption = "&Панель инструментов",
       .Hint = "Вкл/выкл панель инструментов",
       .Checkable = true,
       .InitiallyChecked = true,
       .EnabledWhen = AnyDocument,
       .Run = [](Tsimply& w) { w.TogglePanelCom(); },
       .EnabledForPlan = AnyPlan},
  };
}

}  // namespace zv
