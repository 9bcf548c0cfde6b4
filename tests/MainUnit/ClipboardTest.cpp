/*
 * Checks the text form of a matrix both ways: a store is exported to clipboard text and read back,
 * and foreign tables are split into lines, judged for shape and turned into a store or refused.
 * Two parameterised suites pair a short text with the size it must give or the exact refusal it
 * must cause. The remaining tests generate texts to probe the limits: long lines, the largest
 * number of elements, values out of range and random bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "MainUnit/Clipboard.h"

namespace zv {
namespace {

// The values are taken row by row, so in a 2 x 3 store the fourth one lands at (2, 1). The list
// must hold at least rows * cols values, because the iterator is not checked against its end.
std::unique_ptr<TMassiv> Store(std::int32_t rows, std::int32_t cols,
                               std::initializer_list<Extended> values) {
  auto m = std::make_unique<TMassiv>(rows, cols, 0);
  auto v = values.begin();
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) m->SetElement(i, j, *v++);
  return m;
}

TEST(ClipboardExport, WritesTabsDecimalCommasAndCarriageReturnsOnly) {
  auto m = Store(2, 3, {1.5L, 2, 3, 4, 5, 6.25L});
  const std::string text = ClipboardExportText(*m);
  EXPECT_EQ(text, "1,5\t2\t3\r4\t5\t6,25\r");
  // The program's own export reads back as the same matrix.
  auto back = ClipboardMatrix(text);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->SameAs(*m));
}

TEST(ClipboardExport, KeepsFullPrecisionAndExponents) {
  auto m = Store(1, 3, {1.0L / 3, -1e20L, 0.0L});
  const std::string text = ClipboardExportText(*m);
  EXPECT_EQ(text.back(), '\r');
  auto back = ClipboardMatrix(text);
  ASSERT_NE(back, nullptr);
  // 15 digits read back give the same element value exactly.
  EXPECT_EQ(double(back->Element(1, 1)), double(Real(1.0L / 3)));
  EXPECT_EQ(double(back->Element(1, 2)), double(Real(-1e20L)));
}

struct TableCase {
  const char* name;
  const char* text;
  // When this is false the expected sizes are not compared, so refused cases just carry zeros
  // there.
  bool table;
  std::int32_t rows, cols;
};

class ClipboardTable : public testing::TestWithParam<TableCase> {};

TEST_P(ClipboardTable, RecognisesTablesOfNumbers) {
  const auto& c = GetParam();
  // Starting from -1 makes the parser write both counts: the no_lines case expects 0 x 0, and
  // zeros left over from initialisation would pass unnoticed.
  std::int32_t rows = -1, cols = -1;
  const bool table = ParseClipboardTable(SplitClipboardLines(c.text), rows, cols);
  EXPECT_EQ(table, c.table);
  if (c.table) {
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(cols, c.cols);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Import, ClipboardTable,
    testing::Values(TableCase{"spreadsheet_crlf", "1\t2\r\n3\t4\r\n", true, 2, 2},
                    TableCase{"lf_only", "1\t2\n3\t4", true, 2, 2},
                    TableCase{"cr_only", "1,5\r2\r", true, 2, 1},
                    TableCase{"trailing_tab_adds_no_field", "1\t2\t\r3\t4", true, 2, 2},
                    TableCase{"ragged_lines", "1\t2\r3", false, 0, 0},
                    TableCase{"empty_first_line", "\r1\t2", false, 0, 0},
                    TableCase{"empty_middle_line", "1\r\r2", false, 0, 0},
                    TableCase{"empty_field", "1\t\t2", false, 0, 0},
                    TableCase{"words", "Итого\t5", false, 0, 0},
                    TableCase{"no_lines", "", true, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardImport, ReadsLinesOfAnyLength) {
  std::string line(300, '1');
  EXPECT_EQ(SplitClipboardLines(line + "\r\n2\n"), (std::vector<std::string>{line, "2"}));
  // The second argument caps the characters kept of a line: with 3, "12345" becomes "123" and its
  // tail is dropped, not carried into the next line.
  EXPECT_EQ(SplitClipboardLines("12345\n67", 3), (std::vector<std::string>{"123", "67"}));
  // 80 columns of a spreadsheet, 5 to 6 characters a field: 450 characters.
  std::string row;
  for (int j = 1; j <= 80; ++j) row += std::to_string(j) + ",125" + (j < 80 ? "\t" : "\r\n");
  ASSERT_GT(row.size(), 255u);
  // Each copy of the row ends in CR LF, so joining two gives two lines; the last field, "80,125",
  // must read as 80.125.
  auto m = ClipboardMatrix(row + row);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->nCol(), 80);
  EXPECT_EQ(m->Element(2, 80).AsDouble(), 80.125);
}

struct RefusalCase {
  const char* name;
  const char* text;
  std::string refusal;
};

class ClipboardRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(ClipboardRefusal, SaysWhyATextIsNotTaken) {
  const TClipboardReading reading = ReadClipboardMatrix(GetParam().text);
  EXPECT_EQ(reading.Store, nullptr);
  EXPECT_EQ(reading.Refusal, GetParam().refusal);
}

// Lines and fields are counted from 1 in the messages. A tab decides between two of them: "4\t5\t"
// under three columns reports an empty field, while "3" under two columns, with no tab after it,
// reports a line shorter than the first.
INSTANTIATE_TEST_SUITE_P(
    Import, ClipboardRefusal,
    testing::Values(
        // A spreadsheet range with an empty cell, inside a line or at its end.
        RefusalCase{"empty_inner_cell", "1\t2\r\n3\t\t4\r\n",
                    "Буфер обмена: не таблица чисел — пустое поле в строке 2"},
        RefusalCase{"empty_last_cell", "1\t2\t3\r\n4\t5\t\r\n",
                    "Буфер обмена: не таблица чисел — пустое поле в строке 2"},
        RefusalCase{"blank_cell", "1\t \r\n", "Буфер обмена: не таблица чисел — пустое поле в строке 1"},
        RefusalCase{"word", "1\t2\r3\tИтого", "Буфер обмена: не таблица чисел — не число в строке 2, поле 2"},
        RefusalCase{"prose", "Hello", "Буфер обмена: не таблица чисел — не число в строке 1, поле 1"},
        RefusalCase{"short_line", "1\t2\r3", "Буфер обмена: не таблица чисел — строка 2 короче первой"},
        RefusalCase{"long_line", "1\r2\t3", "Буфер обмена: не таблица чисел — строка 2 длиннее первой"},
        RefusalCase{"empty_line", "1\r\r2", "Буфер обмена: не таблица чисел — пустая строка 2"},
        RefusalCase{"empty_first_line", "\r1", "Буфер обмена: не таблица чисел — пустая строка 1"},
        RefusalCase{"beyond_the_element_range", "1\t1e300",
                    "Буфер обмена: число вне диапазона в строке 1, поле 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardRefusal, TooLargeTablesSaySo) {
  std::string tall;
  for (int i = 0; i < 20000; ++i) tall += "1\n";
  std::string wide = "1";
  for (int i = 0; i < 12000; ++i) wide += "\t1";
  // These hold 20,000, 12,001 and 24,002 numbers, so too many lines, too many fields and both
  // together must end in the same message.
  for (const std::string& text : {tall, wide, wide + "\r" + wide}) {
    const TClipboardReading reading = ReadClipboardMatrix(text);
    EXPECT_EQ(reading.Store, nullptr);
    EXPECT_EQ(reading.Refusal, "Буфер обмена: в таблице больше 10920 чисел");
  }
  EXPECT_EQ(ReadClipboardMatrix("1\t2\r").Refusal, "");
}

// 91 rows of 120 elements (239 characters a line) fill a store exactly; one row
// more is too many.
TEST(ClipboardImport, TakesEveryElementOfTheLargestTable) {
  // The digit depends on both indices, so a shifted element shows up: (1, 1) holds 8, (1, 2) holds
  // 9 and (2, 1) holds 5.
  const auto table = [](int rows) {
    std::string text;
    for (int i = 1; i <= rows; ++i) {
      for (int j = 1; j <= 120; ++j) {
        text += std::to_string((i * 7 + j) % 10);
        text += j < 120 ? "\t" : "\r\n";
      }
    }
    return text;
  };
  auto m = ClipboardMatrix(table(91));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->mRow(), 91);
  ASSERT_EQ(m->nCol(), 120);
  for (int i = 1; i <= 91; ++i)
    for (int j = 1; j <= 120; ++j)
      ASSERT_EQ(m->Element(i, j).AsDouble(), (i * 7 + j) % 10) << i << "," << j;
  // 92 * 120 is 11,040, above the 10,920 elements that 91 rows fill.
  EXPECT_EQ(ClipboardMatrix(table(92)), nullptr);
}

TEST(ClipboardImport, IgnoresTablesNoStoreCanHold) {
  std::string tall;
  for (int i = 0; i < 20000; ++i) tall += "1\n";
  EXPECT_EQ(ClipboardMatrix(tall), nullptr);
  std::string wide = "1";
  for (int i = 0; i < 126; ++i) wide += "\t1";  // 127 columns fit in 255 characters
  std::string many;
  for (int i = 0; i < 100; ++i) many += wide + "\r";  // 12,700 elements
  EXPECT_EQ(ClipboardMatrix(many), nullptr);
  EXPECT_EQ(ClipboardMatrix("1e300\t1"), nullptr);  // beyond the element range
  // One such line alone is accepted, so the hundred lines above fail by their number of elements
  // and not by their width.
  EXPECT_NE(ClipboardMatrix(wide), nullptr);
}

TEST(ClipboardImport, SurvivesAnyBytes) {
  // A fixed seed keeps a failure repeatable.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 3000);
  for (int n = 0; n < 300; ++n) {
    std::string text;
    for (int k = length(random); k > 0; --k) text += char(byte(random));
    auto m = ClipboardMatrix(text);
    // Refusing random bytes is a valid outcome; what matters is that a store, if one is made,
    // stays within the limit. The product is taken in 64 bits so that it cannot wrap.
    if (m) {
      EXPECT_LE(std::int64_t(m->mRow()) * m->nCol(), MaxElements);
    }
  }
  EXPECT_NE(ClipboardMatrix("-1\t+2\r.5\t3e2"), nullptr);
}

}  // namespace
}  // namespace zv
