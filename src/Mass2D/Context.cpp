#include "Mass2D/Context.h"

#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"

namespace zv {

namespace {
Context& instance() {
  static Context c;
  return c;
}
}  // namespace

Context& context() { return instance(); }

void ResetContext() {
  delete instance().LastResult;       // a calculation value nobody took
  delete instance().PlanResultStore;  // a creation request nobody took
  instance() = Context{};
}

void RaiseMatrixError(const std::string& message) {
  context().AbortAfterShow = true;
  throw EMatrixError(message);
}

}  // namespace zv
