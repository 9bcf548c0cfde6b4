// Inserting and deleting lines, two-line arithmetic, cut, copy and paste on
// the matrix document.

#include <gtest/gtest.h>

#include "Mass2D/Errors.h"
#include "Mass2D/LineKernels.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/MatrixFixture.h"
#include "dialogs/InsDelLinesDlg.h"
#include "support/StoreBuilders.h"

namespace zv::matrix_test {
namespace {

using Rows = std::vector<std::vector<double>>;
using Lines = std::vector<std::int32_t>;

// The frame shows the real insert/delete lines dialog, answered by the
// scripted desktop.
class DialogFrame : public RecordingFrame {
 public:
  // Passes the request on to the real dialog function, so the typed count and the chosen side go
  // through the dialog's own reading before they reach the document.
  std::optional<TLineCount> InsDelLinesDialog(TLineEdit edit, LineKind lines,
                                              std::int32_t line) override {
    return ShowInsDelLinesDialog(edit, lines, line);
  }
};

class LineEditingTest : public MatrixTest {
 protected:
  // The base set-up comes first, so that nothing it installs can replace this frame afterwards.
  void SetUp() override {
    MatrixTest::SetUp();
    SetFrameServices(&dialogFrame);
  }
  // Marks are made in the order of the lists. The two-line arithmetic depends on that: rows {3, 1}
  // with loDifference give row 3 minus row 1, which is (6, 6, 6) for k3x3. Redrawing is switched
  // off for each mark.
  void Mark(TMatrix& d, const Lines& rows, const Lines& cols) {
    for (auto i : rows) d.ToggleMark(LineKind::Rows, i, {.Redraw = false});
    for (auto j : cols) d.ToggleMark(LineKind::Columns, j, {.Redraw = false});
  }
  // Held by the fixture because SetFrameServices is given its address, which has to stay valid
  // while the test body runs.
  DialogFrame dialogFrame;
};

// All nine values differ, so a line that is lost, doubled or moved to the wrong place shows up in
// the comparison.
const Rows k3x3 = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
// Two main columns, the relation column (>, =) and two right-hand columns.
const Rows kRightPart = {{1, 2, 1, 5, 6}, {3, 4, 0, 7, 8}};

// One insertion or deletion with a single marked line. Giving the start matrix again as the
// expected one states that the command must do nothing, and the test then also expects no archive
// step and a mark that is still there.
struct InsDelCase {
  const char* name;
  Rows start;
  std::int32_t rightCount;
  Lines rows, cols;  // the one marked line
  // With ask false the command takes the button's path: one line, no dialog, and count and item
  // are not used. A button insertion goes in front of the marked line, whereas the dialog offers
  // both sides.
  bool insert, ask;
  const char* count;  // typed into the dialog
  std::int32_t item;  // 0 after, 1 before
  Rows expected;      // the start matrix when nothing may happen
  // Tells which part a new column joined. Inserting after main column 2 leaves the count at 2,
  // while inserting in front of right-hand column 4 raises it to 3, although both put a zero
  // column next to the relation.
  std::int32_t expectedRight;
};

class InsertDelete : public LineEditingTest, public ::testing::WithParamInterface<InsDelCase> {};

// Runs one command and checks the elements, the split into main and right-hand part, the archive,
// the marks and the grid together, since a change has to reach them all.
TEST_P(InsertDelete, Shape) {
  const InsDelCase& c = GetParam();
  auto doc = WithRows(c.start, c.rightCount);
  Mark(*doc, c.rows, c.cols);
  // The answer must be queued before the command, which shows the dialog and takes the answer
  // during the call.
  if (c.ask) desktop.DialogAnswers.push_back(InsDelLinesAnswer(c.count, c.item));
  const auto archived = doc->Archive->Count();
  doc->InsertDeleteLines(c.insert ? TLineEdit::Insert : TLineEdit::Delete,
                         c.ask ? TLineAmount::AskTheUser : TLineAmount::OneLine);

  EXPECT_EQ(Elements(*doc->Massiv()), c.expected);
  EXPECT_EQ(doc->Massiv()->RPCount(), c.expectedRight);
  // Derived from the matrices, not from a field of its own. An insertion or deletion alters the
  // shape, so a real change cannot look equal to the start.
  const bool changed = c.expected != c.start;
  // One archive step for a change, none when nothing happens.
  EXPECT_EQ(doc->Archive->Count(), archived + (changed ? 1 : 0));
  // A completed change drops the marks, because the line numbers they hold may no longer name the
  // same lines. A command that did nothing keeps them.
  EXPECT_EQ(doc->AnyMarked(), !changed);
  // The grid follows the new shape.
  EXPECT_EQ(doc->SGrid.RowCount(), doc->Massiv()->mRow() + 1);
  // The grid has one column more than the store: store columns start at grid column 1, and grid
  // column 0 holds no element.
  EXPECT_EQ(doc->SGrid.ColCount(), doc->Massiv()->nCol() + 1);
}

// Deletion takes what is there and stops at the edge of the part. Five rows after row 3 of four
// remove row 4 alone, nine columns after main column 1 remove column 2 and leave the relation, and
// five columns before right-hand column 5 remove column 4 alone. The last row, the last main
// column and the last right-hand column cannot be deleted. A count of zero, a negative one, a word
// or an empty field changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, InsertDelete,
    ::testing::Values(
        InsDelCase{"TwoRowsAfterRow2",
                   k3x3,
                   0,
                   {2},
                   {},
                   true,
                   true,
                   "2",
                   0,
                   {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, {0, 0, 0}, {7, 8, 9}},
                   0},
        InsDelCase{"TwoColumnsBeforeColumn2",
                   k3x3,
                   0,
                   {},
                   {2},
                   true,
                   true,
                   "2",
                   1,
                   {{1, 0, 0, 2, 3}, {4, 0, 0, 5, 6}, {7, 0, 0, 8, 9}},
                   0},
        InsDelCase{"ButtonInsertsInFrontOfColumn1",
                   k3x3,
                   0,
                   {},
                   {1},
                   true,
                   false,
                   "",
                   0,
                   {{0, 1, 2, 3}, {0, 4, 5, 6}, {0, 7, 8, 9}},
                   0},
        InsDelCase{"ButtonDeletesTheMarkedRow",
                   k3x3,
                   0,
                   {2},
                   {},
                   false,
                   false,
                   "",
                   0,
                   {{1, 2, 3}, {7, 8, 9}},
                   0},
        InsDelCase{"ButtonDeletesTheLastRow",
                   k3x3,
                   0,
                   {3},
                   {},
                   false,
                   false,
                   "",
                   0,
                   {{1, 2, 3}, {4, 5, 6}},
                   0},
        InsDelCase{"ButtonKeepsTheOnlyRow", {{1, 2}}, 0, {1}, {}, false, false, "", 0, {{1, 2}}, 0},
        InsDelCase{"ButtonKeepsTheOnlyElement", {{5}}, 0, {}, {1}, false, false, "", 0, {{5}}, 0},
        InsDelCase{"FiveRowsAfterRow3OfFourDeletesOne",
                   {{1}, {2}, {3}, {4}},
                   0,
                   {3},
                   {},
                   false,
                   true,
                   "5",
                   0,
                   {{1}, {2}, {3}},
                   0},
        InsDelCase{"RowsBeforeRow1AreNone", k3x3, 0, {1}, {}, false, true, "2", 1, k3x3, 0},
        // Right-hand part: columns 1, 2 main, 3 the relation, 4, 5 right-hand.
        InsDelCase{"BeforeRightColumn5OnlyColumn4",
                   kRightPart,
                   2,
                   {},
                   {5},
                   false,
                   true,
                   "5",
                   1,
                   {{1, 2, 1, 6}, {3, 4, 0, 8}},
                   1},
        InsDelCase{"OneAfterRightColumn4",
                   kRightPart,
                   2,
                   {},
                   {4},
                   true,
                   true,
                   "1",
                   0,
                   {{1, 2, 1, 5, 0, 6}, {3, 4, 0, 7, 0, 8}},
                   3},
        InsDelCase{"InFrontOfRightColumn4",
                   kRightPart,
                   2,
                   {},
                   {4},
                   true,
                   false,
                   "",
                   0,
                   {{1, 2, 1, 0, 5, 6}, {3, 4, 0, 0, 7, 8}},
                   3},
        InsDelCase{"AfterMainColumn2StaysInTheMainPart",
                   kRightPart,
                   2,
                   {},
                   {2},
                   true,
                   true,
                   "1",
                   0,
                   {{1, 2, 0, 1, 5, 6}, {3, 4, 0, 0, 7, 8}},
                   2},
        InsDelCase{"MainColumnsAfterColumn1StopAtTheRelation",
                   kRightPart,
                   2,
                   {},
                   {1},
                   false,
                   true,
                   "9",
                   0,
                   {{1, 1, 5, 6}, {3, 0, 7, 8}},
                   2},
        InsDelCase{"ButtonDeletesTheLastMainColumn",
                   kRightPart,
                   2,
                   {},
                   {2},
                   false,
                   false,
                   "",
                   0,
                   {{1, 1, 5, 6}, {3, 0, 7, 8}},
                   2},
        InsDelCase{"ButtonDeletesTheLastRightColumn",
                   kRightPart,
                   2,
                   {},
                   {5},
                   false,
                   false,
                   "",
                   0,
                   {{1, 2, 1, 5}, {3, 4, 0, 7}},
                   1},
        InsDelCase{"ButtonKeepsTheOnlyRightColumn",
                   {{1, 2, 1, 5}},
                   1,
                   {},
                   {4},
                   false,
                   false,
                   "",
                   0,
                   {{1, 2, 1, 5}},
                   1},
        InsDelCase{"ButtonKeepsTheOnlyMainColumn",
                   {{1, 1, 5}},
                   1,
                   {},
                   {1},
                   false,
                   false,
                   "",
                   0,
                   {{1, 1, 5}},
                   1},
        // What the count field reads: nothing, a negative, a word, too long.
        InsDelCase{"CountZero", k3x3, 0, {2}, {}, true, true, "0", 0, k3x3, 0},
        InsDelCase{"CountNegative", k3x3, 0, {2}, {}, true, true, "-5", 0, k3x3, 0},
        InsDelCase{"CountNotANumber", k3x3, 0, {2}, {}, true, true, "abc", 0, k3x3, 0},
        InsDelCase{"CountEmpty", k3x3, 0, {2}, {}, false, true, "", 0, k3x3, 0},
        InsDelCase{"CountTooLongKeepsThreeDigits",
                   {{1}, {2}},
                   0,
                   {1},
                   {},
                   false,
                   true,
                   "1000000",
                   0,
                   {{1}},
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// Looks at what the dialog offers before any answer, then cancels it.
TEST_F(LineEditingTest, DialogShowsTheDirectionTheLineAndTheSide) {
  auto doc = WithRows(k3x3);
  Mark(*doc, {}, {3});
  TDlgInsDelLines seen;
  // The fields are copied out inside the callback, so the checks can follow after the dialog has
  // gone. The lambda holds seen by reference, which is fine as long as the command runs within
  // this test.
  desktop.DialogAnswers.push_back([&seen](TDialogModel& model) {
    // The cast is to a reference, so a different dialog raises std::bad_cast here and cannot be
    // read as this one.
    auto& dialog = dynamic_cast<TDlgInsDelLines&>(model);
    seen.Label1 = dialog.Label1;
    seen.Label2 = dialog.Label2;
    seen.CountText = dialog.CountText;
    seen.Items = dialog.Items;
    seen.ItemIndex = dialog.ItemIndex;
    return false;  // cancelled
  });
  doc->InsertDeleteLines(TLineEdit::Delete, TLineAmount::AskTheUser);
  EXPECT_EQ(desktop.DialogsShown, std::vector<std::string>{"TDlgInsDelLines"});
  EXPECT_EQ(seen.Label1, " Убрать ");
  EXPECT_EQ(seen.Label2, "столбцов");
  EXPECT_EQ(seen.CountText, "1");
  // The order of the two items matters: index 0 is after the line and index 1 before it, the same
  // numbers that the table of InsertDelete passes as item.
  EXPECT_EQ(seen.Items,
            (std::vector<std::string>{"После    3 -ого столбца", "Перед    3 -ым столбцом"}));
  EXPECT_EQ(seen.ItemIndex, 0);
  // Cancelled: nothing changed, the mark stays.
  EXPECT_EQ(Elements(*doc->Massiv()), k3x3);
  EXPECT_EQ(doc->Archive->Count(), 0);
  EXPECT_TRUE(doc->AnyMarked());
}

// Error bounds belong to elements, so they must shift with their rows when a line is inserted.
TEST_F(LineEditingTest, InsertedLinesMoveTheErrorBoundsAlong) {
  auto doc = WithRows({{1, 2, 3}, {1, 2.5, 5}, {7, 8, 9}});
  // Row 2 becomes (1, 2.5, 5) - (1, 2, 3) = (0, 0.5, 2), and its bounds now carry the error of the
  // subtraction.
  AddRowMultiple(*doc->Massiv(), 1, 2, -1);
  const double bound = doc->Massiv()->ElementError(2, 3);  // 5 - 3
  // The bound has to exceed that of a typed 2. If they were equal, the check after the insertion
  // could not tell a bound that moved from one worked out anew.
  ASSERT_GT(bound, TMassiv::InputError(Real(2)));
  Mark(*doc, {1}, {});
  // The new row goes in front of row 1, so the old row 1 is now row 2 and the computed row 2 is
  // row 3.
  doc->InsertDeleteLines(TLineEdit::Insert);
  ASSERT_EQ(doc->Massiv()->mRow(), 4);
  EXPECT_EQ(doc->Massiv()->Element(3, 3).AsDouble(), 2);
  EXPECT_EQ(doc->Massiv()->ElementError(3, 3), bound);
  // This is the 3 of the old first row, which took part in the subtraction but was not changed by
  // it, so it still has the bound of an input value.
  EXPECT_EQ(doc->Massiv()->ElementError(2, 3), TMassiv::InputError(Real(3)));
  EXPECT_EQ(doc->Massiv()->ElementError(1, 3), 0);  // the new line's zero
}

TEST_F(LineEditingTest, FactorQuestionThenIdentityAndUndoGivesTheOldFactorBack) {
  auto doc = WithRows(k3x3);
  auto factor = std::make_shared<TMassiv>(3, 3);
  // Twos on the diagonal from the top right to the bottom left, at (1, 3), (2, 2) and (3, 1). This
  // cannot be confused with an identity, so the undo at the end proves that the old factor itself
  // came back.
  for (std::int32_t i = 1; i <= 3; ++i) factor->SetElement(i, 4 - i, Real(2.0L));
  doc->LeftMass = factor;
  const Rows oldFactor = Elements(*factor);

  // No: nothing happens.
  Mark(*doc, {1}, {});
  // Answers are queued ahead of the command that asks. This one declines the first question.
  desktop.Answers.push_back(false);
  doc->InsertDeleteLines(TLineEdit::Insert);
  EXPECT_EQ(desktop.MessageTexts(), std::vector<std::string>{matrixmsg::FactorResize});
  EXPECT_EQ(desktop.Messages.back().kind, MessageKind::Confirmation);
  EXPECT_EQ(Elements(*doc->Massiv()), k3x3);
  EXPECT_EQ(doc->Archive->Count(), 0);

  // Yes: the left factor becomes the identity of the new order.
  desktop.Answers.push_back(true);
  // The row is not marked again: the declined command left its mark in place, and this call
  // depends on it.
  doc->InsertDeleteLines(TLineEdit::Insert);
  ASSERT_EQ(doc->Massiv()->mRow(), 4);
  // The old factor no longer describes a matrix with four rows, so it is replaced and not
  // enlarged. An enlarged one would still contain the twos.
  EXPECT_EQ(Elements(*doc->LeftMass),
            (Rows{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}));
  EXPECT_TRUE(doc->LeftMass->LeftSide);
  EXPECT_FALSE(doc->TrnsfMass);
  ASSERT_FALSE(dialogFrame.ViewStores.empty());
  // The left view is given the new store by pointer, so it does not go on showing the replaced
  // factor.
  EXPECT_EQ(dialogFrame.ViewStores.front(), std::make_pair(doc->LeftMass.get(), mkLeft));

  // One step back undoes both, as the matrix and its factor were archived together.
  doc->Archive->Step(-1);
  EXPECT_EQ(Elements(*doc->Massiv()), k3x3);
  EXPECT_EQ(Elements(*doc->LeftMass), oldFactor);
}

TEST_F(LineEditingTest, FactorQuestionOnlyWhenTheFactorChangesOrder) {
  // Rows with only a right factor, and right-hand columns with a right
  // factor, leave the factors as they are.
  auto doc = WithRows(kRightPart, 2);
  // The factor has the order of the main part, which is 2 here, not that of all five columns. That
  // is why a new right-hand column does not concern it.
  doc->RightMass = doc->NewFactor(LineKind::Columns);
  Mark(*doc, {1}, {});
  doc->InsertDeleteLines(TLineEdit::Insert);
  // Marked afresh because the insertion before it succeeded and so cleared the marks.
  Mark(*doc, {}, {4});
  doc->InsertDeleteLines(TLineEdit::Insert);
  // Two insertions have run by now and neither has asked, though no answer was queued for them.
  EXPECT_TRUE(desktop.Messages.empty());
  EXPECT_EQ(doc->RightMass->mRow(), 2);
  EXPECT_EQ(doc->Massiv()->mRow(), 3);
  EXPECT_EQ(doc->Massiv()->RPCount(), 3);
  // A main column changes the right factor's order.
  desktop.Answers.push_back(true);
  Mark(*doc, {}, {1});
  doc->InsertDeleteLines(TLineEdit::Insert);
  // The one message comes from this third insertion, which raises the main part from two columns
  // to three and the factor's order with it.
  EXPECT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(doc->RightMass->mRow(), 3);
  EXPECT_FALSE(doc->RightMass->LeftSide);
}

TEST_F(LineEditingTest, SymmetryAndModesGoWhenTheMainPartStopsBeingSquare) {
  auto doc = WithRows({{2, 1, 0}, {1, 3, 4}, {0, 4, 5}});
  doc->Simetric = true;
  doc->SetCongruence(true);
  Mark(*doc, {2}, {});
  // A row is added without a column, so the 3 x 3 matrix becomes 4 x 3 and can be neither
  // symmetric nor subject to a congruence or similarity transformation.
  doc->InsertDeleteLines(TLineEdit::Insert);
  EXPECT_EQ(doc->Massiv()->mRow(), 4);
  EXPECT_FALSE(doc->Simetric);
  EXPECT_FALSE(doc->CongruenceTransform);
  EXPECT_FALSE(doc->SimilarityTransform);

  // A shape that becomes square keeps the modes it had.
  auto wide = WithRows({{1, 2, 3}, {4, 5, 6}});
  // The matrix is 2 x 3 at this point and the mode is switched on all the same. Deleting column 3
  // makes it 2 x 2, and the mode must outlast that change.
  wide->SetSimilarity(true);
  Mark(*wide, {}, {3});
  wide->InsertDeleteLines(TLineEdit::Delete);
  EXPECT_TRUE(wide->SimilarityTransform);
}

// Three situations at the limit: a matrix that cannot grow, a factor that cannot grow, and a
// deletion that must still work.
TEST_F(LineEditingTest, StoreLimitRefusesTheInsertionAndKeepsEverything) {
  // 105 x 104 = 10,920 elements, the most a store holds.
  auto store = std::make_unique<TMassiv>(105, 104);
  // The last element serves as a tracer, found again after the deletion at the end.
  store->SetElement(105, 104, Real(7.0L));
  auto doc = TMatrix::FromStore("A", std::move(store));
  Mark(*doc, {50}, {});
  // One more row would make 106 x 104 = 11,024 elements. The command has to raise before it
  // touches the document, so shape, archive and marks are checked afterwards.
  test_support::ExpectMatrixError([&] { doc->InsertDeleteLines(TLineEdit::Insert); },
                                  msg::BadArray);
  EXPECT_EQ(doc->Massiv()->mRow(), 105);
  EXPECT_EQ(doc->Archive->Count(), 0);
  EXPECT_TRUE(doc->AnyMarked());
  // A left factor of 105 rows would be beyond the limit as well: a 104 x 104
  // matrix with its factor gains no row, and nothing is asked.
  auto square = TMatrix::FromStore("B", std::make_unique<TMassiv>(104, 104));
  // The matrix alone would fit, since 105 x 104 is exactly the limit, but its left factor would
  // need 105 x 105 = 11,025 elements.
  square->LeftMass = square->NewFactor(LineKind::Rows);
  // Kept as a plain pointer to compare identity: a refused insertion must leave the very same
  // factor object, not an equal copy.
  TMassiv* factor = square->LeftMass.get();
  Mark(*square, {104}, {});
  test_support::ExpectMatrixError([&] { square->InsertDeleteLines(TLineEdit::Insert); },
                                  msg::BadArray);
  EXPECT_EQ(square->Massiv()->mRow(), 104);
  EXPECT_EQ(square->LeftMass.get(), factor);
  EXPECT_EQ(square->Archive->Count(), 0);
  // The size is checked ahead of the question, so the user is not asked to agree to something that
  // then fails.
  EXPECT_TRUE(desktop.Messages.empty());
  // Deleting works at the limit.
  doc->InsertDeleteLines(TLineEdit::Delete);
  // The mark on row 50 outlived the refused insertion and is used here. Removing that row moves
  // the 7 from (105, 104) to (104, 104).
  EXPECT_EQ(doc->Massiv()->mRow(), 104);
  EXPECT_EQ(double(doc->Massiv()->Element(104, 104)), 7.0);
}

// ---- two-line arithmetic ----

struct CombineCase {
  // Becomes the last part of the gtest name, so it has to be unique within the table and made of
  // letters and digits.
  const char* name;
  Rows start;
  bool simplex;
  Lines rows, cols;  // marked in this order: the first is x, the second y
  TLineOperation op;
  Rows expected;
  // Counts from 1. The sum, difference and product cases all expect 1; a quotient of columns is
  // where it carries information.
  std::int32_t pivot;
};

class Combine : public LineEditingTest, public ::testing::WithParamInterface<CombineCase> {};

// The operation works out a vector without touching the document, so the elements and the archive
// must be as before. The marks are used up in the process.
TEST_P(Combine, VectorAndPivot) {
  const CombineCase& c = GetParam();
  // A simplex case gets one right-hand column, so that its third column is the relation and its
  // fourth the right-hand side.
  auto doc = WithRows(c.start, c.simplex ? 1 : 0);
  doc->SimplMet = c.simplex;
  Mark(*doc, c.rows, c.cols);
  const TLineResult r = doc->CombineMarkedLines(c.op);
  // An assertion and not an expectation, because the next line dereferences the vector.
  ASSERT_TRUE(r.Vector);
  EXPECT_EQ(Elements(*r.Vector), c.expected);
  EXPECT_EQ(r.Pivot, c.pivot);
  EXPECT_FALSE(doc->AnyMarked());
  EXPECT_EQ(Elements(*doc->Massiv()), c.start);
  EXPECT_EQ(doc->Archive->Count(), 0);
}

// A simplex tableau: columns x1, x2, the relation, the right-hand side; row 4
// is the objective row.
const Rows kTableau = {{4, 2, 0, 8}, {6, 3, 0, 9}, {-2, 1, 0, 1}, {0, 5, 0, 0}};

// Quotients of columns work as a ratio test: the pivot is the row with the least positive ratio
// above the last row. Columns 1 and 2 of the tableau give 4/2 = 2, 6/3 = 2, -2/1 = -2 and 0/5 = 0;
// the negative one is passed over and the tie goes to row 1. Columns 4 and 2 give 4, 3, 1 and 0,
// so row 3 wins. Division by zero yields 0 and no candidate, and without any candidate the last
// row is returned.
INSTANTIATE_TEST_SUITE_P(
    Lines, Combine,
    ::testing::Values(
        CombineCase{"RatioTestTieGoesToTheFirstRow",
                    kTableau,
                    true,
                    {},
                    {1, 2},
                    loQuotient,
                    {{2}, {2}, {-2}, {0}},
                    1},
        CombineCase{"RatioTestPicksTheLeastRatio",
                    kTableau,
                    true,
                    {},
                    {4, 2},
                    loQuotient,
                    {{4}, {3}, {1}, {0}},
                    3},
        CombineCase{"RatioTestWithoutCandidateGivesTheLastRow",
                    {{1, 0, 0, 1}, {1, -2, 0, 1}, {0, 3, 0, 0}},
                    true,
                    {},
                    {1, 2},
                    loQuotient,
                    {{0}, {-0.5}, {0}},
                    3},
        // Of two rows only the first is above the last row, and its divisor is 0.
        CombineCase{"QuotientByZeroIsZero",
                    {{1, 0}, {1, 2}},
                    false,
                    {},
                    {1, 2},
                    loQuotient,
                    {{0}, {0.5}},
                    2},
        CombineCase{"QuotientOfRowsHasPivot1",
                    {{1, 0}, {1, 2}},
                    false,
                    {2, 1},
                    {},
                    loQuotient,
                    {{1, 0}},
                    1},
        CombineCase{"SumOfRows", k3x3, false, {1, 3}, {}, loSum, {{8, 10, 12}}, 1},
        CombineCase{
            "DifferenceInMarkingOrder", k3x3, false, {3, 1}, {}, loDifference, {{6, 6, 6}}, 1},
        CombineCase{"ProductOfColumns", k3x3, false, {}, {1, 3}, loProduct, {{3}, {24}, {63}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineEditingTest, CombineNeedsTwoLinesOfOneKind) {
  auto doc = WithRows(k3x3);
  // Two lines are marked, but one is a row and the other a column, so there is no pair to combine.
  // The result is empty and, unlike after a success, the marks stay.
  Mark(*doc, {1}, {2});
  EXPECT_FALSE(doc->CombineMarkedLines(loSum).Vector);
  EXPECT_TRUE(doc->AnyMarked());
}

// ---- cut, copy and paste ----

enum Shape { General, Symmetric, RightPart, Tableau };

// One cut or copy: what is selected, the piece it must yield with its flags, and the document
// afterwards.
struct CutCase {
  const char* name;
  Shape shape;
  Lines rows, cols;
  // Columns and rows alternate, so {2, 3, 2, 3} is the single cell in column 2, row 3, which holds
  // 8 in k3x3. Cases with marks fill in the first cell, and the marks take precedence.
  GridRect block;  // used without marks: left, top, right, bottom
  bool cut;
  Rows piece;
  std::int32_t pieceRight;
  // These describe the piece, not the document. A tableau or a symmetric matrix can yield a piece
  // that is neither.
  bool symmetric, simplex;
  // An empty value also covers a cut that is asked for but only copies, as with a block off the
  // diagonal of a symmetric matrix.
  Rows after;  // the document afterwards; empty: unchanged
};

class CutCopy : public LineEditingTest, public ::testing::WithParamInterface<CutCase> {};

// Both 1 and 4 lie off the diagonal, so a cut that cleared one side without the other would break
// the symmetry visibly.
const Rows kSymmetric = {{2, 1, 0}, {1, 3, 4}, {0, 4, 5}};
// Main columns 1, 2; relation 3 (>, <, =); right-hand columns 4, 5.
const Rows kRight3 = {{1, 2, 1, 5, 6}, {3, 4, -1, 7, 8}, {9, 10, 0, 11, 12}};

// Selects by marks or by a block, takes the piece and then checks the piece, its flags and the
// state of the document.
TEST_P(CutCopy, PieceFlagsAndDocument) {
  const CutCase& c = GetParam();
  std::unique_ptr<TMatrix> doc;
  switch (c.shape) {
    case General:
      doc = WithRows(k3x3);
      break;
    case Symmetric:
      doc = WithRows(kSymmetric);
      doc->Simetric = true;
      break;
    case RightPart:
      doc = WithRows(kRight3, 2);
      break;
    case Tableau:
      doc = WithRows(kRight3, 2);
      doc->SimplMet = true;
      break;
  }
  // Read back before the cut, so cases without an expected change are compared with the document's
  // own earlier state.
  const Rows start = Elements(*doc->Massiv());
  Mark(*doc, c.rows, c.cols);
  doc->SGrid.FocusCell(c.block.Left, c.block.Top);
  // The selection is set after the focus, so it is the block that CutCopy finds. Focus and
  // selection are set even when lines are marked, to show that marks win over them.
  doc->SGrid.SetSelection(c.block);
  const TCutPiece p = doc->CutCopy(c.cut);
  // Stops here if nothing was cut, as the piece is dereferenced below.
  ASSERT_TRUE(p.Piece);
  EXPECT_EQ(Elements(*p.Piece), c.piece);
  EXPECT_EQ(p.Piece->RPCount(), c.pieceRight);
  EXPECT_EQ(p.Symmetric, c.symmetric);
  EXPECT_EQ(p.Simplex, c.simplex);
  const bool changes = !c.after.empty();
  EXPECT_EQ(Elements(*doc->Massiv()), changes ? c.after : start);
  // A cut that changes elements is one archive step, and a copy adds none.
  EXPECT_EQ(doc->Archive->Count(), changes ? 1 : 0);
  // Cut and copy keep the marks (and never leave the relation column marked).
  EXPECT_EQ(doc->MarkedRows.Count(), static_cast<std::int32_t>(c.rows.size()));
  EXPECT_EQ(doc->MarkedCols.Count(), static_cast<std::int32_t>(c.cols.size()));
}

// Marks of both kinds select the crossing of the rows and columns, in order of position. Row 2
// with columns 5 and 1 gives (3, -1, 8), the relation being added because both parts are present;
// right-hand columns alone give a plain matrix. The simplex flag needs the objective row and
// another one: rows 1 and 3 qualify, rows 1 and 2 or row 3 alone do not. A cut writes zeros but
// leaves the relations. A symmetric document is cleared only where rows and columns are the same
// lines.
INSTANTIATE_TEST_SUITE_P(
    Buffer, CutCopy,
    ::testing::Values(
        CutCase{
            "FocusedCellAlone", General, {}, {}, {2, 3, 2, 3}, false, {{8}}, 0, false, false, {}},
        CutCase{"MarkedRowsInOrderOfPosition",
                General,
                {3, 1},
                {},
                {1, 1, 1, 1},
                false,
                {{1, 2, 3}, {7, 8, 9}},
                0,
                false,
                false,
                {}},
        CutCase{"CutMarkedColumn",
                General,
                {},
                {2},
                {1, 1, 1, 1},
                true,
                {{2}, {5}, {8}},
                0,
                false,
                false,
                {{1, 0, 3}, {4, 0, 6}, {7, 0, 9}}},
        CutCase{"RelationKeptBetweenTheParts",
                RightPart,
                {2},
                {5, 1},
                {1, 1, 1, 1},
                false,
                {{3, -1, 8}},
                1,
                false,
                false,
                {}},
        CutCase{"RightHandColumnsAloneArePlain",
                RightPart,
                {},
                {4, 5},
                {1, 1, 1, 1},
                false,
                {{5, 6}, {7, 8}, {11, 12}},
                0,
                false,
                false,
                {}},
        CutCase{"AllColumnsKeepTheRightPart",
                RightPart,
                {1},
                {},
                {1, 1, 1, 1},
                false,
                {{1, 2, 1, 5, 6}},
                2,
                false,
                false,
                {}},
        CutCase{"CutKeepsTheRelations",
                RightPart,
                {1, 2},
                {},
                {1, 1, 1, 1},
                true,
                {{1, 2, 1, 5, 6}, {3, 4, -1, 7, 8}},
                2,
                false,
                false,
                {{0, 0, 1, 0, 0}, {0, 0, -1, 0, 0}, {9, 10, 0, 11, 12}}},
        CutCase{"TableauAllRowsWithRightPart",
                Tableau,
                {},
                {1, 4},
                {1, 1, 1, 1},
                false,
                {{1, 1, 5}, {3, -1, 7}, {9, 0, 11}},
                1,
                false,
                true,
                {}},
        CutCase{"TableauRowsWithTheObjective",
                Tableau,
                {1, 3},
                {},
                {1, 1, 1, 1},
                false,
                {{1, 2, 1, 5, 6}, {9, 10, 0, 11, 12}},
                2,
                false,
                true,
                {}},
        CutCase{"TableauRowsWithoutTheObjective",
                Tableau,
                {1, 2},
                {},
                {1, 1, 1, 1},
                false,
                {{1, 2, 1, 5, 6}, {3, 4, -1, 7, 8}},
                2,
                false,
                false,
                {}},
        CutCase{"TableauOneRowIsNoTableau",
                Tableau,
                {3},
                {},
                {1, 1, 1, 1},
                false,
                {{9, 10, 0, 11, 12}},
                2,
                false,
                false,
                {}},
        CutCase{"TableauBlockDownToTheObjective",
                Tableau,
                {},
                {},
                {2, 2, 4, 3},
                false,
                {{4, -1, 7}, {10, 0, 11}},
                1,
                false,
                true,
                {}},
        CutCase{"TableauBlockWithoutTheObjective",
                Tableau,
                {},
                {},
                {1, 1, 4, 2},
                false,
                {{1, 2, 1, 5}, {3, 4, -1, 7}},
                1,
                false,
                false,
                {}},
        CutCase{"BlockEdgesOnTheRelationMoveInward",
                RightPart,
                {},
                {},
                {3, 1, 5, 2},
                false,
                {{5, 6}, {7, 8}},
                0,
                false,
                false,
                {}},
        CutCase{"BlockEndingOnTheRelation",
                RightPart,
                {},
                {},
                {1, 1, 3, 1},
                false,
                {{1, 2}},
                0,
                false,
                false,
                {}},
        CutCase{"SymmetricOffDiagonalCutOnlyCopies",
                Symmetric,
                {},
                {},
                {2, 1, 3, 2},
                true,
                {{1, 0}, {3, 4}},
                0,
                false,
                false,
                {}},
        CutCase{"SymmetricDiagonalBlockCut",
                Symmetric,
                {},
                {},
                {2, 2, 3, 3},
                true,
                {{3, 4}, {4, 5}},
                0,
                true,
                false,
                {{2, 1, 0}, {1, 0, 0}, {0, 0, 0}}},
        CutCase{"SymmetricSameRowsAndColumns",
                Symmetric,
                {3, 1},
                {1, 3},
                {1, 1, 1, 1},
                true,
                {{2, 0}, {0, 5}},
                0,
                true,
                false,
                {{0, 1, 0}, {1, 3, 4}, {0, 4, 0}}},
        CutCase{"SymmetricCopyOfOtherLinesIsNotSymmetric",
                Symmetric,
                {1},
                {2, 3},
                {1, 1, 1, 1},
                false,
                {{1, 0}},
                0,
                false,
                false,
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineEditingTest, BlockOfTheRelationColumnAloneGivesNothing) {
  auto doc = WithRows(kRight3, 2);
  // Grid column 3 is the relation column. Both edges of a one-column block there move inward past
  // each other, so no column is left and the result is empty, even for a cut.
  doc->SGrid.FocusCell(3, 2);
  EXPECT_FALSE(doc->CutCopy(true).Piece);
  EXPECT_EQ(Elements(*doc->Massiv()), kRight3);
  EXPECT_EQ(doc->Archive->Count(), 0);
}

// Covers the two permissions that guard symmetry: cutting needs equal sets of rows and columns,
// pasting needs a focus on the diagonal.
TEST_F(LineEditingTest, CutAndPasteOfASymmetricMatrix) {
  auto doc = WithRows(kSymmetric);
  doc->Simetric = true;
  struct Case {
    Lines rows, cols;
    bool cut;
  };
  // The order of marking does not count, so rows 1, 2 with columns 2, 1 are the same lines. Row 1
  // with column 2 is not on the diagonal, and rows 1, 2 with column 1 is not square.
  for (const Case& c : {Case{{}, {}, true}, Case{{1, 2}, {2, 1}, true}, Case{{1}, {2}, false},
                        Case{{1, 2}, {1}, false}}) {
    // The cases share one document, and marks left from the case before would join the new ones.
    doc->ClearMarks();
    Mark(*doc, c.rows, c.cols);
    EXPECT_EQ(doc->CutAllowed(), c.cut);
  }
  doc->SGrid.FocusCell(2, 2);
  EXPECT_TRUE(doc->PasteAllowed());
  // Column 3, row 2 is off the diagonal. A block placed there would change one side of the matrix
  // without its mirror image.
  doc->SGrid.FocusCell(3, 2);
  EXPECT_FALSE(doc->PasteAllowed());
  // The document still has the last case's marks, rows 1, 2 and column 1, for which cutting was
  // refused a moment ago. Without the flag both commands are free again.
  doc->Simetric = false;
  EXPECT_TRUE(doc->PasteAllowed());
  EXPECT_TRUE(doc->CutAllowed());
}

// One paste at a focused cell, with the whole document expected afterwards and not just the pasted
// block, so side effects elsewhere are seen.
struct PasteCase {
  const char* name;
  Rows start;
  std::int32_t rightCount;
  bool symmetric, integer;
  // The top left element of the source lands on this cell.
  std::int32_t row, col;  // the focused cell
  Rows source;
  Rows after;
};

class Paste : public LineEditingTest, public ::testing::WithParamInterface<PasteCase> {};

// Pastes, compares, and takes one step back. The paste must be exactly one archive step, and that
// step must restore the start completely, including elements that were rounded outside the block.
TEST_P(Paste, IntoTheDocument) {
  const PasteCase& c = GetParam();
  auto doc = WithRows(c.start, c.rightCount);
  doc->Simetric = c.symmetric;
  doc->IntMatrix = c.integer;
  // The column goes first here as well, though the table lists the row first.
  doc->SGrid.FocusCell(c.col, c.row);
  // A second document is built only to obtain a store with the source elements; Paste is given
  // that store.
  auto source = WithRows(c.source);
  doc->Paste(*source->Massiv());
  EXPECT_EQ(Elements(*doc->Massiv()), c.after);
  EXPECT_EQ(doc->Archive->Count(), 1);
  doc->Archive->Step(-1);
  EXPECT_EQ(Elements(*doc->Massiv()), c.start);
}

// Starting from zeros, any other value in the result must come from the paste.
const Rows kZeros3 = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};

// What does not fit is dropped: at cell (3, 3) of a 3 x 3 matrix just the source's first element
// arrives. For a symmetric document the source is averaged with its transpose, so 2 and 4 both
// become (2 + 4) / 2 = 3. An integer document is rounded down as a whole: the pasted -1.5 becomes
// -2 and not -1, the 2.75 on the right becomes 2 although nothing was pasted there, and the 0.5 in
// the relation column stays.
INSTANTIATE_TEST_SUITE_P(Buffer, Paste,
                         ::testing::Values(PasteCase{"AtTheLastCellOnlyElement11",
                                                     kZeros3,
                                                     0,
                                                     false,
                                                     false,
                                                     3,
                                                     3,
                                                     {{1, 2}, {3, 4}},
                                                     {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}},
                                           PasteCase{"LargerThanTheDocumentIsClipped",
                                                     {{0, 0}, {0, 0}},
                                                     0,
                                                     false,
                                                     false,
                                                     1,
                                                     2,
                                                     {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
                                                     {{0, 1}, {0, 4}}},
                                           PasteCase{"SymmetricTakesTheSymmetricPart",
                                                     kZeros3,
                                                     0,
                                                     true,
                                                     false,
                                                     2,
                                                     2,
                                                     {{1, 2}, {4, 3}},
                                                     {{0, 0, 0}, {0, 1, 3}, {0, 3, 3}}},
                                           PasteCase{"IntegerFloorsAllButTheRelation",
                                                     {{0.5, 0, 0.5, 2.75}},
                                                     1,
                                                     false,
                                                     true,
                                                     1,
                                                     1,
                                                     {{-1.5}},
                                                     {{-2, 0, 0.5, 2}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zv::matrix_test
