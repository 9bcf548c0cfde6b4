// Typing elements into the grid (edit mode) and dragging rows and columns to
// other places by their headers.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Fund/Desktop.h"
#include "Fund/NumberText.h"
#include "Mass2D/Context.h"
#include "Mass2D/NumberReading.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/StepText.h"

namespace zv {

namespace {

// The relation a typed text stands for: its last character.
Real RelationOf(const std::string& text) {
  const char last = text.empty() ? '=' : text.back();
  if (last == '<') return Real(-1);
  if (last == '>') return Real(1);
  return Real(0);
}

// Moves the header labels of the lines from ... to of the other direction
// along with a moved line: the label at `from` goes to `to`, the ones between
// shift by one place.
void MoveLabel(TStringGrid& grid, bool rowLabels, std::int32_t from, std::int32_t to) {
  const auto cell = [&](std::int32_t k) -> std::string {
    return rowLabels ? grid.Cells(0, k) : grid.Cells(k, 0);
  };
  const auto set = [&](std::int32_t k, const std::string& text) {
    if (rowLabels)
      grid.SetCells(0, k, text);
    else
      grid.SetCells(k, 0, text);
  };
  const std::string moved = cell(from);
  const std::int32_t step = to > from ? 1 : -1;
  for (std::int32_t k = from; k != to; k += step) set(k, cell(k + step));
  set(to, moved);
}

// "перенос R1 на место R3", with the paired move of the other direction.
std::string MoveText(LineKind lines, std::int32_t from, std::int32_t to, bool paired) {
  const LineKind crossed = lines == LineKind::Rows ? LineKind::Columns : LineKind::Rows;
  std::string text =
      "перенос " + steptext::Line(lines, from) + " на место " + steptext::Line(lines, to);
  if (paired)
    text += ", " + steptext::Line(crossed, from) + " на место " + steptext::Line(crossed, to);
  return text;
}

}  // namespace

void TMatrix::ToggleEditMode() {
  TMassiv* A = Massiv();
  if (!EditMode()) {
    if (A) {
      const std::int32_t relation = RelationColumn();
      for (std::int32_t j = 1; j <= A->nCol(); ++j) {
        if (j == relation) continue;
        for (std::int32_t i = 1; i <= A->mRow(); ++i)
          SGrid.SetCells(j, i, NumberText(A->Element(i, j), 0, 0));
      }
    }
    if (!RecurentFormula) BeginOperationWithoutFactor();
    EditErrorPos = 0;
    SGrid.IncludeOption(GridOption::goEditing);
    SGrid.SetEditorMode(true);
    return;
  }
  if (HasRightPart() && SGrid.Col() == RelationColumn()) SGrid.SetCol(SGrid.Col() + 1);
  CommitCellEdit();
  SGrid.ExcludeOption(GridOption::goEditing);
  SGrid.SetEditorMode(false);
  if (!RecurentFormula && Archive) {
    Archive->DropIfUnchanged();
    // What the stretch of edit mode changed, cell by cell.
    TArchiv& a = *Archive;
    if (a.Count() > 0 && a.Position == a.Count() && a.MassList.back().Object && A)
      a.Describe(steptext::Edit(HeaderName(Caption), *a.MassList.back().Object, *A));
  }
  Frame().SetViewStore(TrnsfMass.get(), mkTrnsf);
  RefreshGrid(TGridRefresh::Texts);
}

void TMatrix::EndEdit() {
  if (EditMode()) ToggleEditMode();
}

void TMatrix::CommitCellEdit() {
  TMassiv* A = Massiv();
  if (!A || !EditMode()) return;
  const std::int32_t j = SGrid.Col();
  const std::int32_t i = SGrid.Row();
  if (i < 1 || j < 1 || i > A->mRow() || j > A->nCol() || j == RelationColumn()) return;
  const std::string text = SGrid.Cells(j, i);
  const auto restore = [&] {
    SGrid.SetCells(j, i, NumberText(A->Element(i, j), 8, 1));
    // The restored text is a number: the user may leave the cell now.
    EditErrorPos = 0;
  };
  if (EditErrorPos > 0) {
    restore();
    return;
  }

  Extended v = 0;
  if (text.empty() || text[0] != '=') {
    // Read as a clipboard field is, more leniently than the standard real
    // conversion: a decimal comma may stand for the point and trailing
    // blanks are allowed. Russian users type the comma, the clipboard
    // import reads it too, and a cell that refused "2,5" which the same user
    // can paste would only puzzle; nothing else can be meant by it.
    const auto number = ReadTableField(text);
    if (!number) {
      restore();
      return;
    }
    v = *number;
  } else {
    // A formula of this document that is evaluated for its value only.
    TFormula formula(text.substr(1), this);
    formula.CheckRecursion = false;
    formula.RejectIndexNames();
    Calculate(formula, cmResult);
    const std::unique_ptr<TMassiv> value = TakeLastResult();
    if (!value || !value->IsScalar()) {
      Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, matrixmsg::NotScalar);
      restore();
      return;
    }
    v = value->Element(1, 1);
    SGrid.SetCells(j, i, NumberText(Real(v), 0, 0));
  }

  if (IntMatrix) v = std::floor(v);
  // Narrowed once, before anything is stored: a value beyond the element
  // range raises here and the matrix stays as it was.
  const Real stored(v);
  A->SetElement(i, j, stored);
  if (Simetric && j <= A->mRow() && i <= A->nCol()) A->SetElement(j, i, stored);
}

void TMatrix::SGridSetEditText(std::int32_t col, std::int32_t row, const std::string& text) {
  TMassiv* A = Massiv();
  if (!A || row < 1 || col < 1 || row > A->mRow() || col > A->nCol()) return;
  if (HasRightPart() && col == RelationColumn()) {
    const Real relation = RelationOf(text);
    A->SetElement(row, col, relation);
    SGrid.SetCells(col, row, RelationText(relation));
    return;
  }
  // The comma is accepted as the decimal point here too (see CommitCellEdit).
  const std::size_t position = NumberErrorPosition(text, true);
  EditErrorPos = static_cast<std::int16_t>(
      std::min<std::size_t>(position, std::numeric_limits<std::int16_t>::max()));
  if (EditErrorPos > 0 && !text.empty() && text[0] == '=') EditErrorPos = 0;
}

bool TMatrix::SGridSelectCell(std::int32_t col, std::int32_t row) {
  (void)row;
  if (!Massiv()) return true;
  const std::int32_t relation = RelationColumn();
  const bool toRelation = HasRightPart() && col == relation;
  const bool maySelect = EditMode() ? EditErrorPos <= 0 : !toRelation;
  // Outside edit mode the keys step over the relation column. (In edit mode
  // the focus may enter it, where the relation signs are typed.)
  if (toRelation && !EditMode()) {
    if (SGrid.Col() == relation + 1)
      SGrid.SetCol(relation - 1);
    else if (SGrid.Col() == relation - 1)
      SGrid.SetCol(relation + 1);
  }
  CommitCellEdit();
  return maySelect;
}

void TMatrix::SGridDblClick() {
  TMassiv* A = Massiv();
  if (!A) return;
  DocumentState& c = documentState();
  const std::int32_t pressCol = c.MouseDownCol;
  const std::int32_t pressRow = c.MouseDownRow;
  if (SimplMet && pressCol == 0 && pressRow == A->mRow()) {
    SetMinimaze(!Minimaze);
    SGrid.SetCells(0, pressRow, Minimaze ? "Min" : "Max");
  } else if (pressCol > 0 && pressRow > 0) {
    const bool view = Kind == mkLeft || Kind == mkRight || Kind == mkTrnsf;
    if (!view && (RegCalc == rcNoFormula || RecurentFormula)) ToggleEditMode();
  }
  c.MouseDownCol = -1;
  c.MouseDownRow = -1;
}

// While cells are being typed the grid holds their full-precision texts and
// the typed ones; a refresh after a move would put the short texts back, and
// leaving edit mode would then store them. So lines are not moved then (the
// commands that change the matrix otherwise are disabled then too).
void TMatrix::DragColumn(std::int32_t from, std::int32_t to) {
  if (from == to || EditMode() || !SGrid.HasOption(GridOption::goColMoving)) return;
  if (from < 1 || to < 1 || from >= SGrid.ColCount() || to >= SGrid.ColCount()) return;
  SGrid.MoveColumn(from, to);
  SGridColumnMoved(from, to);
}

void TMatrix::DragRow(std::int32_t from, std::int32_t to) {
  if (from == to || EditMode() || !SGrid.HasOption(GridOption::goRowMoving)) return;
  if (from < 1 || to < 1 || from >= SGrid.RowCount() || to >= SGrid.RowCount()) return;
  SGrid.MoveRow(from, to);
  SGridRowMoved(from, to);
}

// Whether a moved line takes its twin of the other direction along (the
// modes pair them on a square matrix, as PermuteLines does).
bool TMatrix::PairedMoves() const {
  return (SimilarityTransform || CongruenceTransform) && Massiv() && Massiv()->IsSquare();
}

void TMatrix::SGridColumnMoved(std::int32_t from, std::int32_t to) {
  TMassiv* A = Massiv();
  if (!A) return;
  const std::int32_t s = A->LeftCount() + 1;
  const bool bothMain = from < s && to < s;
  if (HasRightPart() && !bothMain && !(from > s && to > s)) {
    // Across the relation column, or between the main and the right-hand
    // part: the grid's move is taken back and nothing has changed.
    SGrid.MoveColumn(to, from);
    if (!AutoWidth) SetColumnWidths(0, 0);
    return;
  }
  BeginOperation(LineKind::Columns);
  PermuteLines(LineKind::Columns, TLinePermutation::Move, from, to);
  if (Archive) Archive->Describe(MoveText(LineKind::Columns, from, to, bothMain && PairedMoves()));
  if (bothMain && PairedMoves()) MoveLabel(SGrid, true, from, to);
  Frame().SetViewStore(TrnsfMass.get(), mkTrnsf);
  RefreshGrid(TGridRefresh::Texts);
}

void TMatrix::SGridRowMoved(std::int32_t from, std::int32_t to) {
  TMassiv* A = Massiv();
  if (!A) return;
  const std::int32_t m = A->mRow();
  if (SimplMet && (from == m || to == m)) {
    // The objective row stays the last row.
    SGrid.MoveRow(to, from);
    return;
  }
  BeginOperation(LineKind::Rows);
  PermuteLines(LineKind::Rows, TLinePermutation::Move, from, to);
  if (Archive) Archive->Describe(MoveText(LineKind::Rows, from, to, PairedMoves()));
  if (PairedMoves()) MoveLabel(SGrid, false, from, to);
  Frame().SetViewStore(TrnsfMass.get(), mkTrnsf);
  RefreshGrid(TGridRefresh::Texts);
}

}  // namespace zv
