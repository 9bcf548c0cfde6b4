/*
 * Drives a whole main window through the calls its user interface would make: commands by name,
 * idle passes and window activation. A scripted desktop stands in for the clipboard, the dialogs
 * and the message boxes; answers are queued on it before the command that uses them, and the boxes
 * shown are read back from it afterwards. Most tests start with one idle pass, because that pass
 * creates the buffer window and reads the clipboard. Status texts, captions and enabled states are
 * refreshed by later idle passes, so a test runs another one before it reads them.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <sstream>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Matrixs/NewMatrixRequest.h"

namespace zv {
namespace {

// The test framework builds a new fixture for each test, so windows, queued answers and recorded
// messages don't carry over from one test to the next.
class MainWindowTest : public testing::Test {
 protected:
  // A new matrix as the new-matrix dialog would give it.
  TMatrix* NewMatrix(const std::string& header, int rows, int cols, int right = 0,
                     bool leftFactor = false) {
    TNewMatrixRequest request;
    request.LeftFactor = leftFactor;
    request.Header = header;
    request.Rows = std::int16_t(rows);
    request.Cols = std::int16_t(cols);
    request.RightCount = std::int16_t(right);
    // The answer has to be waiting before the command runs, since the command asks for it while it
    // is being carried out. The new matrix then becomes the active child, which is how the helper
    // finds it.
    bench.AnswerNewMatrix(request);
    window->RunCommand("New2");
    return window->ActiveChild();
  }

  // Must stay the first member: the reference and the pointer below are initialised from it, and
  // members are initialised in order of declaration.
  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply* window = &bench.Main();
};

TEST_F(MainWindowTest, FirstIdlePassCreatesTheMinimisedBufferAndTheHeaderList) {
  EXPECT_EQ(window->BufferWindow(), nullptr);
  window->AppIdle();
  TMatrix* buffer = window->BufferWindow();
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->Caption, "Buffer");
  EXPECT_EQ(buffer->Kind, mkBuffer);
  EXPECT_EQ(buffer->WindowState, TWindowState::wsMinimized);
  const auto& list = window->HeaderList();
  // Stops the test before the unsigned subtraction below could wrap round on a shorter list.
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[list.size() - 3], "{ Список заголовков матриц }");
  EXPECT_EQ(list.back(), "{ИМЯ = ФОРМУЛА}");
  window->AppIdle();  // only the first pass makes a buffer
  EXPECT_EQ(window->Children().size(), 1u);
}

TEST_F(MainWindowTest, ClipboardTableBecomesTheBufferAndExportsExactly) {
  // Both decimal signs are accepted on import: 1,5 and 6.25 stand in the same table.
  desktop.Clipboard = "1,5\t2\t3\r\n4\t5\t6.25\r\n";
  window->AppIdle();
  TMassiv* m = window->BufferWindow()->Massiv();
  ASSERT_EQ(m->mRow(), 2);
  ASSERT_EQ(m->nCol(), 3);
  EXPECT_EQ(double(m->Element(2, 3)), 6.25);
  EXPECT_EQ(*desktop.Clipboard, "1,5\t2\t3\r\n4\t5\t6.25\r\n");  // import does not export

  // A copy puts the store in with export: the exact text, CR only.
  window->PutToBuffer(m->Clone(), {});
  // The decimal point that came in with 6.25 goes out as a comma, and the last row ends with CR as
  // well.
  EXPECT_EQ(*desktop.Clipboard, "1,5\t2\t3\r4\t5\t6,25\r");
  // Reading the export back leaves the buffer untouched.
  TMassiv* before = window->BufferWindow()->Massiv();
  window->FormActivate();
  // Compares the store's address, which is stricter than comparing values: a newly imported store
  // with equal numbers would fail here.
  EXPECT_EQ(window->BufferWindow()->Massiv(), before);
  // Not a table: ignored.
  desktop.Clipboard = "1\t2\r3";
  // The first row has two cells and the second only one, so the text doesn't form a rectangle.
  window->FormActivate();
  EXPECT_EQ(window->BufferWindow()->Massiv(), before);
}

TEST_F(MainWindowTest, LookupsGoByNameInChildOrder) {
  window->AppIdle();
  TMatrix* a = NewMatrix("A1", 2, 2);
  TMatrix* b = NewMatrix("b2", 3, 3);
  // The comparison ignores case, and the next two lookups show that a trailing brace or percent
  // sign is not taken as part of the name.
  EXPECT_EQ(window->FindMatrixByName("a1"), a);
  EXPECT_EQ(window->FindMatrixByName("B2{"), b);
  EXPECT_EQ(window->FindMatrixByName("B2%"), b);
  EXPECT_EQ(window->FindMatrixByName("buffer"), window->BufferWindow());
  EXPECT_EQ(window->FindMatrixByName("C"), nullptr);
  // Only the part before the equals sign counts as the name, so this header clashes with the
  // existing A1.
  EXPECT_TRUE(window->NameInUse(nullptr, "A1 = B2*2"));
  EXPECT_FALSE(window->NameInUse(a, ""));  // only a itself has its name
  EXPECT_TRUE(window->NameInUse(nullptr, "BUFFER"));
}

TEST_F(MainWindowTest, StatusTextsOfTheFocusedDocument) {
  desktop.Clipboard = "1\t2\t3\t4\t5";
  window->AppIdle();
  TMatrix* d = NewMatrix("A", 3, 4);
  // The grid takes column first and row second, while the status text gives row first: cell (3, 2)
  // is shown as "2,3".
  d->SGrid.FocusCell(3, 2);
  window->AppIdle();
  const TStatusTexts& t = window->StatusTexts();
  EXPECT_EQ(t.Label1, "2,3");
  EXPECT_EQ(t.Label2, "3,4");
  // This is the size of the buffer, one row of five from the clipboard, not that of the focused 3
  // by 4 matrix.
  EXPECT_EQ(t.Label3, "1,5");
  EXPECT_EQ(t.Label4, " 4.00000000000E+0000");  // i + j - 1 = 4
  EXPECT_EQ(t.Label5, "  M ");
  d->IntMatrix = true;
  d->Simetric = true;
  d->CongruenceTransform = true;
  window->SetFractionMode(true);
  // Written straight into the store at the focused row 2, column 3. No grid refresh follows, so
  // the label must get its value from the store; in fraction mode it reads 1/3.
  d->Massiv()->SetElement(2, 3, 1.0L / 3);
  window->AppIdle();
  EXPECT_EQ(window->StatusTexts().Label5, " IM ");
  EXPECT_EQ(window->StatusTexts().Label7, "SK");
  EXPECT_EQ(window->StatusTexts().Label4, "1/3");
}

TEST_F(MainWindowTest, ViewsToggleAndCloseWithTheirDocument) {
  window->AppIdle();
  TMatrix* a = NewMatrix("A", 2, 2, 0, true);
  ASSERT_TRUE(a->LeftMassAble());
  window->RunCommand("LeftFactor");
  TMatrix* left = window->View(mkLeft);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->Caption, "Left  A");
  EXPECT_EQ(left->Massiv(), a->LeftMass.get());  // the very object
  EXPECT_TRUE(window->CommandState("LeftFactor").Checked);

  // The command acts on the active child, so the document is activated again, whichever window has
  // the focus after a view was opened.
  window->Activate(a);
  window->RunCommand("TransfMatrix");
  TMatrix* trnsf = window->View(mkTrnsf);
  ASSERT_NE(trnsf, nullptr);
  EXPECT_EQ(trnsf->SGrid.Cells(0, 0), "Нет");
  window->Activate(a);
  window->RunCommand("TransfMatrix");  // given again: closes it
  EXPECT_EQ(window->View(mkTrnsf), nullptr);

  // A view of another document is replaced by one of the active document.
  window->RunCommand("TransfMatrix");
  NewMatrix("B", 2, 2);
  // B is active now while the open view belongs to A, so the same command doesn't close the view
  // as above but makes one for B.
  window->RunCommand("TransfMatrix");
  ASSERT_NE(window->View(mkTrnsf), nullptr);
  EXPECT_EQ(window->View(mkTrnsf)->Caption, "Trnsf B");

  window->CloseChild(a);  // closes A's left view first
  EXPECT_EQ(window->View(mkLeft), nullptr);
  EXPECT_EQ(window->FindMatrixByName("A"), nullptr);
  window->CloseChild(window->BufferWindow());  // the buffer only minimises
  EXPECT_NE(window->BufferWindow(), nullptr);
  EXPECT_EQ(window->BufferWindow()->WindowState, TWindowState::wsMinimized);
}

TEST_F(MainWindowTest, F9RecalculatesAndShowsMatrixErrorsInAPlainBox) {
  window->AppIdle();
  TMatrix* a = NewMatrix("A", 2, 2);  // 1 2 / 2 3
  // The formula is computed on creation. The determinant of A is 1*3 - 2*2 = -1, so the inverse is
  // -3 2 / 2 -1 and its first element is -3.
  TMatrix* d = NewMatrix("D = INV(A)", 2, 2);
  ASSERT_NE(d->Formula, nullptr);
  EXPECT_EQ(double(d->Massiv()->Element(1, 1)), -3.0);
  a->Massiv()->SetElement(1, 1, 2.0L);  // 2 2 / 2 3: inverse 1.5 -1 / -1 1
  // Changing A doesn't recompute D by itself; D has to be active when the command is given.
  window->Activate(d);
  window->AppIdle();
  ASSERT_TRUE(window->CommandState("CalcFormula").Enabled);
  window->RunCommand("CalcFormula");
  EXPECT_EQ(double(d->Massiv()->Element(1, 1)), 1.5);
  EXPECT_TRUE(desktop.Messages.empty());

  a->Massiv()->Clear();  // singular now
  // A failed calculation must leave the old result in place, so both the store's address and its
  // value are compared afterwards.
  TMassiv* before = d->Massiv();
  window->RunCommand("CalcFormula");
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Plain);
  EXPECT_EQ(desktop.Messages[0].text, "   Вырожденная матрица!  ");  // no full stop here
  EXPECT_EQ(d->Massiv(), before);
  EXPECT_EQ(double(d->Massiv()->Element(1, 1)), 1.5);
  EXPECT_FALSE(context().AbortAfterShow);
}

// Marks of lines that a new shape no longer has are dropped, so that the
// command rules of the idle pass never look at a line outside the store.
TEST_F(MainWindowTest, ShapeChangesDropTheMarksOutsideTheStore) {
  // A smaller table copied in another program becomes the buffer.
  desktop.Clipboard = "1\t2\r\n3\t4\r\n5\t0\r\n";
  window->AppIdle();
  TMatrix* buffer = window->BufferWindow();
  window->Activate(buffer);
  buffer->ToggleMark(LineKind::Rows, 3);
  buffer->ToggleMark(LineKind::Rows, 1);
  window->AppIdle();
  EXPECT_TRUE(buffer->NormaliseAllowed());  // row 3 has one non-zero
  desktop.Clipboard = "7\t8";
  window->FormActivate();
  ASSERT_EQ(buffer->Massiv()->mRow(), 1);
  // The import leaves one row: the mark on row 3 goes, the mark on row 1 is kept.
  EXPECT_EQ(buffer->MarkedRows.Values(), std::vector<std::int32_t>{1});
  window->AppIdle();

  // A recurrent formula that transposes its own document (F9).
  desktop.Messages.clear();
  TMatrix* x = NewMatrix("X = T(X)", 3, 2);
  ASSERT_TRUE(x->RecurentFormula);
  x->ToggleMark(LineKind::Rows, 3);
  x->ToggleMark(LineKind::Columns, 2);
  window->RunCommand("CalcFormula");
  // The 3 by 2 store has become 2 by 3. Row mark 3 now lies outside and is dropped, while column
  // mark 2 still fits into three columns.
  ASSERT_EQ(x->Massiv()->mRow(), 2);
  EXPECT_EQ(x->MarkedRows.Count(), 0);
  EXPECT_EQ(x->MarkedCols.Values(), std::vector<std::int32_t>{2});
  // Marks gone altogether leave the grid's plain drawing.
  x->ToggleMark(LineKind::Rows, 2);
  x->ToggleMark(LineKind::Columns, 2);
  // Column 2 was still marked, so the toggle just above cleared it and row 2 is the only mark
  // left. The one by one store has no second row, so that mark goes too.
  x->SetMassiv(TMassiv::FromScalar(1));
  EXPECT_FALSE(x->AnyMarked());
  window->AppIdle();

  EXPECT_FALSE(window->IdleFaultReported());
  // Boxes of other kinds are allowed here; only error boxes count as a failure, and their text is
  // printed.
  for (const auto& m : desktop.Messages) EXPECT_NE(m.kind, MessageKind::Error) << m.text;
}

// A fault in the idle pass is reported once on standard error, never in an
// error box, and the pass still does the rest of its work.
TEST_F(MainWindowTest, IdlePassFaultIsReportedOnceWithoutAnErrorBox) {
  // Only the clipboard read fails; everything else behaves as on the ordinary scripted desktop.
  struct FailingClipboard : ScriptedDesktop {
    std::optional<std::string> ClipboardText() override { RaiseMatrixError("Сбой буфера обмена"); }
  } failing;
  SetDesktop(&failing);
  std::ostringstream log;
  // Standard error is redirected into the string stream and must get its own buffer back before
  // that stream is destroyed. No fatal assertion may stand in between, because it would leave the
  // test early and skip the restoring.
  std::streambuf* const saved = std::cerr.rdbuf(log.rdbuf());
  window->AppIdle();  // the first pass reads the clipboard
  window->AppIdle();
  std::cerr.rdbuf(saved);
  // The local desktop dies at the end of this test, so the fixture's desktop is put back before
  // anything else uses it.
  SetDesktop(&desktop);
  EXPECT_TRUE(window->IdleFaultReported());
  // Two passes have run, yet the log holds exactly one line.
  EXPECT_EQ(log.str(),
            "zelvanor: ошибка фонового прохода (сообщается один раз): Сбой буфера обмена\n");
  EXPECT_TRUE(failing.Messages.empty());
  EXPECT_FALSE(context().AbortAfterShow);
  // The program goes on: the buffer exists and the commands follow it.
  ASSERT_NE(window->BufferWindow(), nullptr);
  window->Activate(window->BufferWindow());
  window->AppIdle();
  // With no table read, the buffer is a one by one matrix.
  EXPECT_EQ(window->StatusTexts().Label2, "1,1");
}

TEST_F(MainWindowTest, CancelledCreationShowsOneMessageAndLeavesNoWindow) {
  window->AppIdle();
  const auto before = window->Children().size();
  // Returning false from the dialog answer means that the user cancelled.
  desktop.DialogAnswers.push_back([](TDialogModel&) { return false; });
  window->RunCommand("New2");
  EXPECT_EQ(window->Children().size(), before);
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Error);
  EXPECT_EQ(desktop.Messages[0].caption, "Zelvanor");
  EXPECT_EQ(desktop.Messages[0].text, "Отказ от создания матрицы.");
  EXPECT_FALSE(context().AbortAfterShow);
}

TEST_F(MainWindowTest, ErrorBoxAppendsAFullStopAlways) {
  // The full stop is added without looking at the text: it comes after the exclamation mark and
  // the two trailing spaces. The F9 box shows the same error without it.
  window->MyHandleException(EMatrixError("   Вырожденная матрица!  "));
  // An abort is silent, so the count below stays at one.
  window->MyHandleException(EAbort());
  ASSERT_EQ(desktop.MessageTexts().size(), 1u);
  EXPECT_EQ(desktop.MessageTexts()[0], "   Вырожденная матрица!  .");
}

TEST_F(MainWindowTest, QuitAsksOnlyForUnsavedOrdinaryDocuments) {
  window->AppIdle();
  // A modified buffer doesn't hold up quitting: the query succeeds and no question is shown.
  window->BufferWindow()->Modified = true;
  EXPECT_TRUE(window->FormCloseQuery());
  EXPECT_TRUE(desktop.Messages.empty());
  NewMatrix("A", 2, 2);  // a new document is modified from the start
  // False is the refusal: the question is shown and the query returns false, which keeps the
  // program open.
  desktop.Answers.push_back(false);
  EXPECT_FALSE(window->FormCloseQuery());
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(desktop.Messages[0].text,
            "Информация некоторых матриц несохранена.\r\nЗакончить работу без сохранения?");
  desktop.Answers.push_back(true);
  EXPECT_TRUE(window->FormCloseQuery());
}

// Closing one window by the close command: modified work asks first, in the
// quit question's style; Cancel leaves the window exactly as it was.
TEST_F(MainWindowTest, CloseCommandAsksBeforeModifiedWorkGoes) {
  window->AppIdle();
  TMatrix* a = NewMatrix("A", 2, 2);
  ASSERT_TRUE(a->Modified);
  // The first answer cancels the closing, the one queued further down confirms it; the window, its
  // focus and its modified flag are checked in between.
  desktop.Answers.push_back(false);
  window->RunCommand("Close1");
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Warning);
  EXPECT_EQ(desktop.Messages[0].text, "Матрица A несохранена.\r\nЗакрыть окно без сохранения?");
  EXPECT_EQ(window->FindMatrixByName("A"), a);
  EXPECT_EQ(window->ActiveChild(), a);
  EXPECT_TRUE(a->Modified);
  desktop.Answers.push_back(true);
  window->RunCommand("Close1");
  EXPECT_EQ(desktop.Messages.size(), 2u);
  EXPECT_EQ(window->FindMatrixByName("A"), nullptr);

  desktop.Inputs.push_back("Plan1");
  window->RunCommand("PlanCreate");
  TPlan* plan = window->ActivePlan();
  ASSERT_NE(plan, nullptr);
  plan->SetSteps({"X = ID(2)"});
  plan->ToggleInput();
  plan->ToggleInput();  // leaving input mode marks the plan modified
  ASSERT_TRUE(plan->Modified);
  // The two matrix questions are still recorded, so they are cleared to make the plan's question
  // the first entry.
  desktop.Messages.clear();
  desktop.Answers.push_back(false);
  window->RunCommand("Close1");
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].text, "План Plan1 несохранен.\r\nЗакрыть окно без сохранения?");
  EXPECT_EQ(window->FindPlanByName("Plan1"), plan);
  desktop.Answers.push_back(true);
  window->RunCommand("Close1");
  EXPECT_EQ(window->FindPlanByName("Plan1"), nullptr);
}

TEST_F(MainWindowTest, CloseCommandAsksNothingWhereNothingIsLost) {
  window->AppIdle();
  TMatrix* buffer = window->BufferWindow();
  // Set on purpose, here and on the view below: for these two kinds of window a modified flag
  // alone must not lead to a question.
  buffer->Modified = true;
  window->Activate(buffer);
  window->RunCommand("Close1");  // the buffer only minimises
  EXPECT_EQ(window->BufferWindow(), buffer);
  EXPECT_EQ(buffer->WindowState, TWindowState::wsMinimized);

  TMatrix* saved = NewMatrix("S", 2, 2);
  saved->Modified = false;  // as after saving
  window->RunCommand("TransfMatrix");
  TMatrix* view = window->View(mkTrnsf);
  ASSERT_NE(view, nullptr);
  view->Modified = true;
  window->Activate(view);
  window->RunCommand("Close1");
  EXPECT_EQ(window->View(mkTrnsf), nullptr);
  window->Activate(saved);
  window->RunCommand("Close1");
  EXPECT_EQ(window->FindMatrixByName("S"), nullptr);

  NewMatrix("B", 2, 2);
  TMatrix* formula = NewMatrix("C = B*2", 2, 2);
  ASSERT_NE(formula->Formula, nullptr);
  ASSERT_TRUE(formula->Modified);
  window->RunCommand("Close1");  // its header computes it again
  EXPECT_EQ(window->FindMatrixByName("C"), nullptr);

  desktop.Inputs.push_back("Plan1");
  window->RunCommand("PlanCreate");
  // Unlike a new matrix, a new plan starts unmodified, so it closes without a question.
  ASSERT_FALSE(window->ActivePlan()->Modified);
  window->RunCommand("Close1");
  EXPECT_EQ(window->FindPlanByName("Plan1"), nullptr);
  // Messages are not cleared anywhere in this test, so this one check covers every close above.
  EXPECT_TRUE(desktop.Messages.empty());
}

TEST_F(MainWindowTest, CommandStatesFollowTheActiveDocument) {
  window->AppIdle();
  EXPECT_EQ(window->OpenFilter(),
            "файл с матрицами (*.mxs)|*.mxs|файл с матрицей (*.mtx)|*.mtx|файл с планом "
            "(*.pln)|*.pln");
  TMatrix* a = NewMatrix("A", 2, 2);
  window->AppIdle();
  // The file type for several matrices is offered while only the buffer is open and disappears
  // once an ordinary matrix exists.
  EXPECT_EQ(window->OpenFilter(), "файл с матрицей (*.mtx)|*.mtx|файл с планом (*.pln)|*.pln");
  EXPECT_TRUE(window->CommandState("MarkAll").Enabled);
  EXPECT_TRUE(window->CommandState("About1").Enabled);
  EXPECT_TRUE(window->CommandState("Open1").Enabled);
  EXPECT_FALSE(window->CommandState("Contents1").Enabled);
  EXPECT_FALSE(window->CommandState("LeftFactor").Enabled);  // no left factor
  EXPECT_EQ(window->CommandState("Undo").Caption, "&Архив <= (0)");
  EXPECT_FALSE(window->CommandState("Undo").Enabled);
  window->RunCommand("MarkHorLine");
  EXPECT_EQ(a->MarkedRows.Count(), 1);
  // A menu hint takes the place of the status panel, and the next idle pass brings the panel back.
  window->MenuSelectHint(501);
  EXPECT_FALSE(window->StatusPanelShown());
  EXPECT_EQ(window->HintLine(), "Задать имя и параметры новой матрицы");
  window->AppIdle();
  EXPECT_TRUE(window->StatusPanelShown());
}

// A line operation records the state before it; "Undo" and "Redo" step through
// the archive, and the idle pass puts the counts into the commands' captions.
TEST_F(MainWindowTest, UndoAndRedoCommandsRestoreTheValuesAndCountInTheCaptions) {
  window->AppIdle();
  TMatrix* a = NewMatrix("A", 2, 2);
  ASSERT_NE(a, nullptr);
  // Fetches the store anew on each call, so the check stays valid even if undo or redo puts
  // another store into the document.
  const auto first = [a] { return a->Massiv()->Element(1, 1).AsDouble(); };
  // Runs the idle pass first, since that is what updates the captions. The enabled states are read
  // without a pass of their own, so they are checked after the captions each time.
  const auto captions = [this] {
    window->AppIdle();
    return std::vector<std::string>{window->CommandState("Undo").Caption,
                                    window->CommandState("Redo").Caption};
  };
  const auto enabled = [this] {
    return std::vector<bool>{window->CommandState("Undo").Enabled,
                             window->CommandState("Redo").Enabled};
  };
  ASSERT_EQ(first(), 1);  // i + j - 1
  // Must come before the change, because it records the values that undo will bring back: here 1,
  // before the element becomes 9.
  a->BeginOperation(LineKind::Rows);
  a->Massiv()->SetElement(1, 1, 9);
  // Setting an element changes only the store, so the grid texts are refreshed by hand. After undo
  // and redo the test does no such refresh, yet expects the cell to show the restored value.
  a->RefreshGrid(TGridRefresh::Texts);
  EXPECT_EQ(captions(), (std::vector<std::string>{"&Архив <= (1)", "Ар&хив => (0)"}));
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false}));

  window->RunCommand("Undo");
  EXPECT_EQ(first(), 1);
  EXPECT_EQ(a->SGrid.Cells(1, 1), "1");
  // Undo moves the single record to the other side: the counts go from 1 and 0 to 0 and 1, and a
  // command with a count of zero is disabled.
  EXPECT_EQ(captions(), (std::vector<std::string>{"&Архив <= (0)", "Ар&хив => (1)"}));
  EXPECT_EQ(enabled(), (std::vector<bool>{false, true}));

  window->RunCommand("Redo");
  EXPECT_EQ(first(), 9);
  EXPECT_EQ(a->SGrid.Cells(1, 1), "9");
  EXPECT_EQ(captions(), (std::vector<std::string>{"&Архив <= (1)", "Ар&хив => (0)"}));
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(desktop.Messages.empty());
}

}  // namespace
}  // namespace zv
