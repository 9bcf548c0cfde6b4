// Narrowing to the element format happens at every store of every operation;
// widening at every load.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Mass2D/Real.h"

namespace {

// The seed is fixed, so one build measures the same numbers in each run. The scale factors run
// from 2^-100 to 2^99, since random() % 200 gives 0 to 199; the second draw, scaled by 1e-12, adds
// low digits to the first.
std::vector<zv::Extended> RandomExtended() {
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<zv::Extended> values(4096);
  for (auto& v : values) {
    v = std::ldexp(static_cast<zv::Extended>(unit(random)) + unit(random) * 1e-12L,
                   static_cast<int>(random() % 200) - 100);
  }
  return values;
}

void BM_Narrow(benchmark::State& state) {
  const std::vector<zv::Extended> in = RandomExtended();
  std::vector<zv::Real> out(in.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = zv::Real(in[i]);
    // Without these two calls the compiler could drop the stores being measured.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * in.size());
}

void BM_Widen(benchmark::State& state) {
  const std::vector<zv::Extended> in = RandomExtended();
  // Narrowed before the timed loop, so only the widening and the sum are measured.
  std::vector<zv::Real> stored(in.begin(), in.end());
  for (auto _ : state) {
    zv::Extended sum = 0;
    for (const zv::Real& r : stored) sum += r;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * stored.size());
}

}  // namespace

BENCHMARK(BM_Narrow);
BENCHMARK(BM_Widen);
