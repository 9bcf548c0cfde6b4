// Stores built from literal rows and checks of matrix errors, for the tests
// of the numerical core.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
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

// A random element with a 39-bit fraction and a binary exponent in
// [minExp, maxExp].
inline Real RandomElement(std::mt19937_64& gen, int minExp, int maxExp) {
  std::uniform_int_distribution<int> exp(minExp, maxExp);
  const std::uint64_t bits = gen();
  const Extended significand = 1 + std::ldexp(Extended(bits & ((1ull << 39) - 1)), -39);
  const Extended v = std::ldexp(significand, exp(gen));
  return Real((bits >> 63) ? -v : v);
}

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
