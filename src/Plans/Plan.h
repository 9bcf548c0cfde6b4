#pragma once
// The calculation plan TPlan: a child window of the frame holding a numbered
// list of steps in its grid SGrid, executed one by one (F7) or in a run (F8),
// with initial steps that run in the first iteration only.
//
// Grid columns: 0 the row label (five blanks and the row number; in the
// initial steps the fifth character is "-"), 1 the message of the step's last
// execution, 2 the step text. The last row is the empty row into which the
// next step is typed; the steps are rows 1 ... RowCount - 2.
//
//   Plan.cpp      the document: creation, titles, input mode, step editing,
//                 the width buttons, resizing
//   PlanRun.cpp   execution: steps, runs, iterations, the status line

#include <cstdint>
#include <memory>
#include <string>

#include "Matrixs/Matrix.h"
#include "Plans/PerGrid.h"
#include "Plans/PlanMessages.h"
#include "Plans/PlanState.h"
#include "Plans/Step.h"

namespace zv {

class PlanHost;

// The most steps a plan may have. Its file keeps the grid's row count (the
// steps, the title row and the empty last row) in 16 bits, as it keeps every
// size of a window, so a plan with more steps would save and never open
// again: the editor, a text of steps and the reader refuse it instead.
inline constexpr std::int32_t MaxPlanSteps = 32765;

// A rectangle in the grid's pixels (left, top, right, bottom).
struct TPixelRect {
  std::int16_t Left = 0;
  std::int16_t Top = 0;
  std::int16_t Right = 0;
  std::int16_t Bottom = 0;
  bool operator==(const TPixelRect&) const = default;
};

class TPlan : public TChildWindow {
 public:
  // An empty window that does only the field defaults; FormCreate builds it.
  explicit TPlan(PlanHost& host);
  TPlan(const TPlan&) = delete;
  TPlan& operator=(const TPlan&) = delete;

  // A new plan as the new-plan command makes it: asks for the name and builds
  // the grid. Cancelling the name box raises "Отказ от создания плана" (with
  // AbortAfterShow): no plan is made.
  static std::unique_ptr<TPlan> Create(PlanHost& host);

  // ---- fields, in declaration order ----
  // 32-bit: a long run of a loop body passes 32767 iterations, and the
  // corner cell must not show a negative count then.
  std::int32_t IterCount = 1;
  bool Ready = false;
  std::int16_t InitItem = 0;  // steps 1 ... InitItem run in the first iteration only
  TPixelRect NarrowButton;
  TPixelRect WidenButton;
  bool Modified = false;
  // The grid row of the next step; 32-bit, so that moving past the last step
  // of the longest plan cannot wrap.
  std::int32_t CurrentStep = 1;
  TPerGrid SGrid;

  // ---- document (Plan.cpp) ----
  // Builds a new plan (name box, grid, titles); only the field defaults while
  // PlanLoading is set.
  void FormCreate();
  // Sets the grid up as a new plan has it: 3 columns, 3 rows, one fixed row
  // and column, widths 56/60/190, heights 18, focus on the first step.
  void CreateGrid();
  void FormResize();
  void SetTitles();
  void RenumberRows();
  void SetInitItem(std::int16_t value);
  bool InInputMode() const { return SGrid.EditorMode(); }
  void ToggleInput();
  bool IsOnLastRow() const { return SGrid.Row() == SGrid.RowCount() - 1; }
  void InsertDeleteStep(bool insert);
  void ComputeButtons();
  // The step column may be narrowed (widened) by its button: the button is drawn.
  bool NarrowShown() const;
  bool WidenShown() const;

  // The steps, rows 1 ... RowCount - 2, and their count.
  std::int32_t StepCount() const { return SGrid.RowCount() - 2; }
  std::string StepText(std::int32_t row) const { return SGrid.Cells(TPerGrid::StepColumn, row); }
  std::string Message(std::int32_t row) const { return SGrid.Cells(1, row); }
  // Replaces all steps (a plan read from a text of steps): the grid gets one
  // row per step and the empty last row. More than MaxPlanSteps steps raise
  // planmsg::TooManySteps and change nothing.
  void SetSteps(const std::vector<std::string>& steps);

  // Grid handlers in grid coordinates (column, row); x is the pointer's
  // horizontal position in the grid's pixels.
  bool SGridSelectCell(std::int32_t col, std::int32_t row) const;
  void SGridSetEditText(std::int32_t col, std::int32_t row, const std::string& text);
  void SGridMouseDown(TMouseButton button, std::int32_t col, std::int32_t row);
  void SGridMouseUp(TMouseButton button, std::int32_t col, std::int32_t row, std::int32_t x);

  // The window is freed when it is closed.
  TCloseAction FormClose() const { return TCloseAction::caFree; }

  // ---- execution (PlanRun.cpp) ----
  void BeginPlan();
  void ExecuteStep();
  void RunPlan();
  void NextIteration();
  bool CanRun() const;
  bool IsFinished() const { return CurrentStep >= SGrid.RowCount() - 1; }
  bool CheckStop();
  void DropStepStop();
  void ScrollToCurrent();
  std::string StatusLine() const;
  void ClearMessages();
  void WriteMessage(const std::string& text);

  // The grid's visible non-fixed rows at the window's client height.
  std::int32_t VisibleRows() const;
  PlanHost& Host() const { return host_; }

 private:
  // A step that names a document (PlanRun.cpp): the ways it can go, each
  // returning the step's message. Errors pass to ExecuteStep.
  std::string ExecuteNamed(const TStep& step);
  std::string MakeStepResult(const TStep& step, TFormula& formula);
  std::string ApplyStepKeys(TMatrix& m, const TStep& step);
  std::string RecalculateByOwnFormula(TMatrix& m);
  std::string AssignToPart(TMatrix& m, const TStep& step, TFormula& formula);
  std::string AssignToMatrix(TMatrix& m, const TStep& step, TFormula& formula);
  void RecordStepInArchive(TMatrix& m, const TStep& step);
  std::string ProcessKeys(TMatrix& m, const TStep& step, bool& closeAfter);
  void GrowClientWidth(std::int32_t delta);

  PlanHost& host_;
  std::int32_t mouseDownCol_ = -1;
  std::int32_t mouseDownRow_ = -1;
};

}  // namespace zv
