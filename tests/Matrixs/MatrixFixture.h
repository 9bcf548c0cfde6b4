#pragma once
// A fresh workbench with a recording frame for the tests of the matrix
// document.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MainUnit/Workbench.h"
#include "Matrixs/Matrix.h"

namespace zv::matrix_test {

// The main window, recording what the documents ask of it besides (the
// documents of these tests are mostly not its children).
class RecordingFrame : public Tsimply {
 public:
  std::vector<TMatrix*> Closed;
  std::vector<TMatrixKind> Refreshed;
  std::vector<std::pair<TMassiv*, TMatrixKind>> ViewStores;

  void ViewClosed(TMatrix& closing) override { Closed.push_back(&closing); }
  void RefreshView(TMatrixKind kind) override { Refreshed.push_back(kind); }
  void SetViewStore(TMassiv* store, TMatrixKind kind) override {
    ViewStores.emplace_back(store, kind);
  }
};

class MatrixTest : public ::testing::Test {
 protected:
  // Random matrices draw the same elements on every run.
  void SetUp() override { SeedRandom(20270102); }

  // A new document from the new-matrix dialog, answered with `request`.
  std::unique_ptr<TMatrix> NewMatrix(const TNewMatrixRequest& request) {
    bench.AnswerNewMatrix(request);
    return TMatrix::Create({.Mode = crNewMatrix});
  }
  // The same as a child of the frame, so that the frame's lookup by name finds
  // the document while it is built.
  TMatrix* NewChild(const TNewMatrixRequest& request) {
    bench.AnswerNewMatrix(request);
    return frame.CreateMatrixWindow(crNewMatrix);
  }

  static TNewMatrixRequest Request(std::int16_t rows, std::int16_t cols,
                                   TInitialContents contents = TInitialContents::IPlusJMinus1) {
    TNewMatrixRequest r;
    r.Rows = rows;
    r.Cols = cols;
    r.Header = "A";
    r.Contents = contents;
    return r;
  }

  std::unique_ptr<TMatrix> Window(TCreateMode mode, TMatrix* source = nullptr) {
    return TMatrix::Create({.Mode = mode, .Source = source});
  }

  // A document holding the given rows (all of the same length).
  std::unique_ptr<TMatrix> WithRows(const std::vector<std::vector<double>>& rows,
                                    std::int32_t rightCount = 0) {
    return TMatrix::FromStore("A", StoreOf(rows, rightCount));
  }
  // The same as a child of the frame, which finds it by its name "A".
  TMatrix* ChildWithRows(const std::vector<std::vector<double>>& rows) {
    return &bench.Document("A", StoreOf(rows, 0));
  }

  static std::unique_ptr<TMassiv> StoreOf(const std::vector<std::vector<double>>& rows,
                                          std::int32_t rightCount) {
    auto store = std::make_unique<TMassiv>(static_cast<std::int32_t>(rows.size()),
                                           static_cast<std::int32_t>(rows[0].size()), rightCount);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        store->SetElement(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j + 1),
                          rows[i][j]);
    return store;
  }

  static std::vector<std::vector<double>> Elements(const TMassiv& A) {
    std::vector<std::vector<double>> rows;
    for (std::int32_t i = 1; i <= A.mRow(); ++i) {
      rows.emplace_back();
      for (std::int32_t j = 1; j <= A.nCol(); ++j)
        rows.back().push_back(A.Element(i, j).AsDouble());
    }
    return rows;
  }

  static std::vector<std::string> RowTexts(const TStringGrid& g, std::int32_t row) {
    std::vector<std::string> texts;
    for (std::int32_t c = 0; c < g.ColCount(); ++c) texts.push_back(g.Cells(c, row));
    return texts;
  }

  Workbench bench{[] { return std::make_unique<RecordingFrame>(); }};
  ScriptedDesktop& desktop = bench.Desk();
  RecordingFrame& frame = static_cast<RecordingFrame&>(bench.Main());
};

}  // namespace zv::matrix_test
