/*
 * Exercises the matrix options dialog's model in two ways: directly, by filling it from a
 * document, closing it and writing it back, and through the main window's command with scripted
 * answers. Prepare turns the document's settings into field texts, CloseQuery judges and clips
 * those texts, and ApplyTo writes them to the document and its grid. Widths are typed in
 * characters and kept in pixels, 8 to a character, while heights are pixels on both sides.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "MainUnit/MainWindow.h"
#include "Matrixs/MatrixFixture.h"
#include "dialogs/DlgMatrOption.h"

namespace zv::matrix_test {
namespace {

using Texts = std::vector<std::string>;

class DlgMatrOptionTest : public MatrixTest {};

TEST_F(DlgMatrOptionTest, PreparedFromTheDocument) {
  auto doc = WithRows({{1, 2}});
  doc->ColRenum = true;
  TDlgMatrOption d;
  d.Prepare(*doc);
  EXPECT_EQ(d.Edit1.Text, "8");  // 64 pixels are 8 characters
  EXPECT_EQ(d.Edit2.Text, "20");
  EXPECT_FALSE(d.CheckBox1.Checked);
  EXPECT_TRUE(d.CheckBox2.Checked);
  EXPECT_FALSE(d.CheckBox3.Checked);
  EXPECT_TRUE(d.Edit1.Enabled);
  EXPECT_FALSE(d.RadioGroup1.Visible);

  // A structure view's narrow fields offer 8 characters; automatic width
  // locks the width field.
  doc->FildWidth = 3;
  doc->AutoWidth = true;
  d.Prepare(*doc);
  EXPECT_EQ(d.Edit1.Text, "8");
  EXPECT_TRUE(d.CheckBox3.Checked);
  EXPECT_FALSE(d.Edit1.Enabled);
  EXPECT_FALSE(d.Label2.Enabled);
  // Unchecking goes through the click handler because that is what unlocks the width field and its
  // label; the document is not involved.
  d.ClickCheckBox3(false);
  EXPECT_TRUE(d.Edit1.Enabled);
  EXPECT_TRUE(d.Label2.Enabled);

  // The radio group is hidden for the plain document above and appears once the document has a
  // calculation mode; rcQueryCalc selects its second item, index 1.
  doc->Caption = "C = A*2";
  doc->SetRegCalc(rcQueryCalc);
  d.Prepare(*doc);
  EXPECT_TRUE(d.RadioGroup1.Visible);
  EXPECT_EQ(d.RadioGroup1.ItemIndex, 1);
}

TEST_F(DlgMatrOptionTest, ClosingChecksAndClipsTheFields) {
  struct Case {
    std::string width, height;
    bool closes;
    std::string widthAfter, heightAfter;
  };
  // Numbers above the limits are clipped and the dialog closes: 25 becomes 20 characters, 50
  // becomes 40 pixels. Accepted text is rewritten as a plain number, so " 3" gives "3" and "+7"
  // gives "7". Zero, negative, empty, fractional and non-numeric texts are refused and left as
  // typed, and so is 99999, which is not clipped.
  const std::vector<Case> cases = {
      {"8", "20", true, "8", "20"},          {"25", "50", true, "20", "40"},
      {" 3", "+7", true, "3", "7"},          {"0", "20", false, "0", "20"},
      {"8", "-1", false, "8", "-1"},         {"", "20", false, "", "20"},
      {"8", "2.5", false, "8", "2.5"},       {"x", "20", false, "x", "20"},
      {"99999", "20", false, "99999", "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width + " / " + c.height);
    // The desktop is shared by all cases, so messages of an earlier refusal would otherwise be
    // counted again.
    desktop.Messages.clear();
    TDlgMatrOption d;
    d.Edit1.Text = c.width;
    d.Edit2.Text = c.height;
    EXPECT_EQ(d.CloseQuery(), c.closes);
    EXPECT_EQ(d.Edit1.Text, c.widthAfter);
    EXPECT_EQ(d.Edit2.Text, c.heightAfter);
    EXPECT_EQ(desktop.MessageTexts(), c.closes ? Texts{} : Texts{"Неверный ввод!"});
  }
}

TEST_F(DlgMatrOptionTest, AppliedSettingsShowAtOnce) {
  auto doc = WithRows({{1, 2}, {3, 4}});
  TDlgMatrOption d;
  d.Prepare(*doc);
  d.CheckBox1.Checked = true;
  // 12 characters become 12 * 8 = 96 pixels, in the document and in the grid's columns alike.
  d.Edit1.Text = "12";
  d.Edit2.Text = "30";
  d.ApplyTo(*doc);
  EXPECT_TRUE(doc->RowRenum);
  EXPECT_EQ(doc->FildWidth, 96);
  EXPECT_EQ(doc->FildHeight, 30);
  EXPECT_EQ(doc->SGrid.ColWidth(1), 96);
  EXPECT_EQ(doc->SGrid.RowHeight(2), 30);
  EXPECT_EQ(doc->SGrid.GridLineWidth(), 1);

  // Low heights: the structure view with square cells and no grid lines.
  for (auto [typed, height] : {std::pair{"10", 3}, {"15", 3}, {"4", 4}}) {
    // The typed width is still 12 here, yet the height decides both sizes: 10 and 15 fall to 3,
    // while 4 stays 4.
    d.Edit2.Text = typed;
    d.ApplyTo(*doc);
    EXPECT_EQ(doc->FildHeight, height) << typed;
    EXPECT_EQ(doc->FildWidth, height) << typed;
    EXPECT_EQ(doc->SGrid.GridLineWidth(), 0) << typed;
    EXPECT_EQ(doc->SGrid.ColWidth(2), height) << typed;
  }
  // 16 is the first height that keeps the normal view, the neighbour of 15 above, and the grid
  // lines return.
  d.Edit2.Text = "16";
  d.ApplyTo(*doc);
  EXPECT_EQ(doc->SGrid.GridLineWidth(), 1);

  // Automatic width fits the columns to their texts.
  d.ClickCheckBox3(true);
  d.ApplyTo(*doc);
  EXPECT_TRUE(doc->AutoWidth);
  // Every text in the column is one character long: 8 pixels for it plus 4 of margin.
  EXPECT_EQ(doc->SGrid.ColWidth(1), 8 * 1 + 4);
}

TEST_F(DlgMatrOptionTest, TheCommandAppliesOnlyAfterOk) {
  Tsimply& window = frame;
  window.AppIdle();
  TMatrix* doc = ChildWithRows({{1, 2}});
  window.AppIdle();
  ASSERT_TRUE(window.CommandState("DrawMatrParam").Enabled);

  // An answer runs while the command shows the dialog, and its result stands for OK or Cancel.
  // CloseQuery succeeds here, so only the false result keeps the width at 64.
  desktop.DialogAnswers.push_back([](TDialogModel& m) {
    auto& d = dynamic_cast<TDlgMatrOption&>(m);
    d.Edit1.Text = "25";
    EXPECT_TRUE(d.CloseQuery());
    return false;  // Cancel
  });
  window.RunCommand("DrawMatrParam");
  EXPECT_EQ(doc->FildWidth, 64);

  desktop.DialogAnswers.push_back([](TDialogModel& m) {
    auto& d = dynamic_cast<TDlgMatrOption&>(m);
    d.Edit1.Text = "25";
    return d.CloseQuery();
  });
  window.RunCommand("DrawMatrParam");
  // The typed 25 was clipped to 20 characters by CloseQuery, hence 20 * 8 = 160.
  EXPECT_EQ(doc->FildWidth, 160);
  EXPECT_EQ(desktop.DialogsShown, (Texts{"TDlgMatrOption", "TDlgMatrOption"}));
}

// OK with the settings as they were leaves the document unmodified and
// writes no protocol record, also with automatic width (whose refresh would).
TEST_F(DlgMatrOptionTest, OkThatChangesNothingChangesNothing) {
  // The process id keeps test programs running at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zv-options-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  desktop.Directory = dir.string();
  Tsimply& window = frame;
  window.AppIdle();
  TMatrix* doc = ChildWithRows({{1, 2}});
  doc->Protocol = true;
  const std::filesystem::path protocol = dir / doc->ProtocolFileName();
  for (bool autoWidth : {false, true}) {
    SCOPED_TRACE(autoWidth);
    // Automatic width is set before the flag and the protocol file are cleared, so that traces of
    // this setup are not taken for the dialog's.
    doc->SetAutoWidth(autoWidth);
    doc->Modified = false;
    std::filesystem::remove(protocol);
    window.AppIdle();
    // CloseQuery still rewrites the fields, so this also shows that a round trip through the texts
    // does not count as a change.
    desktop.DialogAnswers.push_back(
        [](TDialogModel& m) { return dynamic_cast<TDlgMatrOption&>(m).CloseQuery(); });
    window.RunCommand("DrawMatrParam");
    EXPECT_FALSE(doc->Modified);
    EXPECT_FALSE(std::filesystem::exists(protocol));

    // A change is applied, and with automatic width the grid is refreshed.
    const bool renumbered = !doc->RowRenum;
    desktop.DialogAnswers.push_back([](TDialogModel& m) {
      auto& d = dynamic_cast<TDlgMatrOption&>(m);
      d.CheckBox1.Checked = !d.CheckBox1.Checked;
      return d.CloseQuery();
    });
    window.RunCommand("DrawMatrParam");
    EXPECT_EQ(doc->RowRenum, renumbered);
    // Renumbering alone leaves the document unmodified; the refresh that comes with automatic
    // width is what marks it.
    EXPECT_EQ(doc->Modified, autoWidth);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zv::matrix_test
