#pragma once
// Stores built from literal rows, for the tests of the numerical core.

#include <cstdint>
#include <memory>
#include <vector>

#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv::test_support {

using Rows = std::vector<std::vector<Extended>>;

// A store of the given rows (each narrowed); rightCount as in TMassiv's
// constructor, the right-hand columns left zero.
std::unique_ptr<TMassiv> Make(const Rows& rows, std::int32_t rightCount = 0);

}  // namespace zv::test_support
