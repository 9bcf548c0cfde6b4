// The document files: a workspace of twenty of the largest matrices with both
// factors written and read back end to end (documents built, grids filled),
// and the cost of a store's elements in the stream against copying the same
// bytes; the crash recovery's work on the program's thread (the workspace's
// bytes made and compared with the last ones handed over, at most 20 ms for
// this workspace) and the safe write its own thread does.
//
// A store holds at most 10,920 elements, so a right factor of order 105 does
// not exist: the matrices are 104 x 105 with one right-hand column (relation
// column included), whose factors are 104 x 104 and 103 x 103.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "Fund/ObjectStream.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainUnit/MainWindow.h"
#include "MainUnit/Recovery.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Matrix.h"

namespace {

using namespace zv;

constexpr std::int32_t kRows = 104;
constexpr std::int32_t kCols = 105;
constexpr int kDocuments = 20;

std::unique_ptr<TMassiv> Filled(std::int32_t rows, std::int32_t cols, std::int32_t right,
                                int seed) {
  auto store = std::make_unique<TMassiv>(rows, cols, right);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j)
      store->SetElement(i, j, Extended(i * 7 + j * 3 + seed) / (j + seed + 1));
  return store;
}

// Twenty documents in the workbench's frame.
std::vector<TMatrix*> Workspace(Workbench& bench) {
  std::vector<TMatrix*> docs;
  for (int k = 0; k < kDocuments; ++k) {
    TMatrix& d = bench.Document("M" + std::to_string(k + 1), Filled(kRows, kCols, 1, k));
    d.LeftMass = Filled(kRows, kRows, 0, k + 1);
    d.RightMass = Filled(d.LeftCount(), d.LeftCount(), 0, k + 2);
    docs.push_back(&d);
  }
  return docs;
}

void BM_WorkspaceWriteAndRead(benchmark::State& state) {
  Workbench bench;
  Tsimply& frame = bench.Main();
  const std::vector<TMatrix*> docs = Workspace(bench);
  std::size_t bytes = 0;
  for (auto _ : state) {
    TStreamWriter writer;
    WriteDocuments(writer, {docs.begin(), docs.end()});
    TStreamReader reader(std::span<const std::uint8_t>(writer.Bytes()));
    ReadDocuments(frame, reader);
    benchmark::DoNotOptimize(frame.Children().back()->SGrid.Revision());
    bytes = writer.Bytes().size();
    // The documents read (their names in use, as the message said) go again.
    state.PauseTiming();
    const std::vector<TMatrix*> children = frame.Children();
    for (std::size_t k = children.size() - kDocuments; k < children.size(); ++k)
      frame.CloseChild(children[k]);
    bench.Desk().Messages.clear();
    state.ResumeTiming();
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WorkspaceWriteAndRead)->Unit(benchmark::kMillisecond);

// What the desktop program does on its own thread a second after a change:
// the recovery workspace's bytes, compared with the bytes handed over last.
void BM_RecoverySnapshot(benchmark::State& state) {
  Workbench bench;
  Tsimply& frame = bench.Main();
  for (TMatrix* d : Workspace(bench)) d->Modified = true;
  std::optional<std::vector<std::uint8_t>> last = RecoveryBytes(frame);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::optional<std::vector<std::uint8_t>> now = RecoveryBytes(frame);
    benchmark::DoNotOptimize(now == last);
    bytes = now->size();
    last = std::move(now);
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_RecoverySnapshot)->Unit(benchmark::kMillisecond);

// The writer thread's part: the same workspace replaced safely (written,
// flushed to the disk, renamed) in a recovery folder under /tmp.
void BM_RecoveryWrite(benchmark::State& state) {
  Workbench bench;
  Tsimply& frame = bench.Main();
  for (TMatrix* d : Workspace(bench)) d->Modified = true;
  const std::vector<std::uint8_t> bytes = *RecoveryBytes(frame);
  char pattern[] = "/tmp/zv-bench-recovery-XXXXXX";
  if (!::mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    TRecoverySession session((std::filesystem::path(pattern) / "recovery").string());
    for (auto _ : state) session.Write(bytes);
    session.Finish();
  }
  std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_RecoveryWrite)->Unit(benchmark::kMillisecond);

// The elements of one largest store: written as the stream's list of
// extended values, read back into a store, and the same number of bytes
// copied as they are.
constexpr std::int32_t kElements = kRows * kCols;
constexpr std::size_t kPayloadBytes = std::size_t(kElements) * 11;  // tag and ten bytes each

void BM_PayloadWrite(benchmark::State& state) {
  const auto store = Filled(kRows, kCols, 0, 1);
  for (auto _ : state) {
    TStreamWriter writer;
    writer.WriteListBegin();
    writer.WriteExtendedList(std::span<const Real>(store->RowData(1), kElements));
    writer.WriteEndMark();
    benchmark::DoNotOptimize(writer.Bytes().data());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PayloadWrite);

void BM_PayloadRead(benchmark::State& state) {
  const auto source = Filled(kRows, kCols, 0, 1);
  TStreamWriter writer;
  writer.WriteListBegin();
  for (std::int32_t k = 0; k < kElements; ++k)
    writer.WriteExtended(Extended(source->RowData(1)[k]));
  writer.WriteEndMark();
  TMassiv store(kRows, kCols, 0);
  for (auto _ : state) {
    TStreamReader reader(std::span<const std::uint8_t>(writer.Bytes()));
    reader.ReadListBegin();
    reader.ReadExtendedList(store.RowData(1), kElements);
    reader.ReadListEnd();
    benchmark::DoNotOptimize(store.RowData(1));
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PayloadRead);

void BM_PayloadMemcpy(benchmark::State& state) {
  std::vector<std::uint8_t> from(kPayloadBytes, 0x5A), to(kPayloadBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kPayloadBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PayloadMemcpy);

}  // namespace
