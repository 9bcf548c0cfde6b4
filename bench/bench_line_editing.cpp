// Line editing as the commands run it: one row inserted into and one deleted
// from a document with both factors (the factor question answered Yes, one
// archive step, the new left factor, the resizing refresh), and a 50 x 50
// block copied into the buffer (with its clipboard text) and pasted into
// another document. A 104 x 104 document with its factors gains no row (the
// left factor of 105 rows is beyond the store limit), so the insertion makes
// a 104 x 104 document from one of 103 rows and the deletion goes back.

#include <benchmark/benchmark.h>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Matrixs/Archiv.h"

namespace {

using namespace zv;

struct Bench {
  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply* window = &bench.Main();

  Bench() { window->AppIdle(); }  // the buffer

  TMatrix* Document(const char* name, std::int32_t rows, std::int32_t cols, bool factors) {
    auto store = std::make_unique<TMassiv>(rows, cols, 0);
    for (std::int32_t i = 1; i <= rows; ++i)
      for (std::int32_t j = 1; j <= cols; ++j) store->SetElement(i, j, Extended(i) / j + j);
    TMatrix* doc = window->AddChild(TMatrix::FromStore(name, std::move(store)));
    if (factors) {
      doc->LeftMass = doc->NewFactor(LineKind::Rows);
      doc->RightMass = doc->NewFactor(LineKind::Columns);
    }
    return doc;
  }

  // One command as the desktop gives it: the idle pass before it, then the
  // command by name.
  void Run(const char* name) {
    window->AppIdle();
    window->RunCommand(name);
  }
};

// Archives grow by one state a command; emptied now and then, untimed.
void KeepArchiveSmall(benchmark::State& state, TMatrix& doc) {
  if (doc.Archive->Count() < 50) return;
  state.PauseTiming();
  doc.Archive->Clear();
  state.ResumeTiming();
}

void BM_InsertRowWithFactors(benchmark::State& state) {
  Bench b;
  TMatrix* doc = b.Document("A", 103, 104, true);
  for (auto _ : state) {
    doc->ToggleMark(LineKind::Rows, 52, {.Redraw = false});
    b.desktop.Answers.push_back(true);  // the factor question
    b.Run("InsertSB");
    state.PauseTiming();
    doc->ToggleMark(LineKind::Rows, 52, {.Redraw = false});
    b.desktop.Answers.push_back(true);
    b.Run("DeleteSB");
    b.desktop.Messages.clear();
    state.ResumeTiming();
    KeepArchiveSmall(state, *doc);
  }
  if (doc->Massiv()->mRow() != 103 || doc->LeftMass->mRow() != 103)
    state.SkipWithError("the rows were not inserted and deleted");
}
BENCHMARK(BM_InsertRowWithFactors)->Unit(benchmark::kMicrosecond);

void BM_DeleteRowWithFactors(benchmark::State& state) {
  Bench b;
  TMatrix* doc = b.Document("A", 103, 104, true);
  for (auto _ : state) {
    state.PauseTiming();
    doc->ToggleMark(LineKind::Rows, 52, {.Redraw = false});
    b.desktop.Answers.push_back(true);
    b.Run("InsertSB");
    b.desktop.Messages.clear();
    state.ResumeTiming();
    doc->ToggleMark(LineKind::Rows, 52, {.Redraw = false});
    b.desktop.Answers.push_back(true);
    b.Run("DeleteSB");
    KeepArchiveSmall(state, *doc);
  }
  if (doc->Massiv()->mRow() != 103 || doc->LeftMass->mRow() != 103)
    state.SkipWithError("the rows were not inserted and deleted");
}
BENCHMARK(BM_DeleteRowWithFactors)->Unit(benchmark::kMicrosecond);

// Copy of a 50 x 50 block (the selection) into the buffer, then paste of the
// buffer into a second document.
void BM_CopyPasteBlock50(benchmark::State& state) {
  Bench b;
  TMatrix* source = b.Document("A", 104, 104, false);
  TMatrix* target = b.Document("B", 104, 104, false);
  for (auto _ : state) {
    b.window->Activate(source);
    source->SGrid.FocusCell(11, 21);
    source->SGrid.SetSelection({11, 21, 60, 70});
    b.Run("Copy1");
    b.window->Activate(target);
    target->SGrid.FocusCell(31, 41);
    b.Run("Paste1");
    KeepArchiveSmall(state, *target);
  }
  if (b.window->BufferWindow()->Massiv()->mRow() != 50) state.SkipWithError("no 50 x 50 copy");
}
BENCHMARK(BM_CopyPasteBlock50)->Unit(benchmark::kMicrosecond);

}  // namespace
