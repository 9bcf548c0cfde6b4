#pragma once
// Process-wide state. Each layer keeps its process-wide values in a struct of
// its own, held by ProcessWide<T>() (the store layer's is Context below, the
// document layer's DocumentState, the formula layer's FormulaState, the
// dialogs' DialogState), so that this header names nothing above the store
// layer. ResetProcessState makes every one of them afresh (tests, a new
// session of the terminal tool: see MainUnit/Workbench.h).

#include <cstdint>

namespace zv {

namespace detail {
// Remembers how to make one ProcessWide value afresh.
void AddProcessReset(void (*reset)());
}  // namespace detail

// The one value of T in the process, made on first use, owned here and freed
// by its destructor (at a reset or at the end of the program).
template <class T>
T& ProcessWide() {
  static T value;
  static const bool registered = (detail::AddProcessReset([] { ProcessWide<T>() = T{}; }), true);
  (void)registered;
  return value;
}

// Replaces every ProcessWide value with a fresh one.
void ResetProcessState();

// The store layer's process-wide values.
struct Context {
  // Set immediately before every EMatrixError is raised (RaiseMatrixError);
  // the error handler shows the message once, clears the flag
  // (MatrixErrorHandled) and abandons the command silently.
  bool AbortAfterShow = false;

  // Machine constants of the eigenvalue routines (element values, computed once
  // at start-up by ComputeMachineConstants; zero until then).
  double MachineEpsilon = 0.0;       // 2^-63, the precision of the extended arithmetic
  double SmallestReal = 0.0;         // 2^-128, the smallest positive element value
  double HessenbergTolerance = 0.0;  // SmallestReal / MachineEpsilon = 2^-65
};

inline Context& context() { return ProcessWide<Context>(); }

}  // namespace zv
