#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Fund/NumberText.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LineKernels.h"
#include "Matrixs/MatrixFixture.h"

namespace zv::matrix_test {
namespace {

using Texts = std::vector<std::string>;

class MatrixGridTest : public MatrixTest {};

TEST_F(MatrixGridTest, RightHandPartLayout) {
  // Two main columns, the relation column and one right-hand column.
  auto doc = WithRows({{1, 2, 0, 7}, {3, 4, -1, 8}}, 1);
  const TStringGrid& g = doc->SGrid;
  EXPECT_EQ(g.ColCount(), 5);
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.FixedRows(), 1);
  // Right-hand columns are numbered from 1 again and marked with a dot. The relation column gets
  // no number.
  EXPECT_EQ(RowTexts(g, 0), (Texts{"", "   1", "   2", "", "   1."}));
  EXPECT_EQ(RowTexts(g, 1), (Texts{"   1", "1", "2", " =", "7"}));
  EXPECT_EQ(RowTexts(g, 2), (Texts{"   2", "3", "4", " <", "8"}));
  // In order: the label column, two main columns, the narrower relation column and the right-hand
  // column.
  EXPECT_EQ(g.ColWidths(), (std::vector<std::int32_t>{32, 64, 64, 24, 64}));
  EXPECT_EQ(g.RowHeights(), (std::vector<std::int32_t>{20, 20, 20}));
}

// The sign alone decides, so 0.25 reads the same as 1.
TEST_F(MatrixGridTest, RelationTexts) {
  EXPECT_EQ(TMatrix::RelationText(0), " =");
  EXPECT_EQ(TMatrix::RelationText(1), " >");
  EXPECT_EQ(TMatrix::RelationText(0.25), " >");
  EXPECT_EQ(TMatrix::RelationText(-1), " <");
}

TEST_F(MatrixGridTest, ElementTextsUseTheCompactNumberText) {
  auto doc = WithRows({{0.5, -12.5, 3.14159265359, 123456789}});
  // The fraction is rounded to seven significant digits, while the nine-digit integer appears in
  // full.
  EXPECT_EQ(RowTexts(doc->SGrid, 1), (Texts{"   1", "0.5", "-12.5", "3.141593", "123456789"}));
}

// A store of more elements than the checked access reaches (2 x 5461: it
// refuses positions 10,921 and 10,922, the last two of row 2) fills column by
// column up to the first refused element, and the range error leaves the
// columns after it untouched.
TEST_F(MatrixGridTest, StoreBeyondTheCheckedReachFillsColumnsUpToTheRangeError) {
  auto doc = WithRows({{1, 2}});
  auto store = std::make_unique<TMassiv>(2, 5461);
  for (std::int32_t j = 1; j <= 5461; ++j) {
    store->RowData(1)[j - 1] = Real(1.5);
    store->RowData(2)[j - 1] = Real(2.5);
  }
  doc->AutoWidth = true;
  doc->SetMassiv(std::move(store));
  EXPECT_THROW(doc->RefreshGrid(TGridRefresh::Reshape), ERangeError);
  const TStringGrid& g = doc->SGrid;
  EXPECT_EQ(g.Cells(5459, 1), "1.5");
  EXPECT_EQ(g.Cells(5459, 2), "2.5");
  EXPECT_EQ(g.ColWidth(5459), 8 * 4 + 4);  // "5459" is its longest text
  EXPECT_EQ(g.Cells(5460, 1), "1.5");
  EXPECT_EQ(g.Cells(5460, 2), "");
  EXPECT_EQ(g.ColWidth(5460), 64);
  EXPECT_EQ(g.Cells(5461, 1), "");
}

TEST_F(MatrixGridTest, RowLabelsAreRightAlignedInFourCharacters) {
  std::vector<std::vector<double>> rows(10, std::vector<double>{0});
  auto doc = WithRows(rows);
  EXPECT_EQ(doc->SGrid.Cells(0, 9), "   9");
  EXPECT_EQ(doc->SGrid.Cells(0, 10), "  10");
  // The tallest store: labels of four digits fill the width, five go beyond.
  doc->SetMassiv(std::make_unique<TMassiv>(10920, 1, 0));
  doc->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_EQ(doc->SGrid.Cells(0, 999), " 999");
  EXPECT_EQ(doc->SGrid.Cells(0, 1000), "1000");
  EXPECT_EQ(doc->SGrid.Cells(0, 9999), "9999");
  EXPECT_EQ(doc->SGrid.Cells(0, 10000), "10000");
  EXPECT_EQ(doc->SGrid.Cells(0, 10920), "10920");
}

TEST_F(MatrixGridTest, AutoWidthFitsTheLongestText) {
  // 1234567 is seven characters: 8 * 7 + 4 = 60 pixels; small integers and
  // the column number give 12.
  auto doc = WithRows({{1234567, 1}, {2, 3}});
  const std::int32_t before = doc->ClientWidth;
  doc->SetAutoWidth(true);
  EXPECT_EQ(doc->SGrid.ColWidth(1), 60);
  EXPECT_EQ(doc->SGrid.ColWidth(2), 12);
  // The window narrows by what the columns gave up.
  EXPECT_EQ(doc->ClientWidth, before - (64 - 60) - (64 - 12));
  // Centred labels follow the new widths: (60 div 8 - 1) div 2 = 3 blanks.
  EXPECT_EQ(doc->SGrid.Cells(1, 0), "   1");
  EXPECT_EQ(doc->SGrid.Cells(2, 0), "2");  // (12 div 8 - 1) div 2 = 0 blanks

  // Switching off brings back the default widths and does not keep the fitted ones.
  doc->SetAutoWidth(false);
  EXPECT_EQ(doc->SGrid.ColWidths(), (std::vector<std::int32_t>{32, 64, 64}));
}

TEST_F(MatrixGridTest, ResizingRefreshKeepsAnAutoWidthWindowInShape) {
  auto doc = WithRows({{1234567, 1}, {2, 3}});
  doc->SetAutoWidth(true);
  const std::int32_t fitted = doc->ClientWidth;
  doc->RefreshGrid(TGridRefresh::Reshape);
  doc->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_EQ(doc->ClientWidth, fitted);
  EXPECT_EQ(doc->SGrid.ColWidths(), (std::vector<std::int32_t>{32, 60, 12}));
  // A wider text widens the column and the window with it.
  doc->Massiv()->SetElement(2, 2, 12.5);
  doc->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_EQ(doc->SGrid.ColWidth(2), 36);
  EXPECT_EQ(doc->ClientWidth, fitted + 24);
}

TEST_F(MatrixGridTest, StructureViewKeepsTheFieldWidth) {
  auto doc = WithRows({{1234567, 1}});
  doc->FildHeight = 4;
  doc->AutoWidth = true;
  doc->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_EQ(doc->SGrid.ColWidths(), (std::vector<std::int32_t>{32, 64, 64}));
  EXPECT_EQ(doc->SGrid.RowHeight(1), 4);
}

TEST_F(MatrixGridTest, LabelsTravelWithMovedColumnsUntilAForcedRefresh) {
  for (bool autoWidth : {false, true}) {
    auto doc = WithRows({{10, 20, 30}});
    doc->AutoWidth = autoWidth;
    doc->RefreshGrid(TGridRefresh::Reshape);
    // A dragged column: the grid moves the texts, the store the elements.
    doc->SGrid.MoveColumn(3, 1);
    MoveColumn(*doc->Massiv(), 3, 1);
    doc->RefreshGrid(TGridRefresh::Texts);
    auto labels = [&] {
      Texts t;
      for (std::int32_t j = 1; j <= 3; ++j) {
        std::string s = doc->SGrid.Cells(j, 0);
        t.push_back(s.substr(s.find_first_not_of(' ')));
      }
      return t;
    };
    EXPECT_EQ(labels(), (Texts{"3", "1", "2"})) << "auto width " << autoWidth;
    EXPECT_EQ(RowTexts(doc->SGrid, 1), (Texts{"   1", "30", "10", "20"}));
    doc->RefreshGrid(TGridRefresh::Reshape);
    EXPECT_EQ(labels(), (Texts{"1", "2", "3"})) << "auto width " << autoWidth;
  }
}

TEST_F(MatrixGridTest, RenumberingOnRewritesLabelsEveryTime) {
  auto doc = WithRows({{1, 2}, {3, 4}});
  doc->SGrid.SetCells(1, 0, "x");
  doc->SGrid.SetCells(0, 1, "y");
  doc->RefreshGrid(TGridRefresh::Texts);
  EXPECT_EQ(doc->SGrid.Cells(1, 0), "x");
  EXPECT_EQ(doc->SGrid.Cells(0, 1), "y");
  doc->RowRenum = true;
  doc->ColRenum = true;
  doc->RefreshGrid(TGridRefresh::Texts);
  EXPECT_EQ(doc->SGrid.Cells(1, 0), "   1");
  EXPECT_EQ(doc->SGrid.Cells(0, 1), "   1");
}

TEST_F(MatrixGridTest, UnreadableColumnLabelCountsAsZero) {
  auto doc = WithRows({{1, 2}});
  doc->AutoWidth = true;
  doc->SGrid.SetCells(2, 0, "abc");
  doc->RefreshGrid(TGridRefresh::Texts);
  EXPECT_EQ(doc->SGrid.Cells(2, 0), "0");
}

TEST_F(MatrixGridTest, RefreshMarksModifiedAndRefreshesTheViews) {
  TNewMatrixRequest q = Request(2, 2);
  q.LeftFactor = true;
  auto doc = NewMatrix(q);
  doc->Modified = false;
  frame.Refreshed.clear();
  doc->RefreshGrid(TGridRefresh::Texts);
  EXPECT_TRUE(doc->Modified);
  EXPECT_EQ(frame.Refreshed, (std::vector<TMatrixKind>{mkLeft, mkTrnsf}));

  auto view = Window(crTrnsfView, doc.get());
  frame.Refreshed.clear();
  view->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_TRUE(frame.Refreshed.empty());
}

struct ResizeCase {
  const char* name;
  std::int32_t rows, cols;
  std::int32_t width, height;  // client size after FormResize, from 400 x 250
};

class FormResizeSizes : public MatrixTest, public ::testing::WithParamInterface<ResizeCase> {};

// An edge shrinks to the grid plus 4 pixels, or plus 20 when the other direction overflows and
// needs a scroll bar. With 30 rows and 2 columns the grid is 31 * 21 = 651 high, over 250, so the
// height stays and the width becomes 33 + 130 + 20 = 183.
TEST_P(FormResizeSizes, ShrinksToTheGrid) {
  const ResizeCase& c = GetParam();
  auto doc = WithRows(std::vector<std::vector<double>>(
      static_cast<std::size_t>(c.rows), std::vector<double>(static_cast<std::size_t>(c.cols))));
  doc->ClientWidth = 400;
  doc->ClientHeight = 250;
  doc->FormResize();
  EXPECT_EQ(doc->ClientWidth, c.width);
  EXPECT_EQ(doc->ClientHeight, c.height);
}

// Column 0 is 33 pixels with its line, each data column 65, each row 21.
INSTANTIATE_TEST_SUITE_P(
    Matrix, FormResizeSizes,
    ::testing::Values(ResizeCase{"Small", 2, 2, 33 + 130 + 4, 63 + 4},
                      ResizeCase{"TallLeavesRoomForAScrollBar", 30, 2, 33 + 130 + 20, 250},
                      ResizeCase{"WideLeavesRoomForAScrollBar", 2, 8, 400, 63 + 20},
                      ResizeCase{"LargeNeverGrows", 30, 8, 400, 250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatrixGridTest, MinimisedWindowIsNotResized) {
  auto doc = WithRows({{1}});
  doc->ClientWidth = 400;
  doc->WindowState = TWindowState::wsMinimized;
  doc->FormResize();
  // A normal window would shrink here to 33 + 65 + 4 = 102.
  EXPECT_EQ(doc->ClientWidth, 400);
}

TEST_F(MatrixGridTest, ColumnWidthsRestoreTheEditorAndForbidSizing) {
  auto doc = WithRows({{1, 2}});
  doc->SGrid.SetEditorMode(true);
  doc->SetColumnWidths(0, 0);
  // Setting widths must leave an open editor open.
  EXPECT_TRUE(doc->SGrid.EditorMode());
  EXPECT_FALSE(doc->SGrid.HasOption(GridOption::goColSizing));
  doc->SetColumnWidths(2, 3);
  // Column 2 is sized for three characters: 8 * 3 + 4 = 28.
  EXPECT_EQ(doc->SGrid.ColWidth(2), 28);
}

TEST_F(MatrixGridTest, NewDocumentGridOptions) {
  auto doc = NewMatrix(Request(2, 2));
  const GridOptions expected{
      GridOption::goFixedVertLine, GridOption::goFixedHorzLine, GridOption::goVertLine,
      GridOption::goHorzLine,      GridOption::goRangeSelect,   GridOption::goRowMoving,
      GridOption::goColMoving,     GridOption::goTabs,          GridOption::goAlwaysShowEditor};
  // The whole set is compared, so an extra option fails as well as a missing one. Column sizing is
  // not among them.
  EXPECT_EQ(doc->SGrid.Options(), expected);
  EXPECT_FALSE(doc->SGrid.EditorMode());
  // The focus starts on the first element, since column 0 and row 0 hold the labels.
  EXPECT_EQ(doc->SGrid.Col(), 1);
  EXPECT_EQ(doc->SGrid.Row(), 1);
  EXPECT_TRUE(doc->SGrid.DefaultDrawing());
}

// A refresh leaves the cells that still show their element's value as they
// are; after any change of values, texts, shape or line order, every element
// cell reads as NumberText of its element again.
TEST_F(MatrixGridTest, RefreshWritesEveryElementAsItsText) {
  auto doc = WithRows({{0.5, -12.5, 3}, {1e-7, 2, 0}, {4, 5, 6}});
  auto expectTexts = [&](const char* when) {
    const TMassiv& a = *doc->Massiv();
    for (std::int32_t i = 1; i <= a.mRow(); ++i)
      for (std::int32_t j = 1; j <= a.nCol(); ++j)
        EXPECT_EQ(doc->SGrid.Cells(j, i), NumberText(a.Element(i, j), 8, 1))
            << when << ": " << i << ", " << j;
  };
  doc->RefreshGrid(TGridRefresh::Reshape);
  expectTexts("again");
  doc->Massiv()->SetElement(2, 2, Extended(7.25));
  doc->RefreshGrid(TGridRefresh::Texts);
  expectTexts("one element changed");
  doc->SGrid.SetCells(1, 1, "typed");
  doc->SGrid.SetCells(3, 3, "6");  // the same text, written otherwise
  doc->RefreshGrid(TGridRefresh::Texts);
  expectTexts("texts written");
  doc->SGrid.MoveRow(1, 3);  // the texts out of their rows
  doc->RefreshGrid(TGridRefresh::Reshape);
  expectTexts("rows of the grid moved");
  MoveRow(*doc->Massiv(), 1, 3);
  doc->SGrid.MoveRow(1, 3);  // both moved
  doc->RefreshGrid(TGridRefresh::Texts);
  expectTexts("rows moved");
  auto wider = std::make_unique<TMassiv>(3, 4, 0);
  wider->SetElement(1, 4, Extended(9));
  wider->SetElement(3, 3, Extended(-1));
  doc->SetMassiv(std::move(wider));
  doc->RefreshGrid(TGridRefresh::Reshape);
  expectTexts("another shape");
}

// Values of every kind in rows long enough for the texts made many at a
// time and their leftovers, a relation column among them: every cell reads
// as NumberText of its element after a refresh of all values, of some, and
// of a store larger than the grid that a refresh without resizing keeps.
TEST_F(MatrixGridTest, RefreshOfManyValuesWritesTheirTexts) {
  std::mt19937_64 random(2029);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto value = [&](int kind) {
    switch (kind % 6) {
      case 0:
        return unit(random);
      case 1:
        return static_cast<double>(static_cast<int>(random() % 2001) - 1000);
      case 2:
        return unit(random) * std::pow(10.0, static_cast<int>(random() % 30) - 15);
      case 3:
        return 1 - 0.4e-6 * (1 + unit(random));  // rounding carries
      case 4:
        return unit(random) * 1e-7;
      default:
        return unit(random) * 1e9;
    }
  };
  std::vector<std::vector<double>> rows(7, std::vector<double>(23));
  for (auto& row : rows)
    for (std::size_t j = 0; j < row.size(); ++j) row[j] = value(static_cast<int>(random() % 6));
  auto doc = WithRows(rows, 9);  // the relation column is column 14
  doc->AutoWidth = true;
  auto expectTexts = [&](const char* when) {
    const TMassiv& a = *doc->Massiv();
    const std::int32_t relation = doc->RelationColumn();
    for (std::int32_t i = 1; i <= std::min(a.mRow(), doc->SGrid.RowCount() - 1); ++i)
      for (std::int32_t j = 1; j <= std::min(a.nCol(), doc->SGrid.ColCount() - 1); ++j)
        EXPECT_EQ(doc->SGrid.Cells(j, i), j == relation ? TMatrix::RelationText(a.Element(i, j))
                                                        : NumberText(a.Element(i, j), 8, 1))
            << when << ": " << i << ", " << j;
  };
  doc->RefreshGrid(TGridRefresh::Reshape);
  expectTexts("first");
  for (std::int32_t i = 1; i <= 7; ++i)
    for (std::int32_t j = 1; j <= 23; ++j)
      if ((i + j) % 3 != 0 && j != doc->RelationColumn())
        doc->Massiv()->SetElement(i, j, Extended(value(i * j)));
  doc->RefreshGrid(TGridRefresh::Texts);
  expectTexts("some changed");
  auto larger = std::make_unique<TMassiv>(9, 30, 0);
  for (std::int32_t i = 1; i <= 9; ++i)
    for (std::int32_t j = 1; j <= 30; ++j) larger->SetElement(i, j, Extended(value(i + j)));
  doc->SetMassiv(std::move(larger));
  doc->RefreshGrid(TGridRefresh::Texts);
  EXPECT_EQ(doc->SGrid.ColCount(), 24);
  expectTexts("larger store");
}

}  // namespace
}  // namespace zv::matrix_test
