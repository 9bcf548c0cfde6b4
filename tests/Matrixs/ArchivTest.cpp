#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "Matrixs/Archiv.h"
#include "Matrixs/MatrixFixture.h"

namespace zv::matrix_test {
namespace {

using Rows = std::vector<std::vector<double>>;

class ArchivTest : public MatrixTest {
 protected:
  // One line operation as the transformations do it: record, change, refresh.
  static void Change(TMatrix& doc, double value) {
    doc.BeginOperation(LineKind::Rows);
    doc.Massiv()->SetElement(1, 1, value);
    doc.RefreshGrid(TGridRefresh::Texts);
  }
  static double First(const TMatrix& doc) { return doc.Massiv()->Element(1, 1).AsDouble(); }
};

TEST_F(ArchivTest, FreshDocumentHasAnEmptyArchive) {
  auto doc = NewMatrix(Request(2, 2));
  ASSERT_TRUE(doc->HasArchive());
  EXPECT_EQ(doc->Archive->Count(), 0);
  EXPECT_EQ(doc->Archive->Position, 0);
  EXPECT_EQ(doc->Archive->RedoCount(), 0);
  doc->Archive->Step(-1);
  doc->Archive->Step(1);
  EXPECT_EQ(doc->Archive->Count(), 0);
  EXPECT_EQ(First(*doc), 1);
}

TEST_F(ArchivTest, UndoAndRedoOneOperation) {
  auto doc = NewMatrix(Request(2, 2));
  TArchiv& a = *doc->Archive;
  Change(*doc, 9);
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(a.Position, 1);

  a.Step(-1);
  EXPECT_EQ(a.Count(), 2);  // the live state joined the archive
  EXPECT_EQ(a.Position, 0);
  EXPECT_EQ(a.RedoCount(), 1);
  EXPECT_EQ(First(*doc), 1);
  EXPECT_EQ(doc->SGrid.Cells(1, 1), "1");
  // The document shows the entry itself.
  EXPECT_EQ(doc->MassivHandle(), a.MassList[0].Object);

  a.Step(1);
  EXPECT_EQ(a.Position, 1);
  EXPECT_EQ(a.RedoCount(), 0);
  EXPECT_EQ(First(*doc), 9);
  a.Step(1);  // nothing newer
  EXPECT_EQ(a.Position, 1);
  EXPECT_EQ(First(*doc), 9);
}

TEST_F(ArchivTest, NewOperationAfterUndoDropsTheRedoState) {
  auto doc = NewMatrix(Request(2, 2));
  TArchiv& a = *doc->Archive;
  Change(*doc, 9);
  a.Step(-1);
  TMassiv* shown = doc->Massiv();
  Change(*doc, 7);
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(a.Position, 1);
  // The entry that was shown went back to the document and is still its own.
  EXPECT_EQ(doc->Massiv(), shown);
  EXPECT_EQ(First(*doc), 7);
  a.Step(-1);
  EXPECT_EQ(First(*doc), 1);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2}, {2, 3}}));
}

TEST_F(ArchivTest, UndoRestoresTheRecordedMode) {
  auto doc = NewMatrix(Request(2, 2));
  doc->SetCongruence(true);
  Change(*doc, 5);
  EXPECT_EQ(doc->Archive->MassList[0].Text, "C");
  doc->SetCongruence(false);
  doc->SetSimilarity(true);
  Change(*doc, 6);
  EXPECT_EQ(doc->Archive->MassList[1].Text, "S");
  doc->SetSimilarity(false);
  Change(*doc, 7);
  EXPECT_EQ(doc->Archive->MassList[2].Text, " ");

  doc->Archive->Step(-1);  // to the plain state: modes stay as they are
  EXPECT_FALSE(doc->SimilarityTransform);
  EXPECT_FALSE(doc->CongruenceTransform);
  doc->Archive->Step(-1);
  EXPECT_TRUE(doc->SimilarityTransform);
  doc->Archive->Step(-1);
  EXPECT_TRUE(doc->CongruenceTransform);
  EXPECT_FALSE(doc->SimilarityTransform);
}

TEST_F(ArchivTest, StepHandsTheStoresToTheViewsAndClearsMarks) {
  TNewMatrixRequest q = Request(2, 2);
  q.LeftFactor = true;
  q.RightFactor = true;
  auto doc = NewMatrix(q);
  Change(*doc, 9);
  doc->ToggleMark(LineKind::Rows, 1);
  frame.ViewStores.clear();
  doc->Archive->Step(-1);
  const TArchiv& a = *doc->Archive;
  EXPECT_EQ(frame.ViewStores,
            (std::vector<std::pair<TMassiv*, TMatrixKind>>{{a.LeftList[0].Object.get(), mkLeft},
                                                           {a.RightList[0].Object.get(), mkRight},
                                                           {nullptr, mkTrnsf}}));
  EXPECT_EQ(doc->LeftMass, a.LeftList[0].Object);
  EXPECT_FALSE(doc->AnyMarked());
  EXPECT_TRUE(doc->SGrid.DefaultDrawing());
  // Redo brings back the transformation matrix of the step.
  doc->Archive->Step(1);
  EXPECT_NE(doc->TrnsfMass, nullptr);
  EXPECT_EQ(frame.ViewStores.back(), std::make_pair(doc->TrnsfMass.get(), mkTrnsf));
}

TEST_F(ArchivTest, EditWithoutChangesLeavesNoTrace) {
  auto doc = NewMatrix(Request(2, 2));
  Change(*doc, 9);
  doc->BeginOperationWithoutFactor();  // edit mode starts
  EXPECT_EQ(doc->Archive->Count(), 2);
  doc->Archive->DropIfUnchanged();  // and ends without a change
  EXPECT_EQ(doc->Archive->Count(), 1);
  EXPECT_EQ(doc->Archive->Position, 1);

  doc->BeginOperationWithoutFactor();
  doc->Massiv()->SetElement(2, 2, 0);
  doc->Archive->DropIfUnchanged();
  EXPECT_EQ(doc->Archive->Count(), 2);
}

TEST_F(ArchivTest, ClearKeepsTheSharedStateWithTheDocument) {
  auto doc = NewMatrix(Request(2, 2));
  Change(*doc, 9);
  Change(*doc, 8);
  doc->Archive->Step(-1);
  doc->Archive->Clear();
  EXPECT_EQ(doc->Archive->Count(), 0);
  EXPECT_EQ(doc->Archive->Position, 0);
  EXPECT_EQ(First(*doc), 9);  // still readable (the sanitizer build checks)
  EXPECT_EQ(documentState().ArchiveBytesInUse, 0);
}

TEST_F(ArchivTest, BudgetThrowsAwayTheOldestStates) {
  TNewMatrixRequest q = Request(2, 2);
  q.LeftFactor = true;
  auto doc = NewMatrix(q);
  // One state: copies of the matrix and the left factor. The transformation
  // matrix of a step joins with the next state.
  const std::int64_t state = 2 * ArchivedBytes(doc->Massiv());
  doc->BeginOperationWithoutFactor();
  doc->Massiv()->SetElement(1, 1, 10);
  const std::int64_t lists = doc->Archive->ListBytes();
  EXPECT_EQ(documentState().ArchiveBytesInUse, lists + state);
  documentState().ArchiveBudgetBytes = lists + state * 5 / 2;
  doc->BeginOperationWithoutFactor();
  doc->Massiv()->SetElement(1, 1, 20);
  EXPECT_TRUE(desktop.Messages.empty());
  doc->BeginOperationWithoutFactor();  // a third state does not fit: the first goes
  EXPECT_EQ(desktop.MessageTexts(),
            std::vector<std::string>{"Мало памяти!Выбрасываем первую архивную матрицу!"});
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Plain);
  const TArchiv& a = *doc->Archive;
  ASSERT_EQ(a.Count(), 2);
  EXPECT_EQ(a.Position, 2);
  EXPECT_EQ(a.MassList[0].Object->Element(1, 1).AsDouble(), 10);
  EXPECT_EQ(a.MassList[1].Object->Element(1, 1).AsDouble(), 20);
  EXPECT_EQ(documentState().ArchiveBytesInUse, lists + 2 * state);
}

TEST_F(ArchivTest, StateLargerThanTheBudgetIsNotRecorded) {
  auto doc = NewMatrix(Request(2, 2));
  Change(*doc, 9);
  // The new state is the matrix and the step's transformation matrix: it does
  // not fit even after the one older state is thrown away.
  documentState().ArchiveBudgetBytes = ArchivedBytes(doc->Massiv());
  doc->BeginOperation(LineKind::Rows);
  EXPECT_EQ(desktop.MessageTexts(),
            (std::vector<std::string>{"Мало памяти!Выбрасываем первую архивную матрицу!",
                                      "Мало памяти!Выбрасываем первую архивную матрицу!",
                                      "Мало памяти! Архив матрицы пуст!"}));
  EXPECT_EQ(doc->Archive->Count(), 0);
  EXPECT_EQ(doc->Archive->Position, 0);
  EXPECT_NE(doc->TrnsfMass, nullptr);  // the operation itself goes on
  EXPECT_EQ(First(*doc), 9);
}

// The shared count of recorded bytes is always the sum of the items that the
// archives hold, whatever recorded, replaced, dropped or freed them.
TEST_F(ArchivTest, RecordedBytesAreCountedOnceThroughEveryStep) {
  const auto held = [](const TArchiv& a) {
    std::int64_t sum = 0;
    for (const auto* list : {&a.MassList, &a.LeftList, &a.RightList, &a.TrnsfList})
      for (const TArchiv::Item& item : *list) sum += item.Bytes;
    return sum + a.ListBytes();
  };
  TNewMatrixRequest q = Request(2, 2);
  q.LeftFactor = true;
  auto first = NewMatrix(q);
  auto second = NewMatrix(Request(2, 2));
  TArchiv& a = *first->Archive;
  TArchiv& b = *second->Archive;
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"change first", [&] { Change(*first, 9); }},
      {"change first again", [&] { Change(*first, 8); }},
      {"change second", [&] { Change(*second, 7); }},
      {"undo first", [&] { a.Step(-1); }},
      {"undo first to the start", [&] { a.Step(-1); }},
      {"redo first", [&] { a.Step(1); }},
      {"change over the redo tail", [&] { Change(*first, 6); }},
      {"unchanged operation dropped",
       [&] {
         second->BeginOperationWithoutFactor();
         b.DropIfUnchanged();
       }},
      {"undo second", [&] { b.Step(-1); }},
      {"clear second", [&] { b.Clear(); }},
      {"change second after clearing", [&] { Change(*second, 5); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    EXPECT_EQ(documentState().ArchiveBytesInUse, held(a) + held(b)) << name;
  }
  EXPECT_GT(held(a), 0);
  EXPECT_GT(held(b), 0);
  first.reset();
  EXPECT_EQ(documentState().ArchiveBytesInUse, held(b));
  second.reset();
  EXPECT_EQ(documentState().ArchiveBytesInUse, 0);
}

TEST_F(ArchivTest, BudgetIsSharedByAllArchives) {
  auto first = NewMatrix(Request(2, 2));
  auto second = NewMatrix(Request(2, 2));
  first->BeginOperationWithoutFactor();
  // Less than the second archive's first state and the room of its lists.
  documentState().ArchiveBudgetBytes =
      documentState().ArchiveBytesInUse + ArchivedBytes(first->Massiv());
  EXPECT_TRUE(desktop.Messages.empty());
  second->BeginOperationWithoutFactor();
  EXPECT_EQ(desktop.Messages.size(), 2u);
  EXPECT_EQ(second->Archive->Count(), 0);
  EXPECT_EQ(first->Archive->Count(), 1);
  first.reset();
  EXPECT_EQ(documentState().ArchiveBytesInUse, 0);
  second->BeginOperationWithoutFactor();
  EXPECT_EQ(second->Archive->Count(), 1);
}

// The budget bounds what the archives really take from the heap: a long run
// of recordings of the largest matrix grows the heap by the budget and no more.
TEST_F(ArchivTest, HeapGrowsByTheBudgetAtMost) {
  const auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return std::int64_t(m.uordblks + m.hblkhd);
  };
  {
    // Where another allocator stands in (the sanitizers), the heap is not measured.
    const std::int64_t before = heap();
    const std::vector<char> probe(1 << 20, 1);
    if (heap() - before < (1 << 20)) GTEST_SKIP() << "the heap is not glibc's";
  }
  auto doc = NewMatrix(Request(104, 105));
  const std::int64_t budget = std::int64_t{8} << 20;
  documentState().ArchiveBudgetBytes = budget;
  const std::int64_t before = heap();
  // 300 states of 10,920 elements would take 26 MB.
  for (int k = 0; k < 300; ++k) {
    doc->Archive->Push();
    desktop.Messages.clear();
  }
  const std::int64_t grown = heap() - before;
  EXPECT_LE(grown, budget + (std::int64_t{16} << 10));
  EXPECT_GE(grown, budget - 2 * ArchivedBytes(doc->Massiv()));  // the budget was reached
  EXPECT_LE(documentState().ArchiveBytesInUse, budget);
}

TEST_F(ArchivTest, ViewsAndFormulaDocumentsKeepTheirRules) {
  auto doc = NewMatrix(Request(2, 2));
  auto view = Window(crTrnsfView, doc.get());
  EXPECT_FALSE(view->HasArchive());
  // A view without archive still starts new transformation matrices.
  view->BeginOperationWithoutFactor();
  EXPECT_EQ(view->TrnsfMass, nullptr);
}

}  // namespace
}  // namespace zv::matrix_test
