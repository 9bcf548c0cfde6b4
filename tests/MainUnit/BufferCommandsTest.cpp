// The buffer commands end to end on the main window: cut and copy into the
// buffer and onto the clipboard, a spreadsheet's table through the buffer into
// a document, two-line arithmetic into the buffer, and the insert/delete lines
// dialog shown by the main window.

#include <gtest/gtest.h>

#include "MainUnit/BufferCommands.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/NewMatrixRequest.h"
#include "dialogs/InsDelLinesDlg.h"

namespace zv {
namespace {

using Rows = std::vector<std::vector<double>>;

Rows Elements(const TMassiv& A) {
  Rows rows;
  for (std::int32_t i = 1; i <= A.mRow(); ++i) {
    rows.emplace_back();
    for (std::int32_t j = 1; j <= A.nCol(); ++j) rows.back().push_back(A.Element(i, j).AsDouble());
  }
  return rows;
}

class BufferCommandsTest : public testing::Test {
 protected:
  // The active document, holding rows; the buffer exists.
  TMatrix* Document(const Rows& rows, std::int32_t right = 0) {
    if (!window->BufferWindow()) window->AppIdle();
    auto store = std::make_unique<TMassiv>(static_cast<std::int32_t>(rows.size()),
                                           static_cast<std::int32_t>(rows[0].size()), right);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        store->SetElement(std::int32_t(i + 1), std::int32_t(j + 1), rows[i][j]);
    return window->AddChild(TMatrix::FromStore("A", std::move(store)));
  }
  TMassiv& Buffer() { return *window->BufferWindow()->Massiv(); }

  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply* window = &bench.Main();
};

TEST_F(BufferCommandsTest, CopyPutsThePieceWithItsFlagsIntoBufferAndClipboard) {
  TMatrix* doc = Document({{1.5, 2, 3}, {4, 5, 6.25}, {7, 8, 9}});
  doc->IntMatrix = true;
  doc->ToggleMark(LineKind::Rows, 2, {.Redraw = false});
  doc->ToggleMark(LineKind::Rows, 1, {.Redraw = false});
  CutCopyToBuffer(*doc, false);
  EXPECT_EQ(Elements(Buffer()), (Rows{{1.5, 2, 3}, {4, 5, 6.25}}));
  EXPECT_EQ(*desktop.Clipboard, "1,5\t2\t3\r4\t5\t6,25\r");
  EXPECT_TRUE(window->BufferWindow()->IntMatrix);
  EXPECT_FALSE(window->BufferWindow()->Simetric);
  window->AppIdle();
  EXPECT_EQ(window->StatusTexts().Label3, "2,3");
  // The copy leaves the document as it was; reading the export back on
  // activation leaves the buffer's store in place.
  EXPECT_EQ(doc->Archive->Count(), 0);
  TMassiv* before = &Buffer();
  window->FormActivate();
  EXPECT_EQ(&Buffer(), before);
}

TEST_F(BufferCommandsTest, SpreadsheetTableThroughTheBufferIntoADocument) {
  TMatrix* doc = Document({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  // A range copied in a spreadsheet with a decimal comma, lines ended CR LF.
  desktop.Clipboard = "1\t2,5\t-3\r\n0,125\t0,00001\t1000000\r\n";
  window->FormActivate();
  ASSERT_EQ(Buffer().mRow(), 2);
  ASSERT_EQ(Buffer().nCol(), 3);
  EXPECT_EQ(*desktop.Clipboard, "1\t2,5\t-3\r\n0,125\t0,00001\t1000000\r\n");  // not written back

  window->Activate(doc);
  doc->SGrid.FocusCell(2, 2);
  ASSERT_TRUE(doc->PasteAllowed());
  PasteFromBuffer(*doc);
  const Rows got = Elements(*doc->Massiv());
  EXPECT_EQ(got[1], (std::vector<double>{0, 1, 2.5, -3}));
  EXPECT_EQ(got[2][1], 0.125);
  EXPECT_EQ(got[2][2], Real(1e-5L).AsDouble());
  EXPECT_EQ(got[2][3], 1e6);
  EXPECT_EQ(got[0], (std::vector<double>{0, 0, 0, 0}));
  EXPECT_EQ(doc->SGrid.Cells(3, 2), "2.5");
  EXPECT_EQ(doc->Archive->Count(), 1);

  // A range with a blank last cell is no table of numbers: the buffer keeps
  // its matrix.
  TMassiv* before = &Buffer();
  desktop.Clipboard = "1\t2,5\t-3\r\n0,125\t0,00001\t1000000\r\n0,333333333333333\t7\t\r\n";
  window->FormActivate();
  EXPECT_EQ(&Buffer(), before);
}

TEST_F(BufferCommandsTest, BadClipboardsLeaveTheBufferAlone) {
  window->AppIdle();
  TMassiv* before = &Buffer();
  std::string huge;
  for (int line = 0; line < 10000; ++line) {
    for (int field = 0; field < 100; ++field) huge += "1\t";
    huge += "\r\n";
  }
  std::string binary("1\t2\r\n3\t\0\x01\xff\r\n", 12);
  for (const std::string& text : {huge, binary,
                                  std::string("\xef\xbb\xbf"
                                              "1\t2")}) {
    desktop.Clipboard = text;
    window->FormActivate();
    EXPECT_EQ(&Buffer(), before);
  }
}

TEST_F(BufferCommandsTest, AClipboardTextNotTakenIsToldOnTheHintLine) {
  TMatrix* doc = Document({{1, 2}, {3, 4}});
  window->AppIdle();
  ASSERT_TRUE(window->StatusPanelShown());
  TMassiv* before = &Buffer();
  const std::string calcRange = "1\t2\r\n3\t\t4\r\n";
  desktop.Clipboard = calcRange;
  window->FormActivate();
  window->AppIdle();
  EXPECT_EQ(&Buffer(), before);
  EXPECT_FALSE(window->StatusPanelShown());
  EXPECT_EQ(window->HintLine(), "Буфер обмена: не таблица чисел — пустое поле в строке 2");
  EXPECT_TRUE(desktop.Messages.empty());  // no message box
  // It stays over the status panel until the user goes on.
  window->AppIdle();
  EXPECT_FALSE(window->StatusPanelShown());
  window->DropClipboardNotice();
  window->AppIdle();
  EXPECT_TRUE(window->StatusPanelShown());
  // Coming back with the same text says nothing new; another text does, and
  // a command the user gives ends the notice.
  window->FormActivate();
  window->AppIdle();
  EXPECT_TRUE(window->StatusPanelShown());
  desktop.Clipboard = "1\t2\r\nИтого\t3\r\n";
  window->FormActivate();
  window->AppIdle();
  EXPECT_EQ(window->HintLine(), "Буфер обмена: не таблица чисел — не число в строке 2, поле 1");
  window->Activate(doc);
  window->RunCommand("MarkAll");
  window->AppIdle();
  EXPECT_TRUE(window->StatusPanelShown());
  // A table of 80 columns (lines far longer than 255 characters) is taken.
  std::string row;
  for (int j = 1; j <= 80; ++j) row += std::to_string(j) + ",5" + (j < 80 ? "\t" : "\r\n");
  desktop.Clipboard = row + row + row;
  window->FormActivate();
  window->AppIdle();
  EXPECT_TRUE(window->StatusPanelShown());
  EXPECT_EQ(window->StatusTexts().Label3, "3,80");
}

TEST_F(BufferCommandsTest, DivisionOnATableauShowsTheRatiosInTheRestoredBuffer) {
  // x1, x2, the relation, the right-hand side; row 4 is the objective.
  TMatrix* doc = Document({{1, 2, 0, 8}, {1, 4, 0, 6}, {1, 1, 0, 9}, {-1, -1, 0, 0}}, 1);
  doc->SimplMet = true;
  ASSERT_EQ(window->BufferWindow()->WindowState, TWindowState::wsMinimized);
  doc->ToggleMark(LineKind::Columns, 4, {.Redraw = false});
  doc->ToggleMark(LineKind::Columns, 2, {.Redraw = false});
  CombineIntoBuffer(*doc, loQuotient);
  EXPECT_EQ(Elements(Buffer()), (Rows{{4}, {1.5}, {9}, {0}}));
  EXPECT_EQ(window->BufferWindow()->SGrid.Row(), 2);  // the pivot row
  EXPECT_EQ(window->BufferWindow()->WindowState, TWindowState::wsNormal);
  EXPECT_FALSE(doc->AnyMarked());
  EXPECT_EQ(*desktop.Clipboard, "4\r1,5\r9\r0\r");

  // Other documents and other operations leave the buffer minimised.
  window->BufferWindow()->WindowState = TWindowState::wsMinimized;
  TMatrix* plain = Document({{1, 2}, {3, 4}});
  plain->ToggleMark(LineKind::Rows, 1, {.Redraw = false});
  plain->ToggleMark(LineKind::Rows, 2, {.Redraw = false});
  CombineIntoBuffer(*plain, loQuotient);
  EXPECT_EQ(Elements(Buffer()), (Rows{{Real(1.0L / 3).AsDouble(), 0.5}}));
  EXPECT_EQ(window->BufferWindow()->WindowState, TWindowState::wsMinimized);
}

TEST_F(BufferCommandsTest, MainWindowShowsTheInsertDeleteDialog) {
  TMatrix* doc = Document({{1, 2}, {3, 4}});
  doc->ToggleMark(LineKind::Rows, 1, {.Redraw = false});
  desktop.DialogAnswers.push_back(InsDelLinesAnswer("3", 1));
  doc->InsertDeleteLines(TLineEdit::Insert, TLineAmount::AskTheUser);
  EXPECT_EQ(desktop.DialogsShown, std::vector<std::string>{"TDlgInsDelLines"});
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{0, 0}, {0, 0}, {0, 0}, {1, 2}, {3, 4}}));
  // Undo gives the old shape back, the grid included.
  doc->Archive->Step(-1);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2}, {3, 4}}));
  EXPECT_EQ(doc->SGrid.RowCount(), 3);
}

TEST_F(BufferCommandsTest, EnablingRulesOfTheBufferAndLineCommands) {
  const std::vector<std::string> names = {"Copy1",        "Cut1",         "Paste1",
                                          "Insertlines1", "Deletelines1", "InsertSB",
                                          "DeleteSB",     "AddVect",      "PartitionVect"};
  auto enabled = [&] {
    window->AppIdle();
    std::string on;
    for (const auto& name : names)
      if (window->CommandState(name).Enabled) on += (on.empty() ? "" : " ") + name;
    return on;
  };
  TMatrix* doc = Document({{1, 2}, {2, 5}});
  EXPECT_EQ(enabled(), "Copy1 Cut1 Paste1");
  doc->ToggleMark(LineKind::Rows, 1, {.Redraw = false});
  EXPECT_EQ(enabled(), "Copy1 Cut1 Paste1 Insertlines1 Deletelines1 InsertSB DeleteSB");
  doc->ToggleMark(LineKind::Rows, 2, {.Redraw = false});
  EXPECT_EQ(enabled(), "Copy1 Cut1 Paste1 AddVect PartitionVect");
  doc->SGrid.IncludeOption(GridOption::goEditing);
  EXPECT_EQ(enabled(), "");
  doc->SGrid.ExcludeOption(GridOption::goEditing);

  // A symmetric matrix: cut only along the same rows and columns, paste only
  // on the diagonal.
  doc->Simetric = true;
  doc->ToggleMark(LineKind::Columns, 2, {.Redraw = false});
  doc->SGrid.FocusCell(2, 1);
  EXPECT_EQ(enabled(), "Copy1");
  doc->ToggleMark(LineKind::Columns, 1, {.Redraw = false});
  doc->SGrid.FocusCell(2, 2);
  EXPECT_EQ(enabled(), "Copy1 Cut1 Paste1");
  doc->ClearMarks();

  // A formula matrix and a view are copied but not changed; the buffer is
  // changed by line editing, never cut, copied or pasted.
  doc->RegCalc = rcCalc;
  EXPECT_EQ(enabled(), "Copy1");
  doc->RegCalc = rcNoFormula;
  window->TransfMatrix();
  EXPECT_EQ(enabled(), "Copy1");
  window->Activate(window->BufferWindow());
  window->BufferWindow()->ToggleMark(LineKind::Rows, 1, {.Redraw = false});
  EXPECT_EQ(enabled(), "Insertlines1 Deletelines1 InsertSB DeleteSB");
}

TEST_F(BufferCommandsTest, OneElementAndTheLargestMatrix) {
  // 1 x 1: the only line is never deleted; a copy is the element; a column
  // goes in front of it.
  TMatrix* one = Document({{7}});
  one->ToggleMark(LineKind::Columns, 1, {.Redraw = false});
  window->AppIdle();
  window->RunCommand("DeleteSB");
  EXPECT_EQ(Elements(*one->Massiv()), (Rows{{7}}));
  window->RunCommand("Copy1");
  EXPECT_EQ(Elements(Buffer()), (Rows{{7}}));
  window->AppIdle();
  window->RunCommand("InsertSB");
  EXPECT_EQ(Elements(*one->Massiv()), (Rows{{0, 7}}));
  EXPECT_EQ(one->Archive->Count(), 1);

  // 104 x 105, the most a store holds: all of it through the buffer and back.
  Rows largest(104, std::vector<double>(105));
  for (int i = 0; i < 104; ++i)
    for (int j = 0; j < 105; ++j) largest[i][j] = i * 105 + j;
  TMatrix* big = Document(largest);
  big->MarkAll();
  window->AppIdle();
  window->RunCommand("Cut1");
  EXPECT_EQ(Elements(Buffer()), largest);
  EXPECT_EQ(Elements(*big->Massiv()), Rows(104, std::vector<double>(105)));
  big->ClearMarks();
  window->FormActivate();  // the export reads back as the same matrix
  big->SGrid.FocusCell(1, 1);
  window->AppIdle();
  window->RunCommand("Paste1");
  EXPECT_EQ(Elements(*big->Massiv()), largest);
  // No row more, neither with the dialog nor without it.
  big->ToggleMark(LineKind::Rows, 104, {.Redraw = false});
  desktop.DialogAnswers.push_back(InsDelLinesAnswer("999", 0));
  window->AppIdle();
  window->RunCommand("Insertlines1");
  EXPECT_EQ(desktop.MessageTexts(), std::vector<std::string>{"Неверный массив."});
  EXPECT_EQ(big->Massiv()->mRow(), 104);
  EXPECT_EQ(big->Archive->Count(), 2);
}

TEST_F(BufferCommandsTest, CommandsByNameRunTheirWork) {
  TMatrix* doc = Document({{1, 2, 3}, {4, 5, 6}});
  window->AppIdle();
  doc->ToggleMark(LineKind::Columns, 3, {.Redraw = false});
  window->AppIdle();
  ASSERT_TRUE(window->RunCommand("CutSB"));
  EXPECT_EQ(Elements(Buffer()), (Rows{{3}, {6}}));
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2, 0}, {4, 5, 0}}));
  window->AppIdle();
  ASSERT_TRUE(window->RunCommand("DeleteSB"));
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2}, {4, 5}}));
  doc->SGrid.FocusCell(2, 2);
  window->AppIdle();
  ASSERT_TRUE(window->RunCommand("Paste1"));
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2}, {4, 3}}));
  doc->ToggleMark(LineKind::Rows, 1, {.Redraw = false});
  doc->ToggleMark(LineKind::Rows, 2, {.Redraw = false});
  window->AppIdle();
  ASSERT_TRUE(window->RunCommand("AddVect"));
  EXPECT_EQ(Elements(Buffer()), (Rows{{5, 5}}));
  EXPECT_EQ(doc->Archive->Count(), 3);
  EXPECT_TRUE(desktop.Messages.empty());
}

}  // namespace
}  // namespace zv
