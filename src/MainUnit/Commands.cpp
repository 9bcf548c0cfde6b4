#include "MainUnit/Commands.h"

#include <map>

namespace zv {

namespace {

// Builds one row; the button fields are filled by Button() below.
TCommandInfo Entry(const char* name, const char* menu, int tag, const char* caption,
                   const char* shortcut = "", bool enabled = true, bool checked = false) {
  return TCommandInfo{name, menu, tag, caption, shortcut, "",   "",
                      "",   0,    0,   enabled, checked,  false};
}

TCommandInfo Button(TCommandInfo entry, const char* button, const char* hint, const char* panel,
                    int position, int group = 0) {
  entry.Button = button;
  entry.ButtonHint = hint;
  entry.Panel = panel;
  entry.ButtonPosition = position;
  entry.ButtonGroup = group;
  return entry;
}

constexpr const char* kCom = "PanelCom";
constexpr const char* kTr = "PanelTransforms";
constexpr bool kOff = false;

std::vector<TCommandInfo> BuildTable() {
  std::vector<TCommandInfo> t = {
      Button(Entry("Open1", "File1", 101, "&Открыть..."), "LoadSB", "Открыть", kCom, 52),
      Entry("Save1", "File1", 102, "Со&хранить"),
      Button(Entry("SaveAll", "File1", 103, "Сохранить &все..."), "SaveAllSB", "Сохранить как..",
             kCom, 77),
      Entry("ChDirect", "File1", 104, "Смена &директории..."),
      Entry("Protocol1", "File1", 106, "&Протокол работы", "", kOff),
      Entry("Exit1", "File1", 108, " &Выход     Alt+F4"),

      Button(Entry("Undo", "Edit1", 201, "&Архив <=", "Ctrl+Z", kOff), "UndoSB", "В глубь архива",
             kCom, 183),
      Button(Entry("Redo", "Edit1", 202, "Ар&хив =>", "Ctrl+Y", kOff), "RedoSB", "Из архива", kCom,
             208),
      Button(Entry("Cut1", "Edit1", 204, "В&ырезать", "Ctrl+X"), "CutSB", "Вырезать", kCom, 105),
      Button(Entry("Copy1", "Edit1", 205, "&Копировать", "Ctrl+C"), "CopySB", "Копировать", kCom,
             130),
      Button(Entry("Paste1", "Edit1", 206, "В&ставить", "Ctrl+V"), "PasteSB", "Вставить", kCom,
             155),
      Button(Entry("InputRegim", "Edit1", 208, "&Режим ввода", "Ctrl+E"), "EditRegSB",
             "Режим редакции", kCom, 289, 1),
      Entry("PutMatrCap", "Edit1", 210, "&Заголовок матрицы в список", "Ctrl+S"),
      Entry("MnPanelCom", "Edit1", 212, "&Панель инструментов", "", true, true),

      Entry("MarkHorLine", "Lines1", 301, "&Горизонталь", "Ctrl+H"),
      Entry("MarkVertLine", "Lines1", 302, "&Вертикаль", "Ctrl+L"),
      Entry("MarkAll", "Lines1", 303, "&Отметить все", "Ctrl+A"),
      Entry("Insertlines1", "Lines1", 305, "В&ставка линий.. ", "Ctrl+I", kOff),
      Entry("Deletelines1", "Lines1", 306, "&Удаление линий..", "Ctrl+D", kOff),
      Entry("AddVect", "Lines1", 308, "С&ложение 2 линий", "Ctrl+B", kOff),
      Entry("SubtVect", "Lines1", 309, "В&ычитание 2 линий", "", kOff),
      Entry("MultiplyVect", "Lines1", 310, "У&множение 2 линий", "", kOff),
      Entry("PartitionVect", "Lines1", 311, "&Деление 2 линий", "Ctrl+Q", kOff),

      Button(Entry("NegationLine", "Transforms1", 401, "&Изменение знака линий", "Ctrl+N", kOff),
             "NegLineSB", "Изменение знака линии", kTr, 2),
      Button(Entry("Rotation", "Transforms1", 402, "&Вращение", "Ctrl+R", kOff), "RotationSB",
             "Вращение", kTr, 27),
      Button(Entry("Reflection", "Transforms1", 403, "&Отражение", "Ctrl+F", kOff), "ReflectionSB",
             "Отражение", kTr, 52),
      Button(Entry("SwapLines", "Transforms1", 404, "&Транспозиция", "Ctrl+W", kOff),
             "TranspLineSB", "Транспозиция", kTr, 77),
      Button(Entry("ZeroByLine1", "Transforms1", 406, "&Гауссово исключение", "Ctrl+G", kOff),
             "GaussSB", "Гауссово исключение", kTr, 105),
      Button(Entry("Normline1", "Transforms1", 407, "&Нормализация по эл-ту", "Ctrl+U", kOff),
             "NormLineSB", "Нормализация по элементу", kTr, 130),
      Button(Entry("CongrTransf", "Transforms1", 409, "Режим &Конгруэнций", "", kOff),
             "CongrTransfSB", "Конгруэнция", kTr, 158, 2),
      Button(Entry("SimTransf", "Transforms1", 410, "Режим преобр. &Подобия", "", kOff),
             "SimTransfSB", "Подобие", kTr, 183, 2),
      Button(Entry("Transposition", "Transforms1", 412, "Т&ранспонирование", "Ctrl+T", kOff),
             "TranspositionSB", "Транспонирование", kTr, 210),

      Button(Entry("New2", "Matrix1", 501, "&Новая матрица..", "Ctrl+M"), "NewMatrSB",
             "Новая матрица", kCom, 2),
      Button(Entry("CalcFormula", "Matrix1", 502, "Вычисление формулы", "F9"), "CalcFormulaSB",
             "Вычисление формулы", kCom, 317),
      Entry("TransfMatrix", "Matrix1", 513, "Матрица преобразования", "F3"),
      Entry("LeftFactor", "Matrix1", 504, "&Левый сомножитель", "F4"),
      Entry("RightFactor", "Matrix1", 505, "П&равый сомножитель", "F5"),
      Entry("DrawMatrParam", "Matrix1", 507, "&Параметры.."),
      Button(Entry("PlanCreate", "Matrix1", 509, "План с&чета", "Ctrl+P"), "NewPlanSB",
             "Новый план", kCom, 27),
      Button(Entry("PlanBeg", "Matrix1", 510, "Сн&ачала", "F6"), "PlanBegSB", "План сначала", kCom,
             392),
      Button(Entry("PlanStep", "Matrix1", 511, "&Выполнение пункта", "F7"), "PlanStepSB",
             "Выполнение пункта плана", kCom, 342),
      Button(Entry("RunPlan", "Matrix1", 512, "В&ыполнение плана", "F8"), "RunPlanSB",
             "Выполнение плана", kCom, 367),

      Entry("Tile1", "Window1", 601, "&Черепица"),
      Entry("Cascade1", "Window1", 602, "&Каскад"),
      Entry("Close1", "Window1", 603, "&Закрыть окно", "Ctrl+F4"),
      Entry("ArrangeAll1", "Window1", 604, "&Упорядочить значки"),

      Entry("Contents1", "Help1", 0, "&Помочь", "", kOff),
      Entry("About1", "Help1", 0, "&О программе..."),

      // Tool buttons without a menu entry.
      Button(Entry("InsertSB", "", 0, ""), "InsertSB", "Вставить линию перед отмеченной", kCom,
             236),
      Button(Entry("DeleteSB", "", 0, ""), "DeleteSB", "Удалить отмеченную линию", kCom, 261),
      Button(Entry("AutoWidthSB", "", 0, ""), "AutoWidthSB", "Автоматический выбор ширины столбца",
             kCom, 420, 1),
      Button(Entry("TransPanSB", "", 0, ""), "TransPanSB", "Панель преобразований", kCom, 447),
  };
  for (auto& c : t)
    if (c.Name == "Exit1" || c.Name == "Protocol1" || c.Name == "PutMatrCap" ||
        c.Name == "Insertlines1" || c.Name == "AddVect" || c.Name == "CongrTransf" ||
        c.Name == "Transposition" || c.Name == "TransfMatrix" || c.Name == "DrawMatrParam" ||
        c.Name == "PlanCreate" || c.Name == "Close1" || c.Name == "Cut1" ||
        c.Name == "InputRegim" || c.Name == "ZeroByLine1")
      c.SeparatorBefore = true;
  for (auto& c : t)
    if (c.Name == "Protocol1" || c.Name == "InputRegim" || c.Name == "SimTransf" ||
        c.Name == "CongrTransf" || c.Name == "MnPanelCom" || c.Name == "LeftFactor" ||
        c.Name == "RightFactor")
      c.Checkable = true;
  return t;
}

}  // namespace

const std::vector<TMenuInfo>& MenuTable() {
  static const std::vector<TMenuInfo> menus = {
      {"File1", "&Файл", 100},      {"Edit1", "&Правка", 200},
      {"Lines1", "&Линии", 300},    {"Transforms1", "Прео&бразования", 400},
      {"Matrix1", "&Матрица", 500}, {"Window1", "&Окно", 600},
      {"Help1", "?", 700},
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

std::string HintForTag(int tag) {
  static const std::map<int, std::string> hints = {
      {100, "Работа с файлами"},
      {101, "Открыть файл с матрицами и/или планами"},
      {102, "Сохранить текущую матрицу (план) в файле"},
      {103, "Сохранить все матрицы и планы в файле"},
      {104, "Сменить директорию"},
      {106, "Вкл/выкл запись состояний матрицы в файл протокола"},
      {108, "Конец работы программы"},
      {200, "Правка и пр."},
      {201, "Предыдущее состояние матрицы"},
      {202, "Возвратиться к позднейшим состояниям матрицы"},
      {204, "Вырезать часть матрицы"},
      {205, "Скопировать часть матрицы"},
      {206, "Вставить в матрицу из буфера"},
      {208, "Вкл/выкл режим ввода матрицы или плана"},
      {210, "Копируем заголовок матрицы, чтобы не набирать заново"},
      {212, "Вкл/выкл панель инструментов"},
      {300, "Линии - строки или столбцы матрицы"},
      {301, "Отметить текущую строку"},
      {302, "Отметить текущий столбец"},
      {303, "Отметить все линии"},
      {305, "Вставит линии перед или после отмеченной"},
      {306, "Удалить линии перед или после отмеченной"},
      {308, "Сложить две линии (как векторы) - результат в буфер"},
      {309, "Тоже - покомпонентное вычитание"},
      {310, "Тоже - покомпонентное умножение"},
      {311, "Тоже - покомпонентное деление"},
      {400, "Преобразования текущей матрицы"},
      {401, "Умножение на -1 линии (линий)"},
      {402, "Вращения Гивенса или Якоби (для симметр. матриц)"},
      {403, "Обнуляет часть элементов в выделенной линии"},
      {404, "Перестановка двух выделенных линий"},
      {406, "Обнуляем сфокусированный элемент,используя выделенную линию"},
      {407, "Делить выделенную линию на сфокусированный элемент"},
      {409, "Преобразование T*A*transp(T), сохран. симметрию"},
      {410, "Преобразование T*A*inv(T), сохран. собственные значения"},
      {412, "Транспонирование текущей матрицы"},
      {500, "Работа с матрицей или планом"},
      {501, "Задать имя и параметры новой матрицы"},
      {502, "Перевычисление матрицы формулы"},
      {504, "Показать левый сомножитель текущей матрицы"},
      {505, "Показать правый сомножитель текущей матрицы"},
      {507, "Изменение некоторых параметров текущей матрицы"},
      {509, "Задать имя и параметры нового плана"},
      {510, "Выполнение плана будет производиться сначала"},
      {511, "Выполнить один пункт плана"},
      {512, "Выполнять план до конца или до точки останова"},
      {513, "Матрица последнего преоразования: левого (Л) или правого (Пр)"},
      {600, "Работа с окнами"},
      {601, "Расположить окна черепицей"},
      {602, "Расположить окна каскадом"},
      {603, "Окончить работу с матрицей или планом"},
  };
  const auto it = hints.find(tag);
  return it == hints.end() ? std::string() : it->second;
}

}  // namespace zv
