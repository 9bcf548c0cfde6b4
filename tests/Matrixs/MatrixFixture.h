#pragma once
// A fresh context, a scripted desktop and a recording frame for the tests of
// the matrix document.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fund/ScriptedDesktop.h"
#include "Mass2D/Context.h"
#include "Matrixs/FrameServices.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/NewMatrixRequest.h"

namespace zv::testing {

// Records what the documents ask of the main window.
class RecordingFrame : public FrameServices {
 public:
  std::vector<TMatrix*> Closed;
  std::vector<TMatrixKind> Refreshed;
  std::vector<std::pair<TMassiv*, TMatrixKind>> ViewStores;

  // The one document that the lookup by name finds (none: no document).
  TMatrix* Named = nullptr;

  TMatrix* FindMatrixByName(const std::string& name) override {
    return Named && HeaderNamed(Named->Caption, name) ? Named : nullptr;
  }
  void ViewClosed(TMatrix& closing) override { Closed.push_back(&closing); }
  void RefreshView(TMatrixKind kind) override { Refreshed.push_back(kind); }
  void SetViewStore(TMassiv* store, TMatrixKind kind) override {
    ViewStores.emplace_back(store, kind);
  }
};

class MatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetContext();
    SetDesktop(&desktop);
    SetFrameServices(&frame);
  }
  void TearDown() override {
    SetDesktop(nullptr);
    ResetContext();
  }

  // A new document from the new-matrix dialog, answered with `request`.
  // With `named`, the frame's lookup by name finds the document while it is
  // built, as the main window's child list does.
  std::unique_ptr<TMatrix> NewMatrix(const TNewMatrixRequest& request, bool named = false) {
    desktop.DialogAnswers.push_back([request](TDialogModel& dialog) {
      dynamic_cast<TNewMatrixRequestDialog&>(dialog).Request = request;
      return true;
    });
    context().CreateMode = crNewMatrix;
    context().Loading = false;
    auto doc = std::make_unique<TMatrix>();
    if (named) frame.Named = doc.get();
    doc->FormCreate();
    return doc;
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
    context().CreateMode = mode;
    context().CreateSource = source;
    context().Loading = false;
    return TMatrix::Create();
  }

  // A document holding the given rows (all of the same length).
  std::unique_ptr<TMatrix> WithRows(const std::vector<std::vector<double>>& rows,
                                    std::int32_t rightCount = 0) {
    auto store = std::make_unique<TMassiv>(static_cast<std::int32_t>(rows.size()),
                                           static_cast<std::int32_t>(rows[0].size()), rightCount);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        store->SetElement(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j + 1),
                          rows[i][j]);
    return TMatrix::FromStore("A", std::move(store));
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

  ScriptedDesktop desktop;
  RecordingFrame frame;
};

}  // namespace zv::testing
