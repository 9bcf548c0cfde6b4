// Translation of formula texts: the items and constants of good texts, and the
// message of every translation error.

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "FormulaFixture.h"
#include "Formulas/Formula.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

// Joins the translated items with single blanks, so that one string in the table fixes both their
// content and their order.
std::string Items(const TFormula& f) {
  std::string s;
  for (const std::string& item : f.Polish) s += (s.empty() ? "" : " ") + item;
  return s;
}

// Lists the constants in the order of their positions, which start at 0 and are what the numeric
// items refer to.
std::vector<double> Constants(const TFormula& f) {
  std::vector<double> v;
  for (std::int32_t k = 0; k < f.Consts.Count(); ++k) v.push_back(f.Consts.GetReal(k).AsDouble());
  return v;
}

// A bare number in items is a position in consts, not a value. For "2^3^2" the items "0 1 ^ 0 ^"
// with {2, 3} mean 2, 3, power, 2, power: the second 2 reuses position 0.
struct GoodCase {
  const char* text;
  const char* items;
  std::vector<double> consts;
};

// No workbench is set up here, because translation alone looks up no documents: names such as A
// and B need not exist.
class TranslationItems : public ::testing::TestWithParam<GoodCase> {};

TEST_P(TranslationItems, GivesItemsAndConstants) {
  const GoodCase& c = GetParam();
  const TFormula f(c.text, nullptr);
  EXPECT_EQ(Items(f), c.items) << c.text;
  EXPECT_EQ(Constants(f), c.consts) << c.text;
  // These are the values of a formula that has not been calculated yet.
  EXPECT_EQ(f.PassStamp, -1);
  EXPECT_TRUE(f.CheckRecursion);
}

// Expected constants go through Real first, because the formula stores them in the element format.
// A plain double of pi would differ in its last bits.
const double kPi = Real(std::numbers::pi_v<Extended>).AsDouble();
const double kE = Real(std::numbers::e_v<Extended>).AsDouble();

// Operators of equal rank group from the left, "&" ranks with "^" above "*", and a leading minus
// binds tighter than a power, so "-A^2" squares minus A. Repeated "!" collapses into one #20, the
// item T(B) also gives, and is dropped after the index matrix I3 but kept after J3. A[2,3] becomes
// a row step #28 and then a column step #29, as ROW and COL do. The first argument of MATRIX and
// SUM stays as text after "$", without blanks and in capitals. A ";" ends the formula.
INSTANTIATE_TEST_SUITE_P(
    Formula, TranslationItems,
    ::testing::Values(
        GoodCase{"A+B*C", "A B C * +", {}}, GoodCase{"a+b", "A B +", {}},
        GoodCase{"A-B-C", "A B - C -", {}}, GoodCase{"A/B*C", "A B / C *", {}},
        GoodCase{"2^3^2", "0 1 ^ 0 ^", {2, 3}}, GoodCase{"A&B^2", "A B & 0 ^", {2}},
        GoodCase{"A*B&C", "A B C & *", {}}, GoodCase{"-A^2", "A _ 0 ^", {2}},
        GoodCase{"A*-B", "A B _ *", {}}, GoodCase{"--A", "A _ _", {}}, GoodCase{"A!", "A #20", {}},
        GoodCase{"A!!", "A #20", {}}, GoodCase{"A!!!!+B", "A #20 B +", {}},
        GoodCase{"A{!", "A{ #20", {}}, GoodCase{"A}", "A}", {}}, GoodCase{"A%", "A%", {}},
        GoodCase{"A%!", "A% #20", {}}, GoodCase{"I3!", "@I3", {}}, GoodCase{"J3!", "@J3 #20", {}},
        GoodCase{"I3*2", "@I3 0 *", {2}}, GoodCase{"I", "I", {}}, GoodCase{"I!", "I #20", {}},
        GoodCase{"IX", "IX", {}}, GoodCase{"I2A", "I2A", {}}, GoodCase{"J007", "@J007", {}},
        GoodCase{"I32767", "@I32767", {}}, GoodCase{"A[2,3]", "A 0 #28 1 #29", {2, 3}},
        GoodCase{"A[2]", "A 0 #28", {2}}, GoodCase{"A![1]", "A #20 0 #28", {1}},
        GoodCase{"MATRIX(i + j, 3, 3)", "$I+J 0 0 #32", {3}},
        GoodCase{"sum(a[i,(j)] , 2,1)", "$A[I,(J)] 0 1 #33", {2, 1}},
        GoodCase{"MATRIX(f(1,2)[3,4],1,1)", "$F(1,2)[3,4] 0 0 #32", {1}},
        GoodCase{"MATRIX(a!!,1,1)", "$A! 0 0 #32", {1}},
        GoodCase{"SIN(PI/2)", "0 1 / #4", {kPi, 2}}, GoodCase{"EN", "0", {kE}},
        GoodCase{"ROW(A,2)+COL(B,1)", "A 0 #28 B 1 #29 +", {2, 1}},
        GoodCase{"PEAK(3,4)", "0 1 #30", {3, 4}}, GoodCase{"A;B", "A", {}},
        GoodCase{"  A  ;  +", "A", {}}, GoodCase{"1.5+0.25+1.", "0 1 + 2 +", {1.5, 0.25, 1}},
        GoodCase{"(((A)))", "A", {}}, GoodCase{"DET(A)*T(B)", "A #14 B #20 *", {}}),
    [](const auto& info) { return formula_test::CaseName(info.param.text, info.index); });

// Digits accumulate with a rounding to the element format after every digit:
// 0.1 is the element nearest to 0.1, and a long integer is the rounded value of
// its rounded prefixes.
TEST(Translation, NumbersRoundAfterEveryDigit) {
  EXPECT_EQ(TFormula("0.1", nullptr).Consts.GetReal(0).AsDouble(), Real(0.1L).AsDouble());
  Real expected;
  for (char d : std::string("123456789012345678"))
    expected = Real(Extended(expected) * 10 + (d - '0'));
  EXPECT_EQ(TFormula("123456789012345678", nullptr).Consts.GetReal(0).AsDouble(),
            expected.AsDouble());
  EXPECT_NE(expected.AsDouble(), 123456789012345678.0);  // the rounding shows
}

TEST(Translation, HugeNumberOverflows) {
  // Forty nines are about 10^40, beyond the largest element value of about 1.7 * 10^38.
  EXPECT_THROW(TFormula(std::string(40, '9'), nullptr), EOverflow);
}

// I32767 translates in the table above, so 32768 is the first number refused. The error is a range
// error, not the matrix error that the other bad texts raise.
TEST(Translation, IndexMatrixBeyondSixteenBitsIsRangeError) {
  EXPECT_THROW(TFormula("I32768", nullptr), ERangeError);
  EXPECT_THROW(TFormula("J99999!", nullptr), ERangeError);
}

// The error code is also the index of the expected message in FormulaErrorText.
struct BadCase {
  const char* text;
  std::int32_t error;
};

class TranslationErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(TranslationErrors, RaisesMessage) {
  const BadCase& c = GetParam();
  SCOPED_TRACE(c.text);
  test_support::ExpectMatrixError(
      [&c] {
        TFormula f(c.text, nullptr);
        // Reached only when the bad text translates without an error; the items then show how it
        // was understood.
        ADD_FAILURE() << "translated to " << Items(f);
      },
      msg::FormulaErrorText[std::size_t(c.error)]);
}

// An unclosed bracket is a bracket error, but a surplus one, as in "A)", is a syntax error. In
// "A[1,2,3]" the bracket must close after the second index, and in "MATRIX(I;J,1,1)" the ";" ends
// the text while the bracket is still open. Text directly after a suffix, as in "A!B", makes a bad
// identifier, whereas a "!" or "{" with no name before it is a bad character.
INSTANTIATE_TEST_SUITE_P(
    Formula, TranslationErrors,
    ::testing::Values(BadCase{"A B", feSyntax}, BadCase{"DET A", feSyntax}, BadCase{"+A", feSyntax},
                      BadCase{"", feSyntax}, BadCase{"T", feSyntax}, BadCase{"DET", feSyntax},
                      BadCase{"SIN()", feSyntax}, BadCase{"A[1][2]", feSyntax},
                      BadCase{"2[1]", feSyntax}, BadCase{"A)", feSyntax},
                      BadCase{"(A+B", feBrackets}, BadCase{"A[1", feBrackets},
                      BadCase{"SIN(A", feBrackets}, BadCase{"A[1,2,3]", feBrackets},
                      BadCase{"MATRIX(I+J", feBrackets}, BadCase{"MATRIX(I;J,1,1)", feBrackets},
                      BadCase{"SIN(A,B)", feParamCount}, BadCase{"ROW(A)", feParamCount},
                      BadCase{"MATRIX(I,1)", feParamCount}, BadCase{"A!B", feBadIdentifier},
                      BadCase{"A{}", feBadIdentifier}, BadCase{"A%%", feBadIdentifier},
                      BadCase{"A{B", feBadIdentifier}, BadCase{"A!{", feBadIdentifier},
                      BadCase{"A%B", feBadIdentifier}, BadCase{".5", feBadCharacter},
                      BadCase{"A$", feBadCharacter}, BadCase{"1.5.2", feBadCharacter},
                      BadCase{"A\tB", feBadCharacter}, BadCase{"{A", feBadCharacter},
                      BadCase{"!A", feBadCharacter}, BadCase{"\xD0\x90", feBadCharacter}),
    [](const auto& info) { return formula_test::CaseName(info.param.text, info.index); });

TEST(Translation, EmbeddedZeroByteIsInvalidCharacter) {
  // The length 4 is given explicitly, since a string built from the literal alone would stop at
  // the zero byte and test "A+" instead.
  EXPECT_THROW(TFormula(std::string("A+\0B", 4), nullptr), EMatrixError);
}

TEST(Translation, LongTextsAreRefusedAndDeepNestingTranslates) {
  try {
    // One character above the limit of 254.
    TFormula(std::string(255, 'A'), nullptr);
    ADD_FAILURE();
  } catch (const EMatrixError& e) {
    EXPECT_STREQ(e.what(), msg::FormulaTooLong);
  }
  const TFormula deep(std::string(126, '(') + "A" + std::string(126, ')'), nullptr);
  EXPECT_EQ(Items(deep), "A");
  // 253 signs and the name make exactly 254 characters. Each minus stays an item of its own, so
  // 254 items result; pairs do not cancel as repeated "!" does.
  const TFormula minus(std::string(253, '-') + "A", nullptr);
  EXPECT_EQ(minus.Polish.size(), 254u);
}

// Function names are found in any letter case, and a text that is no function name gives fcNone.
TEST(Translation, FunctionCodes) {
  EXPECT_EQ(FunctionCode("SIN"), fcSin);
  EXPECT_EQ(FunctionCode("sum"), fcSum);
  EXPECT_EQ(FunctionCode("NormInf"), fcNormInf);
  EXPECT_EQ(FunctionCode("END"), fcNone);
  EXPECT_EQ(FunctionCode("A"), fcNone);
  EXPECT_EQ(FunctionCode(""), fcNone);
}

TEST(Translation, RejectIndexNames) {
  EXPECT_NO_THROW(TFormula("MATRIX(I+J,2,2)", nullptr).RejectIndexNames());
  EXPECT_NO_THROW(TFormula("IX+I2", nullptr).RejectIndexNames());
  for (const char* text : {"I", "2*J", "A[I]"}) {
    try {
      TFormula(text, nullptr).RejectIndexNames();
      ADD_FAILURE() << text;
    } catch (const EMatrixError& e) {
      EXPECT_STREQ(e.what(), "Неопределенная матрица") << text;
    }
  }
}

}  // namespace
}  // namespace zv
