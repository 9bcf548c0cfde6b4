// Start-up and paint timing of the desktop program (a plain program, not a
// test). Prints:
//   - the time from the start of the process and from main() until the main
//     window is on the screen (exposed) and the first idle pass has run;
//   - a new 104 x 104 matrix made through the new-matrix dialog: from OK to
//     the dialog closed and to the new window painted;
//   - the time of RefreshGrid of a 104 x 105 matrix, and of painting the whole
//     grid once afterwards, with the widget large enough to show every cell
//     (the median of several rounds), and the same in a full-HD window, with
//     the time of one scroll step;
//   - quitting after a copy to the clipboard: from the closed main window to
//     the end of the process (a second run of this program, --quit-child,
//     that quits as the desktop program does).
// Run it on the platform to be measured (xvfb-run, or QT_QPA_PLATFORM=offscreen).

#include <time.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Fund/Files.h"
#include "Fund/ObjectStream.h"
#include "GridWidget.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainWindowQt.h"
#include "Mass2D/Context.h"
#include "Mass2D/Massiv.h"
#include "MatrixPaint.h"
#include "MatrixWindow.h"
#include "Matrixs/Matrix.h"
#include "QtDesktop.h"
#include "widgets/NewWinDlgWidget.h"

namespace {

// Seconds since the process started, from /proc (clock-tick resolution).
double SecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  // Field 22 (starttime) is the 20th after the command name.
  for (int k = 3; k <= 22 && rest >> field; ++k) {
  }
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  const double start = std::stod(field) / ticks;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - start;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A document with a 104 x 105 matrix of varied numbers, made as a plan step's
// result is (creation mode 4).
std::unique_ptr<zv::TMatrix> BigDocument() {
  auto store = std::make_unique<zv::TMassiv>(104, 105);
  for (std::int32_t i = 1; i <= 104; ++i)
    for (std::int32_t j = 1; j <= 105; ++j)
      store->SetElement(i, j, zv::Real(static_cast<zv::Extended>((i * 37 + j * 11) % 1000) / 7));
  return zv::TMatrix::FromStore("BIG", std::move(store));
}

// A workspace file of n documents of 2 x 2 with distinct names.
std::string SmallWorkspaceFile(int n) {
  std::vector<std::unique_ptr<zv::TMatrix>> docs;
  std::vector<const zv::TChildWindow*> written;
  for (int k = 0; k < n; ++k) {
    auto store = std::make_unique<zv::TMassiv>(2, 2);
    store->SetElement(1, 1, zv::Real(static_cast<zv::Extended>(k)));
    docs.push_back(zv::TMatrix::FromStore("M" + std::to_string(k + 1), std::move(store)));
    written.push_back(docs.back().get());
  }
  zv::TStreamWriter writer;
  zv::WriteDocuments(writer, written);
  const std::string path = "/tmp/zv-timing-" + std::to_string(::getpid()) + ".mxs";
  zv::ReplaceFile(path, writer.Bytes());
  return path;
}

// Seconds to open a workspace of n small documents on the desktop, from the
// open command's reading to every window shown and the events handled; to
// bring a document from the middle of the list to the front (one without a
// window in a big workspace); and to take the frame down again.
struct OpenTimes {
  double open, front, idle, teardown;
};
OpenTimes OpenManyDocuments(QApplication& app, zv::QtDesktop& desktop, int n) {
  const std::string path = SmallWorkspaceFile(n);
  auto window = std::make_unique<zv::MainWindowQt>(desktop);
  window->resize(1280, 900);
  window->show();
  app.processEvents();
  QElapsedTimer t;
  t.start();
  window->Guard([&] { zv::OpenDocumentFile(window->Model(), path); });
  window->SyncWithModel();
  app.processEvents();
  const double open = static_cast<double>(t.nsecsElapsed()) * 1e-9;
  if (window->Model().ChildCount() < static_cast<std::size_t>(n))
    std::fprintf(stderr, "only %zu of %d documents opened\n", window->Model().ChildCount(), n);
  const std::vector<zv::TMatrix*> children = window->Model().Children();
  zv::TMatrix* middle = children[children.size() / 2];
  t.restart();
  window->Model().Activate(middle);
  window->SyncWithModel();
  app.processEvents();
  const double front = static_cast<double>(t.nsecsElapsed()) * 1e-9;
  if (!window->WindowOf(middle)) std::fprintf(stderr, "the document brought up has no window\n");
  // The idle pass that runs whenever the queue empties, with the workspace open.
  std::vector<double> idle;
  for (int k = 0; k < 21; ++k) {
    t.restart();
    window->IdlePass();
    idle.push_back(static_cast<double>(t.nsecsElapsed()) * 1e-6);
  }
  t.restart();
  window.reset();
  app.processEvents();
  const double teardown = static_cast<double>(t.nsecsElapsed()) * 1e-9;
  std::remove(path.c_str());
  return {open, front, Median(idle), teardown};
}

// The quitting run: the program with a matrix copied to the clipboard, its
// window closed, and the end the desktop program makes ("closed" is printed
// when the window has gone).
int QuitChild(int argc, char** argv) {
  int status = 0;
  {
    QApplication app(argc, argv);
    zv::QtDesktop desktop;
    zv::SetDesktop(&desktop);
    {
      zv::MainWindowQt window(desktop);
      window.show();
      QEventLoop loop;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (window.IdlePasses() > 0) loop.quit();
      });
      poll.start(1);
      loop.exec();
      window.Model().PutToBuffer(BigDocument()->Massiv()->Clone(), {.ExportText = true});
      window.close();
      app.processEvents();
      std::printf("closed\n");
      std::fflush(stdout);
    }
    zv::SetDesktop(nullptr);
    zv::BoundClipboardHandover(status, std::chrono::milliseconds(300));
  }
  return status;
}

// Milliseconds from the quitting run's closed window to its end, or -1.
double QuitTime(const QString& self) {
  QProcess child;
  child.start(self, {QStringLiteral("--quit-child")});
  QElapsedTimer sinceClosed;
  while (child.state() != QProcess::NotRunning && !sinceClosed.isValid()) {
    child.waitForReadyRead(100);
    if (child.readAllStandardOutput().contains("closed")) sinceClosed.start();
  }
  if (!sinceClosed.isValid() || !child.waitForFinished(10000)) return -1;
  return static_cast<double>(sinceClosed.nsecsElapsed()) * 1e-6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--quit-child") return QuitChild(argc, argv);
  QElapsedTimer sinceMain;
  sinceMain.start();
  QApplication app(argc, argv);
  zv::QtDesktop desktop;
  zv::SetDesktop(&desktop);

  // Start-up: the main window shown and exposed, its first idle pass done.
  double startupProcess = 0;
  double startupMain = 0;
  {
    zv::MainWindowQt window(desktop);
    window.show();
    // The program's own loop, which blocks when idle (so the idle pass runs);
    // a timer looks for the first window on the screen.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (window.windowHandle() && window.windowHandle()->isExposed() && window.IdlePasses() > 0)
        loop.quit();
    });
    poll.start(1);
    loop.exec();
    startupMain = static_cast<double>(sinceMain.nsecsElapsed()) * 1e-9;
    startupProcess = SecondsSinceProcessStart();
    window.close();
  }
  app.processEvents();

  // A new 104 x 104 matrix through the program's own dialog, as the user makes
  // it: from OK to the closed dialog, to the document, and to its window
  // painted on the screen (the median of several matrices).
  std::vector<double> okToClosed, okToPainted;
  QElapsedTimer teardown;
  {
    zv::MainWindowQt window(desktop);
    window.resize(1280, 1000);
    window.show();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (window.windowHandle() && window.windowHandle()->isExposed() && window.IdlePasses() > 0)
        loop.quit();
    });
    poll.start(1);
    loop.exec();
    poll.stop();
    for (int round = 0; round < 7; ++round) {
      QElapsedTimer sinceOk;
      double closed = -1;
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<zv::NewWinDlgWidget*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        answer.stop();
        for (const char* name : {"Edit1", "Edit2"})
          dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->setText(QStringLiteral("104"));
        QObject::connect(dialog, &QDialog::finished,
                         [&] { closed = static_cast<double>(sinceOk.nsecsElapsed()) * 1e-9; });
        sinceOk.start();
        dialog->accept();  // what OK does
      });
      answer.start(1);
      window.RunCommand(QStringLiteral("New2"));
      zv::TMatrix* doc = window.Model().ActiveChild();
      zv::MatrixWindow* shown = doc ? window.WindowOf(doc) : nullptr;
      if (!shown || !doc->Massiv() || doc->Massiv()->mRow() != 104 || closed < 0) {
        std::fprintf(stderr, "the new matrix was not made\n");
        return 1;
      }
      zv::GridWidget* grid = shown->Grid();
      QEventLoop painted;
      QTimer look;
      QObject::connect(&look, &QTimer::timeout, &painted, [&] {
        if (grid->isVisible() && grid->PaintCount() > 0) painted.quit();
      });
      look.start(0);
      painted.exec();
      okToPainted.push_back(static_cast<double>(sinceOk.nsecsElapsed()) * 1e-9);
      okToClosed.push_back(closed);
    }
    window.hide();  // closing would ask about the unsaved matrices
    teardown.start();
  }
  app.processEvents();
  const double frameTeardown = static_cast<double>(teardown.nsecsElapsed()) * 1e-9;

  // Painting: RefreshGrid of the whole matrix, then one full paint.
  std::unique_ptr<zv::TMatrix> doc = BigDocument();
  zv::MatrixGridPainter handler(*doc);
  zv::GridWidget grid(doc->SGrid, &handler);
  grid.resize(doc->SGrid.TotalWidth() + 40, doc->SGrid.TotalHeight() + 40);
  grid.show();
  // A window manager maps the window a little later; paint only once it is
  // on the screen.
  for (QElapsedTimer wait; !wait.isValid() || wait.elapsed() < 5000;) {
    if (!wait.isValid()) wait.start();
    app.processEvents(QEventLoop::AllEvents, 10);
    if (grid.windowHandle() && grid.windowHandle()->isExposed()) break;
  }
  std::vector<double> refresh, paintPlain, paintMarked;
  for (int round = 0; round < 15; ++round) {
    for (const bool marked : {false, true}) {
      doc->ClearMarks();
      if (marked) doc->ToggleMark(zv::LineKind::Rows, 3, {.Redraw = false, .WithTwin = true});
      QElapsedTimer t;
      t.start();
      doc->RefreshGrid(zv::TGridRefresh::Reshape);
      const double r = static_cast<double>(t.nsecsElapsed()) * 1e-6;
      grid.Sync();
      const std::uint64_t before = grid.PaintCount();
      t.restart();
      grid.viewport()->repaint();
      const double p = static_cast<double>(t.nsecsElapsed()) * 1e-6;
      if (grid.PaintCount() != before + 1) {
        std::fprintf(stderr, "the grid did not paint\n");
        return 1;
      }
      if (!marked) refresh.push_back(r);
      (marked ? paintMarked : paintPlain).push_back(p);
    }
  }
  const QPoint last = grid.CellAt(grid.CellRect(105, 104).center());

  // The same document in a window of a full-HD screen: one frame after
  // RefreshGrid, and one frame per step while scrolling down line by line.
  grid.resize(1920, 1080);
  app.processEvents();
  std::vector<double> screenPaint, scrollPaint;
  for (int round = 0; round < 15; ++round) {
    doc->SGrid.SetTopRow(1);
    doc->RefreshGrid(zv::TGridRefresh::Reshape);
    grid.Sync();
    QElapsedTimer t;
    t.start();
    grid.viewport()->repaint();
    screenPaint.push_back(static_cast<double>(t.nsecsElapsed()) * 1e-6);
  }
  for (int step = 0; step < 50; ++step) {
    QElapsedTimer t;
    t.start();
    doc->SGrid.SetTopRow(doc->SGrid.TopRow() + 1);
    grid.Sync();
    grid.viewport()->repaint();
    scrollPaint.push_back(static_cast<double>(t.nsecsElapsed()) * 1e-6);
  }

  // Workspaces of many small documents.
  // ZV_TIMING_WORKSPACES=300,3000 chooses other sizes. Up to the area's
  // limit of windows every document gets a window; past it they are listed.
  std::vector<int> sizes = {100, 1000, 3000, 10000};
  if (const char* chosen = std::getenv("ZV_TIMING_WORKSPACES")) {
    sizes.clear();
    std::istringstream list(chosen);
    for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::stoi(item));
  }
  std::vector<std::pair<int, OpenTimes>> workspaces;
  for (int n : sizes) workspaces.emplace_back(n, OpenManyDocuments(app, desktop, n));

  std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
  std::printf("start-up, process start to first window: %.3f s (clock-tick resolution)\n",
              startupProcess);
  std::printf("start-up, main() to first window:        %.3f s\n", startupMain);
  std::printf("new 104 x 104 matrix through its dialog (median of %zu):\n", okToPainted.size());
  std::printf("  OK to the dialog closed:        %.3f s\n", Median(okToClosed));
  std::printf("  OK to its window painted:       %.3f s\n", Median(okToPainted));
  std::printf("  the frame with these windows taken down: %.3f s\n", frameTeardown);
  std::printf("grid 104 x 105, every cell visible (%d x %d pixels, last cell %s):\n",
              doc->SGrid.TotalWidth(), doc->SGrid.TotalHeight(),
              last == QPoint(105, 104) ? "painted" : "NOT visible");
  std::printf("  RefreshGrid(resize):            %.2f ms (median of %zu)\n", Median(refresh),
              refresh.size());
  std::printf("  full paint, texts:              %.2f ms\n", Median(paintPlain));
  std::printf("  full paint, a marked line:      %.2f ms\n", Median(paintMarked));
  std::printf("  RefreshGrid + paint:            %.2f ms\n", Median(refresh) + Median(paintPlain));
  std::printf("grid 104 x 105 in a 1920 x 1080 window:\n");
  std::printf("  RefreshGrid + paint:            %.2f ms\n", Median(refresh) + Median(screenPaint));
  std::printf("  scrolling one line + paint:     %.2f ms (median of %zu steps)\n",
              Median(scrollPaint), scrollPaint.size());
  for (const auto& [n, times] : workspaces)
    std::printf(
        "workspace of %5d small documents: opened %.3f s, one brought to the front %.1f ms,\n"
        "  an idle pass %.2f ms, frame taken down %.3f s\n",
        n, times.open, times.front * 1e3, times.idle, times.teardown);
  zv::SetDesktop(nullptr);
  std::printf(
      "quitting after a copy to the clipboard, closed window to the end of the\n"
      "  process: %.1f ms (at most 300 ms for the clipboard manager, if one is there)\n",
      QuitTime(QCoreApplication::applicationFilePath()));
  return 0;
}
