#pragma once
// Process-wide state of the program, gathered in one object so that a test can
// start from a fresh one. Every subsystem keeps its process-wide fields here
// (plain data only, so this header depends on nothing above the store layer).

#include <cstdint>

namespace zv {

struct Context {
  // Set immediately before every EMatrixError is raised; the error handler shows
  // the message once, clears the flag and abandons the command silently.
  bool AbortAfterShow = false;
};

// The one context of the process.
Context& context();

// Replaces the context with a fresh one (tests, and a new session of the
// terminal tool).
void ResetContext();

}  // namespace zv
