#include <gtest/gtest.h>

#include <cstring>

#include "Fund/StringGrid.h"

namespace zv {
namespace {

using Widths = std::vector<std::int32_t>;

// A grid whose cell (c, r) reads "c,r".
TStringGrid Labelled(std::int32_t cols, std::int32_t rows) {
  TStringGrid g;
  g.SetColCount(cols);
  g.SetRowCount(rows);
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < cols; ++c)
      g.SetCells(c, r, std::to_string(c) + "," + std::to_string(r));
  return g;
}

TEST(StringGrid, ResizingKeepsTheTextsThatRemain) {
  TStringGrid g = Labelled(3, 3);
  // Narrowing drops column 2 for good, while the added row 3 starts empty.
  g.SetColCount(2);
  g.SetRowCount(4);
  EXPECT_EQ(g.Cells(1, 2), "1,2");
  EXPECT_EQ(g.Cells(1, 3), "");
  g.SetColCount(3);
  EXPECT_EQ(g.Cells(2, 0), "");  // a shrunk column does not come back
  EXPECT_EQ(g.Cells(5, 5), "");  // outside
  g.SetCells(7, 0, "x");         // ignored
  EXPECT_EQ(g.ColCount(), 3);
}

// Texts up to 15 bytes stay in the cell, longer ones get a string of their
// own: every length reads back, across overwrites in both directions, copies
// of the grid, resizing and moved lines.
TEST(StringGrid, TextsOfEveryLengthReadBack) {
  const std::vector<std::string> texts = {"",
                                          "a",
                                          "ab",
                                          "abc",
                                          "abcd",
                                          "abcdefg",
                                          "abcdefgh",
                                          "15 bytes long!!",
                                          "sixteen bytes!!!",
                                          " Пр.",
                                          "Шаг плана с длинным текстом"};
  TStringGrid g;
  g.SetColCount(static_cast<std::int32_t>(texts.size()));
  g.SetRowCount(2);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const auto c = static_cast<std::int32_t>(k);
    // Each cell takes every length once before its own, longer and shorter.
    for (const std::string& other : texts) g.SetCells(c, 0, other);
    g.SetCells(c, 0, texts[k]);
    // Row 1 holds the same texts in reverse order, so the two rows can be told apart after they
    // are moved.
    g.SetCells(c, 1, texts[texts.size() - 1 - k]);
  }
  // Taken before the next changes, which must not show through in it, including for long texts
  // that live outside the cell.
  const TStringGrid copy = g;
  g.SetCells(10, 0, "changed after the copy, long as well");
  g.SetCells(9, 0, "short");
  // Column 10 goes to the front and columns 0 to 9 shift right by one; then the two rows change
  // places. A text once at (k, 0) is therefore found at (k + 1, 1).
  g.MoveColumn(10, 0);
  g.MoveRow(1, 0);
  g.SetRowCount(3);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const auto c = static_cast<std::int32_t>(k);
    EXPECT_EQ(copy.Cells(c, 0), texts[k]) << k;
    EXPECT_EQ(copy.Cells(c, 1), texts[texts.size() - 1 - k]) << k;
    // Columns 9 and 10 were overwritten in g after the copy, so they are checked separately below.
    if (k < 9) {
      EXPECT_EQ(g.Cells(c + 1, 1), texts[k]) << k;
    }
  }
  EXPECT_EQ(g.Cells(0, 1), "changed after the copy, long as well");
  EXPECT_EQ(g.Cells(10, 1), "short");
  // This cell was (10, 1) before the moves, which held texts[11 - 1 - 10].
  EXPECT_EQ(g.Cells(0, 0), texts[0]);
  EXPECT_EQ(g.Cells(1, 0), texts[10]);
  EXPECT_EQ(g.Cells(5, 2), "");
}

TEST(StringGrid, CountsKeepTheFixedLinesBelowThem) {
  TStringGrid g;
  g.SetColCount(1);
  // Zero is raised to one row. With a single line left in each direction, the fixed counts fall to
  // 0 so that one cell stays free for the focus.
  g.SetRowCount(0);
  EXPECT_EQ(g.ColCount(), 1);
  EXPECT_EQ(g.RowCount(), 1);
  EXPECT_EQ(g.FixedCols(), 0);
  EXPECT_EQ(g.FixedRows(), 0);
  EXPECT_EQ(g.Col(), 0);
  g.SetColCount(4);
  g.SetFixedCols(1);
  EXPECT_EQ(g.FixedCols(), 1);
  EXPECT_EQ(g.Col(), 1);  // focus leaves the fixed column
}

TEST(StringGrid, DefaultsResetLinesAndForgetSingleWidths) {
  TStringGrid g;
  g.SetColCount(3);
  g.SetColWidth(1, 100);
  EXPECT_TRUE(g.ColWidthsSet());
  // Setting the default overwrites the 100 given to column 1 and clears the flag that says single
  // widths were set.
  g.SetDefaultColWidth(50);
  EXPECT_EQ(g.ColWidths(), (Widths{50, 50, 50}));
  EXPECT_FALSE(g.ColWidthsSet());
  // An added column takes the current default.
  g.SetColCount(4);
  EXPECT_EQ(g.ColWidth(3), 50);
  g.SetDefaultRowHeight(18);
  // Set after the default, since a later default would be expected to wipe it, as it did for the
  // columns.
  g.SetRowHeight(2, 5);
  EXPECT_TRUE(g.RowHeightsSet());
  EXPECT_EQ(g.RowHeight(1), 18);
  EXPECT_EQ(g.RowHeight(2), 5);
}

TEST(StringGrid, TotalsCountOneGridLinePerLine) {
  TStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(2);
  g.SetDefaultColWidth(10);
  g.SetDefaultRowHeight(7);
  g.SetColWidth(0, 30);
  // The last term is one pixel of grid line for each column; with a line width of 0 only the 50 of
  // the columns remains.
  EXPECT_EQ(g.TotalWidth(), 30 + 10 + 10 + 3);
  EXPECT_EQ(g.TotalHeight(), 7 + 7 + 2);
  g.SetGridLineWidth(0);
  EXPECT_EQ(g.TotalWidth(), 50);
}

TEST(StringGrid, MovedLinesCarryTheirTextsAndSizes) {
  TStringGrid g = Labelled(4, 3);
  g.SetColWidth(3, 99);
  // The column is taken out and put back in at index 1, so the order 0, 1, 2, 3 becomes 0, 3, 1,
  // 2. The move back must undo exactly that.
  g.MoveColumn(3, 1);
  EXPECT_EQ(g.Cells(1, 2), "3,2");
  EXPECT_EQ(g.Cells(2, 2), "1,2");
  EXPECT_EQ(g.Cells(3, 0), "2,0");
  EXPECT_EQ(g.ColWidth(1), 99);
  g.MoveColumn(1, 3);  // and back
  EXPECT_EQ(g.Cells(3, 1), "3,1");
  EXPECT_EQ(g.Cells(1, 1), "1,1");

  g.SetRowHeight(0, 40);
  // Moving down shifts the lines between up by one: rows 0, 1, 2 become 1, 2, 0, and the height of
  // 40 goes along.
  g.MoveRow(0, 2);
  EXPECT_EQ(g.Cells(0, 0), "0,1");
  EXPECT_EQ(g.Cells(0, 1), "0,2");
  EXPECT_EQ(g.Cells(2, 2), "2,0");
  EXPECT_EQ(g.RowHeight(2), 40);
}

// A cell remembers the element value its text was made from until anything
// else writes it; the value travels with the text.
TEST(StringGrid, ElementTextsKeepTheirValueUntilWritten) {
  TStringGrid g = Labelled(4, 3);
  constexpr std::uint64_t kHalf = 0x3FE0000000000000;  // the bits of 0.5
  EXPECT_EQ(g.ElementCellLength(1, 1, kHalf), -1);
  g.SetElementCell(1, 1, "0.5", kHalf);
  EXPECT_EQ(g.Cells(1, 1), "0.5");
  EXPECT_EQ(g.ElementCellLength(1, 1, kHalf), 3);
  EXPECT_EQ(g.ElementCellLength(1, 1, 0), -1);      // another value
  EXPECT_EQ(g.ElementCellLength(9, 1, kHalf), -1);  // outside
  g.MoveColumn(1, 3);
  EXPECT_EQ(g.ElementCellLength(3, 1, kHalf), 3);
  EXPECT_EQ(g.ElementCellLength(1, 1, kHalf), -1);
  TStringGrid copy = g;
  EXPECT_EQ(copy.ElementCellLength(3, 1, kHalf), 3);
  g.SetRowCount(2);
  g.SetRowCount(3);  // the cell stays
  EXPECT_EQ(g.ElementCellLength(3, 1, kHalf), 3);
  g.SetCells(3, 1, "0.5");
  EXPECT_EQ(g.ElementCellLength(3, 1, kHalf), -1);
  // A long text too.
  const std::string wide(40, '7');
  g.SetElementCell(2, 2, wide, kHalf);
  TStringGrid other = g;
  EXPECT_EQ(other.ElementCellLength(2, 2, kHalf), 40);
  EXPECT_EQ(other.Cells(2, 2), wide);
}

// Texts given as words, a row at a time: each its bytes up to its size, over
// a short text and over a long one (whose string goes); a size of 0 and a
// column outside the grid leave the cells as they are, and the row counts as
// one change.
TEST(StringGrid, ElementTextsGivenAsWords) {
  TStringGrid g = Labelled(4, 3);
  constexpr std::uint64_t kHalf = 0x3FE0000000000000;
  auto word = [](const char* eight) {
    std::uint64_t w;
    std::memcpy(&w, eight, sizeof w);
    return w;
  };
  g.SetCells(2, 1, "a text longer than the cell's own bytes");
  const std::int32_t cols[] = {1, 2, 3, 4, -1};
  const std::uint64_t words[] = {word("-0.12345"), word("1234567?"), word("0.5XXXXX"),
                                 word("00000000"), word("00000000")};
  const std::uint64_t sizes[] = {8, 7, 0, 8, 8};
  const std::uint64_t bits[] = {kHalf, kHalf, kHalf, kHalf, kHalf};
  std::uint64_t revision = g.Revision();
  g.SetElementWords(1, 5, cols, words, sizes, bits);
  EXPECT_EQ(g.Revision(), revision + 1);
  EXPECT_EQ(g.Cells(1, 1), "-0.12345");
  EXPECT_EQ(g.ElementCellLength(1, 1, kHalf), 8);
  EXPECT_EQ(g.Cells(2, 1), "1234567");
  EXPECT_EQ(g.ElementCellLength(2, 1, kHalf), 7);
  EXPECT_EQ(g.Cells(3, 1), "3,1");  // size 0
  EXPECT_EQ(g.ElementCellLength(3, 1, kHalf), -1);
  EXPECT_EQ(g.Cells(0, 2), "0,2");  // the cell after the row's last
  EXPECT_EQ(g.Cells(3, 0), "3,0");  // the cell before its first
  // A shorter text from another value over a word's text, then a long one.
  const std::uint64_t zero = 0, three = 3, half = word("0.5XXXXX");
  g.SetElementWords(1, 1, cols, &half, &three, &zero);
  EXPECT_EQ(g.Cells(1, 1), "0.5");
  EXPECT_EQ(g.ElementCellLength(1, 1, 0), 3);
  EXPECT_EQ(g.ElementCellLength(1, 1, kHalf), -1);
  g.SetElementCell(2, 1, std::string(20, '9'), kHalf);
  EXPECT_EQ(g.Cells(2, 1), std::string(20, '9'));
  // A row outside the grid: nothing written, no change.
  revision = g.Revision();
  g.SetElementWords(3, 5, cols, words, sizes, bits);
  g.SetElementWords(-1, 5, cols, words, sizes, bits);
  EXPECT_EQ(g.Revision(), revision);
}

TEST(StringGrid, FocusAndSelection) {
  TStringGrid g;  // 5 x 5
  // Focusing collapses the selection to that one cell. A GridRect lists left, top, right, bottom.
  g.FocusCell(3, 2);
  EXPECT_EQ(g.Selection(), (GridRect{3, 2, 3, 2}));
  // Corners given in the wrong order are sorted, and the focus stays where it was.
  g.SetSelection({4, 4, 2, 1});
  EXPECT_EQ(g.Selection(), (GridRect{2, 1, 4, 4}));
  EXPECT_EQ(g.Col(), 3);
  g.SetSelection({0, 0, 9, 9});  // clamped to the non-fixed cells
  EXPECT_EQ(g.Selection(), (GridRect{1, 1, 4, 4}));
  // Each coordinate is clamped on its own: column 9 to the last, 4, and row 0 to the first below
  // the fixed one, 1.
  g.FocusCell(9, 0);
  EXPECT_EQ(g.Col(), 4);
  EXPECT_EQ(g.Row(), 1);
  g.SetRowCount(2);  // shrinking pulls focus and selection in
  g.FocusCell(4, 1);
  g.SetColCount(3);
  EXPECT_EQ(g.Col(), 2);
  EXPECT_EQ(g.Selection(), (GridRect{2, 1, 2, 1}));
}

TEST(StringGrid, EveryChangeIsCounted) {
  TStringGrid g;
  auto last = g.Revision();
  // Compares with the last revision seen and then moves that mark on, so each call reports only
  // what happened since the previous one. A step of more than one also counts.
  auto changed = [&] {
    const bool c = g.Revision() > last;
    last = g.Revision();
    return c;
  };
  g.SetCells(1, 1, "a");
  EXPECT_TRUE(changed());
  g.SetDefaultDrawing(false);
  EXPECT_TRUE(changed());
  g.SetEditorMode(true);
  EXPECT_TRUE(changed());
  g.IncludeOption(GridOption::goEditing);
  EXPECT_TRUE(changed());
  g.SetTopRow(3);
  EXPECT_TRUE(changed());
  g.MoveRow(1, 2);
  EXPECT_TRUE(changed());
  g.Invalidate();
  EXPECT_TRUE(changed());
  (void)g.Cells(1, 1);
  // Reading a cell must leave the counter alone.
  EXPECT_FALSE(changed());
}

TEST(StringGrid, OptionNamesAsStored) {
  EXPECT_EQ(GridOptionName(GridOption::goFixedVertLine), "goFixedVertLine");
  EXPECT_EQ(GridOptionName(GridOption::goAlwaysShowEditor), "goAlwaysShowEditor");
  EXPECT_EQ(GridOptionName(GridOption::goThumbTracking), "goThumbTracking");
  // Starts with one option set, so the checks show that Include adds and Exclude removes without
  // touching the other.
  GridOptions o{GridOption::goTabs};
  o.Include(GridOption::goColSizing);
  o.Exclude(GridOption::goTabs);
  EXPECT_TRUE(o.Has(GridOption::goColSizing));
  EXPECT_FALSE(o.Has(GridOption::goTabs));
}

}  // namespace
}  // namespace zv
