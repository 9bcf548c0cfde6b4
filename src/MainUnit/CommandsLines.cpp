// The rows of the Lines menu (see "How to add a command" in Commands.cpp).

#include "MainUnit/BufferCommands.h"
#include "MainUnit/CommandRows.h"
#include "MainUnit/MainWindow.h"

namespace zv {

namespace {

// The lines-of-two operations: two marked lines of one kind.
bool TwoLines(const Tsimply&, const TMatrix& d) {
  // ValuesChangeable is not asked here, unlike in OneLineToResize: the four rows that use this
  // test call CombineIntoBuffer, whose result goes to the buffer and not back into the marked
  // lines.
  return !InEditMode(d) && d.TwoOfOneKind() && OwnMatrix(d);
}

}  // namespace

// Kept outside the unnamed namespace because ButtonOnlyCommands uses it as well, for InsertSB and
// DeleteSB. One shared test keeps those buttons enabled in exactly the same matrix states as
// Insertlines1 and Deletelines1.
bool OneLineToResize(const Tsimply&, const TMatrix& d) {
  // The marked line is the reference the insertion or deletion is placed against, so one must be
  // marked. ValuesChangeable is needed because the operation alters the matrix itself.
  return !InEditMode(d) && d.OneMarked() && OwnMatrix(d) && ValuesChangeable(d);
}

// Builds the list anew on each call and returns it by value. The lambdas capture nothing: the main
// window and the document or plan come in as arguments, so a row holds no pointer that could
// outlive a closed window.
Rows LineCommands() {
  // Designated initializers must follow the order in which the row type declares its fields, so a
  // new field goes in its place and not at the end. A field left out keeps its default. Tags skip
  // a number where a separator stands: 303 is followed by 305, and 306 by 308.
  return {
      {.Name = "MarkHorLine",
       .Menu = "Lines1",
       .Tag = 301,
       .Caption = "&Горизонталь",
       .Shortcut = "Ctrl+H",
       .Hint = "Отметить текущую строку",
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.ToggleMark(LineKind::Rows, d.SGrid.Row()); }},
      {.Name = "MarkVertLine",
       .Menu = "Lines1",
       .Tag = 302,
       .Caption = "&Вертикаль",
       .Shortcut = "Ctrl+L",
       .Hint = "Отметить текущий столбец",
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply&,
                           TMatrix& d) { d.ToggleMark(LineKind::Columns, d.SGrid.Col()); }},
      {.Name = "MarkAll",
       .Menu = "Lines1",
       .Tag = 303,
       .Caption = "&Отметить все",
       .Shortcut = "Ctrl+A",
       .Hint = "Отметить все линии",
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.MarkAll(); }},
      {.Name = "Insertlines1",
       .Menu = "Lines1",
       .Tag = 305,
       .Caption = "В&ставка линий.. ",
       .Shortcut = "Ctrl+I",
       .Hint = "Вставит линии перед или после отмеченной",
       .SeparatorBefore = true,
       .InitiallyEnabled = false,
       .EnabledWhen = OneLineToResize,
       .RunOnDocument =
           [](Tsimply&, TMatrix& d) {
             // The amount comes from the user here, while the InsertSB button calls the same
             // method without an amount. On a plan this row inserts a step instead, which the
             // argument true selects.
             d.InsertDeleteLines(TLineEdit::Insert, TLineAmount::AskTheUser);
           },
       .EnabledForPlan = StepInsertAllowed,
       .RunOnPlan = [](Tsimply&, TPlan& p) { p.InsertDeleteStep(true); }},
      {.Name = "Deletelines1",
       .Menu = "Lines1",
       .Tag = 306,
       .Caption = "&Удаление линий..",
       .Shortcut = "Ctrl+D",
       .Hint = "Удалить линии перед или после отмеченной",
       .InitiallyEnabled = false,
       .EnabledWhen = OneLineToResize,
       .RunOnDocument =
           [](Tsimply&, TMatrix& d) {
             // A matrix uses one test for both inserting and deleting, but a plan has separate
             // ones: StepDeleteAllowed here, StepInsertAllowed for the row above.
             d.InsertDeleteLines(TLineEdit::Delete, TLineAmount::AskTheUser);
           },
       .EnabledForPlan = StepDeleteAllowed,
       .RunOnPlan = [](Tsimply&, TPlan& p) { p.InsertDeleteStep(false); }},
      {.Name = "AddVect",
       .Menu = "Lines1",
       .Tag = 308,
       .Caption = "С&ложение 2 линий",
       .Shortcut = "Ctrl+B",
       .Hint = "Сложить две линии (как векторы) - результат в буфер",
       .SeparatorBefore = true,
       .InitiallyEnabled = false,
       .EnabledWhen = TwoLines,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { CombineIntoBuffer(d, loSum); }},
      {.Name = "SubtVect",
       .Menu = "Lines1",
       .Tag = 309,
       .Caption = "В&ычитание 2 линий",
       .Hint = "Тоже - покомпонентное вычитание",
       .InitiallyEnabled = false,
       .EnabledWhen = TwoLines,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { CombineIntoBuffer(d, loDifference); }},
      {.Name = "MultiplyVect",
       .Menu = "Lines1",
       .Tag = 310,
       .Caption = "У&множение 2 линий",
       .Hint = "Тоже - покомпонентное умножение",
       .InitiallyEnabled = false,
       .EnabledWhen = TwoLines,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { CombineIntoBuffer(d, loProduct); }},
      {.Name = "PartitionVect",
       .Menu = "Lines1",
       .Tag = 311,
       .Caption = "&Деление 2 линий",
       .Shortcut = "Ctrl+Q",
       .Hint = "Тоже - покомпонентное деление",
       .InitiallyEnabled = false,
       .EnabledWhen = TwoLines,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { CombineIntoBuffer(d, loQuotient); }},
  };
}

}  // namespace zv
