// Line transformations through the real desktop: Gauss steps given by the
// tool button and by the shortcut, with the transformation and left-factor
// views open and following the document.

#include <QMdiSubWindow>
#include <QToolButton>
#include <memory>

#include "CommandBars.h"
#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "MainWindowQt.h"
#include "Mass2D/Context.h"
#include "Mass2D/Operations.h"
#include "MatrixWindow.h"
#include "QtDesktop.h"

using namespace zv;

// Carries out two elimination steps on a 3 x 2 matrix and checks after each that the document,
// both views and the archive count in the Undo text agree. Changes made directly on the model
// reach the widgets through SyncWithModel, and a command is given only once WaitEnabled has seen
// its action enabled.
class TransformationsGuiTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  Tsimply& Model() { return window_->Model(); }

  // Null when the document has no window.
  GridWidget* GridOf(const TMatrix* doc) {
    MatrixWindow* w = window_->WindowOf(doc);
    return w ? w->Grid() : nullptr;
  }

  // Gives the command by its action and waits for its button to be enabled.
  bool WaitEnabled(const char* name) {
    QAction* action = window_->Bars()->Action(QString::fromLatin1(name));
    return action && zv::test::RunLoopUntil([&] { return action->isEnabled(); });
  }

  // The column comes before the row, and row or column 0 is the header. Events go to the viewport
  // because CellRect is in its coordinates.
  static void Click(GridWidget* grid, Qt::MouseButton button, std::int32_t col, std::int32_t row) {
    const QPoint at = grid->CellRect(col, row).center();
    QTest::mousePress(grid->viewport(), button, Qt::NoModifier, at);
    QTest::mouseRelease(grid->viewport(), button, Qt::NoModifier, at);
  }

 private slots:
  void init() { QVERIFY(zv::test::StartProgram(desktop_, window_)); }
  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void gaussByButtonAndByShortcutWithTheViewsOpen() {
    auto store = std::make_unique<TMassiv>(3, 2);
    const double values[3][2] = {{2, 1}, {4, 3}, {6, 5}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 2; ++j) store->SetElement(i, j, values[i - 1][j - 1]);
    // The window takes over the store, so store is empty after this call.
    TMatrix* doc = Model().CreateMatrixWindow(
        {.Mode = crPlanResult, .PlanResultCaption = "A", .PlanResultStore = std::move(store)});
    // The left factor starts as the identity, with one row for each of the three document rows.
    doc->LeftMass = Identity(3);
    window_->SyncWithModel();

    QVERIFY(WaitEnabled("TransfMatrix"));
    window_->Bars()->Action(QStringLiteral("TransfMatrix"))->trigger();
    // Brings the document back to the front, so that the next command applies to it and not to the
    // view just opened.
    Model().Activate(doc);
    window_->SyncWithModel();
    QVERIFY(WaitEnabled("LeftFactor"));
    window_->Bars()->Action(QStringLiteral("LeftFactor"))->trigger();
    TMatrix* trnsf = Model().View(mkTrnsf);
    TMatrix* left = Model().View(mkLeft);
    QVERIFY(trnsf && left);
    Model().Activate(doc);
    window_->SyncWithModel();
    zv::test::RunLoop();

    // Row 1 marked on its header, the focus on element (2, 1).
    GridWidget* grid = GridOf(doc);
    Click(grid, Qt::RightButton, 0, 1);
    Click(grid, Qt::LeftButton, 1, 2);
    QCOMPARE(doc->SGrid.Row(), 2);
    QVERIFY(WaitEnabled("ZeroByLine1"));
    QToolButton* gauss =
        window_->Bars()->PanelTransforms()->findChild<QToolButton*>(QStringLiteral("GaussSB"));
    QVERIFY(gauss);
    QTest::mouseClick(gauss, Qt::LeftButton);
    zv::test::RunLoop();
    // The factor is 4 / 2 = 2, so row 2 becomes (4 - 2*2, 3 - 2*1) = (0, 1). The transformation
    // holds -2 and the left factor, its inverse, holds 2.
    QCOMPARE(grid->Model().Cells(1, 2), std::string("0"));
    QCOMPARE(doc->SGrid.Row(), 3);  // on to the next row to eliminate
    QCOMPARE(GridOf(trnsf)->Model().Cells(1, 2), std::string("-2"));
    QCOMPARE(GridOf(left)->Model().Cells(1, 2), std::string("2"));
    QCOMPARE(window_->Bars()->Action(QStringLiteral("Undo"))->text(),
             QStringLiteral("&Архив <= (1)"));

    // The next step by its shortcut, the keyboard on the document's grid.
    window_->WindowOf(doc)->activateWindow();
    grid->setFocus();
    QVERIFY(WaitEnabled("ZeroByLine1"));
    // Row 1 is still marked and the focus has moved to row 3, so no new clicks are needed. The
    // factor is 6 / 2 = 3, which gives (0, 5 - 3*1) = (0, 2).
    QTest::keyClick(grid, Qt::Key_G, Qt::ControlModifier);
    zv::test::RunLoop();
    QCOMPARE(grid->Model().Cells(1, 3), std::string("0"));
    QCOMPARE(grid->Model().Cells(2, 3), std::string("2"));
    QCOMPARE(GridOf(trnsf)->Model().Cells(1, 3), std::string("-3"));
    // The transformation view shows the latest step alone; a product of both steps would still
    // have -2 here.
    QCOMPARE(GridOf(trnsf)->Model().Cells(1, 2), std::string("0"));
    QCOMPARE(GridOf(left)->Model().Cells(1, 3), std::string("3"));
    QCOMPARE(window_->Bars()->Action(QStringLiteral("Undo"))->text(),
             QStringLiteral("&Архив <= (2)"));
  }
};

ZV_GUI_TEST_MAIN(TransformationsGuiTest)
#include "TransformationsGuiTest.moc"
