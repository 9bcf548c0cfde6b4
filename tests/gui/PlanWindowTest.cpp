// Calculation plans through the real desktop on the offscreen platform: a new
// plan by Ctrl+P and its name box, input mode by Ctrl+E with the width
// buttons, a run by F8 with the hint line's plan line, a plan waiting for a
// document and going on by F8 there, and a long run stopped by Escape.

#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <memory>

#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "MainWindowQt.h"
#include "PlanWindow.h"
#include "Plans/Plan.h"
#include "Plans/PlanState.h"
#include "QtDesktop.h"
#include "StatusPanel.h"

using namespace zv;

class PlanWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  Tsimply& Model() { return window_->Model(); }

  // Answers the next text input box with `text`, recording its title.
  static void AnswerNextInput(QString* title, const QString& text) {
    zv::test::OnNextModal<QInputDialog>([=](QInputDialog* box) {
      *title = box->windowTitle();
      box->setTextValue(text);
      box->accept();
    });
  }

  // A plan made by Ctrl+P with the steps, out of input mode (ready to run).
  TPlan* NewPlan(const QString& name, const std::vector<std::string>& steps) {
    QString title;
    AnswerNextInput(&title, name);
    QTest::keyClick(window_.get(), Qt::Key_P, Qt::ControlModifier);
    zv::test::RunLoop();
    if (title != QStringLiteral("Название плана счета")) return nullptr;
    TPlan* plan = Model().ActivePlan();
    if (!plan) return nullptr;
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    zv::test::RunLoop();
    if (!plan->InInputMode()) return nullptr;
    plan->SetSteps(steps);
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    zv::test::RunLoop();
    return plan;
  }

  PlanWindow* WindowOf(const TPlan* plan) {
    for (QMdiSubWindow* sub : window_->MdiArea()->subWindowList())
      if (auto* w = qobject_cast<PlanWindow*>(sub); w && &w->Plan() == plan) return w;
    return nullptr;
  }

  QString HintLine() { return window_->Status()->LabelText(QStringLiteral("Label6")); }

 private slots:
  void init() { QVERIFY(zv::test::StartProgram(desktop_, window_)); }
  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void RunByF8ShowsTheMessagesAndThePlanLine() {
    TPlan* plan = NewPlan(QStringLiteral("Lesson"), {"X = ID(2)", "Y = X*3", "x = X+Y"});
    QVERIFY(plan);
    PlanWindow* w = WindowOf(plan);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Lesson"));
    QVERIFY(!window_->Status()->StatusVisible());
    QCOMPARE(HintLine(),
             QStringLiteral(" F6-сначала; F7-выполнить пункт плана; F8-выполнить план"));
    QTest::keyClick(window_.get(), Qt::Key_F8);
    zv::test::RunLoop();
    QCOMPARE(QString::fromStdString(plan->Message(3)), QStringLiteral("OK-план"));
    QCOMPARE(window_->MdiArea()->activeSubWindow(), w);  // the plan came back to the front
    QVERIFY(Model().FindMatrixByName("Y"));
    QCOMPARE(Model().FindMatrixByName("X")->WindowState, TWindowState::wsMinimized);
    // The grid shows the messages the run wrote.
    QCOMPARE(QString::fromStdString(w->Grid()->Model().Cells(1, 3)), QStringLiteral("OK-план"));
    // F7 on the finished plan starts the next iteration.
    QTest::keyClick(window_.get(), Qt::Key_F7);
    zv::test::RunLoop();
    QCOMPARE(QString::fromStdString(plan->SGrid.Cells(0, 0)), QStringLiteral(" Iter-2"));
  }

  void WidthButtonsShowInInputModeAndResizeTheStepColumn() {
    TPlan* plan = NewPlan(QStringLiteral("W"), {"/ a"});
    QVERIFY(plan);
    PlanWindow* w = WindowOf(plan);
    QVERIFY(!w->WidenButton()->isVisible());
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    zv::test::RunLoop();
    QVERIFY(w->WidenButton()->isVisible());
    QVERIFY(w->NarrowButton()->isVisible());
    QCOMPARE(HintLine(), QStringLiteral("Редактирование плана."));
    // Each button is a red frame around a red triangle of 18 x 11 pixels, and
    // the title is not drawn under them.
    for (QToolButton* b : {w->NarrowButton(), w->WidenButton()}) {
      const QImage image = b->grab().toImage();
      int red = 0;
      for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
          if (image.pixelColor(x, y) == QColor(Qt::red)) ++red;
      QVERIFY2(red > 70, qPrintable(QString::number(red)));
    }
    GridWidget* grid = w->Grid();
    const QImage cells = grid->viewport()->grab().toImage();
    const QRect title = grid->CellRect(TPerGrid::StepColumn, 0);
    int ink = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
      for (int x = w->WidenButton()->geometry().right() + 2; x <= title.right(); ++x)
        if (cells.pixelColor(x, y).value() < 60) ++ink;
    QCOMPARE(ink, 0);
    // The corner cell's " Iter: 1" ends inside its cell.
    const QRect corner = grid->CellRect(0, 0);
    int cut = 0, written = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
      for (int x = corner.left(); x <= corner.right(); ++x)
        if (cells.pixelColor(x, y).value() < 100) (x >= corner.right() - 2 ? cut : written)++;
    QVERIFY(written > 20);
    QCOMPARE(cut, 0);
    const int width = plan->SGrid.ColWidth(2);
    QTest::mouseClick(w->WidenButton(), Qt::LeftButton);
    zv::test::RunLoop();
    QCOMPARE(plan->SGrid.ColWidth(2), width + 25);
    QTest::mouseClick(w->NarrowButton(), Qt::LeftButton);
    QTest::mouseClick(w->NarrowButton(), Qt::LeftButton);
    zv::test::RunLoop();
    QCOMPARE(plan->SGrid.ColWidth(2), width - 25);
  }

  // Windows a plan makes land apart, as cascading places them, and Tile
  // lays the plan's window out with the matrices, over none of them.
  void StepWindowsLandApartAndTileTakesThePlan() {
    TPlan* plan = NewPlan(QStringLiteral("T"), {"A = ID(2)", "B = ID(3)", "C = ID(2)*2"});
    QVERIFY(plan);
    QTest::keyClick(window_.get(), Qt::Key_F8);
    QVERIFY(zv::test::RunLoopUntil([&] { return Model().Children().size() == 4; }));
    zv::test::RunLoop(30);
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : window_->MdiArea()->subWindowList())
      if (!w->isMinimized()) shown.push_back(w);
    QCOMPARE(shown.size(), std::size_t(4));
    for (QMdiSubWindow* a : shown)
      for (QMdiSubWindow* b : shown)
        if (a != b) QVERIFY2(a->pos() != b->pos(), qPrintable(a->windowTitle() + b->windowTitle()));
    window_->RunCommand(QStringLiteral("Tile1"));
    zv::test::RunLoop(30);
    const QRect area = window_->MdiArea()->viewport()->rect();
    for (QMdiSubWindow* a : shown) {
      QVERIFY2(area.contains(a->geometry()), qPrintable(a->windowTitle()));
      for (QMdiSubWindow* b : shown)
        if (a != b) QVERIFY2(!a->geometry().intersects(b->geometry()),
                             qPrintable(a->windowTitle() + " " + b->windowTitle()));
    }
  }

  void StepsAreTypedIntoTheGridInInputMode() {
    TPlan* plan = NewPlan(QStringLiteral("Typed"), {});
    QVERIFY(plan);
    PlanWindow* w = WindowOf(plan);
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    zv::test::RunLoop();
    QVERIFY(w->Grid()->Editor() && w->Grid()->Editor()->isVisible());
    QTest::keyClicks(w->Grid()->Editor(), QStringLiteral("X = ID(2)"));
    QTest::keyClick(w->Grid()->Editor(), Qt::Key_Down);
    zv::test::RunLoop();
    QCOMPARE(QString::fromStdString(plan->StepText(1)), QStringLiteral("X = ID(2)"));
    QCOMPARE(plan->SGrid.Row(), 2);
    QTest::keyClicks(w->Grid()->Editor(), QStringLiteral("x = X*2"));
    zv::test::RunLoop();
    QCOMPARE(plan->SGrid.RowCount(), 4);  // typing into the last row added one
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    zv::test::RunLoop();  // the idle pass enables F8 again
    QTest::keyClick(window_.get(), Qt::Key_F8);
    zv::test::RunLoop();
    QCOMPARE(QString::fromStdString(plan->Message(2)), QStringLiteral("OK-план"));
    QCOMPARE(Model().FindMatrixByName("X")->WindowState, TWindowState::wsMinimized);
  }

  void WaitingPlanGoesOnByF8OnItsDocument() {
    TPlan* plan = NewPlan(QStringLiteral("Waits"), {"A = ID(2)", "A /MN", "B = A*2"});
    QVERIFY(plan);
    QTest::keyClick(window_.get(), Qt::Key_F8);
    zv::test::RunLoop();
    TMatrix* A = Model().FindMatrixByName("A");
    QVERIFY(A);
    QCOMPARE(Model().ActiveWindow(), static_cast<TChildWindow*>(A));  // A came to the front
    QVERIFY(!Model().FindMatrixByName("B"));
    Model().Activate(plan);
    window_->SyncWithModel();
    zv::test::RunLoop();
    QCOMPARE(HintLine(), QStringLiteral("Надо завершить работу с матрицей A и нажать F8!"));
    Model().Activate(A);
    window_->SyncWithModel();
    zv::test::RunLoop();
    QTest::keyClick(window_.get(), Qt::Key_F8);
    zv::test::RunLoop();
    QVERIFY(Model().FindMatrixByName("B"));
    QCOMPARE(QString::fromStdString(plan->Message(3)), QStringLiteral("OK-план"));
  }

  void EscapeStopsALongRunBetweenSteps() {
    std::vector<std::string> steps(20000, "X = ID(12)*2");
    TPlan* plan = NewPlan(QStringLiteral("Long"), steps);
    QVERIFY(plan);
    PlanWindow* w = WindowOf(plan);
    // Escape arrives while the run works the queue off between two steps.
    QTimer::singleShot(100, w->Grid(), [w] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(w->Grid(), &press);
    });
    QTest::keyClick(window_.get(), Qt::Key_F8);
    QVERIFY(plan->CurrentStep > 1);
    QVERIFY(plan->CurrentStep < 20000);
    QVERIFY(plan->CanRun());  // stopped, not broken
    const std::int16_t stoppedAt = plan->CurrentStep;
    zv::test::RunLoop();
    QCOMPARE(plan->CurrentStep, stoppedAt);  // the held-back input ran nothing
  }
};

ZV_GUI_TEST_MAIN(PlanWindowTest)
#include "PlanWindowTest.moc"
