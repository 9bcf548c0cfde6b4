/*
 * Checks the operations on TMassiv stores for the shape of a result or its absence, for exact
 * element values and for the errors raised. A test builds small operands, runs one operation and
 * compares the returned store element by element, with no tolerance. Operands that do not fit are
 * mostly expected to give a null pointer, while overflow, division by zero and a singular inverse
 * are expected to throw. Many expectations depend on when an Extended value is narrowed to an
 * element, so some operands lie a half or a quarter of an element step apart. The last test
 * compares random products with a plain triple loop.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Operations.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using test_support::Make;
using test_support::RandomElement;
using test_support::Rows;

// The expected rows must not be empty, since the width is taken from the first one. A failed
// ASSERT leaves only this helper; the calling test goes on.
void ExpectStore(const std::unique_ptr<TMassiv>& r, Rows expected) {
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->mRow(), static_cast<std::int32_t>(expected.size()));
  ASSERT_EQ(r->nCol(), static_cast<std::int32_t>(expected.front().size()));
  EXPECT_EQ(r->RPCount(), 0);
  std::int32_t i = 1;
  for (const auto& row : expected) {
    std::int32_t j = 1;
    for (Extended x : row) {
      // The expected number is narrowed through Real first, so a literal with more digits than an
      // element holds can still be compared for equality.
      EXPECT_EQ(r->Element(i, j).AsDouble(), Real(x).AsDouble()) << "element " << i << "," << j;
      ++j;
    }
    ++i;
  }
}

// Elements carry 40 significant bits, so just above 1 they are 2^-39 apart. Added to 1, 2^-41 is a
// quarter step and is lost, while 2^-40 is half a step and rounds up to 1 + 2^-39.
const Extended kTwo41 = std::ldexp(1.0L, -41);
const Extended kTwo40 = std::ldexp(1.0L, -40);
const Extended kTwo39 = std::ldexp(1.0L, -39);

// ---- Shapes that give no result, and the shapes of the results ----

struct ShapeCase {
  // Becomes part of the test name, so it has to be unique in its table and made of letters, digits
  // and underscores.
  const char* name;
  // Held as a function so that the operation runs inside the test body and not while the table is
  // being set up. The operands are temporaries that are gone once it returns; the result has to
  // stand on its own.
  std::function<std::unique_ptr<TMassiv>()> run;
  std::int32_t rows, cols;  // -1: no result
};

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, GiveTheResultShapeOrNoResult) {
  const auto r = GetParam().run();
  // cols is not looked at in this case, which is why the table simply puts 0 there.
  if (GetParam().rows < 0) {
    EXPECT_EQ(r, nullptr);
    return;
  }
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mRow(), GetParam().rows);
  EXPECT_EQ(r->nCol(), GetParam().cols);
  // Holds even for operands that had a right-hand column: a result consists of coefficients alone.
  EXPECT_EQ(r->RPCount(), 0);
}

// 2 x 5 with one right-hand column: LeftCount 3.
std::unique_ptr<TMassiv> WithRightPart() { return std::make_unique<TMassiv>(2, 5, 1); }
std::unique_ptr<TMassiv> Zeros(std::int32_t m, std::int32_t n) {
  return std::make_unique<TMassiv>(m, n, 0);
}

// The left count is nCol - RPCount - 1, one column being the relation: 5 - 1 - 1 = 3 for
// WithRightPart. It therefore adds to a 2 x 3 store but not to a 2 x 5 one, and multiplies a 3 x 2
// one. A 1 x 1 operand counts as a scalar where the inner sizes differ, as in 1 x 1 by 3 x 2.
INSTANTIATE_TEST_SUITE_P(
    Operations, Shapes,
    testing::Values(
        ShapeCase{"add_coefficient_part", [] { return Add(*WithRightPart(), *Zeros(2, 3)); }, 2, 3},
        ShapeCase{"add_whole_width_differs", [] { return Add(*WithRightPart(), *Zeros(2, 5)); }, -1,
                  0},
        ShapeCase{"subtract_rows_differ", [] { return Subtract(*Zeros(2, 3), *Zeros(3, 3)); }, -1,
                  0},
        ShapeCase{"multiply_product", [] { return Multiply(*Zeros(2, 3), *Zeros(3, 4)); }, 2, 4},
        ShapeCase{"multiply_uses_left_count",
                  [] { return Multiply(*WithRightPart(), *Zeros(3, 2)); }, 2, 2},
        ShapeCase{"multiply_unfit", [] { return Multiply(*Zeros(2, 3), *Zeros(2, 3)); }, -1, 0},
        ShapeCase{"multiply_scalar_left", [] { return Multiply(*Zeros(1, 1), *Zeros(3, 2)); }, 3,
                  2},
        ShapeCase{"multiply_scalar_right", [] { return Multiply(*Zeros(3, 2), *Zeros(1, 1)); }, 3,
                  2},
        ShapeCase{"divide_by_column", [] { return DivideByScalar(*Zeros(2, 2), *Zeros(2, 1)); }, -1,
                  0},
        ShapeCase{"divide_right_part_dropped",
                  [] { return DivideByScalar(*WithRightPart(), *Make({{2}})); }, 2, 3},
        ShapeCase{"kronecker", [] { return Kronecker(*Zeros(2, 2), *Zeros(3, 1)); }, 6, 2},
        ShapeCase{"transpose_right_part_dropped", [] { return Transpose(*WithRightPart()); }, 3, 2},
        ShapeCase{"power_not_square", [] { return Power(*Zeros(2, 3), *Make({{2}})); }, -1, 0},
        ShapeCase{"power_exponent_not_scalar", [] { return Power(*Zeros(2, 2), *Zeros(1, 2)); }, -1,
                  0},
        ShapeCase{"power_fraction_of_matrix",
                  [] {
                    // A fractional exponent is refused for a matrix, even the identity; a 1 x 1
                    // base accepts it, as the Powers cases show.
                    return Power(*Make({{1, 0}, {0, 1}}), *Make({{1.5}}));
                  },
                  -1, 0},
        ShapeCase{"power_huge_exponent",
                  [] { return Power(*Make({{1}}), *Make({{std::ldexp(1.0L, 31)}})); }, -1, 0},
        ShapeCase{"row_beyond", [] { return RowOf(3, *Zeros(2, 2)); }, -1, 0},
        ShapeCase{"row_zero", [] { return RowOf(0, *Zeros(2, 2)); }, -1, 0},
        ShapeCase{"row_of_right_part", [] { return RowOf(2, *WithRightPart()); }, 1, 3},
        ShapeCase{"column_beyond_left_count", [] { return ColumnOf(4, *WithRightPart()); }, -1, 0},
        ShapeCase{"column", [] { return ColumnOf(3, *WithRightPart()); }, 2, 1},
        ShapeCase{"diagonal_of_one_by_one", [] { return Diagonal(*Make({{7}})); }, 1, 1},
        ShapeCase{"arithmetic_unknown_code",
                  [] { return Arithmetic(4, *Zeros(1, 1), *Zeros(1, 1)); }, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Values ----

TEST(Arithmetic, CodesSelectTheFourOperations) {
  const auto a = Make({{6, 8}}), s = Make({{2}});
  ExpectStore(Arithmetic(acAdd, *a, *Make({{1, 2}})), {{7, 10}});
  ExpectStore(Arithmetic(acSubtract, *a, *Make({{1, 2}})), {{5, 6}});
  ExpectStore(Arithmetic(acMultiply, *a, *s), {{12, 16}});
  ExpectStore(Arithmetic(acDivide, *a, *s), {{3, 4}});
}

TEST(Arithmetic, AddIgnoresRelationAndRightColumns) {
  // Two rows of five columns with one right-hand column leave three coefficients. The nines stand
  // in the relation and right-hand columns and must not reach the sum.
  const auto a = Make({{1, 2, 3, 9, 9}, {4, 5, 6, 9, 9}}, 1);
  ExpectStore(Add(*a, *Make({{10, 20, 30}, {40, 50, 60}})), {{11, 22, 33}, {44, 55, 66}});
}

TEST(Arithmetic, SumIsRoundedOnceFromExtended) {
  // 1 + (2^-40 + 2^-80): exactly representable only in Extended after one
  // rounding; narrowing sees the first dropped bit set and rounds up.
  const Extended tiny = kTwo40 * (1 + std::ldexp(1.0L, -39));
  ExpectStore(Add(*Make({{1}}), *Make({{tiny}})), {{1 + kTwo39}});
  // Below 1 the elements are 2^-40 apart, so 1 - 2^-41 lies midway between two of them and rounds
  // up to 1.
  ExpectStore(Subtract(*Make({{1}}), *Make({{kTwo41}})), {{1}});
}

TEST(Multiply, ScalarOperandMultipliesEveryElement) {
  // With three rows and two columns, neither order fits a 1 x 1 as a matrix product, so both calls
  // depend on the scalar rule.
  const auto b = Make({{1, 2}, {3, 4}, {5, 6}});
  ExpectStore(Multiply(*Make({{2}}), *b), {{2, 4}, {6, 8}, {10, 12}});
  ExpectStore(Multiply(*b, *Make({{2}})), {{2, 4}, {6, 8}, {10, 12}});
  // A 1 x 1 that fits the product as well gives the same.
  ExpectStore(Multiply(*Make({{3}}), *Make({{1, 2, 3}})), {{3, 6, 9}});
}

TEST(Multiply, MatrixProduct) {
  // The first element is 1*7 + 2*9 + 3*11 = 58.
  ExpectStore(Multiply(*Make({{1, 2, 3}, {4, 5, 6}}), *Make({{7, 8}, {9, 10}, {11, 12}})),
              {{58, 64}, {139, 154}});
}

TEST(Multiply, RunningSumIsNarrowedAfterEveryTerm) {
  // 1 + 2^-41 narrows to 1, twice; the final sum 1 + 2^-40 alone would give
  // 1 + 2^-39.
  ExpectStore(Multiply(*Make({{1, kTwo41, kTwo41}}), *Make({{1}, {1}, {1}})), {{1}});
  // A single term of half a step is enough: 1 + 2^-40 goes up at once, whereas two quarter steps
  // added one by one leave 1.
  ExpectStore(Multiply(*Make({{1, kTwo40}}), *Make({{1}, {1}})), {{1 + kTwo39}});
  // The same in every lane of a wide product.
  const auto row = Make({{1, kTwo41, kTwo41}});
  // Nine columns make two groups of four and a tail of one, so the vector and the scalar path must
  // narrow alike.
  auto wide = std::make_unique<TMassiv>(3, 9, 0);
  wide->FillOnes();
  const auto r = Multiply(*row, *wide);
  ASSERT_NE(r, nullptr);
  for (std::int32_t j = 1; j <= 9; ++j) EXPECT_EQ(r->Element(1, j).AsDouble(), 1.0);
}

TEST(Multiply, OverflowAtNarrowingIsRaised) {
  // The element range ends just below 2^127, about 1.7e38, and the product is 1e76.
  EXPECT_THROW(Multiply(*Make({{1e38L}}), *Make({{1e38L}})), EOverflow);
  // Here the first term, 1e40, is already too large, within a sum of four terms.
  EXPECT_THROW(Multiply(*Make({{1e20L, 1e20L, 1e20L, 1e20L}}), *Make({{1e20L}, {1}, {1}, {1}})),
               EOverflow);
  // Each operand still fits as an element; their sum of 3.4e38 does not.
  EXPECT_THROW(Add(*Make({{1.7e38L}}), *Make({{1.7e38L}})), EOverflow);
}

TEST(Multiply, BeyondTheUsableElementsIsARangeError) {
  // 1 x 10,921 can be created, but its last element cannot be read.
  auto a = std::make_unique<TMassiv>(1, 10921, 0);
  // The inner sizes agree, so a null result is not the expected answer; reading the operands has
  // to raise the error.
  auto b = std::make_unique<TMassiv>(10921, 1, 0);
  EXPECT_THROW(Multiply(*a, *b), ERangeError);
}

TEST(DivideByScalar, ZeroDivisorIsAFloatingPointError) {
  ExpectStore(DivideByScalar(*Make({{1, -3}}), *Make({{4}})), {{0.25, -0.75}});
  EXPECT_THROW(DivideByScalar(*Make({{1, 2}}), *Make({{0}})), EZeroDivide);
  // 0/0 is an invalid operation, unlike 1/0 above. The 2/0 that follows would be a zero division,
  // so the first element decides which error is seen.
  EXPECT_THROW(DivideByScalar(*Make({{0, 2}}), *Make({{0}})), EInvalidOp);
}

TEST(Kronecker, BlocksAreMultiplesOfTheSecondOperand) {
  // Each element of the first operand scales a whole copy of the second: 4 times the column 1, 10,
  // 100 fills rows 4 to 6 of column 2.
  ExpectStore(Kronecker(*Make({{1, 2}, {3, 4}}), *Make({{1}, {10}, {100}})),
              {{1, 2}, {10, 20}, {100, 200}, {3, 4}, {30, 40}, {300, 400}});
  // The unary minus of the formula language.
  ExpectStore(Kronecker(*Make({{-1}}), *Make({{1, -2}})), {{-1, 2}});
}

// Stores without rows may be as wide as a 32-bit count goes; a product whose
// width no count holds is refused instead of wrapping around.
TEST(Kronecker, SizesBeyondThirtyTwoBitsAreRefused) {
  // The width is 2^30; doubled it is 2^31, one more than a signed 32-bit count can hold. Times 1
  // it still fits, as the last check shows.
  const TMassiv wide(0, 0x40000000, 0);
  test_support::ExpectMatrixError([&] { Kronecker(wide, *Zeros(1, 2)); }, "Неверный массив");
  EXPECT_EQ(Kronecker(wide, *Zeros(1, 1))->nCol(), 0x40000000);
}

struct PowerCase {
  const char* name;
  Rows a;
  Extended exponent;
  // Rows are compared by ExpectStore, which cannot take an empty list, so the test handles that
  // case before calling it.
  Rows expected;  // empty: no result
};

class Powers : public testing::TestWithParam<PowerCase> {};

TEST_P(Powers, GiveThePower) {
  const auto& c = GetParam();
  const auto r = Power(*Make(c.a), *Make({{c.exponent}}));
  if (c.expected.empty()) {
    EXPECT_EQ(r, nullptr);
    return;
  }
  ExpectStore(r, c.expected);
}

// A negative base is accepted with whole exponents and refused for a root. Exponent 0 gives the
// identity even for a singular matrix, as no inverse is needed. The thirteenth power of {{1, 1},
// {1, 0}} holds the Fibonacci numbers 377, 233, 233 and 144, and minus two gives 1/2^2 = 0.25 and
// 1/4^2 = 0.0625.
INSTANTIATE_TEST_SUITE_P(
    Operations, Powers,
    testing::Values(PowerCase{"root_of_four", {{4}}, 0.5, {{2}}},
                    PowerCase{"root_of_negative", {{-4}}, 0.5, {}},
                    PowerCase{"root_of_zero", {{0}}, 0.5, {{0}}},
                    PowerCase{"square_of_negative", {{-3}}, 2.0, {{9}}},
                    PowerCase{"cube_of_negative", {{-2}}, 3.0, {{-8}}},
                    PowerCase{"zero_of_singular", {{1, 2}, {2, 4}}, 0, {{1, 0}, {0, 1}}},
                    PowerCase{"fifth", {{1, 1}, {0, 1}}, 5, {{1, 5}, {0, 1}}},
                    PowerCase{"thirteenth", {{1, 1}, {1, 0}}, 13, {{377, 233}, {233, 144}}},
                    PowerCase{"minus_one", {{4, 0}, {0, 2}}, -1, {{0.25, 0}, {0, 0.5}}},
                    PowerCase{"minus_two", {{2, 0}, {0, 4}}, -2, {{0.25, 0}, {0, 0.0625}}},
                    PowerCase{"fractional_power", {{3}}, 2.5, {{15.588457268119896L}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Power, NegativePowerOfSingularRaisesTheInverseError) {
  test_support::ExpectMatrixError(
      [] {
        // The determinant is 1*4 - 2*2 = 0. Unlike the root of a negative number, this failure is
        // an exception and not a null result.
        Power(*Make({{1, 2}, {2, 4}}), *Make({{-1}}));
      },
      "   Вырожденная матрица!  ");
}

TEST(Power, ZeroPowerOfAStoreWithRightPartIsTheIdentityOfTheCoefficientPart) {
  // 2 x 4 with one right-hand column: a square coefficient part.
  const auto a = Make({{1, 2, 0, 5}, {3, 4, 0, 6}}, 1);
  // The left count is 4 - 1 - 1 = 2, equal to the rows, so the store counts as square although
  // nCol is 4.
  ExpectStore(Power(*a, *Make({{0}})), {{1, 0}, {0, 1}});
  ExpectStore(Power(*a, *Make({{1}})), {{1, 2}, {3, 4}});
}

TEST(Power, NonIntegralPowerOverflowIsRaised) {
  // The result would be 1e45, beyond the largest element of about 1.7e38.
  EXPECT_THROW(Power(*Make({{1e30L}}), *Make({{1.5}})), EOverflow);
}

TEST(Transpose, ExchangesRowsAndColumnsOfTheCoefficientPart) {
  ExpectStore(Transpose(*Make({{1, 2, 3, 0, 7}, {4, 5, 6, 0, 8}}, 1)), {{1, 4}, {2, 5}, {3, 6}});
}

TEST(TransposeInPlace, OnlySquareStoresWithoutRightPartChange) {
  auto square = Make({{1, 2}, {3, 4}});
  // The address is compared because the operand itself must be changed and returned, not a copy.
  EXPECT_EQ(&TransposeInPlace(*square), square.get());
  EXPECT_TRUE(square->SameAs(*Make({{1, 3}, {2, 4}})));

  // A store that is not square is returned as it was, with neither an error nor a null result.
  auto wide = Make({{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(&TransposeInPlace(*wide), wide.get());
  EXPECT_TRUE(wide->SameAs(*Make({{1, 2, 3}, {4, 5, 6}})));

  // 3 x 3 with one right-hand column: square in nCol, yet left alone.
  auto system = Make({{1, 0, 2}, {3, 0, 4}, {5, 0, 6}}, 1);
  TransposeInPlace(*system);
  // The expected store has no right-hand column, so this comparison covers the elements but not
  // RPCount.
  EXPECT_TRUE(system->SameAs(*Make({{1, 0, 2}, {3, 0, 4}, {5, 0, 6}})));
}

TEST(Trace, SumIsNarrowedAfterEveryAddition) {
  // The order of the terms matters. Starting from 1, each 2^-41 is lost; in the next check the two
  // small terms first add up to 2^-40, which then lifts 1 to 1 + 2^-39.
  EXPECT_EQ(Trace(*Make({{1, 0, 0}, {0, kTwo41, 0}, {0, 0, kTwo41}})).AsDouble(), 1.0);
  EXPECT_EQ(Trace(*Make({{kTwo41, 0, 0}, {0, kTwo41, 0}, {0, 0, 1}})).AsDouble(),
            double(1 + kTwo39));
  // Rectangular: min(mRow, LeftCount) terms.
  EXPECT_EQ(Trace(*Make({{1, 0, 9}, {0, 2, 9}})).AsDouble(), 3.0);
}

TEST(Diagonal, OfRowColumnAndMatrix) {
  // A single row or column is spread along the diagonal of a square store. Any other matrix keeps
  // only its own diagonal, so the 2 x 3 operand gives a 2 x 2 result with 1 and 5.
  ExpectStore(Diagonal(*Make({{1, 2, 3}})), {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}});
  ExpectStore(Diagonal(*Make({{1}, {2}})), {{1, 0}, {0, 2}});
  ExpectStore(Diagonal(*Make({{1, 2, 3}, {4, 5, 6}})), {{1, 0}, {0, 5}});
}

TEST(RowAndColumn, CopyOneLineOfTheCoefficientPart) {
  // The left count is 2, so the row copied below has two elements, without the relation column and
  // the 8.
  const auto a = Make({{1, 2, 0, 7}, {3, 4, 0, 8}}, 1);
  ExpectStore(RowOf(2, *a), {{3, 4}});
  ExpectStore(ColumnOf(2, *a), {{2}, {4}});
}

TEST(IdentityAndOnes, Build) {
  ExpectStore(Identity(3), {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // The result is a column, two rows by one.
  ExpectStore(Ones(2), {{1}, {1}});
}

// ---- The product through the vector kernels ----

// The product through the vector kernels against the literal triple loop, on
// widths that use the 16-wide blocks, the 4-wide groups and the scalar tail,
// with operands chosen to meet midpoints, cancellations and zeros.
TEST(Multiply, AgreesWithTheLiteralSumsBitForBit) {
  // The fixed seed gives the same operands on every run, so a reported round can be repeated. An
  // added or moved draw changes all operands after it.
  std::mt19937_64 gen(5);
  // The 400 rounds go through the widths 1 to 40 ten times.
  for (int round = 0; round < 400; ++round) {
    const std::int32_t m = 1 + std::int32_t(gen() % 4), inner = 1 + std::int32_t(gen() % 12),
                       n = 1 + round % 40;  // every width: blocks, groups and tails
    auto a = std::make_unique<TMassiv>(m, inner, 0), b = std::make_unique<TMassiv>(inner, n, 0);
    auto pick = [&](int kind) -> Real {
      switch (kind) {
        case 0:
          return RandomElement(gen, -3, 3);
        case 1:  // few bits: exact sums, ties and cancellations
          // A whole number from -4 to 4 times a power of two between 2^-44 and 1.
          return Real(Extended(int(gen() % 9) - 4) * std::ldexp(1.0L, -int(gen() % 45)));
        case 2:
          return Real();
        case 3:
          return RandomElement(gen, -40, 40);
        default:  // products near the ends of the element range
          return RandomElement(gen, -75, 60);
      }
    };
    // As 5 divides 40, a width comes back with the same kind each time: width 17 always has kind
    // 1. Changing either number changes the pairs that are tested.
    const int kind = round % 5;
    // About one element in three is replaced by a zero, whatever the kind of the round.
    for (std::int32_t i = 1; i <= m; ++i)
      for (std::int32_t k = 1; k <= inner; ++k) a->SetElement(i, k, pick(gen() % 3 ? kind : 2));
    // Here the replaced third gets short values instead of zeros, so ties and exact sums also
    // occur among the other kinds.
    for (std::int32_t k = 1; k <= inner; ++k)
      for (std::int32_t j = 1; j <= n; ++j) b->SetElement(k, j, pick(gen() % 3 ? kind : 1));
    const auto r = Multiply(*a, *b);
    ASSERT_NE(r, nullptr);
    for (std::int32_t i = 1; i <= m; ++i)
      for (std::int32_t j = 1; j <= n; ++j) {
        // Being a Real, the sum is narrowed at each assignment, while the product and addition are
        // carried out in Extended. Keeping it in Extended would round only once and differ from
        // Multiply.
        Real s;
        for (std::int32_t k = 1; k <= inner; ++k)
          s = Extended(b->Element(k, j)) * Extended(a->Element(i, k)) + Extended(s);
        // Bytes are compared, not values, so two different encodings of an equal number would also
        // fail.
        ASSERT_EQ(r->Element(i, j).Bytes(), s.Bytes())
            << "round " << round << " at " << i << "," << j;
      }
  }
}

}  // namespace
}  // namespace zv
