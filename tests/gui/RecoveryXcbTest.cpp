// Crash recovery of the desktop program on a real X server (Xvfb, xcb): the
// program is started as a process of its own (this test program in its child
// role runs the program's main window and recovery keeper), given unsaved
// work, killed with SIGKILL, and the workspace it left is restored by a new
// start; a normal quit leaves no recovery file; two programs keep two.
// Every file lives under a temporary HOME with its own XDG folders.

#include <signal.h>

#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GuiTestSupport.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainUnit/Recovery.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/NewMatrixRequest.h"
#include "RecoveryKeeper.h"
#include "XServer.h"

using namespace zv;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes ReadAll(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const QString& path, const Bytes& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The files of the recovery folder with that extension.
QStringList Files(const QString& folder, const char* extension) {
  QStringList found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder.toStdString(), ec))
    if (e.path().extension() == extension) found << QString::fromStdString(e.path().string());
  found.sort();
  return found;
}

// A workspace to start from, made without a screen: a matrix with both
// factors and flags, a simplex tableau maximised and minimised as a window,
// and a plan.
Bytes LessonWorkspace() {
  Workbench bench;
  Tsimply& frame = bench.Main();
  TNewMatrixRequest r;
  r.Header = "A";
  r.Rows = r.Cols = 3;
  r.LeftFactor = r.RightFactor = true;
  r.Integer = true;
  bench.AnswerNewMatrix(r);
  frame.RunCommand("New2");
  TNewMatrixRequest s;
  s.Header = "S";
  s.Rows = 2;
  s.Cols = 3;
  s.Simplex = true;
  s.RightCount = 1;
  bench.AnswerNewMatrix(s);
  frame.RunCommand("New2");
  frame.ActiveChild()->SetMinimaze(false);
  frame.ActiveChild()->WindowState = TWindowState::wsMinimized;
  bench.Desk().Inputs.push_back("Lesson");
  frame.RunCommand("PlanCreate");
  frame.ActivePlan()->SetSteps({"C = A*2", "", "X{ = INV(A)"});
  TStreamWriter writer;
  std::vector<const TChildWindow*> documents;
  for (TChildWindow* w : frame.Windows())
    if (auto* d = dynamic_cast<TMatrix*>(w); !d || d->Kind == mkOrdinary) documents.push_back(w);
  WriteDocuments(writer, documents);
  const auto bytes = writer.Bytes();
  return Bytes(bytes.begin(), bytes.end());
}

// The child role: the program's window and recovery keeper, the lesson's
// workspace opened and changed (unsaved), "ready" on the standard output
// once the recovery workspace is written, with the workspace as this
// program holds it in `before`; then it waits. A line "quit" on the standard
// input quits the program as the user does (the question answered OK).
int RunChild(const QString& lesson, const QString& before) {
  ResetProcessState();
  QtDesktop desktop;
  SetDesktop(&desktop);
  int status = 0;
  {
    MainWindowQt window(desktop);
    RecoveryKeeper recovery(window, RecoveryKeeper::DefaultFolder());
    window.show();
    window.IdlePass();
    window.Guard([&] { OpenDocumentFile(window.Model(), lesson.toStdString()); });
    // Unsaved work: an element changed through an operation (the archive
    // grows), the plan edited.
    for (TMatrix* d : window.Model().Children())
      if (d->Caption == "A") {
        d->BeginOperation(LineKind::Rows);
        d->Massiv()->SetElement(2, 3, -4.25L);
        d->RefreshGrid(TGridRefresh::Texts);
        d->LeftMass->SetElement(1, 2, 0.5L);
      }
    window.Model().Plans().front()->Modified = true;
    window.SyncWithModel();
    if (!test::RunLoopUntil([&] { return recovery.Writes() > 0; }, 10000)) return 2;
    WriteAll(before, *RecoveryBytes(window.Model()));
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
      char line[64] = {};
      if (!std::fgets(line, sizeof line, stdin) || std::string(line) != "quit\n") return;
      static test::ShownBox shown;
      test::AnswerNextBox(&shown, QMessageBox::Ok);
      window.close();
    });
    status = QApplication::exec();
    // As the program's main: only a normal end gets here.
    recovery.Finish();
  }
  SetDesktop(nullptr);
  return status;
}

}  // namespace

class RecoveryXcbTest : public QObject {
  Q_OBJECT

 public:
  explicit RecoveryXcbTest(QString self) : self_(std::move(self)) {}

 private:
  QString self_;
  QString lesson_;
  QString folder_;

  // Starts the program with unsaved work and waits for its "ready".
  std::unique_ptr<QProcess> StartChild(const QString& before) {
    auto child = std::make_unique<QProcess>();
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(self_, {QStringLiteral("--child"), lesson_, before});
    if (!child->waitForStarted(10000)) return nullptr;
    QByteArray out;
    while (!out.contains("ready\n") && child->waitForReadyRead(20000)) out += child->readAll();
    if (!out.contains("ready\n")) return nullptr;
    return child;
  }

  static void Kill(QProcess& child) {
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
  }

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Never the user's own folders.
    QVERIFY(QString::fromLocal8Bit(qgetenv("HOME")).startsWith(QDir::tempPath()));
    folder_ = RecoveryKeeper::DefaultFolder();
    QVERIFY(folder_.startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
    lesson_ = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/lesson.mxs");
    WriteAll(lesson_, LessonWorkspace());
  }

  void init() { fs::remove_all(folder_.toStdString()); }

  void aKilledProgramsWorkspaceIsRestoredByTheNextStart() {
    const QString before = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/before.mxs");
    std::unique_ptr<QProcess> child = StartChild(before);
    QVERIFY(child);
    QCOMPARE(Files(folder_, ".mxs").size(), 1);
    // The workspace as the program wrote it is the program's own workspace.
    QCOMPARE(ReadAll(Files(folder_, ".mxs").front()), ReadAll(before));
    Kill(*child);
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);
    QCOMPARE(Files(folder_, ".mxs").size(), 1);

    std::unique_ptr<QtDesktop> desktop;
    std::unique_ptr<MainWindowQt> window;
    QVERIFY(test::StartProgram(desktop, window));
    {
      RecoveryKeeper recovery(*window, folder_);
      test::ShownBox shown;
      test::AnswerNextBox(&shown, QMessageBox::Yes);
      recovery.OfferRestore();
      QVERIFY(shown.seen);
      QCOMPARE(shown.text, QString::fromUtf8(recoverymsg::Offer));
      QCOMPARE(shown.icon, QMessageBox::Question);
      QCOMPARE(shown.buttons, QMessageBox::Yes | QMessageBox::No);
      // The same workspace, compared through the file format: names, flags,
      // factors, the archives' current states, the plan, the window states.
      const std::optional<Bytes> restored = RecoveryBytes(window->Model());
      QVERIFY(restored);
      QCOMPARE(*restored, ReadAll(before));
      QVERIFY(window->Model().AnyUnsaved());
      // The claimed workspace is gone; the new program keeps its own.
      recovery.WriteNow();
      QCOMPARE(Files(folder_, ".mxs"), QStringList{recovery.WorkspacePath()});
      QCOMPARE(ReadAll(recovery.WorkspacePath()), ReadAll(before));
      recovery.Finish();
    }
    QVERIFY(Files(folder_, ".mxs").isEmpty());
    QVERIFY(Files(folder_, ".lock").isEmpty());
    test::StopProgram(desktop, window);
  }

  void aDeclinedWorkspaceIsDropped() {
    const QString before = QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/b.mxs");
    std::unique_ptr<QProcess> child = StartChild(before);
    QVERIFY(child);
    Kill(*child);
    std::unique_ptr<QtDesktop> desktop;
    std::unique_ptr<MainWindowQt> window;
    QVERIFY(test::StartProgram(desktop, window));
    {
      RecoveryKeeper recovery(*window, folder_);
      test::ShownBox shown;
      test::AnswerNextBox(&shown, QMessageBox::No);
      recovery.OfferRestore();
      QVERIFY(shown.seen);
      QCOMPARE(window->Model().Windows().size(), std::size_t(1));  // the buffer alone
      QVERIFY(Files(folder_, ".mxs").isEmpty());
      QCOMPARE(Files(folder_, ".lock").size(), 1);  // the running program's own
      recovery.Finish();
    }
    test::StopProgram(desktop, window);
  }

  void twoProgramsKeepTwoFilesAndANormalQuitLeavesNone() {
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    std::unique_ptr<QProcess> first = StartChild(home + QStringLiteral("/1.mxs"));
    std::unique_ptr<QProcess> second = StartChild(home + QStringLiteral("/2.mxs"));
    QVERIFY(first && second);
    const QStringList both = Files(folder_, ".mxs");
    QCOMPARE(both.size(), 2);
    QCOMPARE(Files(folder_, ".lock").size(), 2);
    // Each program's workspace is its own: neither may be claimed while both run.
    QVERIFY(ClaimAbandoned(folder_.toStdString()).empty());
    const QString secondsFile =
        both.filter(QStringLiteral("session-%1-").arg(second->processId())).value(0);
    QVERIFY(!secondsFile.isEmpty());
    const Bytes secondsBytes = ReadAll(secondsFile);

    // The first quits normally (the unsaved question answered OK).
    first->write("quit\n");
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(Files(folder_, ".mxs"), QStringList{secondsFile});
    QCOMPARE(Files(folder_, ".lock").size(), 1);
    QCOMPARE(ReadAll(secondsFile), secondsBytes);

    // The second goes down: its workspace is the one left.
    Kill(*second);
    auto left = ClaimAbandoned(folder_.toStdString());
    QCOMPARE(left.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(left.front()->WorkspacePath()), secondsFile);
  }
};

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") {
    // The parent's display, platform and folders are inherited.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvanor"));
    zv::InstallToolkitTexts(app, false);
    return RunChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zv-recovery-XXXXXX"));
  if (!home.isValid()) return 1;
  for (const char* sub : {"data", "config", "cache", "run"}) QDir(home.path()).mkpath(sub);
  QFile::setPermissions(home.path() + QStringLiteral("/run"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  setenv("HOME", home.path().toLocal8Bit().constData(), 1);
  setenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit().constData(), 1);
  setenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit().constData(), 1);
  setenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit().constData(), 1);
  setenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/run")).toLocal8Bit().constData(), 1);

  zv::test::XServer server;
  if (!server.StartAsDisplay()) return 1;
  int status = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvanor"));
    zv::InstallToolkitTexts(app, false);
    RecoveryXcbTest test(QCoreApplication::applicationFilePath());
    status = QTest::qExec(&test, argc, argv);
  }
  return status;
}

#include "RecoveryXcbTest.moc"
