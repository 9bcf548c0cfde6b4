// The exact rationals beside the elements: reduced results, signs, the
// overflow that makes a result unknown instead of wrong, and the decimal an
// element value stands for.

#include <gtest/gtest.h>

#include <string>

#include "Mass2D/ExactValue.h"

namespace zv {
namespace {

using Q = TExactValue;

constexpr ExactInt kMax = ExactInt((unsigned __int128)(-1) >> 1);  // 2^127 - 1
constexpr ExactInt kTwo62 = ExactInt(1) << 62;
constexpr ExactInt kTen10 = 10000000000;

void ExpectParts(const Q& q, ExactInt n, ExactInt d) {
  ASSERT_TRUE(q.Known());
  EXPECT_TRUE(q.Numerator() == n && q.Denominator() == d)
      << double(q.Numerator()) << " / " << double(q.Denominator()) << ", expected " << double(n)
      << " / " << double(d);
}

TEST(ExactValueTest, FractionsAreReducedWithAPositiveDenominator) {
  struct Row {
    ExactInt n, d, rn, rd;
  };
  const Row rows[] = {
      {6, 4, 3, 2}, {-6, 4, -3, 2}, {6, -4, -3, 2}, {-6, -4, 3, 2}, {0, -7, 0, 1}, {kMax, kMax, 1, 1},
  };
  for (const Row& r : rows) ExpectParts(Q::Of(r.n, r.d), r.rn, r.rd);
  EXPECT_FALSE(Q::Of(1, 0).Known());
  EXPECT_FALSE(Q::Of(-kMax - 1, 1).Known());  // -2^127 has no negation
  EXPECT_FALSE(Q().Known());
}

TEST(ExactValueTest, ArithmeticGivesReducedResults) {
  const Q third = Q::Of(1, 3), sixth = Q::Of(1, 6), half = Q::Of(1, 2);
  ExpectParts(third + sixth, 1, 2);
  ExpectParts(third - half, -1, 6);
  ExpectParts(half - half, 0, 1);
  ExpectParts(Q::Of(-4, 9) * Q::Of(3, -8), 1, 6);
  ExpectParts(Q::Of(2, 3) / Q::Of(-4, 9), -3, 2);
  ExpectParts(-Q::Of(5, 7), -5, 7);
  EXPECT_TRUE(third - Q::Of(2, 6) == Q::Of(0));
  EXPECT_TRUE((third - third).IsZero());
  EXPECT_FALSE(Q::Of(1, 3).IsZero());
}

TEST(ExactValueTest, FloorRoundsTowardsMinusInfinity) {
  ExpectParts(Q::Of(7, 2).Floor(), 3, 1);
  ExpectParts(Q::Of(-7, 2).Floor(), -4, 1);
  ExpectParts(Q::Of(-6, 2).Floor(), -3, 1);
  ExpectParts(Q::Of(0).Floor(), 0, 1);
  EXPECT_FALSE(Q().Floor().Known());
}

TEST(ExactValueTest, UnknownOperandsAndZeroDivisorsGiveUnknown) {
  const Q unknown, one = Q::Of(1);
  for (const Q& r : {unknown + one, one - unknown, unknown * one, one / unknown, one / Q::Of(0),
                     unknown / one, -unknown})
    EXPECT_FALSE(r.Known());
  // A zero times an unknown is still unknown: the unknown could have
  // overflowed any way, and nothing about the product is sure.
  EXPECT_FALSE((Q::Of(0) * unknown).Known());
}

// Cross-cancellation keeps large parts that cancel within range; what does
// not fit is unknown, never a wrapped value.
TEST(ExactValueTest, OverflowMakesTheResultUnknown) {
  const Q big = Q::Of(kMax), hugeDenominator = Q::Of(1, kMax);
  ExpectParts(big * hugeDenominator, 1, 1);
  ExpectParts(Q::Of(kTwo62, 3) * Q::Of(3, kTwo62), 1, 1);
  ExpectParts(Q::Of(kMax - 1) + Q::Of(1), kMax, 1);
  EXPECT_FALSE((Q::Of(kMax) + Q::Of(1)).Known());
  EXPECT_FALSE((Q::Of(-kMax) - Q::Of(1)).Known());  // would be -2^127
  ExpectParts(Q::Of(kTwo62) * Q::Of(kTwo62 * 2), kTwo62 * kTwo62 * 2, 1);
  EXPECT_FALSE((Q::Of(kTwo62 * 4) * Q::Of(kTwo62 * 4)).Known());
  // Denominators of 2^64 + 1 and 2^64 - 1 are coprime: their sum needs a
  // denominator of about 2^128.
  const ExactInt two64 = ExactInt(1) << 64;
  EXPECT_FALSE((Q::Of(1, two64 + 1) + Q::Of(1, two64 - 1)).Known());
  EXPECT_FALSE((Q::Of(1, two64 + 1) * Q::Of(1, two64 - 1)).Known());
  EXPECT_FALSE((Q::Of(two64 + 1) / Q::Of(1, two64 - 1)).Known());
  // Sharing a factor, the same sizes fit.
  ExpectParts(Q::Of(1, two64 - 1) - Q::Of(1, two64 - 1), 0, 1);
  ExpectParts(Q::Of(1, 3 * (two64 + 1)) + Q::Of(2, 3 * (two64 + 1)), 1, two64 + 1);
}

TEST(ExactValueTest, ElementsStandForTheirShortDecimal) {
  struct Row {
    const char* name;
    Extended value;
    ExactInt n, d;  // d = 0: unknown
  };
  const Row rows[] = {
      {"zero", 0, 0, 1},
      {"integer", -3, -3, 1},
      {"largest integer of 12 digits", 999999999999.0L, 999999999999, 1},
      {"tenth", 0.1L, 1, 10},
      {"negative tenths", -1.5L, -3, 2},
      {"twelve and a half", 12.5L, 25, 2},
      {"nine digits", 1.23456789L, 123456789, 100000000},
      {"small", 1.5e-20L, 3, 2 * kTen10 * kTen10},
      {"large of few digits", 1.5e15L, 1500000000000000, 1},
      {"third", 1.0L / 3, 0, 0},
      {"ten digits", 1.234567891L, 0, 0},
      {"tiny beyond the scales", 1e-30L, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Q q = ExactOfElement(Real(r.value));
    if (r.d == 0)
      EXPECT_FALSE(q.Known());
    else
      ExpectParts(q, r.n, r.d);
  }
}

}  // namespace
}  // namespace zv
