/*
 * Drives the new-matrix dialog by simulated gestures and checks its controls, its stored results
 * and the messages on a scripted desktop. A use runs from a buffer shape through Activate, which
 * fills the controls only while DlgFresh is set, then through typing and clicks to CloseQuery.
 * CloseQuery(true) checks the input and stores the results, or refuses and leaves the dialog as
 * typed, while CloseQuery(false) cancels; an accepted or cancelled closing sets DlgFresh again.
 * The name counter and the installed frame services live outside the dialog, so fixtures that
 * install their own frame must put the main window back. The last tests use the program's own
 * dialog from NewWinDlg() instead of a local one.
 */
#include <gtest/gtest.h>

#include <set>

#include "Formulas/Formula.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/FrameServices.h"
#include "Matrixs/Matrix.h"
#include "dialogs/NewWinDlg.h"

namespace zv {
namespace {

// The main window as the dialog sees it: the names of the open windows and a
// buffer shape.
class FakeFrame : public FrameServices, public TNewWinDlg::Services {
 public:
  TBufferShape Buffer;
  std::set<std::string> Names;  // upper case
  TBufferShape BufferShape() override { return Buffer; }
  // The header is reduced to its name and upper-cased before the lookup, so both "b1" and "B1 = A"
  // find the entry "B1". An entry of Names that is not in upper case would not be found. The
  // window argument plays no part.
  bool NameInUse(const TMatrix*, const std::string& name) override {
    return Names.count(UpperAscii(HeaderName(name))) > 0;
  }
};

// One FakeFrame serves in two roles: installed as the global frame services and handed to the
// dialog as its own Services, so both see the same names and buffer.
class NewWinDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFrameServices(&frame); }
  // The global pointer must leave the fake before the fixture's members are destroyed, and bench,
  // declared first, is destroyed last.
  void TearDown() override { SetFrameServices(&bench.Main()); }
  // Opens the dialog from a buffer of the given shape.
  void Open(TBufferShape shape) {
    // The shape has to be in place before Activate reads it. On a dialog that is still open,
    // DlgFresh is false and the new shape has no effect.
    frame.Buffer = shape;
    dlg.Activate();
  }
  std::vector<std::string> Messages() const { return desk.MessageTexts(); }

  // Declaration order matters: desk refers into bench, and dlg keeps the address of frame, so each
  // is built after what it depends on and destroyed before it.
  Workbench bench;
  ScriptedDesktop& desk = bench.Desk();
  FakeFrame frame;
  TNewWinDlg dlg{&frame};
};

// The state before the first Activate, when no buffer has been read yet. The formula controls and
// the bounds of a random start are hidden, and the name counter stands at 1, so NN1 is the first
// name to be offered.
TEST_F(NewWinDlgTest, StartState) {
  EXPECT_EQ(dlg.DialogName(), "TNewWinDlg");
  EXPECT_STREQ(newwin::Caption, "Определение матрицы");
  EXPECT_TRUE(dlg.DlgFresh);
  EXPECT_FALSE(dlg.FormulaControlsShown);
  EXPECT_EQ(dlg.RadioGroup1.ItemIndex, 2);
  EXPECT_FALSE(dlg.RadioGroup1.Visible);
  EXPECT_FALSE(dlg.BitBtn1.Visible);
  EXPECT_EQ(dlg.RadioGroup2.ItemIndex, 0);
  EXPECT_FALSE(dlg.Edit5.Visible);
  EXPECT_FALSE(dlg.Label9.Visible);
  EXPECT_EQ(Extended(dlg.DlgLow), 0.0L);
  EXPECT_EQ(Extended(dlg.DlgHigh), 1.0L);
  EXPECT_EQ(dialogState().NewNameCounter, 1);
}

TEST_F(NewWinDlgTest, FreshActivationOffersTheBufferShape) {
  Open({.Rows = 3, .LeftCount = 4});
  EXPECT_EQ(dlg.Edit1.Text, "3");
  EXPECT_EQ(dlg.Edit2.Text, "4");
  EXPECT_EQ(dlg.Edit4.Text, "0");
  EXPECT_FALSE(dlg.CheckBox3.Checked);
  EXPECT_EQ(dlg.Edit5.Text, "0");
  EXPECT_EQ(dlg.Edit6.Text, "1");
  EXPECT_EQ(dlg.ComboBox1.Text, "NN1");
  EXPECT_EQ(dlg.ComboBox1.SelStart, 0);
  // The whole default name is selected, all three characters of "NN1", and the header has the
  // focus, so the first key typed replaces it.
  EXPECT_EQ(dlg.ComboBox1.SelLength, 3);
  EXPECT_EQ(dlg.Focused, "ComboBox1");
  EXPECT_FALSE(dlg.DlgFresh);
}

// A simplex buffer of 4 rows is offered as 4 - 1 = 3 rows. The right part is then fixed at one
// column, which is why both its box and its count are locked.
TEST_F(NewWinDlgTest, SimplexBufferOffersOneRowLessWithItsRightPart) {
  Open({.Rows = 4, .LeftCount = 3, .RPCount = 1, .SimplMet = true, .IntMatrix = true});
  EXPECT_EQ(dlg.Edit1.Text, "3");
  EXPECT_EQ(dlg.Edit2.Text, "3");
  EXPECT_EQ(dlg.Edit4.Text, "1");
  EXPECT_TRUE(dlg.CheckBox4.Checked);
  EXPECT_TRUE(dlg.CheckBox3.Checked);
  EXPECT_FALSE(dlg.CheckBox3.Enabled);
  EXPECT_TRUE(dlg.CheckBox7.Checked);
  EXPECT_FALSE(dlg.Edit4.Enabled);
}

TEST_F(NewWinDlgTest, RightPartBufferSetsTheRightPartBox) {
  Open({.Rows = 2, .LeftCount = 3, .RPCount = 2});
  EXPECT_EQ(dlg.Edit4.Text, "2");
  EXPECT_TRUE(dlg.CheckBox3.Checked);
  // Without the simplex flag the count stays open to editing, although it was filled from the
  // buffer in the same way.
  EXPECT_TRUE(dlg.Edit4.Enabled);
}

// The buffer's symmetric flag has to bring the same locks as a click on the symmetric box: square
// is forced, and the right part and simplex are ruled out.
TEST_F(NewWinDlgTest, SymmetricBufferLocksTheShape) {
  Open({.Rows = 3, .LeftCount = 3, .Simetric = true});
  EXPECT_TRUE(dlg.CheckBox2.Checked);
  EXPECT_TRUE(dlg.CheckBox1.Checked);
  EXPECT_FALSE(dlg.CheckBox1.Enabled);
  EXPECT_FALSE(dlg.Edit2.Enabled);
  EXPECT_FALSE(dlg.CheckBox3.Enabled);
  EXPECT_FALSE(dlg.CheckBox4.Enabled);
  EXPECT_FALSE(dlg.Edit4.Enabled);
  EXPECT_FALSE(dlg.Label6.Enabled);
}

// The second preparation starts from controls that the first one locked. It must still replace the
// disabled column count, 3 by 4, and end with the same locks.
TEST_F(NewWinDlgTest, SymmetricBufferTwiceInARowStaysLocked) {
  Open({.Rows = 3, .LeftCount = 3, .Simetric = true});
  dlg.CloseQuery(false);
  Open({.Rows = 4, .LeftCount = 4, .Simetric = true});
  EXPECT_TRUE(dlg.CheckBox1.Checked);
  EXPECT_FALSE(dlg.CheckBox1.Enabled);
  EXPECT_FALSE(dlg.Edit2.Enabled);
  EXPECT_EQ(dlg.Edit2.Text, "4");
  EXPECT_FALSE(dlg.CheckBox3.Enabled);
  EXPECT_FALSE(dlg.Edit4.Enabled);
}

TEST_F(NewWinDlgTest, SymmetricRule) {
  Open({.Rows = 3, .LeftCount = 4, .RPCount = 2});
  dlg.ClickCheckBox(4);  // simplex first, so the symmetric box has to undo it
  dlg.ClickCheckBox(2);
  EXPECT_TRUE(dlg.CheckBox1.Checked);
  EXPECT_FALSE(dlg.CheckBox1.Enabled);
  // The 4 columns of the buffer give way to the row count, 3, because symmetric implies square.
  EXPECT_EQ(dlg.Edit2.Text, "3");
  EXPECT_FALSE(dlg.Edit2.Enabled);
  EXPECT_FALSE(dlg.CheckBox3.Checked);
  EXPECT_FALSE(dlg.CheckBox3.Enabled);
  EXPECT_FALSE(dlg.CheckBox4.Checked);
  EXPECT_FALSE(dlg.CheckBox4.Enabled);
  // The count goes from the buffer's 2 to 1 by the simplex click, then to 0 by the symmetric one,
  // since a symmetric matrix has no right part here.
  EXPECT_EQ(dlg.Edit4.Text, "0");
  EXPECT_FALSE(dlg.Edit4.Enabled);
  EXPECT_FALSE(dlg.Label6.Enabled);

  // Typing the rows now changes the columns too.
  dlg.SetEditText(1, "5");
  EXPECT_EQ(dlg.Edit2.Text, "5");

  // Locked boxes ignore clicks.
  dlg.ClickCheckBox(1);
  dlg.ClickCheckBox(4);
  EXPECT_TRUE(dlg.CheckBox1.Checked);
  EXPECT_FALSE(dlg.CheckBox4.Checked);

  dlg.ClickCheckBox(2);  // cleared: the boxes are free again, the square stays set
  EXPECT_TRUE(dlg.CheckBox1.Enabled);
  EXPECT_TRUE(dlg.CheckBox1.Checked);
  EXPECT_TRUE(dlg.CheckBox3.Enabled);
  EXPECT_TRUE(dlg.CheckBox4.Enabled);
  EXPECT_TRUE(dlg.Edit4.Enabled);
  EXPECT_TRUE(dlg.Label6.Enabled);
  // Square was left set by the symmetric rule and needs its own click. Only then are the columns
  // free, and they keep the last copied value, 5, when the rows become 7.
  dlg.ClickCheckBox(1);
  EXPECT_TRUE(dlg.Edit2.Enabled);
  dlg.SetEditText(1, "7");
  EXPECT_EQ(dlg.Edit2.Text, "5");  // no longer follows
}

// Square alone copies the rows into the columns at once (6 becomes 2) and again at each later
// change of the rows (9), with the column field disabled so that the two cannot part.
TEST_F(NewWinDlgTest, SquareRule) {
  Open({.Rows = 2, .LeftCount = 6});
  dlg.ClickCheckBox(1);
  EXPECT_EQ(dlg.Edit2.Text, "2");
  EXPECT_FALSE(dlg.Edit2.Enabled);
  dlg.SetEditText(1, "9");
  EXPECT_EQ(dlg.Edit2.Text, "9");
  dlg.ClickCheckBox(1);
  EXPECT_TRUE(dlg.Edit2.Enabled);
}

// The factor boxes are set first so that the simplex click has something to clear. The same click
// cuts the right-hand count from 3 to 1 and locks it.
TEST_F(NewWinDlgTest, SimplexRule) {
  Open({.Rows = 3, .LeftCount = 3, .RPCount = 3});
  dlg.ClickCheckBox(5);
  dlg.ClickCheckBox(6);
  dlg.ClickCheckBox(4);
  EXPECT_TRUE(dlg.CheckBox3.Checked);
  EXPECT_FALSE(dlg.CheckBox3.Enabled);
  EXPECT_EQ(dlg.Edit4.Text, "1");
  EXPECT_FALSE(dlg.Edit4.Enabled);
  EXPECT_FALSE(dlg.Label6.Enabled);
  EXPECT_FALSE(dlg.CheckBox5.Checked);
  EXPECT_FALSE(dlg.CheckBox6.Checked);
  EXPECT_FALSE(dlg.CheckBox5.Enabled);
  EXPECT_FALSE(dlg.CheckBox6.Enabled);

  // Clearing simplex only lifts the locks. Values it forced are not rolled back: the count does
  // not return to 3.
  dlg.ClickCheckBox(4);
  EXPECT_TRUE(dlg.CheckBox3.Enabled);
  EXPECT_TRUE(dlg.CheckBox3.Checked);  // stays set, count 1
  EXPECT_TRUE(dlg.Edit4.Enabled);
  EXPECT_TRUE(dlg.CheckBox5.Enabled);
  EXPECT_TRUE(dlg.CheckBox6.Enabled);
  EXPECT_TRUE(dlg.Label6.Enabled);
}

TEST_F(NewWinDlgTest, RightPartBoxAndCountFollowEachOther) {
  Open({.Rows = 2, .LeftCount = 2});
  // Setting the box by hand supplies the smallest useful count, 1, in place of "0".
  dlg.ClickCheckBox(3);
  EXPECT_EQ(dlg.Edit4.Text, "1");
  dlg.SetEditText(4, "2");
  EXPECT_TRUE(dlg.CheckBox3.Checked);
  dlg.ClickCheckBox(3);  // kept count 2 is dropped
  EXPECT_EQ(dlg.Edit4.Text, "0");
  // Here the typed count sets the box, and the box's own rule must not then overwrite the 2 with
  // its default 1.
  dlg.SetEditText(4, "2");
  EXPECT_TRUE(dlg.CheckBox3.Checked);
  EXPECT_EQ(dlg.Edit4.Text, "2");
  dlg.SetEditText(4, "0");
  EXPECT_FALSE(dlg.CheckBox3.Checked);
  EXPECT_EQ(dlg.Edit4.Text, "0");

  // A count that does not read as a positive integer clears the box and
  // becomes "0"; setting the box again makes it "1".
  for (const char* text : {"x", "-3", "", " "}) {
    // A good count first sets the box, so each bad text is tried from the checked state. From the
    // cleared state a bad text is left as typed instead.
    dlg.SetEditText(4, "4");
    dlg.SetEditText(4, text);
    EXPECT_FALSE(dlg.CheckBox3.Checked) << text;
    EXPECT_EQ(dlg.Edit4.Text, "0") << text;
  }
  dlg.ClickCheckBox(3);
  EXPECT_EQ(dlg.Edit4.Text, "1");
}

TEST_F(NewWinDlgTest, RandomStartShowsTheBounds) {
  Open({});
  // The labels and fields of the bounds are shown only for a random start; choosing zeros hides
  // them again.
  dlg.ClickRadioGroup2(newwin::StartRandom);
  EXPECT_TRUE(dlg.Label8.Visible);
  EXPECT_TRUE(dlg.Edit5.Visible);
  EXPECT_TRUE(dlg.Label9.Visible);
  EXPECT_TRUE(dlg.Edit6.Visible);
  dlg.ClickRadioGroup2(newwin::StartZeros);
  EXPECT_FALSE(dlg.Edit5.Visible);
  EXPECT_FALSE(dlg.Edit6.Visible);
  // An index outside the group is ignored, and the earlier choice stays.
  dlg.ClickRadioGroup2(7);  // no such item
  EXPECT_EQ(dlg.RadioGroup2.ItemIndex, newwin::StartZeros);
}

// A header counts as a formula when only spaces stand between its name and "=". The name may be
// missing (" =A") and so may the right side ("X1   ="), but a second word, a leading digit or a
// brace before the "=" makes it plain text.
TEST_F(NewWinDlgTest, FormulaHeaderShowsTheFormulaControls) {
  Open({});
  struct Case {
    const char* header;
    bool formula;
  };
  for (const Case c : {Case{"C = A*B", true}, Case{"C=A", true}, Case{"X1   =", true},
                       Case{"C", false}, Case{"C A = B", false}, Case{" =A", true},
                       Case{"1A=B", false}, Case{"{ИМЯ = ФОРМУЛА}", false}}) {
    dlg.SetHeaderText(c.header);
    EXPECT_EQ(dlg.FormulaControlsShown, c.formula) << c.header;
    EXPECT_EQ(dlg.RadioGroup1.Visible, c.formula) << c.header;
    EXPECT_EQ(dlg.BitBtn1.Visible, c.formula) << c.header;
    // Setting the header also collapses the selection, whether or not the text is a formula.
    EXPECT_EQ(dlg.ComboBox1.SelLength, 0);
  }
}

// The three start lines are hints in braces. The first becomes the header text, and since a brace
// cannot start a name, the formula controls stay hidden.
TEST_F(NewWinDlgTest, HeaderListOfTheMainWindow) {
  dlg.FillStartHeaders();
  ASSERT_EQ(dlg.HeaderList.size(), 3u);
  EXPECT_EQ(dlg.HeaderList[0], "{ Список заголовков матриц }");
  EXPECT_EQ(dlg.HeaderList[1], "{Матрица-формула имеет заголовок такого вида :}");
  EXPECT_EQ(dlg.HeaderList[2], "{ИМЯ = ФОРМУЛА}");
  EXPECT_EQ(dlg.ComboBox1.ItemIndex, 0);
  EXPECT_EQ(dlg.ComboBox1.Text, "{ Список заголовков матриц }");
  EXPECT_FALSE(dlg.FormulaControlsShown);

  EXPECT_TRUE(dlg.AddHeader("C = A*B"));
  // A line already in the list is refused with false, and the size stays at 3 + 1 = 4.
  EXPECT_FALSE(dlg.AddHeader("C = A*B"));
  EXPECT_EQ(dlg.HeaderList.size(), 4u);
}

// What HeaderDropDown does depends on whether the list is already open, so the calls to
// HeaderCloseUp between the steps are part of the test.
TEST_F(NewWinDlgTest, DropDownAddsTheTypedHeaderOrTakesTheSelectedLine) {
  dlg.FillStartHeaders();
  Open({});
  dlg.SetHeaderText("B = A+A");
  dlg.HeaderDropDown();
  EXPECT_EQ(dlg.HeaderList.back(), "B = A+A");
  dlg.HeaderCloseUp();
  dlg.HeaderDropDown();  // the same text again is not added twice
  EXPECT_EQ(dlg.HeaderList.size(), 4u);
  dlg.HeaderCloseUp();

  dlg.SetHeaderText("  B");  // no name: not added
  dlg.HeaderDropDown();
  EXPECT_EQ(dlg.HeaderList.size(), 4u);
  dlg.HeaderCloseUp();

  // Lines count from 0, so index 3 is the first one after the three start lines. Selecting it
  // re-evaluates the header and shows the formula controls.
  dlg.SelectHeaderLine(3);
  EXPECT_EQ(dlg.ComboBox1.Text, "B = A+A");
  EXPECT_TRUE(dlg.FormulaControlsShown);
  dlg.SetHeaderText("typed");
  dlg.HeaderDropDown();  // now dropped down: the header takes the selected line
  dlg.HeaderDropDown();
  EXPECT_EQ(dlg.ComboBox1.Text, "B = A+A");
  dlg.SelectHeaderLine(99);  // nothing there
  EXPECT_EQ(dlg.ComboBox1.Text, "B = A+A");
}

// The counter moves from 1 to 2 past the open NN1, then from 2 to 4 past NN2 and NN3. It advances
// only over names in use, so a cancelled dialog does not use up a number and NN4 is offered again.
TEST_F(NewWinDlgTest, DefaultNamesSkipOpenWindowsAndOnlyGrow) {
  frame.Names = {"NN1"};
  Open({});
  EXPECT_EQ(dlg.ComboBox1.Text, "NN2");
  ASSERT_TRUE(dlg.CloseQuery(true));
  EXPECT_EQ(dlg.DlgHeader, "NN2");

  // No document is created in this test, so the set is changed by hand to stand for the windows
  // open at that moment.
  frame.Names = {"NN2", "NN3"};
  dlg.Activate();
  EXPECT_EQ(dlg.ComboBox1.Text, "NN4");
  dlg.CloseQuery(false);

  frame.Names = {};  // NN1 ... NN3 closed: the counter does not go back
  dlg.Activate();
  EXPECT_EQ(dlg.ComboBox1.Text, "NN4");
  EXPECT_EQ(dialogState().NewNameCounter, 4);
}

TEST_F(NewWinDlgTest, ReturningToTheOpenDialogOnlyCollapsesTheSelection) {
  Open({.Rows = 3, .LeftCount = 3});
  dlg.SetEditText(1, "8");
  dlg.SetHeaderText("MYNAME");
  dlg.SetHeaderSelection(2, 3);
  // The different shape would show in Edit1 if the dialog were prepared again; the typed "8"
  // proves that it was not.
  frame.Buffer = {.Rows = 5, .LeftCount = 5};
  dlg.Activate();  // back from the insert-function dialog, say
  EXPECT_EQ(dlg.Edit1.Text, "8");
  EXPECT_EQ(dlg.ComboBox1.Text, "MYNAME");
  EXPECT_EQ(dlg.ComboBox1.SelStart, 2);
  EXPECT_EQ(dlg.ComboBox1.SelLength, 0);
}

TEST_F(NewWinDlgTest, ContentsKeptBetweenUses) {
  dlg.FillStartHeaders();
  Open({.Rows = 3, .LeftCount = 3});
  dlg.ClickCheckBox(1);
  dlg.ClickCheckBox(5);
  dlg.ClickCheckBox(6);
  dlg.ClickCheckBox(8);
  // With integer elements the bounds are floored on closing, so "7.5" is stored as 7. The next
  // preparation writes its texts from the stored bounds, which is why Edit6 then reads "7".
  dlg.ClickCheckBox(7);
  dlg.ClickRadioGroup2(newwin::StartRandom);
  dlg.SetEditText(5, "-2");
  dlg.SetEditText(6, "7.5");
  dlg.SetHeaderText("F = A*A");
  dlg.ClickRadioGroup1(0);
  // Opens the insert-function dialog, so that closing has a visible one to hide.
  dlg.ClickInsertFunction();
  ASSERT_TRUE(dlg.CloseQuery(true));
  EXPECT_FALSE(dlg.InsFunc.Visible);
  EXPECT_FALSE(dlg.RadioGroup1.Visible);
  EXPECT_FALSE(dlg.BitBtn1.Visible);
  EXPECT_FALSE(dlg.FormulaControlsShown);
  EXPECT_TRUE(dlg.DlgFresh);
  EXPECT_EQ(dlg.HeaderList.back(), "F = A*A");  // a formula header enters the list

  // The shape differs from the first in both sizes, so a value left over from the earlier use
  // would be noticed.
  Open({.Rows = 2, .LeftCount = 5});
  // Replaced from the buffer: sizes, integer flag, bounds' texts (from the
  // stored integer bounds), name; cleared: square, factors, automatic width.
  EXPECT_EQ(dlg.Edit1.Text, "2");
  EXPECT_EQ(dlg.Edit2.Text, "5");
  EXPECT_TRUE(dlg.Edit2.Enabled);
  EXPECT_FALSE(dlg.CheckBox7.Checked);
  EXPECT_EQ(dlg.Edit5.Text, "-2");
  EXPECT_EQ(dlg.Edit6.Text, "7");
  EXPECT_EQ(dlg.ComboBox1.Text, "NN1");
  EXPECT_FALSE(dlg.CheckBox1.Checked);
  EXPECT_FALSE(dlg.CheckBox5.Checked);
  EXPECT_FALSE(dlg.CheckBox6.Checked);
  EXPECT_FALSE(dlg.CheckBox8.Checked);
  // Kept: the recalculation and start items, the header list.
  EXPECT_EQ(dlg.RadioGroup1.ItemIndex, 0);
  EXPECT_EQ(dlg.RadioGroup2.ItemIndex, newwin::StartRandom);
  EXPECT_TRUE(dlg.Edit5.Visible);
  EXPECT_EQ(dlg.HeaderList.size(), 4u);
}

// Each result comes from a different rule: the right-hand count 1 from the box alone, the high
// bound from a text with spaces around it, and the header with a space put in after its name.
// DlgCols holds the main columns only, without the right-hand one.
TEST_F(NewWinDlgTest, ValidClosingStoresTheResults) {
  Open({});
  dlg.SetEditText(1, "2");
  dlg.SetEditText(2, "3");
  dlg.ClickCheckBox(3);
  dlg.SetEditText(5, "-1.5");
  dlg.SetEditText(6, " 2.25 ");
  dlg.SetHeaderText("A=B+C");
  ASSERT_TRUE(dlg.CloseQuery(true));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(dlg.DlgRows, 2);
  EXPECT_EQ(dlg.DlgCols, 3);
  EXPECT_EQ(dlg.DlgRightCount, 1);
  EXPECT_EQ(Extended(dlg.DlgLow), -1.5L);
  EXPECT_EQ(Extended(dlg.DlgHigh), 2.25L);
  EXPECT_EQ(dlg.DlgHeader, "A =B+C");
}

// Flooring goes towards minus infinity, not towards zero: 0.5 becomes 0 and 3.7 becomes 3, but
// -0.5 becomes -1.
TEST_F(NewWinDlgTest, IntegerElementsFloorTheBounds) {
  Open({});
  dlg.ClickCheckBox(7);
  dlg.SetEditText(5, "0.5");
  dlg.SetEditText(6, "3.7");
  ASSERT_TRUE(dlg.CloseQuery(true));
  EXPECT_EQ(Extended(dlg.DlgLow), 0.0L);
  EXPECT_EQ(Extended(dlg.DlgHigh), 3.0L);

  dlg.Activate();  // the integer box follows the buffer again
  EXPECT_FALSE(dlg.CheckBox7.Checked);
  dlg.ClickCheckBox(7);
  dlg.SetEditText(5, "-0.5");
  ASSERT_TRUE(dlg.CloseQuery(true));
  EXPECT_EQ(Extended(dlg.DlgLow), -1.0L);
}

// The name part is at most eight characters and is parted from the rest by one added space, even
// when a space is already there: "C = A*B" gets two. A name with nothing after it gets none. Text
// that does not start with a name is kept whole behind the default name and a space, so "7up"
// becomes "NN1 7up" and an empty header "NN1 ".
TEST_F(NewWinDlgTest, HeaderNormalisation) {
  struct Case {
    const char* typed;
    const char* header;
  };
  for (const Case c :
       {Case{"A=B+C", "A =B+C"}, Case{"ABCDEFGHIJ", "ABCDEFGH IJ"}, Case{"C = A*B", "C  = A*B"},
        Case{"X", "X"}, Case{"IX", "IX"}, Case{"I", "I"}, Case{"", "NN1 "},
        Case{" = A", "NN1  = A"}, Case{"7up", "NN1 7up"}}) {
    Open({});
    dlg.SetHeaderText(c.typed);
    ASSERT_TRUE(dlg.CloseQuery(true)) << c.typed;
    EXPECT_EQ(dlg.DlgHeader, c.header) << c.typed;
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NewWinDlgTest, RejectedHeaderAsksForAnotherName) {
  frame.Names = {"B1", "NN1"};
  for (const char* typed : {"sin", "Det = A", "I3", "j10", "LEFT", "Right", "b1", "B1 = A"}) {
    desk.Messages.clear();
    Open({});
    ASSERT_EQ(dlg.ComboBox1.Text, "NN2");
    dlg.SetHeaderText(typed);
    EXPECT_FALSE(dlg.CloseQuery(true)) << typed;
    EXPECT_EQ(Messages(), std::vector<std::string>{" Надо изменить имя матрицы! "}) << typed;
    // The result falls back to the default header, although the combo box itself keeps the refused
    // text.
    EXPECT_EQ(dlg.DlgHeader, "NN2") << typed;  // the default header
    EXPECT_FALSE(dlg.DlgFresh);
    // After a refusal the dialog is still open. Cancelling makes it fresh, and without that the
    // next Open would not offer the default name again.
    dlg.CloseQuery(false);
  }
}

// Sizes must be positive whole numbers within range: 40000 is above 32767, the largest
// std::int16_t. Bounds need a decimal point, not a comma, and 1e300 is refused although a double
// could hold it. The low bound 5 is valid by itself and fails only against a smaller high bound.
TEST_F(NewWinDlgTest, BadInputIsRefused) {
  struct Case {
    int field;
    const char* text;
  };
  for (const Case c : {Case{1, "0"}, Case{1, ""}, Case{1, "2.5"}, Case{1, "40000"}, Case{1, "-1"},
                       Case{2, "0"}, Case{2, "x"}, Case{4, "-1"}, Case{5, "abc"}, Case{6, ""},
                       Case{5, "5"}, Case{6, "1e300"}, Case{5, "1,5"}}) {
    desk.Messages.clear();
    Open({.Rows = 2, .LeftCount = 2});
    // Remembered because a refused closing must leave the stored results untouched.
    const std::int16_t rowsBefore = dlg.DlgRows;
    dlg.SetEditText(c.field, c.text);
    if (c.field == 4) {
      // The count's rule turns a bad count into "0"; a bad count can only come
      // from a field that is set past its rule (as a widget might).
      dlg.Edit4.Text = c.text;
    }
    if (c.field == 5 && std::string(c.text) == "5") dlg.SetEditText(6, "2");  // a > b
    EXPECT_FALSE(dlg.CloseQuery(true)) << c.field << " " << c.text;
    EXPECT_EQ(Messages(), std::vector<std::string>{"Неверный ввод!"}) << c.field << " " << c.text;
    EXPECT_EQ(dlg.DlgRows, rowsBefore);
    // Ends the use, so that the next case starts from a fresh preparation and not from this bad
    // text.
    dlg.CloseQuery(false);
  }
  // The message is a plain box.
  ASSERT_FALSE(desk.Messages.empty());
  EXPECT_EQ(desk.Messages.back().kind, MessageKind::Plain);
}

// The comparison must come before the narrowing. Done afterwards, it would see 1 and 1 and let the
// wrong order pass.
TEST_F(NewWinDlgTest, BoundsAreComparedAsTyped) {
  Open({});
  // Both narrow to 1 in the element format, but a is the larger.
  dlg.SetEditText(5, "1.00000000000001");
  dlg.SetEditText(6, "1");
  EXPECT_FALSE(dlg.CloseQuery(true));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Неверный ввод!"});
  // After the refusal this does not prepare the dialog again, so both bounds are typed anew.
  dlg.Activate();
  dlg.SetEditText(5, "1");
  dlg.SetEditText(6, "1");
  EXPECT_TRUE(dlg.CloseQuery(true));  // a = b is allowed
}

// The header is checked before the numbers, and the first failure ends the check, so one message
// appears and not two.
TEST_F(NewWinDlgTest, RejectedNameWinsOverBadInput) {
  Open({});
  dlg.SetEditText(1, "0");
  dlg.SetHeaderText("sin");
  EXPECT_FALSE(dlg.CloseQuery(true));
  EXPECT_EQ(Messages(), std::vector<std::string>{" Надо изменить имя матрицы! "});
}

// Cancelling skips the checks altogether: both a bad size and a refused name are present, and the
// dialog still closes and hides the insert-function dialog.
TEST_F(NewWinDlgTest, CancelClosesWithoutMessage) {
  Open({});
  dlg.SetEditText(1, "0");
  dlg.SetHeaderText("sin");
  dlg.ClickInsertFunction();
  EXPECT_TRUE(dlg.CloseQuery(false));
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(dlg.InsFunc.Visible);
  EXPECT_TRUE(dlg.DlgFresh);
}

// A refused closing keeps what the user typed (the dialog is not prepared
// again when it becomes active after the message), so that only the mistake
// needs mending.
TEST_F(NewWinDlgTest, RefusedClosingKeepsWhatWasTyped) {
  Open({.Rows = 4, .LeftCount = 4});
  dlg.ClickCheckBox(5);
  dlg.SetEditText(2, "abc");
  dlg.SetHeaderText("Q = A");
  EXPECT_FALSE(dlg.CloseQuery(true));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Неверный ввод!"});
  // The formula header enters the list even though the closing failed on the column count.
  EXPECT_EQ(dlg.HeaderList.back(), "Q = A");
  dlg.Activate();  // the dialog becomes active again after the message
  EXPECT_EQ(dlg.Edit2.Text, "abc");
  EXPECT_EQ(dlg.ComboBox1.Text, "Q = A");
  EXPECT_TRUE(dlg.CheckBox5.Checked);
  EXPECT_TRUE(dlg.RadioGroup1.Visible);  // the header still defines a formula
  EXPECT_TRUE(dlg.FormulaControlsShown);

  // Only the wrong field is mended, and the rest of the first attempt is accepted as it stands.
  dlg.SetEditText(2, "5");
  ASSERT_TRUE(dlg.CloseQuery(true));
  EXPECT_EQ(dlg.DlgCols, 5);
  EXPECT_TRUE(dlg.DlgFresh);
  Open({.Rows = 4, .LeftCount = 4});  // a closed dialog is prepared afresh
  EXPECT_EQ(dlg.Edit2.Text, "4");
  EXPECT_FALSE(dlg.CheckBox5.Checked);

  desk.Messages.clear();
  // The same holds for the other kind of refusal: the rejected name and the changed row count both
  // survive the next activation.
  dlg.SetHeaderText("sin");
  dlg.SetEditText(1, "7");
  EXPECT_FALSE(dlg.CloseQuery(true));
  EXPECT_EQ(Messages(), std::vector<std::string>{" Надо изменить имя матрицы! "});
  dlg.Activate();
  EXPECT_EQ(dlg.ComboBox1.Text, "sin");
  EXPECT_EQ(dlg.Edit1.Text, "7");
}

// The right-part box is cleared in a fresh dialog; typing into its count sets
// the box to the same state and must leave the typed text alone, so that a
// mistyped count reaches the closing check.
TEST_F(NewWinDlgTest, CountOfAClearedRightPartCanBeEmptiedOrMistyped) {
  // The buffer has no right part, so the box starts cleared. From a set box the same texts would
  // turn into "0" and the mistake would not reach CloseQuery.
  Open({.Rows = 2, .LeftCount = 2});
  ASSERT_FALSE(dlg.CheckBox3.Checked);
  for (const char* text : {"", "abc", " "}) {
    dlg.SetEditText(4, text);
    EXPECT_EQ(dlg.Edit4.Text, text);
    EXPECT_FALSE(dlg.CheckBox3.Checked);
  }
  dlg.SetEditText(4, "abc");
  EXPECT_FALSE(dlg.CloseQuery(true));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Неверный ввод!"});
}

// Results() is read after two accepted closings with opposite choices, so that a flag stuck at one
// value would show in one of them.
TEST_F(NewWinDlgTest, ResultsForTheDocument) {
  Open({.Rows = 2, .LeftCount = 2});
  dlg.SetEditText(1, "3");
  dlg.SetEditText(2, "4");
  // No count is typed: the simplex box alone makes RightCount 1.
  dlg.ClickCheckBox(4);
  dlg.ClickCheckBox(7);
  dlg.ClickCheckBox(8);
  dlg.ClickRadioGroup2(newwin::StartRandom);
  dlg.SetEditText(5, "1");
  dlg.SetEditText(6, "9");
  dlg.SetHeaderText("S = A");
  dlg.ClickRadioGroup1(1);
  ASSERT_TRUE(dlg.CloseQuery(true));
  const TNewMatrixRequest r = dlg.Results();
  EXPECT_EQ(r.Rows, 3);
  EXPECT_EQ(r.Cols, 4);
  EXPECT_EQ(r.RightCount, 1);
  EXPECT_EQ(r.Header, "S  = A");
  EXPECT_TRUE(r.Simplex);
  EXPECT_TRUE(r.Integer);
  EXPECT_TRUE(r.AutoWidth);
  EXPECT_FALSE(r.Symmetric);
  EXPECT_FALSE(r.LeftFactor);
  EXPECT_FALSE(r.RightFactor);
  EXPECT_EQ(r.Contents, TInitialContents::Random);
  EXPECT_EQ(r.RegCalc, rcQueryCalc);
  EXPECT_EQ(Extended(r.Low), 1.0L);
  EXPECT_EQ(Extended(r.High), 9.0L);

  // The accepted closing made the dialog fresh, so this prepares it from the 2 x 2 buffer and
  // drops the simplex, integer and width boxes of the first use.
  dlg.Activate();
  dlg.ClickCheckBox(2);
  dlg.ClickCheckBox(5);
  dlg.ClickCheckBox(6);
  // The header is now a default name and the recalculation group is hidden, yet its choice still
  // reaches RegCalc.
  dlg.ClickRadioGroup1(2);
  dlg.ClickRadioGroup2(newwin::StartZeros);
  ASSERT_TRUE(dlg.CloseQuery(true));
  const TNewMatrixRequest s = dlg.Results();
  EXPECT_TRUE(s.Symmetric);
  EXPECT_FALSE(s.Simplex);
  // Symmetric forces the columns to the rows and removes the right part, so RightCount is 0
  // without being typed.
  EXPECT_EQ(s.Cols, s.Rows);
  EXPECT_EQ(s.RightCount, 0);
  EXPECT_TRUE(s.LeftFactor);
  EXPECT_TRUE(s.RightFactor);
  EXPECT_EQ(s.Contents, TInitialContents::Zeros);
  EXPECT_EQ(s.RegCalc, rcCalc);
}

// Sends a long pseudo-random run of gestures with awkward texts: numbers at the edge of 16 bits,
// broken exponents, bytes that are not UTF-8, an embedded zero and very long strings. No single
// outcome is expected, only that the dialog's rules hold after each step.
TEST_F(NewWinDlgTest, OddTextsNeverBreakTheDialog) {
  const std::vector<std::string> texts = {"",
                                          " ",
                                          "0",
                                          "-0",
                                          "+",
                                          "-",
                                          "1e",
                                          "e5",
                                          "1e99999",
                                          "nan",
                                          "inf",
                                          "32767",
                                          "32768",
                                          "-32768",
                                          "99999999999999999999",
                                          "0x10",
                                          "$10",
                                          "1 2",
                                          "\t3",
                                          "3\n",
                                          "=",
                                          "==",
                                          "A=",
                                          "a b = c",
                                          "Ж",
                                          "ЖЖЖ = 1",
                                          std::string(300, 'A'),
                                          std::string(300, '9'),
                                          std::string("\xFF\xFE\x80", 3),
                                          std::string("A\0B", 3),
                                          "I",
                                          "J0",
                                          "I00",
                                          "END",
                                          "{ИМЯ = ФОРМУЛА}",
                                          "1.5E-7",
                                          "  -2.5  "};
  // A constant seed repeats the sequence from run to run, so a failure can be reproduced.
  std::uint32_t seed = 7;
  auto next = [&seed]() {
    // Unsigned arithmetic wraps modulo 2^32 by definition. The low eight bits are dropped because
    // in such a generator they repeat after short periods, which would show in the small
    // remainders taken below.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  Open({.Rows = 3, .LeftCount = 3});
  for (int round = 0; round < 2000; ++round) {
    const std::string& text = texts[next() % texts.size()];
    switch (next() % 10) {
      case 0:
        dlg.SetHeaderText(text);
        break;
      case 1:
        dlg.SetEditText(1 + static_cast<int>(next() % 6), text);
        break;
      case 2:
        // Numbers run from 0 to 9, past both ends of the boxes 1 to 8 that the other tests click.
        dlg.ClickCheckBox(static_cast<int>(next() % 10));
        break;
      case 3:
        dlg.ClickRadioGroup2(static_cast<std::int32_t>(next() % 4));
        break;
      case 4:
        dlg.HeaderDropDown();
        if (next() % 2) dlg.HeaderCloseUp();
        break;
      case 5:
        // Start and length range from -50 to 349, so negative values and values past the end of
        // the text both occur; the checks below demand that neither is kept negative.
        dlg.SetHeaderSelection(static_cast<std::int32_t>(next() % 400) - 50,
                               static_cast<std::int32_t>(next() % 400) - 50);
        break;
      case 6:
        // Entries from -3 to 46 are tried, whether or not the insert-function dialog is visible.
        dlg.InsFunc.ClickEntry(static_cast<std::int32_t>(next() % 50) - 3);
        dlg.InsFunc.InsertFocused();
        break;
      case 7:
        dlg.SelectHeaderLine(static_cast<std::int32_t>(next() % 8) - 1);
        break;
      // Cases 8 and 9 both land here, so about one gesture in five is an attempt to close, half of
      // them with OK.
      default:
        if (dlg.CloseQuery(next() % 2 == 0)) {
          // Whatever was typed, stored results are usable ones.
          EXPECT_GE(dlg.DlgRows, 0);
          EXPECT_LE(Extended(dlg.DlgLow), Extended(dlg.DlgHigh));
          // The limit is 255 characters while size() counts bytes, and a UTF-8 character takes at
          // most four.
          EXPECT_LE(dlg.DlgHeader.size(), 255u * 4);
        }
        // After a refused closing this keeps the odd texts for the next rounds; after an accepted
        // or cancelled one it prepares the dialog from the buffer.
        dlg.Activate();
        break;
    }
    // The rules' invariants hold after every gesture.
    if (dlg.CheckBox2.Checked) {
      ASSERT_TRUE(dlg.CheckBox1.Checked);
      ASSERT_FALSE(dlg.CheckBox3.Checked || dlg.CheckBox4.Checked);
    }
    if (dlg.CheckBox4.Checked) {
      ASSERT_TRUE(dlg.CheckBox3.Checked);
    }
    // A disabled column field means square, so it must mirror the row field literally, even when
    // that holds nonsense.
    if (!dlg.Edit2.Enabled) {
      ASSERT_EQ(dlg.Edit2.Text, dlg.Edit1.Text);
    }
    ASSERT_EQ(dlg.FormulaControlsShown, dlg.RadioGroup1.Visible);
    ASSERT_GE(dlg.ComboBox1.SelStart, 0);
    ASSERT_GE(dlg.ComboBox1.SelLength, 0);
  }
}

// With the space added after the name the header would be 5 + 400 = 405 characters. It is cut to
// 255 after that step, so the added space survives, and as the text is ASCII, size() gives the
// characters.
TEST_F(NewWinDlgTest, LongHeaderIsCutTo255Characters) {
  Open({});
  dlg.SetHeaderText("A = " + std::string(400, '1'));
  ASSERT_TRUE(dlg.CloseQuery(true));
  EXPECT_EQ(dlg.DlgHeader.size(), 255u);
  EXPECT_EQ(dlg.DlgHeader.substr(0, 5), "A  = ");
}

// --- the program's dialog and the document's hook ---

class ProgramNewWinDlg : public ::testing::Test {
 protected:
  Workbench bench;
  ScriptedDesktop& desk = bench.Desk();
};

// The dialog is held by the dialog state and reached by the document code through a hook, and both
// must lead to the same object. The cast to the hook type lets the compiler adjust the address to
// that base before the pointers are compared.
TEST_F(ProgramNewWinDlg, OneDialogInstalledAsTheDocumentsHook) {
  TNewWinDlg& first = NewWinDlg();
  EXPECT_EQ(&NewWinDlg(), &first);
  EXPECT_EQ(dialogState().NewWinDlg.get(), &first);
  EXPECT_EQ(documentState().NewMatrixDialog, static_cast<NewMatrixDialogHook*>(&first));
  EXPECT_EQ(&first.Dialog(), &first);
  first.AddHeader("kept");
  // The reference first must not be used from here on, since the reset replaces the dialog it
  // refers to.
  ResetProcessState();
  EXPECT_TRUE(NewWinDlg().HeaderList.empty());  // a fresh context has a fresh dialog
}

// A frame with a real buffer document and one open matrix.
class BufferFrame : public FrameServices {
 public:
  // Not owned: the test keeps the buffer document alive for as long as the frame is installed.
  TMatrix* Buffer = nullptr;
  TMatrix* BufferWindow() override { return Buffer; }
  bool NameInUse(const TMatrix*, const std::string& name) override {
    return UpperAscii(HeaderName(name)) == "NN1";
  }
};

// The shape is not given directly here but worked out from a real buffer document. Its 4 rows are
// offered as 3 because of the simplex flag, and its 5 columns are 3 main ones, the relation column
// and one right-hand column.
TEST_F(ProgramNewWinDlg, PreparedFromTheFramesBuffer) {
  std::unique_ptr<TMatrix> buffer = TMatrix::Create({.Mode = crBuffer});
  buffer->SetBufferStore(std::make_unique<TMassiv>(4, 5, 1));  // 3 main columns
  buffer->SimplMet = true;
  buffer->IntMatrix = true;
  BufferFrame frame;
  frame.Buffer = buffer.get();
  // The frame replaces the bench's main window before the dialog is first activated, because the
  // activation reads the buffer and the names in use through it.
  SetFrameServices(&frame);

  TNewWinDlg& dlg = NewWinDlg();
  dlg.Activate();
  EXPECT_EQ(dlg.Edit1.Text, "3");
  EXPECT_EQ(dlg.Edit2.Text, "3");
  EXPECT_EQ(dlg.Edit4.Text, "1");
  EXPECT_TRUE(dlg.CheckBox4.Checked);
  EXPECT_TRUE(dlg.CheckBox7.Checked);
  // NN1 counts as open in this frame, so the counter moves on to 2.
  EXPECT_EQ(dlg.ComboBox1.Text, "NN2");
  dlg.SetHeaderText("nn1 = A");  // the open matrix's name, in other case
  EXPECT_FALSE(dlg.CloseQuery(true));
  EXPECT_EQ(desk.MessageTexts(), std::vector<std::string>{" Надо изменить имя матрицы! "});
  // frame and buffer are locals that end with this test, while the frame services are global, so
  // the main window has to be put back before they go.
  SetFrameServices(&bench.Main());
}

}  // namespace
}  // namespace zv
