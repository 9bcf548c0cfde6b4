// The running sums of the eigenvector back-substitution: one chain and two
// chains side by side over a column of a row-major store, next to the
// element-by-element form in Extended.
// Run: bench_chains [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "Mass2D/ChainKernels.h"
#include "Mass2D/Real.h"

namespace {

using zv::Extended;
using zv::Real;

// A row of n factors and an n x n store read down a column, uniform in
// [-1, 1), as in the random matrices of bench_eigen.
struct Data {
  explicit Data(std::int32_t n) : a(n), store(std::size_t(n) * n) {
    std::mt19937 gen(99);
    for (auto& v : a) v = Real(Extended(gen()) / 2147483648.0L - 1.0L);
    for (auto& v : store) v = Real(Extended(gen()) / 2147483648.0L - 1.0L);
  }
  std::vector<Real> a, store;
};

void BM_ChainExtended(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const Data d(n);
  for (auto _ : state) {
    Real r = d.store[0];
    for (std::int32_t k = 0; k < n; ++k)
      r = Real(Extended(d.a[k]) * Extended(d.store[std::size_t(k) * n + 1]) + Extended(r));
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ChainExtended)->Arg(103);

void BM_MultiplyAddChain(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const Data d(n);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        zv::MultiplyAddChain(d.store[0], d.a.data(), d.store.data() + 1, n, n));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MultiplyAddChain)->Arg(103);

void BM_MultiplyAddChains(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const Data d(n);
  for (auto _ : state) {
    Real r1 = d.store[0], r2;
    zv::MultiplyAddChains(r1, r2, d.a.data(), d.store.data() + 1, d.store.data() + 2, n, n);
    benchmark::DoNotOptimize(r1);
    benchmark::DoNotOptimize(r2);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MultiplyAddChains)->Arg(103);

}  // namespace
