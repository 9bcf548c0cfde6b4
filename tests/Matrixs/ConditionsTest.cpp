/*
 * Checks when a matrix document lets each of its commands run. A table row names a matrix, the
 * marked rows and columns, the focused cell, one query and the expected answer. The parameterised
 * test builds the document, sets its flag, marks the lines, moves the focus and only then asks.
 * The remaining tests cover states the table has no fields for: factor views, a formula matrix and
 * marks that lie outside the store.
 */
#include <gtest/gtest.h>

#include "Matrixs/MatrixFixture.h"

namespace zv::matrix_test {
namespace {

using Lines = std::vector<std::int32_t>;
using Rows = std::vector<std::vector<double>>;

enum Query {
  qNegation,
  qNormalise,
  qGauss,
  qRotation,
  qJacobi,
  qReflection,
  qTransposition,
  qSwap
};

// Lets a table row carry its query as plain data. The false after the switch is reached for a
// value without a case, so a new enumerator that is not added here would still satisfy the rows
// that expect a refusal.
bool Ask(const TMatrix& d, Query q) {
  switch (q) {
    case qNegation:
      return d.NegationAllowed();
    case qNormalise:
      return d.NormaliseAllowed();
    case qGauss:
      return d.GaussAllowed();
    case qRotation:
      return d.RotationAllowed();
    case qJacobi:
      return d.JacobiAllowed();
    case qReflection:
      return d.ReflectionAllowed();
    case qTransposition:
      return d.TranspositionAllowed();
    case qSwap:
      return d.SwapAllowed();
  }
  return false;
}

// A general 3 x 3 matrix, a symmetric one, and one with a right-hand part
// (main columns 1, 2, relation column 3, right-hand column 4).
const Rows kGeneral = {{2, 0, 1}, {0, 1, 5}, {4, 0, 3}};
// Element (2, 3) is 4 and element (1, 3) is 0. The Jacobi cases need both: the first focus is
// allowed, the second refused for its zero.
const Rows kSymmetric = {{2, 1, 0}, {1, 3, 4}, {0, 4, 5}};
// Row 2 is (0, 3) in the main part with 8 on the right. Normalising it is expected to be allowed
// with the focus elsewhere, so the single non-zero is counted in the main columns alone.
const Rows kRightPart = {{2, 1, 0, 7}, {0, 3, 0, 8}, {1, 1, 0, 9}};

// Simplex reuses the general matrix and differs from General by the document's flag alone, so its
// row 3 serves as the objective row without any right-hand part.
enum Shape { General, Symmetric, RightPart, Simplex };

struct ConditionCase {
  const char* name;
  Query query;
  Shape shape;
  // With several lines marked, elimination wants the focus inside one of them. Rows 1 and 3 with
  // focus (3, 1) on a 4 are accepted, while focus (2, 3) on a 5 is refused although the element is
  // not zero. Rotation is the reverse: the focus names the second line, so it must lie off the
  // marked one.
  Lines rows, cols;
  // Both count from 1, and the row comes first.
  std::int32_t focusRow, focusCol;
  bool allowed;
};

// WithParamInterface is mixed in, not TestWithParam, because MatrixTest already brings the gtest
// base class and a second one would make it ambiguous.
class CommandConditions : public MatrixTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(CommandConditions, Answer) {
  const ConditionCase& c = GetParam();
  std::unique_ptr<TMatrix> doc;
  switch (c.shape) {
    case General:
      doc = WithRows(kGeneral);
      break;
    case Symmetric:
      doc = WithRows(kSymmetric);
      doc->Simetric = true;
      break;
    case RightPart:
      doc = WithRows(kRightPart, 1);
      break;
    case Simplex:
      doc = WithRows(kGeneral);
      doc->SimplMet = true;
      break;
  }
  for (auto i : c.rows) doc->ToggleMark(LineKind::Rows, i, {.Redraw = false});
  for (auto j : c.cols) doc->ToggleMark(LineKind::Columns, j, {.Redraw = false});
  // FocusCell takes the column before the row, the reverse of the table. Exchanging them would go
  // unnoticed for a focus such as (1, 1), but not for (2, 3).
  doc->SGrid.FocusCell(c.focusCol, c.focusRow);
  EXPECT_EQ(Ask(*doc, c.query), c.allowed);
}

// Focus is (row, column).
INSTANTIATE_TEST_SUITE_P(
    Matrix, CommandConditions,
    ::testing::Values(
        ConditionCase{"NegationNeedsMarks", qNegation, General, {}, {}, 1, 1, false},
        ConditionCase{"NegationOfRows", qNegation, General, {1, 2}, {}, 1, 1, true},
        ConditionCase{"NegationNotOfBothKinds", qNegation, General, {1}, {1}, 1, 1, false},
        // Column 2 is (0, 1, 0): its single non-zero is 1, nothing to normalise.
        ConditionCase{"NormaliseUnitColumn", qNormalise, General, {}, {2}, 1, 1, false},
        // Row 3 is (4, 0, 3): two non-zeros, but the focused 4 can become 1.
        ConditionCase{"NormaliseByFocusedElement", qNormalise, General, {3}, {}, 3, 1, true},
        ConditionCase{"NormaliseFocusOnOtherLine", qNormalise, General, {3}, {}, 2, 1, false},
        ConditionCase{"NormaliseFocusedOneDoesNotCount", qNormalise, General, {2}, {}, 2, 2, false},
        ConditionCase{"NormaliseUnitLinesOnly", qNormalise, General, {}, {1, 2}, 2, 2, false},
        ConditionCase{
            "NormaliseAnyLineWithSingleNonZero", qNormalise, RightPart, {2}, {}, 1, 1, true},
        ConditionCase{"GaussOneRow", qGauss, General, {1}, {}, 3, 1, true},
        ConditionCase{"GaussZeroFocus", qGauss, General, {1}, {}, 1, 2, false},
        ConditionCase{"GaussSeveralRowsFocusInMarkedRow", qGauss, General, {1, 3}, {}, 3, 1, true},
        ConditionCase{"GaussSeveralRowsFocusElsewhere", qGauss, General, {1, 3}, {}, 2, 3, false},
        ConditionCase{
            "GaussSeveralColumnsFocusInMarkedColumn", qGauss, General, {}, {1, 3}, 1, 3, true},
        ConditionCase{"GaussSimplexColumns", qGauss, Simplex, {}, {1}, 1, 1, false},
        ConditionCase{"GaussSimplexSeveralRows", qGauss, Simplex, {1, 3}, {}, 3, 1, false},
        ConditionCase{"GaussSimplexOneRow", qGauss, Simplex, {1}, {}, 3, 1, true},
        ConditionCase{"GaussFocusBeyondMainPart", qGauss, RightPart, {1}, {}, 2, 4, false},
        ConditionCase{"GaussRightHandColumnMarked", qGauss, RightPart, {}, {4}, 1, 1, false},
        ConditionCase{"RotationColumn", qRotation, General, {}, {1}, 1, 3, true},
        ConditionCase{"RotationFocusOnMarkedColumn", qRotation, General, {}, {1}, 1, 1, false},
        ConditionCase{"RotationFocusOnMarkedRow", qRotation, General, {2}, {}, 2, 1, false},
        ConditionCase{"RotationTwoMarks", qRotation, General, {1, 2}, {}, 3, 1, false},
        ConditionCase{"RotationSymmetricOffDiagonal", qRotation, Symmetric, {1}, {}, 2, 3, true},
        ConditionCase{"RotationSymmetricOnDiagonal", qRotation, Symmetric, {1}, {}, 2, 2, false},
        ConditionCase{
            "RotationSymmetricFocusOnMarkNumber", qRotation, Symmetric, {1}, {}, 2, 1, false},
        ConditionCase{"RotationRightPartFocus", qRotation, RightPart, {1}, {}, 2, 4, false},
        ConditionCase{"RotationRightPartMarkedColumn", qRotation, RightPart, {}, {4}, 1, 1, false},
        ConditionCase{"JacobiSymmetric", qJacobi, Symmetric, {}, {}, 2, 3, true},
        ConditionCase{"JacobiZeroElement", qJacobi, Symmetric, {}, {}, 1, 3, false},
        ConditionCase{"JacobiDiagonal", qJacobi, Symmetric, {}, {}, 2, 2, false},
        ConditionCase{"JacobiWithMarks", qJacobi, Symmetric, {1}, {}, 2, 3, false},
        ConditionCase{"JacobiNotSymmetric", qJacobi, General, {}, {}, 2, 3, false},
        ConditionCase{"ReflectionFocusedRow", qReflection, General, {2}, {}, 2, 1, true},
        ConditionCase{"ReflectionFocusedColumn", qReflection, General, {}, {3}, 1, 3, true},
        ConditionCase{"ReflectionOtherRow", qReflection, General, {2}, {}, 1, 1, false},
        ConditionCase{"ReflectionRowAndColumnAtFocus", qReflection, General, {2}, {1}, 2, 1, false},
        ConditionCase{"ReflectionTwoRows", qReflection, General, {2, 3}, {}, 2, 1, false},
        ConditionCase{"ReflectionRightPartFocus", qReflection, RightPart, {2}, {}, 2, 4, false},
        ConditionCase{"TranspositionGeneral", qTransposition, General, {}, {}, 1, 1, true},
        ConditionCase{"TranspositionSymmetric", qTransposition, Symmetric, {}, {}, 1, 1, false},
        ConditionCase{"TranspositionRightPart", qTransposition, RightPart, {}, {}, 1, 1, false},
        ConditionCase{"TranspositionSimplex", qTransposition, Simplex, {}, {}, 1, 1, true},
        ConditionCase{"SwapTwoRows", qSwap, General, {1, 3}, {}, 1, 1, true},
        ConditionCase{"SwapThreeRows", qSwap, General, {1, 2, 3}, {}, 1, 1, false},
        ConditionCase{"SwapObjectiveRow", qSwap, Simplex, {1, 3}, {}, 1, 1, false},
        ConditionCase{"SwapSimplexOtherRows", qSwap, Simplex, {1, 2}, {}, 1, 1, true},
        ConditionCase{"SwapMainColumns", qSwap, RightPart, {}, {1, 2}, 1, 1, true},
        ConditionCase{"SwapAcrossTheRelation", qSwap, RightPart, {}, {1, 4}, 1, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ConditionsTest : public MatrixTest {};

TEST_F(ConditionsTest, FactorViewsNeedAnOrdinaryDocumentWithTheFactor) {
  TNewMatrixRequest q = Request(2, 2);
  // Just the left factor is requested, so the right view has to be refused for the missing factor.
  // The window opened as a left view of the same document refuses a further left view.
  q.LeftFactor = true;
  auto doc = NewMatrix(q);
  EXPECT_TRUE(doc->LeftViewAllowed());
  EXPECT_FALSE(doc->RightViewAllowed());
  auto view = Window(crLeftView, doc.get());
  EXPECT_FALSE(view->LeftViewAllowed());
}

TEST_F(ConditionsTest, FormulaMatrixCannotBeTransposed) {
  auto doc = WithRows(kGeneral);
  // The same matrix without this setting may be transposed, as TranspositionGeneral in the table
  // shows, so the refusal comes from the setting.
  doc->RegCalc = rcCalc;
  EXPECT_FALSE(doc->TranspositionAllowed());
}

// The queries run in every idle pass: a mark that lies outside the store (as
// the mark lists allow) makes none of them raise.
TEST_F(ConditionsTest, MarksOutsideTheStoreNeverRaise) {
  // One row and two columns, so the mark 7 added below is out of range in both directions.
  auto doc = WithRows({{0, 5}});
  for (const bool columns : {false, true}) {
    // Without this the second pass would have a row and a column marked at once, and the columns
    // would not be tested by themselves.
    doc->ClearMarks();
    (columns ? doc->MarkedCols : doc->MarkedRows).Add(7);
    // The list is written out by hand, so a new query has to be added here too.
    for (Query q :
         {qNegation, qNormalise, qGauss, qRotation, qJacobi, qReflection, qTransposition, qSwap})
      EXPECT_NO_THROW(Ask(*doc, q)) << "query " << q << (columns ? " columns" : " rows");
    EXPECT_FALSE(doc->NormaliseAllowed());
  }
}

}  // namespace
}  // namespace zv::matrix_test
