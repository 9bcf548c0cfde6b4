// The step history panel and the grid's copy entries through the real
// desktop: the panel follows the archive, a click on a line goes to that
// state by undo and redo, and the context menu puts LaTeX and HTML on the
// clipboard.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <memory>

#include "ExportMenu.h"
#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "HistoryDock.h"
#include "MainWindowQt.h"
#include "MatrixWindow.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/StepHistory.h"
#include "QtDesktop.h"

using namespace zv;

// Drives the running main window through commands and synthesized mouse events, then compares what
// the history panel, the archive position, the matrix elements and the clipboard hold. A test
// function starts with a small matrix document, marks rows and focuses a cell, since the row
// commands work from these, and then runs commands by name. The event loop runs between an action
// and the reading of the panel. Expected panel lines come either from literals or from the core's
// own history, so the widget is checked against both.
class HistoryDockTest : public QObject {
  Q_OBJECT

 private:
  // The window is built on a reference to the desktop, so the desktop is declared first and
  // destroyed last.
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  Tsimply& Model() { return window_->Model(); }

  // Column 1 holds 2, 4, 6, so clearing it by row 1 takes the whole factors 2 and 3 and the
  // results compare exactly. The sync comes before the return because callers ask for the
  // document's window at once.
  TMatrix* Document() {
    auto store = std::make_unique<TMassiv>(3, 2);
    const double values[3][2] = {{2, 1}, {4, 3}, {6, 5}};
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 2; ++j) store->SetElement(i, j, values[i - 1][j - 1]);
    TMatrix* doc = Model().CreateMatrixWindow(
        {.Mode = crPlanResult, .PlanResultCaption = "A", .PlanResultStore = std::move(store)});
    window_->SyncWithModel();
    return doc;
  }

  // The panel's lines, "> " before the highlighted one.
  QStringList Shown() const {
    // Bold font is how the panel marks the current state, so it is what becomes the "> " prefix
    // here.
    QListWidget* list = window_->History()->List();
    QStringList lines;
    for (int k = 0; k < list->count(); ++k)
      lines << (list->item(k)->font().bold() ? QStringLiteral("> ") : QString()) +
                   list->item(k)->text();
    return lines;
  }
  // The same lines from the core, as --history prints them.
  static QStringList Expected(const TMatrix& doc) {
    const THistory h = History(doc);
    QStringList lines;
    for (std::int32_t k = 0; k < std::int32_t(h.States.size()); ++k)
      lines << (k == h.Current ? QStringLiteral("> ") : QString()) +
                   QString::fromStdString(HistoryLine(h, k));
    return lines;
  }

 private slots:
  void init() { QVERIFY(zv::test::StartProgram(desktop_, window_)); }
  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void panelFollowsTheArchiveAndClicksGoThroughIt() {
    TMatrix* doc = Document();
    HistoryDock* dock = window_->History();
    QVERIFY(!dock->isVisible());
    dock->toggleViewAction()->trigger();
    QVERIFY(zv::test::RunLoopUntil([&] { return dock->isVisible(); }));

    // With row 1 marked and the focus in that same row, the command clears column 1 in both other
    // rows: (4, 3) becomes (0, 1) and (6, 5) becomes (0, 2).
    doc->ToggleMark(LineKind::Rows, 1);
    doc->SGrid.FocusCell(1, 1);
    window_->RunCommand(QStringLiteral("ZeroByLine1"));
    // The swap is to work on rows 2 and 3 alone, so the marks are cleared before these are set.
    doc->ClearMarks();
    doc->ToggleMark(LineKind::Rows, 2);
    doc->ToggleMark(LineKind::Rows, 3);
    window_->RunCommand(QStringLiteral("SwapLines"));
    zv::test::RunLoop();
    QCOMPARE(Shown(), (QStringList{QStringLiteral("0. начало"),
                                   QStringLiteral("1. R2 := R2 − 2·R1; R3 := R3 − 3·R1"),
                                   QStringLiteral("> 2. R2 ↔ R3")}));

    // A click on the first line: two undo steps of the archive.
    QListWidget* list = dock->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    zv::test::RunLoop();
    QCOMPARE(doc->Archive->Position, 0);
    QCOMPARE(doc->Massiv()->Element(2, 1).AsDouble(), 4.0);
    QCOMPARE(Shown(), Expected(*doc));
    QVERIFY(Shown().first().startsWith(QStringLiteral("> ")));
    // The number in the caption is the count of steps that can be redone: both, now that the
    // position is 0.
    QCOMPARE(Model().CommandState("Redo").Caption, std::string("Ар&хив => (2)"));

    // The redo command moves the highlight; so does a click forward.
    window_->RunCommand(QStringLiteral("Redo"));
    // One redo goes from position 0 to 1, which leaves state 2 ahead for the forward click.
    zv::test::RunLoop();
    QCOMPARE(Shown(), Expected(*doc));
    QVERIFY(Shown()[1].startsWith(QStringLiteral("> ")));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(2)).center());
    zv::test::RunLoop();
    QCOMPARE(doc->Archive->Position, 2);
    // After the swap row 2 holds the former third row, (0, 2).
    QCOMPARE(doc->Massiv()->Element(2, 1).AsDouble(), 0.0);
    QCOMPARE(doc->Massiv()->Element(2, 2).AsDouble(), 2.0);

    // In edit mode the panel takes no clicks.
    window_->RunCommand(QStringLiteral("InputRegim"));
    // The command is a toggle: the first run enters edit mode, the second leaves it.
    zv::test::RunLoop();
    QVERIFY(!list->isEnabled());
    window_->RunCommand(QStringLiteral("InputRegim"));
    zv::test::RunLoop();
    QVERIFY(list->isEnabled());

    // The toggle hides the panel again; the menus are untouched by it.
    QVERIFY(window_->findChild<QToolButton*>(QStringLiteral("HistoryToggleButton")));
    dock->toggleViewAction()->trigger();
    QVERIFY(zv::test::RunLoopUntil([&] { return !dock->isVisible(); }));
  }

  void copyEntriesPutLatexAndHtmlOnTheClipboard() {
    TMatrix* doc = Document();
    doc->ToggleMark(LineKind::Rows, 1);
    // The arguments are column, then row. With the focus in row 2 only that row is cleared, so row
    // 3 stays 6, 5 in the expected LaTeX.
    doc->SGrid.FocusCell(1, 2);
    window_->RunCommand(QStringLiteral("ZeroByLine1"));
    GridWidget* grid = window_->WindowOf(doc)->Grid();
    std::unique_ptr<QMenu> menu(MakeExportMenu(*doc, grid));
    const QList<QAction*> actions = menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("Копировать как LaTeX"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Копировать историю как LaTeX"));

    actions[0]->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QCOMPARE(data->text(), QStringLiteral("\\[\nA = \\begin{bmatrix}\n2 & 1 \\\\\n0 & 1 \\\\\n"
                                          "6 & 5\n\\end{bmatrix}\n\\]\n"));
    QVERIFY(data->hasHtml());
    QVERIFY(data->html().contains(QStringLiteral("<table")));
    QVERIFY(!data->html().contains(QStringLiteral("<script")));

    actions[1]->trigger();
    // The data is fetched again because the second copy replaces the clipboard's contents and the
    // earlier pointer may no longer be valid.
    data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->text().contains(QStringLiteral("$R_{2} \\mathrel{:=} R_{2} - 2\\cdot R_{1}$")));
    QVERIFY(data->text().contains(QStringLiteral("A_{1} = ")));
    QVERIFY(data->html().contains(QStringLiteral("1. R2 := R2 − 2·R1")));
  }

  void contextMenuOpensOverCellsNotOverHeaders() {
    TMatrix* doc = Document();
    GridWidget* grid = window_->WindowOf(doc)->Grid();
    // Returns whether a right click at the cell opened the export menu. The event is sent
    // synchronously, so the menu has to open without a blocking loop of its own. Any popup is
    // closed again, so that the next request doesn't find an old one.
    const auto request = [&](std::int32_t col, std::int32_t row) {
      const QPoint at = grid->CellRect(col, row).center();
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
      QApplication::sendEvent(grid->viewport(), &event);
      zv::test::RunLoop();
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      const bool shown = popup && popup->objectName() == QStringLiteral("ExportMenu");
      if (popup) popup->close();
      zv::test::RunLoop();
      return shown;
    };
    QVERIFY(!request(0, 1));  // a row header: marking
    QVERIFY(!request(1, 0));
    QVERIFY(request(1, 1));
  }
};

// This main leaves the platform to the environment, whereas ZV_GUI_TEST_MAIN defaults to offscreen
// and installs the toolkit texts.
QTEST_MAIN(HistoryDockTest)
#include "HistoryDockTest.moc"
