// How to add a command
// --------------------
// A command is one row below, in the function of its menu (rows in menu
// order; a tool button without an entry goes to ButtonOnlyCommands). Fill in
// by name what it has: .Name, .Menu, .Tag, .Caption, .Shortcut, .Hint,
// .SeparatorBefore, .Checkable, .InitiallyEnabled/.InitiallyChecked, and for a
// tool button .Button, .ButtonHint, .Panel, .ButtonPosition, .ButtonGroup and
// .Picture. Then its behaviour:
//   .EnabledWhen   bool(const Tsimply&, const TMatrix& active): the idle pass
//                  enables the command by it while a document is active;
//   .CheckedWhen   bool(const TMatrix&): the check mark (a grouped button also
//                  stays down by it);
//   .CaptionNow    std::string(const TMatrix&): a caption that changes;
//   .RunOnDocument void(Tsimply&, TMatrix& active): the work on the active
//                  document (not called when there is none);
//   .Run           void(Tsimply&): work that needs no document.
// Rules and actions are plain functions or captureless lambdas; the work
// itself belongs in the file of its topic (a TMatrix or Tsimply member, or a
// free function declared in that topic's header), the row only calls it. The
// conditions rules are written in are in CommandRules.h. A row without an
// action is "not built": it stays disabled whatever its rule says, so a rule
// may stand before its work exists. Nothing else names a command: the menus,
// the tool bars, the hint line, the idle pass, the terminal tool and the tests
// all read this table (tests/MainUnit/CommandTableTest.cpp checks its rows).

#include "MainUnit/Commands.h"

#include <stdexcept>

#include "MainUnit/CommandRules.h"
#include "MainUnit/MainWindow.h"
#include "Matrixs/Archiv.h"
#include "dialogs/DlgNew.h"
#include "dialogs/Frmabout.h"

namespace zv {

namespace {

using Rows = std::vector<TCommandInfo>;

bool AnyDocument(const Tsimply&, const TMatrix&) { return true; }

// The archive entries show how far back (Undo) and forward (Redo) the archive
// goes; with no archive the captions are empty and both are off.
std::string UndoCaption(const TMatrix& d) {
  return d.Archive ? "&Архив <= (" + std::to_string(d.Archive->Position) + ")" : std::string();
}
std::string RedoCaption(const TMatrix& d) {
  return d.Archive ? "Ар&хив => (" + std::to_string(d.Archive->RedoCount()) + ")" : std::string();
}

// The lines-of-two operations: two marked lines of one kind.
bool TwoLines(const Tsimply&, const TMatrix& d) {
  return !InEditMode(d) && d.TwoOfOneKind() && OwnMatrix(d);
}

// The similarity and congruence modes: a square matrix of its own without
// formula or symmetry.
bool TransformModes(const Tsimply&, const TMatrix& d) {
  return d.RegCalc == rcNoFormula && !d.Simetric && OwnMatrix(d) && d.Massiv() &&
         d.Massiv()->IsSquare();
}

Rows FileCommands() {
  return {
      {.Name = "Open1",
       .Menu = "File1",
       .Tag = 101,
       .Caption = "&Открыть...",
       .Hint = "Открыть файл с матрицами и/или планами",
       .Button = "LoadSB",
       .ButtonHint = "Открыть",
       .Panel = TPanel::Com,
       .ButtonPosition = 52,
       .Picture = {"\u2191", 0x806000}},
      {.Name = "Save1",
       .Menu = "File1",
       .Tag = 102,
       .Caption = "Со&хранить",
       .Hint = "Сохранить текущую матрицу (план) в файле",
       .EnabledWhen =
           [](const Tsimply& w, const TMatrix& d) {
             return w.ChildCount() > 1 && OwnMatrix(d) && d.Modified;
           }},
      {.Name = "SaveAll",
       .Menu = "File1",
       .Tag = 103,
       .Caption = "Сохранить &все...",
       .Hint = "Сохранить все матрицы и планы в файле",
       .Button = "SaveAllSB",
       .ButtonHint = "Сохранить как..",
       .Panel = TPanel::Com,
       .ButtonPosition = 77,
       .Picture = {"\u2193", 0x0000A0},
       .EnabledWhen = [](const Tsimply& w, const TMatrix&) { return w.AnyUnsaved(); }},
      {.Name = "ChDirect",
       .Menu = "File1",
       .Tag = 104,
       .Caption = "Смена &директории...",
       .Hint = "Сменить директорию"},
      {.Name = "Protocol1",
       .Menu = "File1",
       .Tag = 106,
       .Caption = "&Протокол работы",
       .Hint = "Вкл/выкл запись состояний матрицы в файл протокола",
       .SeparatorBefore = true,
       .Checkable = true,
       .InitiallyEnabled = false,
       .EnabledWhen = [](const Tsimply&, const TMatrix& d) { return OwnMatrix(d); },
       .CheckedWhen = [](const TMatrix& d) { return d.Protocol; }},
      {.Name = "Exit1",
       .Menu = "File1",
       .Tag = 108,
       .Caption = " &Выход     Alt+F4",
       .Hint = "Конец работы программы",
       .SeparatorBefore = true,
       .EnabledWhen = AnyDocument,
       .DesktopWork = TDesktopWork::Quit},
  };
}

Rows EditCommands() {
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
       .Picture = {"\u21B6", 0x600060},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return !InEditMode(d) && d.Archive && d.Archive->Position > 0;
           },
       .CaptionNow = UndoCaption,
       .RunOnDocument =
           [](Tsimply&, TMatrix& d) {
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
       .Picture = {"\u21B7", 0x600060},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return !InEditMode(d) && d.Archive && d.Archive->Position < d.Archive->Count() - 1;
           },
       .CaptionNow = RedoCaption,
       .RunOnDocument =
           [](Tsimply&, TMatrix& d) {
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
       .Picture = {"\u2702", 0xA00000}},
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
       .Picture = {"\u2750", 0x0000A0},
       .EnabledWhen = [](const Tsimply&,
                         const TMatrix& d) { return !InEditMode(d) && d.Kind != mkBuffer; }},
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
       .Picture = {"\u21B5", 0x006000}},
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
       .Picture = {"E", 0x804000},
       .EnabledWhen = [](const Tsimply&,
                         const TMatrix& d) { return OwnMatrix(d) && ValuesChangeable(d); },
       .CheckedWhen = InEditMode},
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
       .Run = [](Tsimply& w) { w.TogglePanelCom(); }},
  };
}

Rows LineCommands() {
  return {
      {.Name = "MarkHorLine",
       .Menu = "Lines1",
       .Tag = 301,
       .Caption = "&Горизонталь",
       .Shortcut = "Ctrl+H",
       .Hint = "Отметить текущую строку",
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply&,
                           TMatrix& d) { d.ToggleMark(false, d.SGrid.Row(), true, false); }},
      {.Name = "MarkVertLine",
       .Menu = "Lines1",
       .Tag = 302,
       .Caption = "&Вертикаль",
       .Shortcut = "Ctrl+L",
       .Hint = "Отметить текущий столбец",
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply&,
                           TMatrix& d) { d.ToggleMark(true, d.SGrid.Col(), true, false); }},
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
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return !InEditMode(d) && d.OneMarked() && OwnMatrix(d) && ValuesChangeable(d);
           }},
      {.Name = "Deletelines1",
       .Menu = "Lines1",
       .Tag = 306,
       .Caption = "&Удаление линий..",
       .Shortcut = "Ctrl+D",
       .Hint = "Удалить линии перед или после отмеченной",
       .InitiallyEnabled = false,
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return !InEditMode(d) && d.OneMarked() && OwnMatrix(d) && ValuesChangeable(d);
           }},
      {.Name = "AddVect",
       .Menu = "Lines1",
       .Tag = 308,
       .Caption = "С&ложение 2 линий",
       .Shortcut = "Ctrl+B",
       .Hint = "Сложить две линии (как векторы) - результат в буфер",
       .SeparatorBefore = true,
       .InitiallyEnabled = false,
       .EnabledWhen = TwoLines},
      {.Name = "SubtVect",
       .Menu = "Lines1",
       .Tag = 309,
       .Caption = "В&ычитание 2 линий",
       .Hint = "Тоже - покомпонентное вычитание",
       .InitiallyEnabled = false,
       .EnabledWhen = TwoLines},
      {.Name = "MultiplyVect",
       .Menu = "Lines1",
       .Tag = 310,
       .Caption = "У&множение 2 линий",
       .Hint = "Тоже - покомпонентное умножение",
       .InitiallyEnabled = false,
       .EnabledWhen = TwoLines},
      {.Name = "PartitionVect",
       .Menu = "Lines1",
       .Tag = 311,
       .Caption = "&Деление 2 линий",
       .Shortcut = "Ctrl+Q",
       .Hint = "Тоже - покомпонентное деление",
       .InitiallyEnabled = false,
       .EnabledWhen = TwoLines},
  };
}

Rows TransformCommands() {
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
       .Picture = {"\u00B1", 0x0000A0},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return OwnMatrix(d) && d.NegationAllowed() && !InEditMode(d) && ValuesChangeable(d);
           }},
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
       .Picture = {"\u21BB", 0x0000A0},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return !InEditMode(d) && OwnMatrix(d) && RealElements(d) &&
                    (d.RotationAllowed() || d.JacobiAllowed()) && ValuesChangeable(d);
           }},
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
       .Picture = {"H", 0x0000A0},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return !InEditMode(d) && OwnMatrix(d) && RealElements(d) && d.ReflectionAllowed() &&
                    ValuesChangeable(d);
           }},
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
       .Picture = {"\u21C5", 0x0000A0},
       .EnabledWhen = [](const Tsimply&,
                         const TMatrix& d) { return !InEditMode(d) && d.SwapAllowed(); }},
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
       .Picture = {"G", 0xA00000},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return OwnMatrix(d) && d.GaussAllowed() && !InEditMode(d) && ValuesChangeable(d);
           }},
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
       .Picture = {"1", 0xA00000},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return OwnMatrix(d) && d.NormaliseAllowed() && !InEditMode(d) && RealElements(d) &&
                    ValuesChangeable(d);
           }},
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
       .Picture = {"K", 0x600060},
       .EnabledWhen = TransformModes,
       .CheckedWhen = [](const TMatrix& d) { return d.CongruenceTransform; }},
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
       .Picture = {"\u041F", 0x600060},
       .EnabledWhen = TransformModes,
       .CheckedWhen = [](const TMatrix& d) { return d.SimilarityTransform; }},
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
       .Picture = {"A\u1D40", 0x000000},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return !InEditMode(d) && OwnMatrix(d) && d.TranspositionAllowed();
           }},
  };
}

Rows MatrixCommands() {
  return {
      {.Name = "New2",
       .Menu = "Matrix1",
       .Tag = 501,
       .Caption = "&Новая матрица..",
       .Shortcut = "Ctrl+M",
       .Hint = "Задать имя и параметры новой матрицы",
       .Button = "NewMatrSB",
       .ButtonHint = "Новая матрица",
       .Panel = TPanel::Com,
       .ButtonPosition = 2,
       .Picture = {"M", 0x006000},
       .EnabledWhen = AnyDocument,
       .Run = [](Tsimply& w) { w.CreateMatrixWindow(crNewMatrix); }},
      {.Name = "CalcFormula",
       .Menu = "Matrix1",
       .Tag = 502,
       .Caption = "Вычисление формулы",
       .Shortcut = "F9",
       .Hint = "Перевычисление матрицы формулы",
       .Button = "CalcFormulaSB",
       .ButtonHint = "Вычисление формулы",
       .Panel = TPanel::Com,
       .ButtonPosition = 317,
       .Picture = {"F", 0x0000A0},
       .EnabledWhen = [](const Tsimply&, const TMatrix& d) { return d.RegCalc != rcNoFormula; },
       .RunOnDocument = [](Tsimply& w, TMatrix& d) { w.CalcFormula(d); }},
      {.Name = "TransfMatrix",
       .Menu = "Matrix1",
       .Tag = 513,
       .Caption = "Матрица преобразования",
       .Shortcut = "F3",
       .Hint = "Матрица последнего преоразования: левого (Л) или правого (Пр)",
       .SeparatorBefore = true,
       .EnabledWhen = [](const Tsimply&, const TMatrix& d) { return OwnMatrix(d); },
       .RunOnDocument = [](Tsimply& w, TMatrix&) { w.TransfMatrix(); }},
      {.Name = "LeftFactor",
       .Menu = "Matrix1",
       .Tag = 504,
       .Caption = "&Левый сомножитель",
       .Shortcut = "F4",
       .Hint = "Показать левый сомножитель текущей матрицы",
       .Checkable = true,
       .EnabledWhen = [](const Tsimply&, const TMatrix& d) { return d.LeftViewAllowed(); },
       .RunOnDocument = [](Tsimply& w, TMatrix&) { w.LeftFactor(); }},
      {.Name = "RightFactor",
       .Menu = "Matrix1",
       .Tag = 505,
       .Caption = "П&равый сомножитель",
       .Shortcut = "F5",
       .Hint = "Показать правый сомножитель текущей матрицы",
       .Checkable = true,
       .EnabledWhen = [](const Tsimply&, const TMatrix& d) { return d.RightViewAllowed(); },
       .RunOnDocument = [](Tsimply& w, TMatrix&) { w.RightFactor(); }},
      {.Name = "DrawMatrParam",
       .Menu = "Matrix1",
       .Tag = 507,
       .Caption = "&Параметры..",
       .Hint = "Изменение некоторых параметров текущей матрицы",
       .SeparatorBefore = true,
       .EnabledWhen = AnyDocument},
      {.Name = "PlanCreate",
       .Menu = "Matrix1",
       .Tag = 509,
       .Caption = "План с&чета",
       .Shortcut = "Ctrl+P",
       .Hint = "Задать имя и параметры нового плана",
       .SeparatorBefore = true,
       .Button = "NewPlanSB",
       .ButtonHint = "Новый план",
       .Panel = TPanel::Com,
       .ButtonPosition = 27,
       .Picture = {"P", 0x006060}},
      {.Name = "PlanBeg",
       .Menu = "Matrix1",
       .Tag = 510,
       .Caption = "Сн&ачала",
       .Shortcut = "F6",
       .Hint = "Выполнение плана будет производиться сначала",
       .Button = "PlanBegSB",
       .ButtonHint = "План сначала",
       .Panel = TPanel::Com,
       .ButtonPosition = 392,
       .Picture = {"\u21E4", 0x006000},
       .EnabledWhen = [](const Tsimply&, const TMatrix&) { return false; }},
      {.Name = "PlanStep",
       .Menu = "Matrix1",
       .Tag = 511,
       .Caption = "&Выполнение пункта",
       .Shortcut = "F7",
       .Hint = "Выполнить один пункт плана",
       .Button = "PlanStepSB",
       .ButtonHint = "Выполнение пункта плана",
       .Panel = TPanel::Com,
       .ButtonPosition = 342,
       .Picture = {"\u25B8", 0x006000},
       .EnabledWhen = [](const Tsimply&, const TMatrix&) { return false; }},
      {.Name = "RunPlan",
       .Menu = "Matrix1",
       .Tag = 512,
       .Caption = "В&ыполнение плана",
       .Shortcut = "F8",
       .Hint = "Выполнять план до конца или до точки останова",
       .Button = "RunPlanSB",
       .ButtonHint = "Выполнение плана",
       .Panel = TPanel::Com,
       .ButtonPosition = 367,
       .Picture = {"\u25B6", 0x006000},
       .EnabledWhen =
           [](const Tsimply&, const TMatrix& d) {
             return d.RegCalc == rcNoFormula && !d.WaitingPlan.empty();
           }},
  };
}

Rows WindowCommands() {
  return {
      {.Name = "Tile1",
       .Menu = "Window1",
       .Tag = 601,
       .Caption = "&Черепица",
       .Hint = "Расположить окна черепицей",
       .EnabledWhen = AnyDocument,
       .DesktopWork = TDesktopWork::Tile},
      {.Name = "Cascade1",
       .Menu = "Window1",
       .Tag = 602,
       .Caption = "&Каскад",
       .Hint = "Расположить окна каскадом",
       .EnabledWhen = AnyDocument,
       .DesktopWork = TDesktopWork::Cascade},
      {.Name = "Close1",
       .Menu = "Window1",
       .Tag = 603,
       .Caption = "&Закрыть окно",
       .Shortcut = "Ctrl+F4",
       .Hint = "Окончить работу с матрицей или планом",
       .SeparatorBefore = true,
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply& w, TMatrix& d) { w.CloseChild(&d); }},
      {.Name = "ArrangeAll1",
       .Menu = "Window1",
       .Tag = 604,
       .Caption = "&Упорядочить значки",
       .EnabledWhen = AnyDocument,
       .DesktopWork = TDesktopWork::ArrangeIcons},
  };
}

Rows HelpCommands() {
  return {
      {.Name = "Contents1", .Menu = "Help1", .Caption = "&Помочь", .InitiallyEnabled = false},
      {.Name = "About1",
       .Menu = "Help1",
       .Caption = "&О программе...",
       .EnabledWhen = AnyDocument,
       .Run = [](Tsimply&) { ShowAboutBox(); }},
  };
}

// Tool buttons without a menu entry.
Rows ButtonOnlyCommands() {
  return {
      {.Name = "InsertSB",
       .Button = "InsertSB",
       .ButtonHint = "Вставить линию перед отмеченной",
       .Panel = TPanel::Com,
       .ButtonPosition = 236,
       .Picture = {"+", 0x006000}},
      {.Name = "DeleteSB",
       .Button = "DeleteSB",
       .ButtonHint = "Удалить отмеченную линию",
       .Panel = TPanel::Com,
       .ButtonPosition = 261,
       .Picture = {"\u2212", 0xA00000}},
      {.Name = "AutoWidthSB",
       .Button = "AutoWidthSB",
       .ButtonHint = "Автоматический выбор ширины столбца",
       .Panel = TPanel::Com,
       .ButtonPosition = 420,
       .ButtonGroup = 1,
       .Picture = {"\u2194", 0x000000},
       .EnabledWhen = AnyDocument,
       .RunOnDocument = [](Tsimply&, TMatrix& d) { d.SetAutoWidth(!d.AutoWidth); }},
      {.Name = "TransPanSB",
       .Button = "TransPanSB",
       .ButtonHint = "Панель преобразований",
       .Panel = TPanel::Com,
       .ButtonPosition = 447,
       .Picture = {"\u2630", 0x606060},
       .EnabledWhen = AnyDocument,
       .Run = [](Tsimply& w) { w.TogglePanelTransforms(); }},
  };
}

Rows BuildTable() {
  Rows table;
  for (Rows (*part)() : {FileCommands, EditCommands, LineCommands, TransformCommands,
                         MatrixCommands, WindowCommands, HelpCommands, ButtonOnlyCommands})
    for (TCommandInfo& row : part()) table.push_back(std::move(row));
  return table;
}

}  // namespace

const std::vector<TMenuInfo>& MenuTable() {
  static const std::vector<TMenuInfo> menus = {
      {"File1", "&Файл", 100, "Работа с файлами"},
      {"Edit1", "&Правка", 200, "Правка и пр."},
      {"Lines1", "&Линии", 300, "Линии - строки или столбцы матрицы"},
      {"Transforms1", "Прео&бразования", 400, "Преобразования текущей матрицы"},
      {"Matrix1", "&Матрица", 500, "Работа с матрицей или планом"},
      {"Window1", "&Окно", 600, "Работа с окнами"},
      {"Help1", "?", 700, ""},
  };
  return menus;
}

const std::vector<TCommandInfo>& CommandTable() {
  static const std::vector<TCommandInfo> table = BuildTable();
  return table;
}

const TCommandInfo* FindCommand(const std::string& name) {
  for (const auto& c : CommandTable())
    if (c.Name == name || (!c.Button.empty() && c.Button == name)) return &c;
  return nullptr;
}

std::size_t CommandIndex(const std::string& name) {
  const TCommandInfo* info = FindCommand(name);
  if (!info) throw std::out_of_range("no command named \"" + name + "\"");
  return static_cast<std::size_t>(info - CommandTable().data());
}

std::string HintForTag(int tag) {
  if (tag == 0) return {};
  for (const auto& m : MenuTable())
    if (m.Tag == tag) return m.Hint;
  for (const auto& c : CommandTable())
    if (c.Tag == tag) return c.Hint;
  return {};
}

}  // namespace zv
