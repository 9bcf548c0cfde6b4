/*
 * Creates matrix documents in their different modes and checks the state each one starts with. A
 * test fills in a request or picks a mode, lets the fixture or TMatrix::Create build the document,
 * then reads its store, factors, grid texts and archive. The fixture's desktop, frame and context
 * objects record dialogs, messages, closings and failures. View windows show stores that belong to
 * a source document, so that document has to outlive them. The later tests cover transformation
 * modes, the start of a line operation and the splitting of a header into name and formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Formulas/Formula.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/MatrixFixture.h"
#include "support/StoreBuilders.h"

namespace zv::matrix_test {
namespace {

using Rows = std::vector<std::vector<double>>;

// The elements are the whole store, with the relation column and the right-hand columns included.
// rpCount counts just the right-hand columns and leftCount the main ones, so 3 main and 1
// right-hand column make 3 + 1 + 1 = 5 stored columns.
struct NewCase {
  const char* name;
  TNewMatrixRequest request;
  Rows elements;
  std::int32_t rpCount;
  std::int32_t leftCount;
};

// The header has no equals sign, which keeps the request on the plain matrix path; a formula
// header would skip the archive that the test expects.
TNewMatrixRequest Req(std::int16_t m, std::int16_t n, std::int16_t r, bool simplex,
                      TInitialContents contents) {
  TNewMatrixRequest q;
  q.Rows = m;
  q.Cols = n;
  q.RightCount = r;
  q.Simplex = simplex;
  q.Contents = contents;
  q.Header = "A1";
  return q;
}

class NewMatrixContents : public MatrixTest, public ::testing::WithParamInterface<NewCase> {};

TEST_P(NewMatrixContents, HoldsTheRequestedElements) {
  const NewCase& c = GetParam();
  auto doc = NewMatrix(c.request);
  // Fatal on failure, because the following lines dereference the store.
  ASSERT_NE(doc->Massiv(), nullptr);
  EXPECT_EQ(Elements(*doc->Massiv()), c.elements);
  EXPECT_EQ(doc->Massiv()->RPCount(), c.rpCount);
  EXPECT_EQ(doc->LeftCount(), c.leftCount);
  EXPECT_EQ(doc->Kind, mkOrdinary);
  EXPECT_EQ(doc->Caption, "A1");
  EXPECT_TRUE(doc->Modified);  // the first refresh sets it
  EXPECT_TRUE(doc->HasArchive());
  // Comparing the whole list also proves that no second dialog appeared.
  EXPECT_EQ(desktop.DialogsShown, std::vector<std::string>{"TNewWinDlg"});
}

// Elements are i + j - 1 with j as the stored column. In the 2 x 3 case the right-hand column is
// stored column 5, so row 1 gets 1 + 5 - 1 = 5; the relation column takes up index 4 but holds 0.
// A simplex request for 3 rows stores 4, the last one being {4, 5}.
INSTANTIATE_TEST_SUITE_P(
    Matrix, NewMatrixContents,
    ::testing::Values(
        NewCase{"IPlusJ3x3",
                Req(3, 3, 0, false, TInitialContents::IPlusJMinus1),
                {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}},
                0,
                3},
        // Three main columns, the relation column (0: equality), one right-hand column.
        NewCase{"RightPart2x3",
                Req(2, 3, 1, false, TInitialContents::IPlusJMinus1),
                {{1, 2, 3, 0, 5}, {2, 3, 4, 0, 6}},
                1,
                3},
        NewCase{"Zeros", Req(2, 2, 0, false, TInitialContents::Zeros), {{0, 0}, {0, 0}}, 0, 2},
        // The objective row is an extra row, filled like the others.
        NewCase{"SimplexAddsRow",
                Req(3, 2, 0, true, TInitialContents::IPlusJMinus1),
                {{1, 2}, {2, 3}, {3, 4}, {4, 5}},
                0,
                2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatrixTest, SimplexTableauLabelsItsObjectiveRowMin) {
  TNewMatrixRequest q = Request(3, 3);
  q.Simplex = true;
  auto doc = NewMatrix(q);
  EXPECT_EQ(doc->Massiv()->mRow(), 4);
  // Grid column 0 carries the row labels. The objective row is row 3 + 1 = 4 and shows a word,
  // while ordinary rows show their number padded to four characters.
  EXPECT_EQ(doc->SGrid.Cells(0, 4), "Min");
  EXPECT_EQ(doc->SGrid.Cells(0, 3), "   3");
  doc->SetMinimaze(false);
  // The label is a grid text, so the texts are refreshed before it is read again.
  doc->RefreshGrid(TGridRefresh::Texts);
  EXPECT_EQ(doc->SGrid.Cells(0, 4), "Max");
}

TEST_F(MatrixTest, FactorsAreIdentitiesOfTheSizesEntered) {
  TNewMatrixRequest q = Request(2, 3);
  q.LeftFactor = true;
  q.RightFactor = true;
  q.Simplex = true;  // the objective row does not enlarge the left factor
  auto doc = NewMatrix(q);
  ASSERT_TRUE(doc->LeftMassAble());
  ASSERT_TRUE(doc->RightMassAble());
  // The left factor has the order of the rows entered and the right factor that of the columns, as
  // the product left * matrix * right needs. The matrix itself ends with 2 + 1 = 3 rows because of
  // the objective row.
  EXPECT_EQ(Elements(*doc->LeftMass), (Rows{{1, 0}, {0, 1}}));
  EXPECT_EQ(Elements(*doc->RightMass), (Rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_TRUE(doc->LeftMass->LeftSide);
  EXPECT_FALSE(doc->RightMass->LeftSide);
  EXPECT_EQ(doc->Massiv()->mRow(), 3);
}

TEST_F(MatrixTest, NoFactorsUnlessAsked) {
  auto doc = NewMatrix(Request(2, 2));
  EXPECT_FALSE(doc->LeftMassAble());
  EXPECT_FALSE(doc->RightMassAble());
  // The transformation matrix is absent at first; it comes with the first BeginOperation.
  EXPECT_EQ(doc->TrnsfMass, nullptr);
}

// Integer draws may reach both a and b, while real draws stay below b.
struct RandomCase {
  const char* name;
  bool integer;
  bool symmetric;
  double a, b;
};

class RandomMatrix : public MatrixTest, public ::testing::WithParamInterface<RandomCase> {};

TEST_P(RandomMatrix, DrawsWithinTheBounds) {
  const RandomCase& c = GetParam();
  TNewMatrixRequest q = Request(6, 6, TInitialContents::Random);
  q.Integer = c.integer;
  q.Symmetric = c.symmetric;
  q.Low = c.a;
  q.High = c.b;
  auto doc = NewMatrix(q);
  const TMassiv& A = *doc->Massiv();
  bool allEqual = true;
  for (std::int32_t i = 1; i <= 6; ++i) {
    for (std::int32_t j = 1; j <= 6; ++j) {
      const double v = A.Element(i, j).AsDouble();
      if (c.integer) {
        EXPECT_EQ(v, std::floor(v));
        EXPECT_GE(v, c.a);
        EXPECT_LE(v, c.b);
      } else {
        EXPECT_GE(v, c.a);
        EXPECT_LT(v, c.b);
      }
      if (c.symmetric) {
        EXPECT_EQ(v, A.Element(j, i).AsDouble()) << i << "," << j;
      }
      // A generator stuck on one value could satisfy every bound check above, so the draws are
      // also compared with the first element.
      allEqual = allEqual && v == A.Element(1, 1).AsDouble();
    }
  }
  EXPECT_FALSE(allEqual) << "36 draws should not all be equal";
  EXPECT_EQ(doc->Simetric, c.symmetric);
  // Asking for a symmetric matrix switches the congruence mode on as well, so that row and column
  // operations go together.
  EXPECT_EQ(doc->CongruenceTransform, c.symmetric);
  EXPECT_EQ(doc->IntMatrix, c.integer);
}

INSTANTIATE_TEST_SUITE_P(Matrix, RandomMatrix,
                         ::testing::Values(RandomCase{"Real", false, false, -2, 3},
                                           RandomCase{"Integer", true, false, -5, 5},
                                           RandomCase{"SymmetricReal", false, true, 0, 1},
                                           RandomCase{"SymmetricInteger", true, true, 1, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// The seed decides the draws: the same seed gives the same matrix again.
TEST_F(MatrixTest, RandomDrawsRepeatAfterTheSameSeed) {
  const TNewMatrixRequest q = Request(4, 3, TInitialContents::Random);
  SeedRandom(7);
  const Rows first = Elements(*NewMatrix(q)->Massiv());
  // Drawn without seeding again, so it continues the sequence and has to differ from the first
  // matrix.
  const Rows second = Elements(*NewMatrix(q)->Massiv());
  SeedRandom(7);
  EXPECT_EQ(Elements(*NewMatrix(q)->Massiv()), first);
  EXPECT_NE(second, first);
}

TEST_F(MatrixTest, IntegerRandomWithEmptyRangeGivesTheLowerBound) {
  TNewMatrixRequest q = Request(2, 2, TInitialContents::Random);
  q.Integer = true;
  q.Low = 4;
  q.High = 2;  // trunc(b - a + 1) = -1: no integer to draw
  auto doc = NewMatrix(q);
  // An empty range is not an error: every element simply becomes Low, here 4.
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{4, 4}, {4, 4}}));
}

TEST_F(MatrixTest, RandomRightPartKeepsEqualityRelations) {
  TNewMatrixRequest q = Request(3, 2, TInitialContents::Random);
  q.RightCount = 2;
  q.Low = 1;
  q.High = 2;
  auto doc = NewMatrix(q);
  const TMassiv& A = *doc->Massiv();
  // 2 main columns, the relation column and 2 right-hand ones give 5. The check is fatal since
  // columns 3 and 5 are read below.
  ASSERT_EQ(A.nCol(), 5);
  for (std::int32_t i = 1; i <= 3; ++i) {
    // The relation stays 0 although the bounds 1 and 2 exclude that value, so this column is not
    // drawn at random.
    EXPECT_EQ(A.Element(i, 3).AsDouble(), 0) << i;
    EXPECT_GE(A.Element(i, 5).AsDouble(), 1);
  }
}

// Cancelling surfaces as a matrix error thrown by Create, so a caller has to catch it rather than
// test for a null document.
TEST_F(MatrixTest, CancellingTheDialogCreatesNothing) {
  ::zv::test_support::ExpectMatrixError([] { TMatrix::Create({.Mode = crNewMatrix}); },
                                        "Отказ от создания матрицы");
  EXPECT_EQ(desktop.DialogsShown.size(), 1u);
}

TEST_F(MatrixTest, TooLargeNewMatrixFailsWithoutDocument) {
  TNewMatrixRequest q = Request(100, 110);
  q.LeftFactor = true;  // built before the matrix; must not leak (sanitizer build)
  EXPECT_THROW(NewMatrix(q), EMatrixError);
  // The failure is also recorded in the shared context, besides being thrown.
  EXPECT_TRUE(context().AbortAfterShow);
}

TEST_F(MatrixTest, FormulaHeaderTakesTheFormulaPath) {
  TNewMatrixRequest q = Request(2, 2);
  q.Header = "C = A*B";
  // No operands exist: whatever the formula path does, it may not leave a
  // document built as a plain matrix.
  try {
    auto doc = NewMatrix(q);
    // Two outcomes are accepted: a document with a formula mode and no archive, or a matrix error
    // with AbortAfterShow set.
    EXPECT_NE(doc->RegCalc, rcNoFormula);
    EXPECT_FALSE(doc->HasArchive());
  } catch (const EMatrixError&) {
    EXPECT_TRUE(context().AbortAfterShow);
  }
}

TEST_F(MatrixTest, RecurrentFormulaLeavesAZeroMatrixWithFactorsOnly) {
  TNewMatrixRequest q = Request(2, 3);
  // X stands on both sides of the equals sign, which makes the formula recurrent.
  q.Header = "X = X*2";
  q.LeftFactor = true;
  q.Symmetric = true;  // options after the factors are not applied
  q.Simplex = true;
  // NewChild returns a plain pointer that the test does not free, unlike the handle NewMatrix
  // gives.
  TMatrix* doc = NewChild(q);
  EXPECT_TRUE(doc->RecurentFormula);
  // Two rows, as requested: an applied simplex option would have added a third.
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{0, 0, 0}, {0, 0, 0}}));
  EXPECT_TRUE(doc->LeftMassAble());
  EXPECT_FALSE(doc->Simetric);
  EXPECT_FALSE(doc->SimplMet);
  EXPECT_NE(doc->RegCalc, rcNoFormula);
  EXPECT_FALSE(doc->HasArchive());
  // Formula matrices are not changed by dragging lines.
  EXPECT_FALSE(doc->SGrid.HasOption(GridOption::goRowMoving));
  EXPECT_EQ(desktop.Messages.size(), 1u);  // the recurrent-formula warning
}

TEST_F(MatrixTest, SetRegCalcNeedsAFormulaHeader) {
  auto doc = NewMatrix(Request(2, 2));
  // The caption holds no formula yet, so the request has no effect and no Formula object is made.
  doc->SetRegCalc(rcCalc);
  EXPECT_EQ(doc->RegCalc, rcNoFormula);
  EXPECT_EQ(doc->Formula, nullptr);
  doc->Caption = "A = B+1";
  doc->SetRegCalc(rcQueryCalc);
  EXPECT_EQ(doc->RegCalc, rcQueryCalc);
  ASSERT_NE(doc->Formula, nullptr);
  // The formula points back at the document it computes, here the same one that holds it.
  EXPECT_EQ(doc->Formula->Target, doc.get());
  doc->SetRegCalc(rcNoFormula);  // keeps the formula and its mode
  EXPECT_EQ(doc->RegCalc, rcQueryCalc);
}

TEST_F(MatrixTest, BufferIsAMinimisedOneByOneZero) {
  auto buffer = Window(crBuffer);
  EXPECT_EQ(buffer->Caption, "Buffer");
  EXPECT_EQ(buffer->Kind, mkBuffer);
  EXPECT_EQ(Elements(*buffer->Massiv()), (Rows{{0}}));
  EXPECT_EQ(buffer->WindowState, TWindowState::wsMinimized);
  EXPECT_EQ(buffer->FildHeight, 18);
  EXPECT_TRUE(buffer->AutoWidth);
  EXPECT_TRUE(buffer->HasArchive());
  EXPECT_TRUE(buffer->SGrid.HasOption(GridOption::goRowMoving));
  EXPECT_EQ(buffer->SGrid.RowHeight(1), 18);

  // The raw pointer is kept before the move so that the check can show the buffer adopted this
  // very store and not a copy.
  auto next = std::make_unique<TMassiv>(2, 2);
  TMassiv* raw = next.get();
  buffer->SetBufferStore(std::move(next));
  EXPECT_EQ(buffer->Massiv(), raw);
}

TEST_F(MatrixTest, ViewsShowTheSourceFactorsThemselves) {
  TNewMatrixRequest q = Request(2, 3);
  q.LeftFactor = true;
  q.RightFactor = true;
  auto doc = NewMatrix(q);
  auto left = Window(crLeftView, doc.get());
  auto right = Window(crRightView, doc.get());
  // "Left" is followed by two spaces, which makes the caption as long as the one with "Right".
  EXPECT_EQ(left->Caption, "Left  A");
  EXPECT_EQ(right->Caption, "Right A");
  // Pointer equality, not equal contents: an edit through either window reaches the same factor.
  EXPECT_EQ(left->Massiv(), doc->LeftMass.get());
  EXPECT_EQ(right->Massiv(), doc->RightMass.get());
  EXPECT_EQ(left->MassivHandle(), nullptr);  // owns nothing
  EXPECT_FALSE(left->SGrid.HasOption(GridOption::goRowMoving));
  EXPECT_FALSE(left->SGrid.HasOption(GridOption::goColMoving));
  EXPECT_EQ(left->FildHeight, 18);
  EXPECT_EQ(left->SGrid.Cells(1, 1), "1");

  // Closing a view frees it without touching the factor it shows.
  EXPECT_EQ(left->FormClose(), TCloseAction::caFree);
  left.reset();
  ASSERT_TRUE(doc->LeftMassAble());
  EXPECT_EQ(Elements(*doc->LeftMass), (Rows{{1, 0}, {0, 1}}));
}

TEST_F(MatrixTest, TransformationViewWithoutMatrixReadsNone) {
  auto doc = NewMatrix(Request(2, 2));
  auto view = Window(crTrnsfView, doc.get());
  EXPECT_EQ(view->Caption, "Trnsf A");
  EXPECT_EQ(view->Massiv(), nullptr);
  // Without a store the grid shrinks to a single cell that holds the message.
  EXPECT_EQ(view->SGrid.ColCount(), 1);
  EXPECT_EQ(view->SGrid.RowCount(), 1);
  EXPECT_EQ(view->SGrid.Cells(0, 0), "Нет");
  EXPECT_FALSE(view->HasArchive());

  // The first line operation gives the view a matrix to show.
  doc->BeginOperation(LineKind::Rows);
  // The operation creates the matrix in the document; the view is handed it explicitly, and the
  // Reshape refresh then sizes the grid to 2 columns plus the header column, 3 in all.
  view->ShowStore(doc->TrnsfMass.get());
  view->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_EQ(view->SGrid.ColCount(), 3);
  EXPECT_EQ(view->SGrid.FixedCols(), 1);
  EXPECT_EQ(view->SGrid.FixedRows(), 1);
  EXPECT_EQ(view->SGrid.Cells(0, 0), " Л.");
  EXPECT_EQ(view->SGrid.Cells(1, 1), "1");
}

TEST_F(MatrixTest, TransformationViewLabelsItsSide) {
  auto doc = NewMatrix(Request(2, 2));
  doc->BeginOperation(LineKind::Columns);
  auto view = Window(crTrnsfView, doc.get());
  EXPECT_EQ(view->Massiv(), doc->TrnsfMass.get());
  EXPECT_EQ(view->SGrid.Cells(0, 0), " Пр.");
  doc->BeginOperation(LineKind::Rows);
  // The operation side has changed from columns to rows, so the view is given the document's
  // current matrix before the refresh. The corner label follows the side: row operations act from
  // the left, column operations from the right.
  view->ShowStore(doc->TrnsfMass.get());
  view->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_EQ(view->SGrid.Cells(0, 0), " Л.");
}

TEST_F(MatrixTest, PlanResultTakesTheStore) {
  auto store = std::make_unique<TMassiv>(1, 2);
  TMassiv* raw = store.get();
  auto doc = TMatrix::Create(
      {.Mode = crPlanResult, .PlanResultCaption = "R", .PlanResultStore = std::move(store)});
  EXPECT_EQ(doc->Massiv(), raw);
  EXPECT_EQ(doc->MassivHandle().get(), raw);
  // The request stays in the shared state after creation, but its store has been moved out, so the
  // document is the sole owner.
  EXPECT_EQ(documentState().Request().PlanResultStore, nullptr);
  EXPECT_EQ(doc->Caption, "R");
  EXPECT_EQ(doc->Kind, mkOrdinary);
}

TEST_F(MatrixTest, LoadingPreparesEmptyStoresForTheReader) {
  // The mode is ignored while loading.
  auto doc = TMatrix::Create({.Mode = crNewMatrix, .Loading = true});
  EXPECT_TRUE(desktop.DialogsShown.empty());
  ASSERT_NE(doc->Massiv(), nullptr);
  EXPECT_EQ(doc->Massiv()->mRow(), 0);
  // The factors exist as objects with no columns, ready to be filled, instead of being null as in
  // a new matrix without factors.
  EXPECT_EQ(doc->LeftMass->nCol(), 0);
  EXPECT_EQ(doc->RightMass->nCol(), 0);
  // A new matrix is marked as modified by its first refresh, but one being loaded must not be.
  EXPECT_FALSE(doc->Modified);
  EXPECT_TRUE(doc->HasArchive());
}

TEST_F(MatrixTest, ClosingRules) {
  auto buffer = Window(crBuffer);
  // The buffer starts minimised. It is restored first, or the check after closing would hold even
  // if FormClose did nothing.
  buffer->WindowState = TWindowState::wsNormal;
  EXPECT_EQ(buffer->FormClose(), TCloseAction::caMinimize);
  EXPECT_EQ(buffer->WindowState, TWindowState::wsMinimized);
  auto doc = NewMatrix(Request(1, 1));
  EXPECT_EQ(doc->FormClose(), TCloseAction::caFree);
  // The frame hears of both closings in order, including that of the buffer, which is only
  // minimised.
  EXPECT_EQ(frame.Closed, (std::vector<TMatrix*>{buffer.get(), doc.get()}));
}

TEST_F(MatrixTest, TransformationModesExcludeEachOther) {
  auto doc = NewMatrix(Request(2, 2));
  doc->SetSimilarity(true);
  EXPECT_TRUE(doc->SimilarityTransform);
  doc->SetCongruence(true);
  EXPECT_TRUE(doc->CongruenceTransform);
  EXPECT_FALSE(doc->SimilarityTransform);
  doc->SetSimilarity(true);
  EXPECT_FALSE(doc->CongruenceTransform);
  // Switching one mode off does not bring the other back, so both may be off at once.
  doc->SetSimilarity(false);
  EXPECT_FALSE(doc->SimilarityTransform);
  EXPECT_FALSE(doc->CongruenceTransform);
}

TEST_F(MatrixTest, SymmetricMatrixKeepsCongruence) {
  TNewMatrixRequest q = Request(3, 3);
  q.Symmetric = true;
  auto doc = NewMatrix(q);
  EXPECT_TRUE(doc->CongruenceTransform);
  // Ignored: while the matrix is symmetric the congruence mode cannot be switched off.
  doc->SetCongruence(false);
  EXPECT_TRUE(doc->CongruenceTransform);
}

TEST_F(MatrixTest, MinimazeChangesOnlyInASimplexTableau) {
  auto doc = NewMatrix(Request(2, 2));
  // On an ordinary matrix the call has no effect and the flag keeps its initial true; the same
  // call works once SimplMet is set.
  doc->SetMinimaze(false);
  EXPECT_TRUE(doc->Minimaze);
  doc->SimplMet = true;
  doc->SetMinimaze(false);
  EXPECT_FALSE(doc->Minimaze);
}

TEST_F(MatrixTest, NewFactorHasTheOrderOfItsSide) {
  TNewMatrixRequest q = Request(2, 3);
  q.RightCount = 1;
  auto doc = NewMatrix(q);
  // NewFactor returns a fresh identity to the caller: order 2 for the rows, order 3 for the
  // columns.
  auto left = doc->NewFactor(LineKind::Rows);
  auto right = doc->NewFactor(LineKind::Columns);
  EXPECT_EQ(Elements(*left), (Rows{{1, 0}, {0, 1}}));
  EXPECT_EQ(right->mRow(), 3);  // LeftCount, not the stored 5 columns
  EXPECT_EQ(Elements(*right), (Rows{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
  EXPECT_TRUE(left->LeftSide);
  EXPECT_FALSE(right->LeftSide);
}

TEST_F(MatrixTest, BeginOperationArchivesAndStartsATransformation) {
  auto doc = NewMatrix(Request(2, 2));
  doc->BeginOperation(LineKind::Rows);
  TMassiv* first = doc->TrnsfMass.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->LeftSide);
  // Starts a second step that has no transformation matrix of its own. Each of the two calls adds
  // one archive entry, hence the count of 2 below.
  doc->BeginOperationWithoutFactor();
  EXPECT_EQ(doc->TrnsfMass, nullptr);
  ASSERT_EQ(doc->Archive->Count(), 2);
  // The archive took over the transformation matrix of the first step.
  EXPECT_EQ(doc->Archive->TrnsfList[1].Object.get(), first);
}

TEST_F(MatrixTest, WaitingPlanKeeps255Characters) {
  auto doc = NewMatrix(Request(1, 1));
  EXPECT_FALSE(doc->HasWaitingPlan());
  // Longer text is cut without an error: of 300 characters 255 remain, and the plan still counts
  // as waiting.
  doc->SetWaitingPlan(std::string(300, 'x'));
  EXPECT_EQ(doc->WaitingPlan.size(), 255u);
  EXPECT_TRUE(doc->HasWaitingPlan());
}

struct HeaderCase {
  const char* header;
  const char* name;
  bool formula;
  const char* formulaText;
};

// No matrix fixture is needed, since the three functions work on the header text alone.
class Headers : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Headers, NameAndFormula) {
  const HeaderCase& c = GetParam();
  EXPECT_EQ(HeaderName(c.header), c.name);
  EXPECT_EQ(DefinesFormula(c.header), c.formula);
  EXPECT_EQ(FormulaText(c.header), c.formulaText);
}

// The name ends at the first character that is neither letter nor digit, so a title after a space
// is dropped: "NN1 матрица" gives "NN1". The formula text is everything after the equals sign,
// unchanged, which is why " A*B" keeps its leading space.
INSTANTIATE_TEST_SUITE_P(Matrix, Headers,
                         ::testing::Values(HeaderCase{"A1", "A1", false, ""},
                                           HeaderCase{"C = A*B", "C", true, " A*B"},
                                           HeaderCase{"X1=X1*A", "X1", true, "X1*A"},
                                           HeaderCase{"NN1 матрица", "NN1", false, ""},
                                           HeaderCase{"1A", "", false, ""},
                                           HeaderCase{"", "", false, ""}));

}  // namespace
}  // namespace zv::matrix_test
