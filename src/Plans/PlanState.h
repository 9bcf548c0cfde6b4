#pragma once
// Process-wide state of the calculation plans: the stop marker that all plans
// share, the number in the default name of the next new plan, and whether a
// plan window is being read from a file.

#include <cstdint>
#include <string>

#include "Mass2D/Context.h"

namespace zv {

struct PlanState {
  // Empty: no stop pending; "*": a "//" step asked the run to stop after it;
  // a document name (upper case): a plan waits until the user has worked on
  // that document and pressed F8 there.
  std::string StopMarker;
  std::int16_t PlanCount = 1;
  bool PlanLoading = false;
};

// The one plan state of the process (made afresh by ResetProcessState).
inline PlanState& planState() { return ProcessWide<PlanState>(); }

// The stop marker's value of a "//" step.
inline constexpr const char* StopHere = "*";

}  // namespace zv
