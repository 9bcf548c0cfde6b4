/*
 * Builds a plan's window and keeps its step grid, labels and size in step with each other.
 * Creation asks for a name, sets up the grid, writes the titles, fits the window and places the
 * two width buttons, in that order, since each later stage reads the grid. Typing, inserting,
 * deleting and loading steps change the row count and then go through RenumberRows, which also
 * brings InitItem back into range. Execution relies on the Ready, CurrentStep, InitItem and
 * IterCount fields set here.
 */
#include "Plans/Plan.h"

#include <algorithm>

#include "Fund/Desktop.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Matrixs/FormulaHeader.h"
#include "Matrixs/FrameServices.h"

namespace zv {

namespace {

constexpr std::int32_t kButtonWidth = 40;
constexpr std::int32_t kWidthStep = 25;
// Narrowing from 105 leaves 80, the width of both buttons. From 190 the column goes 165, 140, 115,
// 90, and at 90 the narrowing button is gone.
constexpr std::int32_t kNarrowestWithButton = 2 * kButtonWidth + kWidthStep;  // 105
constexpr std::int32_t kWidestWithButton = 400;
// The window grows with the typed steps until the grid has this many rows.
constexpr std::int32_t kGrowingRows = 10;

// Row 12 gives "     12", or "    -12" as an initial step: the dash replaces the fifth blank, so
// the label keeps its length.
std::string RowLabel(std::int32_t row, bool initial) {
  std::string label = "     " + std::to_string(row);
  if (initial) label[4] = '-';
  return label;
}

}  // namespace

TPlan::TPlan(PlanHost& host) : host_(host) { Caption = "Plan"; }

std::unique_ptr<TPlan> TPlan::Create(PlanHost& host) {
  auto plan = std::make_unique<TPlan>(host);
  plan->FormCreate();
  return plan;
}

void TPlan::FormCreate() {
  Modified = false;
  Ready = false;
  CurrentStep = 1;
  InitItem = 0;
  IterCount = 1;
  PlanState& state = planState();
  // A plan being read stops here with an unbuilt grid and no name box; the reader has to supply
  // the rest.
  if (state.PlanLoading) return;

  // The first number whose name no open matrix or plan has; a number comes
  // back when its plan has been closed.
  state.PlanCount = static_cast<std::int16_t>(state.PlanCount - 1);
  std::string defaultName;
  // The search starts at the last number tried, not at 1: with PlanCount 2 and Plan2 open it tries
  // 2, then takes 3.
  do {
    state.PlanCount = static_cast<std::int16_t>(state.PlanCount + 1);
    defaultName = planmsg::DefaultNamePrefix + std::to_string(state.PlanCount);
  } while (Frame().NameInUse(nullptr, defaultName));

  std::optional<std::string> answer =
      Desktop().InputBox(planmsg::NameBoxCaption, planmsg::NameBoxPrompt, defaultName);
  if (!answer) RaiseMatrixError(planmsg::CreationCancelled);
  NormaliseHeader(*answer, defaultName);
  Caption = *answer;

  CreateGrid();
  SetTitles();
  FormResize();
  ComputeButtons();
}

void TPlan::CreateGrid() {
  SGrid.Name = "SGrid";
  SGrid.SetColCount(3);
  SGrid.SetRowCount(3);
  SGrid.SetFixedCols(1);
  SGrid.SetFixedRows(1);
  SGrid.SetDefaultColWidth(56);
  SGrid.SetColWidth(1, 60);
  SGrid.SetColWidth(2, 190);
  SGrid.SetDefaultRowHeight(18);
  SGrid.SetGridLineWidth(1);
  SGrid.SetOptions({GridOption::goFixedVertLine, GridOption::goFixedHorzLine,
                    GridOption::goVertLine, GridOption::goHorzLine, GridOption::goTabs,
                    GridOption::goAlwaysShowEditor});
  SGrid.FocusCell(TPerGrid::StepColumn, 1);
  // The window starts as large as the grid.
  ClientWidth = SGrid.TotalWidth() + 2 * SGrid.GridLineWidth() + 2;
  ClientHeight = SGrid.TotalHeight() + 2 * SGrid.GridLineWidth() + 2;
}

// Only ever shrinks the window, so that no blank area shows beside or below the grid.
void TPlan::FormResize() {
  if (WindowState == TWindowState::wsMinimized) return;
  const std::int32_t frame = 2 * SGrid.GridLineWidth() + 2;
  const bool rowsFit = SGrid.TotalHeight() + frame <= ClientHeight;
  const bool colsFit = SGrid.TotalWidth() + frame <= ClientWidth;
  // When the rows do not fit, 16 more pixels of width are allowed for the vertical scroll bar; the
  // height does the same for the horizontal one.
  const std::int32_t width = SGrid.TotalWidth() + (rowsFit ? frame : frame + 16);
  const std::int32_t height = SGrid.TotalHeight() + (colsFit ? frame : frame + 16);
  if (ClientWidth > width) ClientWidth = width;
  if (ClientHeight > height) ClientHeight = height;
}

void TPlan::SetTitles() {
  SGrid.SetCells(0, 0, planmsg::IterFirst + std::to_string(IterCount));
  SGrid.SetCells(1, 0, planmsg::MessageTitle);
  SGrid.SetCells(TPerGrid::StepColumn, 0, planmsg::StepTitle);
  RenumberRows();
}

void TPlan::RenumberRows() {
  for (std::int32_t row = 1; row < SGrid.RowCount(); ++row)
    SGrid.SetCells(0, row, RowLabel(row, false));
  SetInitItem(InitItem);
}

// Rewrites every row label, with a dash up to the new value; 0 clears all dashes. NextIteration
// starts at the row after InitItem.
void TPlan::SetInitItem(std::int16_t value) {
  InitItem = value;
  const std::int32_t last = SGrid.RowCount() - 1;
  // The limit includes the empty last row: if a deletion leaves 4 rows, an InitItem of 4 becomes
  // 3.
  if (InitItem > last) InitItem = static_cast<std::int16_t>(last);
  for (std::int32_t row = 1; row <= last; ++row)
    SGrid.SetCells(0, row, RowLabel(row, row <= InitItem));
}

void TPlan::ToggleInput() {
  if (InInputMode()) {
    SGrid.ExcludeOption(GridOption::goEditing);
    SGrid.SetEditorMode(false);
    // Leaving input mode also makes a plan stopped by a failed step runnable again, from the
    // unchanged CurrentStep.
    Ready = true;
    Modified = true;
  } else {
    SGrid.IncludeOption(GridOption::goEditing);
    SGrid.SetEditorMode(true);
  }
}

// Works at the focused row and moves step texts only: messages, InitItem and CurrentStep keep
// their row numbers.
void TPlan::InsertDeleteStep(bool insert) {
  const std::int32_t row = SGrid.Row();
  const std::int32_t col = TPerGrid::StepColumn;
  if (insert) {
    if (StepCount() >= MaxPlanSteps) RaiseMatrixError(planmsg::TooManySteps);
    SGrid.SetRowCount(SGrid.RowCount() + 1);
    // Copied from the bottom up, so that each text is read before it is overwritten: with A, B and
    // focus on row 1, B goes to row 3, then A to row 2.
    for (std::int32_t r = SGrid.RowCount() - 1; r > row; --r)
      SGrid.SetCells(col, r, SGrid.Cells(col, r - 1));
    SGrid.SetCells(col, row, "");
  } else {
    // The empty last row stays: the main window offers no deletion there.
    if (IsOnLastRow() || SGrid.RowCount() <= 2) return;
    // Here the copy runs top down for the same reason, and the empty last row moves up with the
    // rest.
    for (std::int32_t r = row; r < SGrid.RowCount() - 1; ++r)
      SGrid.SetCells(col, r, SGrid.Cells(col, r + 1));
    SGrid.SetRowCount(SGrid.RowCount() - 1);
  }
  RenumberRows();
}

void TPlan::SetSteps(const std::vector<std::string>& steps) {
  // Compared before the cast to 32 bits and before the grid is touched.
  if (steps.size() > static_cast<std::size_t>(MaxPlanSteps))
    RaiseMatrixError(planmsg::TooManySteps);
  SGrid.SetRowCount(static_cast<std::int32_t>(steps.size()) + 2);
  // ReadPlanCalc fills only as many rows as there are texts, so old texts must be cleared first,
  // at least in the last row.
  for (std::int32_t row = 1; row < SGrid.RowCount(); ++row)
    SGrid.SetCells(TPerGrid::StepColumn, row, "");
  SGrid.ReadPlanCalc(steps);
  for (std::int32_t row = 1; row < SGrid.RowCount(); ++row) SGrid.SetCells(1, row, "");
  RenumberRows();
  // Grows the window to show all steps, without the kGrowingRows limit; FormResize then trims any
  // excess.
  ClientHeight = std::max(ClientHeight, SGrid.TotalHeight() + 2 * SGrid.GridLineWidth() + 2);
  FormResize();
}

void TPlan::ComputeButtons() {
  // The title cell of the step column: after the fixed column and the
  // message column, each followed by one grid line.
  const std::int32_t lw = SGrid.GridLineWidth();
  // With the widths of a new plan this is 56 + 1 + 60 + 1 = 118, so the buttons span 119 to 156
  // and 159 to 196. The step column's own width plays no part, so resizing it does not move them.
  const std::int32_t left = SGrid.ColWidth(0) + lw + SGrid.ColWidth(1) + lw;
  const std::int32_t top = 0;
  const std::int32_t bottom = SGrid.RowHeight(0);
  auto rect = [&](std::int32_t from, std::int32_t to) {
    return TPixelRect{static_cast<std::int16_t>(left + from), static_cast<std::int16_t>(top + 1),
                      static_cast<std::int16_t>(left + to), static_cast<std::int16_t>(bottom - 1)};
  };
  NarrowButton = rect(1, 38);
  WidenButton = rect(41, 78);
}

bool TPlan::NarrowShown() const {
  return SGrid.ColWidth(TPerGrid::StepColumn) >= kNarrowestWithButton;
}

bool TPlan::WidenShown() const { return SGrid.ColWidth(TPerGrid::StepColumn) <= kWidestWithButton; }

// Column and window change by the same amount, so the room around the grid stays as it was.
void TPlan::GrowClientWidth(std::int32_t delta) {
  SGrid.SetColWidth(TPerGrid::StepColumn, SGrid.ColWidth(TPerGrid::StepColumn) + delta);
  ClientWidth += delta;
}

bool TPlan::SGridSelectCell(std::int32_t col, std::int32_t row) const {
  (void)row;
  return col == TPerGrid::StepColumn;
}

void TPlan::SGridSetEditText(std::int32_t col, std::int32_t row, const std::string& text) {
  // Decided before the row count changes. The first text typed in the last row adds a new empty
  // row below; further typing there finds the row no longer last and adds nothing.
  const bool newStep = col == TPerGrid::StepColumn && row == SGrid.RowCount() - 1 && !text.empty();
  // The empty last row stays empty when no step can be added.
  if (newStep && StepCount() >= MaxPlanSteps) {
    SGrid.SetCells(col, row, "");
    RaiseMatrixError(planmsg::TooManySteps);
  }
  SGrid.SetCells(col, row, text);
  if (!newStep) return;
  SGrid.SetRowCount(SGrid.RowCount() + 1);
  // Each row up to the tenth adds 18 + 1 = 19 pixels; after that the grid scrolls.
  if (SGrid.RowCount() <= kGrowingRows)
    ClientHeight += SGrid.DefaultRowHeight() + SGrid.GridLineWidth();
  RenumberRows();
}

void TPlan::SGridMouseDown(TMouseButton button, std::int32_t col, std::int32_t row) {
  (void)button;
  if (col == 0) {
    mouseDownCol_ = col;
    mouseDownRow_ = row;
  } else {
    // No cell has the column -1, so a release after a press outside the label column cannot match.
    mouseDownCol_ = mouseDownRow_ = -1;
  }
}

void TPlan::SGridMouseUp(TMouseButton button, std::int32_t col, std::int32_t row, std::int32_t x) {
  const bool samePressed = col == mouseDownCol_ && row == mouseDownRow_;
  // Forgotten at every release, whatever the button, so one press serves one release at most.
  mouseDownCol_ = mouseDownRow_ = -1;
  if (button == TMouseButton::mbRight && samePressed && col == 0) {
    // The pressed label marks the initial steps up to its row (0: none).
    SetInitItem(static_cast<std::int16_t>(row));
    SGrid.Invalidate();
    return;
  }
  if (button != TMouseButton::mbLeft || !InInputMode() || col != TPerGrid::StepColumn || row != 0)
    return;
  if (NarrowShown() && x >= NarrowButton.Left && x <= NarrowButton.Right) {
    GrowClientWidth(-kWidthStep);
  } else if (WidenShown() && x >= WidenButton.Left && x <= WidenButton.Right) {
    GrowClientWidth(kWidthStep);
  }
}

}  // namespace zv
