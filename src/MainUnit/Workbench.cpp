#include "MainUnit/Workbench.h"

#include <stdexcept>

#include "Mass2D/Context.h"
#include "Mass2D/Eigen.h"
#include "Matrixs/DocumentState.h"

namespace zv {

namespace {

// Whether a workbench is alive. It outlives ResetProcessState on purpose (a
// workbench resets the state it guards), so it is the one value of the
// process outside the layers' state.
bool& WorkbenchLives() {
  static bool alive = false;
  return alive;
}

}  // namespace

Workbench::ProcessClaim::ProcessClaim() {
  if (WorkbenchLives()) throw std::logic_error(WorkbenchAlive);
  WorkbenchLives() = true;
}

Workbench::ProcessClaim::~ProcessClaim() { WorkbenchLives() = false; }

Workbench::Workbench(const FrameMaker& makeFrame) : Workbench(ownDesktop_, makeFrame) {}

Workbench::Workbench(ScriptedDesktop& desktop, const FrameMaker& makeFrame) : desk_(&desktop) {
  ResetProcessState();
  SetDesktop(desk_);
  ComputeMachineConstants();
  frame_ = makeFrame ? makeFrame() : std::make_unique<Tsimply>();
}

Workbench::~Workbench() {
  // Reset by hand, because as a member the frame would outlive the desktop and the state cleared
  // below.
  frame_.reset();
  SetDesktop(nullptr);
  ResetProcessState();
}

TMatrix& Workbench::Document(const std::string& caption, std::unique_ptr<TMassiv> store) {
  return *frame_->CreateMatrixWindow(
      {.Mode = crPlanResult, .PlanResultCaption = caption, .PlanResultStore = std::move(store)});
}

void Workbench::AnswerNewMatrix(const TNewMatrixRequest& request) {
  documentState().NewMatrixDialog = &requestDialog_;
  // The request is captured by copy, since the answer runs after this call has returned.
  desk_->DialogAnswers.push_back([this, request](TDialogModel& dialog) {
    if (&dialog != &requestDialog_) return false;
    requestDialog_.Request = request;
    return true;
  });
}

}  // namespace zv
