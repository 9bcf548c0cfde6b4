// The transposition of element blocks that the eigenvalue procedures use to
// gather columns into rows: every size up to two tiles and a tail in each
// direction, blocks inside larger stores.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Mass2D/EigenDetail.h"

namespace zv::eigen {
namespace {

TEST(Transpose, MovesEveryElementOfEverySize) {
  constexpr Index kFromStride = 13, kToStride = 14;
  for (Index rows = 0; rows <= 11; ++rows) {
    for (Index cols = 0; cols <= 10; ++cols) {
      std::vector<Real> from(kFromStride * 12), to(kToStride * 12, Real(-1.0L));
      for (std::size_t k = 0; k < from.size(); ++k) from[k] = Real(Extended(k) + 0.5L);
      Transpose(to.data() + 1, kToStride, from.data() + 2, kFromStride, rows, cols);
      for (Index c = 0; c < 12; ++c) {
        for (Index r = 0; r < kToStride - 1; ++r) {
          const Real got = to[c * kToStride + 1 + r];
          const Real want = (r < rows && c < cols) ? from[r * kFromStride + 2 + c] : Real(-1.0L);
          ASSERT_EQ(got.AsDouble(), want.AsDouble())
              << rows << "x" << cols << " at " << r << "," << c;
        }
        // Nothing before the block either.
        ASSERT_EQ(to[c * kToStride].AsDouble(), -1.0);
      }
    }
  }
}

}  // namespace
}  // namespace zv::eigen
