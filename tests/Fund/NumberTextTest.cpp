#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Fund/NumberText.h"
#include "Fund/NumberTextWord.h"
#include "Mass2D/NumberReading.h"

namespace zv {
namespace {

// ---------------------------------------------------------------------------
// Independent references. glibc prints the exact decimal expansion of a long
// double when asked for enough digits; rounding half away from zero at the
// first dropped digit of an exact expansion is then a digit comparison.

struct ExactDecimal {
  // For 12.5 this holds "125000..." with exponent 1.
  std::string digits;  // significant digits, d1 d2 d3 ... (value d1.d2d3... * 10^exponent)
  int exponent = 0;
};

// Gives the digits of the absolute value; callers add the sign themselves. The value must be
// finite and not zero.
ExactDecimal ExactOf(long double x, int precision) {
  // The extra 100 characters hold the leading digit, the point, the exponent and the terminator.
  std::vector<char> buffer(precision + 100);
  std::snprintf(buffer.data(), buffer.size(), "%.*Le", precision, std::fabs(x));
  const std::string s(buffer.data());
  const auto e = s.find('e');
  ExactDecimal d;
  // Skips the point at index 1: "1.2500e+01" gives "1" and "2500".
  d.digits = s.substr(0, 1) + s.substr(2, e - 2);
  d.exponent = std::stoi(s.substr(e + 1));
  // The last printed digits must be zeros, or the expansion was cut.
  EXPECT_EQ(d.digits.find_last_not_of('0') < d.digits.size() - 50, true) << s;
  return d;
}

// Rounds a digit string to n digits, half away from zero; true on a carry out.
bool RoundDigits(std::string& digits, size_t n) {
  // Padding with zeros makes sure that the digit at index n, which decides the rounding, exists.
  if (digits.size() < n + 1) digits.resize(n + 1, '0');
  // One digit is enough to decide because the digits are exact: a 5 here means at least half,
  // whatever follows.
  const bool up = digits[n] >= '5';
  digits.resize(n);
  if (!up) return false;
  // The carry runs left through the nines. "996" cut to two digits becomes "99", then "00", and
  // leaves the loop to become "100".
  for (size_t i = n; i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  // The string is now n + 1 digits long. ReferenceExponent cuts it back and raises the exponent,
  // while ReferenceFixed keeps the new digit in the integer part.
  digits.insert(digits.begin(), '1');
  return true;
}

// The default precision covers the random values near 2^-130 to 2^130; values with extreme
// exponents need a larger one.
std::string ReferenceExponent(long double x, int n, int precision = 600) {
  std::string sign = std::signbit(x) && x != 0 ? "-" : " ";
  // Zero must return before ExactOf, whose check for trailing zeros needs at least one digit that
  // is not zero.
  if (x == 0) return " 0." + std::string(n - 1, '0') + "E+0000";
  ExactDecimal d = ExactOf(x, precision);
  // 9.996 to three digits: "9996" rounds to "1000", is cut to "100", and the exponent goes from 0
  // to 1, giving " 1.00E+0001".
  if (RoundDigits(d.digits, n)) {
    d.digits.resize(n);
    ++d.exponent;
  }
  char exponent[16];
  // The sign is written separately so that the padding to four digits applies to the digits alone.
  std::snprintf(exponent, sizeof exponent, "%c%04d", d.exponent < 0 ? '-' : '+',
                std::abs(d.exponent));
  return sign + d.digits.substr(0, 1) + "." + d.digits.substr(1) + "E" + exponent;
}

// Valid below 10^36 only, since FixedText changes to the exponent form above that and this
// function does not.
std::string ReferenceFixed(long double x, int w, int d) {
  std::vector<char> buffer(1200);
  // 500 decimals more than asked are printed, so the expansion ends in zeros and the rounding sees
  // exact digits.
  std::snprintf(buffer.data(), buffer.size(), "%.*Lf", d + 500, std::fabs(x));
  std::string s(buffer.data());
  const auto point = s.find('.');
  EXPECT_EQ(s.find_last_not_of('0') < s.size() - 50, true) << "expansion cut";
  std::string digits = s.substr(0, point) + s.substr(point + 1);
  const size_t intDigits = point;
  // The result of a carry needs no handling here, because the text is split by counting d digits
  // from the right. 9.96 with one decimal goes from "996" to "100" and gives "10.0".
  RoundDigits(digits, intDigits + d);
  std::string integer = digits.substr(0, digits.size() - d);
  // Leading zeros go, but the last digit stays even when it is zero, so that 0.5 keeps its "0"
  // before the point.
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  // The sign follows the value before rounding: -0.001 with one decimal gives "-0.0", while minus
  // zero is not below zero and gives "0.0".
  std::string text = (x < 0 ? "-" : "") + integer + "." + digits.substr(digits.size() - d);
  // The width only pads; a longer text is never cut.
  if (static_cast<int>(text.size()) < w) text.insert(0, w - text.size(), ' ');
  return text;
}

std::string TrimLeft(std::string s) { return s.erase(0, s.find_first_not_of(' ')); }

// The display text taken step by step as the workbench describes it, on the
// base forms: the fixed form by raising the decimals one at a time.
std::string LiteralNumberText(Real x, int W, int D) {
  // The 15-digit exponent text is the answer whenever the fixed form does not fit the field.
  const std::string candidate = ExponentText(x, 15);
  std::string T;
  // D + 1 < W leaves room for at least one integer digit beside the point and D decimals.
  if (W >= 1 && D >= 1 && D + 1 < W) {
    int d = D;
    // A field the text never fills (possible only from 10^36 on, where the
    // fixed text no longer depends on d) is taken as not filled exactly.
    while (static_cast<int>(T.size()) < W && d <= D + 300) T = TrimLeft(FixedText(x, W, d++));
    // The fixed form counts only if it fills the field exactly. 9.99609375 in width 4 with 2
    // decimals gives "10.00", five characters, so the exponent text is used. So it is when a small
    // value reads back as zero, which would hide it.
    if (static_cast<int>(T.size()) != W || *ReadNumber(T) == 0) T = candidate;
  } else {
    T = candidate;
  }
  T = NormalizeHead(TrimLeft(T));
  std::string e = "0";
  auto at = T.find('E');
  if (at == std::string::npos) at = T.find('e');
  if (at != std::string::npos) {
    // Turns an exponent such as "+0015" into "15".
    e = NormalizeHead(T.substr(at + 1));
    T.erase(at);
  }
  const auto q = T.find('.');
  if (q != std::string::npos) {
    const int n = std::stoi(e);
    // A positive exponent is worked into the number if there are enough decimals to move the point
    // over. The 15-digit text has 14 of them, so 10^14 is written out in full and 10^15 stays
    // "1E15".
    if (n > 0 && static_cast<int>(T.size() - q - 1) >= n) {
      T.erase(q, 1);
      T.insert(q + n, ".");
      e = "0";
    }
    while (T.size() > 1 && T.back() == '0') T.pop_back();
    // The point can end up last, after the zeros are gone or after it moved to the very end.
    if (!T.empty() && T.back() == '.') T.pop_back();
    // In a field a small number keeps only its integer digit: 1.5e-7 becomes "1E-7". With width 0
    // the decimals stay.
    if (n < 0 && W > 0) T.erase(q);
  }
  if (T.empty()) {
    T = "0";
    e = "0";
  }
  return e == "0" ? T : T + "E" + e;
}

// Element values of many kinds: small integers, simple fractions, values near a
// rounding carry, random values over many magnitudes, negatives.
std::vector<Real> MixedElements(int count) {
  std::mt19937_64 random(20261222);
  std::vector<Real> values;
  for (long double v : {0.0L, 1.0L, 9.9996L, 99.99995L, 0.99999999L, 9.95L, 999999.95L, 1e15L,
                        1e14L, 99999.5L, 0.0625L, 1e-7L, 1.5e-7L, 123456789.0L, 5e-5L, 0.95L}) {
    // Each value is also added negated, because the minus sign takes one place of the field.
    values.emplace_back(v);
    values.emplace_back(-v);
  }
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < count; ++i) {
    long double v = 0;
    switch (i % 5) {
      case 0:
        v = static_cast<long double>(random() % 2000) - 1000;
        break;
      case 1:
        v = static_cast<long double>(random() % 200) / static_cast<long double>(1 + random() % 99);
        break;
      case 2:
        // Magnitudes from 10^-22 to 10^22, so many values fit no field and take the exponent text.
        v = unit(random) * std::pow(10.0L, static_cast<int>(random() % 45) - 22);
        break;
      case 3:  // just below a power of ten: rounding carries
        v = std::pow(10.0L, static_cast<int>(random() % 20) - 8) *
            (1 - std::pow(10.0L, -static_cast<int>(random() % 14) - 1) * unit(random));
        break;
      case 4:
        // Binary exponents from -125 to 124, close to both ends of the element range.
        v = std::ldexp(1.0L + unit(random), static_cast<int>(random() % 250) - 125);
        break;
    }
    if (random() % 3 == 0) v = -v;
    values.emplace_back(v);
  }
  return values;
}

// A 40-bit significand carries about 12.04 decimal digits. The fraction tests below rely on this
// number of digits.
TEST(NumberTextBase, ElementDigitsAreTwelve) { EXPECT_EQ(ElementDigits(), 12); }

// ---------------------------------------------------------------------------
// Head normalisation

struct HeadCase {
  const char* name;
  const char* text;
  const char* expected;
};

class NormalizeHeadTable : public testing::TestWithParam<HeadCase> {};

TEST_P(NormalizeHeadTable, DropsThePlusAndLeadingZeros) {
  EXPECT_EQ(NormalizeHead(GetParam().text), GetParam().expected);
}

// The plus goes, the minus stays. Leading zeros go as long as a digit follows, so "000.25" keeps
// the zero before its point and "+0000" keeps one zero.
INSTANTIATE_TEST_SUITE_P(NumberText, NormalizeHeadTable,
                         testing::Values(HeadCase{"plus_exponent", "+0003", "3"},
                                         HeadCase{"minus_exponent", "-0007", "-7"},
                                         HeadCase{"zero_exponent", "+0000", "0"},
                                         HeadCase{"two_digit_exponent", "+0015", "15"},
                                         HeadCase{"inner_zero_kept", "+1005", "1005"},
                                         HeadCase{"point_after_zero_kept", "0.5", "0.5"},
                                         HeadCase{"negative_point_after_zero_kept", "-0.5", "-0.5"},
                                         HeadCase{"zeros_before_point", "000.25", "0.25"},
                                         HeadCase{"single_zero", "0", "0"},
                                         HeadCase{"empty", "", ""},
                                         HeadCase{"no_zeros", "12.5", "12.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Base forms

struct BaseCase {
  // Shared by the exponent and the fixed table. The values are long double because several rows
  // depend on bits that a double cannot hold.
  const char* name;
  long double x;
  int width;  // unused for the exponent text
  int digits;
  const char* expected;
};

class ExponentTextTable : public testing::TestWithParam<BaseCase> {};

TEST_P(ExponentTextTable, HasTheExactShape) {
  const auto& c = GetParam();
  const std::string text = ExponentText(c.x, c.digits);
  EXPECT_EQ(text, c.expected);
  // The eight extra characters are the sign place, the point, the E, the exponent's sign and its
  // four digits. Digit counts outside 2 to 18 are moved to the nearer limit.
  EXPECT_EQ(text.size(), static_cast<size_t>(std::clamp(c.digits, 2, 18) + 8));
}

// 0.125 to two digits lies exactly between 1.2 and 1.3 tenths. Rounding half to even would give
// 1.2, but the expected text is 1.3, away from zero for both signs.
INSTANTIATE_TEST_SUITE_P(
    NumberText, ExponentTextTable,
    testing::Values(
        BaseCase{"zero", 0.0L, 0, 15, " 0.00000000000000E+0000"},
        BaseCase{"zero_two_digits", 0.0L, 0, 2, " 0.0E+0000"},
        BaseCase{"minus_zero_has_no_sign", -0.0L, 0, 2, " 0.0E+0000"},
        BaseCase{"one", 1.0L, 0, 15, " 1.00000000000000E+0000"},
        BaseCase{"negative", -12.5L, 0, 12, "-1.25000000000E+0001"},
        BaseCase{"small", 0.0625L, 0, 15, " 6.25000000000000E-0002"},
        BaseCase{"carry_raises_exponent", 9.9999999999999999L, 0, 15, " 1.00000000000000E+0001"},
        BaseCase{"carry_of_negative", -0.99996L, 0, 4, "-1.000E+0000"},
        BaseCase{"exact_tie_rounds_away", 0.125L, 0, 2, " 1.3E-0001"},
        BaseCase{"negative_tie_rounds_away", -0.125L, 0, 2, "-1.3E-0001"},
        BaseCase{"tie_of_even_digit_rounds_away", 2.5L, 0, 2, " 2.5E+0000"},
        BaseCase{"tie_at_third_digit", 1.125L, 0, 3, " 1.13E+0000"},
        BaseCase{"just_below_a_tie", 1.1249999999999999L, 0, 3, " 1.12E+0000"},
        BaseCase{"eighteen_digits", 0.1L, 0, 18, " 1.00000000000000000E-0001"},
        BaseCase{"power_of_two", 1099511627776.0L, 0, 15, " 1.09951162777600E+0012"},
        BaseCase{"largest_extended", 1.18973149535723176502e+4932L, 0, 18,
                 " 1.18973149535723177E+4932"},
        BaseCase{"smallest_subnormal", 3.64519953188247460253e-4951L, 0, 6, " 3.64520E-4951"},
        BaseCase{"digits_below_two_are_two", 7.0L, 0, 1, " 7.0E+0000"},
        BaseCase{"digits_above_eighteen_are_eighteen", 1.0L, 0, 30, " 1.00000000000000000E+0000"}),
    [](const auto& info) { return std::string(info.param.name); });

// Infinity and NaN take four characters with the sign place. The width 8 in the last line does not
// pad them.
TEST(NumberTextBase, ExponentTextNonFinite) {
  EXPECT_EQ(ExponentText(HUGE_VALL, 5), " Inf");
  EXPECT_EQ(ExponentText(-HUGE_VALL, 5), "-Inf");
  EXPECT_EQ(FixedText(std::nanl(""), 8, 2), " NaN");
}

class FixedTextTable : public testing::TestWithParam<BaseCase> {};

TEST_P(FixedTextTable, HasTheExactShape) {
  const auto& c = GetParam();
  EXPECT_EQ(FixedText(c.x, c.width, c.digits), c.expected);
}

// The row with 30 decimals shows the digits of the stored binary value, not of the decimal 0.1. A
// carry can lengthen the integer part before padding: 9.96 gives "10.0", padded to width 6. From
// 10^36 on the decimals no longer matter and the 18-digit exponent text is padded instead.
INSTANTIATE_TEST_SUITE_P(
    NumberText, FixedTextTable,
    testing::Values(BaseCase{"zero", 0.0L, 8, 2, "    0.00"},
                    BaseCase{"padded", 3.14159L, 8, 3, "   3.142"},
                    BaseCase{"longer_text_not_cut", 123456.0L, 3, 1, "123456.0"},
                    BaseCase{"exact_tie_rounds_away", 0.125L, 0, 2, "0.13"},
                    BaseCase{"negative_tie_rounds_away", -0.125L, 0, 2, "-0.13"},
                    BaseCase{"tie_of_even_digit", 2.25L, 0, 1, "2.3"},
                    BaseCase{"tie_at_integer", 2.5L, 0, 1, "2.5"},
                    BaseCase{"sixteenth_to_three", 0.0625L, 5, 3, "0.063"},
                    BaseCase{"carry_into_integer", 9.96L, 6, 1, "  10.0"},
                    BaseCase{"negative_rounding_to_zero", -0.001L, 0, 1, "-0.0"},
                    BaseCase{"minus_zero", -0.0L, 0, 1, "0.0"},
                    BaseCase{"many_decimals", 0.1L, 0, 30, "0.100000000000000000001355252716"},
                    // The extended value nearest 10^36 lies below it; the next one above.
                    BaseCase{"below_1e36", 1e36L, 0, 1, "999999999999999999978714485678407680.0"},
                    BaseCase{"from_1e36_exponent_text", 1.0000000000000000001e36L, 0, 1,
                             " 1.00000000000000000E+0036"},
                    BaseCase{"large_padded_exponent_text", -2e38L, 30, 3,
                             "    -2.00000000000000000E+0038"}),
    [](const auto& info) { return std::string(info.param.name); });

// The digits of the base forms are those of the exact binary value, for any
// extended value, including extreme exponents and 64-bit significands.
TEST(NumberTextBase, BaseFormsMatchTheExactExpansion) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 4000; ++i) {
    // Setting the top bit makes all 64 bits of the significand count; the scaling brings the value
    // into the range from 1 to 2.
    const long double mantissa = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), -63);
    const long double x =
        (i % 2 ? -1 : 1) * std::ldexp(mantissa, static_cast<int>(random() % 260) - 130);
    // From 2 to 18 digits, the whole range that ExponentText does not adjust.
    const int n = 2 + static_cast<int>(random() % 17);
    ASSERT_EQ(ExponentText(x, n), ReferenceExponent(x, n)) << static_cast<double>(x);
    // Above this limit FixedText gives the exponent form, which ReferenceFixed does not model.
    if (std::fabs(x) < 1e36L) {
      const int d = 1 + static_cast<int>(random() % 60);
      ASSERT_EQ(FixedText(x, 0, d), ReferenceFixed(x, 0, d)) << static_cast<double>(x);
    }
  }
  // These exponents lie near both ends of the extended format. 0.5 * 2^-16444 is 2^-16445, the
  // smallest subnormal, whose exact expansion has about 11,500 digits; hence the precision of
  // 12000.
  for (int exponent : {-16444, -16440, -9000, -4000, 4000, 9000, 16380}) {
    for (long double mantissa : {0.7L, 0.5L, 0.99999999999999999L}) {
      const long double x = std::ldexp(mantissa, exponent);
      EXPECT_EQ(ExponentText(x, 18), ReferenceExponent(x, 18, 12000)) << exponent;
      EXPECT_EQ(ExponentText(-x, 7), ReferenceExponent(-x, 7, 12000)) << exponent;
    }
  }
}

// ---------------------------------------------------------------------------
// NumberText

struct TextCase {
  const char* name;
  long double x;
  int width;
  int decimals;
  const char* expected;
};

class NumberTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTable, GivesTheDisplayText) {
  const auto& c = GetParam();
  // The value passes through Real first, so the expected texts show the number rounded to the
  // element format.
  EXPECT_EQ(NumberText(Real(c.x), static_cast<std::int16_t>(c.width),
                       static_cast<std::int16_t>(c.decimals)),
            c.expected);
}

// Pi in width 8 gains decimals until "3.141593" fills the field. 9999999.97 rounds to
// "10000000.0", too long, so 15 digits appear, including the rounding of the element format:
// "9999999.97000122". 2^125 has an exponent text of 25 characters without its leading blank. Width
// 25 is filled exactly and shows 18 digits, while widths 24 and 26 are not and fall back to 15.
INSTANTIATE_TEST_SUITE_P(
    NumberText, NumberTextTable,
    testing::Values(
        // Grid cells: width 8, one decimal.
        TextCase{"cell_zero", 0.0L, 8, 1, "0"}, TextCase{"cell_half", 0.5L, 8, 1, "0.5"},
        TextCase{"cell_negative", -12.5L, 8, 1, "-12.5"},
        TextCase{"cell_pi", 3.14159265359L, 8, 1, "3.141593"},
        TextCase{"cell_sixteenth", 0.0625L, 8, 1, "0.0625"},
        TextCase{"cell_hundred", 100.0L, 8, 1, "100"},
        TextCase{"cell_wider_than_field", 123456789.0L, 8, 1, "123456789"},
        TextCase{"cell_ten_to_fifteen", 1e15L, 8, 1, "1E15"},
        TextCase{"cell_two_to_minus_twenty", 0x1p-20L, 8, 1, "0.000001"},
        TextCase{"cell_small_mantissa_cut", 1.5e-7L, 8, 1, "1E-7"},
        TextCase{"cell_negative_small", -1.5e-7L, 8, 1, "-1E-7"},
        TextCase{"cell_carry_fills_earlier", 9.9996L, 6, 1, "10"},
        TextCase{"cell_carry_makes_text_too_long", 9.99609375L, 4, 2, "9.99609375"},
        TextCase{"cell_no_room_for_a_decimal", 9999999.97L, 8, 1, "9999999.97000122"},
        // Settings: width 5, one decimal.
        TextCase{"setting_tie_rounds_away", 0.0625L, 5, 1, "0.063"},
        TextCase{"setting_wide_value", 99999.5L, 5, 1, "99999.5"},
        // Integer values: no decimals asked.
        TextCase{"count", 42.0L, 6, 0, "42"}, TextCase{"count_zero", 0.0L, 5, 0, "0"},
        TextCase{"tie_without_decimals", 2.5L, 6, 0, "2.5"},
        // Full precision: width 0.
        TextCase{"full_half", 0.5L, 0, 0, "5E-1"}, TextCase{"full_quarter", 0.25L, 0, 0, "2.5E-1"},
        TextCase{"full_twelve_and_half", 12.5L, 0, 0, "12.5"},
        TextCase{"full_two_to_minus_twenty", 0x1p-20L, 0, 0, "9.5367431640625E-7"},
        TextCase{"full_ten_to_fourteen", 1e14L, 0, 0, "100000000000000"},
        TextCase{"full_ten_to_fifteen", 1e15L, 0, 0, "1E15"},
        TextCase{"full_negative_third", -1.0L / 3, 0, 0, "-3.33333333333485E-1"},
        TextCase{"full_zero", 0.0L, 0, 0, "0"},
        // Beyond 10^36 the fixed text is the 18-digit exponent text.
        TextCase{"huge_fills_width", 0x1p125L, 25, 1, "4.25352958651173079E37"},
        TextCase{"huge_narrower_field", 0x1p125L, 24, 1, "4.25352958651173E37"},
        TextCase{"huge_field_never_filled", 0x1p125L, 26, 1, "4.25352958651173E37"},
        TextCase{"field_beyond_text_limit", 0.5L, 300, 1, "5E-1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The direct choice of the decimals gives what raising them one at a time gives.
TEST(NumberTextReference, AgreesWithTheStepByStepForm) {
  const std::vector<Real> values = MixedElements(3000);
  // Besides usual fields, the list has widths of 0 and below, and pairs such as {2, 1} and {9, 8}
  // that leave no room for an integer digit and so go straight to the exponent text.
  const int fields[][2] = {{8, 1},  {5, 1},  {6, 0}, {5, 0},  {0, 0},  {12, 3}, {3, 1},
                           {10, 1}, {20, 2}, {2, 1}, {-1, 3}, {40, 5}, {9, 8},  {4, 2}};
  for (const Real& x : values) {
    for (const auto& field : fields) {
      ASSERT_EQ(NumberText(x, field[0], field[1]), LiteralNumberText(x, field[0], field[1]))
          << x.AsDouble() << " width " << field[0] << " decimals " << field[1];
    }
  }
}

// NumberText takes a short route for the common values; it must give the text
// the general route gives for every element value and field.
TEST(NumberTextReference, ShortRouteAgreesWithTheGeneralRoute) {
  std::vector<Real> values = MixedElements(3000);
  std::mt19937_64 random(16);
  auto add = [&](long double v) {
    values.emplace_back(v);
    values.emplace_back(-v);
  };
  // Every binary exponent of the element range, with a full 40-bit significand
  // and with a short one.
  for (int p = -128; p <= 126; ++p) {
    // Dropping 24 of 64 random bits leaves 40, bit 39 is set so that all of them count, and the
    // scaling puts the top bit at 2^p.
    add(std::ldexp(static_cast<long double>((random() >> 24) | (std::uint64_t{1} << 39)), p - 39));
    add(std::ldexp(static_cast<long double>(1 + random() % 7), p - 2));
  }
  add(0x1.fffffffffep126L);  // the largest element value
  // Just below and at the rounding carries of every field: 10^i - c * 10^-d.
  for (int i = -8; i <= 18; ++i)
    for (int d = 1; d <= 17; ++d)
      for (long double c : {0.45L, 0.5L, 0.55L, 4.9L, 5.0L, 5.1L})
        add(std::pow(10.0L, i) - c * std::pow(10.0L, -d));
  // Integers, powers of ten and their neighbours.
  for (int i = 0; i <= 19; ++i) {
    const long double ten = std::pow(10.0L, i);
    for (long double v : {ten - 1, ten, ten + 1}) add(v);
    add(static_cast<long double>(random() >> 24));
  }

  for (const Real& x : values) {
    for (int W = 0; W <= 22; ++W) {
      // W - 2 is the largest number of decimals that still leaves an integer digit, and W - 1 the
      // first that does not. For small widths both become negative, which the two routes must also
      // treat alike.
      for (int D : {0, 1, 2, 3, 5, 8, W - 2, W - 1}) {
        // NumberTextGeneral is the long route without the shortcut. On a mismatch the value is
        // printed in hexadecimal, so that no bit is lost in the message.
        ASSERT_EQ(NumberText(x, static_cast<std::int16_t>(W), static_cast<std::int16_t>(D)),
                  NumberTextGeneral(x, static_cast<std::int16_t>(W), static_cast<std::int16_t>(D)))
            << std::hexfloat << x.AsDouble() << " width " << W << " decimals " << D;
      }
    }
  }
}

// Element values for the routes of narrow fields and of the exponent text:
// random 40-bit significands at every binary exponent of the element range,
// and the neighbours of the decimal rounding midpoints and carries of every
// field up to 8 characters, one unit of the last bit away and on them.
std::vector<Real> NarrowFieldElements(int perExponent) {
  std::mt19937_64 random(29);
  std::vector<Real> values;
  auto add = [&](double v) {
    values.emplace_back(v);
    values.emplace_back(-v);
  };
  for (int p = -128; p <= 126; ++p)
    for (int k = 0; k < perExponent; ++k)
      add(std::ldexp(static_cast<double>((random() >> 24) | (std::uint64_t{1} << 39)), p - 39));
  // One unit of the 40-bit significand is 2^13 in the double's bits.
  auto neighbours = [&](double v) {
    const auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(Real(v).AsDouble()));
    for (int step = -2; step <= 2; ++step)
      add(std::bit_cast<double>(bits + static_cast<std::uint64_t>(step) * 8192));
  };
  for (int d = 0; d <= 7; ++d) {
    const double unit = std::pow(10.0, -d);
    for (int k = 0; k < 40; ++k) {
      const double digits = static_cast<double>(random() % 10000000);
      neighbours((digits + 0.5) * unit);               // a midpoint
      neighbours(std::pow(10.0, k % 8) - 0.5 * unit);  // a carry
      neighbours(std::pow(10.0, k % 8) - 5.5 * unit);  // next to one at d - 1
    }
  }
  for (double v : {1.0, 2.0, 7.0, 10.0, 99.0, 100.0, 12345.0, 999999.0, 1e6, 1e7, 16777215.0,
                   16777216.0, 0x1p-25, 0x1p-26, 0x1.fffffffffep-26, 5e-7, 4.99999e-7, 5e-8})
    neighbours(v);
  add(0x1.fffffffffep126);  // the largest element value
  add(0x1p-128);            // the smallest
  values.emplace_back(0.0);
  return values;
}

// The word route of a narrow field and the writing into a buffer give the
// text of the general route, character for character, wherever they apply;
// the word route serves the common values of the grid's field.
TEST(NumberTextReference, WordRouteAgreesWithTheGeneralRoute) {
  const std::vector<Real> values = NarrowFieldElements(24);
  long taken = 0;
  char buffer[kNumberTextRoom];
  for (const Real& x : values) {
    for (int W = 0; W <= 9; ++W) {
      for (int D = 0; D <= std::max(W - 1, 1); ++D) {
        const auto w = static_cast<std::int16_t>(W), d = static_cast<std::int16_t>(D);
        const std::string general = NumberTextGeneral(x, w, d);
        std::uint64_t word = 0;
        int size = 0;
        if (WordNumberText(x, W, D, word, size)) {
          ++taken;
          char text[8];
          std::memcpy(text, &word, sizeof text);
          ASSERT_EQ(std::string(text, static_cast<std::size_t>(size)), general)
              << std::hexfloat << x.AsDouble() << " width " << W << " decimals " << D;
        }
        ASSERT_EQ(std::string(buffer, WriteNumberText(x, w, d, buffer)), general)
            << std::hexfloat << x.AsDouble() << " width " << W << " decimals " << D;
      }
    }
  }
  EXPECT_GT(taken, static_cast<long>(values.size()));
  std::uint64_t word = 0;
  int size = 0;
  ASSERT_TRUE(WordNumberText(Real(-0.125L), 8, 1, word, size));
  EXPECT_EQ(size, 6);
}

// Many at a time (four in the vector lanes where the processor has them) the
// word route gives what it gives one by one, value for value: mixed values
// in every lane, and runs of every length for the lanes left over.
TEST(NumberTextReference, ManyWordTextsAreTheWordTexts) {
  std::vector<Real> values = NarrowFieldElements(8);
  std::shuffle(values.begin(), values.end(), std::mt19937_64(4));
  long made = 0;
  for (int W = 0; W <= 9; ++W) {
    for (int D = 0; D <= std::max(W - 1, 1); ++D) {
      std::size_t run = 0;
      for (std::size_t i = 0; i < values.size(); i += run) {
        run = std::min<std::size_t>(1 + (i / 7) % 11, values.size() - i);
        std::vector<std::uint64_t> words(run), sizes(run);
        WordNumberTexts(&values[i], run, W, D, words.data(), sizes.data());
        for (std::size_t k = 0; k < run; ++k) {
          std::uint64_t word = 0;
          int size = 0;
          const bool one = WordNumberText(values[i + k], W, D, word, size);
          ASSERT_EQ(sizes[k], one ? static_cast<std::uint64_t>(size) : 0)
              << std::hexfloat << values[i + k].AsDouble() << " width " << W << " decimals " << D;
          if (!one) continue;
          ++made;
          ASSERT_EQ(words[k] & number_word::LowBytes(size), word & number_word::LowBytes(size))
              << std::hexfloat << values[i + k].AsDouble() << " width " << W << " decimals " << D;
        }
      }
    }
  }
  EXPECT_GT(made, static_cast<long>(values.size()));
}

// The grid's field over a million random element values of every size the
// word route takes and around it.
TEST(NumberTextReference, GridFieldOverRandomValues) {
  std::mt19937_64 random(1029);
  char buffer[kNumberTextRoom];
  for (int i = 0; i < 1000000; ++i) {
    const std::uint64_t significand = (random() >> 24) | (std::uint64_t{1} << 39);
    const int p = static_cast<int>(random() % 60) - 32;
    const double v = std::ldexp(static_cast<double>(significand), p - 39);
    const Real x(i % 2 ? -v : v);
    ASSERT_EQ(std::string(buffer, WriteNumberText(x, 8, 1, buffer)), NumberTextGeneral(x, 8, 1))
        << std::hexfloat << x.AsDouble();
  }
}

// The digits of the exponent text come from an exact product with a power of
// five for the scales below 10^64: every binary exponent from 2^-240 on.
TEST(NumberTextBase, ExponentTextOverEveryScale) {
  std::mt19937_64 random(64);
  for (int p = -240; p <= 130; ++p) {
    for (int k = 0; k < 3; ++k) {
      const long double mantissa =
          std::ldexp(static_cast<long double>(random() | (1ULL << 63)), -63);
      const long double x = std::ldexp(k == 0 ? 1.0L : mantissa, p);
      const int n = 2 + static_cast<int>(random() % 17);
      ASSERT_EQ(ExponentText(x, n), ReferenceExponent(x, n)) << p << " digits " << n;
      ASSERT_EQ(ExponentText(-x, 15), ReferenceExponent(-x, 15)) << p;
    }
  }
}

// ---------------------------------------------------------------------------
// FractionText

struct FractionCase {
  // An empty expected text means that no fraction is given; zero alone gives "0".
  const char* name;
  long double x;
  const char* expected;
};

class FractionTextTable : public testing::TestWithParam<FractionCase> {};

TEST_P(FractionTextTable, GivesTheFraction) {
  EXPECT_EQ(FractionText(Real(GetParam().x)), GetParam().expected);
}

// The search works on the repeating digits: 0.123456789123 repeats 123456789, and
// 123456789/999999999 reduces to 13717421/111111111. A power of ten may be split off, so 1/30 is
// "(1/3)*E-1" and 5/9 is "(1/18)*E+1". Numbers that end within the 12 digits give no fraction, nor
// does 1/17, whose period of 16 digits is longer than what is there to compare.
INSTANTIATE_TEST_SUITE_P(
    NumberText, FractionTextTable,
    testing::Values(FractionCase{"third", 1.0L / 3, "1/3"},
                    FractionCase{"two_thirds", 2.0L / 3, "2/3"},
                    FractionCase{"seventh", 1.0L / 7, "1/7"},
                    FractionCase{"seven_thirds", 7.0L / 3, "2+1/3"},
                    FractionCase{"twenty_two_sevenths", 22.0L / 7, "3+1/7"},
                    FractionCase{"long_group", 41.0L / 333, "41/333"},
                    FractionCase{"eighty_first", 1.0L / 81, "1/81"},
                    FractionCase{"negative", -2.0L / 3, "-2/3"},
                    FractionCase{"thirtieth", 1.0L / 30, "(1/3)*E-1"},
                    FractionCase{"ten_thirds", 10.0L / 3, "(1/3)*E+1"},
                    FractionCase{"five_ninths", 5.0L / 9, "(1/18)*E+1"},
                    FractionCase{"five_sixths", 5.0L / 6, "(1/12)*E+1"},
                    FractionCase{"two_fifteenths", 2.0L / 15, "(1+1/3)*E-1"},
                    FractionCase{"negative_shifted", -1.0L / 30, "-(1/3)*E-1"},
                    FractionCase{"zero", 0.0L, "0"}, FractionCase{"terminating_quarter", 0.25L, ""},
                    FractionCase{"terminating_many_digits", 0.123456789L, ""},
                    FractionCase{"integer", 5.0L, ""}, FractionCase{"large_integer", 123000.0L, ""},
                    FractionCase{"period_too_long", 1.0L / 17, ""},
                    FractionCase{"all_nines_is_no_fraction", 0.999999999999L, ""},
                    FractionCase{"period_of_nine", 0.123456789123L, "13717421/111111111"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FractionTextOverflow, ProductOfTheShiftStepBeyond32BitsGivesEmpty) {
  // 9 + 123456788/999999999 (irreducible) shifted: 9 * 999999999 leaves 32 bits.
  const Real x(0.912345678812L);
  // Makes sure that the stored value still has the digits the case depends on; otherwise the empty
  // result could have another cause.
  ASSERT_EQ(ExponentText(x, 12), " 9.12345678812E-0001");
  EXPECT_EQ(FractionText(x), "");
}

TEST(FractionTextOverflow, DenominatorBeyond32BitsGivesEmpty) {
  // The group 1234567890 repeats (period 10), but 10^10 - 1 leaves 32 bits.
  const Real x(0.123456789012L);
  // Confirms the 12 digits after rounding to the element format: the group of ten and the first
  // two digits of its repetition.
  ASSERT_EQ(ExponentText(x, 12), " 1.23456789012E-0001");
  EXPECT_EQ(FractionText(x), "");
}

// Whatever FractionText gives reads back as the number it came from.
TEST(FractionTextReference, FractionsGiveTheNumberBack) {
  std::mt19937 random(3);
  int found = 0;
  for (int i = 0; i < 3000; ++i) {
    // Numerators from -200 to 199 over denominators from 1 to 120, scaled by 10^-4 to 10^4, give
    // repeating and terminating numbers alike.
    const long double p = static_cast<long double>(random() % 400) - 200;
    const long double q = 1 + random() % 120;
    const long double scale = std::pow(10.0L, static_cast<int>(random() % 9) - 4);
    const Real x(p / q * scale);
    const std::string text = FractionText(x);
    // Terminating numbers and long periods give no fraction and are passed over; the count at the
    // end keeps this from emptying the test.
    if (text.empty() || text == "0") continue;
    ++found;
    // Parse [-][(][a+]b/c[)*E±Y].
    long long a = 0, b = 0, c = 0, y = 0;
    std::string body = text;
    const bool negative = body[0] == '-';
    if (negative) body.erase(0, 1);
    // The bracket and its exponent must be taken off before the search for "+", because an
    // exponent such as "E+1" contains one too. "-(1+1/3)*E-1" leaves y = -1 and "1+1/3".
    if (body[0] == '(') {
      const auto close = body.find(")*E");
      y = std::stoll(body.substr(close + 3));
      body = body.substr(1, close - 1);
    }
    const auto plus = body.find('+');
    if (plus != std::string::npos) {
      a = std::stoll(body.substr(0, plus));
      body.erase(0, plus + 1);
    }
    const auto slash = body.find('/');
    b = std::stoll(body.substr(0, slash));
    c = std::stoll(body.substr(slash + 1));
    // The fraction must be a proper one: a whole part belongs in front of the "+", not in the
    // numerator.
    ASSERT_GT(c, 1) << text;
    ASSERT_LT(b, c) << text;
    const long double back =
        (negative ? -1 : 1) * (a + static_cast<long double>(b) / c) * std::pow(10.0L, y);
    // The fraction is found from 12 digits only, so the comparison is relative and allows an error
    // of 10^-10.
    EXPECT_NEAR(static_cast<double>(back), x.AsDouble(), std::fabs(x.AsDouble()) * 1e-10) << text;
  }
  // Without this check the test would also pass if FractionText returned nothing for every number.
  EXPECT_GT(found, 1000);
}

}  // namespace
}  // namespace zv
