// The insert/delete lines dialog's model: its texts for each use, what the
// count field reads, and its gestures.

#include <gtest/gtest.h>

#include "dialogs/InsDelLinesDlg.h"

namespace zv {
namespace {

// One use of the dialog: what Prepare is given, then the two labels and the two side texts
// expected from it.
struct PrepareCase {
  const char* name;
  TLineEdit edit;
  LineKind lines;
  std::int32_t line;
  const char *label1, *label2, *after, *before;
};

class InsDelPrepare : public testing::TestWithParam<PrepareCase> {};

// A count of 7 and the second side are set first, so the checks at the end prove that Prepare
// resets both rather than that a new dialog starts that way.
TEST_P(InsDelPrepare, LabelsAndSides) {
  const PrepareCase& c = GetParam();
  TDlgInsDelLines dialog;
  dialog.SetCountText("7");
  dialog.SelectItem(1);
  dialog.Prepare(c.edit, c.lines, c.line);
  EXPECT_EQ(dialog.Label1, c.label1);
  EXPECT_EQ(dialog.Label2, c.label2);
  EXPECT_EQ(dialog.Items, (std::vector<std::string>{c.after, c.before}));
  // Every use starts at one line after the marked one.
  EXPECT_EQ(dialog.CountText, "1");
  EXPECT_EQ(dialog.ItemIndex, 0);
  EXPECT_EQ(dialog.Result().Count, 1);
  EXPECT_TRUE(dialog.Result().After);
}

// The line number is right-aligned in at least four places after a space: 2 gets three spaces of
// padding, 17 gets two, and 12345 is wider than the field and is shown whole. Columns and rows
// also take different endings after the number.
INSTANTIATE_TEST_SUITE_P(
    Dialog, InsDelPrepare,
    testing::Values(PrepareCase{"InsertColumns", TLineEdit::Insert, LineKind::Columns, 2,
                                "Вставить", "столбцов", "После    2 -ого столбца",
                                "Перед    2 -ым столбцом"},
                    PrepareCase{"DeleteRows", TLineEdit::Delete, LineKind::Rows, 17, " Убрать ",
                                " строк  ", "После   17 -той строки", "Перед   17 -той строкой"},
                    PrepareCase{"WideNumber", TLineEdit::Insert, LineKind::Rows, 12345, "Вставить",
                                " строк  ", "После 12345 -той строки", "Перед 12345 -той строкой"}),
    [](const auto& info) { return std::string(info.param.name); });

// The field keeps at most three characters, so "1000" becomes "100". They are counted as
// characters, not bytes: "ёж5" takes five bytes in UTF-8 and is kept whole. Text that is not
// entirely a number, or is negative, stays visible but reads as 0.
TEST(InsDelLinesDialog, CountFieldReadsAsTheNumberFieldDoes) {
  struct Case {
    const char* typed;
    const char* kept;
    std::int32_t count;
  };
  for (const Case& c :
       {Case{"2", "2", 2}, Case{"999", "999", 999}, Case{"1000", "100", 100}, Case{"0", "0", 0},
        Case{"-5", "-5", 0}, Case{"abc", "abc", 0}, Case{"", "", 0}, Case{"+4", "+4", 4},
        Case{"4x", "4x", 0}, Case{"ёж5", "ёж5", 0}}) {
    TDlgInsDelLines dialog;
    dialog.SetCountText(c.typed);
    EXPECT_EQ(dialog.CountText, c.kept) << c.typed;
    EXPECT_EQ(dialog.Count(), c.count) << c.typed;
  }
}

TEST(InsDelLinesDialog, ArrowsAndSideListStayInRange) {
  TDlgInsDelLines dialog;
  dialog.Prepare(TLineEdit::Insert, LineKind::Columns, 1);
  // From the prepared 1, the first step reaches 0 and the second must stay there; likewise 998
  // goes to 999 and stops.
  dialog.StepCount(-1);
  dialog.StepCount(-1);
  EXPECT_EQ(dialog.CountText, "0");
  dialog.SetCountText("998");
  dialog.StepCount(1);
  dialog.StepCount(1);
  EXPECT_EQ(dialog.Count(), 999);
  // Unreadable text counts as 0, so a step up replaces it with 1.
  dialog.SetCountText("abc");
  dialog.StepCount(1);
  EXPECT_EQ(dialog.CountText, "1");
  dialog.SelectItem(1);
  EXPECT_FALSE(dialog.After());
  // Indexes on either side of the two-item list are ignored, and the earlier choice of 1 stands.
  dialog.SelectItem(2);
  dialog.SelectItem(-1);
  EXPECT_EQ(dialog.ItemIndex, 1);
}

}  // namespace
}  // namespace zv
