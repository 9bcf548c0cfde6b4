/*
 * Drives a plan window through frame commands and its own mouse, edit and resize handlers, then
 * checks the grid, the flags and the window size. Row 0 of the grid holds headings; below it
 * column 0 has the row number, column 1 the message and column 2 the step text. The last row is
 * kept empty for the next step, so a plan of n steps has n + 2 rows. Most tests start from
 * NewPlan, which toggles input mode twice and so hands over a plan that is ready; tests of the
 * state before that queue the name themselves and run the command directly.
 */
#include <gtest/gtest.h>

#include "Plans/PlanFixture.h"

namespace zv::plan_testing {
namespace {

using Texts = std::vector<std::string>;

Texts Row(const TPlan& plan, std::int32_t row) {
  return {plan.SGrid.Cells(0, row), plan.SGrid.Cells(1, row), plan.SGrid.Cells(2, row)};
}

TEST_F(PlanTest, NewPlanAsksForItsNameAndBuildsItsGrid) {
  // The answer has to be queued before the command runs, because the name box is answered while
  // the command is executing.
  desktop.Inputs.push_back("Plan1");
  frame->RunCommand("PlanCreate");
  ASSERT_EQ(desktop.InputBoxesShown.size(), 1u);
  EXPECT_EQ(desktop.InputBoxesShown[0].caption, "Название плана счета");
  EXPECT_EQ(desktop.InputBoxesShown[0].prompt, "Введите название плана");
  EXPECT_EQ(desktop.InputBoxesShown[0].initial, "Plan1");
  TPlan* plan = frame->ActivePlan();
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->Caption, "Plan1");
  EXPECT_EQ(plan->SGrid.RowCount(), 3);
  EXPECT_EQ(plan->SGrid.ColCount(), 3);
  EXPECT_EQ(Row(*plan, 0), (Texts{" Iter: 1", " Сообщ.", " Матрица"}));
  EXPECT_EQ(Row(*plan, 1), (Texts{"     1", "", ""}));
  EXPECT_EQ(Row(*plan, 2), (Texts{"     2", "", ""}));
  EXPECT_EQ(plan->SGrid.ColWidth(0), 56);
  EXPECT_EQ(plan->SGrid.ColWidth(1), 60);
  EXPECT_EQ(plan->SGrid.ColWidth(2), 190);
  EXPECT_EQ(plan->SGrid.RowHeight(1), 18);
  EXPECT_EQ(plan->SGrid.Col(), 2);
  EXPECT_EQ(plan->SGrid.Row(), 1);
  // NewPlan would hide this state: its two toggles of input mode leave a plan ready and modified.
  EXPECT_FALSE(plan->Ready);
  EXPECT_FALSE(plan->Modified);
  EXPECT_FALSE(plan->InInputMode());
  EXPECT_FALSE(plan->SGrid.HasOption(GridOption::goEditing));
  EXPECT_TRUE(plan->SGrid.HasOption(GridOption::goAlwaysShowEditor));
  EXPECT_EQ(plan->NarrowButton, (TPixelRect{119, 1, 156, 17}));
  EXPECT_EQ(plan->WidenButton, (TPixelRect{159, 1, 196, 17}));
  frame->AppIdle();
  EXPECT_EQ(frame->HintLine(), "План не готов к выполнению. Начни сначала.");
}

// Names match without regard to case across plans and matrices, so the matrix PLAN1 already pushes
// the first default on to Plan2.
TEST_F(PlanTest, DefaultNameSkipsNamesInUseAndComesBackAfterClosing) {
  AddMatrix("PLAN1", {{1}});
  TPlan* second = NewPlan({}, "Plan2");
  EXPECT_EQ(desktop.InputBoxesShown.back().initial, "Plan2");
  TPlan* third = NewPlan({}, "Plan2");  // in use: the default name instead
  EXPECT_EQ(desktop.InputBoxesShown.back().initial, "Plan3");
  EXPECT_EQ(third->Caption, "Plan3");
  EXPECT_EQ(frame->FindPlanByName("plan3"), third);
  frame->ClosePlan(third);
  NewPlan({}, "x");
  EXPECT_EQ(desktop.InputBoxesShown.back().initial, "Plan3");
  frame->ClosePlan(second);
  NewPlan({}, "y");  // not Plan2: the count only steps back by one
  EXPECT_EQ(desktop.InputBoxesShown.back().initial, "Plan3");
  EXPECT_EQ(frame->FindPlanByName("plan1"), nullptr);  // a matrix has that name
  // The first argument is the plan left out of the comparison. With null nothing is left out, and
  // "X = A*2" clashes with plan x through the name before the equals sign; plan x itself may keep
  // its own name.
  EXPECT_TRUE(frame->NameInUse(static_cast<const TPlan*>(nullptr), "X = A*2"));
  EXPECT_FALSE(frame->NameInUse(frame->FindPlanByName("x"), "x"));
}

TEST_F(PlanTest, CancellingTheNameBoxMakesNoPlan) {
  frame->RunCommand("PlanCreate");  // the scripted box answers cancel
  EXPECT_EQ(frame->Plans().size(), 0u);
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Error);
  EXPECT_EQ(desktop.Messages[0].text, "Отказ от создания плана.");
  EXPECT_FALSE(context().AbortAfterShow);
}

TEST_F(PlanTest, TypingIntoTheLastRowAddsARowAndTheWindowGrowsToTenRows) {
  TPlan* plan = NewPlan({});
  Command(plan, "InputRegim");
  EXPECT_TRUE(plan->InInputMode());
  EXPECT_TRUE(frame->CommandState("InputRegim").Checked);
  const std::int32_t height = plan->ClientHeight;
  plan->SGridSetEditText(2, 1, "X1 = ID(1)");  // the empty step row: no new row
  EXPECT_EQ(plan->SGrid.RowCount(), 3);
  // Each of the eight passes types into the row that is last at that moment and so adds one more:
  // 3 + 8 = 11 rows.
  for (std::int32_t row = 2; row <= 9; ++row)
    plan->SGridSetEditText(2, plan->SGrid.RowCount() - 1, "X" + std::to_string(row) + " = ID(1)");
  EXPECT_EQ(plan->SGrid.RowCount(), 11);
  EXPECT_EQ(plan->StepCount(), 9);
  // Going from 3 to 10 rows is seven rows of 19 pixels; the eighth added row no longer changes the
  // height.
  EXPECT_EQ(plan->ClientHeight, height + 7 * 19);  // grew up to RowCount 10
  EXPECT_EQ(plan->SGrid.Cells(0, 10), "     10");
  plan->SGridSetEditText(2, 3, "changed");  // not the last row: no new row
  EXPECT_EQ(plan->SGrid.RowCount(), 11);
  // Only the step column accepts the selection; the message column beside it refuses it.
  EXPECT_FALSE(plan->SGridSelectCell(1, 3));
  EXPECT_TRUE(plan->SGridSelectCell(2, 3));
}

TEST_F(PlanTest, LeavingInputModeMakesThePlanModifiedAndReady) {
  desktop.Inputs.push_back("P");
  frame->RunCommand("PlanCreate");
  TPlan* plan = frame->ActivePlan();
  EXPECT_FALSE(frame->AnyUnsaved());
  // Entering and leaving input mode is enough to set both flags; nothing has to be typed.
  Command(plan, "InputRegim");
  Command(plan, "InputRegim");
  EXPECT_TRUE(plan->Modified);
  EXPECT_TRUE(plan->Ready);
  EXPECT_TRUE(frame->AnyUnsaved());
  EXPECT_TRUE(Enabled(plan, "RunPlan"));
}

TEST_F(PlanTest, InsertingAndDeletingStepsMoveOnlyTheStepColumn) {
  TPlan* plan = NewPlan({"/A", "/B", "/C"});
  // The steps are comments, so the run succeeds without any matrix and leaves messages that the
  // later insertion could disturb.
  Command(plan, "RunPlan");  // messages in rows 1 ... 3
  plan->SGrid.SetRow(2);
  Command(plan, "InsertSB");
  EXPECT_EQ(plan->SGrid.PlanCalc(), (Texts{"/A", "", "/B", "/C", ""}));
  // "/C" moved down to row 4, yet the message it earned in row 3 now stands beside "/B".
  EXPECT_EQ(plan->Message(3), "OK-план");  // messages stay where they were
  EXPECT_EQ(plan->SGrid.Cells(0, 5), "     5");
  Command(plan, "Deletelines1");
  EXPECT_EQ(plan->SGrid.PlanCalc(), (Texts{"/A", "/B", "/C", ""}));
  // After the deletion row 4 is the empty last row. It cannot be deleted, but a step may still be
  // inserted before it.
  plan->SGrid.SetRow(4);
  EXPECT_TRUE(plan->IsOnLastRow());
  EXPECT_FALSE(Enabled(plan, "DeleteSB"));
  EXPECT_TRUE(Enabled(plan, "InsertSB"));
  Command(plan, "InputRegim");
  frame->AppIdle();
  EXPECT_FALSE(frame->CommandState("InsertSB").Enabled);  // in input mode
}

TEST_F(PlanTest, InitialStepsAreMarkedByTheRightButtonAndFollowDeletion) {
  TPlan* plan = NewPlan({"/A", "/B", "/C"});
  // A mark needs the press and the release on the same cell of column 0. Row 4 is the empty last
  // row, so here all rows below the heading become initial.
  plan->SGridMouseDown(TMouseButton::mbRight, 0, 4);
  plan->SGridMouseUp(TMouseButton::mbRight, 0, 4, 10);
  EXPECT_EQ(plan->InitItem, 4);
  EXPECT_EQ(plan->SGrid.Cells(0, 4), "    -4");
  plan->SGrid.SetRow(1);
  // False deletes the current row. One of the four initial rows goes, and the count follows from 4
  // to 3.
  plan->InsertDeleteStep(false);
  EXPECT_EQ(plan->InitItem, 3);  // still every row
  EXPECT_EQ(plan->SGrid.Cells(0, 3), "    -3");
  // A release on another cell, or a press outside the fixed column, marks nothing.
  plan->SGridMouseDown(TMouseButton::mbRight, 0, 1);
  plan->SGridMouseUp(TMouseButton::mbRight, 0, 2, 10);
  plan->SGridMouseDown(TMouseButton::mbRight, 2, 1);
  plan->SGridMouseUp(TMouseButton::mbRight, 0, 1, 10);
  EXPECT_EQ(plan->InitItem, 3);
  plan->SGridMouseDown(TMouseButton::mbRight, 0, 0);  // the corner: none
  plan->SGridMouseUp(TMouseButton::mbRight, 0, 0, 10);
  EXPECT_EQ(plan->InitItem, 0);
  EXPECT_EQ(plan->SGrid.Cells(0, 1), "     1");
  // A count beyond the grid is cut to the last row, here 3.
  plan->SetInitItem(50);
  EXPECT_EQ(plan->InitItem, 3);
  plan->SetInitItem(-2);
  EXPECT_EQ(plan->SGrid.Cells(0, 1), "     1");
  plan->NextIteration();  // a negative count marks no initial step
  EXPECT_EQ(plan->CurrentStep, 1);
}

TEST_F(PlanTest, WidthButtonsWorkInInputModeWithinTheirLimits) {
  TPlan* plan = NewPlan({});
  const std::int32_t width = plan->ClientWidth;
  // The click positions come from the button rectangles, so they stay inside the buttons if the
  // layout moves; Right - 1 is the last pixel that still counts.
  const std::int32_t narrowX = plan->NarrowButton.Left + 5;
  const std::int32_t widenX = plan->WidenButton.Right - 1;
  plan->SGridMouseUp(TMouseButton::mbLeft, 2, 0, widenX);  // not in input mode
  EXPECT_EQ(plan->SGrid.ColWidth(2), 190);
  plan->ToggleInput();
  plan->SGridMouseUp(TMouseButton::mbLeft, 2, 0, widenX);
  EXPECT_EQ(plan->SGrid.ColWidth(2), 215);
  EXPECT_EQ(plan->ClientWidth, width + 25);
  plan->SGridMouseUp(TMouseButton::mbLeft, 2, 0, plan->WidenButton.Right + 2);  // beside it
  EXPECT_EQ(plan->SGrid.ColWidth(2), 215);
  // Each click adds 25, so eight clicks lead from 215 to 415 and the other twelve do nothing.
  for (int k = 0; k < 20; ++k) plan->SGridMouseUp(TMouseButton::mbLeft, 2, 0, widenX);
  EXPECT_EQ(plan->SGrid.ColWidth(2), 415);  // the last widening from 400
  EXPECT_FALSE(plan->WidenShown());
  // Thirteen clicks take 25 each from 415 down to 90; the other seven are ignored.
  for (int k = 0; k < 20; ++k) plan->SGridMouseUp(TMouseButton::mbLeft, 2, 0, narrowX);
  EXPECT_EQ(plan->SGrid.ColWidth(2), 90);  // the last narrowing from 115
  EXPECT_FALSE(plan->NarrowShown());
  // The window follows the column: 90 is 100 less than the initial 190.
  EXPECT_EQ(plan->ClientWidth, width - 100);
}

TEST_F(PlanTest, StepColumnIsStoredAndReadBackAlone) {
  TPlan* plan = NewPlan({"X = ID(2)", "// stop", "x /P+"});
  // Running first puts text into the message column, which the stored steps must not pick up.
  Command(plan, "RunPlan");
  const Texts stored = plan->SGrid.PlanCalc();
  EXPECT_EQ(stored, (Texts{"X = ID(2)", "// stop", "x /P+", ""}));
  TPerGrid read;
  read.SetColCount(3);
  // The stored list includes the empty last row, so three steps give four entries, and the heading
  // makes five rows.
  read.SetRowCount(5);
  read.ReadPlanCalc(stored);
  EXPECT_EQ(read.PlanCalc(), stored);
  EXPECT_EQ(read.Cells(1, 1), "");
}

TEST_F(PlanTest, FormResizeFitsTheWindowToTheGrid) {
  TPlan* plan = NewPlan({"A", "B"});
  plan->ClientWidth = 1000;
  plan->ClientHeight = 1000;
  plan->FormResize();
  // The three column widths and one pixel for each column, plus 4, give 313.
  EXPECT_EQ(plan->ClientWidth, 56 + 60 + 190 + 3 + 4);
  // Two steps, the heading and the empty last row make four rows, so 80 pixels are needed. The
  // height of 40 set next is too small for them, which is why the width then comes out 16 larger,
  // at 329.
  EXPECT_EQ(plan->ClientHeight, 4 * 19 + 4);
  plan->ClientHeight = 40;  // the rows do not fit: room for a scroll bar
  plan->ClientWidth = 1000;
  plan->FormResize();
  EXPECT_EQ(plan->ClientWidth, 56 + 60 + 190 + 3 + 4 + 16);
  // A minimised window keeps whatever size it has; fitting applies to the other case only.
  plan->WindowState = TWindowState::wsMinimized;
  plan->ClientWidth = 1000;
  plan->FormResize();
  EXPECT_EQ(plan->ClientWidth, 1000);
}

}  // namespace
}  // namespace zv::plan_testing
