#pragma once
// Process-wide state of the program, gathered in one object so that a test can
// start from a fresh one. Every subsystem keeps its process-wide fields here
// (plain data only, so this header depends on nothing above the store layer).

#include <cstdint>

namespace zv {

class TNewWinDlg;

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
};

// The one context of the process.
Context& context();

// Replaces the context with a fresh one (tests, and a new session of the
// terminal tool).
void ResetContext();

}  // namespace zv
