/*
 * Copies literal rows into a new store, counting from one as its indices do.
 */
#include "support/StoreBuilders.h"

namespace zv::test_support {

std::unique_ptr<TMassiv> Make(const Rows& rows, std::int32_t rightCount) {
  const auto m = static_cast<std::int32_t>(rows.size());
  // The first row sets the width, so rows must not be empty.
  const auto n = static_cast<std::int32_t>(rows.front().size());
  auto a = std::make_unique<TMassiv>(m, n, rightCount);
  std::int32_t i = 1;
  for (const auto& row : rows) {
    std::int32_t j = 1;
    for (Extended x : row) a->SetElement(i, j++, x);
    ++i;
  }
  return a;
}

}  // namespace zv::test_support
