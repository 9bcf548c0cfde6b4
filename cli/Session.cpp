#include "Session.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>

#include "Expect.h"
#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Fund/Files.h"
#include "Fund/NumberText.h"
#include "MainUnit/MainWindow.h"
#include "MainUnit/Recovery.h"
#include "MainUnit/TableFile.h"
#include "Mass2D/Context.h"
#include "Mass2D/Eigen.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Export.h"
#include "Matrixs/FormulaHeader.h"
#include "Matrixs/GridGestures.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/StepHistory.h"
#include "Plans/Plan.h"
#include "Report.h"
#include "dialogs/InsDelLinesDlg.h"
#include "dialogs/NewWinDlg.h"

namespace zv::cli {

namespace {

// "a,b" or "a,b,c,d" of whole numbers; false when the text is not that.
bool ReadNumbers(const std::string& text, std::vector<std::int32_t>& numbers, std::size_t count) {
  numbers.clear();
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item.empty() || item.size() > 6 || item.find_first_not_of("0123456789") != item.npos)
      return false;
    numbers.push_back(std::stoi(item));
  }
  return numbers.size() == count && (text.empty() || text.back() != ',');
}

struct ViewKind {
  TMatrixKind kind;
  const char* command;
  const char* prefix;
};

ViewKind ViewOf(const std::string& name) {
  if (name == "left") return {mkLeft, "LeftFactor", LeftPrefix};
  if (name == "right") return {mkRight, "RightFactor", RightPrefix};
  return {mkTrnsf, "TransfMatrix", TrnsfPrefix};
}

}  // namespace

Session::Session(std::ostream& out, std::ostream& err) : out_(out), err_(err) {
  steps_->Caption = "Steps";
  steps_->CreateGrid();
  // OK in the new-matrix dialog, given by --answer to a New2 of -c, plays the
  // items of --dialog as --new does.
  desktop_.Players["TNewWinDlg"] = [this](TDialogModel& model) {
    auto* dialog = dynamic_cast<TNewWinDlg*>(&model);
    if (!dialog) return true;
    dialog->Activate();
    for (const DialogItem& item : std::exchange(dialogItems_, {})) {
      if (const std::string refused = ApplyDialogItem(*dialog, item); !refused.empty()) {
        desktop_.Fail(refused);
        dialog->CloseQuery(false);
        return false;
      }
    }
    if (dialog->CloseQuery(true)) return true;
    dialog->CloseQuery(false);
    return false;
  };
  // OK in the insert/delete lines dialog types the count of --lines and
  // chooses its side.
  desktop_.Players["TDlgInsDelLines"] = [this](TDialogModel& model) {
    auto* dialog = dynamic_cast<TDlgInsDelLines*>(&model);
    if (dialog && linesAnswer_) {
      dialog->SetCountText(linesAnswer_->first);
      dialog->SelectItem(linesAnswer_->second);
    }
    linesAnswer_.reset();
    return true;
  };
}

Session::~Session() = default;

int Session::Run(const std::vector<Action>& actions) {
  for (const Action& action : actions) {
    const std::string where = action.file ? action.Where() + ": " : "";
    try {
      // The desktop runs its idle pass before every gesture reaches the
      // program; the first one creates the buffer.
      frame_->AppIdle();
      (this->*action.option->run)(action.value);
    } catch (const ToolError& e) {
      err_ << "zelvanor-cli: " << where << e.message << "\n";
      return 1;
    } catch (const std::exception& e) {
      // The program's error handler shows the message with a full stop.
      frame_->MyHandleException(e);
    }
    if (desktop_.Failure) {
      err_ << where << *desktop_.Failure << "\n";
      return 1;
    }
    if (quit_) break;
  }
  return 0;
}

void Session::RefuseNewName(const std::string& name) {
  if (!NameAllowed(name)) RaiseMatrixError(NameRefused(name));
}

TMatrix* Session::NewDocument(const std::string& caption, std::unique_ptr<TMassiv> store) {
  return frame_->AddChild(TMatrix::FromStore(caption, std::move(store)));
}

TMatrix& Session::ActiveMatrix() {
  TMatrix* active = frame_->ActiveChild();
  if (!active) throw ToolError{"нет активного окна"};
  return *active;
}

// ---- documents and steps ----

void Session::OpenTable(const std::string& value) {
  const std::size_t eq = value.find('=');
  const std::string name = value.substr(0, eq);
  const std::string path = value.substr(eq + 1);
  RefuseNewName(name);
  NewDocument(name, ReadTableFile(path));
}

// The file's text is put on the clipboard and the program activated, as when
// the user comes back from a spreadsheet.
void Session::Clipboard(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  if (!file || !(bytes << file.rdbuf())) RaiseMatrixError("Не удалось прочитать файл " + path);
  desktop_.Clipboard = bytes.str();
  frame_->FormActivate();
}

void Session::OpenFile(const std::string& path) {
  // The file chosen in the open dialog, before any answer queued for what
  // follows.
  desktop_.Queue.push_front({Answer::Kind::Text, path});
  RunEnabledCommand("Open1");
}

void Session::Save(const std::string& name) {
  ActivateWindow(name);
  if (const TMatrix* d = frame_->ActiveChild(); d && d->Kind != mkOrdinary && d->Kind != mkBuffer)
    throw ToolError{"окно " + d->Caption + " - не документ, а вид"};
  // What the save command does, also for a document that is not modified
  // (the menu entry would be disabled; the tool is asked to write the file).
  frame_->RunCommand("Save1");
}

void Session::SaveAll(const std::string& path) {
  desktop_.Queue.push_front({Answer::Kind::Text, path});
  frame_->RunCommand("SaveAll");
}

void Session::Recover(const std::string& folder) {
  // Claimed while they are read, so that a program starting meanwhile does
  // not offer them at the same time; left in place for the program.
  const auto left = ClaimAbandoned(folder);
  if (left.empty())
    throw ToolError{"в папке " + folder + " нет рабочих пространств восстановления"};
  for (const auto& workspace : left) RestoreWorkspace(*frame_, workspace->WorkspacePath());
}

void Session::PrintFormula(const std::string& text) {
  TFormula f(text, nullptr);
  f.CheckRecursion = false;
  f.RejectIndexNames();
  Calculate(f, cmResult);
  std::unique_ptr<TMassiv> r = TakeLastResult();
  if (!r) return;
  if (format_ == PrintFormat::Tsv || format_ == PrintFormat::Fraction) return PrintStore(*r);
  if (format_ == PrintFormat::Latex || format_ == PrintFormat::Html) {
    const auto value = TMatrix::FromStore("", std::move(r));
    out_ << (format_ == PrintFormat::Latex ? DocumentLatex(*value) : DocumentHtml(*value));
    return;
  }
  // The grid of a document that is not part of the frame shows the value.
  cli::PrintGrid(out_, *TMatrix::FromStore("", std::move(r)));
}

void Session::PrintWindow(const std::string& name) {
  // A plan prints its rows: label, message and step.
  if (TPlan* plan = name == "." ? frame_->ActivePlan() : frame_->FindPlanByName(name);
      plan && (name == "." || !frame_->FindMatrixByName(name)))
    return cli::PrintGrid(out_, plan->SGrid);
  TMatrix* m = name == "." ? &ActiveMatrix() : frame_->FindMatrixByName(name);
  if (!m) RaiseFormulaError(feUndefinedMatrix);
  if (format_ == PrintFormat::Grid) return cli::PrintGrid(out_, *m);
  if (format_ == PrintFormat::Latex) {
    out_ << DocumentLatex(*m);
    return;
  }
  if (format_ == PrintFormat::Html) {
    out_ << DocumentHtml(*m);
    return;
  }
  // The record the protocol file would get, bytes as written (code page
  // 1251, CR LF).
  if (format_ == PrintFormat::Protocol) {
    if (m->Massiv()) out_ << m->ProtocolRecord();
    return;
  }
  if (m->Massiv()) PrintStore(*m->Massiv());
}

void Session::Expect(const std::string& value) {
  const std::size_t eq = value.find('=');
  const std::string name = value.substr(0, eq);
  const std::unique_ptr<TMassiv> expected = ReadTableFile(value.substr(eq + 1));
  const TMatrix* m = frame_->FindMatrixByName(name);
  if (!m) RaiseFormulaError(feUndefinedMatrix);
  if (!m->Massiv()) throw ToolError{"в окне " + m->Caption + " нет матрицы"};
  const std::vector<std::string> lines = Differences(name, *m->Massiv(), *expected);
  if (lines.empty()) return;
  std::string message = name + " не совпадает с " + value.substr(eq + 1) + ":";
  for (const std::string& line : lines) message += "\n  " + line;
  throw ToolError{message};
}

void Session::SetFormat(const std::string& format) {
  format_ = format == "tsv"        ? PrintFormat::Tsv
            : format == "fraction" ? PrintFormat::Fraction
            : format == "protocol" ? PrintFormat::Protocol
            : format == "latex"    ? PrintFormat::Latex
            : format == "html"     ? PrintFormat::Html
                                   : PrintFormat::Grid;
}

void Session::SetArchiveBudget(const std::string& mib) {
  zv::SetArchiveBudget(std::stoll(mib) << 20);
}

void Session::PrintStore(const TMassiv& a) {
  for (std::int32_t i = 1; i <= a.mRow(); ++i) {
    for (std::int32_t j = 1; j <= a.nCol(); ++j) {
      if (j > 1) out_ << '\t';
      const Real x = a.Element(i, j);
      if (format_ == PrintFormat::Tsv) {
        out_ << NumberText(x, 0, 0);
      } else {
        // Common fractions where the number has one, integers as integers
        // (FractionText has no form for them, and " 4.00000000000E+0000"
        // is no way to read a 4 among fractions), the exponent text of the
        // status panel for the rest.
        const std::string fraction = FractionText(x);
        if (!fraction.empty())
          out_ << fraction;
        else if (std::floor(x.AsDouble()) == x.AsDouble())
          out_ << NumberText(x, 0, 0);
        else
          out_ << ExponentText(x, ElementDigits());
      }
    }
    out_ << '\n';
  }
}

// ---- the new-matrix dialog ----

void Session::Dialog(const std::string& items) {
  for (DialogItem& item : ParseDialogItems(items)) dialogItems_.push_back(std::move(item));
}

void Session::Lines(const std::string& countAndSide) {
  linesAnswer_ = ParseLinesAnswer(countAndSide);
}

void Session::New(const std::string& header) {
  desktop_.NextDialog["TNewWinDlg"] = [this, header](TDialogModel& model) {
    if (auto* dialog = dynamic_cast<TNewWinDlg*>(&model); dialog && !header.empty()) {
      // The header is typed after the dialog was prepared, before the items,
      // so that a formula header shows its recalculation choice.
      dialog->Activate();
      dialog->SetHeaderText(header);
    }
    return desktop_.Players["TNewWinDlg"](model);
  };
  RunEnabledCommand("New2");
  desktop_.NextDialog.erase("TNewWinDlg");
}

// ---- windows and gestures ----

void Session::ActivateWindow(const std::string& name) {
  TChildWindow* w = frame_->FindMatrixByName(name);
  if (!w) w = frame_->FindPlanByName(name);
  if (!w) throw ToolError{"нет окна " + name};
  frame_->Activate(w);
}

void Session::View(const std::string& name) {
  const ViewKind v = ViewOf(name);
  TMatrix& document = ActiveMatrix();
  if (document.Kind != mkOrdinary && document.Kind != mkBuffer)
    throw ToolError{"активное окно " + document.Caption + " - не документ, а вид"};
  const auto shown = [&] {
    const TMatrix* view = frame_->View(v.kind);
    return view && view->Caption == v.prefix + document.Caption;
  };
  // The command toggles: when it closed a view (its flag was still set from
  // before), giving it again opens the view of this document.
  for (int attempt = 0; attempt < 2 && !shown(); ++attempt) {
    if (attempt > 0) frame_->Activate(&document);
    RunEnabledCommand(v.command);
  }
  if (shown()) frame_->Activate(frame_->View(v.kind));
}

void Session::Focus(const std::string& cell) {
  std::vector<std::int32_t> n;
  ReadNumbers(cell, n, 2);
  TMatrix& d = ActiveMatrix();
  const TStringGrid& g = d.SGrid;
  if (n[0] < 1 || n[0] >= g.RowCount() || n[1] < 1 || n[1] >= g.ColCount())
    throw ToolError{"клетки " + cell + " нет в таблице окна " + d.Caption};
  MoveFocus(d, n[1], n[0]);
}

void Session::DoubleClick(const std::string& cell) {
  std::vector<std::int32_t> n;
  ReadNumbers(cell, n, 2);
  TMatrix& d = ActiveMatrix();
  const TStringGrid& g = d.SGrid;
  if (n[0] < 0 || n[0] >= g.RowCount() || n[1] < 0 || n[1] >= g.ColCount())
    throw ToolError{"клетки " + cell + " нет в таблице окна " + d.Caption};
  DoubleClickCell(d, n[1], n[0]);
}

void Session::Select(const std::string& block) {
  std::vector<std::int32_t> n;
  ReadNumbers(block, n, 4);
  TMatrix& d = ActiveMatrix();
  const TStringGrid& g = d.SGrid;
  for (int k = 0; k < 4; ++k)
    if (n[k] < 1 || n[k] >= (k % 2 == 0 ? g.ColCount() : g.RowCount()))
      throw ToolError{"блока " + block + " нет в таблице окна " + d.Caption};
  SelectBlock(d, {n[0], n[1], n[2], n[3]});
}

namespace {

ToolError NoSuchLine(const TMatrix& d, LineKind kind, const std::string& text) {
  return ToolError{std::string(kind == LineKind::Columns ? "столбца " : "строки ") + text +
                   " нет в окне " + d.Caption};
}

// Every number must name a row (column) header of the grid; text is what
// the script wrote, for the message.
void RequireHeaders(const TMatrix& d, LineKind kind, const std::string& text,
                    std::initializer_list<std::int32_t> numbers) {
  const std::int32_t count =
      kind == LineKind::Columns ? d.SGrid.ColCount() - 1 : d.SGrid.RowCount() - 1;
  for (const std::int32_t n : numbers)
    if (n < 1 || n > count) throw NoSuchLine(d, kind, text);
}

}  // namespace

void Session::MarkRow(const std::string& lines) { Mark(LineKind::Rows, lines); }
void Session::MarkCol(const std::string& lines) { Mark(LineKind::Columns, lines); }

// N, N+ (with Shift: the twin too), A-B (a drag over the headers), A-B+.
void Session::Mark(LineKind kind, const std::string& lines) {
  const bool columns = kind == LineKind::Columns;
  const bool shift = lines.ends_with('+');
  const std::string range = shift ? lines.substr(0, lines.size() - 1) : lines;
  const std::size_t dash = range.find('-');
  const std::int32_t first = std::stoi(range.substr(0, dash));
  const std::int32_t last = dash == range.npos ? first : std::stoi(range.substr(dash + 1));
  TMatrix& d = ActiveMatrix();
  if (!d.Massiv()) throw ToolError{"в окне " + d.Caption + " нет матрицы"};
  RequireHeaders(d, kind, range, {first, last});
  if (columns)
    DragCells(d, TMouseButton::mbRight, shift, first, 0, last, 0);
  else
    DragCells(d, TMouseButton::mbRight, shift, 0, first, 0, last);
}

void Session::Type(const std::string& text) {
  TMatrix& d = ActiveMatrix();
  if (!TypeIntoCell(d, text))
    throw ToolError{"окно " + d.Caption + " не в режиме ввода (-c InputRegim)"};
}

void Session::MoveRow(const std::string& fromTo) { MoveLine(LineKind::Rows, fromTo); }
void Session::MoveCol(const std::string& fromTo) { MoveLine(LineKind::Columns, fromTo); }

// A header dragged from one place to another, as the grid reports it.
void Session::MoveLine(LineKind lines, const std::string& fromTo) {
  const bool columns = lines == LineKind::Columns;
  std::vector<std::int32_t> n;
  ReadNumbers(fromTo, n, 2);
  TMatrix& d = ActiveMatrix();
  if (!d.Massiv()) throw NoSuchLine(d, lines, fromTo);
  RequireHeaders(d, lines, fromTo, {n[0], n[1]});
  if (columns)
    d.DragColumn(n[0], n[1]);
  else
    d.DragRow(n[0], n[1]);
}

void Session::Unmark(const std::string&) {
  ClickCell(ActiveMatrix(), TMouseButton::mbLeft, false, 0, 0);
}

// ---- commands and answers ----

void Session::Command(const std::string& name) { RunEnabledCommand(name); }

void Session::RunEnabledCommand(const std::string& name) {
  frame_->AppIdle();
  const TCommandInfo* command = FindCommand(name);
  if (!frame_->CommandState(name).Enabled)
    throw ToolError{"команда " + name + " сейчас недоступна"};
  switch (command->DesktopWork) {
    case TDesktopWork::Quit:
      quit_ = frame_->FormCloseQuery();
      return;
    case TDesktopWork::None:
      frame_->RunCommand(name);
      return;
    default:
      // Tiling, cascading and arranging icons move windows on a screen, which
      // the tool has not; they change nothing else.
      return;
  }
}

void Session::QueueAnswers(const std::string& list) {
  for (Answer& a : ParseAnswers(list)) desktop_.Queue.push_back(std::move(a));
}

// ---- what the desktop shows ----

void Session::PrintStatus(const std::string&) { cli::PrintStatus(out_, *frame_); }
void Session::PrintCaptions(const std::string&) { cli::PrintCaptions(out_, *frame_); }
void Session::PrintCommands(const std::string&) { cli::PrintCommands(out_, *frame_); }
void Session::PrintMarks(const std::string&) { cli::PrintMarks(out_, ActiveMatrix()); }
void Session::PrintMessages(const std::string&) {
  cli::PrintMessages(out_, desktop_.Messages, desktop_.MessageRepeats);
}

void Session::PrintHistory(const std::string&) {
  const TMatrix& d = ActiveMatrix();
  if (format_ == PrintFormat::Latex) {
    out_ << LatexDocument(HistoryLatexBody(d));
    return;
  }
  if (format_ == PrintFormat::Html) {
    out_ << HtmlDocument(d.Caption, HistoryHtmlBody(d));
    return;
  }
  cli::PrintHistory(out_, History(d));
}

void Session::PrintProtocolHtml(const std::string& path) {
  std::string bytes;
  int error = 0;
  if (!ReadWholeFile(path, MaxProtocolBytes, bytes, error))
    throw ToolError{"не удалось прочитать протокол " + path + ": " +
                    FileErrorReason(error, FileUse::Reading)};
  out_ << ProtocolHtml(bytes, path);
}

void Session::GoToHistoryState(const std::string& state) {
  TMatrix& d = ActiveMatrix();
  frame_->AppIdle();
  if (!HistoryMovable(d)) throw ToolError{"окно " + d.Caption + " не может сейчас идти по истории"};
  if (!zv::GoToHistoryState(d, std::stoi(state)))
    throw ToolError{"в истории окна " + d.Caption + " нет состояния " + state};
}

}  // namespace zv::cli
