// Speed of the formula language: a MATRIX generator of 10,000 elements, a SUM
// of 50 outer products, the recalculation of a chain of 20 formula documents in
// rcCalc mode, and a MATRIX generator whose body names a document.

#include <benchmark/benchmark.h>

#include <string>

#include "Formulas/Calculation.h"
#include "Formulas/Evaluate.h"
#include "Formulas/Formula.h"
#include "MainUnit/Workbench.h"

namespace {

using namespace zv;

void EvaluateText(benchmark::State& state, const char* text) {
  Workbench bench;
  TFormula f(text, nullptr);
  for (auto _ : state) {
    auto r = Evaluate(f, 0, 0);
    benchmark::DoNotOptimize(r.get());
  }
}

void BM_MatrixSinCos100x100(benchmark::State& state) {
  EvaluateText(state, "MATRIX(SIN(I)*COS(J), 100, 100)");
}
BENCHMARK(BM_MatrixSinCos100x100)->Unit(benchmark::kMillisecond);

void BM_SumOfPeakProducts50(benchmark::State& state) {
  EvaluateText(state, "SUM(PEAK(50,I)*T(PEAK(50,I)), 50, 1)");
}
BENCHMARK(BM_SumOfPeakProducts50)->Unit(benchmark::kMillisecond);

// F1 = A*2, F2 = F1+A, ..., F20 = F19+A, all rcCalc: calculating F20
// recalculates the whole chain depth first.
void BM_RecalcChain20(benchmark::State& state) {
  Workbench bench;
  auto a = std::make_unique<TMassiv>(10, 10, 0);
  for (std::int32_t i = 1; i <= 10; ++i)
    for (std::int32_t j = 1; j <= 10; ++j) a->SetElement(i, j, Extended(i + j));
  bench.Document("A", std::move(a));
  TMatrix* last = nullptr;
  for (int k = 1; k <= 20; ++k) {
    last = &bench.Document("F" + std::to_string(k) + " = " +
                               (k == 1 ? std::string("A*2") : "F" + std::to_string(k - 1) + "+A"),
                           std::make_unique<TMassiv>(1, 1, 0));
    last->SetRegCalc(rcCalc);
  }
  for (auto _ : state) {
    Calculate(*last->Formula, cmMatrix);
    benchmark::DoNotOptimize(last->Massiv());
  }
}
BENCHMARK(BM_RecalcChain20)->Unit(benchmark::kMillisecond);

// A MATRIX body naming a document, the 20th of 21: every element looks the
// name up in the frame (the body's operands are brought up to date once).
void BM_MatrixNamingDocument100x100(benchmark::State& state) {
  Workbench bench;
  for (int k = 1; k <= 21; ++k)
    bench.Document("D" + std::to_string(k), TMassiv::FromScalar(Extended(k)));
  TFormula f("MATRIX(D20*I, 100, 100)", nullptr);
  for (auto _ : state) {
    auto r = Evaluate(f, 0, 0);
    benchmark::DoNotOptimize(r.get());
  }
}
BENCHMARK(BM_MatrixNamingDocument100x100)->Unit(benchmark::kMillisecond);

}  // namespace
