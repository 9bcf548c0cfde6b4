#pragma once
// What a calculation plan asks of the main window besides the lookups every
// document uses (FindMatrixByName and NameInUse of Matrixs/FrameServices.h):
// taking a new document in, showing, raising and closing windows, and
// leaving the documents' edit modes before a step.

#include <memory>

namespace zv {

class TMatrix;
class TPlan;

class PlanHost {
 public:
  virtual ~PlanHost() = default;

  // A plan step made a new document: it becomes a child window, shown
  // normally or minimised. Returns the document as the frame keeps it.
  virtual TMatrix* AddStepResult(std::unique_ptr<TMatrix> document, bool minimised) = 0;
  // Shows a document normally or minimised.
  virtual void ShowDocument(TMatrix& document, bool minimised) = 0;
  // Brings a window to the front (makes it the active child).
  virtual void BringToFront(TMatrix& document) = 0;
  virtual void BringToFront(TPlan& plan) = 0;
  // Closes a document's window as its close box does (the buffer only
  // minimises).
  virtual void CloseDocument(TMatrix& document) = 0;
  // Every matrix document loses its WaitingPlan and leaves edit mode.
  virtual void LeaveInputModes() = 0;
  // Called between two steps of a run; false ends the run there. A desktop
  // repaints here and looks for the user's request to stop.
  virtual bool ContinueRun(TPlan& plan) {
    (void)plan;
    return true;
  }
};

}  // namespace zv
