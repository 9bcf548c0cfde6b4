#include "Mass2D/Context.h"

#include <vector>

#include "Mass2D/Errors.h"

namespace zv {

namespace {
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

void detail::AddProcessReset(void (*reset)()) { Resets().push_back(reset); }

void ResetProcessState() {
  // In the reverse order of first use (a copy: a fresh value may use another).
  const std::vector<void (*)()> resets = Resets();
  for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

void RaiseMatrixError(const std::string& message) {
  context().AbortAfterShow = true;
  throw EMatrixError(message);
}

void MatrixErrorHandled() { context().AbortAfterShow = false; }

}  // namespace zv
