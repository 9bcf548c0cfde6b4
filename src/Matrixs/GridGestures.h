#pragma once
// The user's mouse and keyboard gestures on a document's grid, as the grid
// delivers them to the document's handlers. The terminal tool and the tests
// make the same gestures through these as the desktop's grid widget does.

#include <cstdint>
#include <string>

#include "Fund/StringGrid.h"
#include "Matrixs/Matrix.h"

namespace zv {

// A press and a release of the button on the same cell (a header cell marks
// or clears lines; see SGridMouseUp).
void ClickCell(TMatrix& document, TMouseButton button, bool shift, std::int32_t col,
               std::int32_t row);
// A press on one cell and the release on another: with the right button along
// the row or column headers it toggles the whole range.
void DragCells(TMatrix& document, TMouseButton button, bool shift, std::int32_t fromCol,
               std::int32_t fromRow, std::int32_t toCol, std::int32_t toRow);
// A double click with the left button on a cell, as the desktop's grid
// delivers it: the first click (the focus moves to a data cell, press,
// release), the grid's double-click event, then the second press and
// release. On a data cell it switches edit mode; on the objective row's
// header of a simplex tableau it switches "Min" and "Max" (SGridDblClick). A
// click released on a header also clears marks, as any click there does.
void DoubleClickCell(TMatrix& document, std::int32_t col, std::int32_t row);
// The focus moves to a cell (a click, an arrow key): the document's
// select-cell handler may refuse it (false), else the grid's editor follows
// the grid's options and the selection collapses to the cell.
bool MoveFocus(TMatrix& document, std::int32_t col, std::int32_t row);
// Text typed into the focused cell's editor: the cell shows it and the
// document hears of it; it is stored when the focus leaves the cell or edit
// mode ends. False outside edit mode, where typing does nothing.
bool TypeIntoCell(TMatrix& document, const std::string& text);
// A block selected by a drag from its top left cell, which gets the focus.
bool SelectBlock(TMatrix& document, const GridRect& block);

}  // namespace zv
