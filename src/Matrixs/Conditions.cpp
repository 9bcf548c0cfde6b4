// Whether each line operation applies to the marks and the focused cell; the
// main window adds its own conditions (kind, edit mode, formula).

#include "Mass2D/LineKernels.h"
#include "Matrixs/Matrix.h"

namespace zv {

namespace {

// The element under the focus, 0 when the focus lies outside the matrix.
Real FocusedElement(const TMassiv* A, std::int32_t i, std::int32_t j) {
  // Header cells, an empty document and a focus beyond the edge read as zero, so callers that
  // require a nonzero element refuse these cases without range checks of their own.
  if (!A || i < 1 || j < 1 || i > A->mRow() || j > A->nCol()) return 0;
  return A->Element(i, j);
}

bool Contains(const TListik& list, std::int32_t v) { return list.IndexOf(v) >= 0; }

}  // namespace

bool TMatrix::LeftViewAllowed() const { return Kind == mkOrdinary && LeftMass; }

bool TMatrix::RightViewAllowed() const { return Kind == mkOrdinary && RightMass; }

bool TMatrix::NegationAllowed() const { return Massiv() && OneKindOnly(); }

// One suitable marked line is enough. Without marks the loop does not run and the answer is false.
bool TMatrix::NormaliseAllowed() const {
  const TMassiv* A = Massiv();
  if (!A || !OneKindOnly()) return false;
  const bool columns = MarkedCols.Count() > 0;
  const TListik& marks = columns ? MarkedCols : MarkedRows;
  const std::int32_t focusLine = columns ? SGrid.Col() : SGrid.Row();
  const Real focused = FocusedElement(A, SGrid.Row(), SGrid.Col());
  const std::int32_t lines = columns ? A->nCol() : A->mRow();
  for (std::int32_t line : marks.Values()) {
    // A query never raises: a mark outside the store has no line to look at.
    if (line < 1 || line > lines) continue;
    // Only whether the line has a single nonzero element matters here; its position is not used.
    std::int32_t pos = 0;
    if (SingleNonZero(*A, columns ? LineKind::Columns : LineKind::Rows, line, pos)) return true;
    // Otherwise the focused element must lie in the marked line and differ from 0, which cannot be
    // a divisor, and from 1, which would change nothing.
    if (line == focusLine && !focused.IsZero() && Extended(focused) != 1) return true;
  }
  return false;
}

bool TMatrix::GaussAllowed() const {
  const TMassiv* A = Massiv();
  if (!A || !OneKindOnly()) return false;
  const std::int32_t i = SGrid.Row();
  const std::int32_t j = SGrid.Col();
  const bool columns = MarkedCols.Count() > 0;
  if (columns && A->HasRightPart() && MarkInRightPart()) return false;
  // The pivot has to lie left of the relation column, whichever kind of line is marked.
  if (j > A->LeftCount()) return false;
  if (SimplMet && columns) return false;
  if (FocusedElement(A, i, j).IsZero()) return false;
  // A single mark need not be the focused line. With several, the focus must lie in one of them:
  // rows 2 and 4 marked and the focus in row 3 gives false.
  if (OneMarked()) return true;
  if (SimplMet) return false;
  return columns ? Contains(MarkedCols, j) : Contains(MarkedRows, i);
}

bool TMatrix::RotationAllowed() const {
  const TMassiv* A = Massiv();
  if (!A || !OneMarked()) return false;
  const std::int32_t i = SGrid.Row();
  const std::int32_t j = SGrid.Col();
  const bool column = MarkedCols.Count() == 1;
  const std::int32_t L = column ? MarkedCols.Items(0) : MarkedRows.Items(0);
  if (column && L == j) return false;
  if (!column && L == i) return false;
  if (Simetric && (j == L || i == L || i == j)) return false;
  if (A->HasRightPart() && (j > A->LeftCount() || (column && L > A->LeftCount()))) return false;
  return true;
}

bool TMatrix::JacobiAllowed() const {
  const TMassiv* A = Massiv();
  if (!A || AnyMarked() || !Simetric) return false;
  const std::int32_t i = SGrid.Row();
  const std::int32_t j = SGrid.Col();
  return i != j && !FocusedElement(A, i, j).IsZero();
}

bool TMatrix::ReflectionAllowed() const {
  const TMassiv* A = Massiv();
  if (!A) return false;
  const std::int32_t i = SGrid.Row();
  const std::int32_t j = SGrid.Col();
  // Equal answers mean that both focused lines are marked or neither is, so the line to reflect
  // would be ambiguous or absent.
  if (Contains(MarkedCols, j) == Contains(MarkedRows, i)) return false;
  const bool rowAtFocus = MarkedRows.Count() == 1 && MarkedRows.Items(0) == i;
  const bool columnAtFocus = MarkedCols.Count() == 1 && MarkedCols.Items(0) == j;
  if (!rowAtFocus && !columnAtFocus) return false;
  if (A->HasRightPart() && (j > A->LeftCount() || MarkInRightPart())) return false;
  return true;
}

bool TMatrix::TranspositionAllowed() const {
  const TMassiv* A = Massiv();
  if (!A) return false;
  return RegCalc == rcNoFormula && (!A->HasRightPart() || SimplMet) && !Simetric;
}

bool TMatrix::SwapAllowed() const {
  const TMassiv* A = Massiv();
  if (!A || !TwoOfOneKind()) return false;
  if (MarkedCols.Count() == 2) {
    const std::int32_t left = A->LeftCount();
    // Both columns must lie on the same side of the boundary: with LeftCount 3, columns 1 and 3
    // may be swapped, 2 and 5 may not.
    return (MarkedCols.Items(0) <= left) == (MarkedCols.Items(1) <= left);
  }
  const std::int32_t m = A->mRow();
  // The objective row must stay last, as it does when rows are dragged.
  return !(SimplMet && (MarkedRows.Items(0) == m || MarkedRows.Items(1) == m));
}

}  // namespace zv
