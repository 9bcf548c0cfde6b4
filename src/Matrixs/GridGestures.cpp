/*
 * Replays mouse and keyboard gestures by calling the document's handlers in order. A click is a
 * drag that ends where it began, and a double click is two clicks around its event. Focus moves
 * and block selection go through MoveFocus, where the document can refuse.
 */
#include "Matrixs/GridGestures.h"

#include <algorithm>

namespace zv {

void ClickCell(TMatrix& d, TMouseButton button, bool shift, std::int32_t col, std::int32_t row) {
  DragCells(d, button, shift, col, row, col, row);
}

void DragCells(TMatrix& d, TMouseButton button, bool shift, std::int32_t fromCol,
               std::int32_t fromRow, std::int32_t toCol, std::int32_t toRow) {
  d.SGridMouseDown(button, shift, fromCol, fromRow);
  d.SGridMouseUp(button, shift, toCol, toRow);
}

void DoubleClickCell(TMatrix& d, std::int32_t col, std::int32_t row) {
  const bool dataCell = col >= d.SGrid.FixedCols() && row >= d.SGrid.FixedRows();
  auto click = [&] {
    if (dataCell) MoveFocus(d, col, row);
    ClickCell(d, TMouseButton::mbLeft, false, col, row);
  };
  click();
  // The double-click event comes with the second press, before it is
  // handled, and reads the cell of the first.
  d.SGridDblClick();
  click();
}

bool MoveFocus(TMatrix& d, std::int32_t col, std::int32_t row) {
  TStringGrid& g = d.SGrid;
  // The focused cell is not asked about again, so this case cannot be refused.
  if (col == g.Col() && row == g.Row()) {
    g.SetSelection({col, row, col, row});
    return true;
  }
  if (!d.SGridSelectCell(col, row)) return false;
  const bool alwaysEditor =
      g.HasOption(GridOption::goEditing) && g.HasOption(GridOption::goAlwaysShowEditor);
  // An editor opened only for the old cell closes before the focus moves on.
  if (g.EditorMode() && !alwaysEditor) g.SetEditorMode(false);
  g.FocusCell(col, row);
  if (alwaysEditor && !g.EditorMode()) g.SetEditorMode(true);
  return true;
}

bool TypeIntoCell(TMatrix& d, const std::string& text) {
  if (!d.EditMode()) return false;
  TStringGrid& g = d.SGrid;
  g.SetEditorMode(true);
  g.SetCells(g.Col(), g.Row(), text);
  d.SGridSetEditText(g.Col(), g.Row(), text);
  return true;
}

bool SelectBlock(TMatrix& d, const GridRect& block) {
  // Corners may come in either order: Left 5 and Right 2 become 2 and 5.
  const GridRect b{std::min(block.Left, block.Right), std::min(block.Top, block.Bottom),
                   std::max(block.Left, block.Right), std::max(block.Top, block.Bottom)};
  if (!MoveFocus(d, b.Left, b.Top)) return false;
  // Set last, because MoveFocus leaves just one cell selected.
  d.SGrid.SetSelection(b);
  return true;
}

}  // namespace zv
