/*
 * Plays mouse gestures on a matrix grid and checks which rows and columns end up marked. Each
 * gesture is a press followed by a release on the same document, so marks left by one gesture are
 * the starting point of the next. Grid row 0 and column 0 are headers, hence matrix lines count
 * from 1. Further tests look at the press position kept in the shared document state, at the grid
 * revision that signals a repaint, and at the yes/no queries that summarise the marks.
 */
#include <gtest/gtest.h>

#include "Matrixs/MatrixFixture.h"

namespace zv::matrix_test {
namespace {

using Lines = std::vector<std::int32_t>;

// Cells are given column first, as the grid handlers take them. Column 0 holds the row headers, so
// {0, 2} is the header of row 2 and {2, 0} that of column 2.
struct Press {
  TMouseButton button;
  bool shift;
  std::int32_t downCol, downRow;  // press cell
  std::int32_t upCol, upRow;      // release cell
};

constexpr auto R = TMouseButton::mbRight;
constexpr auto L = TMouseButton::mbLeft;

Press Click(TMouseButton b, std::int32_t col, std::int32_t row, bool shift = false) {
  return {b, shift, col, row, col, row};
}
Press Drag(TMouseButton b, std::int32_t c0, std::int32_t r0, std::int32_t c1, std::int32_t r1) {
  return {b, false, c0, r0, c1, r1};
}

struct MarkCase {
  const char* name;
  std::int32_t rpCount;  // 5 x 5 store; with 1, column 4 is the relation column
  std::vector<Press> gestures;
  Lines rows;
  Lines cols;
};

class MouseMarking : public MatrixTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MouseMarking, Gestures) {
  const MarkCase& c = GetParam();
  auto doc = WithRows(std::vector<std::vector<double>>(5, std::vector<double>(5, 1)), c.rpCount);
  // Marks accumulate over the gestures because the document is not reset in between; a second
  // click on row 2 therefore finds it marked and takes the mark away.
  for (const Press& p : c.gestures) {
    doc->SGridMouseDown(p.button, p.shift, p.downCol, p.downRow);
    doc->SGridMouseUp(p.button, p.shift, p.upCol, p.upRow);
  }
  // The lists are compared in order, so {4, 1, 3} and {1, 3, 4} count as different results.
  EXPECT_EQ(doc->MarkedRows.Values(), c.rows);
  EXPECT_EQ(doc->MarkedCols.Values(), c.cols);
  // Default painting is off exactly while something is marked.
  EXPECT_EQ(doc->SGrid.DefaultDrawing(), c.rows.empty() && c.cols.empty());
}

// A range flips each line by itself: after a click on row 3, a drag over rows 2 to 4 adds 2,
// removes 3 and adds 4, which leaves {2, 4}. A range needs both ends on the same header strip;
// otherwise only the release cell counts, so a drag from column header 2 to row header 3 toggles
// just row 3.
INSTANTIATE_TEST_SUITE_P(
    Matrix, MouseMarking,
    ::testing::Values(
        MarkCase{"RightClickRow", 0, {Click(R, 0, 2)}, {2}, {}},
        MarkCase{"RightClickTwiceUnmarks", 0, {Click(R, 0, 2), Click(R, 0, 2)}, {}, {}},
        MarkCase{"RightDragRowRange", 0, {Drag(R, 0, 2, 0, 5)}, {2, 3, 4, 5}, {}},
        MarkCase{
            "RightDragRangeAgainUnmarks", 0, {Drag(R, 0, 2, 0, 5), Drag(R, 0, 2, 0, 5)}, {}, {}},
        MarkCase{"RangeTogglesEachLine", 0, {Click(R, 0, 3), Drag(R, 0, 2, 0, 4)}, {2, 4}, {}},
        MarkCase{"UpwardColumnRangeInIncreasingOrder", 0, {Drag(R, 4, 0, 2, 0)}, {}, {2, 3, 4}},
        MarkCase{"FromColumnHeaderToRowHeaderTogglesOnlyTheRow", 0, {Drag(R, 2, 0, 0, 3)}, {3}, {}},
        MarkCase{"FromDataCellTogglesOnlyTheRelease", 0, {Drag(R, 2, 2, 0, 4)}, {4}, {}},
        MarkCase{"ShiftMarksTheTwin", 0, {Click(R, 3, 0, true)}, {3}, {3}},
        MarkCase{"ShiftUnmarksTheTwin", 0, {Click(R, 3, 0, true), Click(R, 0, 3, true)}, {}, {}},
        MarkCase{"RelationColumnIsNoTwin", 1, {Click(R, 0, 4, true)}, {4}, {}},
        MarkCase{"MarkingOrderIsKept",
                 0,
                 {Click(R, 0, 4), Click(R, 0, 1), Click(R, 0, 3)},
                 {4, 1, 3},
                 {}},
        MarkCase{"CornerMarksAll", 0, {Click(R, 0, 0)}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        MarkCase{
            "CornerSkipsTheRelationColumn", 1, {Click(R, 0, 0)}, {1, 2, 3, 4, 5}, {1, 2, 3, 5}},
        MarkCase{"LeftCornerClearsAll", 0, {Click(R, 0, 0), Click(L, 0, 0)}, {}, {}},
        MarkCase{"LeftColumnHeaderClearsColumns",
                 0,
                 {Click(R, 0, 0), Click(L, 2, 0)},
                 {1, 2, 3, 4, 5},
                 {}},
        MarkCase{
            "LeftRowHeaderClearsRows", 0, {Click(R, 0, 0), Click(L, 0, 2)}, {}, {1, 2, 3, 4, 5}},
        MarkCase{"DataCellReleaseIsIgnored",
                 0,
                 {Click(R, 0, 1), Click(L, 2, 2), Click(R, 3, 3)},
                 {1},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

class MarkingTest : public MatrixTest {};

TEST_F(MarkingTest, WithoutMatrixNothingHappens) {
  // No line operation has begun, so the document has no transformation matrix and the view has no
  // store behind its grid.
  auto doc = NewMatrix(Request(2, 2));
  auto view = Window(crTrnsfView, doc.get());
  view->SGridMouseDown(R, false, 0, 0);
  view->SGridMouseUp(R, false, 0, 0);
  // Called directly as well, since the absence of a store has to be tolerated here and not just in
  // the mouse handlers.
  view->ToggleMark(LineKind::Rows, 1);
  EXPECT_FALSE(view->AnyMarked());
}

TEST_F(MarkingTest, PressRecordsTheSharedMouseState) {
  auto doc = NewMatrix(Request(3, 3));
  doc->SGridMouseDown(R, false, 0, 2);
  EXPECT_EQ(documentState().MouseDownCol, 0);
  EXPECT_EQ(documentState().MouseDownRow, 2);
  EXPECT_EQ(documentState().RightDownRow, 2);
  doc->SGridMouseDown(R, false, 0, 0);  // the corner is no range start
  EXPECT_EQ(documentState().RightDownCol, -1);
  EXPECT_EQ(documentState().RightDownRow, -1);
  // The press is on column header 2, yet the range start stays at -1: a left press does not begin
  // a range.
  doc->SGridMouseDown(L, false, 2, 0);
  EXPECT_EQ(documentState().RightDownCol, -1);
  doc->SGridMouseUp(L, false, 0, 1);  // released elsewhere: the press is forgotten
  EXPECT_EQ(documentState().MouseDownCol, -1);
}

TEST_F(MarkingTest, MarkChangesAskForARepaint) {
  auto doc = NewMatrix(Request(3, 3));
  // Only growth of the revision is required, not a particular step, so the counter is read again
  // before the second check.
  auto revision = doc->SGrid.Revision();
  doc->ToggleMark(LineKind::Columns, 2);
  EXPECT_GT(doc->SGrid.Revision(), revision);
  revision = doc->SGrid.Revision();
  doc->ClearMarks(LineKind::Rows);  // no row was marked: nothing changes
  EXPECT_EQ(doc->SGrid.Revision(), revision);
}

// The flags are independent answers about the same marks. A row together with a column is two
// marks, but neither twoOfOneKind nor oneKindOnly.
struct QueryCase {
  const char* name;
  Lines rows, cols;
  bool any, one, twoOfOneKind, oneKindOnly, inRightPart;
};

class MarkQueries : public MatrixTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(MarkQueries, Answer) {
  const QueryCase& c = GetParam();
  // Three main columns, relation column 4, right-hand columns 5 and 6.
  auto doc = WithRows(std::vector<std::vector<double>>(4, std::vector<double>(6, 1)), 2);
  // Every line starts unmarked, so toggling once marks it, except the relation column, which
  // refuses the mark.
  for (auto i : c.rows) doc->ToggleMark(LineKind::Rows, i, {.Redraw = false});
  for (auto j : c.cols) doc->ToggleMark(LineKind::Columns, j, {.Redraw = false});
  EXPECT_EQ(doc->AnyMarked(), c.any);
  EXPECT_EQ(doc->OneMarked(), c.one);
  EXPECT_EQ(doc->TwoOfOneKind(), c.twoOfOneKind);
  EXPECT_EQ(doc->OneKindOnly(), c.oneKindOnly);
  EXPECT_EQ(doc->MarkInRightPart(), c.inRightPart);
}

// With 6 stored columns and 2 on the right, the relation column is 6 - 2 = 4, so column 5 lies in
// the right part. With nothing marked, oneKindOnly is false too.
INSTANTIATE_TEST_SUITE_P(
    Matrix, MarkQueries,
    ::testing::Values(QueryCase{"None", {}, {}, false, false, false, false, false},
                      QueryCase{"OneRow", {2}, {}, true, true, false, true, false},
                      QueryCase{"TwoColumns", {}, {1, 3}, true, false, true, true, false},
                      QueryCase{"RowAndColumn", {1}, {1}, true, false, false, false, false},
                      QueryCase{"ThreeRows", {1, 2, 3}, {}, true, false, false, true, false},
                      QueryCase{"RightHandColumn", {}, {5}, true, true, false, true, true},
                      QueryCase{
                          "RelationColumnNeverMarked", {}, {4}, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zv::matrix_test
