#include "Mass2D/Norms.h"

#include <cmath>
#include <memory>

#include "Mass2D/Eigen.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Operations.h"

namespace zv {

namespace {

// The largest sum of magnitudes over the columns (byRows false) or the rows
// of the coefficient part, each sum narrowed after every addition.
Real LargestLineSum(const TMassiv& A, bool byRows) {
  const std::int32_t lines = byRows ? A.mRow() : A.LeftCount();
  const std::int32_t length = byRows ? A.LeftCount() : A.mRow();
  Real best = 0.0L;
  for (std::int32_t l = 1; l <= lines; ++l) {
    Real s = 0.0L;
    for (std::int32_t k = 1; k <= length; ++k)
      s = std::fabs(Extended(byRows ? A.Element(l, k) : A.Element(k, l))) + s;
    if (s > best) best = s;
  }
  return best;
}

}  // namespace

Real Norm1(const TMassiv& A) { return LargestLineSum(A, false); }

Real NormInf(const TMassiv& A) { return LargestLineSum(A, true); }

Real NormE(const TMassiv& A) {
  Real s = 0.0L;
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    for (std::int32_t j = 1; j <= A.LeftCount(); ++j) {
      const Extended a = A.Element(i, j);
      s = a * a + s;
    }
  }
  return std::sqrt(Extended(s));
}

Real Norm2Cond(const TMassiv& A, bool condition) {
  // The work stores are released on every path, also when a step fails.
  const std::unique_ptr<TMassiv> T = Transpose(A);
  const std::unique_ptr<TMassiv> P = Multiply(A, *T);
  const std::int32_t n = A.mRow();
  const std::unique_ptr<TMassiv> E = Spectrum(*P);
  // A store without rows has no eigenvalues: both extremes stay 0.
  Real smallest = n > 0 ? std::fabs(Extended(E->Element(1, 1))) : 0.0L;
  Real largest = 0.0L;
  const bool oneColumn = E->nCol() == 1;
  for (std::int32_t i = 1; i <= n; ++i) {
    const Extended re = E->Element(i, 1);
    const Real v = oneColumn ? std::fabs(re) : [&] {
      const Extended im = E->Element(i, 2);
      return std::sqrt(re * re + im * im);
    }();
    if (v > largest) largest = v;
    if (v < smallest) smallest = v;
  }
  if (!condition) return std::sqrt(Extended(largest));
  const Extended numerator = std::sqrt(Extended(largest));
  const Extended denominator = std::sqrt(Extended(smallest));
  return CheckedDivide(numerator, denominator);
}

}  // namespace zv
