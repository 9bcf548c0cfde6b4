#include "Mass2D/Operations.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LU.h"

namespace zv {

namespace {

// Element-wise sum or difference of the coefficient parts.
std::unique_ptr<TMassiv> AddOrSubtract(const TMassiv& a, const TMassiv& b, bool subtract) {
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  if (m != b.mRow() || n != b.LeftCount()) return nullptr;
  auto r = std::make_unique<TMassiv>(m, n, 0);
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      const Extended x = a.Element(i, j), y = b.Element(i, j);
      r->SetElement(i, j, subtract ? x - y : x + y);
    }
  return r;
}

// The matrix product through the checked access, in the order i, j, k.
void ProductChecked(const TMassiv& a, const TMassiv& b, TMassiv& r) {
  const std::int32_t inner = a.LeftCount();
  for (std::int32_t i = 1; i <= r.mRow(); ++i)
    for (std::int32_t j = 1; j <= r.nCol(); ++j) {
      Real s;
      for (std::int32_t k = 1; k <= inner; ++k)
        s = Extended(b.Element(k, j)) * Extended(a.Element(i, k)) + Extended(s);
      r.SetElement(i, j, s);
    }
}

// The same sums, row by row: the running sums of row i are kept in the row of
// the result and each takes its terms in the order k = 1 ... inner.
void ProductByRows(const TMassiv& a, const TMassiv& b, TMassiv& r) {
  const std::int32_t inner = a.LeftCount(), cols = r.nCol();
  if (inner <= 0) return;
  // The largest and the smallest non-zero magnitude of the operands bound
  // every product and running sum; inside these bounds the kernel can leave
  // out its range tests.
  auto magnitudes = [](const Real* row, std::int32_t n, double& largest, double& smallest) {
    for (std::int32_t j = 0; j < n; ++j) {
      const double v = std::fabs(row[j].AsDouble());
      largest = std::max(largest, v);
      if (v != 0) smallest = std::min(smallest, v);
    }
  };
  double largestB = 0, smallestB = HUGE_VAL;
  for (std::int32_t k = 1; k <= inner; ++k) magnitudes(b.RowData(k), cols, largestB, smallestB);
  for (std::int32_t i = 1; i <= r.mRow(); ++i) {
    double largestA = 0, smallestA = HUGE_VAL;
    magnitudes(a.RowData(i), inner, largestA, smallestA);
    const bool bounded = largestA * largestB * inner < 0x1p126 && smallestA * smallestB >= 0x1p-118;
    AddProductsNarrowed(r.RowData(i), a.RowData(i), b.RowData(1), b.nCol(), inner, cols, false,
                        bounded);
  }
}

}  // namespace

std::unique_ptr<TMassiv> Arithmetic(std::int32_t code, const TMassiv& a, const TMassiv& b) {
  switch (code) {
    case acAdd:
      return Add(a, b);
    case acSubtract:
      return Subtract(a, b);
    case acMultiply:
      return Multiply(a, b);
    case acDivide:
      return DivideByScalar(a, b);
    default:
      return nullptr;
  }
}

std::unique_ptr<TMassiv> Add(const TMassiv& a, const TMassiv& b) {
  return AddOrSubtract(a, b, false);
}

std::unique_ptr<TMassiv> Subtract(const TMassiv& a, const TMassiv& b) {
  return AddOrSubtract(a, b, true);
}

std::unique_ptr<TMassiv> Multiply(const TMassiv& a, const TMassiv& b) {
  const std::int32_t mA = a.mRow(), nA = a.LeftCount(), mB = b.mRow(), nB = b.LeftCount();
  const bool product = nA == mB;
  if (!product && !a.IsScalar() && !b.IsScalar()) return nullptr;
  std::int32_t rows = mA, cols = product ? nB : nA;
  if (a.IsScalar()) {
    rows = mB;
    cols = nB;
  }
  auto r = std::make_unique<TMassiv>(rows, cols, 0);
  if (product) {
    if (a.WithinReach() && b.WithinReach() && r->WithinReach())
      ProductByRows(a, b, *r);
    else
      ProductChecked(a, b, *r);
    return r;
  }
  // One operand is 1 x 1: the multiple of the other one.
  const TMassiv& other = a.IsScalar() ? b : a;
  const Extended factor = a.IsScalar() ? a.Element(1, 1) : b.Element(1, 1);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j)
      r->SetElement(i, j, Extended(other.Element(i, j)) * factor);
  return r;
}

std::unique_ptr<TMassiv> DivideByScalar(const TMassiv& a, const TMassiv& b) {
  if (!b.IsScalar()) return nullptr;
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  const Extended divisor = b.Element(1, 1);
  auto r = std::make_unique<TMassiv>(m, n, 0);
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j)
      r->SetElement(i, j, CheckedDivide(a.Element(i, j), divisor));
  return r;
}

std::unique_ptr<TMassiv> Kronecker(const TMassiv& a, const TMassiv& b) {
  const std::int32_t mA = a.mRow(), nA = a.LeftCount(), mB = b.mRow(), nB = b.LeftCount();
  // A store without rows may have any number of columns, so the sizes of the
  // product are checked before they are formed in 32 bits.
  constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
  if (std::int64_t(mA) * mB > largest || std::int64_t(nA) * nB > largest)
    RaiseMatrixError(msg::BadArray);
  auto r = std::make_unique<TMassiv>(mA * mB, nA * nB, 0);
  for (std::int32_t i = 1; i <= mA * mB; ++i)
    for (std::int32_t j = 1; j <= nA * nB; ++j) {
      const Extended x = a.Element((i - 1) / mB + 1, (j - 1) / nB + 1);
      const Extended y = b.Element((i - 1) % mB + 1, (j - 1) % nB + 1);
      r->SetElement(i, j, x * y);
    }
  return r;
}

std::unique_ptr<TMassiv> Power(const TMassiv& a, const TMassiv& e) {
  if (!e.IsScalar() || !a.IsSquare()) return nullptr;
  const double x = e.Element(1, 1).AsDouble();
  // An exponent that does not fit a 32-bit integer gives no result rather than
  // a power of a wrongly rounded exponent.
  if (!(std::fabs(x) < 0x1p31)) return nullptr;
  std::int32_t k = static_cast<std::int32_t>(std::nearbyint(x));  // ties to even
  if (double(k) != x) {
    if (!a.IsScalar()) return nullptr;
    const Extended base = a.Element(1, 1);
    if (base < 0) return nullptr;
    if (base == 0) return TMassiv::FromScalar(Real());
    return TMassiv::FromScalar(std::exp(Extended(x) * std::log(base)));
  }
  std::unique_ptr<TMassiv> b;
  if (k < 0) {
    b = Inverse(a);
    k = -k;
  } else {
    b = a.LeftPart();
  }
  // The first factor is taken as it is: its product with the identity would
  // give the same elements.
  std::unique_ptr<TMassiv> r;
  while (k != 0) {
    if (k % 2 != 0) r = r ? Multiply(*r, *b) : b->Clone();
    k /= 2;
    if (k != 0) b = Multiply(*b, *b);
  }
  if (!r) {
    r = std::make_unique<TMassiv>(a.mRow(), a.LeftCount(), 0);
    r->MakeIdentity();
  }
  return r;
}

std::unique_ptr<TMassiv> Transpose(const TMassiv& a) {
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  auto r = std::make_unique<TMassiv>(n, m, 0);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= m; ++j) r->SetElement(i, j, a.Element(j, i));
  return r;
}

TMassiv& TransposeInPlace(TMassiv& a) {
  const std::int32_t n = a.mRow();
  if (n != a.nCol() || a.RPCount() != 0) return a;
  // The error bounds and exact values move with their elements (a factor transposed in the
  // middle of a reduction still knows which of its values are leftovers).
  for (std::int32_t i = 1; i < n; ++i)
    for (std::int32_t j = i + 1; j <= n; ++j) {
      const Real x = a.Element(i, j);
      const double error = a.ElementError(i, j);
      const TMassiv::TExactSlot exact = a.ExactSlot(i, j);
      a.SetElement(i, j, a.Element(j, i), a.ElementError(j, i), a.ExactSlot(j, i));
      a.SetElement(j, i, x, error, exact);
    }
  return a;
}

Real Trace(const TMassiv& a) {
  Real t;
  const std::int32_t n = std::min(a.mRow(), a.LeftCount());
  for (std::int32_t k = 1; k <= n; ++k) t = Extended(t) + Extended(a.Element(k, k));
  return t;
}

std::unique_ptr<TMassiv> Diagonal(const TMassiv& a) {
  const std::int32_t m = a.mRow(), nA = a.LeftCount();
  std::unique_ptr<TMassiv> r;
  if (m == 1) {
    r = std::make_unique<TMassiv>(nA, nA, 0);
    for (std::int32_t k = 1; k <= nA; ++k) r->SetElement(k, k, a.Element(1, k));
  } else if (nA == 1) {
    r = std::make_unique<TMassiv>(m, m, 0);
    for (std::int32_t k = 1; k <= m; ++k) r->SetElement(k, k, a.Element(k, 1));
  } else {
    const std::int32_t n = std::min(m, nA);
    r = std::make_unique<TMassiv>(n, n, 0);
    for (std::int32_t k = 1; k <= n; ++k) r->SetElement(k, k, a.Element(k, k));
  }
  return r;
}

std::unique_ptr<TMassiv> RowOf(std::int32_t n, const TMassiv& a) {
  if (n < 1 || n > a.mRow()) return nullptr;
  const std::int32_t cols = a.LeftCount();
  auto r = std::make_unique<TMassiv>(1, cols, 0);
  for (std::int32_t j = 1; j <= cols; ++j) r->SetElement(1, j, a.Element(n, j));
  return r;
}

std::unique_ptr<TMassiv> ColumnOf(std::int32_t n, const TMassiv& a) {
  if (n < 1 || n > a.LeftCount()) return nullptr;
  const std::int32_t rows = a.mRow();
  auto r = std::make_unique<TMassiv>(rows, 1, 0);
  for (std::int32_t i = 1; i <= rows; ++i) r->SetElement(i, 1, a.Element(i, n));
  return r;
}

std::unique_ptr<TMassiv> Identity(std::int32_t n) {
  auto r = std::make_unique<TMassiv>(n, n, 0);
  r->MakeIdentity();
  return r;
}

std::unique_ptr<TMassiv> Ones(std::int32_t n) {
  auto r = std::make_unique<TMassiv>(n, 1, 0);
  r->FillOnes();
  return r;
}

}  // namespace zv
