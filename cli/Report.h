#pragma once
// What the desktop shows, printed as text: the status panel, the archive
// captions, the enabled commands, the marks and the message log. The tool's
// printing options and the tests that compare the tool with the model use
// the same functions.

#include <ostream>

#include "Fund/ScriptedDesktop.h"

namespace zv {
class Tsimply;
class TMatrix;
class TStringGrid;
struct THistory;
}  // namespace zv

namespace zv::cli {

// Every cell of the grid, header row and column included, a tab between the
// cells of a row.
void PrintGrid(std::ostream& out, const TMatrix& document);
void PrintGrid(std::ostream& out, const TStringGrid& grid);
// The six status texts left to right as "Label5<TAB>text" lines, or the hint
// line "Label6<TAB>text" while it is shown instead.
void PrintStatus(std::ostream& out, const Tsimply& frame);
// "Undo<TAB>caption" and "Redo<TAB>caption".
void PrintCaptions(std::ostream& out, const Tsimply& frame);
// The names of the enabled commands in menu order (buttons without an entry
// by their button name), one a line.
void PrintCommands(std::ostream& out, const Tsimply& frame);
// "rows:" and "cols:" with the marked lines in marking order.
void PrintMarks(std::ostream& out, const TMatrix& document);
// Every message box shown, "kind<TAB>caption<TAB>text" with CR and LF as \r
// and \n.
// Each message as often as it was shown in a row (repeats, one count per
// message).
void PrintMessages(std::ostream& out, const std::vector<ScriptedDesktop::Shown>& messages,
                   const std::vector<std::uint64_t>& repeats);
// The step history, a line per state ("> " before the state shown, two
// blanks before the others).
void PrintHistory(std::ostream& out, const THistory& history);

}  // namespace zv::cli
