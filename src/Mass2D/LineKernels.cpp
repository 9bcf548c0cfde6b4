#include "Mass2D/LineKernels.h"

#include <algorithm>
#include <cmath>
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
// only when a longer line than before comes.
template <class T>
T* Scratch(std::int32_t n) {
  thread_local std::vector<T> space;
  if (space.size() < std::size_t(n)) space.resize(std::size_t(n));
  return space.data();
}

// The cancellation rule for a rotated element x u + y v, which the rotation
// kernel has stored narrowed: exactly zero when the Extended sum is not above
// CancelRatio times the larger of the two products (CancelledSum, which
// otherwise narrows the same sum again). A stored result above twice the
// ratio times the sum of the products' magnitudes cannot be such a sum and is
// kept without the Extended test.
Real RotatedCancelled(Real rotated, Extended x, Extended u, Extended y, Extended v) {
  const double products =
      std::fabs(static_cast<double>(x * u)) + std::fabs(static_cast<double>(y * v));
  if (!(std::fabs(rotated.AsDouble()) <= 2 * static_cast<double>(CancelRatio) * products))
    return rotated;
  return CancelledSum(x * u, y * v);
}

// RotateNarrowed by the cancellation rule of the combining kernels: the
// element kernel rotates (its vector and element-by-element forms agree bit
// for bit), and the results that cancel are then set to zero from the old
// values, which are kept for that.
void RotateCancelled(Real* a, Real* b, std::ptrdiff_t step, std::int32_t n, const TRotation& r) {
  if (n <= 0) return;
  Real* old = Scratch<Real>(2 * n);
  for (std::int32_t i = 0; i < n; ++i) {
    old[2 * i] = a[i * step];
    old[2 * i + 1] = b[i * step];
  }
  RotateNarrowed(a, b, step, n, r);
  for (std::int32_t i = 0; i < n; ++i) {
    const Extended u = old[2 * i], v = old[2 * i + 1];
    a[i * step] = RotatedCancelled(a[i * step], r.aa, u, r.ab, v);
    b[i * step] = RotatedCancelled(b[i * step], r.ba, u, r.bb, v);
  }
}

}  // namespace

void MoveColumn(TMassiv& A, std::int32_t from, std::int32_t to) {
  CheckColumn(A, from);
  CheckColumn(A, to);
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    const Real v = A.Element(i, from);
    if (from < to) {
      for (std::int32_t j = from + 1; j <= to; ++j) A.SetElement(i, j - 1, A.Element(i, j));
    } else {
      for (std::int32_t j = from - 1; j >= to; --j) A.SetElement(i, j + 1, A.Element(i, j));
    }
    A.SetElement(i, to, v);
  }
}

void MoveRow(TMassiv& A, std::int32_t from, std::int32_t to) {
  CheckRow(A, from);
  CheckRow(A, to);
  for (std::int32_t j = 1; j <= A.nCol(); ++j) {
    const Real v = A.Element(from, j);
    if (from < to) {
      for (std::int32_t i = from + 1; i <= to; ++i) A.SetElement(i - 1, j, A.Element(i, j));
    } else {
      for (std::int32_t i = from - 1; i >= to; --i) A.SetElement(i + 1, j, A.Element(i, j));
    }
    A.SetElement(to, j, v);
  }
}

void ExchangeLines(TMassiv& A, LineKind lines, std::int32_t a, std::int32_t b) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, a);
  CheckLine(A, lines, b);
  if (columns) {
    for (std::int32_t i = 1; i <= A.mRow(); ++i) {
      const Real v = A.Element(i, a);
      A.SetElement(i, a, A.Element(i, b));
      A.SetElement(i, b, v);
    }
  } else {
    for (std::int32_t j = 1; j <= A.nCol(); ++j) {
      const Real v = A.Element(a, j);
      A.SetElement(a, j, A.Element(b, j));
      A.SetElement(b, j, v);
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

void AddRowMultiple(TMassiv& A, std::int32_t src, std::int32_t tgt, const Extended& x) {
  CheckRowsReachable(A, src, tgt);
  const Real* source = A.RowData(src);
  Real* target = A.RowData(tgt);
  ForEachRowPart(A, [&](std::int32_t offset, std::int32_t count) {
    if (src != tgt) {
      AddMultipleCancelled(target + offset, source + offset, x, count);
      return;
    }
    // A row added to itself: the kernel's lines would overlap.
    for (std::int32_t j = offset; j < offset + count; ++j) {
      const Extended old = target[j];
      target[j] = CancelledSum(x * source[j], old);
    }
  });
}

void AddColumnMultiple(TMassiv& A, std::int32_t src, std::int32_t tgt, const Extended& x) {
  CheckColumn(A, src);
  CheckColumn(A, tgt);
  const std::int32_t m = A.mRow();
  if (m <= 0) return;
  if (src == tgt || !A.WithinReach()) {
    for (std::int32_t i = 1; i <= m; ++i) {
      const Extended old = A.Element(i, tgt);
      A.SetElement(i, tgt, CancelledSum(x * A.Element(i, src), old));
    }
    return;
  }
  AddMultipleCancelled(A.RowData(1) + (tgt - 1), A.RowData(1) + (src - 1), x, m, A.nCol());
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
  // Rows rotate with G(c, s) from the left, columns with G(c, s) from the
  // right, hence the opposite signs of s.
  return TGivens{x / r, rows ? -y / r : y / r, r};
}

void RotateRows(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s) {
  CheckRowsReachable(A, a, b);
  Real* rowA = A.RowData(a);
  Real* rowB = A.RowData(b);
  const TRotation r{c, -s, s, c};
  ForEachRowPart(A, [&](std::int32_t offset, std::int32_t count) {
    RotateCancelled(rowA + offset, rowB + offset, 1, count, r);
  });
}

void RotateColumns(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s) {
  CheckColumn(A, a);
  CheckColumn(A, b);
  if (!A.WithinReach()) {
    for (std::int32_t i = 1; i <= A.mRow(); ++i) {
      const Extended u = A.Element(i, a);
      const Extended v = A.Element(i, b);
      A.SetElement(i, a, CancelledSum(c * u, s * v));
      A.SetElement(i, b, CancelledSum(-s * u, c * v));
    }
    return;
  }
  if (A.mRow() <= 0) return;
  RotateCancelled(A.RowData(1) + (a - 1), A.RowData(1) + (b - 1), A.nCol(), A.mRow(),
                  TRotation{c, s, -s, c});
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
  return TJacobi{c, tt * c, app - tt * apq, aqq + tt * apq};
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

void ReflectRows(const TVector& V, TMassiv& A) {
  const std::int32_t m = A.mRow();
  const std::int32_t n = A.nCol();
  if (V.Count() < m) throw ERangeError();
  if (!A.WithinReach()) throw ERangeError();
  const std::int32_t relation = RelationColumn(A);
  const Real* v = V.Data();
  // The column sums first, four columns at a time with their sums held in
  // registers down the rows: each sum still runs over i = 1 ... mRow in
  // order, so it is the sum of the column-by-column form, and each element's
  // new value depends only on its own column's sum.
  Extended* sums = Scratch<Extended>(n);
  const Real* first = A.RowData(1);
  std::int32_t c = 0;
  for (; c + 4 <= n; c += 4) {
    Extended s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    const Real* e = first + c;
    for (std::int32_t i = 0; i < m; ++i, e += n) {
      const Extended vi = v[i];
      s0 += Extended(e[0]) * vi;
      s1 += Extended(e[1]) * vi;
      s2 += Extended(e[2]) * vi;
      s3 += Extended(e[3]) * vi;
    }
    sums[c] = s0;
    sums[c + 1] = s1;
    sums[c + 2] = s2;
    sums[c + 3] = s3;
  }
  for (; c < n; ++c) {
    Extended s0 = 0;
    const Real* e = first + c;
    for (std::int32_t i = 0; i < m; ++i, e += n) s0 += Extended(*e) * Extended(v[i]);
    sums[c] = s0;
  }
  // A(i, j) - V[i] s_j is -s_j V[i] + A(i, j) (the negated product rounds
  // alike): a multiple of V added to the column, by the row kernel, with the
  // cancellation rule, so that the elements a reflection makes zero in exact
  // arithmetic outside the reflected line (the dependent lines of a singular
  // matrix) are stored as zeros.
  Real* column = Scratch<Real>(m);
  for (c = 0; c < n; ++c) {
    if (c + 1 == relation) continue;
    for (std::int32_t i = 0; i < m; ++i) column[i] = first[std::size_t(i) * n + c];
    AddMultipleCancelled(column, v, -sums[c], m);
    for (std::int32_t i = 0; i < m; ++i) A.RowData(i + 1)[c] = column[i];
  }
}

void ReflectColumns(const TVector& V, TMassiv& A) {
  const std::int32_t left = A.LeftCount();
  if (V.Count() < left) throw ERangeError();
  if (!A.WithinReach()) throw ERangeError();
  const Real* v = V.Data();
  const std::int32_t m = A.mRow();
  // row - s V is -s V + row (the negated product rounds alike): the row
  // kernel adds the multiple, with the cancellation rule as in ReflectRows.
  auto update = [&](Real* row, Extended s) { AddMultipleCancelled(row, v, -s, left); };
  // Four rows at a time, so that their sums (each still in its own order)
  // run side by side.
  std::int32_t i = 1;
  for (; i + 3 <= m; i += 4) {
    Real* r0 = A.RowData(i);
    Real* r1 = A.RowData(i + 1);
    Real* r2 = A.RowData(i + 2);
    Real* r3 = A.RowData(i + 3);
    Extended s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (std::int32_t j = 0; j < left; ++j) {
      const Extended vj = v[j];
      s0 += vj * Extended(r0[j]);
      s1 += vj * Extended(r1[j]);
      s2 += vj * Extended(r2[j]);
      s3 += vj * Extended(r3[j]);
    }
    update(r0, s0);
    update(r1, s1);
    update(r2, s2);
    update(r3, s3);
  }
  for (; i <= m; ++i) {
    Real* row = A.RowData(i);
    Extended s = 0;
    for (std::int32_t j = 0; j < left; ++j) s += Extended(v[j]) * Extended(row[j]);
    update(row, s);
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

void ScaleLine(TMassiv& A, LineKind lines, std::int32_t line, Real x) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, line);
  const Extended factor = x;
  if (columns) {
    for (std::int32_t i = 1; i <= A.mRow(); ++i) A.SetElement(i, line, A.Element(i, line) * factor);
  } else {
    for (std::int32_t j = 1; j <= A.nCol(); ++j) A.SetElement(line, j, A.Element(line, j) * factor);
  }
}

void DivideLine(TMassiv& A, LineKind lines, std::int32_t line, Real x) {
  const bool columns = lines == LineKind::Columns;
  CheckLine(A, lines, line);
  if (columns) {
    for (std::int32_t i = 1; i <= A.mRow(); ++i)
      A.SetElement(i, line, CheckedDivide(A.Element(i, line), x));
  } else {
    for (std::int32_t j = 1; j <= A.nCol(); ++j)
      A.SetElement(line, j, CheckedDivide(A.Element(line, j), x));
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

void Symmetrize(TMassiv& A) {
  if (!A.IsSquare()) return;
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    for (std::int32_t j = 1; j <= A.LeftCount(); ++j) {
      const Extended aij = A.Element(i, j);
      const Extended aji = A.Element(j, i);
      if (aij != aji) {
        const Real v = (aji + aij) / 2;
        A.SetElement(i, j, v);
        A.SetElement(j, i, v);
      }
    }
  }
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
// copies of 1/3 is 0.
Real Apply(TLineOperation op, Extended x, Extended y) {
  switch (op) {
    case loSum:
      return CancelledSum(x, y);
    case loDifference:
      return CancelledSum(x, -y);
    case loProduct:
      return x * y;
    case loQuotient:
      // y = 0 gives 0 as well, so the division below never meets a zero.
      return std::fabs(x) + std::fabs(y) == std::fabs(x) ? 0 : x / y;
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

  if (columns) {
    for (std::int32_t e = 1; e <= A.mRow(); ++e)
      R.SetElement(e, 1, Apply(op, A.Element(e, a), A.Element(e, b)));
  } else {
    for (std::int32_t e = 1; e <= A.nCol(); ++e)
      R.SetElement(1, e, Apply(op, A.Element(a, e), A.Element(b, e)));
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
