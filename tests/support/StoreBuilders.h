// Stores built from literal rows and checks of matrix errors, for the tests
// of the numerical core.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv::test_support {

using Rows = std::vector<std::vector<Extended>>;

// A store of the given rows (each narrowed); rightCount as in TMassiv's
// constructor, the right-hand columns left zero.
std::unique_ptr<TMassiv> Make(const Rows& rows, std::int32_t rightCount = 0);

// Runs f and expects a matrix error with the message, raised as the error
// box shows it (AbortAfterShow set).
template <class F>
void ExpectMatrixError(F f, const std::string& message) {
  context().AbortAfterShow = false;
  try {
    f();
    ADD_FAILURE() << "no error raised";
  } catch (const EMatrixError& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_TRUE(context().AbortAfterShow);
  }
}

}  // namespace zv::test_support
