// Typing into cells and dragging lines by their headers through the real
// program: the grid's editor, its Enter, Escape and leaving keys, and a row
// dragged with the mouse in congruence mode.

#include <QLineEdit>
#include <memory>

#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "MainWindowQt.h"
#include "Mass2D/Operations.h"
#include "MatrixWindow.h"
#include "Matrixs/Archiv.h"
#include "QtDesktop.h"

using namespace zv;

class CellEditingTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  Tsimply& Model() { return window_->Model(); }

  // A 3 x 3 document 1 2 3 / 4 5 6 / 7 8 10, made as a plan step's result is.
  TMatrix* AddDocument() {
    auto store = std::make_unique<TMassiv>(3, 3);
    const double values[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) store->SetElement(i, j, values[i - 1][j - 1]);
    TMatrix* doc = Model().CreateMatrixWindow(
        {.Mode = crPlanResult, .PlanResultCaption = "A", .PlanResultStore = std::move(store)});
    window_->SyncWithModel();
    return doc;
  }

  GridWidget* GridOf(const TMatrix* doc) {
    MatrixWindow* w = window_->WindowOf(doc);
    return w ? w->Grid() : nullptr;
  }

  static double At(const TMatrix* doc, int i, int j) {
    return doc->Massiv()->Element(i, j).AsDouble();
  }

  // Edit mode by its shortcut, with the grid focused.
  void StartEditing(TMatrix* doc, GridWidget* grid) {
    grid->setFocus();
    zv::test::RunLoop();
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(zv::test::RunLoopUntil([&] { return doc->EditMode(); }));
    QVERIFY(zv::test::RunLoopUntil([&] { return grid->Editor()->isVisible(); }));
  }

 private slots:
  void init() { QVERIFY(zv::test::StartProgram(desktop_, window_)); }
  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void typedCellsAreStoredOnLeavingAndEnter() {
    TMatrix* doc = AddDocument();
    GridWidget* grid = GridOf(doc);
    QVERIFY(grid);
    StartEditing(doc, grid);
    QLineEdit* editor = grid->Editor();
    QCOMPARE(doc->SGrid.Col(), 1);
    QCOMPARE(doc->SGrid.Row(), 1);

    // The editor opens with the cell's text selected: typing replaces it, and
    // the arrow down leaves the cell and stores it.
    QTest::keyClicks(editor, "=2*3");
    QCOMPARE(At(doc, 1, 1), 1.0);
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(At(doc, 1, 1), 6.0);
    QCOMPARE(doc->SGrid.Row(), 2);

    // Enter stores the cell and stays in it; the editor shows the value.
    QTest::keyClicks(editor, "=1/4");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(At(doc, 2, 1), 0.25);
    QCOMPARE(doc->SGrid.Row(), 2);
    QCOMPARE(editor->text(), QString::fromStdString(doc->SGrid.Cells(1, 2)));

    // Escape gives the cell its text back; nothing is stored.
    QTest::keyClicks(editor, "99");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(editor->text(), QString::fromStdString(doc->SGrid.Cells(1, 2)));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(At(doc, 2, 1), 0.25);
    QCOMPARE(doc->SGrid.Col(), 2);

    // An invalid text keeps the focus once, showing the stored value again.
    QTest::keyClicks(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(doc->SGrid.Col(), 2);
    QCOMPARE(editor->text(), QStringLiteral("5"));
    QCOMPARE(At(doc, 2, 2), 5.0);

    // A click on another cell is refused the same way.
    QTest::keyClicks(editor, "x");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 1).center());
    QCOMPARE(doc->SGrid.Col(), 2);
    QCOMPARE(doc->SGrid.Row(), 2);
    QCOMPARE(editor->text(), QStringLiteral("5"));

    // Leaving edit mode stores the focused cell; one archive step in all.
    QTest::keyClicks(editor, "2,5");
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(zv::test::RunLoopUntil([&] { return !doc->EditMode(); }));
    QCOMPARE(At(doc, 2, 2), 2.5);
    QVERIFY(!editor->isVisible());
    QCOMPARE(doc->SGrid.Cells(1, 1), std::string("6"));
    QCOMPARE(doc->Archive->Position, 1);
  }

  void failingExpressionLetsTheStudentOutByEscape() {
    TMatrix* doc = AddDocument();
    GridWidget* grid = GridOf(doc);
    StartEditing(doc, grid);
    QLineEdit* editor = grid->Editor();
    const QString stored = editor->text();

    // The error is shown once per try, and the text stays to be mended.
    zv::test::ShownBox box;
    zv::test::AnswerNextBox(&box, QMessageBox::Ok);
    QTest::keyClicks(editor, "=1/0");
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(box.seen);
    QCOMPARE(editor->text(), QStringLiteral("=1/0"));
    zv::test::ShownBox again;
    zv::test::AnswerNextBox(&again, QMessageBox::Ok);
    QTest::keyClick(editor, Qt::Key_Down);
    QVERIFY(again.seen);
    QCOMPARE(doc->SGrid.Row(), 1);

    // Escape brings back the stored value; then the arrow leaves the cell and
    // Ctrl+E ends edit mode without another box.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(editor->text(), stored);
    zv::test::ShownBox none;
    zv::test::AnswerNextBox(&none, QMessageBox::Ok, 300);
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(doc->SGrid.Row(), 2);
    QVERIFY(zv::test::RunLoopUntil([&] { return editor->hasFocus(); }));
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier);
    QVERIFY(zv::test::RunLoopUntil([&] { return !doc->EditMode(); }));
    zv::test::RunLoop(350);
    QVERIFY(!none.seen);
    QCOMPARE(At(doc, 1, 1), 1.0);
  }

  void f2SwitchesBetweenReplacingAndAddingToTheText() {
    TMatrix* doc = AddDocument();
    GridWidget* grid = GridOf(doc);
    StartEditing(doc, grid);
    QLineEdit* editor = grid->Editor();
    QCOMPARE(editor->selectedText(), editor->text());
    QTest::keyClick(editor, Qt::Key_F2);
    QVERIFY(!editor->hasSelectedText());
    QCOMPARE(editor->cursorPosition(), editor->text().size());
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_F2);
    QCOMPARE(editor->selectedText(), QStringLiteral("15"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(At(doc, 1, 1), 15.0);
  }

  void typingStartsTheEditorInAFocusedCell() {
    TMatrix* doc = AddDocument();
    GridWidget* grid = GridOf(doc);
    StartEditing(doc, grid);
    QTest::keyClick(grid->Editor(), Qt::Key_Escape);
    // Focus back on the grid itself: a typed key opens the editor with it.
    grid->Editor()->clearFocus();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClicks(grid->Editor(), "7");
    QTest::keyClick(grid->Editor(), Qt::Key_Return);
    QCOMPARE(At(doc, 1, 2), 7.0);
  }

  void rowDraggedByItsHeaderInCongruenceMode() {
    TMatrix* doc = AddDocument();
    doc->LeftMass = Identity(3);
    doc->RightMass = Identity(3);
    doc->SetCongruence(true);
    GridWidget* grid = GridOf(doc);
    QWidget* port = grid->viewport();
    // Row 3 pressed on its header, dragged onto row 1's header and dropped.
    QTest::mousePress(port, Qt::LeftButton, {}, grid->CellRect(0, 3).center());
    QTest::mouseMove(port, grid->CellRect(0, 2).center());
    QTest::mouseMove(port, grid->CellRect(0, 1).center());
    QTest::mouseRelease(port, Qt::LeftButton, {}, grid->CellRect(0, 1).center());
    zv::test::RunLoop();
    QCOMPARE(At(doc, 1, 1), 10.0);
    QCOMPARE(At(doc, 1, 2), 7.0);
    QCOMPARE(At(doc, 2, 1), 3.0);
    QCOMPARE(doc->SGrid.Cells(0, 1), std::string("   3"));
    QCOMPARE(doc->SGrid.Cells(1, 0), std::string("   3"));
    const auto product = Multiply(*Multiply(*doc->LeftMass, *doc->Massiv()), *doc->RightMass);
    QCOMPARE(product->Element(3, 3).AsDouble(), 10.0);
    QCOMPARE(product->Element(1, 2).AsDouble(), 2.0);
    QVERIFY(doc->TrnsfMass && doc->TrnsfMass->LeftSide);
    QCOMPARE(QString::fromStdString(Model().CommandState("Undo").Caption),
             QStringLiteral("&Архив <= (1)"));
  }
};

ZV_GUI_TEST_MAIN(CellEditingTest)
#include "CellEditingTest.moc"
