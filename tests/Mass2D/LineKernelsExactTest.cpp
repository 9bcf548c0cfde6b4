// The combining, rotating and reflecting line kernels against their
// statements carried out element by element in Extended through the checked
// element access, bit for bit, on stores with and without right-hand part.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Mass2D/Errors.h"
#include "Mass2D/LineKernels.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using test_support::RandomElement;

std::int32_t Relation(const TMassiv& A) { return A.HasRightPart() ? A.LeftCount() + 1 : 0; }

// The cancellation rule: a sum not above 2^-30 times the larger of its two
// operands is exactly zero.
Real Cancel(Extended product, Extended old) {
  const Extended fresh = product + old;
  return std::fabs(fresh) <= 0x1p-30L * std::max(std::fabs(product), std::fabs(old)) ? Real()
                                                                                     : Real(fresh);
}

void AddRowLiterally(TMassiv& A, std::int32_t src, std::int32_t tgt, Extended x) {
  for (std::int32_t j = 1; j <= A.nCol(); ++j)
    if (j != Relation(A)) A.SetElement(tgt, j, Cancel(x * A.Element(src, j), A.Element(tgt, j)));
}

void AddColumnLiterally(TMassiv& A, std::int32_t src, std::int32_t tgt, Extended x) {
  for (std::int32_t i = 1; i <= A.mRow(); ++i)
    A.SetElement(i, tgt, Cancel(x * A.Element(i, src), A.Element(i, tgt)));
}

void RotateRowsLiterally(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s) {
  for (std::int32_t j = 1; j <= A.nCol(); ++j) {
    if (j == Relation(A)) continue;
    const Extended u = A.Element(a, j), v = A.Element(b, j);
    A.SetElement(a, j, Cancel(c * u, -s * v));
    A.SetElement(b, j, Cancel(s * u, c * v));
  }
}

void RotateColumnsLiterally(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s) {
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    const Extended u = A.Element(i, a), v = A.Element(i, b);
    A.SetElement(i, a, Cancel(c * u, s * v));
    A.SetElement(i, b, Cancel(-s * u, c * v));
  }
}

void ReflectRowsLiterally(const TVector& V, TMassiv& A) {
  for (std::int32_t j = 1; j <= A.nCol(); ++j) {
    if (j == Relation(A)) continue;
    Extended s = 0;
    for (std::int32_t i = 1; i <= A.mRow(); ++i) s += A.Element(i, j) * V.Element(i);
    for (std::int32_t i = 1; i <= A.mRow(); ++i)
      A.SetElement(i, j, Cancel(-(V.Element(i) * s), A.Element(i, j)));
  }
}

void ReflectColumnsLiterally(const TVector& V, TMassiv& A) {
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    Extended s = 0;
    for (std::int32_t j = 1; j <= A.LeftCount(); ++j) s += V.Element(j) * A.Element(i, j);
    for (std::int32_t j = 1; j <= A.LeftCount(); ++j)
      A.SetElement(i, j, Cancel(-(s * V.Element(j)), A.Element(i, j)));
  }
}

void ExpectSameBits(const TMassiv& a, const TMassiv& b, const std::string& where) {
  for (std::int32_t i = 1; i <= a.mRow(); ++i)
    for (std::int32_t j = 1; j <= a.nCol(); ++j)
      ASSERT_EQ(a.Element(i, j).Bytes(), b.Element(i, j).Bytes())
          << where << " element " << i << "," << j;
}

// Stores whose rows are nearly multiples of each other (so that sums cancel
// to nothing, to just above the threshold 2^-30 and to just below it), with
// zeros, and of spread exponents.
std::unique_ptr<TMassiv> Store(std::mt19937_64& gen, std::int32_t m, std::int32_t n,
                               std::int32_t rp, int kind) {
  auto A = std::make_unique<TMassiv>(m, n, rp);
  const Real base = RandomElement(gen, -2, 2);
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      Real v = RandomElement(gen, kind == 2 ? -60 : -3, kind == 2 ? 60 : 3);
      if (kind == 1) v = Real(Extended(base) * (j % 3 + 1) * (1 + (gen() % 5) * 0x1p-32L));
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
        start->SetElement(b, j, -x * start->Element(a, j) * (1 + (gen() % 4) * 0x1p-31L));
      for (std::int32_t i = 1; i <= m; ++i)
        start->SetElement(i, q, -x * start->Element(i, p) * (1 + (gen() % 4) * 0x1p-31L));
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
  TVector V(2);
  EXPECT_THROW(ReflectRows(V, *A), ERangeError);
  EXPECT_THROW(ReflectColumns(V, *A), ERangeError);
}

}  // namespace
}  // namespace zv
