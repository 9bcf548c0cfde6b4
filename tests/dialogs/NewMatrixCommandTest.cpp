// The new-matrix dialog in the whole program: the main window's "Новая
// матрица" command shows it, and the new document is what the dialog said.

#include <gtest/gtest.h>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/Matrix.h"
#include "dialogs/NewWinDlg.h"

namespace zv {
namespace {

class NewMatrixCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    frame->AppIdle();  // the buffer and the header list
  }
  Workbench bench;
  ScriptedDesktop& desk = bench.Desk();
  Tsimply* frame = &bench.Main();
};

TEST_F(NewMatrixCommand, BuildsTheDocumentTheDialogDescribes) {
  ASSERT_EQ(NewWinDlg().HeaderList.size(), 3u);
  desk.DialogAnswers.push_back(NewWinDlgAnswer([](TNewWinDlg& d) {
    EXPECT_EQ(d.ComboBox1.Text, "NN1");
    d.SetEditText(1, "2");
    d.SetEditText(2, "3");
    d.ClickCheckBox(3);  // one right-hand column
    d.ClickCheckBox(5);
  }));
  frame->RunCommand("New2");
  ASSERT_EQ(desk.DialogsShown, std::vector<std::string>{"TNewWinDlg"});
  TMatrix* doc = frame->ActiveChild();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Caption, "NN1");
  ASSERT_NE(doc->Massiv(), nullptr);
  EXPECT_EQ(doc->Massiv()->mRow(), 2);
  EXPECT_EQ(doc->Massiv()->nCol(), 5);  // 3 main, the relation column, 1 right-hand
  EXPECT_EQ(doc->Massiv()->LeftCount(), 3);
  EXPECT_TRUE(doc->LeftMass != nullptr);
  EXPECT_TRUE(doc->RightMass == nullptr);

  // The next default name skips the open NN1.
  desk.DialogAnswers.push_back(
      NewWinDlgAnswer([](TNewWinDlg& d) { EXPECT_EQ(d.ComboBox1.Text, "NN2"); }));
  frame->RunCommand("New2");
  EXPECT_EQ(frame->ActiveChild()->Caption, "NN2");
}

TEST_F(NewMatrixCommand, TheOpenNameIsRefusedAndCancelCreatesNothing) {
  desk.DialogAnswers.push_back(NewWinDlgAnswer([](TNewWinDlg&) {}));
  frame->RunCommand("New2");
  const std::size_t children = frame->Children().size();
  desk.DialogAnswers.push_back(NewWinDlgAnswer([](TNewWinDlg& d) { d.SetHeaderText("nn1"); }));
  desk.Messages.clear();
  frame->RunCommand("New2");
  EXPECT_EQ(frame->Children().size(), children);
  const std::vector<std::string> texts = desk.MessageTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), " Надо изменить имя матрицы! ");
}

// What the user typed reaches the new document; a refused OK ends as a
// cancelled dialog, and so does a dialog closed without an answer: no
// document, the cancellation's message.
TEST_F(NewMatrixCommand, TypedValuesMakeTheDocumentAndARefusedOkCancels) {
  desk.DialogAnswers.push_back(NewWinDlgAnswer([](TNewWinDlg& d) {
    d.SetEditText(1, "2");
    d.SetEditText(2, "5");
    d.SetHeaderText("M");
  }));
  frame->RunCommand("New2");
  EXPECT_EQ(desk.DialogsShown, std::vector<std::string>{"TNewWinDlg"});
  TMatrix* doc = frame->ActiveChild();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->Caption, "M");
  ASSERT_NE(doc->Massiv(), nullptr);
  EXPECT_EQ(doc->Massiv()->mRow(), 2);
  EXPECT_EQ(doc->Massiv()->nCol(), 5);
  EXPECT_TRUE(desk.Messages.empty());

  const std::size_t children = frame->Children().size();
  desk.DialogAnswers.push_back(NewWinDlgAnswer([](TNewWinDlg& d) { d.SetEditText(1, "0"); }));
  frame->RunCommand("New2");
  EXPECT_EQ(frame->Children().size(), children);
  EXPECT_EQ(desk.MessageTexts(),
            (std::vector<std::string>{"Неверный ввод!", "Отказ от создания матрицы."}));
  EXPECT_EQ(frame->ActiveChild(), doc);

  desk.Messages.clear();
  frame->RunCommand("New2");  // no answer: cancelled
  EXPECT_EQ(frame->Children().size(), children);
  EXPECT_EQ(desk.MessageTexts(), std::vector<std::string>{"Отказ от создания матрицы."});
}

}  // namespace
}  // namespace zv
