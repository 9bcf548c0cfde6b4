/*
 * Applies the matrix commands to documents and checks the elements, the factors, the focus, the
 * grid, the view and the archive afterwards. Tests build a document with Doc, often add identity
 * factors, set marks and focus and then call a command, mostly through Apply. The tests with
 * factors rest on one relation: the starting matrix equals left factor times current matrix times
 * right factor, so a step on the matrix must put its inverse into a factor. Worked examples come
 * first, then single effects, faults that must leave everything as it was, and random sequences
 * that check the relation after each recorded step and undo at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "Mass2D/Errors.h"
#include "Mass2D/LineKernels.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/MatrixFixture.h"

namespace zv::matrix_test {
namespace {

using Rows = std::vector<std::vector<double>>;
using Lines = std::vector<std::int32_t>;

// SequenceTest draws a number from 0 to 6 and casts it to this type. A new operation needs that
// range widened, and a changed order changes which sequence a seed gives.
enum class Op { Negate, Normalise, Gauss, Rotation, Reflection, Swap, Transpose };

// Calls the command without asking whether it is allowed; a command whose condition fails is
// expected to do nothing. There is no default branch, so a compiler can warn about an operation
// that was left out.
void Apply(TMatrix& d, Op op) {
  switch (op) {
    case Op::Negate:
      return d.NegateMarkedLines();
    case Op::Normalise:
      return d.NormaliseMarkedLines(true);
    case Op::Gauss:
      return d.GaussCommand();
    case Op::Rotation:
      // Covers Givens and Jacobi rotations alike: marks, focus and the symmetric flag of the
      // document decide which of them runs.
      return d.RotationCommand();
    case Op::Reflection:
      return d.HouseholderReflection();
    case Op::Swap:
      return d.SwapMarkedLines();
    case Op::Transpose:
      return d.TransposeMatrix();
  }
}

// The largest element value, (2 - 2^-39) * 2^126.
const double kLargest = std::ldexp(1.0, 127) - std::ldexp(1.0, 87);

// Adds document building and marking to the matrix fixture for the example, fault and sequence
// tests derived from it.
class TransformationsTest : public MatrixTest {
 protected:
  // Empties the list of stores handed to the view while the document was built, so that later
  // checks on the list tell about the test's own commands.
  std::unique_ptr<TMatrix> Doc(const Rows& rows, std::int32_t rightCount = 0) {
    auto d = WithRows(rows, rightCount);
    frame.ViewStores.clear();
    return d;
  }
  // Adds to the marks already present and clears none, so it is meant for a document without
  // marks, such as one fresh from Doc.
  static void Mark(TMatrix& d, const Lines& rows, const Lines& cols) {
    for (std::int32_t r : rows) d.ToggleMark(LineKind::Rows, r, {.Redraw = false});
    for (std::int32_t c : cols) d.ToggleMark(LineKind::Columns, c, {.Redraw = false});
  }
  // Both factors, as far as a store can hold them (a right factor of order
  // 105 cannot exist).
  static void WithFactors(TMatrix& d) {
    // The right factor multiplies the main columns alone, so its order is LeftCount() and not the
    // full number of columns.
    const std::int32_t m = d.Massiv()->mRow(), n = d.Massiv()->LeftCount();
    // A factor that does not fit stays as it was, normally null. Code that reads the factors has
    // to allow for that, as Reconstructed does.
    if (m * m <= MaxElements) d.LeftMass = Identity(m);
    if (n * n <= MaxElements) d.RightMass = Identity(n);
  }
};

// ---- the worked examples ----

struct ExampleCase {
  // Used as the test's name, so it has to be unique and made of letters, digits or underscores.
  const char* name;
  Rows rows;
  // With right-hand columns present, a relation column stands between them and the main part: {1,
  // 2, 0, 7, 8} with 2 has main columns 1 and 2, relation column 3 and right-hand columns 4 and 5.
  std::int32_t rightCount;
  // Column marks count through the whole row, so 4 and 5 can name right-hand columns.
  Lines markedRows, markedCols;
  // Row first here, but FocusCell is given the column first.
  std::int32_t focusRow, focusCol;
  Op op;
  // The complete matrix after the command, with relation and right-hand columns, in the same shape
  // as the result.
  Rows expected;
  std::int32_t expectedRow, expectedCol;  // the focus afterwards
  double tolerance = 0;                   // 0: exactly
  // Runs before marking and focusing. It stands last so that most cases can leave it out; a case
  // that needs it must also write out the tolerance, even when that is 0.
  std::function<void(TMatrix&)> setup = nullptr;
};

// With this flag the Gauss ratio is rounded down: 5/2 becomes 2, and the row (5, 3) minus twice
// (2, 1) is (1, 1), so the elements stay whole but the target is not cleared.
void Integer(TMatrix& d) { d.IntMatrix = true; }
// RandomDoc prepares its symmetric documents with the same two settings.
void Symmetric(TMatrix& d) {
  d.Simetric = true;
  d.SetCongruence(true);
}
// A step on a column is repeated on the row with the same number. Negating column 2 of {1,2},{3,4}
// also negates row 2, so the diagonal element 4 changes sign twice and stays 4.
void Congruence(TMatrix& d) { d.SetCongruence(true); }
// Turns the Gauss command into a simplex pivot step and makes the last row the objective row.
void Simplex(TMatrix& d) { d.SimplMet = true; }

class ExampleTest : public TransformationsTest,
                    public ::testing::WithParamInterface<ExampleCase> {};

// Compares the whole matrix and not just the lines the step should touch, so a stray change
// elsewhere is found too.
TEST_P(ExampleTest, GivesTheWorkedResult) {
  const ExampleCase& c = GetParam();
  auto d = Doc(c.rows, c.rightCount);
  if (c.setup) c.setup(*d);
  Mark(*d, c.markedRows, c.markedCols);
  d->SGrid.FocusCell(c.focusCol, c.focusRow);
  Apply(*d, c.op);
  const Rows got = Elements(*d->Massiv());
  // Both size checks must stop the test, since the loops index the expected rows by the size of
  // the result.
  ASSERT_EQ(got.size(), c.expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_EQ(got[i].size(), c.expected[i].size());
    for (std::size_t j = 0; j < got[i].size(); ++j)
      EXPECT_NEAR(got[i][j], c.expected[i][j], c.tolerance) << "element " << i + 1 << "," << j + 1;
  }
  // Focus is part of the result: after a Gauss step on one line it moves on to the next element to
  // clear.
  EXPECT_EQ(d->SGrid.Row(), c.expectedRow);
  EXPECT_EQ(d->SGrid.Col(), c.expectedCol);
}

// Column 1 is 1, 2, 0, 3. The zero in row 3 shows that the focus skips a row with nothing to clear
// and goes from row 2 to row 4.
const Rows kTall = {{1, 1}, {2, 0}, {0, 0}, {3, 1}};

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleTest,
    ::testing::Values(ExampleCase{"GaussRowFocusOffThePivot",
                                  {{2, 1}, {4, 3}},
                                  0,
                                  {1},
                                  {},
                                  2,
                                  1,
                                  Op::Gauss,
                                  {{2, 1}, {0, 1}},
                                  2,
                                  1},
                      ExampleCase{"GaussFocusMovesToTheNextNonZero",
                                  kTall,
                                  0,
                                  {1},
                                  {},
                                  2,
                                  1,
                                  Op::Gauss,
                                  {{1, 1}, {0, -2}, {0, 0}, {3, 1}},
                                  4,
                                  1},
                      ExampleCase{"GaussFocusOnThePivotClearsTheColumn",
                                  kTall,
                                  0,
                                  {1},
                                  {},
                                  1,
                                  1,
                                  Op::Gauss,
                                  {{1, 1}, {0, -2}, {0, 0}, {0, -2}},
                                  1,
                                  1},
                      ExampleCase{"GaussOfAnIntegerMatrixFloorsTheRatio",
                                  {{2, 1}, {5, 3}},
                                  0,
                                  {1},
                                  {},
                                  2,
                                  1,
                                  Op::Gauss,
                                  {{2, 1}, {1, 1}},
                                  2,
                                  1,
                                  0,
                                  Integer},
                      ExampleCase{"GaussOnColumnsMovesTheFocusAlongTheRow",
                                  {{2, 4, 0, 6}, {1, 3, 1, 1}},
                                  0,
                                  {},
                                  {1},
                                  1,
                                  2,
                                  Op::Gauss,
                                  {{2, 0, 0, 6}, {1, 1, 1, 1}},
                                  1,
                                  4},
                      ExampleCase{"GaussOnSeveralMarkedColumnsKeepsThemAll",
                                  {{2, 4, 6}, {1, 3, 1}},
                                  0,
                                  {},
                                  {1, 3},
                                  1,
                                  1,
                                  Op::Gauss,
                                  {{2, 0, 6}, {1, 1, 1}},
                                  1,
                                  1},
                      ExampleCase{"NormaliseTheSingleNonZeroElement",
                                  {{0, 4, 0}, {1, 2, 3}},
                                  0,
                                  {1},
                                  {},
                                  2,
                                  1,
                                  Op::Normalise,
                                  {{0, 1, 0}, {1, 2, 3}},
                                  2,
                                  1},
                      ExampleCase{"NormaliseByTheFocusedElement",
                                  {{2, 3}, {5, 7}},
                                  0,
                                  {1},
                                  {},
                                  1,
                                  2,
                                  Op::Normalise,
                                  {{2.0 / 3, 1}, {5, 7}},
                                  1,
                                  2,
                                  1e-12},
                      ExampleCase{"NormaliseWithTheFocusElsewhereDoesNothing",
                                  {{2, 3}, {5, 7}},
                                  0,
                                  {1},
                                  {},
                                  2,
                                  1,
                                  Op::Normalise,
                                  {{2, 3}, {5, 7}},
                                  2,
                                  1},
                      ExampleCase{"NegateColumns",
                                  {{1, 2, 3}, {4, 5, 6}},
                                  0,
                                  {},
                                  {3, 1},
                                  1,
                                  1,
                                  Op::Negate,
                                  {{-1, 2, -3}, {-4, 5, -6}},
                                  1,
                                  1},
                      ExampleCase{"NegatingARowReversesItsRelation",
                                  {{1, 2, 1, 5}, {3, 4, 0, 6}},
                                  1,
                                  {1},
                                  {},
                                  1,
                                  1,
                                  Op::Negate,
                                  {{-1, -2, -1, -5}, {3, 4, 0, 6}},
                                  1,
                                  1},
                      ExampleCase{"NegatingAColumnPairsItInCongruence",
                                  {{1, 2}, {3, 4}},
                                  0,
                                  {},
                                  {2},
                                  1,
                                  1,
                                  Op::Negate,
                                  {{1, -2}, {-3, 4}},
                                  1,
                                  1,
                                  0,
                                  Congruence},
                      ExampleCase{"GivensPutsTheExactLengthIntoThePivotRow",
                                  {{3, 1}, {4, 2}},
                                  0,
                                  {1},
                                  {},
                                  2,
                                  1,
                                  Op::Rotation,
                                  {{5, 2.2}, {0, 0.4}},
                                  2,
                                  1,
                                  1e-12},
                      ExampleCase{"GivensOnColumns",
                                  {{3, 4}, {1, 2}},
                                  0,
                                  {},
                                  {1},
                                  1,
                                  2,
                                  Op::Rotation,
                                  {{5, 0}, {2.2, 0.4}},
                                  1,
                                  2,
                                  1e-12},
                      ExampleCase{"JacobiDiagonalisesExactly",
                                  {{2, 1}, {1, 2}},
                                  0,
                                  {},
                                  {},
                                  1,
                                  2,
                                  Op::Rotation,
                                  {{1, 0}, {0, 3}},
                                  1,
                                  2,
                                  0,
                                  Symmetric},
                      ExampleCase{"HouseholderReflectsAColumnFromTheLeft",
                                  {{3, 1}, {4, 2}},
                                  0,
                                  {},
                                  {1},
                                  1,
                                  1,
                                  Op::Reflection,
                                  {{-5, -2.2}, {0, 0.4}},
                                  1,
                                  1,
                                  1e-11},
                      ExampleCase{"HouseholderKeepsTheMarkedRows",
                                  {{3, 1}, {7, 7}, {4, 2}},
                                  0,
                                  {2},
                                  {1},
                                  1,
                                  1,
                                  Op::Reflection,
                                  {{-5, -2.2}, {7, 7}, {0, 0.4}},
                                  1,
                                  1,
                                  1e-11},
                      ExampleCase{"HouseholderReflectsARowFromTheRight",
                                  {{3, 4}, {1, 2}},
                                  0,
                                  {1},
                                  {},
                                  1,
                                  1,
                                  Op::Reflection,
                                  {{-5, 0}, {-2.2, 0.4}},
                                  1,
                                  1,
                                  1e-11},
                      ExampleCase{"SwapRowsInCongruenceAlsoSwapsTheColumns",
                                  {{1, 2, 3}, {2, 4, 5}, {3, 5, 6}},
                                  0,
                                  {1, 3},
                                  {},
                                  1,
                                  1,
                                  Op::Swap,
                                  {{6, 5, 3}, {5, 4, 2}, {3, 2, 1}},
                                  1,
                                  1,
                                  0,
                                  Congruence},
                      ExampleCase{"SwapTwoRightHandColumns",
                                  {{1, 2, 0, 7, 8}, {3, 4, 0, 9, 10}},
                                  2,
                                  {},
                                  {4, 5},
                                  1,
                                  1,
                                  Op::Swap,
                                  {{1, 2, 0, 8, 7}, {3, 4, 0, 10, 9}},
                                  1,
                                  1},
                      // The simplex pivot: the marked row divided by the pivot, then every
                      // other row (the objective row too) cleared in the pivot's column.
                      ExampleCase{"SimplexPivot",
                                  {{1, 1, 0, 4}, {2, 1, 0, 6}, {-3, -2, 0, 0}},
                                  1,
                                  {2},
                                  {},
                                  2,
                                  1,
                                  Op::Gauss,
                                  {{0, 0.5, 0, 1}, {1, 0.5, 0, 3}, {0, -0.5, 0, 9}},
                                  2,
                                  1,
                                  0,
                                  Simplex}),
    [](const auto& info) { return std::string(info.param.name); });

// The ratio is 4/2 = 2, so the step matrix has −2 below its diagonal while the left factor gets
// the inverse with +2. Multiplying back, row 2 is 2·(2, 1) + (0, 1) = (4, 3), the row it started
// as.
TEST_F(TransformationsTest, GaussKeepsTheLeftFactorAndShowsItsStep) {
  auto d = Doc({{2, 1}, {4, 3}});
  WithFactors(*d);
  Mark(*d, {1}, {});
  d->SGrid.FocusCell(1, 2);
  d->GaussCommand();
  EXPECT_EQ(Elements(*d->TrnsfMass), (Rows{{1, 0}, {-2, 1}}));
  // The side tells on which side of the matrix the step is multiplied; a row operation acts from
  // the left.
  EXPECT_TRUE(d->TrnsfMass->LeftSide);
  EXPECT_EQ(Elements(*d->LeftMass), (Rows{{1, 0}, {2, 1}}));
  // A row step outside the paired modes has no column part, so the right factor stays the
  // identity.
  EXPECT_EQ(Elements(*d->RightMass), (Rows{{1, 0}, {0, 1}}));
  EXPECT_EQ(d->Archive->Count(), 1);
  // The view is handed the step's matrix and the grid shows the new values.
  ASSERT_FALSE(frame.ViewStores.empty());
  EXPECT_EQ(frame.ViewStores.back(), std::make_pair(d->TrnsfMass.get(), mkTrnsf));
  // Grid cells are addressed column first and row 0 and column 0 hold the headers, so this is
  // A(2,1), the element just cleared.
  EXPECT_EQ(d->SGrid.Cells(1, 2), "0");
  EXPECT_TRUE(d->Modified);
}

// Dividing the pivot row and clearing the other rows are gathered into one matrix. With the pivot
// 2, its second column is −1/2 for row 1, 1/2 for the pivot row and 3/2 for the objective row,
// whose element was −3.
TEST_F(TransformationsTest, SimplexPivotIsOneStateWithItsWholeLeftMatrix) {
  auto d = Doc({{1, 1, 0, 4}, {2, 1, 0, 6}, {-3, -2, 0, 0}}, 1);
  d->SimplMet = true;
  Mark(*d, {2}, {});
  d->SGrid.FocusCell(1, 2);
  d->GaussCommand();
  EXPECT_EQ(d->Archive->Count(), 1);
  EXPECT_EQ(Elements(*d->TrnsfMass), (Rows{{1, -0.5, 0}, {0, 0.5, 0}, {0, 1.5, 1}}));
  // One undo has to take back the division and the eliminations together.
  d->Archive->Step(-1);
  EXPECT_EQ(Elements(*d->Massiv()), (Rows{{1, 1, 0, 4}, {2, 1, 0, 6}, {-3, -2, 0, 0}}));
}

// The focus is on the pivot and the column below it is already 0, so no row changes. The command
// is allowed but must leave no empty undo step behind.
TEST_F(TransformationsTest, GaussWithNothingToEliminateRecordsNothing) {
  auto d = Doc({{2, 1}, {0, 3}});
  Mark(*d, {1}, {});
  d->SGrid.FocusCell(1, 1);
  // Cleared here so that the check at the end tells about the command and not about building the
  // document.
  d->Modified = false;
  d->GaussCommand();
  EXPECT_EQ(d->Archive->Count(), 0);
  EXPECT_FALSE(d->TrnsfMass);
  EXPECT_FALSE(d->Modified);
}

// The pivot element and the cleared one are compared exactly, because rounding in the products
// 0.6·3 + 0.8·4 could leave them slightly off 5 and 0. The entries of the step matrix may carry
// rounding.
TEST_F(TransformationsTest, GivensWritesTheExactLengthAndZero) {
  auto d = Doc({{3, 1}, {4, 2}});
  Mark(*d, {1}, {});
  d->SGrid.FocusCell(1, 2);
  d->RotationCommand();
  EXPECT_EQ(d->Massiv()->Element(1, 1).AsDouble(), 5.0);
  EXPECT_EQ(d->Massiv()->Element(2, 1).AsDouble(), 0.0);
  // T is the rotation G(0.6, -0.8) itself.
  EXPECT_NEAR(d->TrnsfMass->Element(1, 2).AsDouble(), 0.8, 1e-12);
  // The two off-diagonal entries have opposite signs: row 1 becomes 0.6·R1 + 0.8·R2 and row 2
  // becomes −0.8·R1 + 0.6·R2.
  EXPECT_NEAR(d->TrnsfMass->Element(2, 1).AsDouble(), -0.8, 1e-12);
}

// Minimising a function is the same as maximising its negative, so changing the sign of the last
// row has to flip the flag and its header as well.
TEST_F(TransformationsTest, NegatingTheObjectiveRowTurnsMinIntoMax) {
  auto d = Doc({{1, 1, 0, 4}, {2, 3, 0, 0}}, 1);
  d->SimplMet = true;
  // The flag was set directly, so the headers have to be rebuilt before "Min" can be read from the
  // grid.
  d->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_EQ(d->SGrid.Cells(0, 2), "Min");
  Mark(*d, {2}, {});
  d->NegateMarkedLines();
  EXPECT_FALSE(d->Minimaze);
  EXPECT_EQ(d->SGrid.Cells(0, 2), "Max");
  EXPECT_EQ(Elements(*d->Massiv())[1], (std::vector<double>{-2, -3, 0, 0}));
}

// Without renumbering a label travels with its line, so one can still tell where a row came from.
// Labels of rows are padded to four characters.
TEST_F(TransformationsTest, SwapExchangesTheHeaderLabelsUnlessRenumbered) {
  auto d = Doc({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  d->SetCongruence(true);
  Mark(*d, {1, 3}, {});
  d->SwapMarkedLines();
  EXPECT_EQ(d->SGrid.Cells(0, 1), "   3");
  EXPECT_EQ(d->SGrid.Cells(0, 3), "   1");
  // The paired columns' labels follow too.
  EXPECT_NE(d->SGrid.Cells(1, 0).find('3'), std::string::npos);
  // Looks just for the digit, so the test does not depend on the rest of the column header's text.
  EXPECT_NE(d->SGrid.Cells(3, 0).find('1'), std::string::npos);
  // The step matrix of a swap is the identity with rows 1 and 3 exchanged.
  EXPECT_EQ(Elements(*d->TrnsfMass), (Rows{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));

  auto r = Doc({{1, 2}, {3, 4}});
  // With renumbering the labels stay 1, 2, ... by position, although the contents of the rows are
  // exchanged.
  r->RowRenum = true;
  Mark(*r, {1, 2}, {});
  r->SwapMarkedLines();
  EXPECT_EQ(r->SGrid.Cells(0, 1), "   1");
  EXPECT_EQ(Elements(*r->Massiv()), (Rows{{3, 4}, {1, 2}}));
}

// The transpose of L·A·R is Rᵀ·Aᵀ·Lᵀ, so the factors have to change places and be transposed
// themselves to keep the relation to the starting matrix.
TEST_F(TransformationsTest, TransposeExchangesShapeMarksAndFactors) {
  auto d = Doc({{1, 2, 3}, {4, 5, 6}});
  WithFactors(*d);
  // Makes the right factor unsymmetric. The 7 must turn up at (2, 1) of the left factor, which
  // shows both the exchange and the transposition; two identities would show neither.
  d->RightMass->SetElement(1, 2, 7);
  Mark(*d, {2}, {3});
  d->TransposeMatrix();
  EXPECT_EQ(Elements(*d->Massiv()), (Rows{{1, 4}, {2, 5}, {3, 6}}));
  // Row marks become column marks and the other way round.
  EXPECT_EQ(d->MarkedRows.Values(), Lines{3});
  EXPECT_EQ(d->MarkedCols.Values(), Lines{2});
  EXPECT_EQ(Elements(*d->LeftMass), (Rows{{1, 0, 0}, {7, 1, 0}, {0, 0, 1}}));
  // The new right factor is the old left one, whose order was the 2 rows of the start.
  EXPECT_EQ(d->RightMass->mRow(), 2);
  // A transposition is no multiplication from one side, so there is no step matrix to keep.
  EXPECT_FALSE(d->TrnsfMass);
  // Two columns and three rows, with one more of each for the headers.
  EXPECT_EQ(d->SGrid.ColCount(), 3);
  EXPECT_EQ(d->SGrid.RowCount(), 4);
  EXPECT_EQ(d->Archive->Count(), 1);
  // The view gets a null store, so it stops showing the matrix of an earlier step. The cast gives
  // the pair the pointer type of the list's elements.
  EXPECT_EQ(frame.ViewStores.back(), std::make_pair(static_cast<TMassiv*>(nullptr), mkTrnsf));
}

TEST_F(TransformationsTest, TransposeCarriesTheErrorBounds) {
  // A bound made by an elimination step stays with its element, so that a
  // reduction continued after the transposition still knows its leftovers.
  auto d = Doc({{1, 2, 3}, {1, 2.5, 5}});
  // Adds −1 times row 1 to row 2, giving (0, 0.5, 2). The bound of the last element now covers the
  // subtraction 5 − 3 and is larger than for a 2 that was typed in.
  AddRowMultiple(*d->Massiv(), 1, 2, -1);
  const double bound = d->Massiv()->ElementError(2, 3);  // 5 - 3
  // Without this difference the test could not tell a carried bound from one worked out anew from
  // the value 2.
  ASSERT_GT(bound, TMassiv::InputError(Real(2)));
  d->TransposeMatrix();
  EXPECT_EQ(d->Massiv()->Element(3, 2).AsDouble(), 2);
  EXPECT_EQ(d->Massiv()->ElementError(3, 2), bound);
  // The 3 was not touched by the elimination, so it keeps the bound of an input value at its new
  // place.
  EXPECT_EQ(d->Massiv()->ElementError(3, 1), TMassiv::InputError(Real(3)));
}

TEST_F(TransformationsTest, TransposingASimplexTableauGivesItsDual) {
  // Two constraints over three variables, the right-hand side b = (7, 8),
  // the objective c = (1, 2, 3) with the value 9.
  auto d = Doc({{1, 2, 3, 0, 7}, {4, 5, 6, 0, 8}, {1, 2, 3, 0, 9}}, 1);
  d->SimplMet = true;
  Mark(*d, {3}, {});  // the objective row would be the dual's relation column
  d->TransposeMatrix();
  const TMassiv& N = *d->Massiv();
  // The old objective row has become the single right-hand column and the old right-hand side the
  // last row, so two main columns remain, one for each constraint.
  EXPECT_EQ(N.RPCount(), 1);
  EXPECT_EQ(N.LeftCount(), 2);
  EXPECT_EQ(Elements(N), (Rows{{1, 4, 0, 1}, {2, 5, 0, 2}, {3, 6, 0, 3}, {7, 8, 0, 9}}));
  // A minimisation turns into a maximisation in the dual.
  EXPECT_FALSE(d->Minimaze);
  EXPECT_EQ(d->MarkedCols.Count(), 0);
}

// A transposition is recorded when the matrix or the factors change. The first call changes
// neither, as the matrix equals its transpose and the document has no factors.
TEST_F(TransformationsTest, TransposingASymmetricMatrixLeavesNoUndoStateUnlessFactorsMoved) {
  auto d = Doc({{1, 2}, {2, 1}});
  d->TransposeMatrix();
  EXPECT_EQ(d->Archive->Count(), 0);
  WithFactors(*d);
  // Makes the left factor differ from the identity on the right, so that exchanging the two is a
  // real change although the matrix stays the same.
  d->LeftMass->SetElement(2, 1, 3);
  d->TransposeMatrix();
  // The factors changed places, and that can be undone.
  EXPECT_EQ(d->Archive->Count(), 1);
  d->Archive->Step(-1);
  EXPECT_EQ(Elements(*d->LeftMass), (Rows{{1, 0}, {3, 1}}));
}

// Nothing is marked, so none of the six commands in the loop finds a line to work on; they return
// without throwing and without handing anything to the view.
TEST_F(TransformationsTest, CommandsWhoseConditionFailsDoNothing) {
  auto d = Doc({{1, 2}, {3, 4}});
  const auto before = Elements(*d->Massiv());
  for (Op op : {Op::Negate, Op::Normalise, Op::Gauss, Op::Rotation, Op::Reflection, Op::Swap})
    Apply(*d, op);
  // Set after the loop, because a rotation without marks can become a Jacobi step on a symmetric
  // document. A matrix declared symmetric is also not transposed.
  d->Simetric = true;
  Apply(*d, Op::Transpose);
  EXPECT_EQ(Elements(*d->Massiv()), before);
  EXPECT_EQ(d->Archive->Count(), 0);
  EXPECT_TRUE(frame.ViewStores.empty());
}

// A window on a factor has marks and a grid like a document, but changing the factor alone would
// break its relation to the matrix.
TEST_F(TransformationsTest, ViewsAreNotTransformed) {
  auto d = Doc({{1, 2}, {3, 4}});
  WithFactors(*d);
  auto view = Window(crLeftView, d.get());
  Mark(*view, {1, 2}, {});
  // The condition of the swap holds here, so the unchanged factor below is not explained by a
  // command that was simply not allowed.
  ASSERT_TRUE(view->SwapAllowed());
  view->SwapMarkedLines();
  view->NegateMarkedLines();
  EXPECT_EQ(Elements(*d->LeftMass), (Rows{{1, 0}, {0, 1}}));
}

// ---- faults ----

struct FaultCase {
  // Also the test's name; the cases without an archive carry that in the name to keep it unique.
  const char* name;
  Rows rows;
  Lines markedRows, markedCols;
  std::int32_t focusRow, focusCol;
  // Must throw for the given rows, marks and focus. A case whose command is merely not allowed
  // would fail the test.
  Op op;
  // False removes the archive, which shows that restoring the matrix after a fault does not depend
  // on an archived state.
  bool archive;
};

class FaultTest : public TransformationsTest, public ::testing::WithParamInterface<FaultCase> {};

// The matrix, both factors and T stay as they were; the recorded state stays.
TEST_P(FaultTest, LeavesEverythingAsItWas) {
  // Factors, an earlier step matrix and a non-identity element are put in place first, so that
  // each thing the command could disturb has a recognisable value.
  const FaultCase& c = GetParam();
  auto d = Doc(c.rows);
  WithFactors(*d);
  d->LeftMass->SetElement(1, 1, 2);
  // A transformation matrix from an earlier step, shown in the view.
  d->TrnsfMass = d->NewFactor(LineKind::Rows);
  // The pointer is kept as well as the contents: the document must hold the same object
  // afterwards, not an equal new one.
  TMassiv* earlierT = d->TrnsfMass.get();
  if (!c.archive) d->Archive.reset();
  Mark(*d, c.markedRows, c.markedCols);
  d->SGrid.FocusCell(c.focusCol, c.focusRow);
  const std::string cell = d->SGrid.Cells(1, 1);
  // Reset last, so a flag that is set afterwards can only come from the failing command.
  d->Modified = false;
  // Copies of the values, taken before the command; comparing with the live stores would compare
  // them with themselves.
  const Rows a = Elements(*d->Massiv()), l = Elements(*d->LeftMass), r = Elements(*d->RightMass);
  EXPECT_ANY_THROW(Apply(*d, c.op));
  EXPECT_EQ(Elements(*d->Massiv()), a);
  EXPECT_EQ(Elements(*d->LeftMass), l);
  EXPECT_EQ(Elements(*d->RightMass), r);
  EXPECT_EQ(d->TrnsfMass.get(), earlierT);
  EXPECT_EQ(Elements(*d->TrnsfMass), Elements(*Identity(d->Massiv()->mRow())));
  // The last store handed to the view has to be the earlier step matrix, not the one of the step
  // that failed.
  EXPECT_EQ(frame.ViewStores.back(), std::make_pair(earlierT, mkTrnsf));
  // No refresh took place.
  EXPECT_FALSE(d->Modified);
  EXPECT_EQ(d->SGrid.Cells(1, 1), cell);
  if (c.archive) {
    // The state saved before the attempt is kept, so a failed command still counts as one history
    // entry.
    ASSERT_EQ(d->Archive->Count(), 1);
    EXPECT_EQ(Elements(*d->Archive->MassList[0].Object), a);
    // Undo into that state must work too and bring back the same matrix and left factor.
    d->Archive->Step(-1);
    EXPECT_EQ(Elements(*d->Massiv()), a);
    EXPECT_EQ(Elements(*d->LeftMass), l);
  }
}

// Clearing row 2 gives 0 − kLargest, which still fits. For row 3 the ratio is −1 and the sum
// kLargest + kLargest is out of range, so the fault comes when one row has already been changed.
const Rows kLimit = {{1, kLargest}, {1, 0}, {-1, kLargest}};

// The faults come from a zero pivot, a column of length 0, and results out of range: the length of
// two elements kLargest is about 1.41 times too large, and 1e38 divided by 1e-38 would be 1e76.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(
        FaultCase{"ZeroDivisor", {{0, 1}, {4, 3}}, {1}, {}, 2, 1, Op::Gauss, true},
        FaultCase{"ZeroDivisorWithoutArchive", {{0, 1}, {4, 3}}, {1}, {}, 2, 1, Op::Gauss, false},
        FaultCase{"ZeroLineToReflect", {{0, 1}, {0, 2}}, {}, {1}, 1, 1, Op::Reflection, true},
        // The second row is eliminated before the third overflows: both go back.
        FaultCase{"OverflowAfterAnElimination", kLimit, {1}, {}, 1, 1, Op::Gauss, true},
        FaultCase{
            "OverflowAfterAnEliminationWithoutArchive", kLimit, {1}, {}, 1, 1, Op::Gauss, false},
        FaultCase{"RotationOverflows",
                  {{kLargest, 1, 0}, {kLargest, 1, 0}, {0, 0, 1}},
                  {1},
                  {},
                  2,
                  1,
                  Op::Rotation,
                  true},
        FaultCase{"ReflectionOverflows",
                  {{kLargest, kLargest, 0}, {kLargest, kLargest, 0}, {kLargest, -kLargest, 1}},
                  {},
                  {1},
                  1,
                  1,
                  Op::Reflection,
                  true},
        FaultCase{
            "NormalisationOverflows", {{1e-38, 1e38}, {1, 1}}, {1}, {}, 1, 1, Op::Normalise, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformationsTest, DegenerateMatricesKeepTheirArchiveSound) {
  // A single element, a matrix of zeros and a full-size matrix at the range
  // limit: every allowed operation either works or fails cleanly, and undo
  // always returns to the start.
  std::vector<Rows> cases = {{{5}}, Rows(3, std::vector<double>(3, 0))};
  // With 104 rows the left factor still fits into a store but the right one of order 105 does not,
  // so this case also runs with one factor missing.
  cases.emplace_back(104, std::vector<double>(105, kLargest));
  for (const Rows& rows : cases) {
    auto d = Doc(rows);
    WithFactors(*d);
    // The commands below change the live matrix, so the start has to be kept as a copy.
    const auto start = d->Massiv()->Clone();
    for (Op op : {Op::Negate, Op::Normalise, Op::Gauss, Op::Rotation, Op::Reflection, Op::Swap,
                  Op::Transpose}) {
      // The four numbers are marked row, marked column, focus row and focus column; 0 stands for
      // no mark. The operations run one after another on the same document, so each starts from
      // what the earlier ones left.
      for (const auto& [r, c, i, j] : std::vector<std::array<std::int32_t, 4>>{
               {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 0, 2, 1}, {0, 1, 1, 2}}) {
        d->ClearMarks();
        if (r) d->ToggleMark(LineKind::Rows, r, {.Redraw = false});
        if (c) d->ToggleMark(LineKind::Columns, c, {.Redraw = false});
        // Gives the swap its second row when row 1 is marked, and puts a row mark beside the
        // column mark in the other combinations.
        if (rows.size() > 1) d->ToggleMark(LineKind::Rows, 2, {.Redraw = false});
        d->SGrid.FocusCell(j, i);
        // A zero pivot or an overflow is an accepted outcome here. Any other exception type is not
        // caught and fails the test.
        try {
          Apply(*d, op);
        } catch (const Exception&) {
        }
      }
    }
    while (d->Archive->Position > 0) d->Archive->Step(-1);
    EXPECT_TRUE(d->Massiv()->SameAs(*start)) << rows.size() << " rows";
    // The order is taken from the restored matrix, since a transposition on the way may have
    // exchanged the orders of the factors.
    EXPECT_EQ(Elements(*d->LeftMass), Elements(*Identity(d->Massiv()->mRow())));
  }
}

// ---- random sequences ----

using XRows = std::vector<std::vector<Extended>>;

// Copies the elements into the wider type so that the checks add little rounding of their own.
// Indices change from 1-based in the store to 0-based in the result.
XRows Widened(const TMassiv& A) {
  XRows x(A.mRow(), std::vector<Extended>(A.nCol()));
  for (std::int32_t i = 1; i <= A.mRow(); ++i)
    for (std::int32_t j = 1; j <= A.nCol(); ++j) x[i - 1][j - 1] = A.Element(i, j);
  return x;
}

// Returns the largest absolute value but at least 1, also for a null store. Tolerances multiply
// several of these values, so a missing factor counts as 1 and small elements do not shrink the
// allowance.
Extended Largest(const TMassiv* A) {
  Extended m = 1;
  if (!A) return m;
  for (std::int32_t i = 1; i <= A->mRow(); ++i)
    for (std::int32_t j = 1; j <= A->nCol(); ++j)
      m = std::max(m, std::fabs(Extended(A->Element(i, j))));
  return m;
}

// L * A * R on the main part, L * A on the right-hand columns (the relation
// column is left 0).
XRows Reconstructed(const TMatrix& d) {
  // The product is formed in two passes, first L·A and then the main part times R. For L =
  // {1,0},{2,1} and A = {2,1},{0,1} the first pass gives {2,1},{4,3}.
  const TMassiv& A = *d.Massiv();
  const std::int32_t m = A.mRow(), n = A.LeftCount(), relation = d.RelationColumn();
  XRows la(m, std::vector<Extended>(A.nCol(), 0));
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= A.nCol(); ++j) {
      // The relation column holds codes and not values, so it takes no part in the products.
      if (j == relation) continue;
      Extended s = 0;
      // A missing left factor is read as the identity: i == k converts to 1 on the diagonal and 0
      // elsewhere.
      for (std::int32_t k = 1; k <= m; ++k)
        s += (d.LeftMass ? Extended(d.LeftMass->Element(i, k)) : Extended(i == k)) *
             Extended(A.Element(k, j));
      la[i - 1][j - 1] = s;
    }
  if (!d.RightMass) return la;
  // Starts from L·A so that the right-hand columns keep their values; the loop replaces the main
  // columns alone, as the right factor does not reach further.
  XRows result = la;
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      Extended s = 0;
      for (std::int32_t k = 1; k <= n; ++k)
        s += la[i - 1][k - 1] * Extended(d.RightMass->Element(k, j));
      result[i - 1][j - 1] = s;
    }
  return result;
}

// Eliminates below the diagonal and multiplies the pivots. The matrix is passed by value because
// it is overwritten; the first n rows and columns are used and must exist.
Extended Determinant(XRows a, std::int32_t n) {
  Extended det = 1;
  for (std::int32_t k = 0; k < n; ++k) {
    std::int32_t p = k;
    // The largest element of the column becomes the pivot, which keeps the ratios below it at most
    // 1 in size and the rounding small.
    for (std::int32_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    // The column has nothing but zeros left from the diagonal down, so the determinant is 0 and
    // the division below must not be reached.
    if (a[p][k] == 0) return 0;
    // An exchange of two rows changes the sign: for {0,1},{1,0} there is one exchange, both pivots
    // are 1 and the result is −1.
    if (p != k) {
      std::swap(a[p], a[k]);
      det = -det;
    }
    det *= a[k][k];
    for (std::int32_t i = k + 1; i < n; ++i) {
      const Extended f = a[i][k] / a[k][k];
      for (std::int32_t j = k; j < n; ++j) a[i][j] -= f * a[k][j];
    }
  }
  return det;
}

// Decides the shape and contents of the random matrix; the symmetric kind switches on congruence
// by itself.
enum class Kind { General, Symmetric, SimplexTableau };
// The paired modes need a square main part, which RandomDoc provides.
enum class Mode { None, Congruence, Similarity };

struct SequenceCase {
  const char* name;
  Kind kind;
  Mode mode;
  // A run uses seed · 1000 plus its number, 0 to 11, so cases with different seeds do not share a
  // sequence.
  std::uint32_t seed;
};

class SequenceTest : public TransformationsTest,
                     public ::testing::WithParamInterface<SequenceCase> {
 protected:
  std::unique_ptr<TMatrix> RandomDoc(std::mt19937& gen, const SequenceCase& c) {
    // Two to five rows; a simplex tableau gets the objective row on top of that and so has up to
    // six.
    std::uniform_int_distribution<int> size(2, 5);
    std::int32_t m = size(gen);
    // The column count is drawn separately only for a general matrix outside the modes. Otherwise
    // it equals the row count before the objective row is added.
    std::int32_t n = c.kind == Kind::General && c.mode == Mode::None ? size(gen) : m;
    const std::int32_t rp = c.kind == Kind::SimplexTableau ? 1 : 0;
    if (c.kind == Kind::SimplexTableau) ++m;  // the objective row
    std::uniform_int_distribution<int> value(-90, 90);
    // About one element in seven is an exact zero, so zero pivots and rows with nothing to clear
    // occur too.
    std::bernoulli_distribution zero(0.15);
    // A tableau has the n main columns, one relation column and the right-hand column; without a
    // right-hand side there is no relation column either.
    auto store = std::make_unique<TMassiv>(m, rp ? n + 1 + rp : n, rp);
    // The relation column n + 1 is skipped. Other elements are tenths plus 0.03, from −8.97 to
    // 9.03, and so cannot be zero unless the zero draw says so.
    for (std::int32_t i = 1; i <= m; ++i)
      for (std::int32_t j = 1; j <= store->nCol(); ++j)
        if (!(rp && j == n + 1))
          store->SetElement(i, j, zero(gen) ? 0.0L : Extended(value(gen)) / 10 + 0.03L);
    // Copies the lower triangle over the upper one, which makes the two sides equal exactly and
    // not just nearly.
    if (c.kind == Kind::Symmetric)
      for (std::int32_t i = 1; i <= m; ++i)
        for (std::int32_t j = 1; j < i; ++j) store->SetElement(j, i, store->Element(i, j));
    auto d = TMatrix::FromStore("A", std::move(store));
    // Identity factors make the relation to the starting matrix true from the first moment, so it
    // can be checked after any step.
    WithFactors(*d);
    d->SimplMet = c.kind == Kind::SimplexTableau;
    if (c.kind == Kind::Symmetric) {
      d->Simetric = true;
      d->SetCongruence(true);
    }
    if (c.mode == Mode::Congruence) d->SetCongruence(true);
    if (c.mode == Mode::Similarity) d->SetSimilarity(true);
    return d;
  }

  // Random marks and focus until the operation applies (a few tries).
  static bool Prepare(TMatrix& d, Op op, std::mt19937& gen) {
    const TMassiv& A = *d.Massiv();
    // Each try starts with new marks and a new focus. After 20 tries without success the caller
    // draws another operation.
    for (int attempt = 0; attempt < 20; ++attempt) {
      d.ClearMarks();
      // Columns are drawn from the main part, so relation and right-hand columns are neither
      // marked nor focused; rows include the objective row.
      std::uniform_int_distribution<int> row(1, A.mRow()), col(1, A.LeftCount()), count(0, 2);
      const bool columns = std::bernoulli_distribution(0.5)(gen);
      // A swap needs two lines. If the same line is drawn twice there is just one mark, and the
      // condition below leads to another try.
      const int marks = op == Op::Swap ? 2 : count(gen);
      for (int k = 0; k < marks; ++k) {
        const std::int32_t line = columns ? col(gen) : row(gen);
        // A line drawn a second time is left alone, because toggling it again would take its mark
        // away.
        if ((columns ? d.MarkedCols : d.MarkedRows).IndexOf(line) < 0)
          d.ToggleMark(columns ? LineKind::Columns : LineKind::Rows, line, {.Redraw = false});
      }
      d.SGrid.FocusCell(col(gen), row(gen));
      bool allowed = false;
      switch (op) {
        case Op::Negate:
          allowed = d.NegationAllowed();
          break;
        case Op::Normalise:
          allowed = d.NormaliseAllowed();
          break;
        case Op::Gauss:
          allowed = d.GaussAllowed();
          break;
        case Op::Rotation:
          // Either condition will do, as the same command carries out both rotations.
          allowed = d.RotationAllowed() || d.JacobiAllowed();
          break;
        case Op::Reflection:
          allowed = d.ReflectionAllowed();
          break;
        case Op::Swap:
          allowed = d.SwapAllowed();
          break;
        case Op::Transpose:
          // A tableau is left out because its transposition gives the dual, with another layout.
          // The check compares against the relation column and reference found at the start, which
          // would no longer match.
          allowed = d.TranspositionAllowed() && !d.SimplMet;
          break;
      }
      if (allowed) return true;
    }
    return false;
  }
};

TEST_P(SequenceTest, FactorsModesStepMatrixAndUndoHoldThroughout) {
  const SequenceCase& c = GetParam();
  for (std::uint32_t run = 0; run < 12; ++run) {
    // A generator of its own for each run lets a failing run be repeated from the case's seed and
    // the run number in the message.
    std::mt19937 gen(c.seed * 1000 + run);
    auto d = RandomDoc(gen, c);
    const auto startA = d->Massiv()->Clone();
    // What the product of factors and matrix must give. It stays the starting matrix until a
    // transposition, which turns it as well.
    XRows reference = Widened(*d->Massiv());
    const std::int32_t relation = d->RelationColumn();
    const Extended trace0 = Extended(Trace(*d->Massiv()));
    const std::int32_t order = d->Massiv()->LeftCount();
    // Needed for similarity alone, where the main part is square; the other modes do not keep the
    // determinant.
    const Extended det0 =
        c.mode == Mode::Similarity ? Determinant(Widened(*d->Massiv()), order) : 0;
    int steps = 0;
    std::uniform_int_distribution<int> pick(0, 6);
    // Operations that are not possible, fail or change nothing use up an attempt but are not
    // counted as steps.
    for (int attempt = 0; attempt < 60 && steps < 25; ++attempt) {
      const Op op = static_cast<Op>(pick(gen));
      if (!Prepare(*d, op, gen)) continue;
      const auto before = d->Massiv()->Clone();
      const std::int16_t count = d->Archive->Count();
      // Asked before the command runs, since the step may change the elements and the focus the
      // answer depends on.
      const bool jacobi = op == Op::Rotation && d->JacobiAllowed();
      try {
        Apply(*d, op);
      } catch (const Exception&) {
        // A failed command may leave a saved state but must not change the matrix, so the sequence
        // simply goes on from here.
        EXPECT_TRUE(d->Massiv()->SameAs(*before));
        continue;
      }
      // An unchanged count means the command recorded no step, so there is no step matrix
      // belonging to this attempt to check.
      if (d->Archive->Count() == count) continue;  // nothing to eliminate
      ++steps;
      const TMassiv& A = *d->Massiv();
      const std::string where = std::string(c.name) + " run " + std::to_string(run) + " step " +
                                std::to_string(steps) + " op " +
                                std::to_string(static_cast<int>(op));
      if (op == Op::Transpose) {
        XRows t(reference[0].size(), std::vector<Extended>(reference.size()));
        for (std::size_t i = 0; i < reference.size(); ++i)
          for (std::size_t j = 0; j < reference[0].size(); ++j) t[j][i] = reference[i][j];
        reference = t;
      }
      // The starting matrix is L * A * R.
      const Extended scale =
          Largest(d->LeftMass.get()) * Largest(&A) * Largest(d->RightMass.get()) * 36;
      // Rounding errors grow with the size of the numbers multiplied, so a fixed limit would be
      // too strict for large factors.
      const Extended tolerance = 1e-10L * scale;
      const XRows product = Reconstructed(*d);
      for (std::size_t i = 0; i < product.size(); ++i)
        for (std::size_t j = 0; j < product[i].size(); ++j) {
          if (std::int32_t(j + 1) == relation) continue;
          // Stops at the first difference, because later steps would build on the wrong matrix and
          // repeat the failure.
          ASSERT_LE(std::fabs(product[i][j] - reference[i][j]), tolerance)
              << where << " element " << i + 1 << "," << j + 1;
        }
      // T·A·T⁻¹ has the same trace and determinant as A, and so has the transpose, so both values
      // of the start must survive the whole sequence.
      if (c.mode == Mode::Similarity) {
        ASSERT_LE(std::fabs(Extended(Trace(A)) - trace0), tolerance) << where;
        const Extended det = Determinant(Widened(A), order);
        // A determinant of order n sums products of n elements, so its error grows with the n-th
        // power of their size.
        ASSERT_LE(std::fabs(det - det0), 1e-8L * std::pow(scale, Extended(order))) << where;
      }
      // The paired row and column steps must keep the two triangles equal; a step applied to one
      // side alone would show here.
      if (c.kind == Kind::Symmetric) {
        for (std::int32_t i = 1; i <= A.mRow(); ++i)
          for (std::int32_t j = 1; j < i; ++j)
            ASSERT_LE(std::fabs(Extended(A.Element(i, j)) - Extended(A.Element(j, i))), tolerance)
                << where;
      }
      // Outside the modes the step is T itself: A = T * before or before * T.
      if (!d->SimilarityTransform && !d->CongruenceTransform && d->TrnsfMass && !jacobi) {
        const TMassiv& T = *d->TrnsfMass;
        const bool left = T.LeftSide;
        // A step from the left changes whole rows with their right-hand part, one from the right
        // reaches just the main columns.
        const std::int32_t rows = A.mRow(), cols = left ? A.nCol() : A.LeftCount();
        const Extended stepTolerance = 1e-10L * Largest(&T) * Largest(before.get()) * 6;
        for (std::int32_t i = 1; i <= rows; ++i)
          for (std::int32_t j = 1; j <= cols; ++j) {
            // Relation codes are not combined like values, so the matrix product says nothing
            // about them.
            if (j == relation) continue;
            Extended s = 0;
            // The sum runs over the order of T, which is the number of rows on the left and of
            // main columns on the right.
            for (std::int32_t k = 1; k <= (left ? rows : cols); ++k)
              s += left ? Extended(T.Element(i, k)) * Extended(before->Element(k, j))
                        : Extended(before->Element(i, k)) * Extended(T.Element(k, j));
            ASSERT_LE(std::fabs(s - Extended(A.Element(i, j))), stepTolerance)
                << where << " T at " << i << "," << j;
          }
      }
    }
    // Keeps a run from passing with hardly anything tested, for example if the conditions stopped
    // letting operations through.
    EXPECT_GT(steps, 3) << c.name << " run " << run;

    // Undo of the whole sequence gives back the start, redo the end, bit for bit.
    const auto endA = d->Massiv()->Clone();
    const auto endL = d->LeftMass->Clone();
    const auto endR = d->RightMass->Clone();
    // Null when the sequence ended with a transposition, which keeps no step matrix.
    const auto endT = d->TrnsfMass ? d->TrnsfMass->Clone() : nullptr;
    while (d->Archive->Position > 0) d->Archive->Step(-1);
    EXPECT_TRUE(d->Massiv()->SameAs(*startA));
    // The orders come from the starting matrix: after an odd number of transpositions the factors
    // had exchanged theirs.
    EXPECT_TRUE(d->LeftMass->SameAs(*Identity(startA->mRow())));
    EXPECT_TRUE(d->RightMass->SameAs(*Identity(startA->LeftCount())));
    // There was no step matrix before the first step, so undo has to remove it and not leave the
    // last one behind.
    EXPECT_FALSE(d->TrnsfMass);
    while (d->Archive->Position < d->Archive->Count() - 1) d->Archive->Step(1);
    // Redo ran up to the last index, Count() − 1, which holds the end of the sequence: undo has to
    // keep the live state as well, or there would be no way back to it.
    EXPECT_TRUE(d->Massiv()->SameAs(*endA));
    EXPECT_TRUE(d->LeftMass->SameAs(*endL));
    EXPECT_TRUE(d->RightMass->SameAs(*endR));
    // Having a step matrix or not is part of the state, so it is compared before the contents are.
    EXPECT_EQ(d->TrnsfMass != nullptr, endT != nullptr);
    if (endT) {
      EXPECT_TRUE(d->TrnsfMass->SameAs(*endT));
    }
  }
}

// The seeds are fixed, so a run repeats the same documents. The two general cases with a mode use
// square matrices without symmetry, where a pairing of the wrong lines is not hidden by equal
// triangles.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SequenceTest,
    ::testing::Values(SequenceCase{"General", Kind::General, Mode::None, 1},
                      SequenceCase{"GeneralCongruence", Kind::General, Mode::Congruence, 2},
                      SequenceCase{"GeneralSimilarity", Kind::General, Mode::Similarity, 3},
                      SequenceCase{"Symmetric", Kind::Symmetric, Mode::Congruence, 4},
                      SequenceCase{"Simplex", Kind::SimplexTableau, Mode::None, 5}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zv::matrix_test
