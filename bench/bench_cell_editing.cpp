// Cell editing and the protocol on the largest document of 104 x 105
// elements: one value typed into a cell and stored end to end as a user does
// it (edit mode on with its full-precision texts and archive step, the typed
// text, leaving the cell, edit mode off with its comparison and refresh), the
// typing and storing alone, one number typed as an expression, and one
// protocol record built and appended to its file.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "Fund/ScriptedDesktop.h"
#include "Mass2D/Context.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"

namespace {

using zv::Extended;
using zv::TMassiv;
using zv::TMatrix;

std::unique_ptr<TMatrix> Document() {
  zv::ResetProcessState();
  auto store = std::make_unique<TMassiv>(104, 105, 0);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> value(-1000, 1000);
  for (std::int32_t i = 1; i <= 104; ++i)
    for (std::int32_t j = 1; j <= 105; ++j) store->SetElement(i, j, Extended(value(gen)));
  auto doc = zv::TMatrix::FromStore("A", std::move(store));
  doc->SGrid.FocusCell(50, 50);
  return doc;
}

// The text typed into the focused cell, as the grid's editor reports it.
void Type(TMatrix& d, const std::string& text) {
  d.SGrid.SetCells(d.SGrid.Col(), d.SGrid.Row(), text);
  d.SGridSetEditText(d.SGrid.Col(), d.SGrid.Row(), text);
}

// Different values in turn, so that every stretch changes the matrix and
// keeps its archive step.
const char* kTyped[2] = {"12.5", "-7,25"};

void BM_TypeOneValueEndToEnd(benchmark::State& state) {
  auto doc = Document();
  std::size_t k = 0;
  for (auto _ : state) {
    doc->ToggleEditMode();
    Type(*doc, kTyped[k++ % 2]);
    doc->SGridSelectCell(51, 50);
    doc->ToggleEditMode();
    if (doc->Archive->Count() > 50) {
      state.PauseTiming();
      doc->Archive->Clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_TypeOneValueEndToEnd)->Unit(benchmark::kMicrosecond);

void BM_TypeAndStoreInEditMode(benchmark::State& state) {
  auto doc = Document();
  doc->ToggleEditMode();
  std::size_t k = 0;
  for (auto _ : state) {
    Type(*doc, kTyped[k++ % 2]);
    benchmark::DoNotOptimize(doc->SGridSelectCell(51, 50));
  }
}
BENCHMARK(BM_TypeAndStoreInEditMode)->Unit(benchmark::kMicrosecond);

void BM_TypeExpressionInEditMode(benchmark::State& state) {
  auto doc = Document();
  doc->ToggleEditMode();
  for (auto _ : state) {
    Type(*doc, "=1/3+2*5");
    benchmark::DoNotOptimize(doc->SGridSelectCell(51, 50));
  }
}
BENCHMARK(BM_TypeExpressionInEditMode)->Unit(benchmark::kMicrosecond);

void BM_ProtocolRecordBuilt(benchmark::State& state) {
  auto doc = Document();
  for (auto _ : state) benchmark::DoNotOptimize(doc->ProtocolRecord());
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(doc->ProtocolRecord().size()));
}
BENCHMARK(BM_ProtocolRecordBuilt)->Unit(benchmark::kMicrosecond);

void BM_ProtocolRecordWritten(benchmark::State& state) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zv-bench-protocol-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto doc = Document();
  zv::ScriptedDesktop desktop;
  desktop.Directory = dir.string();
  zv::SetDesktop(&desktop);
  std::int64_t written = 0;
  for (auto _ : state) {
    doc->WriteProtocol();
    if (++written % 200 == 0) {
      state.PauseTiming();
      std::filesystem::remove(dir / "A.PTL");
      state.ResumeTiming();
    }
  }
  zv::SetDesktop(nullptr);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProtocolRecordWritten)->Unit(benchmark::kMicrosecond);

}  // namespace
