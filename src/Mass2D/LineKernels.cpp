#include "Mass2D/LineKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace {

// Line indices are checked against the store's dimensions up front. The store
// itself checks only the linear position, so a column index past nCol would
// silently reach into the next row; and a kernel that fails half way would
// leave a half-changed line behind.
void CheckRow(const TMassiv& A, std::int32_t i) {
  if (i < 1 || i > A.mRow()) throw ERangeError();
}

void CheckColumn(const TMassiv& A, std::int32_t j) {
  if (j < 1 || j > A.nCol()) throw ERangeError();
}

void CheckLine(const TMassiv& A, LineKind lines, std::int32_t line) {
  if (lines == LineKind::Columns)
    CheckColumn(A, line);
  else
    CheckRow(A, line);
}

// The column that row kernels leave alone, or 0 when there is none.
std::int32_t RelationColumn(const TMassiv& A) { return A.HasRightPart() ? A.LeftCount() + 1 : 0; }

bool IsExcluded(std::span<const std::int32_t> excluded, std::int32_t i) {
  return std::find(excluded.begin(), excluded.end(), i) != excluded.end();
}

// The hot row kernels (every Gauss step and rotation) go through the row
// pointers instead of the checked element access. They first make sure that
// the checked access would allow every element of both rows: in a store of
// 10,921 or 10,922 elements the last ones are out of reach, and such a row is
// refused before anything changes.
void CheckRowsReachable(const TMassiv& A, std::int32_t a, std::int32_t b) {
  CheckRow(A, a);
  CheckRow(A, b);
  const std::int64_t last = std::int64_t(std::max(a, b)) * A.nCol();
  if (last > MaxElements || last > A.BlockCount()) throw ERangeError();
}

// Calls part(offset, count) for the stretches of a row that the row kernels
// change: the columns before the relation column and those after it (the
// whole row when there is none).
template <class Part>
void ForEachRowPart(const TMassiv& A, Part part) {
  const std::int32_t relation = RelationColumn(A);
  const std::int32_t n = A.nCol();
  if (relation == 0) {
    part(0, n);
    return;
  }
  part(0, relation - 1);
  part(relation, n - relation);
}

// Work space of the kernels, kept from call to call so that they allocate
// only when a longer line than before comes (one for each kind and tag).
template <class T, int kTag = 0>
T* Scratch(std::int32_t n) {
  thread_local std::vector<T> space;
  if (space.size() < std::size_t(n)) space.resize(std::size_t(n));
  return space.data();
}

// The cancellation rule for a rotated element a u + b v, which the rotation
// kernel has stored narrowed (its vector and element-by-element forms agree
// bit for bit): the rule of CombineElement with the two products as the
// terms, eu and ev the bounds of u and v, coefError that of the
// coefficients. Returns the element; its bound in `bound`.
Real RotatedCancelled(Real rotated, double a, double u, double eu, double b, double v, double ev,
                      double coefError, double& bound) {
  const double pu = a * u, pv = b * v;
  const double before =
      ((std::fabs(a) * eu + std::fabs(b) * ev) + coefError * (std::fabs(u) + std::fabs(v))) +
      BoundSlack * (std::fabs(pu) + std::fabs(pv));
  if (CancelsToZero(rotated.AsDouble(), pu, pv, before)) {
    bound = 0;
    return Real();
  }
  bound = BoundAfter(rotated.AsDouble(), before);
  return rotated;
}

// RotateNarrowed by the cancellation rule of the combining kernels: the
// element kernel rotates, and the results are then held against their
// bounds, from the old values and bounds, which are kept for that.
void RotateCancelled(Real* a, double* ea, Real* b, double* eb, std::ptrdiff_t step, std::int32_t n,
                     const TRotation& r, double coefError) {
  if (n <= 0) return;
  Real* old = Scratch<Real>(2 * n);
  for (std::int32_t i = 0; i < n; ++i) {
    old[2 * i] = a[i * step];
    old[2 * i + 1] = b[i * step];
  }
  RotateNarrowed(a, b, step, n, r);
  const double aa = static_cast<double>(r.aa), ab = static_cast<double>(r.ab);
  const double ba = static_cast<double>(r.ba), bb = static_cast<double>(r.bb);
  for (std::int32_t i = 0; i < n; ++i) {
    const double u = old[2 * i].AsDouble(), v = old[2 * i + 1].AsDouble();
    const double eu = ea[i * step], ev = eb[i * step];
    a[i * step] = RotatedCancelled(a[i * step], aa, u, eu, ab, v, ev, coefError, ea[i * step]);
    b[i * step] = RotatedCancelled(b[i * step], ba, u, eu, bb, v, ev, coefError, eb[i * step]);
  }
}

// Moves or exchanges elements with their bounds and exact values.
struct TElementWithError {
  Real value;
  double error;
  TMassiv::TExactSlot exact;
};

TElementWithError Take(const TMassiv& A, std::int32_t i, std::int32_t j) {
  return {A.Element(i, j), A.ElementError(i, j), A.ExactSlot(i, j)};
}

void Put(TMassiv& A, std::int32_t i, std::int32_t j, const TElementWithError& e) {
  A.SetElement(i, j, e.value, e.error, e.exact);
}

// ---- exact values (Massiv.h) ----

using ExactState = TMassiv::ExactState;

// A line of a store that keeps bounds and exact values: element j at offset
// j * step of each pointer.
struct TExactLine {
  Real* value;
  double* error;
  TExactValue* exact;
  ExactState* state;
  std::ptrdiff_t step;
  // The line's flag of wholly unknown lines (TMassiv::UnknownLines), and
  // those of the lines that cross it, element j's at crossing[j].
  std::uint8_t* own;
  std::uint8_t* crossing;

  // Gives a hand-set element the exact value it stands for.
  void Derive(std::int32_t j) const {
    ExactState& s = state[j * step];
    if (s != ExactState::NotDerived) return;
    TExactValue& e = exact[j * step];
    e = ExactOfElement(value[j * step]);
    s = TMassiv::StateOf(e);
  }
  // The exact value of a derived element (unknown unless known).
  TExactValue Get(std::int32_t j) const {
    switch (state[j * step]) {
      case ExactState::Known:
        return exact[j * step];
      case ExactState::Zero:
        return TExactValue::Of(0);
      default:
        return {};
    }
  }
  void Set(std::int32_t j, const TExactValue& e) const {
    exact[j * step] = e;
    state[j * step] = TMassiv::StateOf(e);
    if (e.Known()) *own = crossing[j] = 0;
  }
  void Forget(std::int32_t j) const { state[j * step] = ExactState::Unknown; }
};

// Part of row i from column offset + 1 on, and column j; the store keeps
// bounds (KeepErrors) and is within reach.
TExactLine RowLine(TMassiv& A, std::int32_t i, std::int32_t offset = 0) {
  TExactValue* exact = A.ExactRow(i);  // null until a first value is known
  return {A.RowData(i) + offset,
          A.ErrorRow(i) + offset,
          exact ? exact + offset : nullptr,
          A.ExactStateRow(i) + offset,
          1,
          A.UnknownRow(i),
          A.UnknownColumn(1) + offset};
}
TExactLine ColumnLine(TMassiv& A, std::int32_t j) {
  TExactValue* exact = A.ExactRow(1);
  return {A.RowData(1) + (j - 1),
          A.ErrorRow(1) + (j - 1),
          exact ? exact + (j - 1) : nullptr,
          A.ExactStateRow(1) + (j - 1),
          A.nCol(),
          A.UnknownColumn(j),
          A.UnknownRow(1)};
}

// Marks unknown the elements of y that a combination with an unknown
// multiple of x changes: all but those where x is exactly 0. Part of every
// step on lines of computed values, so it reads the states alone, and a row
// eight states at a time: a byte of the word is kept where x's is Zero.
// Returns whether every element of y is unknown now (x had no Zero).
bool ForgetWhereCombined(const TExactLine& y, const TExactLine& x, std::int32_t n) {
  static_assert(sizeof(ExactState) == 1);
  const auto* xs = reinterpret_cast<const unsigned char*>(x.state);
  auto* ys = reinterpret_cast<unsigned char*>(y.state);
  constexpr auto kZero = static_cast<unsigned char>(ExactState::Zero);
  constexpr auto kUnknown = static_cast<unsigned char>(ExactState::Unknown);
  std::int32_t j = 0;
  std::uint64_t kept = 0;
  if (x.step == 1 && y.step == 1) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    for (; j + 8 <= n; j += 8) {
      std::uint64_t from, to;
      std::memcpy(&from, xs + j, 8);
      std::memcpy(&to, ys + j, 8);
      // The high bit of each byte of `zero` is set where x's state is Zero.
      const std::uint64_t t = from ^ (kOnes * kZero);
      const std::uint64_t zero = ~(((t & kLow7) + kLow7) | t) & ~kLow7;
      const std::uint64_t keep = (zero >> 7) * 0xFF;
      to = (to & keep) | (kOnes * kUnknown & ~keep);
      kept |= keep;
      std::memcpy(ys + j, &to, 8);
    }
  }
  for (; j < n; ++j) {
    if (xs[j * x.step] != kZero)
      ys[j * y.step] = kUnknown;
    else
      kept = 1;
  }
  return kept == 0;
}

// y := f x + y on n elements by the cancellation rule of the combining
// kernels, with the exact values following: y's becomes y + fExact x. Where
// that is known it decides what the rounded arithmetic cannot: an exact 0
// is stored as 0 with no error (a leftover cleaned), and a true value the
// rule made 0 keeps the literal result (what the step gives without the
// rule). Every other element keeps what the rule gives, bit for bit. x may
// be y itself (a line added to itself).
// Returns whether every element of y is unknown afterwards (as far as the
// quick test of an unknown multiple sees).
bool CombineLines(const TExactLine& y, const TExactLine& x, std::int32_t n, const Extended& f,
                  double fError, const TExactValue& fExact) {
  if (n <= 0 || f == 0) return *y.own != 0;
  const bool same = x.value == y.value;
  auto kernel = [&] {
    if (!same) {
      AddMultipleCancelled(y.value, y.error, x.value, x.error, f, fError, n, y.step);
      return;
    }
    // The kernel's lines would overlap.
    for (std::int32_t j = 0; j < n; ++j) {
      const Real old = y.value[j * y.step];
      const double oldError = y.error[j * y.step];
      CombineElement(y.value[j * y.step], y.error[j * y.step], old, oldError, f, fError);
    }
  };
  if (!fExact.Known()) {
    // Without an exact coefficient only an element that x leaves alone keeps
    // its exact value; nothing is derived (the fast path of lines of
    // computed values).
    kernel();
    // A line whose exact values are all unknown already stays so.
    return *y.own != 0 || ForgetWhereCombined(y, x, n);
  }
  // Both lines stand for the values they hold before the step.
  Real* oldY = Scratch<Real, 1>(2 * n);
  Real* oldX = oldY + n;
  double* oldEy = Scratch<double, 1>(2 * n);
  double* oldEx = oldEy + n;
  for (std::int32_t j = 0; j < n; ++j) {
    y.Derive(j);
    x.Derive(j);
    oldY[j] = y.value[j * y.step];
    oldEy[j] = y.error[j * y.step];
    oldX[j] = x.value[j * x.step];
    oldEx[j] = x.error[j * x.step];
  }
  kernel();
  for (std::int32_t j = 0; j < n; ++j) {
    const TExactValue xs = x.Get(j);
    const TExactValue r = xs.IsZero() ? y.Get(j) : y.Get(j) + fExact * xs;
    if (!r.Known()) {
      y.Forget(j);
      continue;
    }
    y.Set(j, r);
    Real& v = y.value[j * y.step];
    double& e = y.error[j * y.step];
    if (r.IsZero()) {
      v = Real();
      e = 0;
    } else if (v.IsZero() && !oldX[j].IsZero()) {
      v = CombinedLiteral(oldY[j], oldEy[j], oldX[j], oldEx[j], f, fError, e);
    }
  }
  return false;
}

// Marks n elements of a line unknown.
void ForgetLine(const TExactLine& line, std::int32_t n) {
  for (std::int32_t j = 0; j < n; ++j) line.Forget(j);
}

// Whether a rotation changes nothing (the identity of GivensParameters).
bool Unrotated(const Extended& c, const Extended& s) { return c == 1 && s == 0; }

}  // namespace

void MoveColumn(TMassiv& A, std::int32_t from, std::int32_t to) {
  CheckColumn(A, from);
  CheckColumn(A, to);
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    const TElementWithError v = Take(A, i, from);
    if (from < to) {
      for (std::int32_t j = from + 1; j <= to; ++j) Put(A, i, j - 1, Take(A, i, j));
    } else {
      for (std::int32_t j = from - 1; j >= to; --j) Put(A, i, j + 1, Take(A, i, j));
    }
    Put(A, i, to, v);
  }
}

void MoveRow(TMassiv& A, std::int32_t from, std::int32_t to) {
  CheckRow(A, from);
  CheckRow(A, to);
  for (std::int32_t j = 1; j <= A.nCol(); ++j) {
    const TElementWithError v = Take(A, from, j);
    if (from < to) {
      for (std::int32_t i = from + 1; i <= to; ++i) Put(A, i - 1, j, Take(A, i, j));
    } else {
      for (std::int32_t i = from - 1; i >= to; --i) Put(A, i + 1, j, Take(A, i, j));
    }
    Put(A, to, j, v);
  }
}

void ExchangeLines(TMassiv& A, LineKind lines, std::int32_t a, std::int32_t b) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, a);
  CheckLine(A, lines, b);
  if (columns) {
    for (std::int32_t i = 1; i <= A.mRow(); ++i) {
      const TElementWithError v = Take(A, i, a);
      Put(A, i, a, Take(A, i, b));
      Put(A, i, b, v);
    }
  } else {
    for (std::int32_t j = 1; j <= A.nCol(); ++j) {
      const TElementWithError v = Take(A, a, j);
      Put(A, a, j, Take(A, b, j));
      Put(A, b, j, v);
    }
  }
}

Extended GaussRatio(const TMassiv& A, LineKind lines, std::int32_t l1, std::int32_t l2,
                    std::int32_t k) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, l1);
  CheckLine(A, lines, l2);
  CheckLine(A, Crossing(lines), k);
  if (columns) return CheckedDivide(A.Element(k, l2), A.Element(k, l1));
  return CheckedDivide(A.Element(l2, k), A.Element(l1, k));
}

TExactValue GaussRatioExact(TMassiv& A, LineKind lines, std::int32_t l1, std::int32_t l2,
                            std::int32_t k) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, l1);
  CheckLine(A, lines, l2);
  CheckLine(A, Crossing(lines), k);
  // The pivot first, kept derived: it serves every line it eliminates from,
  // and when it is unknown the target need not be derived at all.
  A.KeepExact();
  const TExactValue pivot = columns ? A.DerivedExact(k, l1) : A.DerivedExact(l1, k);
  if (!pivot.Known()) return {};
  return (columns ? A.DerivedExact(k, l2) : A.DerivedExact(l2, k)) / pivot;
}

double GaussRatioError(const TMassiv& A, LineKind lines, std::int32_t l1, std::int32_t l2,
                       std::int32_t k, const Extended& x) {
  const bool columns = lines == LineKind::Columns;
  const double target = std::fabs((columns ? A.Element(k, l2) : A.Element(l2, k)).AsDouble());
  const double pivot = std::fabs((columns ? A.Element(k, l1) : A.Element(l1, k)).AsDouble());
  const double magnitude = std::fabs(static_cast<double>(x));
  if (target == 0 || pivot == 0) return 0;
  const double targetError = columns ? A.ElementError(k, l2) : A.ElementError(l2, k);
  const double pivotError = columns ? A.ElementError(k, l1) : A.ElementError(l1, k);
  return magnitude * (targetError / target + pivotError / pivot + BoundSlack);
}

void AddRowMultiple(TMassiv& A, std::int32_t src, std::int32_t tgt, const Extended& x,
                    double xError, const TExactValue& xExact) {
  CheckRowsReachable(A, src, tgt);
  A.KeepErrors();
  if (!xExact.Known() && *A.UnknownRow(tgt) != 0 && src != tgt) {
    // Nothing exact to follow: the rule alone, as on lines of computed
    // values.
    const Real* source = A.RowData(src);
    Real* target = A.RowData(tgt);
    const double* sourceError = A.ErrorRow(src);
    double* targetError = A.ErrorRow(tgt);
    ForEachRowPart(A, [&](std::int32_t offset, std::int32_t count) {
      AddMultipleCancelled(target + offset, targetError + offset, source + offset,
                           sourceError + offset, x, xError, count);
    });
    return;
  }
  if (xExact.Known()) A.KeepExactValues();
  bool unknown = true;
  ForEachRowPart(A, [&](std::int32_t offset, std::int32_t count) {
    unknown &=
        CombineLines(RowLine(A, tgt, offset), RowLine(A, src, offset), count, x, xError, xExact);
  });
  if (unknown) *A.UnknownRow(tgt) = 1;
}

void AddColumnMultiple(TMassiv& A, std::int32_t src, std::int32_t tgt, const Extended& x,
                       double xError, const TExactValue& xExact) {
  CheckColumn(A, src);
  CheckColumn(A, tgt);
  const std::int32_t m = A.mRow();
  if (m <= 0) return;
  A.KeepErrors();
  if (A.WithinReach() && !xExact.Known() && *A.UnknownColumn(tgt) != 0 && src != tgt) {
    // Nothing exact to follow, as in AddRowMultiple.
    AddMultipleCancelled(A.RowData(1) + (tgt - 1), A.ErrorRow(1) + (tgt - 1),
                         A.RowData(1) + (src - 1), A.ErrorRow(1) + (src - 1), x, xError, m,
                         A.nCol());
    return;
  }
  if (A.WithinReach()) {
    if (xExact.Known()) A.KeepExactValues();
    if (CombineLines(ColumnLine(A, tgt), ColumnLine(A, src), m, x, xError, xExact))
      *A.UnknownColumn(tgt) = 1;
    return;
  }
  // Beyond the reach of the checked access (10,921 or more elements) the
  // exact values are given up.
  for (std::int32_t i = 1; i <= m; ++i) {
    Real y = A.Element(i, tgt);
    double ey = A.ElementError(i, tgt);
    CombineElement(y, ey, A.Element(i, src), A.ElementError(i, src), x, xError);
    A.SetElement(i, tgt, y, ey);
  }
}

TGivens GivensParameters(const TMassiv& A, LineKind lines, std::int32_t l1, std::int32_t l2,
                         std::int32_t k) {
  const bool rows = lines == LineKind::Rows;
  CheckLine(A, lines, l1);
  CheckLine(A, lines, l2);
  CheckLine(A, Crossing(lines), k);
  const Extended x = rows ? A.Element(l1, k) : A.Element(k, l1);
  const Extended y = rows ? A.Element(l2, k) : A.Element(k, l2);
  const Extended r = std::sqrt(x * x + y * y);
  if (r < Extended(ZeroTolerance)) return TGivens{1, 0, 0};
  // c = x / r and s = y / r move by at most 2 (dx + dy) / r when x and y move
  // by dx and dy.
  const double ex = rows ? A.ElementError(l1, k) : A.ElementError(k, l1);
  const double ey = rows ? A.ElementError(l2, k) : A.ElementError(k, l2);
  const double error = 2 * (ex + ey) / static_cast<double>(r) + BoundSlack;
  // Rows rotate with G(c, s) from the left, columns with G(c, s) from the
  // right, hence the opposite signs of s.
  return TGivens{x / r, rows ? -y / r : y / r, r, error,
                 (ex + ey) + ElementRounding * static_cast<double>(r)};
}

void RotateRows(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s,
                double coefError) {
  CheckRowsReachable(A, a, b);
  A.KeepErrors();
  Real* rowA = A.RowData(a);
  Real* rowB = A.RowData(b);
  double* errorA = A.ErrorRow(a);
  double* errorB = A.ErrorRow(b);
  const TRotation r{c, -s, s, c};
  // A rotation's coefficients are not rational: its results are unknown
  // (lines already wholly unknown need no marking).
  const bool forget = !Unrotated(c, s);
  const bool forgetA = forget && *A.UnknownRow(a) == 0;
  const bool forgetB = forget && *A.UnknownRow(b) == 0;
  ForEachRowPart(A, [&](std::int32_t offset, std::int32_t count) {
    RotateCancelled(rowA + offset, errorA + offset, rowB + offset, errorB + offset, 1, count, r,
                    coefError);
    if (forgetA) ForgetLine(RowLine(A, a, offset), count);
    if (forgetB) ForgetLine(RowLine(A, b, offset), count);
  });
  if (forget) *A.UnknownRow(a) = *A.UnknownRow(b) = 1;
}

void RotateColumns(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s,
                   double coefError) {
  CheckColumn(A, a);
  CheckColumn(A, b);
  A.KeepErrors();
  if (!A.WithinReach()) {
    const TRotation r{c, s, -s, c};
    for (std::int32_t i = 1; i <= A.mRow(); ++i) {
      Real u = A.Element(i, a), v = A.Element(i, b);
      double eu = A.ElementError(i, a), ev = A.ElementError(i, b);
      RotateCancelled(&u, &eu, &v, &ev, 1, 1, r, coefError);
      A.SetElement(i, a, u, eu);
      A.SetElement(i, b, v, ev);
    }
    return;
  }
  if (A.mRow() <= 0) return;
  RotateCancelled(A.RowData(1) + (a - 1), A.ErrorRow(1) + (a - 1), A.RowData(1) + (b - 1),
                  A.ErrorRow(1) + (b - 1), A.nCol(), A.mRow(), TRotation{c, s, -s, c}, coefError);
  if (!Unrotated(c, s)) {
    for (std::int32_t line : {a, b}) {
      if (*A.UnknownColumn(line) != 0) continue;
      ForgetLine(ColumnLine(A, line), A.mRow());
      *A.UnknownColumn(line) = 1;
    }
  }
}

TJacobi JacobiParameters(const TMassiv& A, std::int32_t p, std::int32_t q) {
  CheckRow(A, p);
  CheckRow(A, q);
  CheckColumn(A, p);
  CheckColumn(A, q);
  const Extended app = A.Element(p, p);
  const Extended aqq = A.Element(q, q);
  const Extended apq = A.Element(q, p);
  // d, theta and t are working variables of the element type: each is rounded
  // to it when assigned.
  const Real d = aqq - app;
  const Extended absD = std::fabs(Extended(d));
  Real t;
  if (std::fabs(apq) + absD != absD) {
    const Real theta = CheckedDivide(aqq - app, 2 * apq);
    const Extended th = theta;
    t = CheckedDivide(1, std::fabs(th) + std::sqrt(th * th + 1));
    if (th < 0) t = -Extended(t);
  } else {
    // apq is negligible against the difference of the diagonal.
    t = CheckedDivide(apq, d);
  }
  const Extended tt = t;
  const Extended c = 1 / std::sqrt(tt * tt + 1);
  // The angle phi (tan 2 phi = 2 apq / d) moves by at most
  // (2 e_pq + e_pp + e_qq) / |(d, 2 apq)| when the three elements move by
  // their bounds, and by less than two roundings for theta and t; c and s
  // move by no more than phi.
  const double epp = A.ElementError(p, p), eqq = A.ElementError(q, q);
  const double epq = A.ElementError(q, p);
  const double dd = static_cast<double>(aqq - app), twoApq = 2 * static_cast<double>(apq);
  const double length = std::sqrt(dd * dd + twoApq * twoApq);
  const double angle =
      (length > 0 ? (2 * epq + epp + eqq) / length : 0) + 2 * ElementRounding + BoundSlack;
  const Extended dp = app - tt * apq, dq = aqq + tt * apq;
  // dp and dq move with app and aqq, with t apq (|t| <= 1) and with t, which
  // moves by at most twice the angle.
  const double shift = epq + 2 * angle * std::fabs(static_cast<double>(apq));
  return TJacobi{c,
                 tt * c,
                 dp,
                 dq,
                 angle,
                 epp + shift + ElementRounding * std::fabs(static_cast<double>(dp)),
                 eqq + shift + ElementRounding * std::fabs(static_cast<double>(dq))};
}

std::unique_ptr<TVector> HouseholderVector(const TMassiv& A, LineKind lines, std::int32_t k,
                                           std::int32_t p, std::span<const std::int32_t> excluded) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, k);
  const std::int32_t n = columns ? A.mRow() : A.LeftCount();
  if (p < 1 || p > n) throw ERangeError();
  auto a = [&](std::int32_t i) -> Extended { return columns ? A.Element(i, k) : A.Element(k, i); };

  const Extended x = a(p);
  const Extended sigma = x >= 0 ? 1 : -1;
  Extended s = 0;  // held in extended precision, not rounded per term
  for (std::int32_t i = 1; i <= n; ++i)
    if (!IsExcluded(excluded, i)) s += a(i) * a(i);
  const Extended alpha = -sigma * std::sqrt(s);

  auto V = std::make_unique<TVector>(n);
  for (std::int32_t i = 1; i <= n; ++i)
    if (!IsExcluded(excluded, i)) V->SetElement(i, a(i));
  V->SetElement(p, x - alpha);

  Extended t = 0;
  for (std::int32_t i = 1; i <= n; ++i)
    if (!IsExcluded(excluded, i)) t += V->Element(i) * V->Element(i);
  t = std::sqrt(CheckedDivide(2, t));
  for (std::int32_t i = 1; i <= n; ++i)
    if (!IsExcluded(excluded, i)) V->SetElement(i, V->Element(i) * t);
  return V;
}

double HouseholderError(const TMassiv& A, LineKind lines, std::int32_t k, std::int32_t p,
                        std::span<const std::int32_t> excluded) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, k);
  const std::int32_t n = columns ? A.mRow() : A.LeftCount();
  if (p < 1 || p > n) throw ERangeError();
  // V = w sqrt(2) / |w| with w = a - alpha e_p and |w| >= |a|: a change of a
  // by da moves alpha by |da|, w by 2 |da| and V by at most 4 sqrt(2) |da| /
  // |a|, below 6 |da| / |a|; |da| is at most the sum of the bounds.
  double squares = 0, errors = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (IsExcluded(excluded, i)) continue;
    const double a = (columns ? A.Element(i, k) : A.Element(k, i)).AsDouble();
    squares += a * a;
    errors += columns ? A.ElementError(i, k) : A.ElementError(k, i);
  }
  return squares > 0 ? 6 * errors / std::sqrt(squares) + BoundSlack : 0;
}

namespace {

// The bounds of the first n elements of V into errors: vError for each that
// takes part, and its own rounding (those that take no part are 0, exactly).
void VectorErrors(const TVector& V, std::int32_t n, double vError, double* errors) {
  const Real* v = V.Data();
  for (std::int32_t i = 0; i < n; ++i)
    errors[i] = v[i].IsZero() ? 0 : vError + ElementRounding * std::fabs(v[i].AsDouble());
}

// The bound of a sum s = sum of a[i step] v[i] from the bounds of both.
double SumError(const Real* a, const double* ea, std::ptrdiff_t step, const Real* v,
                const double* ev, std::int32_t n) {
  double bound = 0, magnitude = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double ai = std::fabs(a[i * step].AsDouble()), vi = std::fabs(v[i].AsDouble());
    bound += vi * ea[i * step] + ai * ev[i];
    magnitude += ai * vi;
  }
  return bound + BoundSlack * magnitude;
}

}  // namespace

void ReflectRows(const TVector& V, TMassiv& A, double vError) {
  const std::int32_t m = A.mRow();
  const std::int32_t n = A.nCol();
  if (V.Count() < m) throw ERangeError();
  if (!A.WithinReach()) throw ERangeError();
  const std::int32_t relation = RelationColumn(A);
  const Real* v = V.Data();
  A.KeepErrors();
  // Work space: the bounds of V, of one column, and of the column sums.
  double* ev = Scratch<double>(2 * m + n);
  double* columnErrors = ev + m;
  double* sumErrors = ev + 2 * m;
  VectorErrors(V, m, vError, ev);
  // The column sums first, four columns at a time with their sums held in
  // registers down the rows: each sum still runs over i = 1 ... mRow in
  // order, so it is the sum of the column-by-column form, and each element's
  // new value depends only on its own column's sum. The bounds of the sums
  // (SumError, in the same order) run beside them.
  Extended* sums = Scratch<Extended>(n);
  const Real* first = A.RowData(1);
  const double* firstError = A.ErrorRow(1);
  std::int32_t c = 0;
  for (; c + 4 <= n; c += 4) {
    Extended s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    double b[4] = {0, 0, 0, 0}, t[4] = {0, 0, 0, 0};
    const Real* e = first + c;
    const double* ee = firstError + c;
    for (std::int32_t i = 0; i < m; ++i, e += n, ee += n) {
      const Extended vi = v[i];
      s0 += Extended(e[0]) * vi;
      s1 += Extended(e[1]) * vi;
      s2 += Extended(e[2]) * vi;
      s3 += Extended(e[3]) * vi;
      const double av = std::fabs(v[i].AsDouble()), evi = ev[i];
      for (int k = 0; k < 4; ++k) {
        const double ai = std::fabs(e[k].AsDouble());
        b[k] += av * ee[k] + ai * evi;
        t[k] += ai * av;
      }
    }
    sums[c] = s0;
    sums[c + 1] = s1;
    sums[c + 2] = s2;
    sums[c + 3] = s3;
    for (int k = 0; k < 4; ++k) sumErrors[c + k] = b[k] + BoundSlack * t[k];
  }
  for (; c < n; ++c) {
    Extended s0 = 0;
    const Real* e = first + c;
    for (std::int32_t i = 0; i < m; ++i, e += n) s0 += Extended(*e) * Extended(v[i]);
    sums[c] = s0;
    sumErrors[c] = SumError(first + c, firstError + c, n, v, ev, m);
  }
  // A(i, j) - V[i] s_j is -s_j V[i] + A(i, j) (the negated product rounds
  // alike): a multiple of V added to the column, by the row kernel, with the
  // cancellation rule, so that the elements a reflection makes zero in exact
  // arithmetic outside the reflected line (the dependent lines of a singular
  // matrix) are stored as zeros.
  Real* column = Scratch<Real>(m);
  Real* block = A.RowData(1);
  double* errors = A.ErrorRow(1);
  for (c = 0; c < n; ++c) {
    if (c + 1 == relation) continue;
    for (std::int32_t i = 0; i < m; ++i) {
      column[i] = block[std::size_t(i) * n + c];
      columnErrors[i] = errors[std::size_t(i) * n + c];
    }
    AddMultipleCancelled(column, columnErrors, v, ev, -sums[c], sumErrors[c], m);
    for (std::int32_t i = 0; i < m; ++i) {
      block[std::size_t(i) * n + c] = column[i];
      errors[std::size_t(i) * n + c] = columnErrors[i];
    }
    // A reflection's vector is not rational: its results are unknown.
    if (*A.UnknownColumn(c + 1) == 0) {
      ForgetLine(ColumnLine(A, c + 1), m);
      *A.UnknownColumn(c + 1) = 1;
    }
  }
}

void ReflectColumns(const TVector& V, TMassiv& A, double vError) {
  const std::int32_t left = A.LeftCount();
  if (V.Count() < left) throw ERangeError();
  if (!A.WithinReach()) throw ERangeError();
  const Real* v = V.Data();
  const std::int32_t m = A.mRow();
  A.KeepErrors();
  double* ev = Scratch<double>(left);
  VectorErrors(V, left, vError, ev);
  // row - s V is -s V + row (the negated product rounds alike): the row
  // kernel adds the multiple, with the cancellation rule as in ReflectRows.
  auto update = [&](std::int32_t row, Extended s, double sError) {
    AddMultipleCancelled(A.RowData(row), A.ErrorRow(row), v, ev, -s, sError, left);
    // Not rational, as in ReflectRows; the right-hand part keeps its own.
    if (*A.UnknownRow(row) == 0) {
      ForgetLine(RowLine(A, row), left);
      if (!A.HasRightPart()) *A.UnknownRow(row) = 1;
    }
  };
  // Four rows at a time, so that their sums (each still in its own order)
  // run side by side, and their bounds (SumError, in the same order) beside
  // them.
  std::int32_t i = 1;
  for (; i + 3 <= m; i += 4) {
    const Real* r[4] = {A.RowData(i), A.RowData(i + 1), A.RowData(i + 2), A.RowData(i + 3)};
    const double* er[4] = {A.ErrorRow(i), A.ErrorRow(i + 1), A.ErrorRow(i + 2), A.ErrorRow(i + 3)};
    Extended s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    double b[4] = {0, 0, 0, 0}, t[4] = {0, 0, 0, 0};
    for (std::int32_t j = 0; j < left; ++j) {
      const Extended vj = v[j];
      s0 += vj * Extended(r[0][j]);
      s1 += vj * Extended(r[1][j]);
      s2 += vj * Extended(r[2][j]);
      s3 += vj * Extended(r[3][j]);
      const double av = std::fabs(v[j].AsDouble()), evj = ev[j];
      for (int k = 0; k < 4; ++k) {
        const double ai = std::fabs(r[k][j].AsDouble());
        b[k] += av * er[k][j] + ai * evj;
        t[k] += ai * av;
      }
    }
    update(i, s0, b[0] + BoundSlack * t[0]);
    update(i + 1, s1, b[1] + BoundSlack * t[1]);
    update(i + 2, s2, b[2] + BoundSlack * t[2]);
    update(i + 3, s3, b[3] + BoundSlack * t[3]);
  }
  for (; i <= m; ++i) {
    const Real* row = A.RowData(i);
    Extended s = 0;
    for (std::int32_t j = 0; j < left; ++j) s += Extended(v[j]) * Extended(row[j]);
    update(i, s, SumError(row, A.ErrorRow(i), 1, v, ev, left));
  }
}

void ZeroEliminated(TMassiv& A, LineKind lines, std::int32_t k, std::int32_t p,
                    std::span<const std::int32_t> excluded) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, k);
  if (columns) {
    for (std::int32_t i = 1; i <= A.mRow(); ++i)
      if (i != p && !IsExcluded(excluded, i)) A.SetElement(i, k, Real());
  } else {
    for (std::int32_t j = 1; j <= A.LeftCount(); ++j)
      if (j != p && !IsExcluded(excluded, j)) A.SetElement(k, j, Real());
  }
}

void ScaleLine(TMassiv& A, LineKind lines, std::int32_t line, Real x, double xError,
               const std::optional<TExactValue>& xExact) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, line);
  const TExactValue exactFactor = xExact ? *xExact : ExactOfElement(x);
  const Extended factor = x;
  const double magnitude = std::fabs(x.AsDouble());
  // A sign change is exact. It leaves a hand-set element hand-set (the
  // negated value stands for the negated decimal), so a store that keeps
  // no exact values need not start to.
  const double rounding = magnitude == 1 ? 0 : ElementRounding;
  const bool signOnly = exactFactor == TExactValue::Of(1) || exactFactor == TExactValue::Of(-1);
  if (!signOnly) A.KeepExact();
  auto scale = [&](std::int32_t i, std::int32_t j) {
    const Real a = A.Element(i, j);
    const Real r = a * factor;
    const TMassiv::TExactSlot old = A.ExactSlot(i, j);
    const TMassiv::TExactSlot exact = signOnly && old.state == TMassiv::ExactState::NotDerived ? old
                                      : exactFactor.Known() ? A.ElementExact(i, j) * exactFactor
                                                            : TExactValue();
    A.SetElement(i, j, r,
                 A.ElementError(i, j) * magnitude + std::fabs(a.AsDouble()) * xError +
                     rounding * std::fabs(r.AsDouble()),
                 exact);
  };
  if (columns) {
    for (std::int32_t i = 1; i <= A.mRow(); ++i) scale(i, line);
  } else {
    for (std::int32_t j = 1; j <= A.nCol(); ++j) scale(line, j);
  }
}

void DivideLine(TMassiv& A, LineKind lines, std::int32_t line, Real x, double xError,
                std::int32_t pivot, const TExactValue& xExact) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, line);
  A.KeepExact();
  const double magnitude = std::fabs(x.AsDouble());
  auto divide = [&](std::int32_t i, std::int32_t j, bool isPivot) {
    const Real a = A.Element(i, j);
    const Real r = CheckedDivide(a, x);
    const double q = std::fabs(r.AsDouble());
    // The pivot divided by itself is 1 in exact arithmetic as well.
    A.SetElement(
        i, j, r,
        isPivot ? 0 : (A.ElementError(i, j) + q * xError) / magnitude + ElementRounding * q,
        xExact.Known() ? A.ElementExact(i, j) / xExact : TExactValue());
  };
  if (columns) {
    for (std::int32_t i = 1; i <= A.mRow(); ++i) divide(i, line, i == pivot);
  } else {
    for (std::int32_t j = 1; j <= A.nCol(); ++j) divide(line, j, j == pivot);
  }
}

std::unique_ptr<TMassiv> SymmetricPart(const TMassiv& A) {
  const std::int32_t n = std::max(0, std::min(A.mRow(), A.LeftCount()));
  auto R = std::make_unique<TMassiv>(n, n, 0);
  for (std::int32_t j = 1; j <= n; ++j) {
    R->SetElement(j, j, A.Element(j, j));
    for (std::int32_t i = 1; i < j; ++i) {
      const Real v = (Extended(A.Element(i, j)) + A.Element(j, i)) / 2;
      R->SetElement(j, i, v);
      R->SetElement(i, j, v);
    }
  }
  return R;
}

void SetMirroredMean(TMassiv& A, std::int32_t i, std::int32_t j) {
  A.KeepExact();
  const TExactValue mean = (A.ElementExact(j, i) + A.ElementExact(i, j)) / TExactValue::Of(2);
  // A pair that is exactly opposite but rounded differently (two computed
  // thirds, one negated) has a mean of exactly 0, stored as 0 like every
  // cancelled zero whose exact value is known.
  const Real v =
      mean.IsZero() ? Real() : Real((Extended(A.Element(j, i)) + Extended(A.Element(i, j))) / 2);
  const double error = std::max(A.ElementError(i, j), A.ElementError(j, i)) +
                       ElementRounding * std::fabs(v.AsDouble());
  A.SetElement(i, j, v, error, mean);
  A.SetElement(j, i, v, error, mean);
}

void Symmetrize(TMassiv& A) {
  if (!A.IsSquare()) return;
  for (std::int32_t i = 1; i <= A.mRow(); ++i)
    for (std::int32_t j = 1; j <= A.LeftCount(); ++j)
      if (Extended(A.Element(i, j)) != Extended(A.Element(j, i))) SetMirroredMean(A, i, j);
}

void FloorAll(TMassiv& A) {
  const std::int32_t relation = RelationColumn(A);
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    for (std::int32_t j = 1; j <= A.nCol(); ++j) {
      if (j == relation) continue;
      const Extended x = A.Element(i, j);
      const Extended a = std::trunc(x);
      A.SetElement(i, j, x >= 0 || x == a ? a : a - 1);
    }
  }
}

std::int32_t UnitColumnRow(const TMassiv& A, std::int32_t j) {
  CheckColumn(A, j);
  const Extended tolerance = ZeroTolerance;
  std::int32_t pos = 0;
  std::int32_t zeros = 0;
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    const Extended v = A.Element(i, j);
    if (std::fabs(v - 1) < tolerance)
      pos = i;
    else if (std::fabs(v) < tolerance)
      ++zeros;
    else
      return 0;
  }
  return zeros == A.mRow() - 1 && pos >= 1 && pos < A.mRow() ? pos : 0;
}

bool SingleNonZero(const TMassiv& A, LineKind lines, std::int32_t line, std::int32_t& pos) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, line);
  const std::int32_t n = columns ? A.mRow() : A.LeftCount();
  std::int32_t count = 0;
  bool isOne = false;
  for (std::int32_t e = 1; e <= n; ++e) {
    const Real v = columns ? A.Element(e, line) : A.Element(line, e);
    if (!v.IsZero()) {
      ++count;
      pos = e;
      isOne = v.AsDouble() == 1.0;
    }
  }
  return count == 1 && !isOne;
}

namespace {

// A sum or a difference of two lines is a combination like a Gauss step and
// takes the same cancellation rule: the difference of two differently rounded
// copies of 1/3 is 0. x and y come with their bounds; the result's goes to
// `error` (for a product or a quotient its own rounding, as for an element
// set any other way).
// The exact values of x and y give that of the result (`exact`, unknown for
// a quotient): a known exact 0 makes a sum or difference 0, and a known
// non-zero keeps the value the rule would have made 0.
Real Apply(TLineOperation op, Real x, double ex, const TExactValue& xExact, Real y, double ey,
           const TExactValue& yExact, double& error, TExactValue& exact) {
  error = 0;
  exact = TExactValue();
  switch (op) {
    case loSum:
    case loDifference: {
      const double xd = x.AsDouble(), yd = op == loSum ? y.AsDouble() : -y.AsDouble();
      const Real r = Extended(xd) + Extended(yd);
      const double before = (ex + ey) + BoundSlack * (std::fabs(xd) + std::fabs(yd));
      exact = op == loSum ? xExact + yExact : xExact - yExact;
      if (exact.IsZero()) return Real();
      if (!exact.Known() && CancelsToZero(r.AsDouble(), xd, yd, before)) return Real();
      error = BoundAfter(r.AsDouble(), before);
      return r;
    }
    case loProduct: {
      const Real r = Extended(x) * Extended(y);
      error = TMassiv::InputError(r);
      exact = xExact * yExact;
      return r;
    }
    case loQuotient: {
      // y = 0 gives 0 as well, so the division below never meets a zero.
      const Real r = std::fabs(Extended(x)) + std::fabs(Extended(y)) == std::fabs(Extended(x))
                         ? Real()
                         : Real(Extended(x) / Extended(y));
      error = TMassiv::InputError(r);
      return r;
    }
  }
  return Real();
}

bool KnownOperation(TLineOperation op) { return op >= loSum && op <= loQuotient; }

}  // namespace

std::int32_t LineArithmetic(const TMassiv& A, TMassiv& R, TLineOperation op, std::int32_t a,
                            std::int32_t b, LineKind lines) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, a);
  CheckLine(A, lines, b);
  if (columns ? R.mRow() != A.mRow() || R.nCol() < 1 : R.mRow() < 1 || R.nCol() != A.nCol())
    throw ERangeError();
  if (!KnownOperation(op)) return 1;

  // The result of a sum or difference keeps its bounds, so that a further
  // step on it knows them; those of a product or quotient are its rounding.
  if (op == loSum || op == loDifference) R.KeepErrors();
  R.KeepExact();
  double error = 0;
  TExactValue exact;
  if (columns) {
    for (std::int32_t e = 1; e <= A.mRow(); ++e) {
      const Real r =
          Apply(op, A.Element(e, a), A.ElementError(e, a), A.ElementExact(e, a), A.Element(e, b),
                A.ElementError(e, b), A.ElementExact(e, b), error, exact);
      R.SetElement(e, 1, r, error, exact);
    }
  } else {
    for (std::int32_t e = 1; e <= A.nCol(); ++e) {
      const Real r =
          Apply(op, A.Element(a, e), A.ElementError(a, e), A.ElementExact(a, e), A.Element(b, e),
                A.ElementError(b, e), A.ElementExact(b, e), error, exact);
      R.SetElement(1, e, r, error, exact);
    }
  }
  if (op != loQuotient || !columns) return 1;

  // The ratio test of the simplex method: among the rows above the objective
  // row with a positive divisor, the least non-negative quotient; the first
  // such row wins a tie.
  const std::int32_t m = R.mRow();
  if (m < 1) return m;
  auto qualifies = [&](std::int32_t e) { return A.Element(e, b) > 0 && R.Element(e, 1) >= 0; };
  std::int32_t k = 1;
  while (!qualifies(k) && k < m) ++k;
  for (std::int32_t e = k + 1; e <= m - 1; ++e)
    if (qualifies(e) && R.Element(e, 1) < R.Element(k, 1)) k = e;
  return k;
}

}  // namespace zv
