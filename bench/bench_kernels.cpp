// Cost of one call of the row kernels that every Gauss step and rotation of a
// document makes, on the largest usable store (104 x 105 = 10,920 elements).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "Mass2D/LineKernels.h"
#include "Mass2D/Massiv.h"

namespace {

std::unique_ptr<zv::TMassiv> RandomStore(std::int32_t rows, std::int32_t cols,
                                         std::int32_t rightCount) {
  auto A = std::make_unique<zv::TMassiv>(rows, cols, rightCount);
  std::mt19937_64 random(1234);
  std::uniform_real_distribution<double> values(-10.0, 10.0);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) A->SetElement(i, j, values(random));
  return A;
}

// state.range(0) is the right-hand count: 0, or 1 to include the skip of the
// relation column.
void BM_AddRowMultiple(benchmark::State& state) {
  auto A = RandomStore(104, 105, static_cast<std::int32_t>(state.range(0)));
  // A small multiplier keeps the target row in range however long the run is.
  const zv::Extended x = 1e-3L;
  std::int32_t target = 2;
  for (auto _ : state) {
    zv::AddRowMultiple(*A, 1, target, x);
    target = target == 104 ? 2 : target + 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 105);
}
BENCHMARK(BM_AddRowMultiple)->Arg(0)->Arg(1);

void BM_RotateRows(benchmark::State& state) {
  auto A = RandomStore(104, 105, static_cast<std::int32_t>(state.range(0)));
  // A rotation keeps the lengths of the columns, so the values stay in range.
  const zv::Extended angle = 0.3L;
  const zv::Extended c = std::cos(angle);
  const zv::Extended s = std::sin(angle);
  std::int32_t b = 2;
  for (auto _ : state) {
    zv::RotateRows(*A, 1, b, c, s);
    b = b == 104 ? 2 : b + 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 105);
}
BENCHMARK(BM_RotateRows)->Arg(0)->Arg(1);

// The column forms stride through the store; for comparison.
void BM_AddColumnMultiple(benchmark::State& state) {
  auto A = RandomStore(104, 105, 0);
  std::int32_t target = 2;
  for (auto _ : state) {
    zv::AddColumnMultiple(*A, 1, target, 1e-3L);
    target = target == 105 ? 2 : target + 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 104);
}
BENCHMARK(BM_AddColumnMultiple);

void BM_RotateColumns(benchmark::State& state) {
  auto A = RandomStore(104, 105, 0);
  const zv::Extended c = std::cos(0.3L);
  const zv::Extended s = std::sin(0.3L);
  std::int32_t b = 2;
  for (auto _ : state) {
    zv::RotateColumns(*A, 1, b, c, s);
    b = b == 105 ? 2 : b + 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 104);
}
BENCHMARK(BM_RotateColumns);

}  // namespace
