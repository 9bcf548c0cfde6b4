// The rows of the Transformations menu (see "How to add a command" in
// Commands.cpp).

#include "MainUnit/CommandRows.h"
#include "MainUnit/MainWindow.h"

namespace zv {

namespace {

// The similarity and congruence modes: a square matrix of its own without
// formula or symmetry.
bool TransformModes(const Tsimply&, const TMatrix& d) {
  // Massiv() may be null, so it is tested before IsSquare() is called on it. Both modes multiply
  // by T on the left and by its transpose or inverse on the right, which needs equal orders: a 3
  // by 4 matrix would want a T of order 3 on one side and of order 4 on the other.
  return d.RegCalc == rcNoFormula && !d.Simetric && OwnMatrix(d) && d.Massiv() &&
         d.Massiv()->IsSquare();
}

}  // namespace

// Each row describes a menu entry and its button on the Transforms panel together, so one
// EnabledWhen and one RunOnDocument serve both. Button positions advance by 25 and leave a wider
// gap where the menu has a separator: 77 is followed by 105, 130 by 158 and 183 by 210. A button
// put in between means moving the later ones.
Rows TransformCommands() {
  // The two mode rows, CongrTransf and SimTransf, work as switches: RunOnDocument passes the
  // opposite of the current flag to the setter, and CheckedWhen reads the same flag back, so
  // choosing a mode that is on turns it off. They share ButtonGroup 2, in which at most one button
  // is down. They go through the setters instead of assigning the flags directly.
  return {
      {.Name = "NegationLine",
       .Menu = "Transforms1",
       .Tag = 401,
       .Caption = "&Изменение знака линий",
       .Shortcut = "Ctrl+N",
       .Hint = "Умножение на -1 линии (линий)",
       .InitiallyEnabled = false,
       .Button = "NegLineSB",
       .ButtonHint = "Изменение знака линии",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 2,
       .Picture = {"line-negate", ""},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // Asks ValuesChangeable because negation rewrites elements in place. RealElements is
             // not required, as it is for rotation, reflection and normalisation.
             return OwnMatrix(d) && d.NegationAllowed() && !InEditMode(d) && ValuesChangeable(d);
           },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.NegateMarkedLines(); }},
      {.Name = "Rotation",
       .Menu = "Transforms1",
       .Tag = 402,
       .Caption = "&Вращение",
       .Shortcut = "Ctrl+R",
       .Hint = "Вращения Гивенса или Якоби (для симметр. матриц)",
       .InitiallyEnabled = false,
       .Button = "RotationSB",
       .ButtonHint = "Вращение",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 27,
       .Picture = {"line-rotate", ""},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // One command serves both Givens and Jacobi rotations, so either permission is
             // enough. The parentheses matter: && binds tighter than ||, and without them
             // JacobiAllowed() with ValuesChangeable(d) would enable the row even in edit mode or
             // on a view.
             return !InEditMode(d) && OwnMatrix(d) && RealElements(d) &&
                    (d.RotationAllowed() || d.JacobiAllowed()) && ValuesChangeable(d);
           },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.RotationCommand(); }},
      {.Name = "Reflection",
       .Menu = "Transforms1",
       .Tag = 403,
       .Caption = "&Отражение",
       .Shortcut = "Ctrl+F",
       .Hint = "Обнуляет часть элементов в выделенной линии",
       .InitiallyEnabled = false,
       .Button = "ReflectionSB",
       .ButtonHint = "Отражение",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 52,
       .Picture = {"line-reflect", ""},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // Unlike the rotation row there is a single permission to ask, with the same guards
             // around it. A Householder reflection in general involves the length of a vector,
             // which need not be a whole number even for whole elements: (1, 1) has length
             // sqrt(2).
             return !InEditMode(d) && OwnMatrix(d) && RealElements(d) && d.ReflectionAllowed() &&
                    ValuesChangeable(d);
           },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.HouseholderReflection(); }},
      {.Name = "SwapLines",
       .Menu = "Transforms1",
       .Tag = 404,
       .Caption = "&Транспозиция",
       .Shortcut = "Ctrl+W",
       .Hint = "Перестановка двух выделенных линий",
       .InitiallyEnabled = false,
       .Button = "TranspLineSB",
       .ButtonHint = "Транспозиция",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 77,
       .Picture = {"lines-swap", ""},
       // Not on a view: its lines are another document's factor or step
       // matrix, whose relation to that document an exchange would break.
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // ValuesChangeable is not asked, as an exchange moves elements without computing new
             // ones: rows (1, 2) and (3, 4) become (3, 4) and (1, 2).
             return !InEditMode(d) && OwnMatrix(d) && d.SwapAllowed();
           },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.SwapMarkedLines(); }},
      {.Name = "ZeroByLine1",
       .Menu = "Transforms1",
       .Tag = 406,
       .Caption = "&Гауссово исключение",
       .Shortcut = "Ctrl+G",
       .Hint = "Обнуляем сфокусированный элемент,используя выделенную линию",
       .SeparatorBefore = true,
       .InitiallyEnabled = false,
       .Button = "GaussSB",
       .ButtonHint = "Гауссово исключение",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 105,
       .Picture = {"gauss-eliminate", ""},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // Elimination subtracts a multiple of the marked line from the line of the focused
             // element. With 6 in focus and 2 in the marked row of the same column, the multiple
             // is 3 and the 6 becomes 0. The element in focus thus matters as well as the mark.
             return OwnMatrix(d) && d.GaussAllowed() && !InEditMode(d) && ValuesChangeable(d);
           },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.GaussCommand(); }},
      {.Name = "Normline1",
       .Menu = "Transforms1",
       .Tag = 407,
       .Caption = "&Нормализация по эл-ту",
       .Shortcut = "Ctrl+U",
       .Hint = "Делить выделенную линию на сфокусированный элемент",
       .InitiallyEnabled = false,
       .Button = "NormLineSB",
       .ButtonHint = "Нормализация по элементу",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 130,
       .Picture = {"line-normalise", ""},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // RealElements is required here although Gaussian elimination above does without it.
             // Dividing by the focused element easily leaves the whole numbers: the line (2, 3)
             // divided by its 2 becomes (1, 1.5).
             return OwnMatrix(d) && d.NormaliseAllowed() && !InEditMode(d) && RealElements(d) &&
                    ValuesChangeable(d);
           },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.NormaliseMarkedLines(true); }},
      {.Name = "CongrTransf",
       .Menu = "Transforms1",
       .Tag = 409,
       .Caption = "Режим &Конгруэнций",
       .Hint = "Преобразование T*A*transp(T), сохран. симметрию",
       .SeparatorBefore = true,
       .Checkable = true,
       .InitiallyEnabled = false,
       .Button = "CongrTransfSB",
       .ButtonHint = "Конгруэнция",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 158,
       .ButtonGroup = 2,
       .Picture = {"mode-congruence", ""},
       .EnabledWhen = TransformModes,
       .CheckedWhen = [](const TMatrix& d) { return d.CongruenceTransform; },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.SetCongruence(!d.CongruenceTransform); }},
      {.Name = "SimTransf",
       .Menu = "Transforms1",
       .Tag = 410,
       .Caption = "Режим преобр. &Подобия",
       .Hint = "Преобразование T*A*inv(T), сохран. собственные значения",
       .Checkable = true,
       .InitiallyEnabled = false,
       .Button = "SimTransfSB",
       .ButtonHint = "Подобие",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 183,
       .ButtonGroup = 2,
       .Picture = {"mode-similarity", ""},
       .EnabledWhen = TransformModes,
       .CheckedWhen = [](const TMatrix& d) { return d.SimilarityTransform; },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.SetSimilarity(!d.SimilarityTransform); }},
      {.Name = "Transposition",
       .Menu = "Transforms1",
       .Tag = 412,
       .Caption = "Т&ранспонирование",
       .Shortcut = "Ctrl+T",
       .Hint = "Транспонирование текущей матрицы",
       .SeparatorBefore = true,
       .InitiallyEnabled = false,
       .Button = "TranspositionSB",
       .ButtonHint = "Транспонирование",
       .Panel = TPanel::Transforms,
       .ButtonPosition = 210,
       .Picture = {"matrix-transpose", ""},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             // A square matrix is not required, in contrast to TransformModes: a 2 by 3 matrix
             // simply becomes 3 by 2. ValuesChangeable is not asked either, because the elements
             // change places and keep their values. Whether the document permits the new shape is
             // left to TranspositionAllowed().
             return !InEditMode(d) && OwnMatrix(d) && d.TranspositionAllowed();
           },
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.TransposeMatrix(); }},
  };
}

}  // namespace zv
