/*
 * Checks the matrix norms and the 2-norm condition number against values worked out by hand. The
 * direct norms add up elements and are compared exactly, with the expected value rounded to Real
 * first. The spectral ones go through the eigenvalues of A times its transpose, so irrational
 * results are compared within a tolerance. Relation and right-hand columns must not influence a
 * norm.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Norms.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using test_support::ExpectMatrixError;
using test_support::Make;
using test_support::Rows;

// An expected value such as sqrt(30) has more bits than a Real, so it must pass through the same
// rounding before an exact comparison can hold.
double Narrowed(Extended x) { return Real(x).AsDouble(); }

struct NormCase {
  std::string name;
  Rows a;
  std::int32_t rightCount;
  double norm1, normInf, normE;
};

class DirectNorms : public testing::TestWithParam<NormCase> {};

// For [[1, -2], [3, 4]] the column sums of absolute values are 4 and 6, so Norm1 is 6; the row
// sums are 3 and 7, so NormInf is 7; NormE is sqrt(1 + 4 + 9 + 16).
TEST_P(DirectNorms, SumsOverTheCoefficientPart) {
  const NormCase& c = GetParam();
  auto a = Make(c.a, c.rightCount);
  EXPECT_EQ(Norm1(*a).AsDouble(), c.norm1);
  EXPECT_EQ(NormInf(*a).AsDouble(), c.normInf);
  EXPECT_EQ(NormE(*a).AsDouble(), c.normE);
}

INSTANTIATE_TEST_SUITE_P(
    Norms, DirectNorms,
    testing::Values(NormCase{"two_by_two", {{1, -2}, {3, 4}}, 0, 6, 7, Narrowed(std::sqrt(30.0L))},
                    NormCase{"zeros", {{0, 0, 0}, {0, 0, 0}}, 0, 0, 0, 0},
                    NormCase{"row", {{3, -4}}, 0, 4, 7, 5},
                    NormCase{"column", {{3}, {-4}}, 0, 7, 4, 5},
                    // Coefficient part [[1, -2], [3, 4]]; the relation column (100) and the
                    // right-hand column (1000) are not read.
                    NormCase{"right_hand_part_ignored",
                             {{1, -2, 100, 1000}, {3, 4, -100, 1000}},
                             1,
                             6,
                             7,
                             Narrowed(std::sqrt(30.0L))}),
    [](const auto& info) { return info.param.name; });

TEST(DirectNormsRounding, SumIsNarrowedAfterEveryTerm) {
  // 1 + 2^-41 + 2^-41: each partial sum narrows back to 1 (the first dropped
  // bit is 0), whereas the exact sum 1 + 2^-40 would narrow to 1 + 2^-39.
  const double tiny = std::ldexp(1.0, -41);
  auto column = Make({{1}, {tiny}, {tiny}});
  EXPECT_EQ(Norm1(*column).AsDouble(), 1.0);
  auto row = Make({{1, tiny, tiny}});
  EXPECT_EQ(NormInf(*row).AsDouble(), 1.0);
}

// --- the 2-norm and the condition number ---

class SpectralNorms : public testing::Test {
 protected:
  Workbench bench;
};

TEST_F(SpectralNorms, OneByOne) { EXPECT_EQ(Norm2(*Make({{-3}})).AsDouble(), 3.0); }

TEST_F(SpectralNorms, DiagonalMatrix) {
  // A A^T is diag(9, 16): the norm is sqrt(16) = 4 and the condition number sqrt(16) / sqrt(9).
  auto a = Make({{3, 0}, {0, 4}});
  EXPECT_EQ(Norm2(*a).AsDouble(), 4.0);
  EXPECT_EQ(Cond2(*a).AsDouble(), Narrowed(4.0L / 3.0L));
}

TEST_F(SpectralNorms, RectangularUsesTheProductWithTheTranspose) {
  // A A^T = [[2, 2], [2, 8]] for rows (1, 1, 0) and (0, 2, 2): eigenvalues
  // 5 +- sqrt 13.
  auto a = Make({{1, 1, 0}, {0, 2, 2}});
  EXPECT_NEAR(Extended(Norm2(*a)), std::sqrt(5 + std::sqrt(13.0L)), 1e-11L);
}

TEST_F(SpectralNorms, KnownConditionNumber) {
  // [[1, 1], [0, 1]]: singular values (sqrt 5 +- 1) / 2, their ratio
  // (3 + sqrt 5) / 2.
  auto a = Make({{1, 1}, {0, 1}});
  // Just above 1 a Real has steps of about 1.8e-12, so these tolerances leave room for only a few
  // rounding steps.
  EXPECT_NEAR(Extended(Cond2(*a)), (3 + std::sqrt(5.0L)) / 2, 1e-10L);
  EXPECT_NEAR(Extended(Norm2(*a)), (1 + std::sqrt(5.0L)) / 2, 1e-11L);
}

TEST_F(SpectralNorms, OrthogonalMatrixHasConditionOne) {
  const double c = 0.6, s = 0.8;
  auto a = Make({{c, -s}, {s, c}});
  // 0.6 and 0.8 have no exact binary form, so A A^T is only nearly the identity and exact
  // comparison would be too strict.
  EXPECT_NEAR(Extended(Cond2(*a)), 1.0L, 1e-11L);
  EXPECT_NEAR(Extended(Norm2(*a)), 1.0L, 1e-11L);
}

TEST_F(SpectralNorms, RightHandPartIsIgnored) {
  auto a = Make({{3, 0, 1, 50}, {0, 4, -1, 60}}, 1);
  EXPECT_EQ(Norm2(*a).AsDouble(), 4.0);
}

TEST_F(SpectralNorms, ZeroMatrixHasNormZero) {
  EXPECT_EQ(Norm2(*Make({{0, 0}, {0, 0}})).AsDouble(), 0.0);
}

TEST_F(SpectralNorms, SingularMatrixConditionDividesByZero) {
  // The eigenvalues of A A^T = [[2, 2], [2, 2]] come out as 4 and 0.
  EXPECT_THROW(Cond2(*Make({{1, 1}, {1, 1}})), EZeroDivide);
}

TEST_F(SpectralNorms, ZeroMatrixConditionIsAnInvalidOperation) {
  // Here the quotient is 0 / 0, an invalid operation; the singular matrix above divides a nonzero
  // value by 0 and so raises EZeroDivide.
  EXPECT_THROW(Cond2(*Make({{0, 0}, {0, 0}})), EInvalidOp);
}

TEST_F(SpectralNorms, LongColumnCannotFormTheProduct) {
  // A A^T would be 200 x 200.
  TMassiv a(200, 1, 0);
  a.SetElement(1, 1, 1.0L);
  // The product would take 240,000 bytes, over the block limit, although the column itself takes
  // just 1,200.
  ExpectMatrixError([&] { Norm2(a); }, "Неверный массив");
}

TEST_F(SpectralNorms, StoreWithoutRowsHasNormZero) {
  TMassiv a(0, 3, 0);
  EXPECT_EQ(Norm2(a).AsDouble(), 0.0);
}

}  // namespace
}  // namespace zv
