/*
 * Works out how a grid cell should look from the document's current state and returns that as a
 * CellPaint, drawing nothing itself. A FildHeight of 5 or less is handled first and ignores
 * basicRows; above that, custom painting happens only while something is marked.
 */
#include "MatrixPaint.h"

#include "Mass2D/LineKernels.h"
#include "Matrixs/Matrix.h"

namespace zv {

std::vector<std::int32_t> BasicRows(const TMatrix& document) {
  std::vector<std::int32_t> rows;
  const TMassiv* a = document.Massiv();
  if (!document.SimplMet || !a) return rows;
  rows.assign(static_cast<std::size_t>(a->LeftCount()) + 1, 0);
  for (std::int32_t j = 1; j <= a->LeftCount(); ++j)
    rows[static_cast<std::size_t>(j)] = UnitColumnRow(*a, j);
  return rows;
}

CellPaint MatrixCellPaint(const TMatrix& document, std::int32_t col, std::int32_t row,
                          bool selected, bool focused, const std::vector<std::int32_t>& basicRows) {
  CellPaint look;
  const GridColours& colours = CurrentGridColours();
  const bool header = col == 0 || row == 0;
  const bool marked = document.AnyMarked() && (document.MarkedRows.IndexOf(row) >= 0 ||
                                               document.MarkedCols.IndexOf(col) >= 0);
  if (document.FildHeight <= 5) {
    // Structure view: colours only, never text.
    look.painted = true;
    look.text = false;
    if (header) {
      look.fill = colours.fixed;
    } else {
      // Later assignments win: a non-zero element hides the marked colour, which in turn hides the
      // selection.
      look.fill = colours.structureZero;
      if (selected) look.fill = colours.structureSelected;
      if (marked) look.fill = colours.marked;
      const TMassiv* a = document.Massiv();
      // The bounds are tested before Element is called, so a cell beyond the matrix keeps the
      // colour chosen above.
      if (a && row <= a->mRow() && col <= a->nCol() &&
          static_cast<Extended>(a->Element(row, col)) != 0)
        look.fill = colours.structureNonZero;
    }
    // The grid's own focus rectangle, drawn while it paints by itself.
    look.focusRect = focused && document.SGrid.DefaultDrawing();
    return look;
  }
  if (!document.AnyMarked()) return look;  // the grid's own painting shows the texts
  look.painted = true;
  look.text = true;
  look.fill = marked ? colours.marked : header ? colours.fixed : colours.cell;
  // The size test covers both an empty basicRows and columns right of LeftCount.
  if (col >= 1 && static_cast<std::size_t>(col) < basicRows.size()) {
    const std::int32_t k = basicRows[static_cast<std::size_t>(col)];
    // With k = 3, rows 0 and 3 are underlined; without k > 0, a column with no basic row would get
    // its header underlined.
    look.doubleUnderline = k > 0 && (row == 0 || row == k);
  }
  look.focusRect = focused;
  return look;
}

}  // namespace zv
