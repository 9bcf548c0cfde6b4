// The combining, rotating and reflecting line kernels against their
// statements carried out element by element in Extended through the checked
// element access, bit for bit, on stores with and without right-hand part.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LineKernels.h"
#include "support/CancellationRule.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using test_support::RandomElement;

// Number of the column between the coefficients and the right-hand part. Without a right-hand part
// it is 0, which no 1-based column number equals, so the skips in the row forms then have no
// effect.
std::int32_t Relation(const TMassiv& A) { return A.HasRightPart() ? A.LeftCount() + 1 : 0; }

// The cancellation rule (ElementKernels.h) for a combined element r = a u +
// b v of the terms a u and b v, with the operands' error bounds eu, ev and
// the bound coefError of the coefficients: 0 when r is within its bound and
// at most CancelShare of the larger term; the new bound into `bound`.
Real Combined(Extended a, Real u, double eu, Extended b, Real v, double ev, double coefError,
              double& bound) {
  const double ad = static_cast<double>(a), bd = static_cast<double>(b);
  const double pu = ad * u.AsDouble(), pv = bd * v.AsDouble();
  const double before = ((std::fabs(ad) * eu + std::fabs(bd) * ev) +
                         coefError * (std::fabs(u.AsDouble()) + std::fabs(v.AsDouble()))) +
                        BoundSlack * (std::fabs(pu) + std::fabs(pv));
  const Real r = Real(a * Extended(u) + b * Extended(v));
  const double magnitude = std::fabs(r.AsDouble());
  if (pu != 0 && pv != 0 && magnitude <= ZeroBoundRatio * before &&
      magnitude <= CancelShare * std::max(std::fabs(pu), std::fabs(pv))) {
    bound = 0;
    return Real();
  }
  bound = r.IsZero() ? 0 : before + ElementRounding * magnitude;
  return r;
}

// y := x u + y with the bound of x: the element of the combining kernels,
// where a zero u or x leaves y and its bound alone.
void AddLiterally(TMassiv& A, std::int32_t i, std::int32_t j, Extended x, Real u, double eu,
                  double xError) {
  const auto [value, bound] =
      test_support::CombinedByTheRule(A.Element(i, j), A.ElementError(i, j), u, eu, x, xError);
  A.SetElement(i, j, value, bound);
}

void AddRowLiterally(TMassiv& A, std::int32_t src, std::int32_t tgt, Extended x) {
  A.KeepErrors();
  for (std::int32_t j = 1; j <= A.nCol(); ++j)
    if (j != Relation(A)) AddLiterally(A, tgt, j, x, A.Element(src, j), A.ElementError(src, j), 0);
}

void AddColumnLiterally(TMassiv& A, std::int32_t src, std::int32_t tgt, Extended x) {
  A.KeepErrors();
  for (std::int32_t i = 1; i <= A.mRow(); ++i)
    AddLiterally(A, i, tgt, x, A.Element(i, src), A.ElementError(i, src), 0);
}

void RotateRowsLiterally(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s) {
  A.KeepErrors();
  for (std::int32_t j = 1; j <= A.nCol(); ++j) {
    if (j == Relation(A)) continue;
    const Real u = A.Element(a, j), v = A.Element(b, j);
    const double eu = A.ElementError(a, j), ev = A.ElementError(b, j);
    double boundA, boundB;
    const Real newA = Combined(c, u, eu, -s, v, ev, 0, boundA);
    const Real newB = Combined(s, u, eu, c, v, ev, 0, boundB);
    A.SetElement(a, j, newA, boundA);
    A.SetElement(b, j, newB, boundB);
  }
}

void RotateColumnsLiterally(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s) {
  A.KeepErrors();
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    const Real u = A.Element(i, a), v = A.Element(i, b);
    const double eu = A.ElementError(i, a), ev = A.ElementError(i, b);
    double boundA, boundB;
    const Real newA = Combined(c, u, eu, s, v, ev, 0, boundA);
    const Real newB = Combined(-s, u, eu, c, v, ev, 0, boundB);
    A.SetElement(i, a, newA, boundA);
    A.SetElement(i, b, newB, boundB);
  }
}

// The bound of an element of V (no error of its own beyond its rounding).
double VectorBound(const TVector& V, std::int32_t i) {
  return ElementRounding * std::fabs(static_cast<double>(V.Element(i)));
}

// The bound of the sum s_j of a reflection from those of its terms.
template <class Term>
double SumBound(std::int32_t count, Term term) {
  double bound = 0, magnitude = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    const auto [a, ea, v, ev] = term(k);
    bound += std::fabs(v) * ea + std::fabs(a) * ev;
    magnitude += std::fabs(a) * std::fabs(v);
  }
  return bound + BoundSlack * magnitude;
}

void ReflectRowsLiterally(const TVector& V, TMassiv& A) {
  A.KeepErrors();
  for (std::int32_t j = 1; j <= A.nCol(); ++j) {
    if (j == Relation(A)) continue;
    Extended s = 0;
    for (std::int32_t i = 1; i <= A.mRow(); ++i) s += A.Element(i, j) * V.Element(i);
    const double sError = SumBound(A.mRow(), [&](std::int32_t i) {
      return std::tuple{A.Element(i, j).AsDouble(), A.ElementError(i, j),
                        static_cast<double>(V.Element(i)), VectorBound(V, i)};
    });
    for (std::int32_t i = 1; i <= A.mRow(); ++i)
      AddLiterally(A, i, j, -s, Real(V.Element(i)), VectorBound(V, i), sError);
  }
}

void ReflectColumnsLiterally(const TVector& V, TMassiv& A) {
  A.KeepErrors();
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    Extended s = 0;
    for (std::int32_t j = 1; j <= A.LeftCount(); ++j) s += V.Element(j) * A.Element(i, j);
    const double sError = SumBound(A.LeftCount(), [&](std::int32_t j) {
      return std::tuple{A.Element(i, j).AsDouble(), A.ElementError(i, j),
                        static_cast<double>(V.Element(j)), VectorBound(V, j)};
    });
    for (std::int32_t j = 1; j <= A.LeftCount(); ++j)
      AddLiterally(A, i, j, -s, Real(V.Element(j)), VectorBound(V, j), sError);
  }
}

void ExpectSameBits(const TMassiv& a, const TMassiv& b, const std::string& where) {
  for (std::int32_t i = 1; i <= a.mRow(); ++i)
    for (std::int32_t j = 1; j <= a.nCol(); ++j) {
      ASSERT_EQ(a.Element(i, j).Bytes(), b.Element(i, j).Bytes())
          << where << " element " << i << "," << j;
      ASSERT_EQ(a.ElementError(i, j), b.ElementError(i, j))
          << where << " bound of element " << i << "," << j;
    }
}

// Stores whose rows are nearly multiples of each other (so that sums cancel
// to nothing and to a few roundings, on both sides of their bounds), with
// zeros, and of spread exponents.
std::unique_ptr<TMassiv> Store(std::mt19937_64& gen, std::int32_t m, std::int32_t n,
                               std::int32_t rp, int kind) {
  auto A = std::make_unique<TMassiv>(m, n, rp);
  const Real base = RandomElement(gen, -2, 2);
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      Real v = RandomElement(gen, kind == 2 ? -60 : -3, kind == 2 ? 60 : 3);
      if (kind == 1) v = Real(Extended(base) * (j % 3 + 1) * (1 + (gen() % 5) * 0x1p-40L));
      if (gen() % 7 == 0) v = Real();
      A->SetElement(i, j, v);
    }
  return A;
}

TEST(LineKernelsExact, AgreeWithTheElementByElementForms) {
  std::mt19937_64 gen(2024);
  for (int round = 0; round < 300; ++round) {
    const int kind = round % 3;
    const std::int32_t m = 2 + std::int32_t(gen() % 9), n = 3 + std::int32_t(gen() % 9);
    const std::int32_t rp = round % 4 == 0 ? 1 : 0;
    auto start = Store(gen, m, n, rp, kind);
    const std::string where = "round " + std::to_string(round);
    const std::int32_t a = 1 + std::int32_t(gen() % m), b = 1 + (a % m);
    const std::int32_t p = 1 + std::int32_t(gen() % n), q = 1 + (p % n);
    // A multiple that cancels row b against row a almost exactly.
    const Extended ratio = start->Element(a, 1).IsZero()
                               ? 0.5L
                               : -Extended(start->Element(b, 1)) / start->Element(a, 1);
    Extended x = kind == 1 ? ratio : Extended(RandomElement(gen, -4, 4));
    if (round % 5 == 4) {
      // An element multiplier whose multiple of row a nearly cancels row b
      // (and column p against column q).
      x = Extended(RandomElement(gen, -1, 1));
      for (std::int32_t j = 1; j <= n; ++j)
        start->SetElement(
            b, j,
            -x * start->Element(a, j) * (1 + (gen() % 4) * (gen() % 2 == 0 ? 0x1p-39L : 0x1p-22L)));
      for (std::int32_t i = 1; i <= m; ++i)
        start->SetElement(
            i, q,
            -x * start->Element(i, p) * (1 + (gen() % 4) * (gen() % 2 == 0 ? 0x1p-39L : 0x1p-22L)));
    }
    Extended c = std::cos(Extended(round)), s = std::sin(Extended(round));

    auto fast = start->Clone(), slow = start->Clone();
    AddRowMultiple(*fast, a, b, x);
    AddRowLiterally(*slow, a, b, x);
    ExpectSameBits(*fast, *slow, where + " rows");
    AddColumnMultiple(*fast, p, q, x);
    AddColumnLiterally(*slow, p, q, x);
    ExpectSameBits(*fast, *slow, where + " columns");
    if (kind == 1) {
      // The rotation that zeroes element (b, 1) with row a: the rows are
      // nearly multiples of each other, so row b cancels almost everywhere.
      const TGivens g = GivensParameters(*fast, LineKind::Rows, a, b, 1);
      c = g.c;
      s = g.s;
    }
    RotateRows(*fast, a, b, c, s);
    RotateRowsLiterally(*slow, a, b, c, s);
    ExpectSameBits(*fast, *slow, where + " row rotation");
    RotateColumns(*fast, p, q, c, s);
    RotateColumnsLiterally(*slow, p, q, c, s);
    ExpectSameBits(*fast, *slow, where + " column rotation");

    TVector V(std::max(m, n));
    for (std::int32_t k = 1; k <= V.Count(); ++k) V.SetElement(k, RandomElement(gen, -2, 0));
    ReflectRows(V, *fast);
    ReflectRowsLiterally(V, *slow);
    ExpectSameBits(*fast, *slow, where + " left reflection");
    ReflectColumns(V, *fast);
    ReflectColumnsLiterally(V, *slow);
    ExpectSameBits(*fast, *slow, where + " right reflection");
  }
}

TEST(LineKernelsExact, ShortReflectionVectorIsARangeError) {
  auto A = std::make_unique<TMassiv>(3, 3);
  // Two elements are too few for three rows and also for three coefficient columns.
  TVector V(2);
  EXPECT_THROW(ReflectRows(V, *A), ERangeError);
  EXPECT_THROW(ReflectColumns(V, *A), ERangeError);
}

}  // namespace
}  // namespace zv
