// The frame's side of the calculation plans: plan windows among the child
// windows, the lookups by name across both kinds, the services a running plan
// asks for, and the plan commands.

#include <algorithm>

#include "Fund/Desktop.h"
#include "Fund/ObjectStream.h"
#include "Fund/Text.h"
#include "MainUnit/MainWindow.h"
#include "Mass2D/Errors.h"

namespace zv {

std::vector<TChildWindow*> Tsimply::Windows() const {
  std::vector<TChildWindow*> list;
  // The list is a copy, so a caller may go through it while windows are added or closed; the
  // pointers stay owned by children_.
  for (const auto& c : children_) list.push_back(c.Window());
  return list;
}

std::vector<TPlan*> Tsimply::Plans() const {
  std::vector<TPlan*> list;
  for (const auto& c : children_)
    if (c.plan) list.push_back(c.plan.get());
  return list;
}

void Tsimply::ActivateChild(TChildWindow* child) {
  // The pointer is only compared, never followed, so a window that is no child is ignored.
  for (const auto& c : children_)
    if (c.Window() == child) return Activate(child);
}

TPlan* Tsimply::CreatePlanWindow() {
  planState().PlanLoading = false;
  // Create runs before AddPlan is entered, so an exception from it leaves the child list
  // untouched.
  return AddPlan(TPlan::Create(*this));
}

TPlan* Tsimply::AddPlan(std::unique_ptr<TPlan> plan) {
  // Taken before the move, which leaves the unique_ptr empty.
  TPlan* raw = plan.get();
  children_.push_back({nullptr, std::move(plan)});
  ActivateNew(raw);
  return raw;
}

void Tsimply::ClosePlan(TPlan* plan) {
  const auto at = std::find_if(children_.begin(), children_.end(),
                               [&](const Child& c) { return c.plan.get() == plan; });
  // FormClose is asked only once the plan is found among the children; any answer but caFree keeps
  // the window.
  if (at == children_.end() || plan->FormClose() != TCloseAction::caFree) return;
  // Ownership moves to a local so that the plan outlives the erase and Forget still gets a live
  // window; it is destroyed on return.
  std::unique_ptr<TPlan> closing = std::move(at->plan);
  children_.erase(at);
  Forget(plan);
}

void Tsimply::CloseWindow(TChildWindow* child) {
  // A null child fails both casts, so nothing happens.
  if (auto* plan = dynamic_cast<TPlan*>(child))
    ClosePlan(plan);
  else if (auto* document = dynamic_cast<TMatrix*>(child))
    CloseChild(document);
}

bool Tsimply::LosesWorkOnClose(const TChildWindow& child) {
  if (auto* plan = dynamic_cast<const TPlan*>(&child)) return plan->Modified;
  const auto& document = dynamic_cast<const TMatrix&>(child);
  // A formula document is its header's value again after F9, unless the
  // formula reads the document itself: then its contents are history too.
  const bool recomputable = document.Formula && !document.RecurentFormula;
  return document.Kind == mkOrdinary && document.Modified && !recomputable;
}

void Tsimply::CloseAsked(TChildWindow* child) {
  if (!child) return;
  if (LosesWorkOnClose(*child)) {
    const bool plan = dynamic_cast<TPlan*>(child) != nullptr;
    const std::string question = FormatMessage(
        plan ? mainmsg::CloseUnsavedPlan : mainmsg::CloseUnsavedMatrix, {child->Name()});
    if (!Desktop().ShowMessage(MessageKind::Warning, ApplicationTitle, question)) return;
  }
  CloseWindow(child);
}

bool Tsimply::NameInUse(const TPlan* window, const std::string& name) const {
  // With a window given, its own Name() is looked for and the argument is not used; only without
  // one does the argument count, put through HeaderName.
  return NameTaken(window, window ? window->Name() : HeaderName(name));
}

TPlan* Tsimply::FindPlanByName(const std::string& name) const {
  const std::string wanted = HeaderName(name);
  for (const auto& c : children_)
    if (c.plan && HeaderNamed(c.plan->Caption, wanted)) return c.plan.get();
  return nullptr;
}

TMatrix* Tsimply::AddStepResult(std::unique_ptr<TMatrix> document, bool minimised) {
  TMatrix* added = AddChild(std::move(document));
  ShowDocument(*added, minimised);
  return added;
}

void Tsimply::ShowDocument(TMatrix& document, bool minimised) {
  const TWindowState state = minimised ? TWindowState::wsMinimized : TWindowState::wsNormal;
  // An unchanged state returns early, so the frame revision does not grow for nothing.
  if (document.WindowState == state) return;
  document.WindowState = state;
  FrameChanged();
}

void Tsimply::LeaveInputModes() {
  for (TMatrix* d : Children()) {
    // The waiting mark goes first, so it is cleared even when EndEdit throws; the documents after
    // that one are then not reached.
    d->SetWaitingPlan("");
    d->EndEdit();
  }
}

void Tsimply::UpdateCommandsForPlan(const TPlan& plan) {
  const auto& table = CommandTable();
  // One index serves both lists: states_ holds its entries in the row order of CommandTable().
  for (std::size_t k = 0; k < table.size(); ++k) {
    const TCommandInfo& c = table[k];
    TCommandState& s = states_[k];
    try {
      // A row with neither rule keeps the Enabled it had.
      if (c.EnabledForPlan)
        s.Enabled = c.BuiltForPlan() && c.EnabledForPlan(*this, plan);
      else if (c.EnabledWhen)
        s.Enabled = false;  // a command of matrix documents only
      if (c.CheckedWhen || c.CheckedForPlan) {
        // A row with only CheckedWhen comes out unchecked here, as its rule is not for plans.
        s.Checked = c.CheckedForPlan && c.CheckedForPlan(plan);
        if (c.ButtonGroup != 0) s.Down = s.Checked;
      }
      if (c.CaptionNow) s.Caption.clear();
    } catch (const std::exception& e) {
      s.Enabled = false;
      ReportIdleFault(e);
    }
  }
}

void Tsimply::PlanStep(TPlan& plan) {
  if (plan.IsFinished()) plan.NextIteration();
  LeaveInputModes();
  plan.ExecuteStep();
  plan.ScrollToCurrent();
  plan.DropStepStop();
}

void Tsimply::RunPlan(TPlan& plan) {
  if (plan.IsFinished()) plan.NextIteration();
  plan.RunPlan();
}

void Tsimply::ResumePlan(TMatrix& waiting) {
  if (waiting.WaitingPlan.empty()) return;
  // Looked up while the document still holds the name, which the next line clears. The mark and
  // StopMarker are cleared even if no such plan is open any more.
  TPlan* plan = FindPlanByName(waiting.WaitingPlan);
  waiting.SetWaitingPlan("");
  planState().StopMarker.clear();
  if (!plan) return;
  try {
    waiting.EndEdit();
  } catch (const EMatrixError& e) {
    // Shown in a plain box, as the run's own errors are.
    MatrixErrorHandled();
    Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, e.what());
    return;
  }
  // Checked first because a toggle would otherwise switch input mode on.
  if (plan->InInputMode()) plan->ToggleInput();
  Activate(plan);
  plan->RunPlan();
}

}  // namespace zv
