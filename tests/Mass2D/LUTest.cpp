#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LU.h"
#include "Mass2D/Operations.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using test_support::Make;
using test_support::Rows;

// Builds an m by n matrix without a right part from f(i, j), with both indices counted from 1. f
// is called once for each element, row by row; callbacks that draw from a random generator depend
// on this order, and swapping the loops would change their matrices.
std::unique_ptr<TMassiv> Generate(std::int32_t m, std::int32_t n,
                                  const std::function<Extended(int, int)>& f) {
  auto a = std::make_unique<TMassiv>(m, n, 0);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) a->SetElement(i, j, f(i, j));
  return a;
}

std::unique_ptr<TMassiv> Hilbert(int n) {
  return Generate(n, n, [](int i, int j) { return 1.0L / (i + j - 1); });
}
// Frank's matrix: n + 1 - max(i, j) on and above the subdiagonal; det 1.
std::unique_ptr<TMassiv> Frank(int n) {
  // For n = 3 the rows are 3 2 1, 2 2 1 and 0 1 1, with determinant 3 - 4 + 2 = 1.
  return Generate(n, n, [n](int i, int j) { return j >= i - 1 ? n + 1 - std::max(i, j) : 0; });
}
// Wilkinson's matrix of maximal growth under partial pivoting: 1 on the
// diagonal and in the last column, -1 below the diagonal; det 2^(n-1).
std::unique_ptr<TMassiv> Wilkinson(int n) {
  // The last column is tested first, so every row ends in 1. In the reference search, step 1 turns
  // the later entries of that column into 2, which then beat the remaining diagonal 1s as pivot;
  // this is where a whole-matrix search departs from partial pivoting.
  return Generate(n, n, [n](int i, int j) -> Extended {
    if (j == n || i == j) return 1;
    return i > j ? -1 : 0;
  });
}

// After step i the value is the binomial of n - k + i over i, so each division comes out whole:
// for 5 over 2 it goes 1, 4, then 4 * 5 / 2 = 10. With k = 0 the loop is skipped and the result is
// 1.
Extended Binomial(int n, int k) {
  Extended r = 1;
  for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
  return r;
}

// ---- Determinant ----

struct DetCase {
  // Becomes the suffix of the test's name, so it must be unique within its list and hold only
  // letters, digits and underscores.
  const char* name;
  // A function rather than a matrix, because googletest copies the parameters and a unique_ptr
  // cannot be copied.
  std::function<std::unique_ptr<TMassiv>()> make;
  Extended det;
  Extended relativeError;  // 0: exact
};

class Determinants : public testing::TestWithParam<DetCase> {};

TEST_P(Determinants, MatchKnownValues) {
  const auto& c = GetParam();
  const Extended det = Determinant(*c.make());
  // The exact branch also serves the expected zeros, for which the ratio below would divide by
  // zero. The expected value is narrowed to an element first.
  if (c.relativeError == 0) {
    EXPECT_EQ(double(det), double(Real(c.det)));
  } else {
    EXPECT_NEAR(double(det / c.det), 1.0, double(c.relativeError)) << double(det);
  }
}

INSTANTIATE_TEST_SUITE_P(
    LU, Determinants,
    testing::Values(DetCase{"two_exchanges_cancel",
                            [] {
                              // The largest element, 4, is reached by one row and one column
                              // exchange, so the sign flips twice. The pivots are 4 and 1 - 3 * 2
                              // / 4 = -0.5, and their product is -2.
                              return Make({{1, 2}, {3, 4}});
                            },
                            -2, 1e-11L},
                    DetCase{"one_row_exchange",
                            [] {
                              return Make({{0, 1}, {1, 0}});
                            },
                            -1, 0},
                    DetCase{"pivot_below_tolerance", [] { return Make({{5e-11L}}); }, 0, 0},
                    DetCase{"tiny_but_regular",
                            [] {
                              // The determinant, 1e-18, is far below the 5e-11 that counts as zero
                              // in the case above: the tolerance applies to single pivots, not to
                              // their product.
                              return Make({{1e-6L, 0, 0}, {0, 1e-6L, 0}, {0, 0, 1e-6L}});
                            },
                            1e-18L, 1e-11L},
                    DetCase{"singular",
                            [] {
                              return Make({{1, 2}, {2, 4}});
                            },
                            0, 0},
                    DetCase{"right_part_ignored",
                            [] {
                              // Only the first two columns count as coefficients here, giving 2 *
                              // 3 = 6; the whole 2 by 4 block would not be square.
                              return Make({{2, 0, 0, 9}, {0, 3, 0, 9}}, 1);
                            },
                            6, 0},
                    DetCase{"not_square",
                            [] {
                              return Make({{1, 0, 0}, {0, 1, 0}});
                            },
                            0, 0},
                    DetCase{"hilbert_6", [] { return Hilbert(6); }, 1.0L / 186313420339200000.0L,
                            1e-5L},
                    DetCase{"frank_8", [] { return Frank(8); }, 1, 1e-8L},
                    DetCase{"wilkinson_10", [] { return Wilkinson(10); }, 512, 1e-11L}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Pivot order ----

struct PivotCase {
  const char* name;
  Rows a;
  // The row and column chosen at each step, counted from 1. The last pivot is not searched for in
  // this way, so a 2 by 2 matrix gives one entry in each list.
  TPivotList rows, cols;
};

class Pivots : public testing::TestWithParam<PivotCase> {};

TEST_P(Pivots, FollowTheSearchOrderAndTieRules) {
  auto w = Make(GetParam().a);
  Extended det;
  std::int32_t rank;
  TPivotList rows, cols;
  LUFactor(*w, det, rank, rows, cols);
  EXPECT_EQ(rows, GetParam().rows);
  EXPECT_EQ(cols, GetParam().cols);
}

INSTANTIATE_TEST_SUITE_P(
    LU, Pivots,
    testing::Values(PivotCase{"largest_anywhere", {{1, 2}, {3, 4}}, {2}, {2}},
                    PivotCase{"column_order_before_row_order", {{0, 3}, {3, 0}}, {2}, {1}},
                    PivotCase{"diagonal_candidate_keeps_ties", {{-2, 2}, {2, 2}}, {1}, {1}},
                    PivotCase{"earlier_column_of_equal_magnitudes",
                              {{0, 0, 0}, {0, 0, 5}, {0, -5, 0}},
                              {3, 2},
                              {2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The factorisation exactly as the steps read, element by element through
// the checked access: the yardstick for the row kernels and the pivot search.
void LiteralLUFactor(TMassiv& w, Extended& det, std::int32_t& rank, TPivotList& rowList,
                     TPivotList& colList) {
  // k is the number of pivots. The reference needs at least one row and one column, because the
  // final check reads element (k, k).
  const std::int32_t m = w.mRow(), n = w.nCol(), k = std::min(m, n);
  det = 1;
  rank = 0;
  for (std::int32_t s = 1; s <= k - 1; ++s) {
    std::int32_t pr = s, pc = s;
    // The diagonal element is the first candidate and only a strictly larger magnitude replaces
    // it. The scan goes down each column before moving right, so among equal magnitudes off the
    // diagonal the leftmost column wins, then the upper row.
    Extended best = std::fabs(Extended(w.Element(s, s)));
    for (std::int32_t j = s; j <= n; ++j)
      for (std::int32_t i = s; i <= m; ++i)
        if (std::fabs(Extended(w.Element(i, j))) > best) {
          best = std::fabs(Extended(w.Element(i, j)));
          pr = i;
          pc = j;
        }
    // Nothing usable is left, so the rank is the number of finished steps. det is not set to zero
    // here: it keeps the sign gathered from the exchanges so far.
    if (best < Extended(ZeroTolerance)) {
      rank = s - 1;
      return;
    }
    // Read before the exchanges below, which move the pivot to (s, s).
    const Extended p = w.Element(pr, pc);
    rowList.push_back(pr);
    colList.push_back(pc);
    if (pr != s) {
      // Whole rows are exchanged, including the columns left of s, so that the multipliers stored
      // by earlier steps stay with their rows.
      for (std::int32_t j = 1; j <= n; ++j) {
        const Real t = w.Element(pr, j);
        w.SetElement(pr, j, w.Element(s, j));
        w.SetElement(s, j, t);
      }
      det = -det;
    }
    if (pc != s) {
      // Starts at row 1 so that the finished upper rows follow the new column order, and stops at
      // k: in a tall matrix the rows below k take no part in this exchange or in the elimination.
      for (std::int32_t i = 1; i <= k; ++i) {
        const Real t = w.Element(i, pc);
        w.SetElement(i, pc, w.Element(i, s));
        w.SetElement(i, s, t);
      }
      det = -det;
    }
    for (std::int32_t i = s + 1; i <= k; ++i) {
      // The multiplier carries its minus sign, so the update adds. The stored copy is narrowed to
      // an element, but the row update uses the full Extended value; reading it back from the
      // matrix would change the last bits.
      const Extended f = -Extended(w.Element(i, s)) / p;
      w.SetElement(i, s, f);
      for (std::int32_t j = s + 1; j <= n; ++j)
        w.SetElement(i, j, Extended(w.Element(i, j)) + f * Extended(w.Element(s, j)));
    }
  }
  rank = k;
  if (n == m)
    for (std::int32_t i = 1; i <= m; ++i) det = det * Extended(w.Element(i, i));
  // In a wide matrix the last row may still have its pivot further right. For the rows 1 0 0 and 0
  // 0 1, element (2, 2) is 0 until column 3 is brought in, and the rank is 2. This exchange is not
  // recorded in colList and does not change the sign of det.
  if (n > m) {
    std::int32_t best = k;
    for (std::int32_t j = k + 1; j <= n; ++j)
      if (std::fabs(Extended(w.Element(k, j))) > std::fabs(Extended(w.Element(k, best)))) best = j;
    for (std::int32_t i = 1; i <= k; ++i) {
      const Real t = w.Element(i, best);
      w.SetElement(i, best, w.Element(i, k));
      w.SetElement(i, k, t);
    }
  }
  // Must follow the exchange above, or a wide matrix could lose a rank it has. The search loop
  // stops at k - 1, so this is the only tolerance check on the last pivot.
  if (std::fabs(Extended(w.Element(k, k))) < Extended(ZeroTolerance)) {
    rank = k - 1;
    det = 0;
  }
}

TEST(LUFactor, AgreesWithTheLiteralStepsBitForBit) {
  std::mt19937_64 gen(7);
  for (int round = 0; round < 600; ++round) {
    // m runs from 1 to 9 and n from m - 3 to m + 3, but not below 1, so square, wide and tall
    // shapes all occur.
    const std::int32_t m = 1 + std::int32_t(gen() % 9);
    // Wider and, through the public routine, also taller working matrices.
    const std::int32_t n = std::max<std::int32_t>(1, m - 3 + std::int32_t(gen() % 7));
    // Small integers give many equal magnitudes and singular matrices; the
    // other half are general reals.
    const bool ties = round % 2 == 0;
    std::uniform_real_distribution<double> real(-10, 10);
    // Every fourth matrix mixes zeros with magnitudes from 2^-100 to 2^100,
    // so that some steps meet products below the element range.
    const bool wide = round % 4 == 1;
    const auto a = Generate(m, n, [&](int, int) -> Extended {
      if (ties) return Extended(int(gen() % 5) - 2);
      const Extended v = Extended(real(gen)) / 3;
      if (!wide) return v;
      return gen() % 3 == 0 ? 0 : std::ldexp(v, int(gen() % 201) - 100);
    });
    auto w1 = a->Clone(), w2 = a->Clone();
    Extended det1, det2;
    std::int32_t rank1, rank2;
    TPivotList rows1, cols1, rows2, cols2;
    LUFactor(*w1, det1, rank1, rows1, cols1);
    LiteralLUFactor(*w2, det2, rank2, rows2, cols2);
    ASSERT_EQ(rank1, rank2) << "round " << round;
    ASSERT_EQ(rows1, rows2) << "round " << round;
    ASSERT_EQ(cols1, cols2) << "round " << round;
    ASSERT_TRUE(w1->SameAs(*w2)) << "round " << round;
    // The determinants are compared only for square matrices of full rank; after an early stop det
    // holds just a sign.
    if (rank1 == m && m == n) {
      ASSERT_EQ(det1, det2) << "round " << round;
    }
  }
}

// ---- Rank ----

struct RankCase {
  const char* name;
  std::function<std::unique_ptr<TMassiv>()> make;
  std::int32_t rank;
};

class Ranks : public testing::TestWithParam<RankCase> {};

TEST_P(Ranks, AreCounted) { EXPECT_EQ(Rank(*GetParam().make()), GetParam().rank); }

INSTANTIATE_TEST_SUITE_P(LU, Ranks,
                         testing::Values(RankCase{"row_with_zero_first",
                                                  [] {
                                                    return Make({{0, 1}});
                                                  },
                                                  1},
                                         RankCase{"wide_zero_column",
                                                  [] {
                                                    // Succeeds only if the last pivot is also looked for
                                                    // to the right of the diagonal.
                                                    return Make({{1, 0, 0}, {0, 0, 1}});
                                                  },
                                                  2},
                                         RankCase{"wide_rank_one",
                                                  [] {
                                                    return Make({{1, 2, 3}, {2, 4, 6}});
                                                  },
                                                  1},
                                         RankCase{"tall_full",
                                                  [] {
                                                    return Make({{1, 0}, {0, 1}, {1, 1}});
                                                  },
                                                  2},
                                         RankCase{"tall_rank_one",
                                                  [] {
                                                    return Make({{1, 2}, {2, 4}, {3, 6}});
                                                  },
                                                  1},
                                         RankCase{"column",
                                                  [] {
                                                    // Factored as it stands, this column would give 0: k
                                                    // is 1, no search takes place and the top element is
                                                    // 0. The expected 1 therefore asks more of Rank than
                                                    // one LUFactor run on the given matrix.
                                                    return Make({{0}, {0}, {3}});
                                                  },
                                                  1},
                                         RankCase{"square_rank_one",
                                                  [] {
                                                    return Make({{1, 2}, {2, 4}});
                                                  },
                                                  1},
                                         RankCase{"below_tolerance",
                                                  [] { return Make({{5e-11L}}); }, 0},
                                         RankCase{"zero_matrix",
                                                  [] {
                                                    return Make({{0, 0}, {0, 0}});
                                                  },
                                                  0},
                                         RankCase{"right_part_ignored",
                                                  [] {
                                                    // The last column, 5 and 7, is independent of the
                                                    // first, so counting it would raise the rank to 2.
                                                    return Make({{1, 2, 0, 5}, {2, 4, 0, 7}}, 1);
                                                  },
                                                  1},
                                         RankCase{"hilbert_6", [] { return Hilbert(6); }, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Inverse and solve ----

TEST(Inverse, OfATwoByTwo) {
  const auto r = Inverse(*Make({{4, 7}, {2, 6}}));
  ASSERT_NE(r, nullptr);
  // The determinant is 4 * 6 - 7 * 2 = 10. Tenths have no exact binary form, hence the tolerance;
  // the next test yields 0.5 and 0.25, which are exact, and compares without one.
  const double expected[2][2] = {{0.6, -0.7}, {-0.2, 0.4}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      EXPECT_NEAR(r->Element(i, j).AsDouble(), expected[i - 1][j - 1], 1e-11);
}

TEST(Inverse, OfTheCoefficientPartOnly) {
  const auto r = Inverse(*Make({{2, 0, 0, 9}, {0, 4, 0, 9}}, 1));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->SameAs(*Make({{0.5, 0}, {0, 0.25}})));
  EXPECT_EQ(Inverse(*Make({{1, 2, 3}, {4, 5, 6}})), nullptr);  // not square
}

TEST(Inverse, SingularMatrixIsAMatrixError) {
  // A singular square matrix raises an error, whereas one that is not square gives a null result.
  // In the reference steps the first two fail at the last pivot and the zero matrix already in the
  // first search.
  for (const auto& a : {Make({{1, 2}, {2, 4}}), Make({{5e-11L}}), Make({{0, 0}, {0, 0}})}) {
    test_support::ExpectMatrixError([&] { Inverse(*a); }, "   Вырожденная матрица!  ");
  }
}

// A running sum of the solve beyond the range raises the overflow even where
// the element it ends in would be in range: with 4 on the diagonal (2^-32 / 1.5
// at its end) and -4 above it, column n of the inverse doubles up the rows to
// about 1.5 * 2^124 in row 2, and row 1 (8 and -8) sums 8 times that, beyond
// the range, before it divides by 8. (At this order the solve bounds its sums
// in advance to leave out the range tests.)
TEST(Inverse, ASumBeyondTheRangeRaisesTheOverflow) {
  const int n = 95;
  const auto a = Generate(n, n, [](int i, int j) -> Extended {
    if (i == 1) return j <= 2 ? (j == 1 ? 8 : -8) : 0;
    if (i == j) return i == n ? 0x1p-32L / 1.5L : 4;
    return j > i ? -4 : 0;
  });
  EXPECT_THROW(Inverse(*a), EOverflow);
  // The element-by-element solve for that column, likewise.
  auto w = a->LeftPart();
  Extended det;
  std::int32_t rank;
  TPivotList rows, cols;
  LUFactor(*w, det, rank, rows, cols);
  ASSERT_EQ(rank, n);
  TVector b(n), x(n);
  b.SetElement(n, 1);
  EXPECT_THROW(LUSolve(*w, b, x, rows, cols), EOverflow);
}

// A product below the range flushes to zero before the next is added, at the
// orders whose solve bounds its products in advance as well: in column n of
// the inverse of this near-identity, row 1 sums 2^-100 * 2^-29 = 2^-129
// (below the range: 0) and then 2^-100 * 2^-28 = 2^-128.
TEST(Inverse, AProductBelowTheRangeFlushesToZeroFirst) {
  const int n = 30;
  const auto a = Generate(n, n, [](int i, int j) -> Extended {
    if (i == j) return 1;
    if (i == 1 && (j == 2 || j == 3)) return -0x1p-100L;
    if (j == n && (i == 2 || i == 3)) return i == 2 ? -0x1p-29L : -0x1p-28L;
    return 0;
  });
  const auto inv = Inverse(*a);
  EXPECT_EQ(inv->Element(1, n).AsDouble(), 0x1p-128);
}

TEST(Inverse, OfHilbertSixMatchesTheIntegerInverse) {
  const int n = 6;
  const auto r = Inverse(*Hilbert(n));
  ASSERT_NE(r, nullptr);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      // The known closed form, with whole-number entries: 6 * 6 = 36 at (1, 1), but 9 * 10 * 10 *
      // 70 * 70 = 4410000 at (5, 5). The spread is why the check is on the ratio and not on the
      // difference.
      const Extended exact = ((i + j) % 2 ? -1 : 1) * Extended(i + j - 1) *
                             Binomial(n + i - 1, n - j) * Binomial(n + j - 1, n - i) *
                             Binomial(i + j - 2, i - 1) * Binomial(i + j - 2, i - 1);
      EXPECT_NEAR(double(Extended(r->Element(i, j)) / exact), 1.0, 1e-4) << i << "," << j;
    }
}

class ClassicalMatrices : public testing::TestWithParam<
                              std::pair<const char*, std::function<std::unique_ptr<TMassiv>()>>> {};

TEST_P(ClassicalMatrices, TimesTheirInverseGiveTheIdentity) {
  const auto a = GetParam().second();
  const auto inv = Inverse(*a);
  ASSERT_NE(inv, nullptr);
  const auto p = Multiply(*a, *inv);
  ASSERT_NE(p, nullptr);
  for (int i = 1; i <= p->mRow(); ++i)
    for (int j = 1; j <= p->nCol(); ++j)
      EXPECT_NEAR(p->Element(i, j).AsDouble(), i == j ? 1.0 : 0.0, 1e-5) << i << "," << j;
}

INSTANTIATE_TEST_SUITE_P(
    LU, ClassicalMatrices,
    testing::Values(std::make_pair("hilbert_6", [] { return Hilbert(6); }),
                    std::make_pair("frank_8", [] { return Frank(8); }),
                    std::make_pair("wilkinson_20", [] { return Wilkinson(20); }),
                    std::make_pair("random_40",
                                   [] {
                                     std::mt19937_64 gen(3);
                                     std::uniform_real_distribution<double> d(-1, 1);
                                     return Generate(40, 40, [&](int, int) { return d(gen); });
                                   })),
    [](const auto& info) { return std::string(info.param.first); });

// Of every order up to 20 and a few beyond, so that the inverse's rows meet
// every number of groups and every tail in the vector forms.
class SolveOrders : public ::testing::TestWithParam<int> {};

TEST_P(SolveOrders, SolvesTheSystemAndMatchesTheInverseBitForBit) {
  std::mt19937_64 gen(11 + GetParam());
  std::uniform_real_distribution<double> d(-5, 5);
  const int n = GetParam();
  // Small integers too: exact products, ties and cancellations, and zeros of
  // both signs (the signs of the zeros in the inverse must agree as well).
  const auto a = Generate(n, n, [&](int, int) {
    if (n % 3 == 0 && gen() % 5 == 0) return gen() % 2 ? 0.0 : -0.0;
    // Magnitudes far apart, where the solve cannot bound its sums and
    // products in advance and keeps the kernels' range tests.
    if (n % 4 == 1) return std::ldexp(d(gen), int(gen() % 121) - 60);
    return n % 2 ? d(gen) : double(int(gen() % 19) - 9) + (gen() % 7 == 0 ? 0.5 : 0.0);
  });
  auto w = a->LeftPart();
  Extended det;
  std::int32_t rank;
  TPivotList rows, cols;
  LUFactor(*w, det, rank, rows, cols);
  if (rank != n) GTEST_SKIP() << "singular";
  const auto inv = Inverse(*a);
  TVector b(n), x(n);
  for (int c = 1; c <= n; ++c) {
    // Unit vectors: the columns of the inverse, computed there side by side.
    b.Clear();
    b.SetElement(c, 1);
    LUSolve(*w, b, x, rows, cols);
    for (int i = 1; i <= n; ++i)
      ASSERT_EQ(Real(x.Element(i)).Bytes(), inv->Element(i, c).Bytes()) << i << "," << c;
  }
  // A general right-hand side: A x = b, and b unchanged (the residual only
  // where the magnitudes are not far apart: those matrices are far from
  // well-conditioned).
  if (n % 4 == 1) return;
  for (int i = 1; i <= n; ++i) b.SetElement(i, i);
  LUSolve(*w, b, x, rows, cols);
  for (int i = 1; i <= n; ++i) {
    Extended s = 0;
    for (int j = 1; j <= n; ++j) s += Extended(a->Element(i, j)) * x.Element(j);
    EXPECT_NEAR(double(s), i, 1e-9 * n * n);
    EXPECT_EQ(double(b.Element(i)), i);
  }
}

INSTANTIATE_TEST_SUITE_P(LUSolve, SolveOrders,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                           17, 18, 19, 20, 23, 31, 33, 37, 48, 50));

TEST(LU, EmptyOperands) {
  // With no elements the determinant is the empty product, 1, and the inverse is an empty matrix
  // rather than null, since 0 by 0 counts as square.
  const TMassiv empty(0, 0, 0);
  EXPECT_EQ(Rank(empty), 0);
  EXPECT_EQ(Rank(TMassiv(3, 0, 0)), 0);
  EXPECT_EQ(Determinant(empty).AsDouble(), 1.0);
  const auto inv = Inverse(empty);
  ASSERT_NE(inv, nullptr);
  EXPECT_EQ(inv->mRow(), 0);
}

}  // namespace
}  // namespace zv
