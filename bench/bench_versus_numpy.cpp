// The operations that bench/compare_numpy.py sets beside NumPy, on the very
// matrices the script builds: DET, INV, SPECTR, EVECTORS and the product of
// orders 4, 10 and 104 (EVECTORS 103, the largest order whose result a store
// holds), each of elements uniform in [-1, 1) and of small integers, the
// MATRIX generator of 100 x 100 values and the refresh of the largest grid.
// The script runs this program and reads its JSON output; it can also be run
// alone: bench_versus_numpy [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "Formulas/Evaluate.h"
#include "Formulas/Formula.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Eigen.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LU.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Matrix.h"

namespace {

using zv::Extended;

// SplitMix64, which the script repeats in Python: the same seed gives the
// same elements on both sides.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

enum Kind : int { kUniform = 0, kIntegers = 1 };

// Uniform: the top 39 bits as k / 2^38 - 1, in [-1, 1) and exactly an
// element value. Integers: -9 ... 9.
std::unique_ptr<zv::TMassiv> Operand(std::int32_t rows, std::int32_t cols, int kind,
                                     std::uint64_t seed) {
  SplitMix gen(seed);
  auto a = std::make_unique<zv::TMassiv>(rows, cols, 0);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) {
      const std::uint64_t z = gen.Next();
      const Extended v =
          kind == kUniform ? Extended(z >> 25) / 0x1p38L - 1 : Extended(std::int64_t(z % 19) - 9);
      a->SetElement(i, j, v);
    }
  return a;
}

// The seeds of the script: one per operation, the order added.
constexpr std::uint64_t kSeedDet = 1000, kSeedInv = 2000, kSeedSpectr = 3000, kSeedEVectors = 4000,
                        kSeedProductA = 5000, kSeedProductB = 6000;

std::int32_t Order(const benchmark::State& state) { return std::int32_t(state.range(0)); }
int KindOf(const benchmark::State& state) { return int(state.range(1)); }

// The operations may overflow the element range (the determinant of order
// 104 lies far beyond 1e38); the work is done all the same, so the time
// counts as it is.
template <class F>
void Measure(benchmark::State& state, F f) {
  for (auto _ : state) {
    try {
      f();
    } catch (const zv::Exception&) {
      benchmark::ClobberMemory();
    }
  }
}

void BM_Det(benchmark::State& state) {
  const auto a = Operand(Order(state), Order(state), KindOf(state), kSeedDet + Order(state));
  Measure(state, [&] { benchmark::DoNotOptimize(zv::Determinant(*a)); });
}

void BM_Inv(benchmark::State& state) {
  const auto a = Operand(Order(state), Order(state), KindOf(state), kSeedInv + Order(state));
  Measure(state, [&] { benchmark::DoNotOptimize(zv::Inverse(*a)); });
}

void BM_Spectr(benchmark::State& state) {
  const auto a = Operand(Order(state), Order(state), KindOf(state), kSeedSpectr + Order(state));
  Measure(state, [&] { benchmark::DoNotOptimize(zv::Spectrum(*a)); });
}

void BM_EVectors(benchmark::State& state) {
  const auto a = Operand(Order(state), Order(state), KindOf(state), kSeedEVectors + Order(state));
  Measure(state, [&] { benchmark::DoNotOptimize(zv::EigenVectors(*a)); });
}

void BM_Product(benchmark::State& state) {
  const std::int32_t n = Order(state);
  const auto a = Operand(n, n, KindOf(state), kSeedProductA + n);
  const auto b = Operand(n, n, KindOf(state), kSeedProductB + n);
  Measure(state, [&] { benchmark::DoNotOptimize(zv::Multiply(*a, *b)); });
}

void Orders(benchmark::internal::Benchmark* b, int largest) {
  for (int kind : {kUniform, kIntegers})
    for (int n : {4, 10, largest}) b->Args({n, kind});
  b->ArgNames({"n", "kind"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Det)->Apply([](auto* b) { Orders(b, 104); });
BENCHMARK(BM_Inv)->Apply([](auto* b) { Orders(b, 104); });
BENCHMARK(BM_Spectr)->Apply([](auto* b) { Orders(b, 104); });
BENCHMARK(BM_EVectors)->Apply([](auto* b) { Orders(b, 103); });
BENCHMARK(BM_Product)->Apply([](auto* b) { Orders(b, 104); });

void BM_MatrixSinCos(benchmark::State& state) {
  zv::Workbench bench;
  zv::TFormula f("MATRIX(SIN(I)*COS(J), 100, 100)", nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(zv::Evaluate(f, 0, 0));
}
BENCHMARK(BM_MatrixSinCos)->Unit(benchmark::kMicrosecond);

// The largest document, 104 x 105 uniform elements, refreshed with resizing
// as every change of the matrix refreshes it.
void BM_RefreshGrid(benchmark::State& state) {
  zv::Workbench bench;
  auto doc = zv::TMatrix::FromStore("A", Operand(104, 105, kUniform, 7000));
  for (auto _ : state) {
    doc->RefreshGrid(zv::TGridRefresh::Reshape);
    benchmark::DoNotOptimize(doc->SGrid.Revision());
  }
}
BENCHMARK(BM_RefreshGrid)->Unit(benchmark::kMicrosecond);

// The same with every value changed since the last refresh: the document
// shows two stores by turns.
void BM_RefreshGridAllChanged(benchmark::State& state) {
  zv::Workbench bench;
  std::shared_ptr<zv::TMassiv> stores[2] = {Operand(104, 105, kUniform, 7000),
                                            Operand(104, 105, kUniform, 7001)};
  auto doc = zv::TMatrix::FromStore("A", stores[0]->Clone());
  int turn = 0;
  for (auto _ : state) {
    doc->SetMassiv(stores[turn ^= 1]);
    doc->RefreshGrid(zv::TGridRefresh::Reshape);
    benchmark::DoNotOptimize(doc->SGrid.Revision());
  }
}
BENCHMARK(BM_RefreshGridAllChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
