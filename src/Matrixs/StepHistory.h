#pragma once
// The step history of a matrix document, read from its undo archive: every
// state the archive can go back or forward to, with the step that led to it,
// and the state shown. The desktop's history panel and the terminal tool's
// --history print it; a chosen state is reached through the archive's own
// undo and redo.

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

class TMassiv;
class TMatrix;

struct THistoryState {
  const TMassiv* State = nullptr;  // the matrix of the state (the archive's or the live one)
  std::string Step;                // what led to it from the state before; "" for the first
};

struct THistory {
  std::vector<THistoryState> States;
  std::int32_t Current = 0;  // the state shown
  std::int64_t Dropped = 0;  // earlier states memory pressure threw away
};

// The history of the document: its archived states and, while it is not
// archived, the live state last. A document without archive has its live
// state alone.
THistory History(const TMatrix& document);

// The line the panel and --history show for state k: "0. начало",
// "3. R2 := R2 − 2·R1" (the step numbers go on after dropped states).
std::string HistoryLine(const THistory& history, std::int32_t k);

// Whether the document can go to another state now (it has an archive and is
// not in edit mode, as for the undo and redo commands).
bool HistoryMovable(const TMatrix& document);

// Goes to state k by undo or redo steps of the archive, one at a time (each
// refreshes the grid, as the commands do); false when k is not a state or
// the document cannot move.
bool GoToHistoryState(TMatrix& document, std::int32_t k);

}  // namespace zv
