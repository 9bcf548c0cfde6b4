#include <gtest/gtest.h>

#include "Fund/FractionValue.h"

namespace zv {
namespace {

struct FractionCase {
  const char* name;
  long double x;
  const char* text;  // FractionOrGridText
};

class FractionValueTest : public ::testing::TestWithParam<FractionCase> {};

// The integer part and the power of ten of the fraction text are taken into
// p/q: "2+1/3" is 7/3, "(1/12)*E+1" is 5/6, "(1+1/3)*E-1" is 2/15.
TEST_P(FractionValueTest, ReducesTheFractionText) {
  const FractionCase& c = GetParam();
  EXPECT_EQ(FractionOrGridText(Real(c.x)), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FractionValueTest,
    ::testing::Values(FractionCase{"Third", 1.0L / 3, "1/3"},
                      FractionCase{"MixedNumber", 7.0L / 3, "7/3"},
                      FractionCase{"NegativeTwoThirds", -2.0L / 3, "-2/3"},
                      FractionCase{"TenthPower", 1.0L / 30, "1/30"},
                      FractionCase{"PowerUp", 5.0L / 6, "5/6"},
                      FractionCase{"IntegerPartAndPower", 2.0L / 15, "2/15"},
                      FractionCase{"TerminatingDecimal", 0.25L, "0.25"},
                      FractionCase{"Integer", 5, "5"}, FractionCase{"Zero", 0, "0"},
                      // FractionText finds 592523/49999995: longer than the decimal.
                      FractionCase{"CoincidenceOfDigits", 592523.0L / 49999995, "0.01185"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FractionValue, GivesNumeratorAndDenominator) {
  const auto f = FractionValue(Real(-22.0L / 7));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Numerator, -22);
  EXPECT_EQ(f->Denominator, 7);
  EXPECT_FALSE(FractionValue(Real(3)));
}

}  // namespace
}  // namespace zv
