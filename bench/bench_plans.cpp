// Calculation plans run headless: a plan of ten assignment steps (products,
// sums, an inverse, a transpose) iterated through RunPlan and NextIteration,
// on 3 x 3 matrices and on 104 x 104 matrices, as steps per second. The same
// formulas in a NumPy loop: bench_plans_numpy.py.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "MainUnit/Workbench.h"
#include "Mass2D/Massiv.h"
#include "Plans/Plan.h"

namespace zv {
namespace {

// The ten steps; A, B and C are given, the others are made by the first
// iteration and written into by every later one.
const std::vector<std::string> kSteps = {
    "P = A*B", "Q = P+C", "R = INV(A)", "S = T(B)",   "U = R*Q",
    "V = S+U", "W = V*A", "X = W-P",    "Y = T(X)*2", "Z = Y+Q*R",
};

// A well-conditioned n x n matrix: a strong diagonal over small entries.
std::unique_ptr<TMassiv> Operand(std::int32_t n, int seed) {
  auto m = std::make_unique<TMassiv>(n, n, 0);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j)
      m->SetElement(i, j,
                    Real(Extended(i == j ? n + seed : ((i * 7 + j * 3 + seed) % 11) / 10.0L)));
  return m;
}

void RunPlanIterations(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const auto iterations = state.range(1);
  std::int64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Workbench bench;
    Tsimply& frame = bench.Main();
    bench.Document("A", Operand(n, 1));
    bench.Document("B", Operand(n, 2));
    bench.Document("C", Operand(n, 3));
    bench.Desk().Inputs.push_back("Bench");
    TPlan* plan = frame.CreatePlanWindow();
    plan->SetSteps(kSteps);
    plan->BeginPlan();
    state.ResumeTiming();
    for (std::int64_t k = 0; k < iterations; ++k) {
      if (plan->IsFinished()) plan->NextIteration();
      plan->RunPlan();
    }
    state.PauseTiming();
    if (plan->IterCount != iterations || !plan->IsFinished() || !bench.Desk().Messages.empty())
      state.SkipWithError("the plan did not run through");
    steps += iterations * static_cast<std::int64_t>(kSteps.size());
    state.ResumeTiming();
  }
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

BENCHMARK(RunPlanIterations)
    ->Args({3, 10000})
    ->Args({104, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zv
