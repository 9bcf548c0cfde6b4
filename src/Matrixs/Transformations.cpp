// The line transformations of a matrix document: sign change, normalisation,
// Gauss elimination and the simplex pivot, Givens and Jacobi rotations,
// Householder reflections, exchange of two lines and transposition.
//
// Factor bookkeeping: the document's starting matrix stays L * A * R. A row
// step X (A := X A) makes L := L X^-1; a column step Y (A := A Y) makes
// R := Y^-1 R. In the congruence mode a row step X is paired with X^T on the
// right (a column step Y with Y^T on the left), in the similarity mode with
// X^-1 (Y^-1), and the paired step updates the other factor by the same rule.
// The updates below are these rules written out for each kind of step.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "Mass2D/Errors.h"
#include "Mass2D/LineKernels.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/StepText.h"

namespace zv {

namespace {

bool ModeOn(const TMatrix& d) { return d.SimilarityTransform || d.CongruenceTransform; }

// Whether the mode pairs each step with its mirror on the other side. A row
// step has a matching column step only when the main part is square; a mode
// left on after the matrix lost its square shape pairs nothing.
bool Paired(const TMatrix& d) { return ModeOn(d) && d.Massiv()->IsSquare(); }

// Only a document that owns its matrix is transformed: a view shows another
// document's factor or transformation matrix, and changing it in place would
// break that document's factor relation and the states its archive shares.
bool Changeable(const TMatrix& d) {
  return d.Massiv() && (d.Kind == mkOrdinary || d.Kind == mkBuffer);
}

// A line of the main part: every row, and the columns up to LeftCount. The
// right-hand columns have no factor meaning: T and the factors leave them out.
bool MainLine(const TMassiv& A, LineKind lines, std::int32_t k) {
  return lines == LineKind::Rows || k <= A.LeftCount();
}

// The focused element, 0 outside the matrix.
Real Focused(const TMassiv& A, std::int32_t i, std::int32_t j) {
  if (i < 1 || j < 1 || i > A.mRow() || j > A.nCol()) return 0;
  return A.Element(i, j);
}

void CopyElements(const TMassiv& from, TMassiv& to) {
  if (from.mRow() != to.mRow() || from.nCol() != to.nCol() || from.BlockCount() == 0) return;
  std::copy_n(from.RowData(1), from.BlockCount(), to.RowData(1));
  to.CopyErrors(from);
}

std::shared_ptr<const TMassiv> CopyOf(const TMassiv* store) {
  return store ? std::shared_ptr<const TMassiv>(store->Clone()) : nullptr;
}

// One transformation from its record to its end. Begin records the state as
// BeginOperation does and remembers what the stores held; when the
// transformation fails, Restore gives the matrix, the factors and the
// transformation matrix back exactly what they held before it. The copies
// are the ones the archive has just recorded, or copies of our own when it
// recorded nothing (no archive, or no memory for one).
class TStep {
 public:
  explicit TStep(TMatrix& d) : d_(d), previousT_(d.TrnsfMass) {}

  void Begin(LineKind lines) {
    // Set first: should the new T fail to come, the previous one still goes
    // back to the document and its view.
    begun_ = true;
    d_.BeginOperation(lines);
    Recorded();
  }
  void BeginWithoutFactor() {
    begun_ = true;
    d_.BeginOperationWithoutFactor();
    Recorded();
  }

  // Goes on with the transformation matrix of the step before (the simplex
  // pivot's elimination after its normalisation), recording nothing.
  void Continue() {
    begun_ = true;
    Snapshot();
    trnsf_ = CopyOf(previousT_.get());
  }

  // The step history: what the transformation did, part by part, and the
  // line its archive state gets (only when Begin recorded one).
  void Note(std::string part) { notes_.push_back(std::move(part)); }
  // The pivot element of the simplex step (row, column).
  void Pivot(std::int32_t row, std::int32_t col) { pivotRow_ = row, pivotCol_ = col; }
  std::int32_t PivotRow() const { return pivotRow_; }
  std::int32_t PivotCol() const { return pivotCol_; }
  void Describe(std::string text) { text_ = std::move(text); }
  void Describe() const {
    if (!recorded_) return;
    const std::string text = !text_.empty()   ? text_
                             : notes_.empty() ? std::string(steptext::Unchanged)
                                              : steptext::Join(notes_);
    d_.Archive->Describe(text);
  }

  void Restore() noexcept {
    if (!begun_) return;
    if (recorded_) {
      try {
        d_.Archive->Describe(steptext::Failed);
      } catch (...) {  // no room for the text: the state stays undescribed
      }
    }
    if (mass_ && d_.Massiv()) CopyElements(*mass_, *d_.Massiv());
    if (left_ && d_.LeftMass) CopyElements(*left_, *d_.LeftMass);
    if (right_ && d_.RightMass) CopyElements(*right_, *d_.RightMass);
    if (trnsf_ && previousT_) CopyElements(*trnsf_, *previousT_);
    // The transformation view may still show the previous matrix, which the
    // archive holds now; it stays the document's.
    d_.TrnsfMass = previousT_;
    Frame().SetViewStore(d_.TrnsfMass.get(), mkTrnsf);
  }

 private:
  // Keeps what the archive has just recorded, or copies of our own when it
  // recorded nothing.
  void Recorded() {
    const TArchiv* a = d_.Archive.get();
    if (a && a->Count() > 0 && a->Position == a->Count()) {
      recorded_ = true;
      mass_ = a->MassList.back().Object;
      left_ = a->LeftList.back().Object;
      right_ = a->RightList.back().Object;
    } else {
      Snapshot();
    }
  }
  void Snapshot() {
    mass_ = CopyOf(d_.Massiv());
    left_ = CopyOf(d_.LeftMass.get());
    right_ = CopyOf(d_.RightMass.get());
  }

  TMatrix& d_;
  std::shared_ptr<TMassiv> previousT_;
  bool begun_ = false;
  bool recorded_ = false;
  std::shared_ptr<const TMassiv> mass_, left_, right_, trnsf_;
  std::vector<std::string> notes_;
  std::string text_;
  std::int32_t pivotRow_ = 0, pivotCol_ = 0;
};

// Runs a transformation; body returns whether the grid is to be refreshed.
// The refresh comes after the step is complete: a failure there (writing the
// protocol) does not undo the step.
template <class Body>
void Transform(TMatrix& d, Body body) {
  TStep step(d);
  bool refresh = false;
  try {
    refresh = body(step);
    step.Describe();
  } catch (...) {
    step.Restore();
    throw;
  }
  if (!refresh) return;
  Frame().SetViewStore(d.TrnsfMass.get(), mkTrnsf);
  d.RefreshGrid(TGridRefresh::Texts);
}

void SetDiagonal(TMassiv* T, std::int32_t k, Real v) {
  if (T) T->SetElement(k, k, v);
}

// ---- the steps ----

void Negate(TMatrix& d, TStep& step) {
  TMassiv& A = *d.Massiv();
  const bool columns = d.MarkedRows.Count() == 0;
  const LineKind lines = columns ? LineKind::Columns : LineKind::Rows;
  const LineKind crossed = Crossing(lines);
  const TListik& marks = columns ? d.MarkedCols : d.MarkedRows;
  step.Begin(lines);
  const bool paired = Paired(d);
  TMassiv* T = d.TrnsfMass.get();
  TMassiv* own = columns ? d.RightMass.get() : d.LeftMass.get();
  TMassiv* other = columns ? d.LeftMass.get() : d.RightMass.get();
  bool objective = false;
  for (std::int32_t k : marks.Values()) {
    ScaleLine(A, lines, k, -1);
    objective = objective || (!columns && d.SimplMet && k == A.mRow());
    if (!MainLine(A, lines, k)) {
      step.Note(steptext::Negation(lines, k));
      continue;
    }
    SetDiagonal(T, k, -1);
    if (own) ScaleLine(*own, crossed, k, -1);
    if (paired) {
      ScaleLine(A, crossed, k, -1);
      if (other) ScaleLine(*other, lines, k, -1);
      step.Note(steptext::Negation(lines, k) + ", " + steptext::Negation(crossed, k));
    } else {
      step.Note(steptext::Negation(lines, k));
    }
  }
  // Negating the objective turns a minimisation into a maximisation.
  if (objective) d.SetMinimaze(!d.Minimaze);
}

void Normalise(TMatrix& d, TStep& step) {
  TMassiv& A = *d.Massiv();
  const bool columns = d.MarkedRows.Count() == 0;
  const LineKind lines = columns ? LineKind::Columns : LineKind::Rows;
  const LineKind crossed = Crossing(lines);
  const TListik& marks = columns ? d.MarkedCols : d.MarkedRows;
  const std::int32_t i = d.SGrid.Row();
  const std::int32_t j = d.SGrid.Col();
  step.Begin(lines);
  const bool paired = Paired(d);
  TMassiv* T = d.TrnsfMass.get();
  TMassiv* own = columns ? d.RightMass.get() : d.LeftMass.get();
  TMassiv* other = columns ? d.LeftMass.get() : d.RightMass.get();
  for (std::int32_t k : marks.Values()) {
    Real p;
    std::int32_t q = 0;
    const Real f = Focused(A, i, j);
    const bool single = SingleNonZero(A, lines, k, q);
    if (single)
      p = columns ? A.Element(q, k) : A.Element(k, q);
    else if ((columns ? j : i) == k && !f.IsZero() && Extended(f) != 1)
      p = f;
    else
      continue;
    // The position of the pivot along the line, and its error bound.
    const std::int32_t at = single ? q : (columns ? i : j);
    const double pError = columns ? A.ElementError(at, k) : A.ElementError(k, at);
    const TExactValue pExact = columns ? A.ElementExact(at, k) : A.ElementExact(k, at);
    // The line is divided by the pivot, not multiplied by its narrowed
    // reciprocal, so that the pivot becomes exactly 1 (19 / 19, where
    // 19 * Real(1 / 19) is 0.999999999999); the step's matrix T and the
    // factors keep the reciprocal and the pivot.
    const Real r = CheckedDivide(1, p);
    DivideLine(A, lines, k, p, pError, at, pExact);
    if (single)
      step.Pivot(columns ? q : k, columns ? k : q);
    else
      step.Pivot(i, j);
    std::string note = steptext::Division(lines, k, p);
    if (!MainLine(A, lines, k)) {
      step.Note(note);
      continue;
    }
    const TExactValue rExact = TExactValue::Of(1) / pExact;
    if (T) {
      // The reciprocal is computed: its exact value is 1 / p, not a decimal.
      T->KeepExact();
      T->SetElement(k, k, r, TMassiv::InputError(r), rExact);
    }
    const double rError = (pError / std::fabs(p.AsDouble())) * std::fabs(r.AsDouble());
    if (own) ScaleLine(*own, crossed, k, p, pError, pExact);
    if (paired && d.CongruenceTransform) {
      DivideLine(A, crossed, k, p, pError, 0, pExact);
      if (other) ScaleLine(*other, lines, k, p, pError, pExact);
      note += ", " + steptext::Division(crossed, k, p);
    } else if (paired) {
      ScaleLine(A, crossed, k, p, pError, pExact);
      if (other) ScaleLine(*other, lines, k, r, rError, rExact);
      note += ", " + steptext::Product(crossed, k, p);
    }
    step.Note(note);
  }
}

// Returns whether anything was eliminated. Without record the state and T
// are those of the step before (the simplex pivot's normalisation).
bool Eliminate(TMatrix& d, TStep& step, bool record) {
  TMassiv& A = *d.Massiv();
  const bool columns = d.MarkedRows.Count() == 0;
  const LineKind lines = columns ? LineKind::Columns : LineKind::Rows;
  const TListik& marks = columns ? d.MarkedCols : d.MarkedRows;
  const std::int32_t i = d.SGrid.Row();
  const std::int32_t j = d.SGrid.Col();
  const std::int32_t P = marks.Count() == 1 ? marks.Items(0) : (columns ? j : i);
  const bool paired = Paired(d);
  const bool congruence = d.CongruenceTransform;
  bool first = true;

  // Makes element k of line B zero with the pivot line P.
  auto eliminateOne = [&](std::int32_t B, std::int32_t k) {
    if (first && record) step.Begin(lines);
    first = false;
    Extended x = GaussRatio(A, lines, P, B, k);
    // The error bound of the ratio; a floored ratio of an integer matrix is
    // an integer as it stands.
    const double e = d.IntMatrix ? 0 : GaussRatioError(A, lines, P, B, k, x);
    // The exact ratio; a floored one is the integer the step takes.
    TExactValue xe = GaussRatioExact(A, lines, P, B, k);
    if (d.IntMatrix) {
      x = std::floor(x);
      xe = std::fabs(x) < 0x1p62 ? TExactValue::Of(static_cast<std::int64_t>(x)) : TExactValue();
    }
    const TExactValue minus = -xe;
    TMassiv* T = d.TrnsfMass.get();
    TMassiv* L = d.LeftMass.get();
    TMassiv* R = d.RightMass.get();
    const LineKind crossed = Crossing(lines);
    std::string note = steptext::Combination(lines, B, P, -x);
    if (paired && congruence)
      note += ", " + steptext::Combination(crossed, B, P, -x);
    else if (paired)
      note += ", " + steptext::Combination(crossed, P, B, x);
    step.Note(std::move(note));
    if (columns) {
      AddColumnMultiple(A, P, B, -x, e, minus);
      if (T) AddColumnMultiple(*T, P, B, -x, e, minus);
      if (R) AddRowMultiple(*R, B, P, x, e, xe);
      if (paired && congruence) {
        AddRowMultiple(A, P, B, -x, e, minus);
        if (L) AddColumnMultiple(*L, B, P, x, e, xe);
      } else if (paired) {
        AddRowMultiple(A, B, P, x, e, xe);
        if (L) AddColumnMultiple(*L, P, B, -x, e, minus);
      }
    } else {
      AddRowMultiple(A, P, B, -x, e, minus);
      if (T) AddRowMultiple(*T, P, B, -x, e, minus);
      if (L) AddColumnMultiple(*L, B, P, x, e, xe);
      if (paired && congruence) {
        AddColumnMultiple(A, P, B, -x, e, minus);
        if (R) AddRowMultiple(*R, B, P, x, e, xe);
      } else if (paired) {
        AddColumnMultiple(A, B, P, x, e, xe);
        if (R) AddRowMultiple(*R, P, B, -x, e, minus);
      }
    }
  };

  if (columns) {
    const std::int32_t n = A.LeftCount();
    if (j == P) {
      // The focused row is cleared outside the marked columns.
      for (std::int32_t h = 1; h <= n; ++h)
        if (d.MarkedCols.IndexOf(h) < 0 && !A.Element(i, h).IsZero()) eliminateOne(h, i);
    } else {
      eliminateOne(j, i);
      std::int32_t c = j;
      while (c < n && (A.Element(i, c).IsZero() || c == P)) ++c;
      d.SGrid.SetCol(c);
    }
  } else {
    const std::int32_t m = A.mRow();
    if (i == P) {
      // The focused column is cleared outside the marked rows.
      for (std::int32_t h = 1; h <= m; ++h)
        if (d.MarkedRows.IndexOf(h) < 0 && !A.Element(h, j).IsZero()) eliminateOne(h, j);
    } else {
      eliminateOne(i, j);
      std::int32_t r = i;
      while (r < m && (A.Element(r, j).IsZero() || r == P)) ++r;
      d.SGrid.SetRow(r);
    }
  }
  return !first;
}

void Givens(TMatrix& d, TStep& step) {
  TMassiv& A = *d.Massiv();
  const bool rowsMode = d.MarkedRows.Count() > 0;
  const std::int32_t p = rowsMode ? d.MarkedRows.Items(0) : d.MarkedCols.Items(0);
  const std::int32_t q = rowsMode ? d.SGrid.Row() : d.SGrid.Col();
  const std::int32_t k = rowsMode ? d.SGrid.Col() : d.SGrid.Row();
  const LineKind lines = rowsMode ? LineKind::Rows : LineKind::Columns;
  step.Begin(lines);
  const bool paired = Paired(d);
  // Compared before the rotation (and only where both elements exist).
  auto mirrored = [&](std::int32_t a, std::int32_t b) {
    return A.Element(a, b).AsDouble() == A.Element(b, a).AsDouble();
  };
  const bool sym = paired && mirrored(q, p);
  // The rotation zeroes element k of line q; in a mode the paired rotation
  // zeroes its mirror too, but only when the lines it combines mirror the
  // ones the first rotation combined.
  const bool mirrorZero = paired && k != p && k != q && mirrored(k, p) && mirrored(k, q);
  const TGivens g = GivensParameters(A, lines, p, q, k);
  TMassiv* T = d.TrnsfMass.get();
  TMassiv* L = d.LeftMass.get();
  TMassiv* R = d.RightMass.get();
  {
    const LineKind crossed = Crossing(lines);
    std::string text = "вращение " + steptext::Line(lines, p) + ", " + steptext::Line(lines, q);
    if (paired) text += " и " + steptext::Line(crossed, p) + ", " + steptext::Line(crossed, q);
    step.Describe(text + " (c = " + steptext::Number(g.c) + ", s = " + steptext::Number(g.s) + ")");
  }
  if (rowsMode) {
    RotateRows(A, p, q, g.c, g.s, g.error);
    if (T) RotateRows(*T, p, q, g.c, g.s, g.error);
    if (L) RotateColumns(*L, p, q, g.c, -g.s, g.error);
    if (paired) {
      RotateColumns(A, p, q, g.c, -g.s, g.error);
      if (R) RotateRows(*R, p, q, g.c, g.s, g.error);
      if (k != p && k != q) A.SetElement(q, k, 0);
      if (mirrorZero) A.SetElement(k, q, 0);
    } else {
      // Exact values in place of the rounded ones.
      A.SetElement(p, k, g.r, g.rError);
      A.SetElement(q, k, 0);
    }
  } else {
    RotateColumns(A, p, q, g.c, g.s, g.error);
    if (T) RotateColumns(*T, p, q, g.c, g.s, g.error);
    if (R) RotateRows(*R, p, q, g.c, -g.s, g.error);
    if (paired) {
      RotateRows(A, p, q, g.c, -g.s, g.error);
      if (L) RotateColumns(*L, p, q, g.c, g.s, g.error);
      if (k != p && k != q) A.SetElement(k, q, 0);
      if (mirrorZero) A.SetElement(q, k, 0);
    } else {
      A.SetElement(k, p, g.r, g.rError);
      A.SetElement(k, q, 0);
    }
  }
  if (sym) SetMirroredMean(A, q, p);
}

void Jacobi(TMatrix& d, TStep& step) {
  TMassiv& A = *d.Massiv();
  const std::int32_t p = std::min(d.SGrid.Row(), d.SGrid.Col());
  const std::int32_t q = std::max(d.SGrid.Row(), d.SGrid.Col());
  step.Begin(LineKind::Rows);
  const TJacobi r = JacobiParameters(A, p, q);
  step.Describe("вращение Якоби " + steptext::Line(LineKind::Rows, p) + ", " +
                steptext::Line(LineKind::Rows, q) + " и " + steptext::Line(LineKind::Columns, p) +
                ", " + steptext::Line(LineKind::Columns, q) + " (c = " + steptext::Number(r.c) +
                ", s = " + steptext::Number(r.s) + ")");
  RotateColumns(A, p, q, r.c, -r.s, r.error);
  RotateRows(A, p, q, r.c, r.s, r.error);
  if (TMassiv* T = d.TrnsfMass.get()) RotateRows(*T, p, q, r.c, r.s, r.error);
  if (TMassiv* L = d.LeftMass.get()) RotateColumns(*L, p, q, r.c, -r.s, r.error);
  if (TMassiv* R = d.RightMass.get()) RotateRows(*R, p, q, r.c, r.s, r.error);
  // Exact values in place of the rounded ones.
  A.SetElement(p, p, r.dp, r.dpError);
  A.SetElement(q, q, r.dq, r.dqError);
  A.SetElement(q, p, 0);
  A.SetElement(p, q, 0);
}

void Householder(TMatrix& d, TStep& step) {
  TMassiv& A = *d.Massiv();
  const std::int32_t i = d.SGrid.Row();
  const std::int32_t j = d.SGrid.Col();
  // Column j is reflected from the left (an operation on rows) when it is
  // marked; otherwise row i is marked and reflected from the right.
  const bool column = d.MarkedCols.IndexOf(j) >= 0;
  step.Begin(column ? LineKind::Rows : LineKind::Columns);
  const bool paired = Paired(d);
  step.Describe(
      column ? "отражение по столбцу " + std::to_string(j) + (paired ? " слева и справа" : "")
             : "отражение по строке " + std::to_string(i) + (paired ? " справа и слева" : ""));
  TMassiv* T = d.TrnsfMass.get();
  TMassiv* L = d.LeftMass.get();
  TMassiv* R = d.RightMass.get();
  if (column) {
    const auto& X = d.MarkedRows.Values();
    const auto V = HouseholderVector(A, LineKind::Columns, j, i, X);
    const double e = HouseholderError(A, LineKind::Columns, j, i, X);
    ReflectRows(*V, A, e);
    if (T) ReflectRows(*V, *T, e);
    if (L) ReflectColumns(*V, *L, e);
    if (paired) {
      ReflectColumns(*V, A, e);
      if (R) ReflectRows(*V, *R, e);
      // Only when the right-hand reflection leaves column j alone are its
      // eliminated elements known to be zero.
      if (d.MarkedRows.IndexOf(j) >= 0) {
        ZeroEliminated(A, LineKind::Columns, j, i, X);
        if (d.Simetric) ZeroEliminated(A, LineKind::Rows, j, i, X);
      }
    } else {
      ZeroEliminated(A, LineKind::Columns, j, i, X);
    }
  } else {
    const auto& X = d.MarkedCols.Values();
    const auto V = HouseholderVector(A, LineKind::Rows, i, j, X);
    const double e = HouseholderError(A, LineKind::Rows, i, j, X);
    ReflectColumns(*V, A, e);
    if (T) ReflectRows(*V, *T, e);  // I - V V^T, symmetric
    if (R) ReflectRows(*V, *R, e);
    if (paired) {
      ReflectRows(*V, A, e);
      if (L) ReflectColumns(*V, *L, e);
      if (d.MarkedCols.IndexOf(i) >= 0) {
        ZeroEliminated(A, LineKind::Rows, i, j, X);
        if (d.Simetric) ZeroEliminated(A, LineKind::Columns, i, j, X);
      }
    } else {
      ZeroEliminated(A, LineKind::Rows, i, j, X);
    }
  }
  if (d.Simetric) Symmetrize(A);
}

// The transposed matrix; a simplex tableau becomes its dual tableau: the
// constraint coefficients transposed, the right-hand side as the new
// objective row, the objective coefficients as the new right-hand side and
// the objective's right-hand value in the corner.
std::unique_ptr<TMassiv> Transposed(const TMatrix& d) {
  const TMassiv& A = *d.Massiv();
  const std::int32_t m = A.mRow();
  const std::int32_t mPrime = d.SimplMet ? m - 1 : m;
  const std::int32_t n = A.LeftCount();
  const std::int32_t rp = A.RPCount();
  const std::int32_t rows = A.HasRightPart() ? n + rp : n;
  const std::int32_t cols = d.SimplMet ? mPrime + 2 : mPrime;
  auto N = std::make_unique<TMassiv>(rows, cols, d.SimplMet ? 1 : 0);
  // Every element takes its error bound along, so that a transposition in
  // the middle of a reduction keeps the leftovers recognisable.
  if (A.KeepsErrors()) N->KeepErrors();
  if (A.KeepsExact()) N->KeepExact();
  const auto take = [&](std::int32_t r, std::int32_t c, std::int32_t i, std::int32_t j) {
    N->SetElement(r, c, A.Element(i, j), A.ElementError(i, j), A.ExactSlot(i, j));
  };
  for (std::int32_t r = 1; r <= n; ++r)
    for (std::int32_t c = 1; c <= mPrime; ++c) take(r, c, c, r);
  // The right-hand columns become the last rows; the relation column is
  // skipped.
  for (std::int32_t r = n + 1; r <= rows; ++r)
    for (std::int32_t c = 1; c <= mPrime; ++c) take(r, c, c, r + 1);
  if (d.SimplMet) {
    for (std::int32_t r = 1; r <= rows; ++r) {
      N->SetElement(r, mPrime + 1, 0);
      take(r, mPrime + 2, m, r);
    }
    // A tableau without right-hand part has no corner value.
    if (rows + 1 <= A.nCol()) take(rows, mPrime + 2, m, rows + 1);
  }
  return N;
}

// The marks of one direction as marks of the other, without lines that the
// transposed matrix lacks or its relation column.
TListik TransposedMarks(const TListik& marks, const TMassiv& N, bool toColumns) {
  const std::int32_t count = toColumns ? N.nCol() : N.mRow();
  const std::int32_t relation = N.HasRightPart() ? N.LeftCount() + 1 : 0;
  TListik result;
  for (std::int32_t k : marks.Values())
    if (k <= count && !(toColumns && k == relation)) result.Add(k);
  return result;
}

}  // namespace

void TMatrix::PermuteLines(LineKind lines, TLinePermutation how, std::int32_t a, std::int32_t b) {
  const bool columns = lines == LineKind::Columns;
  auto permute = [&](TMassiv* store, bool cols) {
    if (!store) return;
    if (how == TLinePermutation::Exchange)
      ExchangeLines(*store, cols ? LineKind::Columns : LineKind::Rows, a, b);
    else if (cols)
      MoveColumn(*store, a, b);
    else
      MoveRow(*store, a, b);
  };
  TMassiv* A = Massiv();
  permute(A, columns);
  if (columns && !(MainLine(*A, LineKind::Columns, a) && MainLine(*A, LineKind::Columns, b)))
    return;
  permute(TrnsfMass.get(), columns);
  permute(columns ? RightMass.get() : LeftMass.get(), !columns);
  if (Paired(*this)) {
    permute(A, !columns);
    permute(columns ? LeftMass.get() : RightMass.get(), columns);
  }
}

void TMatrix::NegateMarkedLines() {
  if (!Changeable(*this) || !NegationAllowed()) return;
  Transform(*this, [&](TStep& step) {
    Negate(*this, step);
    return true;
  });
}

void TMatrix::NormaliseMarkedLines(bool finish) {
  if (!Changeable(*this) || !NormaliseAllowed()) return;
  Transform(*this, [&](TStep& step) {
    Normalise(*this, step);
    return finish;
  });
}

void TMatrix::GaussElimination(bool record) {
  if (!Changeable(*this) || !GaussAllowed()) return;
  Transform(*this, [&](TStep& step) {
    if (!record) step.Continue();
    return Eliminate(*this, step, record) || !record;
  });
}

void TMatrix::GaussCommand() {
  if (!Changeable(*this) || !GaussAllowed()) return;
  if (!SimplMet || !NormaliseAllowed()) {
    GaussElimination(true);
    return;
  }
  // The simplex pivot: the marked row normalised by the pivot, then
  // eliminated with; one archive state covers both halves, and T holds the
  // pivot's whole left matrix.
  Transform(*this, [&](TStep& step) {
    Normalise(*this, step);
    Eliminate(*this, step, false);
    if (step.PivotRow() > 0)
      step.Describe("шаг симплекс-метода: ведущий элемент (" + std::to_string(step.PivotRow()) +
                    "," + std::to_string(step.PivotCol()) + ")");
    return true;
  });
}

void TMatrix::GivensRotation() {
  if (!Changeable(*this) || !RotationAllowed()) return;
  Transform(*this, [&](TStep& step) {
    Givens(*this, step);
    return true;
  });
}

void TMatrix::JacobiRotation() {
  if (!Changeable(*this) || !JacobiAllowed()) return;
  Transform(*this, [&](TStep& step) {
    Jacobi(*this, step);
    return true;
  });
}

void TMatrix::RotationCommand() {
  if (JacobiAllowed())
    JacobiRotation();
  else
    GivensRotation();
}

void TMatrix::HouseholderReflection() {
  if (!Changeable(*this) || !ReflectionAllowed()) return;
  Transform(*this, [&](TStep& step) {
    Householder(*this, step);
    return true;
  });
}

void TMatrix::SwapMarkedLines() {
  if (!Changeable(*this) || !SwapAllowed()) return;
  const bool columns = MarkedRows.Count() == 0;
  const LineKind lines = columns ? LineKind::Columns : LineKind::Rows;
  const TListik& marks = columns ? MarkedCols : MarkedRows;
  const std::int32_t a = marks.Items(0);
  const std::int32_t b = marks.Items(1);
  const bool main = MainLine(*Massiv(), lines, a) && MainLine(*Massiv(), lines, b);
  const bool paired = Paired(*this);
  Transform(*this, [&](TStep& step) {
    step.Begin(lines);
    PermuteLines(lines, TLinePermutation::Exchange, a, b);
    std::string text = steptext::Exchange(lines, a, b);
    if (main && paired) text += ", " + steptext::Exchange(Crossing(lines), a, b);
    step.Describe(text);
    return true;
  });
  // Without renumbering the header labels follow the lines and so show the
  // permutation.
  auto exchangeLabels = [&](bool cols) {
    const std::int32_t ca = cols ? a : 0, ra = cols ? 0 : a;
    const std::int32_t cb = cols ? b : 0, rb = cols ? 0 : b;
    const std::string first = SGrid.Cells(ca, ra);
    SGrid.SetCells(ca, ra, SGrid.Cells(cb, rb));
    SGrid.SetCells(cb, rb, first);
  };
  if (columns) {
    if (!ColRenum) exchangeLabels(true);
    if (main && paired && !RowRenum) exchangeLabels(false);
  } else {
    if (!RowRenum) exchangeLabels(false);
    if (paired && !ColRenum) exchangeLabels(true);
  }
}

void TMatrix::TransposeMatrix() {
  if (!Changeable(*this) || !TranspositionAllowed()) return;
  TStep step(*this);
  std::unique_ptr<TMassiv> N;
  try {
    step.BeginWithoutFactor();
    N = Transposed(*this);
  } catch (...) {
    step.Restore();
    throw;
  }
  // From here on nothing can fail.
  SetMinimaze(!Minimaze);
  TListik rows = TransposedMarks(MarkedCols, *N, false);
  TListik cols = TransposedMarks(MarkedRows, *N, true);
  SetMassiv(std::move(N));
  // L and R become R^T and L^T: L * A * R transposed.
  std::swap(LeftMass, RightMass);
  if (LeftMass) TransposeInPlace(*LeftMass);
  if (RightMass) TransposeInPlace(*RightMass);
  Frame().SetViewStore(LeftMass.get(), mkLeft);
  Frame().SetViewStore(RightMass.get(), mkRight);
  Frame().SetViewStore(nullptr, mkTrnsf);
  MarkedRows = std::move(rows);
  MarkedCols = std::move(cols);
  if (MarkedRows.Count() == 0 && MarkedCols.Count() == 0) SGrid.SetDefaultDrawing(true);
  if (Archive) Archive->Describe(steptext::Transposition);
  // Transposing a matrix equal to its transpose leaves no undo state.
  if (Archive) Archive->DropIfUnchanged();
  RefreshGrid(TGridRefresh::Reshape);
}

}  // namespace zv
