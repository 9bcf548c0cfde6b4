// A workspace of thousands of documents on the desktop: the document area
// holds a bounded number of windows, every document stays reachable through
// the window menu and its list of all windows, the active document is the
// active window, and closing and quitting still ask for modified documents
// that never had a window. A workspace of a few dozen documents gives each
// its window and a complete menu list, as before.

#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

#include "CommandBars.h"
#include "Fund/Files.h"
#include "Fund/ObjectStream.h"
#include "GuiTestSupport.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainUnit/Workbench.h"
#include "MainWindowQt.h"
#include "MatrixWindow.h"
#include "Matrixs/Matrix.h"
#include "PlanWindow.h"
#include "PlanWindows.h"
#include "QtDesktop.h"
#include "WindowListDialog.h"

using namespace zv;
using zv::test::ShownBox;

namespace {

// Matrices M1 ... Mn of 2 x 2; after M(n/2) the plan PLAN1.
void WriteWorkspace(const std::string& path, int n) {
  Workbench bench;
  std::vector<const TChildWindow*> docs;
  for (int k = 1; k <= n; ++k) {
    auto store = std::make_unique<TMassiv>(2, 2);
    store->SetElement(1, 1, Real(static_cast<Extended>(k)));
    docs.push_back(&bench.Document("M" + std::to_string(k), std::move(store)));
    if (k == n / 2) {
      bench.Desk().Inputs.push_back("PLAN1");
      docs.push_back(bench.Main().CreatePlanWindow());
    }
  }
  TStreamWriter writer;
  WriteDocuments(writer, docs);
  ReplaceFile(path, writer.Bytes());
}

}  // namespace

class ManyDocumentsGuiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;
  QTemporaryDir folder_;
  std::string big_, small_;
  static constexpr int kBig = 3000;
  static constexpr int kSmall = 30;

  Tsimply& Model() { return window_->Model(); }

  void Open(const std::string& path) {
    window_->Guard([&] { OpenDocumentFile(Model(), path); });
    window_->SyncWithModel();
    zv::test::RunLoop();
  }

  TMatrix* Doc(const std::string& name) { return Model().FindMatrixByName(name); }

  // The window menu as it opens: its list of windows (texts, the checked one
  // marked by "*") and the entry of all windows, if there is one.
  QStringList WindowMenuList(QAction** all = nullptr) {
    QMenu* menu = window_->Bars()->Menu(QStringLiteral("Window1"));
    emit menu->aboutToShow();
    QStringList texts;
    if (all) *all = nullptr;
    for (QAction* a : menu->actions()) {
      if (!a->property("zvWindowListEntry").toBool() || a->isSeparator()) continue;
      if (a->objectName() == QLatin1String("WindowListAll")) {
        if (all) *all = a;
        continue;
      }
      texts << (a->isChecked() ? QStringLiteral("*") : QString()) + a->text();
    }
    return texts;
  }

  // Chooses `name` in the list of all windows, typed into its search field;
  // records the entry chosen when the list opened and the entries shown for
  // the text typed.
  struct ListSeen {
    bool seen = false;
    QString chosenAtFirst;
    int shownForText = -1;
  };
  void ChooseInWindowList(const QString& name, ListSeen* seen) {
    zv::test::OnNextModal<WindowListDialog>([name, seen](WindowListDialog* dialog) {
      seen->seen = true;
      seen->chosenAtFirst = dialog->List()->currentIndex().data().toString();
      QTest::keyClicks(dialog->Filter(), name);
      seen->shownForText = dialog->List()->model()->rowCount();
      QTest::keyClick(dialog->Filter(), Qt::Key_Return);
    });
  }

  // The model's active child is the area's active window.
  bool ActiveWindowIsTheModels() {
    QMdiSubWindow* active = window_->MdiArea()->activeSubWindow();
    if (TPlan* plan = Model().ActivePlan())
      return active && active == window_->PlanWindowList()->WindowOf(plan);
    return active && active == window_->WindowOf(Model().ActiveChild());
  }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    big_ = folder_.filePath(QStringLiteral("big.mxs")).toStdString();
    small_ = folder_.filePath(QStringLiteral("small.mxs")).toStdString();
    WriteWorkspace(big_, kBig);
    WriteWorkspace(small_, kSmall);
  }

  void init() { QVERIFY(zv::test::StartProgram(desktop_, window_)); }
  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void bigWorkspaceKeepsEveryDocumentReachable() {
    Open(big_);
    // The buffer, the matrices and the plan are all open.
    QCOMPARE(Model().ChildCount(), std::size_t{kBig + 2});
    const auto held = std::size_t(window_->MdiArea()->subWindowList().size());
    QVERIFY(held >= MainWindowQt::AreaWindowLimit);
    QVERIFY(held <= MainWindowQt::AreaWindowLimit + 1);
    // The last document read is active, with its window; the first ones have
    // windows, one from the middle has none yet.
    QCOMPARE(Model().ActiveChild(), Doc("M3000"));
    QVERIFY(ActiveWindowIsTheModels());
    QCOMPARE(window_->MdiArea()->activeSubWindow()->windowTitle(), QStringLiteral("M3000"));
    QVERIFY(window_->WindowOf(Doc("M1")));
    QVERIFY(!window_->WindowOf(Doc("M2000")));

    // The menu names the first windows and the active one, then the list.
    QAction* all = nullptr;
    const QStringList menu = WindowMenuList(&all);
    QCOMPARE(menu.size(), qsizetype(MainWindowQt::WindowMenuLimit + 1));
    QCOMPARE(menu.front(), QStringLiteral("&1 Buffer"));
    QCOMPARE(menu[1], QStringLiteral("&2 M1"));
    QCOMPARE(menu.back(), QStringLiteral("*M3000"));
    QVERIFY(all);
    QCOMPARE(all->text(), QStringLiteral("&Все окна..."));

    // A document without a window, chosen in the list, gets its window and
    // becomes the active one.
    ListSeen seen;
    ChooseInWindowList(QStringLiteral("m2000"), &seen);
    all->trigger();
    QVERIFY(seen.seen);
    QCOMPARE(seen.chosenAtFirst, QStringLiteral("M3000"));
    QCOMPARE(seen.shownForText, 1);
    QCOMPARE(Model().ActiveChild(), Doc("M2000"));
    MatrixWindow* brought = window_->WindowOf(Doc("M2000"));
    QVERIFY(brought && brought->isVisible());
    QVERIFY(ActiveWindowIsTheModels());
    zv::test::RunLoop();
    QVERIFY(brought->Grid()->hasFocus());

    // So does the plan from the middle of the file.
    TPlan* plan = Model().FindPlanByName("PLAN1");
    QVERIFY(plan);
    QVERIFY(!window_->PlanWindowList()->WindowOf(plan));
    ListSeen planSeen;
    ChooseInWindowList(QStringLiteral("PLAN1"), &planSeen);
    WindowMenuList(&all);
    all->trigger();
    QVERIFY(planSeen.seen);
    QCOMPARE(planSeen.chosenAtFirst, QStringLiteral("M2000"));
    QCOMPARE(Model().ActivePlan(), plan);
    QVERIFY(window_->PlanWindowList()->WindowOf(plan));
    QVERIFY(ActiveWindowIsTheModels());

    // A numbered entry of the menu brings its window back.
    WindowMenuList();
    QMenu* windowMenu = window_->Bars()->Menu(QStringLiteral("Window1"));
    for (QAction* a : windowMenu->actions())
      if (a->text() == QLatin1String("&2 M1")) a->trigger();
    QCOMPARE(Model().ActiveChild(), Doc("M1"));
    QVERIFY(ActiveWindowIsTheModels());

    // Tiling and cascading arrange the windows the area holds, within it;
    // the active window stays the model's.
    for (const char* command : {"Tile1", "Cascade1"}) {
      window_->RunCommand(QString::fromLatin1(command));
      zv::test::RunLoop();
      QVERIFY2(ActiveWindowIsTheModels(), command);
      QCOMPARE(Model().ActiveChild(), Doc("M1"));
    }
    // Two hundred windows do not fit a small frame: tiled, they lie side by
    // side from the area's top left, none over another (the area scrolls).
    window_->RunCommand(QStringLiteral("Tile1"));
    std::vector<QRect> tiled;
    for (QMdiSubWindow* w : window_->MdiArea()->subWindowList())
      if (!w->isMinimized()) tiled.push_back(w->geometry());
    QVERIFY(tiled.size() >= MainWindowQt::AreaWindowLimit);
    for (std::size_t a = 0; a < tiled.size(); ++a) {
      QVERIFY(tiled[a].left() >= 0 && tiled[a].top() >= 0);
      for (std::size_t b = a + 1; b < tiled.size(); ++b) QVERIFY(!tiled[a].intersects(tiled[b]));
    }
  }

  void closingAndQuittingAskForDocumentsWithoutWindows() {
    Open(big_);
    TMatrix* edited = Doc("M2500");
    QVERIFY(edited && !window_->WindowOf(edited));
    QVERIFY(!Model().AnyUnsaved());
    edited->Modified = true;

    // Quitting asks for the document that never had a window; Cancel keeps
    // every document.
    ShownBox quit;
    zv::test::AnswerNextBox(&quit, QMessageBox::Cancel);
    window_->close();
    QVERIFY(quit.seen);
    QCOMPARE(quit.text, QString::fromUtf8("Информация некоторых матриц несохранена.\r\n"
                                          "Закончить работу без сохранения?"));
    QVERIFY(window_->isVisible());
    QCOMPARE(Model().ChildCount(), std::size_t{kBig + 2});

    // Closing the active window: another document becomes active, with its
    // window.
    QPointer<MatrixWindow> last = window_->WindowOf(Doc("M3000"));
    QVERIFY(last);
    last->close();
    QVERIFY(zv::test::RunLoopUntil([&] { return last.isNull(); }));
    QCOMPARE(Doc("M3000"), nullptr);
    QVERIFY(Model().ActiveWindow());
    QVERIFY(ActiveWindowIsTheModels());

    // The modified document brought to the front asks before it closes.
    Model().Activate(edited);
    window_->SyncWithModel();
    QPointer<MatrixWindow> w = window_->WindowOf(edited);
    QVERIFY(w);
    ShownBox close;
    zv::test::AnswerNextBox(&close, QMessageBox::Ok);
    w->close();
    QVERIFY(close.seen);
    QCOMPARE(close.text,
             QString::fromUtf8("Матрица M2500 несохранена.\r\nЗакрыть окно без сохранения?"));
    QVERIFY(zv::test::RunLoopUntil([&] { return w.isNull(); }));
    QCOMPARE(Doc("M2500"), nullptr);
    QCOMPARE(Model().ChildCount(), std::size_t{kBig});
    QVERIFY(ActiveWindowIsTheModels());

    // Nothing unsaved is left: the program quits without a question.
    ShownBox none;
    zv::test::AnswerNextBox(&none, QMessageBox::Cancel, 200);
    window_->close();
    zv::test::RunLoop(250);
    QVERIFY(!none.seen);
    QVERIFY(!window_->isVisible());
  }

  // The list narrowed as the user types: the caption that is the text typed
  // is chosen over an earlier one that only contains it, the arrow keys in
  // the search field move in the list, a text nothing contains chooses
  // nothing, and the text cleared again keeps the window chosen.
  void windowListChoosesTheCaptionTyped() {
    WindowListDialog dialog({"AB", "B", "BC", "C"}, 3, window_.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.Chosen(), 3);
    QTest::keyClicks(dialog.Filter(), QStringLiteral("b"));
    QCOMPARE(dialog.List()->model()->rowCount(), 3);
    QCOMPARE(dialog.Chosen(), 1);
    QTest::keyClick(dialog.Filter(), Qt::Key_Down);
    QCOMPARE(dialog.Chosen(), 2);
    QCOMPARE(dialog.Filter()->text(), QStringLiteral("b"));
    QTest::keyClick(dialog.Filter(), Qt::Key_Up);
    QTest::keyClick(dialog.Filter(), Qt::Key_Up);
    QCOMPARE(dialog.Chosen(), 0);
    QTest::keyClick(dialog.Filter(), Qt::Key_Down);
    QTest::keyClick(dialog.Filter(), Qt::Key_Down);
    QTest::keyClick(dialog.Filter(), Qt::Key_Backspace);
    QCOMPARE(dialog.List()->model()->rowCount(), 4);
    QCOMPARE(dialog.Chosen(), 2);
    QTest::keyClicks(dialog.Filter(), QStringLiteral("x"));
    QCOMPARE(dialog.List()->model()->rowCount(), 0);
    QCOMPARE(dialog.Chosen(), -1);
  }

  void smallWorkspaceGivesEveryDocumentAWindow() {
    Open(small_);
    QCOMPARE(Model().ChildCount(), std::size_t{kSmall + 2});
    for (TChildWindow* child : Model().Windows()) {
      QMdiSubWindow* w = nullptr;
      if (auto* doc = dynamic_cast<TMatrix*>(child)) w = window_->WindowOf(doc);
      if (auto* plan = dynamic_cast<TPlan*>(child)) w = window_->PlanWindowList()->WindowOf(plan);
      QVERIFY2(w, child->Caption.c_str());
    }
    QAction* all = nullptr;
    const QStringList menu = WindowMenuList(&all);
    QCOMPARE(menu.size(), qsizetype(kSmall + 2));
    QCOMPARE(menu[9], QStringLiteral("M9"));
    QCOMPARE(menu.back(), QStringLiteral("*M30"));
    QVERIFY(!all);
  }
};

ZV_GUI_TEST_MAIN(ManyDocumentsGuiTest)
#include "ManyDocumentsGuiTest.moc"
