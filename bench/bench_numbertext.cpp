// Display texts of element values: the grid shows up to 10,920 of them at once,
// so NumberText(x, 8, 1) must stay well under 200 ns per call.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "Fund/NumberText.h"

namespace {

// What a grid holds: small integers, simple fractions, random values over
// several magnitudes, with about a third negative.
std::vector<zv::Real> GridValues() {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<zv::Real> values;
  for (int i = 0; i < 10920; ++i) {
    long double v = 0;
    switch (i % 4) {
      case 0:
        v = static_cast<long double>(random() % 200);
        break;
      case 1:
        v = static_cast<long double>(random() % 50) / static_cast<long double>(1 + random() % 12);
        break;
      case 2:
        v = unit(random) * std::pow(10.0L, static_cast<int>(random() % 13) - 6);
        break;
      case 3:
        v = unit(random) * std::pow(10.0L, static_cast<int>(random() % 31) - 15);
        break;
    }
    if (random() % 3 == 0) v = -v;
    values.emplace_back(v);
  }
  return values;
}

void RunTexts(benchmark::State& state, std::int16_t width, std::int16_t decimals) {
  const std::vector<zv::Real> values = GridValues();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zv::NumberText(values[i], width, decimals));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NumberTextCell(benchmark::State& state) { RunTexts(state, 8, 1); }
void BM_NumberTextFullPrecision(benchmark::State& state) { RunTexts(state, 0, 0); }
void BM_NumberTextInteger(benchmark::State& state) { RunTexts(state, 6, 0); }

// The whole largest grid, as RefreshGrid writes it.
void BM_NumberTextWholeGrid(benchmark::State& state) {
  const std::vector<zv::Real> values = GridValues();
  for (auto _ : state) {
    for (const zv::Real& x : values) benchmark::DoNotOptimize(zv::NumberText(x, 8, 1));
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}

void BM_FractionText(benchmark::State& state) {
  std::vector<zv::Real> values = GridValues();
  // Quotients of small integers are what fractions are for.
  std::mt19937 random(5);
  for (std::size_t i = 0; i < values.size(); i += 2) {
    values[i] = zv::Real(static_cast<long double>(random() % 100) / (1 + random() % 30));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zv::FractionText(values[i]));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ExponentTextElementDigits(benchmark::State& state) {
  const std::vector<zv::Real> values = GridValues();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zv::ExponentText(values[i], zv::ElementDigits()));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_NumberTextCell);
BENCHMARK(BM_NumberTextFullPrecision);
BENCHMARK(BM_NumberTextInteger);
BENCHMARK(BM_NumberTextWholeGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FractionText);
BENCHMARK(BM_ExponentTextElementDigits);
