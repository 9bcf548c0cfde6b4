// The same gestures once through the terminal tool and once straight on the
// main-window model, as the desktop program makes them: the states shown
// afterwards (status panel, archive captions, enabled commands, marks, the
// active window's grid) must be the same.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "Cli.h"
#include "MainUnit/Workbench.h"
#include "Matrixs/GridGestures.h"
#include "Report.h"
#include "dialogs/NewWinDlg.h"

namespace zv::cli {
namespace {

// The model with the scripted desktop, as the desktop program starts it.
struct Model {
  // The workbench has to stay the first member: the two below are initialized from it, in
  // declaration order, and point into it.
  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply* frame = &bench.Main();

  Model() { frame->AppIdle(); }
  // Dereferences the active child unchecked, so a matrix must have been opened first.
  TMatrix& Active() { return *frame->ActiveChild(); }
  // A gesture, then the idle pass that follows every event.
  void Do(const std::function<void()>& gesture) {
    gesture();
    frame->AppIdle();
  }
  void NewMatrix(const std::string& header, const std::function<void(TNewWinDlg&)>& fill) {
    // The answer is queued before the command runs, because the command shows the dialog that
    // takes it. It holds header and fill by reference, which works only as long as it is used up
    // before this method returns.
    desktop.DialogAnswers.push_back(NewWinDlgAnswer([&](TNewWinDlg& d) {
      d.SetHeaderText(header);
      fill(d);
    }));
    Do([&] { frame->RunCommand("New2"); });
  }
  // The order of these prints has to match the options added in ShowTheSame, as both outputs are
  // compared as one string.
  std::string Shown() {
    std::ostringstream out;
    PrintStatus(out, *frame);
    PrintCaptions(out, *frame);
    PrintCommands(out, *frame);
    PrintMarks(out, Active());
    PrintGrid(out, Active());
    return out.str();
  }
};

// One sequence of gestures written twice: as arguments for the tool and as calls on the model.
struct Gestures {
  const char* name;
  std::vector<std::string> tool;
  std::function<void(Model&)> model;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Gestures& g, std::ostream* os) { *os << g.name; }

const std::vector<Gestures> kTable = {
    {"NewMatrixMarkedRowWithTwinAndFocus",
     {"--dialog", "rows=3,cols=4,left", "--new", "A", "--mark-row", "2+", "--focus", "3,2"},
     [](Model& m) {
       m.NewMatrix("A", [](TNewWinDlg& d) {
         // The dialog's controls go by number: edit fields 1, 2 and 4 take rows, columns and
         // right-hand sides; check boxes 2, 5 and 6 are symmetric, left and right.
         d.SetEditText(1, "3");
         d.SetEditText(2, "4");
         d.ClickCheckBox(5);
       });
       // A drag that starts and ends on one cell marks a single line, here by the header cell of
       // row 2. The true argument matches the plus sign in "2+".
       m.Do([&] { DragCells(m.Active(), TMouseButton::mbRight, true, 0, 2, 0, 2); });
       m.Do([&] { MoveFocus(m.Active(), 2, 3); });
     }},
    {"ColumnRangeThenCornerClickThenRow",
     {"--dialog", "rows=3,cols=3", "--new", "A", "--mark-col", "1-3", "--unmark", "--mark-row",
      "3"},
     [](Model& m) {
       m.NewMatrix("A", [](TNewWinDlg& d) {
         d.SetEditText(1, "3");
         d.SetEditText(2, "3");
       });
       // The range "1-3" is one drag along the header row, from column 1 to column 3.
       m.Do([&] { DragCells(m.Active(), TMouseButton::mbRight, false, 1, 0, 3, 0); });
       // Unmarking is a left click on the corner cell, where both headers meet.
       m.Do([&] { ClickCell(m.Active(), TMouseButton::mbLeft, false, 0, 0); });
       m.Do([&] { DragCells(m.Active(), TMouseButton::mbRight, false, 0, 3, 0, 3); });
     }},
    {"SymmetricMarkAllByCommandAndBlock",
     {"--dialog", "rows=2,symmetric", "--new", "S", "-c", "MarkAll", "--select", "1,1,2,2"},
     [](Model& m) {
       m.NewMatrix("S", [](TNewWinDlg& d) {
         d.SetEditText(1, "2");
         d.ClickCheckBox(2);
       });
       m.Do([&] { m.frame->RunCommand("MarkAll"); });
       m.Do([&] { SelectBlock(m.Active(), {1, 1, 2, 2}); });
     }},
    {"GaussByShortcutNameThenUndo",
     {"--dialog", "rows=3,cols=3,left", "--new", "A", "--mark-row", "1", "--focus", "2,1", "-c",
      "ZeroByLine1", "-c", "Undo"},
     [](Model& m) {
       m.NewMatrix("A", [](TNewWinDlg& d) {
         d.SetEditText(1, "3");
         d.SetEditText(2, "3");
         d.ClickCheckBox(5);
       });
       m.Do([&] { DragCells(m.Active(), TMouseButton::mbRight, false, 0, 1, 0, 1); });
       m.Do([&] { MoveFocus(m.Active(), 1, 2); });
       m.Do([&] { m.frame->RunCommand("ZeroByLine1"); });
       m.Do([&] { m.frame->RunCommand("Undo"); });
     }},
    {"RightPartAndTransformationView",
     {"--dialog", "rows=2,cols=2,rhs=1,right", "--new", "R", "--view", "trnsf"},
     [](Model& m) {
       m.NewMatrix("R", [](TNewWinDlg& d) {
         d.SetEditText(1, "2");
         d.SetEditText(2, "2");
         d.SetEditText(4, "1");
         d.ClickCheckBox(6);
       });
       m.Do([&] { m.frame->RunCommand("TransfMatrix"); });
     }},
    // A double click as the desktop's grid delivers it: the first click,
    // the double-click event, the second press and release. On the
    // objective row's header it switches "Min" to "Max" (and, released on a
    // row header, clears the row marks); on an element it starts edit mode.
    {"DoubleClicksOnTheObjectiveHeaderAndAnElement",
     {"--dialog", "rows=2,cols=2,simplex", "--new", "S", "--mark-row", "1", "--double-click", "3,0",
      "--double-click", "2,1"},
     [](Model& m) {
       m.NewMatrix("S", [](TNewWinDlg& d) {
         d.SetEditText(1, "2");
         d.SetEditText(2, "2");
         d.ClickCheckBox(4);
       });
       m.Do([&] { DragCells(m.Active(), TMouseButton::mbRight, false, 0, 1, 0, 1); });
       m.Do([&] {
         ClickCell(m.Active(), TMouseButton::mbLeft, false, 0, 3);
         m.Active().SGridDblClick();
         ClickCell(m.Active(), TMouseButton::mbLeft, false, 0, 3);
       });
       m.Do([&] {
         MoveFocus(m.Active(), 1, 2);
         ClickCell(m.Active(), TMouseButton::mbLeft, false, 1, 2);
         m.Active().SGridDblClick();
         MoveFocus(m.Active(), 1, 2);
         ClickCell(m.Active(), TMouseButton::mbLeft, false, 1, 2);
       });
     }},
};

class ToolAndModel : public ::testing::TestWithParam<Gestures> {};

TEST_P(ToolAndModel, ShowTheSame) {
  const Gestures& g = GetParam();
  std::vector<std::string> args = g.tool;
  for (const char* print : {"--status", "--captions", "--commands", "--marks", "-s"})
    args.push_back(print);
  // The dot is the value of "-s", so that option has to stay last in the list above.
  args.push_back(".");
  std::ostringstream out, err;
  ASSERT_EQ(cli::Run(args, out, err), ExitOk) << err.str();
  std::string model;
  {
    // The model is built only after the tool's run has returned, and its text is copied out before
    // the workbench goes away with this block.
    Model m;
    g.model(m);
    model = m.Shown();
  }
  EXPECT_EQ(out.str(), model);
  // Two empty outputs would also compare equal, so the text itself is checked too.
  EXPECT_FALSE(model.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ToolAndModel, ::testing::ValuesIn(kTable),
                         [](const auto& info) { return std::string(info.param.name); });

// A header the grid does not have is refused with the line the script
// named, before any gesture is made.
TEST(ToolGestures, LinesOutsideTheGridAreNamed) {
  const struct {
    std::vector<std::string> gesture;
    const char* message;
  } cases[] = {
      {{"--mark-row", "3"}, "строки 3 нет в окне A"},
      {{"--mark-row", "1-3+"}, "строки 1-3 нет в окне A"},
      {{"--mark-col", "0"}, "столбца 0 нет в окне A"},
      {{"--move-row", "1,3"}, "строки 1,3 нет в окне A"},
      {{"--move-col", "4,1"}, "столбца 4,1 нет в окне A"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--dialog", "rows=2,cols=3", "--new", "A"};
    args.insert(args.end(), c.gesture.begin(), c.gesture.end());
    std::ostringstream out, err;
    EXPECT_EQ(cli::Run(args, out, err), ExitError) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace zv::cli
