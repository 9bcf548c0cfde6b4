#pragma once
// How a matrix document paints the cells of its grid (the document's
// SGridDrawCell): the structure view of very low rows, which shows only where
// the elements are not zero, and the text view while lines are marked, with
// the marked lines in yellow and the basic columns of a simplex tableau
// underlined twice in red.

#include <cstdint>
#include <vector>

#include "GridColours.h"
#include "GridWidget.h"

namespace zv {

class TMatrix;

// The basic row of each column 1 ... LeftCount of a simplex tableau (index 0
// unused; 0 for a column that is no unit column); empty for other documents.
// Computed once per paint pass, not per cell.
std::vector<std::int32_t> BasicRows(const TMatrix& document);

// The painting of cell (col, row). basicRows comes from BasicRows.
CellPaint MatrixCellPaint(const TMatrix& document, std::int32_t col, std::int32_t row,
                          bool selected, bool focused, const std::vector<std::int32_t>& basicRows);

// The grid handler that paints a document's grid with the document's own
// painting: the basic rows once per paint pass, then every cell. The frame's
// windows, the timing tool and the tests paint through it.
class MatrixGridPainter : public GridHandler {
 public:
  explicit MatrixGridPainter(const TMatrix& document) : document_(document) {}
  void BeginPaint() override { basicRows_ = BasicRows(document_); }
  CellPaint PaintCell(std::int32_t col, std::int32_t row, bool selected, bool focused) override {
    return MatrixCellPaint(document_, col, row, selected, focused, basicRows_);
  }

 private:
  const TMatrix& document_;
  std::vector<std::int32_t> basicRows_;
};

}  // namespace zv
