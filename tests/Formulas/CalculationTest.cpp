// Calculation: the modes, recalculation of operands by their modes, the
// self-reference check, and the bookkeeping on every path.

#include <gtest/gtest.h>

#include "FormulaFixture.h"

namespace zv {
namespace {

using formula_test::Rows;
using formula_test::Store;

class Calculation : public formula_test::FormulaTest {
 protected:
  std::string Calc(TMatrix& doc) {
    try {
      Calculate(*doc.Formula, cmMatrix);
      return Rows(*doc.Massiv());
    } catch (const Exception& e) {
      return e.what();
    }
  }
};

// A new document X = X*2 is only marked recurrent; each later calculation
// doubles X.
TEST_F(Calculation, RecurrentFormulaIsMarkedThenIterates) {
  TMatrix& x = NewDocument("X = X*2", rcCalc, 2, 3);
  EXPECT_TRUE(x.RecurentFormula);
  EXPECT_FALSE(x.Formula->CheckRecursion);
  EXPECT_EQ(Rows(*x.Massiv()), "0 0 0; 0 0 0");
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Plain);
  EXPECT_EQ(desktop.Messages[0].text,
            "Внимание! Матрица X определяется рекуррентной зависимостью! Задайте ее начальное "
            "значение, затем вычисляйте (F9)");
  x.SetMassiv(Store({{1, 2, 3}}));
  EXPECT_EQ(Calc(x), "2 4 6");
  EXPECT_EQ(Calc(x), "4 8 12");
  EXPECT_TRUE(x.RecurentFormula);
}

// With A = B + 1 and B = A * 2 both in rcCalc, the second one made is
// recurrent; with A in rcNoCalc, B is computed from A's current matrix.
TEST_F(Calculation, CycleThroughAnotherDocument) {
  TMatrix& plainB = Document("B", Store({{1}}));
  TMatrix& a = NewDocument("A = B + 1", rcCalc, 1, 1);
  EXPECT_EQ(Rows(*a.Massiv()), "2");
  Close(plainB);
  TMatrix& b = NewDocument("B = A * 2", rcCalc, 1, 1);
  EXPECT_TRUE(b.RecurentFormula);
  EXPECT_FALSE(a.RecurentFormula);
  EXPECT_EQ(Rows(*b.Massiv()), "0");
  // From now on each recalculation of B recalculates A from B first.
  b.SetMassiv(Store({{5}}));
  EXPECT_EQ(Calc(b), "12");
  EXPECT_EQ(Rows(*a.Massiv()), "6");
}

TEST_F(Calculation, NoCalcOperandIsUsedAsItIs) {
  TMatrix& plainB = Document("B", Store({{1}}));
  TMatrix& a = NewDocument("A = B + 1", rcNoCalc, 1, 1);
  Close(plainB);
  TMatrix& b = NewDocument("B = A * 2", rcCalc, 1, 1);
  EXPECT_FALSE(b.RecurentFormula);
  EXPECT_EQ(Rows(*b.Massiv()), "4");
  EXPECT_EQ(Rows(*a.Massiv()), "2");
  EXPECT_TRUE(desktop.Messages.empty());
}

// For C = A + A, A is recalculated once per calculation. A = A + 1 counts
// its own recalculations.
TEST_F(Calculation, OperandRecalculatedOncePerPass) {
  TMatrix& a = NewDocument("A = A + 1", rcCalc, 1, 1);
  ASSERT_TRUE(a.RecurentFormula);
  TMatrix& c = NewDocument("C = A + A", rcCalc, 1, 1);
  EXPECT_FALSE(c.RecurentFormula);
  EXPECT_EQ(Rows(*a.Massiv()), "1");
  EXPECT_EQ(Rows(*c.Massiv()), "2");
  EXPECT_EQ(Calc(c), "4");
  EXPECT_EQ(Rows(*a.Massiv()), "2");
}

struct QueryCase {
  std::deque<bool> answers;
  std::size_t questions;
  const char* a;
  const char* c;
};

class QueryCalc : public Calculation, public ::testing::WithParamInterface<QueryCase> {};

// The question is asked once when answered with yes; a no is not remembered,
// so the second occurrence of A asks again.
TEST_P(QueryCalc, AsksPerOccurrenceUntilYes) {
  TMatrix& a = NewDocument("A = A + 1", rcQueryCalc, 1, 1);
  TMatrix& c = NewDocument("C = A + A", rcCalc, 1, 1);
  desktop.Messages.clear();
  desktop.Answers = GetParam().answers;
  EXPECT_EQ(Calc(c), GetParam().c);
  EXPECT_EQ(Rows(*a.Massiv()), GetParam().a);
  ASSERT_EQ(desktop.Messages.size(), GetParam().questions);
  for (const auto& m : desktop.Messages) {
    EXPECT_EQ(m.kind, MessageKind::Question);
    EXPECT_EQ(m.text, "Вычислить матрицу A по формуле?");
  }
}

INSTANTIATE_TEST_SUITE_P(Formula, QueryCalc,
                         ::testing::Values(QueryCase{{true}, 1, "1", "2"},
                                           QueryCase{{false, true}, 2, "1", "2"},
                                           QueryCase{{false, false}, 2, "0", "0"}));

// A MATRIX or SUM body brings its operands up to date once for the whole call,
// not once for every element: one question, whatever the answer.
struct BodyQueryCase {
  const char* formula;
  bool answer;
  const char* c;
};

class BodyQuery : public Calculation, public ::testing::WithParamInterface<BodyQueryCase> {};

TEST_P(BodyQuery, AsksOncePerCall) {
  TMatrix& a = NewDocument("A = A + 1", rcQueryCalc, 1, 1);
  TMatrix& c = NewDocument(std::string("C = ") + GetParam().formula, rcNoCalc, 1, 1);
  desktop.Messages.clear();
  desktop.Answers = {GetParam().answer};
  EXPECT_EQ(Calc(c), GetParam().c);
  EXPECT_EQ(desktop.MessageTexts(), std::vector<std::string>{"Вычислить матрицу A по формуле?"});
  EXPECT_EQ(Rows(*a.Massiv()), GetParam().answer ? "1" : "0");
}

INSTANTIATE_TEST_SUITE_P(
    Formula, BodyQuery,
    ::testing::Values(BodyQueryCase{"MATRIX(A*I, 3, 2)", false, "0 0; 0 0; 0 0"},
                      BodyQueryCase{"MATRIX(A*I, 3, 2)", true, "1 1; 2 2; 3 3"},
                      BodyQueryCase{"SUM(A+I*J, 2, 3)", false, "18"},
                      BodyQueryCase{"SUM(A+I*J, 2, 3)", true, "24"}));

TEST_F(Calculation, QuestionUsesNameAsWritten) {
  TMatrix& a = NewDocument("Abc = 2", rcQueryCalc, 1, 1);
  TMatrix& c = NewDocument("C = ABC", rcNoCalc, 1, 1);
  EXPECT_EQ(desktop.MessageTexts(), std::vector<std::string>{"Вычислить матрицу Abc по формуле?"});
  (void)a;
  (void)c;
}

TEST_F(Calculation, FactorModesNeedTheirPart) {
  TMatrix& t = Document("T1", Store({{1, 2}, {3, 4}}));
  TFormula broken("1/0", &t);
  // Nothing to compute into: no evaluation, so no error either.
  EXPECT_NO_THROW(Calculate(broken, cmLeftFactor));
  EXPECT_NO_THROW(Calculate(broken, cmRightFactor));
  EXPECT_NO_THROW(Calculate(broken, cmRightPart));
  t.LeftMass = Store({{1, 0}, {0, 1}});
  EXPECT_THROW(Calculate(broken, cmLeftFactor), EZeroDivide);
  TFormula big("MATRIX(I*10+J, 3, 3)", &t);
  Calculate(big, cmLeftFactor);  // clipped to the factor's size
  EXPECT_EQ(Rows(*t.LeftMass), "11 12; 21 22");
  t.RightMass = Store({{0, 0, 0}});
  TFormula small("7", &t);
  Calculate(small, cmRightFactor);
  EXPECT_EQ(Rows(*t.RightMass), "7 0 0");
  EXPECT_EQ(Rows(*t.Massiv()), "1 2; 3 4");
}

TEST_F(Calculation, RightPartModeWritesRightHandColumns) {
  TMatrix& t = Document("T1", Store({{1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}, {1, 1, 1, 0, 0}}, 1));
  TFormula column("MATRIX(I*10, 3, 1)", &t);
  Calculate(column, cmRightPart);
  EXPECT_EQ(Rows(*t.Massiv()), "1 1 1 0 10; 1 1 1 0 20; 1 1 1 0 30");
  TFormula shorter("JD(2)*5", &t);
  Calculate(shorter, cmRightPart);
  EXPECT_EQ(Rows(*t.Massiv()), "1 1 1 0 5; 1 1 1 0 5; 1 1 1 0 30");
}

TEST_F(Calculation, ResultModeHoldsValueUntilTaken) {
  TFormula f("ID(2)*3", nullptr);
  Calculate(f, cmResult);
  auto r = TakeLastResult();
  ASSERT_TRUE(r);
  EXPECT_EQ(Rows(*r), "3 0; 0 3");
  EXPECT_FALSE(TakeLastResult());
  // A formula without target computes nothing in the other modes.
  EXPECT_NO_THROW(Calculate(f, cmMatrix));
  EXPECT_FALSE(TakeLastResult());
}

// After a failing calculation the busy cursor is off, the pass counter has
// grown, the lists are empty and the target keeps its matrix.
TEST_F(Calculation, FailureUndoesBookkeeping) {
  TMatrix& a = NewDocument("A = A + 1", rcCalc, 1, 1);
  TMatrix& t = Document("T1", Store({{9}}));
  const TMassiv* before = t.Massiv();
  const std::int32_t pass = formulaState().PassCounter;
  TFormula f("A + 1/0", &t);
  EXPECT_THROW(Calculate(f, cmMatrix), EZeroDivide);
  EXPECT_EQ(desktop.BusyDepth, 0);
  EXPECT_GT(desktop.BusyShownCount, 0);
  EXPECT_EQ(formulaState().PassCounter, pass + 1);
  EXPECT_FALSE(formulaState().Calculating);
  EXPECT_TRUE(formulaState().RecalcList.empty());
  EXPECT_TRUE(formulaState().Visited.empty());
  EXPECT_EQ(t.Massiv(), before);
  // A was recalculated before the error and keeps its new value.
  EXPECT_EQ(Rows(*a.Massiv()), "1");
}

// The self-reference check of a new formula document looks up every operand
// before anything is evaluated.
TEST_F(Calculation, UnknownOperandFailsBeforeEvaluation) {
  TMatrix& a = NewDocument("A = A + 1", rcCalc, 1, 1);
  try {
    NewDocument("T = A + NOSUCH", rcCalc, 1, 1);
    ADD_FAILURE();
  } catch (const EMatrixError& e) {
    EXPECT_STREQ(e.what(), "Неопределенная матрица");
  }
  EXPECT_EQ(Rows(*a.Massiv()), "0");
  // A document without formula is not checked: its operands are recalculated
  // in order until the unknown one is met.
  TMatrix& t = Document("T1", Store({{9}}));
  TFormula f("A + NOSUCH", &t);
  EXPECT_THROW(Calculate(f, cmMatrix), EMatrixError);
  EXPECT_EQ(Rows(*a.Massiv()), "1");
}

// The bodies of MATRIX and SUM take part in the self-reference check.
TEST_F(Calculation, SelfReferenceInsideGeneratorBody) {
  TMatrix& y = NewDocument("Y = MATRIX(Y[I,J]+1, 2, 2)", rcCalc, 2, 2);
  EXPECT_TRUE(y.RecurentFormula);
  EXPECT_EQ(Calc(y), "1 1; 1 1");
  EXPECT_EQ(Calc(y), "2 2; 2 2");
}

// P -> B -> A -> P is a circle that the check of C = P + Q walks without
// reaching C; the recalculation of C goes round the circle once.
TEST_F(Calculation, CircleOfOtherDocumentsEndsTheCheck) {
  TMatrix& plainP = Document("P", Store({{1}}));
  Document("Q", Store({{1}}));
  TMatrix& a = NewDocument("A = P + Q", rcCalc, 1, 1);
  TMatrix& b = NewDocument("B = A * 2", rcCalc, 1, 1);
  EXPECT_EQ(Rows(*b.Massiv()), "4");
  Close(plainP);
  TMatrix& p = NewDocument("P = B + 1", rcCalc, 1, 1);
  EXPECT_TRUE(p.RecurentFormula);
  TMatrix& c = NewDocument("C = P + Q", rcCalc, 1, 1);
  EXPECT_FALSE(c.RecurentFormula);
  EXPECT_EQ(Rows(*a.Massiv()), "1");
  EXPECT_EQ(Rows(*b.Massiv()), "2");
  EXPECT_EQ(Rows(*p.Massiv()), "3");
  EXPECT_EQ(Rows(*c.Massiv()), "4");
}

}  // namespace
}  // namespace zv
