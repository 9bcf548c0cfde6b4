// Opening a workspace of many small documents: the cost a document adds must
// not grow with the documents already open (the name check, the activation
// order), so the time per document stays flat from a thousand documents to
// the most a file may hold.

#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <vector>

#include "Fund/ObjectStream.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainUnit/MainWindow.h"
#include "MainUnit/Workbench.h"
#include "Matrixs/Matrix.h"

namespace {

using namespace zv;

// The bytes of a workspace of n documents of 2 x 2 with distinct names.
std::vector<std::uint8_t> SmallWorkspace(int n) {
  Workbench bench;
  std::vector<const TChildWindow*> docs;
  for (int k = 0; k < n; ++k) {
    auto store = std::make_unique<TMassiv>(2, 2);
    store->SetElement(1, 1, k);
    docs.push_back(&bench.Document("M" + std::to_string(k + 1), std::move(store)));
  }
  TStreamWriter writer;
  WriteDocuments(writer, docs);
  return writer.TakeBytes();
}

void BM_OpenManyDocuments(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t> bytes = SmallWorkspace(n);
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<Workbench>();
    state.ResumeTiming();
    TStreamReader reader{std::span<const std::uint8_t>(bytes)};
    ReadDocuments(bench->Main(), reader);
    benchmark::DoNotOptimize(bench->Main().Children().size());
    state.PauseTiming();
    bench.reset();
    state.ResumeTiming();
  }
  state.counters["documents"] = n;
  state.counters["per document"] = benchmark::Counter(
      double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenManyDocuments)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
