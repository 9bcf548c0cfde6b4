// The matrix document's work after every change: refreshing the grid of the
// largest matrix a store can hold, and recording a state in the undo archive.

#include <benchmark/benchmark.h>

#include "MainUnit/Workbench.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"

namespace {

std::unique_ptr<zv::TMatrix> LargestDocument(bool autoWidth) {
  auto store = std::make_unique<zv::TMassiv>(104, 105, 0);
  for (std::int32_t i = 1; i <= 104; ++i)
    for (std::int32_t j = 1; j <= 105; ++j) store->SetElement(i, j, zv::Extended(i) / j);
  auto doc = zv::TMatrix::FromStore("A", std::move(store));
  doc->AutoWidth = autoWidth;
  return doc;
}

void BM_RefreshGridResize(benchmark::State& state) {
  zv::Workbench bench;
  auto doc = LargestDocument(state.range(0) != 0);
  for (auto _ : state) {
    doc->RefreshGrid(zv::TGridRefresh::Reshape);
    benchmark::DoNotOptimize(doc->SGrid.Revision());
  }
  state.SetItemsProcessed(state.iterations() * 104 * 105);
}
BENCHMARK(BM_RefreshGridResize)->Arg(0)->Arg(1);

// The same grid after every element changed (its sign flipped, outside the
// timing): no cell still shows its value, so every text is made anew.
void BM_RefreshGridNewValues(benchmark::State& state) {
  zv::Workbench bench;
  auto doc = LargestDocument(state.range(0) != 0);
  zv::TMassiv& a = *doc->Massiv();
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int32_t i = 1; i <= a.mRow(); ++i) {
      zv::Real* row = a.RowData(i);
      for (std::int32_t j = 0; j < a.nCol(); ++j) row[j] = -zv::Extended(row[j]);
    }
    state.ResumeTiming();
    doc->RefreshGrid(zv::TGridRefresh::Texts);
    benchmark::DoNotOptimize(doc->SGrid.Revision());
  }
  state.SetItemsProcessed(state.iterations() * 104 * 105);
}
BENCHMARK(BM_RefreshGridNewValues)->Arg(0)->Arg(1);

void BM_ArchivePushAndClear(benchmark::State& state) {
  zv::Workbench bench;
  auto doc = LargestDocument(false);
  for (auto _ : state) {
    doc->Archive->Push();
    if (doc->Archive->Count() >= 100) doc->Archive->Clear();
  }
}
BENCHMARK(BM_ArchivePushAndClear);

void BM_ToggleAllMarks(benchmark::State& state) {
  zv::Workbench bench;
  auto doc = LargestDocument(false);
  for (auto _ : state) {
    doc->MarkAll();
    doc->ClearMarks();
  }
}
BENCHMARK(BM_ToggleAllMarks);

}  // namespace
