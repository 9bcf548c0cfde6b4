/*
 * Turns the argument list into the ordered list of actions that a session runs later, and writes
 * the help from the same table of options. Reader looks a name up in that table, lets the row's
 * check judge the value and appends an action that points to the row. The lines of a script go the
 * same way, in the place where the script was named. No action runs at this stage, so a fault in
 * the arguments or scripts throws UsageError before the first step has had an effect. The checks
 * defined here judge the form of a value, not whether a matrix or cell exists.
 */
#include "Options.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "DialogItems.h"
#include "Fund/CodePage.h"
#include "Fund/Files.h"
#include "Fund/Version.h"
#include "MainUnit/Clipboard.h"
#include "MainUnit/Commands.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"
#include "Session.h"
#include "Steps.h"
#include "ToolDesktop.h"

namespace zv::cli {

namespace {

// ---- checks made while the command line is read ----

bool IsName(const std::string& name) { return !name.empty() && HeaderName(name) == name; }

// The first equals sign separates the two parts, so a file name may hold more of them: "A=b=c.txt"
// is matrix A and file "b=c.txt". Both "=a.txt" and "A=" are refused, and the name must come back
// from HeaderName unchanged.
void CheckTable(const std::string& value) {
  const std::size_t eq = value.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == value.size())
    throw UsageError{"параметр -m ждет ИМЯ=ФАЙЛ: " + value};
  if (!IsName(value.substr(0, eq)))
    throw UsageError{"неверное имя матрицы: " + value.substr(0, eq)};
}

// A lone dot stands for the active window, so it is let through without the name test.
void CheckWindowName(const std::string& value) {
  if (value != "." && !IsName(value)) throw UsageError{"неверное имя окна: " + value};
}

void CheckFormat(const std::string& value) {
  if (value != "grid" && value != "tsv" && value != "fraction" && value != "protocol" &&
      value != "latex" && value != "html")
    throw UsageError{"вид печати grid, tsv, fraction, protocol, latex или html, а не " + value};
}

// std::stoll comes last because the tests before it leave one to seven digits, which it can
// neither refuse nor overflow on. Without them an empty value would raise std::invalid_argument,
// which is not a UsageError, and "12a" would be read as 12. Leading zeros count towards the
// length, so "00000512" is refused.
void CheckArchiveBudget(const std::string& value) {
  if (value.empty() || value.size() > 7 || value.find_first_not_of("0123456789") != value.npos ||
      std::stoll(value) > MaxArchiveBudgetMiB)
    throw UsageError{"объем архива - целое число мебибайт от 0 до " +
                     std::to_string(MaxArchiveBudgetMiB) + ", а не " + value};
}

// The parse is done for its exception alone: the result is dropped and the action keeps the text.
void CheckDialogItems(const std::string& value) { ParseDialogItems(value); }

// Up to five digits give 0 to 99999. How many states there are is not known while the command line
// is read, so a state that does not exist passes here.
void CheckHistoryState(const std::string& value) {
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != value.npos)
    throw UsageError{"номер состояния истории - целое число от 0, а не " + value};
}

void CheckLinesAnswer(const std::string& value) { ParseLinesAnswer(value); }

void CheckView(const std::string& value) {
  if (value != "left" && value != "right" && value != "trnsf")
    throw UsageError{"вид left, right или trnsf, а не " + value};
}

// Accepts exactly `count` unsigned numbers of one to six digits with single commas between them. A
// seventh digit, a sign or a blank falls to the last branch and is refused, which bounds a number
// at 999999.
bool IsNumberList(const std::string& value, std::size_t count) {
  std::size_t numbers = 0, digits = 0;
  for (char c : value) {
    if (c == ',') {
      // A comma with no digits before it means an empty field, as in ",3" or "3,,4".
      if (digits == 0) return false;
      ++numbers, digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 6) {
      ++digits;
    } else {
      return false;
    }
  }
  // The last number has no comma after it, hence the one added: "3,4" leaves numbers at 1 and is a
  // list of 2. The digits left over must not be zero, or "3," would pass as two numbers.
  return digits > 0 && numbers + 1 == count;
}

// Zero passes, which --double-click needs: column 0 is the header of a row, so "4,0" is a good
// value. A cell outside the table passes too, as no table is open yet.
void CheckCell(const std::string& value) {
  if (!IsNumberList(value, 2)) throw UsageError{"клетка задается как СТРОКА,СТОЛБЕЦ: " + value};
}

void CheckMove(const std::string& value) {
  if (!IsNumberList(value, 2)) throw UsageError{"перенос задается как ОТКУДА,КУДА: " + value};
}

// Four numbers are asked for, but not their order: "3,3,1,1" has the right form and goes on to the
// session.
void CheckBlock(const std::string& value) {
  if (!IsNumberList(value, 4))
    throw UsageError{"блок задается как ЛЕВЫЙ,ВЕРХНИЙ,ПРАВЫЙ,НИЖНИЙ: " + value};
}

// Brings the four forms down to a number list, so that IsNumberList does the rest. From "2-5+" the
// plus is cut off and the dash becomes a comma, giving "2,5". A second dash stays in the text and
// is refused there, as in "1-2-3".
void CheckLines(const std::string& value) {
  std::string range = value.ends_with('+') ? value.substr(0, value.size() - 1) : value;
  const std::size_t dash = range.find('-');
  if (dash != std::string::npos) range[dash] = ',';
  // The count depends on whether a dash was found, not on the commas, so "2,5" typed with a comma
  // is refused although "2-5" passes.
  if (!IsNumberList(range, dash == std::string::npos ? 1 : 2))
    throw UsageError{"линии задаются как N, N+, A-B или A-B+: " + value};
}

// The edit distance of two names, for suggesting the names meant.
std::size_t Distance(std::string_view a, std::string_view b) {
  // One row of the usual distance table is enough. Before round i it holds, at place j, the
  // distance from the first i-1 bytes of a to the first j bytes of b; to start with that is j, the
  // cost of inserting j bytes.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Keeps the value up and to the left, which the row loses as it is overwritten in place.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // Case does not count, so "undo" is at distance 0 from "Undo". The cast is needed because
      // std::tolower is undefined for a negative char, which a byte of a Cyrillic letter can be.
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // At this point row[j] is still from the round before and row[j - 1] is already from this
      // one. The three choices are dropping a byte of a, inserting a byte of b, and replacing one
      // by the other, which is free when they match.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// An unknown command is answered with the menu and button names close to it. A name is close
// within a third of the typed length in bytes, but at least 2: a 5-byte value allows 2 edits, a
// 12-byte value 4.
void CheckCommand(const std::string& value) {
  if (FindCommand(value)) return;
  std::vector<std::string> close;
  // An entry may lack one of its two names, and a name can turn up more than once, so empty and
  // already collected names are passed over. Suggestions stay in table order and are not sorted by
  // distance.
  for (const TCommandInfo& c : CommandTable())
    for (const std::string& name : {c.Name, c.Button})
      if (!name.empty() && Distance(name, value) <= std::max<std::size_t>(2, value.size() / 3) &&
          std::find(close.begin(), close.end(), name) == close.end())
        close.push_back(name);
  std::string message = "нет команды " + value;
  if (!close.empty()) {
    message += "; может быть:";
    for (const std::string& name : close) message += " " + name;
  }
  throw UsageError{message + " (список: --commands)"};
}

void CheckAnswers(const std::string& value) {
  try {
    ParseAnswers(value);
  } catch (const std::invalid_argument& e) {
    // The exception has to change its type here. Reader adds the script's place to a UsageError,
    // and RunOptions turns nothing else into the usage exit status.
    throw UsageError{e.what()};
  }
}

// ---- the table ----

const std::vector<Option> kOptions = {
    {"-m", "ИМЯ=ФАЙЛ",
     "открыть таблицу из файла как матрицу ИМЯ. Файл - таблица\n"
     "чисел в формате буфера обмена: поля через табуляцию,\n"
     "десятичная точка или запятая, строки через CR, LF или\n"
     "CR LF.",
     CheckTable, &Session::OpenTable},
    {"--clipboard", "ФАЙЛ",
     "положить текст файла в буфер обмена и вернуться в\n"
     "программу: таблица чисел становится буфером (Buffer), а\n"
     "иначе строка подсказки (--status) говорит, почему текст не\n"
     "взят.",
     nullptr, &Session::Clipboard},
    {"-o", "ФАЙЛ",
     "открыть файл документов (*.mtx, *.pln, *.mxs) командой\n"
     "Open1: все матрицы файла становятся окнами; --format и\n"
     "-s работают с ними, как с любыми другими.",
     nullptr, &Session::OpenFile},
    {"--save", "ИМЯ",
     "сохранить матрицу ИМЯ в ее файле ИМЯ.mtx (план - в\n"
     "ИМЯ.pln) текущей директории, как команда Save1.",
     CheckWindowName, &Session::Save},
    {"--save-all", "ФАЙЛ", "сохранить все матрицы в один файл, как команда SaveAll.", nullptr,
     &Session::SaveAll},
    {"--recover", "ПАПКА",
     "открыть рабочие пространства восстановления, которые в\n"
     "папке восстановления ПАПКА оставили аварийно завершившиеся\n"
     "программы (самое новое первым), как -o; матрицы и планы\n"
     "приходят несохраненными, файлы остаются на месте.",
     nullptr, &Session::Recover},
    {"-e", "ШАГ",
     "выполнить шаг плана, как его выполняет план счета:\n"
     "\"ИМЯ = ФОРМУЛА\" создает матрицу ИМЯ, если ее нет, иначе\n"
     "копирует значение в нее (с обрезкой по ее размеру);\n"
     "\"ИМЯ{ = ...\", \"ИМЯ} = ...\" и \"ИМЯ% = ...\" пишут в левый\n"
     "или правый множитель или в правую часть; \"ИМЯ\"\n"
     "пересчитывает матрицу-формулу; \"ИМЯ /F+,/P-\" меняет ключи\n"
     "матрицы; \"/...\" - комментарий. Сообщение шага\n"
     "\"Нет матрицы\" или \"неверн. ключ\" - ошибка.",
     CheckStep, &Session::Step},
    {"--plan", "ИМЯ=ФАЙЛ",
     "новый план ИМЯ (команда PlanCreate) с пунктами из файла:\n"
     "по одному в строке, UTF-8 или cp1251; план поставлен в\n"
     "начало. Выполняется командами -c PlanBeg, -c PlanStep,\n"
     "-c RunPlan; -s ИМЯ печатает его строки: номер, сообщение,\n"
     "пункт.",
     CheckPlanFile, &Session::OpenPlan},
    {"--init", "N", "число начальных пунктов активного плана (InitItem).", CheckInitCount,
     &Session::InitSteps},
    {"-p", "ФОРМУЛА", "напечатать значение формулы.", nullptr, &Session::PrintFormula},
    {"--expect", "ИМЯ=ФАЙЛ",
     "сравнить матрицу ИМЯ с таблицей из файла (формат -m; все\n"
     "хранимые столбцы, столбец отношений числами 0, 1, -1, как\n"
     "печатает --format tsv). Несовпадение - ошибка (код 1) с\n"
     "каждым отличающимся элементом и обоими значениями.\n"
     "Ожидаемый ноль должен быть точным нулем, другие элементы\n"
     "совпадают с относительной точностью 1E-10.",
     CheckTable, &Session::Expect},
    {"-s", "ИМЯ",
     "напечатать матрицу или план ИМЯ; \"-s .\" - активное окно\n"
     "(также вид сомножителя или преобразования).",
     CheckWindowName, &Session::PrintWindow},
    {"--format", "ВИД",
     "вид печати для следующих -p и -s:\n"
     "  grid      тексты сетки: заголовки, элементы как в окне\n"
     "            матрицы, знаки отношений (по умолчанию);\n"
     "  tsv       строка на строку матрицы, элементы с полной\n"
     "            точностью через табуляцию;\n"
     "  fraction  элементы обыкновенными дробями, целые числа\n"
     "            целыми, остальные в экспоненциальной форме;\n"
     "  protocol  (для -s) запись, которую окно добавило бы\n"
     "            в файл протокола: cp1251, строки через CR LF;\n"
     "  latex     формула LaTeX (amsmath): bmatrix, с правой\n"
     "            частью - матрица с чертами, дроби \\frac{p}{q};\n"
     "            --history - документ LaTeX со всеми\n"
     "            состояниями и шагами;\n"
     "  html      таблица HTML (UTF-8, без сценариев) с теми же\n"
     "            чертами; --history - страница HTML.",
     CheckFormat, &Session::SetFormat},
    {"--archive-budget", "МИБ",
     "память для архивов всех матриц в мебибайтах (по умолчанию\n"
     "512), для следующих шагов; когда ее не хватает, старые\n"
     "состояния выбрасываются (\"Мало памяти!...\").",
     CheckArchiveBudget, &Session::SetArchiveBudget},

    {"--dialog", "ЭЛЕМЕНТЫ",
     "установить поля диалога новой матрицы для следующей --new\n"
     "(или -c New2 с --answer ok), как это делает пользователь,\n"
     "со всеми правилами между полями; через запятую:\n"
     "  rows=N cols=N      число строк и столбцов;\n"
     "  rhs=N              правая часть из N столбцов (0 - без\n"
     "                     нее);\n"
     "  square symmetric simplex auto left right int\n"
     "                     флажки: квадратная, симметрическая,\n"
     "                     симплекс-метод, автоматическая\n"
     "                     ширина, левый и правый сомножители,\n"
     "                     целые (ИМЯ=0 снимает флажок);\n"
     "  start=ij|zero|random  начальная матрица: i + j - 1,\n"
     "                     нули, случайная; a=X b=X - ее\n"
     "                     границы;\n"
     "  recalc=0|1|2       режим перевычисления матрицы-формулы.\n"
     "Что диалог хранит между вызовами, он хранит и здесь.",
     CheckDialogItems, &Session::Dialog},
    {"--new", "ЗАГОЛОВОК",
     "команда \"Новая матрица\" (New2): диалог с полями --dialog,\n"
     "ЗАГОЛОВОК в поле заголовка (пустой - имя по умолчанию),\n"
     "OK. Отказ диалога (\"Неверный ввод!\") - ошибка.",
     nullptr, &Session::New},
    {"--lines", "ЧИСЛО[,after|before]",
     "заполнить диалог вставки и удаления линий для следующей\n"
     "-c Insertlines1 или Deletelines1 с --answer ok: ЧИСЛО\n"
     "набирается в поле числа линий как есть (не больше трех\n"
     "знаков; не число - 0), after - после отмеченной линии (по\n"
     "умолчанию), before - перед ней.",
     CheckLinesAnswer, &Session::Lines},

    {"-a", "ИМЯ", "сделать активным окно ИМЯ (буфер - Buffer).", CheckWindowName,
     &Session::ActivateWindow},
    {"--view", "ВИД",
     "открыть или активировать вид активного документа: left\n"
     "(левый сомножитель), right (правый), trnsf\n"
     "(преобразование).",
     CheckView, &Session::View},
    {"--focus", "СТРОКА,СТОЛБЕЦ", "перевести фокус на клетку, как щелчком мыши.", CheckCell,
     &Session::Focus},
    {"--double-click", "СТРОКА,СТОЛБЕЦ",
     "двойной щелчок по клетке: в клетке элемента - режим ввода\n"
     "(как -c InputRegim), на заголовке строки цели\n"
     "симплекс-таблицы (СТРОКА - ее номер, СТОЛБЕЦ 0) - смена\n"
     "\"Min\" и \"Max\".",
     CheckCell, &Session::DoubleClick},
    {"--select", "Л,В,П,Н",
     "выделить блок клеток: столбцы Л..П, строки В..Н (фокус в\n"
     "левом верхнем углу).",
     CheckBlock, &Session::Select},
    {"--mark-row", "N",
     "отметить строку N правой кнопкой на ее заголовке; \"N+\" - с\n"
     "Shift (и столбец N); \"A-B\" - протяжкой по заголовкам A..B.",
     CheckLines, &Session::MarkRow},
    {"--mark-col", "N", "то же для столбцов.", CheckLines, &Session::MarkCol},
    {"--unmark", "", "снять все отметки (левый щелчок в углу таблицы).", nullptr, &Session::Unmark},
    {"--type", "ТЕКСТ",
     "набрать ТЕКСТ в клетке с фокусом (в режиме ввода,\n"
     "-c InputRegim): число, знак отношения или \"=ФОРМУЛА\"; он\n"
     "сохраняется, когда фокус уходит из клетки (--focus) или\n"
     "режим ввода кончается.",
     nullptr, &Session::Type},
    {"--move-row", "ОТКУДА,КУДА",
     "перетащить строку за ее заголовок с места ОТКУДА на место\n"
     "КУДА.",
     CheckMove, &Session::MoveRow},
    {"--move-col", "ОТКУДА,КУДА", "то же для столбцов.", CheckMove, &Session::MoveCol},

    {"-c", "КОМАНДА",
     "выполнить команду по имени пункта меню или кнопки\n"
     "(ZeroByLine1, GaussSB, Undo, TransfMatrix, ...), как ее\n"
     "выполняет программа; недоступная сейчас команда - ошибка.",
     CheckCommand, &Session::Command},
    {"--answer", "ОТВЕТЫ",
     "ответы на следующие сообщения, вопросы, запросы и диалоги,\n"
     "через запятую: ok, cancel, yes, no, text:ТЕКСТ (text:\n"
     "берет остаток списка). Сообщение или вопрос без ответа -\n"
     "ошибка.",
     CheckAnswers, &Session::QueueAnswers},

    {"--status", "", "напечатать шесть текстов строки состояния.", nullptr, &Session::PrintStatus},
    {"--captions", "", "напечатать заголовки команд архива (Undo, Redo).", nullptr,
     &Session::PrintCaptions},
    {"--commands", "", "напечатать доступные сейчас команды, по одной в строке.", nullptr,
     &Session::PrintCommands},
    {"--marks", "", "напечатать отмеченные строки и столбцы активного окна.", nullptr,
     &Session::PrintMarks},
    {"--history", "",
     "напечатать историю шагов активной матрицы: по строке на\n"
     "состояние архива (номер, шаг, который к нему привел),\n"
     "\"> \" - показанное состояние; в --format latex и html -\n"
     "решение целиком: каждое состояние и шаги между ними.",
     nullptr, &Session::PrintHistory},
    {"--history-go", "N",
     "перейти к состоянию N истории активной матрицы шагами\n"
     "архива назад или вперед, как щелчок по строке панели\n"
     "истории.",
     CheckHistoryState, &Session::GoToHistoryState},
    {"--protocol-html", "ФАЙЛ",
     "напечатать файл протокола (cp1251) страницей HTML: по\n"
     "таблице на запись, с заголовком, размером и элементом с\n"
     "фокусом.",
     nullptr, &Session::PrintProtocolHtml},
    {"--messages", "",
     "напечатать все показанные сообщения: вид, заголовок, текст\n"
     "(CR и LF как \\r и \\n).",
     nullptr, &Session::PrintMessages},

    {"--script", "ФАЙЛ",
     "выполнить параметры из файла (UTF-8 или cp1251): по одному\n"
     "в строке, значение - остаток строки после одного пробела;\n"
     "строки с # в начале и пустые строки пропускаются. Файл -\n"
     "не больше 1 МБ, все сценарии вместе (с каждым\n"
     "включением) - не больше 4 МБ.",
     nullptr, nullptr},
};

// ---- reading ----

class Reader {
 public:
  ParsedCommandLine result;

  void Arguments(const std::vector<std::string>& args) {
    for (std::size_t k = 0; k < args.size(); ++k) {
      const std::string& a = args[k];
      // For the spelling --name=value this covers the value as well; a value in an argument of its
      // own is checked below, when it is taken.
      if (!IsValidUtf8(a)) throw UsageError{"параметр не в кодировке UTF-8: " + a};
      // Help and version set a flag and reading goes on, so a bad option after --help is still a
      // command-line error. They are not rows of the table and must be caught before the lookup.
      if (a == "-h" || a == "--help") {
        result.help = true;
        continue;
      }
      if (a == "--version") {
        result.version = true;
        continue;
      }
      std::string name = a, value;
      bool hasValue = false;
      // The joined spelling is for long names, and the first equals sign ends the name:
      // "--dialog=rows=3" gives --dialog with the value "rows=3". The flag tells "--new=", whose
      // value is empty, from "--new", which still has to take the next argument.
      if (a.starts_with("--") && a.find('=') != std::string::npos) {
        name = a.substr(0, a.find('='));
        value = a.substr(a.find('=') + 1);
        hasValue = true;
      }
      const Option* option = FindOption(name);
      if (!option) throw UsageError{"неизвестный параметр: " + a};
      if (!option->valueName.empty() && !hasValue) {
        if (k + 1 >= args.size()) throw UsageError{"параметру " + a + " не хватает значения"};
        // Advancing k consumes the value, so the loop does not read it as an option. Its look does
        // not matter: in "-p -1" the second argument is the formula.
        value = args[++k];
        if (!IsValidUtf8(value)) throw UsageError{"значение " + a + " не в кодировке UTF-8"};
      } else if (option->valueName.empty() && hasValue) {
        throw UsageError{"параметр " + name + " не имеет значения"};
      }
      Add(*option, value);
    }
  }

 private:
  // `file` and `line`: where in a script the option stands (none on the
  // command line).
  void Add(const Option& option, const std::string& value,
           const std::shared_ptr<const std::string>& file = nullptr, int line = 0) {
    const std::string where = file ? *file + ":" + std::to_string(line) : "";
    // This must come before the check and the append. The row of --script has no run method, so it
    // may not become an action; the script's own lines are added instead.
    if (option.name == "--script") return Script(value, where);
    try {
      if (option.check) option.check(value);
    } catch (const UsageError& e) {
      // A fault in a script names its place in front, as in "s.txt:4: ...", while one on the
      // command line keeps its message as it is.
      throw UsageError{where.empty() ? e.message : where + ": " + e.message};
    }
    // The address stays good after Reader is gone, because the option is a row of the constant
    // table and not a copy.
    result.actions.push_back({&option, value, file, line});
  }

  void Script(const std::string& path, const std::string& where) {
    const std::string prefix = where.empty() ? "" : where + ": ";
    namespace fs = std::filesystem;
    std::error_code ec;
    // Brings different spellings of one path to the same form, so that "a.txt" and "./a.txt"
    // compare equal below. The weak variant accepts a path that does not exist, which leaves that
    // error to the read.
    const fs::path file = fs::weakly_canonical(path, ec);
    // The search covers the scripts still being read, not those finished. A script may therefore
    // be included twice in a row, but not from within itself, directly or through another.
    if (std::find(open_.begin(), open_.end(), file) != open_.end())
      throw UsageError{prefix + "сценарий " + path + " вызывает сам себя"};
    // The test comes before this script is added, so sixteen can be open at once and a seventeenth
    // is refused.
    if (open_.size() >= MaxScriptNesting)
      throw UsageError{prefix + "слишком глубокая вложенность сценариев: " + path};
    std::string bytes;
    int error = 0;
    if (!ReadWholeFile(path, MaxScriptBytes, bytes, error)) {
      // Too large a file gets wording of its own with the limit in it; other errors are worded by
      // FileErrorReason.
      if (error == EFBIG) throw UsageError{prefix + "файл сценария " + path + " больше 1 МБ"};
      throw UsageError{prefix + "не удалось прочитать сценарий " + path + ": " +
                       FileErrorReason(error, FileUse::Reading)};
    }
    // The sum grows with each inclusion and is not reduced when a script ends: a script of 100 KiB
    // included ten times counts as 1000 KiB. The nesting limit alone would not stop such growth.
    expanded_ += bytes.size();
    if (expanded_ > MaxExpandedScriptBytes)
      throw UsageError{prefix + "сценарий " + path +
                       " не выполнен: все сценарии вместе, с каждым включением, больше 4 МБ"};
    // Must be in place before the lines are read, since a nested Script call looks here for a
    // loop. A throw skips the matching removal, which does no harm: the error leaves
    // ParseCommandLine and the whole Reader goes with it.
    open_.push_back(file);
    // The actions made from this script share the one string and keep it alive after the reading
    // is over, for use in later messages.
    const auto script = std::make_shared<const std::string>(path);
    // Lines end at CR, LF or CR LF, as in every text file the tool reads.
    const std::vector<std::string> lines =
        SplitClipboardLines(TextFromUtf8Or1251(bytes), std::string::npos);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const std::string& line = lines[k];
      // The mark must be the first character. A line that begins with a blank is not skipped: its
      // name comes out empty and is reported as an unknown option.
      if (line.empty() || line[0] == '#') continue;
      // Skipped lines are counted too, so the number is the line's place in the file, starting
      // from 1.
      const int number = static_cast<int>(k) + 1;
      const std::string here = path + ":" + std::to_string(number);
      // The first blank alone ends the name, and no quoting is needed: "-e B = INV(A)" gives -e
      // with the value "B = INV(A)". Further blanks belong to the value, also at its start and
      // end.
      const std::size_t blank = line.find(' ');
      const std::string name = line.substr(0, blank);
      const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
      // The whole word up to the blank must be a name from the table. So in a script
      // "--format=tsv" is unknown, and so are --help and --version, which have no row.
      const Option* option = FindOption(name);
      if (!option) throw UsageError{here + ": неизвестный параметр: " + name};
      // The opposite case, an option whose value is left out, is no error at this point: the value
      // is empty and the row's check decides. For -s the check refuses it, while --new takes it as
      // the default name.
      if (option->valueName.empty() && !value.empty())
        throw UsageError{here + ": параметр " + name + " не имеет значения"};
      // If the line is itself a --script, Add comes back into Script, and the actions of the inner
      // file land between those of the lines around it.
      Add(*option, value, script, number);
    }
    // From here on the same file may be included again.
    open_.pop_back();
  }

  std::size_t expanded_ = 0;                 // the bytes of every script read so far
  std::vector<std::filesystem::path> open_;  // the scripts being read
};

constexpr std::string_view kHead = R"TXT(Использование: zelvanor-cli [параметры]

Параметры выполняются по порядку, слева направо, в одном главном окне
программы - как те же щелчки и команды в ее окне. Длинные параметры можно
писать и как --параметр=значение.

)TXT";

// The help for -h and --version is written out here because the rows do not hold them.
constexpr std::string_view kTail = R"TXT(  -h, --help         эта справка.
  --version          версия программы.

При первой ошибке ее сообщение (с точкой в конце, как в окне ошибки программы)
выводится в стандартный поток ошибок, и программа завершается с кодом 1; так же
- сообщение без ответа в --answer и ошибки самого инструмента (с приставкой
"zelvanor-cli: "). Ошибка в командной строке дает код 2. В сценарии к
сообщению добавляется файл и номер строки.

Примеры:
  zelvanor-cli -p "DET(MATRIX(I+J*J, 3, 3))"
  zelvanor-cli -m A=a.txt -e "B = INV(A)" --format tsv -s B
  zelvanor-cli -e "X = ID(2)" -e "Y = X*3" -e "x = X+Y" --format fraction -s X
  zelvanor-cli -m A=a.txt -p "SPECTR(A)"

Урок: матрица 3 x 3 из диалога, исключение Гаусса по строке 1 с фокусом на
элементе (2, 1), шаг назад по архиву:
  zelvanor-cli --dialog rows=3,cols=3,left --new A --mark-row 1 --focus 2,1 \
               -c ZeroByLine1 -s . --captions -c Undo --status
Тот же урок файлом (zelvanor-cli --script урок.txt):
  # урок.txt
  --dialog rows=3,cols=3,left
  --new A
  --mark-row 1
  --focus 2,1
  -c ZeroByLine1
  -s .
)TXT";

}  // namespace

const std::vector<Option>& OptionTable() { return kOptions; }

// Names match exactly, case included. The pointer may be kept, as the table does not change after
// it is built; nullptr means there is no such option.
const Option* FindOption(std::string_view name) {
  for (const Option& o : kOptions)
    if (o.name == name) return &o;
  return nullptr;
}

// An empty argument list is no error here: it gives no actions, and RunOptions answers that with
// the help text and the usage exit status.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  Reader reader;
  reader.Arguments(args);
  return std::move(reader.result);
}

std::size_t TextWidth(std::string_view text) {
  // Columns on a terminal: one per character, not per byte (a Cyrillic
  // letter is two bytes of UTF-8), so every byte but a continuation counts.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // A continuation byte has 10 as its two top bits. The letter Я is D0 AF: D0 masked gives C0
    // and counts, AF masked gives 80 and does not, so the width is 1.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string HelpText() {
  std::string text(kHead);
  for (const Option& o : kOptions) {
    std::string first = "  " + std::string(o.name);
    if (!o.valueName.empty()) first += " " + std::string(o.valueName);
    std::istringstream lines{std::string(o.help)};
    std::string line;
    bool firstLine = true;
    while (std::getline(lines, line)) {
      std::string lead = firstLine ? first : std::string();
      // A name too long for its column gets a line of its own.
      if (firstLine && TextWidth(lead) + 1 > HelpColumn) {
        text += lead + "\n";
        lead.clear();
      }
      // The subtraction is unsigned and would wrap round for a lead wider than the column, which
      // the branch above rules out. A lead of 18 gets 3 blanks, an empty one the full 21.
      lead.append(HelpColumn - TextWidth(lead), ' ');
      text += lead + line + "\n";
      firstLine = false;
    }
  }
  text += kTail;
  return text;
}

std::string VersionText() { return std::string("zelvanor-cli ") + ProgramVersion + "\n"; }

}  // namespace zv::cli
