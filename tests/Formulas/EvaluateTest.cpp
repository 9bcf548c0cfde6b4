// Evaluation: a golden table of formulas and their values or error messages,
// then the operand rules that need documents.

#include <gtest/gtest.h>

#include "FormulaFixture.h"
#include "Formulas/Evaluate.h"

namespace zv {
namespace {

using formula_test::FormulaTest;
using formula_test::Rows;
using formula_test::Store;

struct Golden {
  const char* formula;
  const char* expected;  // "1 2; 3 4", or the message of the error
};

// Values of formulas that need no document. Expected matrices are written by
// rows; an expected text that is no matrix is an error message.
const Golden kGolden[] = {
    // arithmetic, binding and associativity
    {"1+2*3", "7"},
    {"2^3^2", "64"},
    {"-2^2", "4"},
    {"2*-3", "-6"},
    {"10-4-3", "3"},
    {"12/3/2", "2"},
    {"2&J2!", "2 2"},
    {"-J2", "-1; -1"},
    {"I3*2", "2 0 0; 0 2 0; 0 0 2"},
    {"J3!", "1 1 1"},
    {"J3!*J3", "3"},
    {"T(J3)*J3", "3"},
    {"J2&J2!", "1 1; 1 1"},
    {"I2+J2", "Неверный формат операнда"},
    {"J2/J2", "Неверный формат операнда"},
    {"I2^0.5", "Неверный формат операнда"},
    {"1/0", "Floating point division by zero"},
    // functions of a number
    {"SIN(PI/2)", "1"},
    {"COS(0)+EXP(0)", "2"},
    {"SQR(3)+ABS(-4)", "13"},
    {"SQRT(2.25)", "1.5"},
    {"ARCTAN(0)", "0"},
    {"SQRT(-1)", "Invalid floating point operation"},
    {"LN(-1)", "Invalid floating point operation"},
    {"LN(0)", "Floating point division by zero"},
    {"EXP(100000)", "Floating point overflow"},
    {"SIN(J2)", "Неверный формат операнда"},
    {"ID(2.7)", "1 0; 0 1"},
    {"JD(2)", "1; 1"},
    {"ID(0.5)", "Неверный аргумент функции"},
    {"JD(-0.5)", "Неверный аргумент функции"},
    {"ID(1E10)", "Не закрыты скобки"},  // no exponent part: 1 and then the name E10
    {"ID(10000000000)", "Invalid floating point operation"},
    {"ID(200)", "Неверный массив"},
    // square matrices
    {"DET(I3*2)", "8"},
    {"INV(I2*2)", "0.5 0; 0 0.5"},
    {"TRASE(I3)", "3"},
    {"COND2(I2)", "1"},
    {"SPECTR(I2*2)", "2; 2"},
    {"DET(J2)", "Неверный формат операнда"},
    {"INV(J2&J2!)", "   Вырожденная матрица!  "},
    // any shape
    {"RANK(J3&J3!)", "1"},
    {"DIM(J3)", "3"},
    {"DIAG(J2)", "1 0; 0 1"},
    {"NORM1(J3)", "3"},
    {"NORMINF(J3)", "1"},
    {"NORME(J4)", "2"},
    {"NORM2(I2*3)", "3"},
    // rows, columns and elements
    {"ROW(MATRIX(I*10+J,2,2),2)", "21 22"},
    {"COL(MATRIX(I*10+J,2,2),1)", "11; 21"},
    {"COL(ROW(MATRIX(I*10+J,2,3),2),3)", "23"},
    {"MATRIX(I*10+J,2,3)[2]", "Синтаксическая ошибка"},  // brackets follow names only
    {"ROW(I2,3)", "Неверный формат операнда"},
    {"COL(I2,3)", "Неверный формат операнда"},
    {"COL(I2,0)", "Неверный аргумент функции"},
    {"ROW(I2,J2)", "Неверный формат операнда"},
    // PEAK and DLT
    {"PEAK(3, 4)", "1; 0; 0"},
    {"PEAK(3, 0)", "0; 0; 1"},
    {"PEAK(3, -1)", "0; 1; 0"},
    {"PEAK(2.9, 5)", "1; 0"},
    {"PEAK(0, 1)", "Неверный аргумент функции"},
    {"PEAK(J2, 1)", "Неверный формат операнда"},
    {"DLT(2, 2)", "1"},
    {"DLT(2, 3)", "0"},
    {"DLT(0, 1)", "Неверный аргумент функции"},
    {"DLT(2, 0)", "Неверный аргумент функции"},
    // MATRIX and SUM
    {"MATRIX(I+J, 2, 3)", "2 3 4; 3 4 5"},
    {"matrix( i - j , 2 , 2 )", "0 -1; 1 0"},
    {"MATRIX(J3, 2, 2)", "Неверный формат операнда"},
    {"MATRIX(1, 0, 1)", "Неверный аргумент функции"},
    {"MATRIX(1, 2, 0)", "Неверный аргумент функции"},
    {"MATRIX(1, 200, 200)", "Неверный массив"},
    {"MATRIX(COL(ROW(MATRIX(I+J,2,2),I),J)*2, 2, 2)", "4 6; 6 8"},
    {"MATRIX(X, 1, 1)", "Неопределенная матрица"},
    {"MATRIX(I+, 1, 1)", "Синтаксическая ошибка"},
    {"SUM(PEAK(3,I)*T(PEAK(3,I)), 3, 1)", "1 0 0; 0 1 0; 0 0 1"},
    {"SUM(I*J, 2, 3)", "18"},
    {"SUM(J2*I, 2, 1)", "3; 3"},
    {"SUM(MATRIX(I*J,2,2), 3, 1)", "3 6; 6 12"},
    {"SUM(ID(I), 2, 1)", "Неверный формат операнда"},
    {"SUM(1, 1, 0)", "Неверный аргумент функции"},
    {"SUM(1, 40000, 1)", "Range check error"},
    // the running indices exist only inside MATRIX and SUM
    {"I", "Неопределенная матрица"},
    {"I3", "1 0 0; 0 1 0; 0 0 1"},
    {"I0", ""},
};

class GoldenValues : public FormulaTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(GoldenValues, Value) { EXPECT_EQ(Value(GetParam().formula), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Formula, GoldenValues, ::testing::ValuesIn(kGolden), [](const auto& info) {
  return formula_test::CaseName(info.param.formula, info.index);
});

class EvaluateDocuments : public FormulaTest {};

// A named operand yields its coefficient part; negation too. The document's
// own stores are read in place and not changed.
TEST_F(EvaluateDocuments, NameYieldsCoefficientPart) {
  TMatrix& a = Document("A", Store({{1, 2, 3, 0, 7}, {4, 5, 6, 1, 8}, {7, 8, 9, -1, 9}}, 1));
  ASSERT_EQ(a.Massiv()->RPCount(), 1);
  EXPECT_EQ(Value("A"), "1 2 3; 4 5 6; 7 8 9");
  EXPECT_EQ(Value("a"), "1 2 3; 4 5 6; 7 8 9");
  EXPECT_EQ(Value("-A"), "-1 -2 -3; -4 -5 -6; -7 -8 -9");
  EXPECT_EQ(Value("A%"), "7; 8; 9");
  EXPECT_EQ(Value("A%+A%"), "14; 16; 18");
  EXPECT_EQ(Value("A[2]"), "4 5 6");
  EXPECT_EQ(Value("A[2,3]"), "6");
  EXPECT_EQ(Value("A[4]"), "Неверный формат операнда");
  EXPECT_EQ(Value("A[0]"), "Неверный аргумент функции");
  EXPECT_EQ(Value("DIM(A)"), "3");
  EXPECT_EQ(Rows(*a.Massiv()), "1 2 3 0 7; 4 5 6 1 8; 7 8 9 -1 9");
}

TEST_F(EvaluateDocuments, MissingDocumentsAndParts) {
  TMatrix& b = Document("B", Store({{1, 2}, {3, 4}}));
  EXPECT_EQ(Value("B{"), "Неопределенная матрица");
  EXPECT_EQ(Value("B}"), "Неопределенная матрица");
  EXPECT_EQ(Value("B%"), "Неопределенная матрица");
  EXPECT_EQ(Value("C+B"), "Неопределенная матрица");
  EXPECT_EQ(Value("B[3]"), "Неверный формат операнда");
  EXPECT_EQ(Value("DET(B)"), "-2");
  b.LeftMass = Store({{2, 0}, {0, 2}});
  b.RightMass = Store({{0, 1}, {1, 0}});
  EXPECT_EQ(Value("B{*B*B}"), "4 2; 8 6");
  EXPECT_EQ(Value("B{!"), "2 0; 0 2");
}

TEST_F(EvaluateDocuments, ShapeErrorsOfDocuments) {
  Document("A", Store({{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(Value("DET(A)"), "Неверный формат операнда");
  EXPECT_EQ(Value("SIN(A)"), "Неверный формат операнда");
  EXPECT_EQ(Value("A*A"), "Неверный формат операнда");
  EXPECT_EQ(Value("A*T(A)"), "14 32; 32 77");
  EXPECT_EQ(Value("A!"), "1 4; 2 5; 3 6");
}

// The evaluation's own stores are freed on every path and a document keeps its
// matrix (the sanitizer build checks the freeing).
TEST_F(EvaluateDocuments, FailingEvaluationLeavesDocumentsAlone) {
  TMatrix& a = Document("A", Store({{1, 2}, {3, 4}}));
  const TMassiv* before = a.Massiv();
  EXPECT_EQ(Value("MATRIX(A[I,J]/(2-I), 2, 2)"), "Floating point division by zero");
  EXPECT_EQ(Value("A+SUM(A*I, 2, 2)+A[3]"), "Неверный формат операнда");
  EXPECT_EQ(a.Massiv(), before);
  EXPECT_EQ(Rows(*a.Massiv()), "1 2; 3 4");
}

// Every calculation may do a bounded amount of work; beyond it the formula is
// refused instead of running for days. Each calculation counts afresh.
TEST_F(EvaluateDocuments, WorkLimitStopsEndlessFormulas) {
  formulaState().WorkLimit = 5000;
  EXPECT_EQ(Value("MATRIX(I, 5, 5)"), "1 1 1 1 1; 2 2 2 2 2; 3 3 3 3 3; 4 4 4 4 4; 5 5 5 5 5");
  EXPECT_EQ(Value("SUM(I, 5, 5)"), "75");
  EXPECT_EQ(Value("MATRIX(I, 10, 10)"), "Слишком большой объем вычислений");
  EXPECT_EQ(Value("SUM(SUM(1, 9999, 9999), 9999, 9999)"), "Слишком большой объем вычислений");
  EXPECT_EQ(Value("DET(ID(20))"), "Слишком большой объем вычислений");
  EXPECT_EQ(Value("ID(10)^(2^30)"), "Слишком большой объем вычислений");
  EXPECT_EQ(Value("ID(2)^(2^30)"), "1 0; 0 1");
  // A direct evaluation outside a calculation counts for itself too.
  TFormula f("MATRIX(I, 5, 5)", nullptr);
  EXPECT_NO_THROW(Evaluate(f, 0, 0));
  EXPECT_NO_THROW(Evaluate(f, 0, 0));
  EXPECT_EQ(formulaState().EvaluationDepth, 0);
}

// Eliminations and the 2-norm are charged by the work they do on the shape
// they get, so a long vector costs as much as its length, not its cube.
TEST_F(EvaluateDocuments, WorkIsChargedByShape) {
  formulaState().WorkLimit = 20000;
  EXPECT_EQ(Value("RANK(JD(1260))"), "1");
  EXPECT_EQ(Value("RANK(T(JD(1260)))"), "1");
  EXPECT_EQ(Value("NORM2(T(JD(1260)))"), Value("SQRT(1260)"));
  EXPECT_EQ(Value("RANK(JD(30))"), "1");
  EXPECT_EQ(Value("RANK(ID(30))"), "Слишком большой объем вычислений");
  EXPECT_EQ(Value("NORM2(JD(30))"), "Слишком большой объем вычислений");  // a 30 x 30 product
  EXPECT_EQ(Value("COND2(ID(20))"), "Слишком большой объем вычислений");
}

}  // namespace
}  // namespace zv
