// Marking rows and columns: the mark lists, the mouse gestures on the headers.

#include <algorithm>
#include <utility>
#include <vector>

#include "Matrixs/DocumentState.h"
#include "Matrixs/Matrix.h"

namespace zv {

// Records the pressed cell for SGridMouseUp. A right press starts a drag only on a row or column
// header; elsewhere both start fields become -1, so a start left by an earlier gesture can't
// stretch a later release into a range.
void TMatrix::SGridMouseDown(TMouseButton button, bool shift, std::int32_t col, std::int32_t row) {
  (void)shift;
  if (!Massiv()) return;
  DocumentState& ctx = documentState();
  ctx.MouseDownCol = col;
  ctx.MouseDownRow = row;
  // Exactly one coordinate is 0 on a side header: (0, 4) passes, the corner (0, 0) and a data cell
  // such as (3, 2) do not.
  const bool sideHeader = (col == 0) != (row == 0);
  if (button == TMouseButton::mbRight && sideHeader) {
    ctx.RightDownCol = col;
    ctx.RightDownRow = row;
  } else {
    ctx.RightDownCol = -1;
    ctx.RightDownRow = -1;
  }
}

void TMatrix::SGridMouseUp(TMouseButton button, bool shift, std::int32_t col, std::int32_t row) {
  if (!Massiv()) return;
  if (col != 0 && row != 0) return;  // releases on data cells mark nothing
  DocumentState& ctx = documentState();
  if (col != ctx.MouseDownCol || row != ctx.MouseDownRow) {
    ctx.MouseDownCol = -1;
    ctx.MouseDownRow = -1;
  }
  if (button == TMouseButton::mbLeft) {
    // The corner takes every mark off, a header those of its kind.
    if (row == 0 && col == 0)
      ClearMarks();
    else
      ClearMarks(row == 0 ? LineKind::Columns : LineKind::Rows);
    return;
  }
  if (button != TMouseButton::mbRight) return;
  const bool withTwin = shift;
  if (col == 0 && row == 0) {
    MarkAll();
  } else if (row > 0) {
    // After a press on column header 5 the stored row is 0, so a release on row header 3 toggles
    // row 3 alone.
    if (ctx.RightDownRow > 0) {
      // A right-button drag along the row headers toggles the whole range.
      const std::int32_t first = std::min(ctx.RightDownRow, row);
      const std::int32_t last = std::max(ctx.RightDownRow, row);
      // Pressing at row 5 and releasing at 2 toggles rows 2 to 5, with one redraw at row 5; rows
      // already marked lose their marks.
      for (std::int32_t i = first; i <= last; ++i)
        ToggleMark(LineKind::Rows, i, {.Redraw = i == last, .WithTwin = withTwin});
    } else {
      ToggleMark(LineKind::Rows, row, {.WithTwin = withTwin});
    }
  } else {
    if (ctx.RightDownCol > 0) {
      const std::int32_t first = std::min(ctx.RightDownCol, col);
      const std::int32_t last = std::max(ctx.RightDownCol, col);
      for (std::int32_t j = first; j <= last; ++j)
        ToggleMark(LineKind::Columns, j, {.Redraw = j == last, .WithTwin = withTwin});
    } else {
      ToggleMark(LineKind::Columns, col, {.WithTwin = withTwin});
    }
  }
}

// Flips the line's mark; the twin follows the line's new state instead of flipping itself. With
// row 3 marked and column 3 not, toggling column 3 with its twin leaves both marked.
void TMatrix::ToggleMark(LineKind lines, std::int32_t index, TMarkOptions options) {
  const TMassiv* A = Massiv();
  if (!A) return;
  const bool isColumn = lines == LineKind::Columns;
  const bool withTwin = options.WithTwin;
  TListik& own = isColumn ? MarkedCols : MarkedRows;
  TListik& twin = isColumn ? MarkedRows : MarkedCols;
  // The line of the other direction with the same number; the relation column
  // is never anyone's twin.
  const bool twinExists =
      isColumn ? index <= A->mRow() : index <= A->nCol() && index != A->LeftCount() + 1;
  if (own.IndexOf(index) < 0) {
    own.Add(index);
    if (withTwin && twinExists && twin.IndexOf(index) < 0) twin.Add(index);
  } else {
    own.Remove(index);
    if (withTwin && twinExists) twin.Remove(index);
  }
  // The relation column was added above like any other; it must go before AnyMarked chooses the
  // drawing mode.
  if (isColumn && A->HasRightPart() && index == A->LeftCount() + 1) MarkedCols.Remove(index);
  if (AnyMarked())
    SGrid.SetDefaultDrawing(false);
  else
    ClearMarks();
  // When the last mark went, ClearMarks found both lists already empty and requested no repaint,
  // so this call is needed.
  if (options.Redraw) SGrid.Invalidate();
}

// Each list is emptied before its loop because ToggleMark would unmark lines still in it. With
// LeftCount 3 and a right part in 5 columns, columns 1, 2, 3 and 5 end up marked.
void TMatrix::MarkAll() {
  const TMassiv* A = Massiv();
  if (!A) return;
  MarkedRows.Clear();
  for (std::int32_t i = 1; i <= A->mRow(); ++i) ToggleMark(LineKind::Rows, i, {.Redraw = false});
  MarkedCols.Clear();
  for (std::int32_t j = 1; j <= A->nCol(); ++j) ToggleMark(LineKind::Columns, j, {.Redraw = false});
  SGrid.Invalidate();
}

void TMatrix::ClearMarks() { ClearMarkLists({&MarkedCols, &MarkedRows}); }

void TMatrix::ClearMarks(LineKind lines) {
  ClearMarkLists({lines == LineKind::Rows ? &MarkedRows : &MarkedCols});
}

// Default drawing returns only when neither kind has marks left: clearing the rows while columns
// are marked keeps it off.
void TMatrix::ClearMarkLists(std::initializer_list<TListik*> lists) {
  const std::int32_t before = MarkedRows.Count() + MarkedCols.Count();
  for (TListik* list : lists) list->Clear();
  if (!AnyMarked()) SGrid.SetDefaultDrawing(true);
  if (MarkedRows.Count() + MarkedCols.Count() != before) SGrid.Invalidate();
}

void TMatrix::DropMarksOutside() {
  const TMassiv* A = Massiv();
  const std::int32_t rows = A ? A->mRow() : 0;
  const std::int32_t cols = A ? A->nCol() : 0;
  bool dropped = false;
  for (auto [list, count] : {std::pair{&MarkedRows, rows}, std::pair{&MarkedCols, cols}}) {
    // A copy, because Remove changes the list during the loop.
    const std::vector<std::int32_t> marks = list->Values();
    for (std::int32_t line : marks)
      if (line < 1 || line > count) {
        list->Remove(line);
        dropped = true;
      }
  }
  if (!dropped) return;
  if (!AnyMarked()) SGrid.SetDefaultDrawing(true);
  SGrid.Invalidate();
}

bool TMatrix::TwoOfOneKind() const {
  return (MarkedRows.Count() == 2 && MarkedCols.Count() == 0) ||
         (MarkedCols.Count() == 2 && MarkedRows.Count() == 0);
}

// Two empty lists would pass the second test, hence AnyMarked.
bool TMatrix::OneKindOnly() const {
  return AnyMarked() && (MarkedRows.Count() == 0 || MarkedCols.Count() == 0);
}

bool TMatrix::MarkInRightPart() const {
  const std::int32_t left = LeftCount();
  const auto& cols = MarkedCols.Values();
  return std::any_of(cols.begin(), cols.end(), [left](std::int32_t j) { return j > left; });
}

}  // namespace zv
