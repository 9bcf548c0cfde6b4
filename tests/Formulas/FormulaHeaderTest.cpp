// Formula headers: normalisation of typed headers, the mode writer, and the
// formula path of a new document.

#include <gtest/gtest.h>

#include "FormulaFixture.h"
#include "Matrixs/FormulaHeader.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using formula_test::Rows;
using formula_test::Store;

// One row of the header table. The text in normalised is what the header holds after the call, and
// rejected is the return value. True means the typed name was refused and the fallback name
// replaced the whole header, formula included.
struct HeaderCase {
  const char* typed;
  const char* normalised;
  bool rejected;
};

class NormaliseHeaders : public formula_test::FormulaTest,
                         public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(NormaliseHeaders, Normalises) {
  // NormaliseHeader checks names against the open windows, so these two must exist first. The rows
  // "USED" and "plan1" show that letter case makes no difference.
  Document("Used", Store({{1}}));
  Document("Plan1", Store({{1}}));  // any other window's name is taken
  // The header is rewritten in place, so the typed text is copied into a string of its own.
  std::string header = GetParam().typed;
  EXPECT_EQ(NormaliseHeader(header, "NN7"), GetParam().rejected) << GetParam().typed;
  EXPECT_EQ(header, GetParam().normalised) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Formula, NormaliseHeaders,
    ::testing::Values(HeaderCase{"A=B+C", "A =B+C", false}, HeaderCase{"A", "A", false},
                      HeaderCase{"C = A*B", "C  = A*B", false},
                      HeaderCase{"ABCDEFGHIJ", "ABCDEFGH IJ", false},
                      HeaderCase{"ABCDEFGH", "ABCDEFGH", false}, HeaderCase{"sin", "NN7", true},
                      HeaderCase{"Det = A", "NN7", true}, HeaderCase{"END", "END", false},
                      HeaderCase{"I3", "NN7", true}, HeaderCase{"j10=1", "NN7", true},
                      HeaderCase{"IX", "IX", false}, HeaderCase{"I", "I", false},
                      HeaderCase{"I2X", "I2X", false}, HeaderCase{"left", "NN7", true},
                      HeaderCase{"RIGHT=A", "NN7", true}, HeaderCase{"USED", "NN7", true},
                      HeaderCase{"used = 2", "NN7", true}, HeaderCase{"plan1", "NN7", true},
                      HeaderCase{"", "NN7 ", false}, HeaderCase{"1abc", "NN7 1abc", false},
                      HeaderCase{"=A", "NN7 =A", false},
                      HeaderCase{"\xD0\x90", "NN7 \xD0\x90", false},
                      // The constants of the formula language would shadow the name.
                      HeaderCase{"pi", "NN7", true}, HeaderCase{"EN = 2", "NN7", true},
                      HeaderCase{"PIE", "PIE", false}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// The rule behind the header's: a whole name as it stands, nothing split off.
TEST_F(NormaliseHeaders, NameAllowedTakesWholeNamesOnly) {
  Document("Used", Store({{1}}));
  for (const char* name : {"A", "ABCDEFGH", "b2", "IX", "I", "END", "PIE"})
    EXPECT_TRUE(NameAllowed(name)) << name;
  // Nine letters fail here, although NormaliseHeader would accept them by splitting after the
  // eighth.
  for (const char* name : {"", "ABCDEFGHI", "1A", "A B", "A=1", "used", "I3", "J10", "Pi", "EN",
                           "DET", "sin", "LEFT", "Right"})
    EXPECT_FALSE(NameAllowed(name)) << name;
}

class FormulaHeaders : public formula_test::FormulaTest {};

// A formula that does not name its own document is computed while the document is created, and the
// result becomes its matrix.
TEST_F(FormulaHeaders, NewDocumentTakesFormulaValue) {
  Document("A", Store({{1, 2}, {3, 4}}));
  Document("B", Store({{0, 1}, {1, 0}}));
  // The typed size 5 by 5 and the symmetric flag contradict the 2 by 2 product on purpose, so the
  // checks below show that the computed value decides.
  TMatrix& c = NewDocument("C = A*B", rcQueryCalc, 5, 5, true);
  // The formula text is everything after "=", including the blank.
  EXPECT_EQ(FormulaText(c.Caption), " A*B");
  EXPECT_EQ(c.RegCalc, rcQueryCalc);
  ASSERT_TRUE(c.Formula);
  EXPECT_EQ(c.Formula->Target, &c);
  EXPECT_EQ(Rows(*c.Massiv()), "2 1; 4 3");
  // The dialog's other choices do not apply to a formula document.
  EXPECT_FALSE(c.Simetric);
  EXPECT_FALSE(c.RecurentFormula);
  EXPECT_FALSE(c.HasArchive());
  EXPECT_TRUE(desktop.Messages.empty());
}

// X occurs in its own formula, so there is no value to compute from yet. The typed 3 by 2 size is
// used for a zero matrix, and the user is told to fill in the start value.
TEST_F(FormulaHeaders, RecurrentNewDocumentGetsZeroMatrix) {
  Document("A", Store({{2}}));
  TMatrix& x = NewDocument("X = X*A", rcCalc, 3, 2, true);
  EXPECT_TRUE(x.RecurentFormula);
  EXPECT_EQ(Rows(*x.Massiv()), "0 0; 0 0; 0 0");
  EXPECT_FALSE(x.Simetric);
  EXPECT_FALSE(x.CongruenceTransform);
  EXPECT_EQ(desktop.MessageTexts(),
            std::vector<std::string>{"Внимание! Матрица X определяется рекуррентной "
                                     "зависимостью! Задайте ее начальное значение, затем "
                                     "вычисляйте (F9)"});
}

struct FailingHeader {
  const char* header;
  const char* message;
};

class FailingHeaders : public formula_test::FormulaTest,
                       public ::testing::WithParamInterface<FailingHeader> {};

// Every error of the formula path ends the creation as a matrix error with the
// same message; no document remains.
TEST_P(FailingHeaders, CreationFails) {
  SCOPED_TRACE(GetParam().header);
  test_support::ExpectMatrixError([this] { NewDocument(GetParam().header); }, GetParam().message);
  // The test makes no other document, so an empty child list proves that the failed one was taken
  // out again.
  EXPECT_TRUE(frame.Children().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formula, FailingHeaders,
    ::testing::Values(FailingHeader{"Y = 1/0", "Floating point division by zero"},
                      FailingHeader{"Y = Q", "Неопределенная матрица"},
                      FailingHeader{"Y = (1", "Не закрыты скобки"},
                      FailingHeader{"Y = I", "Неопределенная матрица"},
                      FailingHeader{"Y = EXP(1000000)", "Floating point overflow"},
                      FailingHeader{"Y = I40000", "Range check error"}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

TEST_F(FormulaHeaders, OverlongFormulaIsRefused) {
  // The formula alone has 126 + 2 + 126 = 254 characters, exactly the limit.
  const std::string formula = std::string(126, '(') + "11" + std::string(126, ')');  // 254
  try {
    NewDocument("Y = " + formula);
    ADD_FAILURE();
  } catch (const EMatrixError& e) {
    EXPECT_STREQ(e.what(), "Формула длиннее 254 символов");  // the blank after "=" counts
  }
  EXPECT_TRUE(frame.Children().empty());
  // Without the blank after "=" the same formula fits, which pins the limit from both sides.
  TMatrix& y = NewDocument("Y =" + formula);
  EXPECT_EQ(Rows(*y.Massiv()), "11");
}

TEST_F(FormulaHeaders, SetRegCalcNeedsFormulaHeader) {
  TMatrix& plain = Document("A", Store({{1}}));
  // The caption has no "=", so the request for a mode is ignored and no formula object is made.
  plain.SetRegCalc(rcCalc);
  EXPECT_EQ(plain.RegCalc, rcNoFormula);
  EXPECT_FALSE(plain.Formula);
  TMatrix& f = Document("B = A+1", Store({{0}}));
  // The mode that does not calculate still builds the formula object.
  f.SetRegCalc(rcNoCalc);
  EXPECT_EQ(f.RegCalc, rcNoCalc);
  ASSERT_TRUE(f.Formula);
  // The address is kept to show that a later change of mode reuses the object instead of
  // translating the caption again.
  const TFormula* formula = f.Formula.get();
  f.SetRegCalc(rcCalc);  // the formula stays
  EXPECT_EQ(f.Formula.get(), formula);
  f.SetRegCalc(rcNoFormula);  // keeps the formula, so the mode stays
  EXPECT_EQ(f.RegCalc, rcCalc);
}

}  // namespace
}  // namespace zv
