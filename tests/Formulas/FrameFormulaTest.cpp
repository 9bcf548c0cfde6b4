// Formula headers through the main window: the new-matrix dialog, the frame's
// child list and its name lookups, end to end.

#include <gtest/gtest.h>

#include "FormulaFixture.h"
#include "MainUnit/Workbench.h"
#include "dialogs/NewWinDlg.h"

namespace zv {
namespace {

using formula_test::Rows;
using formula_test::Store;

class FrameFormulas : public ::testing::Test {
 protected:
  // The user types the header and sizes into the new-matrix dialog and
  // presses OK.
  TMatrix* NewMatrix(const std::string& header) {
    bench.Desk().DialogAnswers.push_back(NewWinDlgAnswer([header](TNewWinDlg& dialog) {
      dialog.SetHeaderText(header);
      dialog.SetEditText(1, "2");
      dialog.SetEditText(2, "2");
    }));
    return frame->CreateMatrixWindow(crNewMatrix);
  }

  TMatrix* Plain(const std::string& name, std::unique_ptr<TMassiv> store) {
    return &bench.Document(name, std::move(store));
  }

  Workbench bench;
  Tsimply* frame = &bench.Main();
};

TEST_F(FrameFormulas, HeaderNamingItsOwnDocumentIsRecurrent) {
  TMatrix* x = NewMatrix("X = X*2");
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(x->RecurentFormula);
  EXPECT_EQ(Rows(*x->Massiv()), "0 0; 0 0");
  EXPECT_EQ(frame->FindMatrixByName("x"), x);
}

TEST_F(FrameFormulas, FormulaDocumentAndFailedCreation) {
  Plain("A", Store({{1, 2}, {3, 4}}));
  TMatrix* c = NewMatrix("C = A*A");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Rows(*c->Massiv()), "7 10; 15 22");
  const std::size_t children = frame->Children().size();
  EXPECT_THROW(NewMatrix("D = A*NOSUCH"), EMatrixError);
  EXPECT_EQ(frame->Children().size(), children);
  EXPECT_EQ(frame->FindMatrixByName("D"), nullptr);
}

}  // namespace
}  // namespace zv
