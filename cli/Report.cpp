/*
 * Writes the model's visible state as plain text, one record per line, to a stream the caller
 * supplies. The public functions take the model by const reference and keep no state between
 * calls, so they can be called in any order. Session passes its own output stream and supplies the
 * frame, document, history or message log to print.
 */
#include "Report.h"

#include "MainUnit/MainWindow.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/StepHistory.h"

namespace zv::cli {

namespace {

const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Error:
      return "error";
    case MessageKind::Plain:
      return "plain";
    case MessageKind::Warning:
      return "warning";
    case MessageKind::Confirmation:
      return "confirmation";
    case MessageKind::Question:
      return "question";
  }
  // Reached only by a value outside the cases above; the kind field is then empty but its tab is
  // still written.
  return "";
}

// A message's text on one line: its line ends written as \r and \n.
std::string OneLine(const std::string& text) {
  std::string s;
  for (char c : text) {
    if (c == '\r')
      s += "\\r";
    else if (c == '\n')
      s += "\\n";
    else
      s += c;
  }
  return s;
}

void PrintList(std::ostream& out, const char* label, const TListik& list) {
  out << label;
  // The blank goes before each number, so marks 3 and 1 give "rows: 3 1" and an empty list gives
  // just "rows:".
  for (std::int32_t k = 0; k < list.Count(); ++k) out << ' ' << list.Items(k);
  out << '\n';
}

}  // namespace

void PrintGrid(std::ostream& out, const TMatrix& m) { PrintGrid(out, m.SGrid); }

void PrintGrid(std::ostream& out, const TStringGrid& g) {
  for (std::int32_t row = 0; row < g.RowCount(); ++row) {
    for (std::int32_t col = 0; col < g.ColCount(); ++col) {
      // Written before every cell but the first, so a row has no trailing tab and empty cells keep
      // their columns.
      if (col > 0) out << '\t';
      out << g.Cells(col, row);
    }
    out << '\n';
  }
}

void PrintStatus(std::ostream& out, const Tsimply& frame) {
  if (!frame.StatusPanelShown()) {
    out << "Label6\t" << frame.HintLine() << '\n';
    return;
  }
  const TStatusTexts& s = frame.StatusTexts();
  out << "Label5\t" << s.Label5 << "\nLabel7\t" << s.Label7 << "\nLabel1\t" << s.Label1
      << "\nLabel2\t" << s.Label2 << "\nLabel3\t" << s.Label3 << "\nLabel4\t" << s.Label4 << '\n';
}

void PrintCaptions(std::ostream& out, const Tsimply& frame) {
  out << "Undo\t" << frame.CommandState("Undo").Caption << "\nRedo\t"
      << frame.CommandState("Redo").Caption << '\n';
}

void PrintCommands(std::ostream& out, const Tsimply& frame) {
  // Output order is the table's order. Session::Run makes an idle pass before each action, ahead
  // of the states read here.
  for (const TCommandInfo& c : CommandTable())
    if (frame.CommandState(c.Name).Enabled) out << c.Name << '\n';
}

void PrintMarks(std::ostream& out, const TMatrix& document) {
  PrintList(out, "rows:", document.MarkedRows);
  PrintList(out, "cols:", document.MarkedCols);
}

void PrintHistory(std::ostream& out, const THistory& history) {
  // Current is compared with a zero-based index: 2 marks the third line.
  for (std::int32_t k = 0; k < std::int32_t(history.States.size()); ++k)
    out << (k == history.Current ? "> " : "  ") << HistoryLine(history, k) << '\n';
}

void PrintMessages(std::ostream& out, const std::vector<ScriptedDesktop::Shown>& messages,
                   const std::vector<std::uint64_t>& repeats) {
  for (std::size_t k = 0; k < messages.size(); ++k) {
    const ScriptedDesktop::Shown& m = messages[k];
    const std::string line =
        std::string(KindName(m.kind)) + '\t' + m.caption + '\t' + OneLine(m.text) + '\n';
    // A message without a count prints once, and a count of 0 prints nothing: two messages with
    // repeats {3} give three lines, then one.
    for (std::uint64_t n = k < repeats.size() ? repeats[k] : 1; n > 0; --n) out << line;
  }
}

}  // namespace zv::cli
