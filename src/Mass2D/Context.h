#pragma once
// Process-wide state of the program, gathered in one object so that a test can
// start from a fresh one. Every subsystem keeps its process-wide fields here
// (plain data only, so this header depends on nothing above the store layer).

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

class TNewWinDlg;
class TMatrix;
class TMassiv;
class FrameServices;
class NewMatrixDialogHook;

struct Context {
  // Set immediately before every EMatrixError is raised; the error handler shows
  // the message once, clears the flag and abandons the command silently.
  bool AbortAfterShow = false;

  // Machine constants of the eigenvalue routines (element values, computed once
  // at start-up by ComputeMachineConstants; zero until then).
  double MachineEpsilon = 0.0;       // 2^-63, the precision of the extended arithmetic
  double SmallestReal = 0.0;         // 2^-128, the smallest positive element value
  double HessenbergTolerance = 0.0;  // SmallestReal / MachineEpsilon = 2^-65

  // New-matrix dialog: the counter of the default names "NN1", "NN2", ... (only
  // grows), and the dialog itself, which lives as long as the program and keeps
  // its contents between uses (owned by dialogs/DlgNew.cpp; made on first use
  // and made afresh after ResetContext).
  std::int16_t NewNameCounter = 1;
  TNewWinDlg* NewWinDlg = nullptr;

  // Creation request of a matrix window (Matrixs/Matrix.h, FormCreate): the
  // mode (TCreateMode, 0 ... 5), the document a view shows, the caption and
  // matrix of a plan step's result, and whether a document file is being read.
  // PlanResultStore is owned here until FormCreate takes it (and clears it).
  std::uint8_t CreateMode = 0;
  TMatrix* CreateSource = nullptr;
  std::string PlanResultCaption;
  TMassiv* PlanResultStore = nullptr;
  bool Loading = false;
  // Where a new matrix gets the new-matrix dialog's results (not owned; none
  // gives the plain request dialog of Matrixs/NewMatrixRequest.h).
  NewMatrixDialogHook* NewMatrixDialog = nullptr;
  // The main window as the documents see it (not owned; none: a frame that
  // does nothing).
  FrameServices* MainFrame = nullptr;

  // Formula calculation (Formulas/Calculation.h): the number of the current
  // pass (grows by one at the end of every Calculate); whether a Calculate is
  // running; the documents evaluated in it and the operand names examined by
  // its self-reference check; and the value of the last cmResult calculation
  // until TakeLastResult (owned here; ResetContext frees it).
  std::int32_t PassCounter = 0;
  bool Calculating = false;
  std::vector<TMatrix*> RecalcList;
  std::vector<std::string> Visited;
  TMassiv* LastResult = nullptr;
  // The work of one calculation, in units of roughly one element operation
  // (Formulas/Evaluate.cpp counts them), and its limit: a formula such as
  // SUM(SUM(1, 9999, 9999), 9999, 9999) is refused after some seconds instead
  // of running for days. The fuzz driver lowers the limit.
  std::int64_t WorkDone = 0;
  std::int64_t WorkLimit = 2'000'000'000;
  std::int32_t EvaluationDepth = 0;  // nesting of Evaluate (MATRIX and SUM bodies)

  // The mouse, shared by all grids: the cell of the last button press and the
  // header cell of the last right-button press (-1 when not set).
  std::int32_t MouseDownCol = -1;
  std::int32_t MouseDownRow = -1;
  std::int32_t RightDownCol = -1;
  std::int32_t RightDownRow = -1;

  // The undo archives together keep at most this many bytes of element blocks
  // (6 per element); reaching it counts as running out of memory.
  std::int64_t ArchiveBudgetBytes = std::int64_t{512} * 1024 * 1024;
  std::int64_t ArchiveBytesInUse = 0;
};

// The one context of the process.
Context& context();

// Replaces the context with a fresh one (tests, and a new session of the
// terminal tool).
void ResetContext();

}  // namespace zv
