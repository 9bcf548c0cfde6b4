#include "Cli.h"

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Fund/NumberText.h"
#include "Fund/ScriptedDesktop.h"
#include "MainUnit/Clipboard.h"
#include "MainUnit/MainWindow.h"
#include "Mass2D/Context.h"
#include "Mass2D/Eigen.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/FormulaHeader.h"
#include "Matrixs/Matrix.h"

namespace zv::cli {

namespace {

constexpr const char* kUsage = R"USAGE(Использование: zelvanor-cli [параметры]

Параметры выполняются по порядку, слева направо.

  -m ИМЯ=ФАЙЛ        открыть таблицу из файла как матрицу ИМЯ. Файл - таблица
                     чисел в формате буфера обмена: поля через табуляцию,
                     десятичная точка или запятая, строки через CR, LF или CR LF.
  -e ШАГ             выполнить шаг плана вида "ИМЯ = ФОРМУЛА": создает матрицу
                     ИМЯ, если ее нет, иначе копирует значение в нее (с обрезкой
                     по ее размеру); "ИМЯ{ = ...", "ИМЯ} = ..." и "ИМЯ% = ..."
                     пишут в левый или правый множитель или в правую часть;
                     шаг "ИМЯ" пересчитывает матрицу-формулу.
  -p ФОРМУЛА         напечатать значение формулы.
  -s ИМЯ             напечатать матрицу ИМЯ.
  --format ВИД       вид печати для следующих -p и -s:
                       grid      тексты сетки: заголовки, элементы как в окне
                                 матрицы, знаки отношений (по умолчанию);
                       tsv       строка на строку матрицы, элементы с полной
                                 точностью через табуляцию;
                       fraction  элементы обыкновенными дробями, а где дроби
                                 нет - в экспоненциальной форме.
  -h, --help         эта справка.

При первой ошибке ее сообщение (с точкой в конце, как в окне ошибки программы)
выводится в стандартный поток ошибок, и программа завершается с кодом 1.
Ошибка в командной строке дает код 2.

Примеры:
  zelvanor-cli -p "DET(MATRIX(I+J*J, 3, 3))"
  zelvanor-cli -m A=a.txt -e "B = INV(A)" --format tsv -s B
  zelvanor-cli -e "X = ID(2)" -e "Y = X*3" -e "x = X+Y" --format fraction -s X
  zelvanor-cli -m A=a.txt -p "SPECTR(A)"
)USAGE";

// Messages of the tool itself.
constexpr const char* kNoMatrix = "Нет матрицы";  // a step names no open document

enum class Format { Grid, Tsv, Fraction };

struct UsageError {
  std::string message;
};

std::string WithoutControls(const std::string& text) {
  std::string s;
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) s += c;
  return s;
}

std::string DropLeadingControls(const std::string& text) {
  std::size_t k = 0;
  while (k < text.size() && static_cast<unsigned char>(text[k]) <= 32) ++k;
  return text.substr(k);
}

// A step is NAME, then an optional part suffix, then "=" and a formula; or a
// bare NAME. Keys and comments of plan steps are not steps of this tool, and a
// part suffix needs a formula to write.
struct StepParts {
  std::string name;
  char suffix = 0;  // '{', '}' or '%', or 0 for the matrix itself
  bool assignment = false;
  std::string formula;  // after the "=", controls removed
};

StepParts ParseStep(const std::string& step) {
  const std::string text = DropLeadingControls(step);
  StepParts parts;
  parts.name = HeaderName(text);
  if (parts.name.empty()) throw UsageError{"шаг должен начинаться с имени матрицы: " + step};
  std::string rest = WithoutControls(text.substr(parts.name.size()));
  if (!rest.empty() && (rest[0] == '{' || rest[0] == '}' || rest[0] == '%')) {
    parts.suffix = rest[0];
    rest.erase(0, 1);
  }
  parts.assignment = !rest.empty() && rest[0] == '=';
  if (!parts.assignment && (!rest.empty() || parts.suffix))
    throw UsageError{"шаг должен иметь вид \"ИМЯ = ФОРМУЛА\": " + step};
  if (parts.assignment) parts.formula = rest.substr(1);
  return parts;
}

struct Action {
  enum Kind { Open, Step, PrintFormula, PrintDocument, SetFormat } kind;
  std::string first;   // name, formula or format
  std::string second;  // file of Open
  StepParts step;      // of Step
};

std::vector<Action> Parse(const std::vector<std::string>& args, bool& help) {
  std::vector<Action> actions;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "-h" || a == "--help") {
      help = true;
      continue;
    }
    std::string value;
    std::string option = a;
    if (a.starts_with("--format=")) {
      option = "--format";
      value = a.substr(9);
    } else if (a == "-m" || a == "-e" || a == "-p" || a == "-s" || a == "--format") {
      if (k + 1 >= args.size()) throw UsageError{"параметру " + a + " не хватает значения"};
      value = args[++k];
    } else {
      throw UsageError{"неизвестный параметр: " + a};
    }
    if (option == "-m") {
      const std::size_t eq = value.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == value.size())
        throw UsageError{"параметр -m ждет ИМЯ=ФАЙЛ: " + value};
      const std::string name = value.substr(0, eq);
      if (HeaderName(name) != name) throw UsageError{"неверное имя матрицы: " + name};
      actions.push_back({Action::Open, name, value.substr(eq + 1), {}});
    } else if (option == "-e") {
      actions.push_back({Action::Step, value, "", ParseStep(value)});
    } else if (option == "-p") {
      actions.push_back({Action::PrintFormula, value, "", {}});
    } else if (option == "-s") {
      if (HeaderName(value) != value) throw UsageError{"неверное имя матрицы: " + value};
      actions.push_back({Action::PrintDocument, value, "", {}});
    } else {
      if (value != "grid" && value != "tsv" && value != "fraction")
        throw UsageError{"вид печати grid, tsv или fraction, а не " + value};
      actions.push_back({Action::SetFormat, value, "", {}});
    }
  }
  return actions;
}

// The lines of a table file: as the clipboard's, without its cut of long
// lines, and without the empty lines at the end of the file.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines = SplitClipboardLines(text, std::string::npos);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

class Session {
 public:
  Session(std::ostream& out, std::ostream& err) : out_(out), err_(err) {
    ResetContext();
    SetDesktop(&desktop_);
    ComputeMachineConstants();
    frame_ = std::make_unique<Tsimply>();
  }
  ~Session() {
    frame_.reset();
    SetDesktop(nullptr);
    ResetContext();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int Run(const std::vector<Action>& actions) {
    for (const Action& action : actions) {
      try {
        Do(action);
      } catch (const std::exception& e) {
        // The program's error handler shows the message with a full stop.
        desktop_.Messages.clear();
        frame_->MyHandleException(e);
        for (const auto& m : desktop_.Messages) err_ << m.text << "\n";
        return ExitError;
      }
      ReportMessages();
    }
    return ExitOk;
  }

 private:
  void Do(const Action& action) {
    switch (action.kind) {
      case Action::Open:
        Open(action.first, action.second);
        break;
      case Action::Step:
        Step(action.step);
        break;
      case Action::PrintFormula:
        PrintFormula(action.first);
        break;
      case Action::PrintDocument:
        PrintDocument(action.first);
        break;
      case Action::SetFormat:
        format_ = action.first == "tsv"    ? Format::Tsv
                  : action.first == "grid" ? Format::Grid
                                           : Format::Fraction;
        break;
    }
  }

  // Plain messages and questions the core showed on the way (answered "no").
  void ReportMessages() {
    for (const auto& m : desktop_.Messages) err_ << m.text << "\n";
    desktop_.Messages.clear();
  }

  TMatrix* NewDocument(const std::string& caption, std::unique_ptr<TMassiv> store) {
    return frame_->AddChild(TMatrix::FromStore(caption, std::move(store)));
  }

  void Open(const std::string& name, const std::string& path) {
    std::string header = name;
    // The rules of a typed header: at most 8 characters, no name in use, no
    // function name, no index matrix.
    if (NormaliseHeader(header, "") || header != name)
      RaiseMatrixError("Имя " + name + " занято или недопустимо");
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (!file || !(text << file.rdbuf())) RaiseMatrixError("Не удалось прочитать файл " + path);
    const std::vector<std::string> lines = SplitLines(text.str());
    std::int32_t rows = 0, cols = 0;
    if (lines.empty() || !ParseClipboardTable(lines, rows, cols))
      RaiseMatrixError("Файл " + path + " не содержит таблицы чисел");
    NewDocument(name, BuildClipboardMatrix(lines, rows, cols));
  }

  // One step as a calculation plan runs it.
  void Step(const StepParts& step) {
    const char suffix = step.suffix;
    const bool assignment = step.assignment;
    TMatrix* m = frame_->FindMatrixByName(step.name);
    // The formula is translated whenever there is one, also where it is not
    // used afterwards, so a wrong formula fails the step.
    std::unique_ptr<TFormula> f;
    if (assignment) {
      f = std::make_unique<TFormula>(step.formula, m);
      f->CheckRecursion = false;
      f->RejectIndexNames();
    }
    if (!m) {
      if (!assignment || suffix) RaiseMatrixError(kNoMatrix);
      Calculate(*f, cmResult);
      NewDocument(step.name, TakeLastResult());
      return;
    }
    const bool hasFormula = m->RegCalc != rcNoFormula;
    if (hasFormula && !suffix) {
      Calculate(*m->Formula, cmMatrix);
      m->RefreshGrid(true);
    } else if (suffix) {
      const bool exists = suffix == '{'   ? m->LeftMassAble()
                          : suffix == '}' ? m->RightMassAble()
                                          : m->HasRightPart();
      if (exists) {
        if (m->Archive) m->Archive->Push();
        Calculate(*f, suffix == '{' ? cmLeftFactor : suffix == '}' ? cmRightFactor : cmRightPart);
      }
      m->RefreshGrid(true);
    } else if (!hasFormula && assignment) {
      Calculate(*f, cmResult);
      const std::unique_ptr<TMassiv> r = TakeLastResult();
      if (m->Archive) m->Archive->Push();
      if (r && m->Massiv()) CopyBlock(*r, *m->Massiv(), 1, 1, 1, 1, r->nCol(), r->mRow());
      m->RefreshGrid(true);
    }
  }

  void PrintFormula(const std::string& text) {
    TFormula f(text, nullptr);
    f.CheckRecursion = false;
    f.RejectIndexNames();
    Calculate(f, cmResult);
    std::unique_ptr<TMassiv> r = TakeLastResult();
    if (!r) return;
    if (format_ != Format::Grid) return PrintStore(*r);
    // The grid of a document that is not part of the frame shows the value.
    PrintGrid(*TMatrix::FromStore("", std::move(r)));
  }

  void PrintDocument(const std::string& name) {
    TMatrix* m = frame_->FindMatrixByName(name);
    if (!m) RaiseFormulaError(feUndefinedMatrix);
    if (format_ == Format::Grid) return PrintGrid(*m);
    if (m->Massiv()) PrintStore(*m->Massiv());
  }

  void PrintStore(const TMassiv& a) {
    for (std::int32_t i = 1; i <= a.mRow(); ++i) {
      for (std::int32_t j = 1; j <= a.nCol(); ++j) {
        if (j > 1) out_ << '\t';
        const Real x = a.Element(i, j);
        if (format_ == Format::Tsv) {
          out_ << NumberText(x, 0, 0);
        } else {
          const std::string fraction = FractionText(x);
          out_ << (fraction.empty() ? ExponentText(x, ElementDigits()) : fraction);
        }
      }
      out_ << '\n';
    }
  }

  // Every cell of the grid, header row and column included, a tab between
  // the cells of a row.
  void PrintGrid(const TMatrix& m) {
    const TStringGrid& g = m.SGrid;
    for (std::int32_t row = 0; row < g.RowCount(); ++row) {
      for (std::int32_t col = 0; col < g.ColCount(); ++col) {
        if (col > 0) out_ << '\t';
        out_ << g.Cells(col, row);
      }
      out_ << '\n';
    }
  }

  std::ostream& out_;
  std::ostream& err_;
  ScriptedDesktop desktop_;
  std::unique_ptr<Tsimply> frame_;
  Format format_ = Format::Grid;
};

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool help = false;
  std::vector<Action> actions;
  try {
    actions = Parse(args, help);
  } catch (const UsageError& e) {
    err << "zelvanor-cli: " << e.message << "\nСправка: zelvanor-cli --help\n";
    return ExitUsage;
  }
  if (help) {
    out << kUsage;
    return ExitOk;
  }
  if (actions.empty()) {
    err << kUsage;
    return ExitUsage;
  }
  Session session(out, err);
  return session.Run(actions);
}

}  // namespace zv::cli
