#include <algorithm>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Fund/Desktop.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/FormulaHeader.h"
#include "Matrixs/FrameServices.h"
#include "Plans/Plan.h"
#include "Plans/PlanHost.h"

namespace zv {

namespace {

bool HoldsName(const std::string& marker) { return !marker.empty() && marker != StopHere; }

// A step traps the program's own errors and the floating-point faults; range,
// file and other errors pass to the main window's handler.
bool IsTrappedError(const Exception& e) {
  return dynamic_cast<const EMatrixError*>(&e) || dynamic_cast<const EOverflow*>(&e) ||
         dynamic_cast<const EZeroDivide*>(&e) || dynamic_cast<const EInvalidOp*>(&e);
}

// The step history's line for a matrix that a plan step assigns to:
// "план P: A = B*2" ("A{ = ..." for the left factor and so on).
std::string PlanStepText(const std::string& plan, const TStep& step) {
  std::string target = step.typedName;
  if (step.suffix) target += step.suffix;
  return "план " + plan + ": " + target + " = " + step.formula;
}

}  // namespace

void TPlan::ClearMessages() {
  for (std::int32_t row = 1; row < SGrid.RowCount(); ++row) SGrid.SetCells(1, row, "");
  SGrid.SetCells(0, 0, planmsg::IterFirst + std::to_string(IterCount));
}

void TPlan::BeginPlan() {
  IterCount = 1;
  ClearMessages();
  CurrentStep = 1;
  Ready = true;
  ComputeButtons();
  std::string& marker = planState().StopMarker;
  if (!HoldsName(marker)) return;
  TMatrix* waiting = Frame().FindMatrixByName(marker);
  // A wait for a document that is not open any more can never end: it goes
  // too, or no plan could run again.
  if (!waiting) {
    marker.clear();
  } else if (waiting->WaitingPlan == Caption) {
    waiting->SetWaitingPlan("");
    marker.clear();
  }
}

void TPlan::NextIteration() {
  ++IterCount;
  const std::int32_t first = std::max<std::int32_t>(InitItem, 0) + 1;
  for (std::int32_t row = first; row < SGrid.RowCount(); ++row) SGrid.SetCells(1, row, "");
  SGrid.SetCells(0, 0, planmsg::IterLater + std::to_string(IterCount));
  CurrentStep = first;
  Ready = true;
}

bool TPlan::CanRun() const {
  const std::string& marker = planState().StopMarker;
  return Ready && !InInputMode() && !HoldsName(marker);
}

bool TPlan::CheckStop() {
  std::string& marker = planState().StopMarker;
  if (marker.empty()) return false;
  if (marker == StopHere) marker.clear();
  return true;
}

void TPlan::DropStepStop() {
  if (planState().StopMarker == StopHere) planState().StopMarker.clear();
}

void TPlan::WriteMessage(const std::string& text) {
  std::string message = text;
  // The last step tells that the plan is done whenever it did not fail, also
  // a line without a name ("123", "    -"), which does nothing as a comment
  // does. A failing last step (an error, no matrix, a wrong key) keeps its
  // own message and makes no sound, so that a failure never reads as the
  // plan's end.
  const bool failed =
      text == planmsg::StepError || text == planmsg::NoMatrix || text == planmsg::BadKey;
  if (CurrentStep == SGrid.RowCount() - 2 && !failed) {
    message = planmsg::PlanDone;
    Desktop().StopSound();
  }
  SGrid.SetCells(1, CurrentStep, message);
}

void TPlan::RunPlan() {
  if (CanRun()) host_.LeaveInputModes();
  while (CanRun() && !IsFinished()) {
    ExecuteStep();
    if (CheckStop()) break;
    if (!IsFinished() && CanRun() && !host_.ContinueRun(*this)) break;
  }
  ScrollToCurrent();
}

void TPlan::ExecuteStep() {
  const TStep step = ParseStep(StepText(CurrentStep));
  std::string message = planmsg::StepOk;
  if (step.kind == TStep::Kind::StopPoint) {
    planState().StopMarker = StopHere;
  } else if (step.kind == TStep::Kind::NoName) {
    message = planmsg::NoName;
  } else if (step.kind == TStep::Kind::Named) {
    try {
      message = ExecuteNamed(step);
    } catch (const Exception& e) {
      if (!IsTrappedError(e)) throw;
      // Shown here in a plain box; the step stays current and the plan is not
      // ready until it is begun again (or input mode is left).
      MatrixErrorHandled();
      Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, e.what());
      Ready = false;
      message = planmsg::StepError;
    }
  }
  WriteMessage(message);
  if (Ready) ++CurrentStep;
}

// A named step: the document of that name, if one is open, and what the step
// does with it. A formula is translated whenever the step assigns one, also
// where it is not used afterwards, so that a wrong formula fails the step.
std::string TPlan::ExecuteNamed(const TStep& step) {
  TMatrix* m = Frame().FindMatrixByName(step.name);
  std::unique_ptr<TFormula> formula;
  if (step.assignment) {
    formula = std::make_unique<TFormula>(step.formula, m);
    formula->CheckRecursion = false;
    formula->RejectIndexNames();
  }
  if (!m) {
    // Only an assignment to a whole matrix makes a new document; keys or a
    // part of a missing document find nothing.
    if (!step.assignment || step.suffix) {
      Ready = false;
      return planmsg::NoMatrix;
    }
    return MakeStepResult(step, *formula);
  }
  if (step.keys) return ApplyStepKeys(*m, step);
  const bool hasFormula = m->RegCalc != rcNoFormula;
  if (hasFormula && !step.suffix && (step.assignment || step.rest.empty()))
    return RecalculateByOwnFormula(*m);
  if (step.suffix && step.assignment) return AssignToPart(*m, step, *formula);
  if (!hasFormula && step.assignment && !step.suffix) return AssignToMatrix(*m, step, *formula);
  return planmsg::StepOk;
}

// A new document named as typed, with the formula's value (StepNameAllowed:
// only a name that a formula reads as a function, a constant or an index
// matrix is refused), shown normally or minimised as the name's first letter
// says; the plan stays in front.
std::string TPlan::MakeStepResult(const TStep& step, TFormula& formula) {
  if (!StepNameAllowed(step.typedName)) RaiseMatrixError(NameRefused(step.typedName));
  Calculate(formula, cmResult);
  std::unique_ptr<TMassiv> value = TakeLastResult();
  if (!value) return planmsg::StepOk;
  host_.AddStepResult(TMatrix::FromStore(step.typedName, std::move(value)), !step.upperFirst);
  host_.BringToFront(*this);
  return planmsg::StepOk;
}

// The step's keys act on the document; a document closed by its keys goes,
// and one the keys made the plan wait for comes to the front.
std::string TPlan::ApplyStepKeys(TMatrix& m, const TStep& step) {
  bool closeAfter = false;
  const std::string message = ProcessKeys(m, step, closeAfter);
  if (closeAfter) {
    // The window goes after its keys; a wait for it could never end.
    if (planState().StopMarker == step.name) planState().StopMarker.clear();
    host_.CloseDocument(m);
  } else if (CheckStop()) {
    m.SetWaitingPlan(Caption);
    host_.BringToFront(m);
  }
  return message;
}

// A document defined by a formula of its own, named bare or assigned to as a
// whole: its own formula is calculated again (the step's is not used).
std::string TPlan::RecalculateByOwnFormula(TMatrix& m) {
  if (m.Formula) Calculate(*m.Formula, cmMatrix);
  m.RefreshGrid(TGridRefresh::Reshape);
  return planmsg::StepOk;
}

// An assignment to a factor ("{", "}") or the right-hand part ("%"): the value
// is copied into it when the document has it, as one step of its archive.
std::string TPlan::AssignToPart(TMatrix& m, const TStep& step, TFormula& formula) {
  const bool exists = step.suffix == '{'   ? m.LeftMassAble()
                      : step.suffix == '}' ? m.RightMassAble()
                                           : m.HasRightPart();
  if (exists) {
    RecordStepInArchive(m, step);
    Calculate(formula, step.suffix == '{'   ? cmLeftFactor
                       : step.suffix == '}' ? cmRightFactor
                                            : cmRightPart);
  }
  m.RefreshGrid(TGridRefresh::Reshape);
  return planmsg::StepOk;
}

// An assignment to a document without formula: the value is copied into its
// matrix (clipped to it), as one step of its archive; the document is shown
// as the name's first letter says and the plan stays in front.
std::string TPlan::AssignToMatrix(TMatrix& m, const TStep& step, TFormula& formula) {
  Calculate(formula, cmResult);
  const std::unique_ptr<TMassiv> value = TakeLastResult();
  RecordStepInArchive(m, step);
  if (value && m.Massiv()) CopyBlock(*value, *m.Massiv(), 1, 1, 1, 1, value->nCol(), value->mRow());
  host_.ShowDocument(m, !step.upperFirst);
  m.RefreshGrid(TGridRefresh::Reshape);
  host_.BringToFront(*this);
  return planmsg::StepOk;
}

// The document's state before the step becomes an archive step named after
// the plan and the step.
void TPlan::RecordStepInArchive(TMatrix& m, const TStep& step) {
  if (!m.Archive) return;
  m.Archive->Push();
  m.Archive->Describe(PlanStepText(Caption, step));
}

std::string TPlan::ProcessKeys(TMatrix& m, const TStep& step, bool& closeAfter) {
  const bool hasFormula = m.RegCalc != rcNoFormula;
  TStepKey key;
  for (std::string::size_type at = 0;
       !closeAfter && (at = NextKey(step.rest, at, key)) != std::string::npos;) {
    switch (key.letter) {
      case 'F':
        if (!hasFormula) break;
        if (key.option == '-')
          m.SetRegCalc(rcNoCalc);
        else if (key.option == 'Q')
          m.SetRegCalc(rcQueryCalc);
        else if (key.option == '+')
          m.SetRegCalc(rcCalc);
        else
          return planmsg::BadKey;
        break;
      case 'P':
        if (key.option == '-')
          m.Protocol = false;
        else if (key.option == '+')
          m.Protocol = true;
        else if (key.option == 'P')
          m.WriteProtocol();
        else
          return planmsg::BadKey;
        break;
      case 'S':
      case 'K':
        if (hasFormula) break;
        if (key.option != '-' && key.option != '+') return planmsg::BadKey;
        if (key.letter == 'S')
          m.SetSimilarity(key.option == '+');
        else
          m.SetCongruence(key.option == '+');
        break;
      case 'M':
        if (hasFormula) break;
        if (key.option == 'E') {
          planState().StopMarker = step.name;
          if (!m.EditMode()) m.ToggleEditMode();
        } else if (key.option == 'N') {
          planState().StopMarker = step.name;
        } else if (key.option == 'D') {
          // Keys after it would act on a closed window: they are not read.
          closeAfter = true;
        } else {
          return planmsg::BadKey;
        }
        break;
      default:
        return planmsg::BadKey;
    }
  }
  return planmsg::StepOk;
}

std::int32_t TPlan::VisibleRows() const {
  const std::int32_t lw = SGrid.GridLineWidth();
  const std::int32_t room = ClientHeight - 2 * lw - 2 - (SGrid.RowHeight(0) + lw);
  return std::max(1, room / (SGrid.DefaultRowHeight() + lw));
}

void TPlan::ScrollToCurrent() {
  const std::int32_t top = SGrid.TopRow();
  const std::int32_t visible = VisibleRows();
  if (CurrentStep < top)
    SGrid.SetTopRow(CurrentStep);
  else if (CurrentStep > top + visible - 1)
    SGrid.SetTopRow(CurrentStep - visible + 1);
}

std::string TPlan::StatusLine() const {
  const std::string& marker = planState().StopMarker;
  if (HoldsName(marker)) return planmsg::StatusWaiting(marker);
  if (InInputMode()) return planmsg::StatusEditing;
  if (CanRun()) return planmsg::StatusReady;
  return planmsg::StatusNotReady;
}

}  // namespace zv
