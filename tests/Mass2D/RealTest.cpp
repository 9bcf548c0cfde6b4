/*
 * Checks how an Extended value is narrowed to the six-byte Real. Chosen values are compared byte
 * by byte, the top of the range must throw, and two tolerance constants must match exactly. Random
 * values are then compared with NarrowByDefinition, a slow reference built from frexp, floor and
 * ldexp, so the two computations share no rounding code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Mass2D/Errors.h"
#include "Mass2D/Real.h"

namespace zv {
namespace {

struct NarrowCase {
  const char* name;
  Extended x;
  // The first byte is the binary exponent plus 129, so 1.0 gives 0x81 and 0.5 gives 0x80. The
  // fraction follows, lowest byte first, with the sign in the top bit of the last byte.
  RealBytes bytes;
};

class NarrowBytes : public testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowBytes, GivesTheElementBytes) {
  EXPECT_EQ(Real(GetParam().x).Bytes(), GetParam().bytes);
  // The bytes read back give the same value.
  EXPECT_EQ(Real::FromBytes(GetParam().bytes).AsDouble(), Real(GetParam().x).AsDouble());
}

INSTANTIATE_TEST_SUITE_P(
    Element, NarrowBytes,
    testing::Values(
        NarrowCase{"one", 1.0L, {0x81, 0, 0, 0, 0, 0}},
        NarrowCase{"minus_one", -1.0L, {0x81, 0, 0, 0, 0, 0x80}},
        NarrowCase{"half", 0.5L, {0x80, 0, 0, 0, 0, 0}},
        NarrowCase{"zero", 0.0L, {0, 0, 0, 0, 0, 0}},
        NarrowCase{"minus_zero", -0.0L, {0, 0, 0, 0, 0, 0}},
        NarrowCase{"below_smallest", 1e-40L, {0, 0, 0, 0, 0, 0}},
        NarrowCase{"smallest", std::ldexp(1.0L, -128), {1, 0, 0, 0, 0, 0}},
        NarrowCase{"first_dropped_bit_rounds", 1.0L + std::ldexp(1.0L, -40), {0x81, 1, 0, 0, 0, 0}},
        NarrowCase{
            "second_dropped_bit_ignored", 1.0L + std::ldexp(1.0L, -41), {0x81, 0, 0, 0, 0, 0}},
        NarrowCase{"carry_into_exponent", 2.0L - std::ldexp(1.0L, -40), {0x82, 0, 0, 0, 0, 0}},
        NarrowCase{"zero_tolerance", 1e-10L, {0x5F, 0xBE, 0xCE, 0xFE, 0xE6, 0x5B}},
        NarrowCase{"cancel_tolerance", 1e-12L, {0x59, 0x6F, 0x09, 0xCC, 0xBC, 0x0C}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Narrow, OverflowsFromTwoToThe128AndOnNonFiniteValues) {
  // This is 2^127 - 2^87. One unit here is 2^87, so adding 2^86 below is exactly half a unit and
  // rounds up out of the range.
  const Extended largest = std::ldexp(2.0L - std::ldexp(1.0L, -39), 126);
  EXPECT_EQ(Real(largest).AsDouble(), double(largest));
  for (Extended x :
       std::initializer_list<Extended>{2e38L, -2e38L, std::ldexp(1.0L, 128),
                                       largest + std::ldexp(1.0L, 86), INFINITY, -INFINITY, NAN}) {
    EXPECT_THROW({ Real r(x); }, EOverflow) << double(x);
  }
  try {
    Real r(2e38L);
  } catch (const EOverflow& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
}

TEST(Narrow, TolerancesHoldTheirExactValues) {
  EXPECT_EQ(ZeroTolerance.AsDouble(), 1.0000000000000751e-10);
  EXPECT_EQ(CancelTolerance.AsDouble(), 9.999999999994796e-13);
}

// Narrowing by its definition, without bit tricks: scale |x| into [1, 2), keep
// the 39 fraction bits below the leading one, add one unit when the next bit is
// set.
Extended NarrowByDefinition(Extended x) {
  if (x == 0) return 0;
  const Extended a = std::fabs(x);
  int exponent = 0;
  Extended m = std::frexp(a, &exponent);  // a = m * 2^exponent, m in [0.5, 1)
  m *= 2;
  --exponent;
  // Tested before rounding, so a value just under 2^-128 becomes zero even if rounding would have
  // lifted it.
  if (exponent < -128) return 0;
  const Extended scaled = std::ldexp(m, 39);  // 40 significant bits before the point
  Extended kept = std::floor(scaled);
  const Extended dropped = scaled - kept;
  // Works on the magnitude, so ties go away from zero: 1 + 2^-40 scales to 2^39 + 0.5 and becomes
  // 1 + 2^-39.
  if (dropped >= 0.5L) kept += 1;
  // A carry needs no special case: 2 - 2^-40 gives kept = 2^40, which scales back to 2.
  Extended v = std::ldexp(kept, exponent - 39);
  return x < 0 ? -v : v;
}

TEST(Narrow, AgreesWithTheDefinitionOnRandomValues) {
  std::mt19937_64 random(20261222);
  // The low end reaches below -128 to exercise the flush to zero.
  std::uniform_int_distribution<int> exponents(-135, 126);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int n = 0; n < 200000; ++n) {
    const Extended significand = 1.0L + std::ldexp(Extended(bits(random) >> 1), -63);
    Extended x = std::ldexp(significand, exponents(random));
    if (n % 2) x = -x;
    const Extended expected = NarrowByDefinition(x);
    // Rounding up at exponent 126 can reach 2^127, where constructing the Real would throw.
    if (std::fabs(expected) >= std::ldexp(1.0L, 127)) continue;  // covered above
    ASSERT_EQ(Extended(Real(x)), expected) << std::hexfloat << x;
  }
}

}  // namespace
}  // namespace zv
