// A first lesson on a real X server (Xvfb, xcb platform, no window manager),
// with keys and clicks sent through the server (xdotool), so that the faults
// of focus and activation the offscreen platform hides are caught: start-up,
// a new matrix by Ctrl+M and Enter, marking by the shortcut, the p/q box
// followed by arrow keys, and quitting by Alt+F4; and every shortcut of the
// command set reaching its own command, from the grid and from the cell
// editor.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QClipboard>
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "CommandBars.h"
#include "MainUnit/Commands.h"
#include "MainWindowQt.h"
#include "Matrixs/Matrix.h"
#include "Mass2D/Context.h"
#include "MatrixWindow.h"
#include "QtDesktop.h"
#include "StatusPanel.h"
#include "XServer.h"
#include "widgets/InsFuncDlgWidget.h"
#include "widgets/NewWinDlgWidget.h"

using namespace zv;

namespace {

// Sends keys or clicks through the X server, as a keyboard and mouse would.
bool XInput(const QStringList& arguments) {
  return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A shortcut of the command table as xdotool names its keys: "Ctrl+G" is
// "ctrl+g", "F9" stays, "Ctrl+F4" is "ctrl+F4".
QString XKeyName(const std::string& shortcut) {
  QStringList parts = QString::fromStdString(shortcut).split(QLatin1Char('+'));
  for (QString& part : parts)
    if (part == QLatin1String("Ctrl"))
      part = QStringLiteral("ctrl");
    else if (part.size() == 1)
      part = part.toLower();
  return parts.join(QLatin1Char('+'));
}

// The warnings the program prints while a test runs (Qt reports a key that
// two actions hold as "Ambiguous shortcut overload").
QStringList* seenWarnings = nullptr;
void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (seenWarnings && type == QtWarningMsg) *seenWarnings << text;
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

class XcbSessionTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  // Whether the focused cell of a grid carries its dotted focus rectangle:
  // the row of pixels just inside the cell's top edge is partly black (the
  // text starts lower).
  static bool ShowsFocusRectangle(GridWidget* grid) {
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->CellRect(grid->Model().Col(), grid->Model().Row());
    int black = 0;
    for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
      if (image.pixelColor(x, cell.top() + 1) == QColor(Qt::black)) ++black;
    return black > 2;
  }

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0,
             "xdotool is needed (scripts/setup installs it)");
  }

  void firstLesson() {
    // A modal window that stays open longer than any answer takes is closed,
    // so that a key that did not arrive fails the test instead of hanging it.
    QPointer<QWidget> seenModal;
    QElapsedTimer openFor;
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, this, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal != seenModal) {
        seenModal = modal;
        openFor.start();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && openFor.elapsed() > 5000) {
        qWarning("closing %s, which no key closed", dialog->metaObject()->className());
        dialog->reject();
      }
    });
    watchdog.start(100);

    ResetProcessState();
    // The buffer's shape is the new matrix's: a 2 x 2 table on the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\r3\t4\r"));
    desktop_ = std::make_unique<QtDesktop>();
    SetDesktop(desktop_.get());
    window_ = std::make_unique<MainWindowQt>(*desktop_);
    window_->show();

    // Start-up: the frame has the keyboard without a click.
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->isActiveWindow(); }));
    QVERIFY(zv::test::RunLoopUntil([&] {
      return window_->Model().BufferWindow() &&
             window_->Model().BufferWindow()->Massiv()->mRow() == 2;
    }));

    // Ctrl+M opens the new-matrix dialog with the keyboard; Enter closes it.
    bool dialogHadKeyboard = false;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [&, timer] {
      auto* dialog = qobject_cast<NewWinDlgWidget*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isActiveWindow()) return;
      timer->stop();
      dialogHadKeyboard = true;
      XInput({QStringLiteral("key"), QStringLiteral("Return")});
    });
    timer->start(20);
    QVERIFY(XInput({QStringLiteral("key"), QStringLiteral("ctrl+m")}));
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->Model().Children().size() == 2; }));
    timer->deleteLater();
    QVERIFY(dialogHadKeyboard);
    TMatrix* doc = window_->Model().ActiveChild();
    QVERIFY(doc && doc->Kind == mkOrdinary);
    QCOMPARE(doc->Massiv()->mRow(), 2);
    MatrixWindow* matrixWindow = window_->WindowOf(doc);
    GridWidget* grid = matrixWindow->Grid();

    // After the dialog the frame has the keyboard back, the new grid the
    // focus, and its focused cell shows the focus rectangle without a click.
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->isActiveWindow(); }));
    QVERIFY(zv::test::RunLoopUntil([&] { return grid->hasFocus(); }));
    QVERIFY(ShowsFocusRectangle(grid));

    // Marking by the shortcut: Ctrl+H marks the focused row.
    QVERIFY(XInput({QStringLiteral("key"), QStringLiteral("ctrl+h")}));
    QVERIFY(zv::test::RunLoopUntil([&] { return doc->MarkedRows.Count() == 1; }));
    QCOMPARE(doc->MarkedRows.Values(), std::vector<std::int32_t>{1});

    // A click on the p/q box, then an arrow: the fraction mode is on, and the
    // arrow moves in the matrix, whose status the panel shows.
    QCheckBox* fraction = window_->Status()->FractionBox();
    const QPoint at = fraction->mapToGlobal(fraction->rect().center());
    QVERIFY(XInput({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->Model().FractionMode(); }));
    QVERIFY(XInput({QStringLiteral("key"), QStringLiteral("Down")}));
    QVERIFY(zv::test::RunLoopUntil([&] { return doc->SGrid.Row() == 2; }));
    QCOMPARE(window_->Model().ActiveChild(), doc);
    QVERIFY(zv::test::RunLoopUntil(
        [&] { return window_->Status()->LabelText("Label1") == QStringLiteral("2,1"); }));
    QVERIFY(grid->hasFocus());
    QVERIFY(ShowsFocusRectangle(grid));

    // Quitting by Alt+F4 (no window manager takes it here): the unsaved
    // matrix brings the question, answered by Enter.
    QString question;
    auto* answer = new QTimer(this);
    connect(answer, &QTimer::timeout, this, [&, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isActiveWindow()) return;
      answer->stop();
      question = box->text();
      XInput({QStringLiteral("key"), QStringLiteral("Return")});
    });
    answer->start(20);
    QVERIFY(XInput({QStringLiteral("key"), QStringLiteral("alt+F4")}));
    QVERIFY(zv::test::RunLoopUntil([&] { return !window_->isVisible(); }));
    answer->deleteLater();
    QCOMPARE(question, QString::fromUtf8(mainmsg::QuitUnsaved));

    window_.reset();
    SetDesktop(nullptr);
    desktop_.reset();
  }

  // Every command shortcut, pressed on the keyboard with a matrix window
  // active, reaches its own command and nothing else: first with the focus
  // in the grid, then in the cell editor of edit mode. The actions are all
  // enabled for it (a disabled action leaves its key unused, which would hide
  // a second holder of the key), and the commands are only recorded, not run.
  void everyShortcutReachesItsCommand() {
    ResetProcessState();
    desktop_ = std::make_unique<QtDesktop>();
    SetDesktop(desktop_.get());
    window_ = std::make_unique<MainWindowQt>(*desktop_);
    window_->show();
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->isActiveWindow(); }));
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->Model().BufferWindow() != nullptr; }));
    auto store = std::make_unique<TMassiv>(3, 3);
    TMatrix* doc = window_->Model().AddChild(TMatrix::FromStore("A", std::move(store)));
    window_->Model().Activate(doc);
    window_->SyncWithModel();
    GridWidget* grid = window_->WindowOf(doc)->Grid();
    QVERIFY(zv::test::RunLoopUntil([&] { return grid->hasFocus(); }));

    QObject::disconnect(QAbstractEventDispatcher::instance(), nullptr, window_.get(), nullptr);
    QObject::disconnect(window_->Bars(), &CommandBars::Triggered, window_.get(), nullptr);
    QStringList ran;
    connect(window_->Bars(), &CommandBars::Triggered, this, [&](const QString& name) { ran << name; });
    QStringList warnings;
    seenWarnings = &warnings;
    const QtMessageHandler before = qInstallMessageHandler(KeepWarnings);

    auto pressEvery = [&](const char* where) {
      for (const TCommandInfo& c : CommandTable()) {
        if (c.Shortcut.empty()) continue;
        QAction* action = window_->Bars()->Action(QString::fromStdString(c.Name));
        QVERIFY(action);
        action->setEnabled(true);
      }
      for (const TCommandInfo& c : CommandTable()) {
        if (c.Shortcut.empty()) continue;
        ran.clear();
        warnings.clear();
        QVERIFY(XInput({QStringLiteral("key"), XKeyName(c.Shortcut)}));
        const QString name = QString::fromStdString(c.Name);
        zv::test::RunLoopUntil([&] { return !ran.isEmpty() || !warnings.isEmpty(); }, 2000);
        zv::test::RunLoop(30);  // a second command would show up now
        QVERIFY2(ran == QStringList{name}, qPrintable(QStringLiteral("%1 (%2) %3 ran: %4; %5")
                                                          .arg(QString::fromStdString(c.Shortcut),
                                                               name, QString::fromLatin1(where),
                                                               ran.join(QLatin1Char(',')),
                                                               warnings.join(QLatin1Char(';')))));
      }
    };
    pressEvery("in the grid");
    if (QTest::currentTestFailed()) return;
    window_->Model().RunCommand("InputRegim");
    window_->SyncWithModel();
    QVERIFY(zv::test::RunLoopUntil([&] { return grid->Editor()->hasFocus(); }));
    pressEvery("in the cell editor");

    qInstallMessageHandler(before);
    seenWarnings = nullptr;
    window_->Model().RunCommand("InputRegim");
    doc->Modified = false;
    window_.reset();
    SetDesktop(nullptr);
    desktop_.reset();
  }
};

int main(int argc, char** argv) {
  zv::test::XServer server;
  if (!server.StartAsDisplay()) return 1;
  int status = 0;
  {
    QApplication app(argc, argv);
    zv::InstallToolkitTexts(app, false);
    XcbSessionTest test;
    status = QTest::qExec(&test, argc, argv);
  }
  return status;
}

#include "XcbSessionTest.moc"
