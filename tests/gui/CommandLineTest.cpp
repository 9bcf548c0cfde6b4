// The desktop program's command line: the files named there opened as the
// open command opens them, good and bad ones together; --help and --version.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "CommandLine.h"
#include "GuiTestSupport.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainWindowQt.h"
#include "QtDesktop.h"

using namespace zv;

// Checks the command line at two levels: parsing and the help text as plain functions, and the
// opening of files against a running main window. initTestCase runs the program once to write the
// input files, then stops it; init starts another program for each test, so each begins without
// the documents of the one before. The folder is a member of the test object and so outlives the
// program that wrote into it. The opening tests compare the sorted titles of the document windows.
class CommandLineTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;
  QTemporaryDir folder_;

  std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }

  // The titles of the document windows (the buffer's window left out).
  QStringList Titles() const {
    QStringList titles;
    // The buffer's window is recognised by its caption alone, so a document with the same caption
    // would be left out as well.
    for (QMdiSubWindow* w : window_->MdiArea()->subWindowList())
      if (w->windowTitle() != QString::fromStdString(window_->Model().BufferWindow()->Caption))
        titles << w->windowTitle();
    // Sorting keeps the comparisons independent of the order in which the area lists its windows.
    titles.sort();
    return titles;
  }

  void AddMatrix(const char* caption) {
    window_->Model().CreateMatrixWindow({.Mode = crPlanResult,
                                         .PlanResultCaption = caption,
                                         .PlanResultStore = std::make_unique<TMassiv>(2, 2)});
  }

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    // The files the command lines name: a workspace of two matrices, a file
    // of one, and a file that is no document at all.
    QVERIFY(zv::test::StartProgram(desktop_, window_));
    AddMatrix("A");
    AddMatrix("B");
    // The order matters: the workspace is saved while only A and B exist, and C, added afterwards,
    // goes alone into its own file. Together the two files therefore give A, B and C with no name
    // twice.
    SaveAllToFile(window_->Model(), Path("two.mxs"));
    AddMatrix("C");
    SaveDocument(*window_->Model().FindMatrixByName("C"), Path("C.mtx"));
    std::ofstream(Path("notes.mtx")) << "not a document\n";
    // init runs next and starts a program into the same two pointers, so this one has to be
    // stopped first.
    zv::test::StopProgram(desktop_, window_);
  }
  void init() { QVERIFY(zv::test::StartProgram(desktop_, window_)); }
  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void readsOptionsAndFiles() {
    // A lone "-" counts as a file, and "--" ends the options: the "--help" after it becomes a file
    // name and leaves `help` false, and "-x" is not reported as unknown.
    const DesktopCommandLine line =
        ParseDesktopCommandLine({"a.mtx", "--version", "-", "--", "--help", "-x"});
    QVERIFY(line.version);
    QVERIFY(!line.help);
    QCOMPARE(line.files, (std::vector<std::string>{"a.mtx", "-", "--help", "-x"}));
    QVERIFY(line.unknownOption.empty());
    QVERIFY(ParseDesktopCommandLine({"-h"}).help);
    // With two unknown options the first is the one kept: "--bogus", not "-y".
    QCOMPARE(ParseDesktopCommandLine({"b.mtx", "--bogus", "-y"}).unknownOption,
             std::string("--bogus"));
    QCOMPARE(DesktopUsageError("--bogus"),
             std::string("zelvanor: неизвестный параметр: --bogus\nСправка: zelvanor --help\n"));
  }

  void helpExplanationsStartInOneColumn() {
    // Counted in characters: QString counts a Cyrillic letter once.
    const QStringList lines = QString::fromStdString(DesktopHelpText()).split('\n');
    int options = 0;
    for (const QString& line : lines) {
      if (!line.startsWith(QStringLiteral("  -"))) continue;
      ++options;
      // Index 20 must be blank and index 21 not, so every explanation starts at the 22nd
      // character; the size test comes first to keep both indexes inside the line.
      QVERIFY2(line.size() > 21 && line[20] == ' ' && line[21] != ' ', qPrintable(line));
    }
    // The count also stops the loop above from passing when no line looks like an option.
    QCOMPARE(options, 3);
  }

  void opensEveryDocumentOfEveryFile() {
    OpenCommandLineFiles(*window_, {Path("two.mxs"), Path("C.mtx")});
    QCOMPARE(Titles(), (QStringList{"A", "B", "C"}));
    QVERIFY(!window_->Model().AnyUnsaved());
  }

  void aBadFileGetsItsMessageAndTheOthersOpen() {
    // The message the open command gives for the file.
    std::string expected;
    {
      // A separate model takes the failing open, so the main window is untouched. If nothing were
      // thrown, `expected` would stay empty and the check after the block would fail.
      Tsimply probe;
      try {
        OpenDocumentFile(probe, Path("notes.mtx"));
      } catch (const std::exception& e) {
        expected = std::string(e.what()) + ".";
      }
    }
    QVERIFY(!expected.empty());
    zv::test::ShownBox box;
    zv::test::AnswerNextBox(&box, QMessageBox::Ok);
    // The bad file stands between two good ones: A and B can only come from the file after it,
    // which proves that the failure does not end the loop.
    OpenCommandLineFiles(*window_, {Path("C.mtx"), Path("notes.mtx"), Path("two.mxs")});
    QVERIFY(box.seen);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.text, QString::fromStdString(expected));
    QCOMPARE(Titles(), (QStringList{"A", "B", "C"}));
  }

  void aMissingFileGetsItsMessage() {
    zv::test::ShownBox box;
    zv::test::AnswerNextBox(&box, QMessageBox::Ok);
    OpenCommandLineFiles(*window_, {Path("missing.mtx")});
    QVERIFY(box.seen);
    QVERIFY2(box.text.contains(QString::fromStdString(Path("missing.mtx"))), qPrintable(box.text));
    QVERIFY(Titles().isEmpty());
  }
};

ZV_GUI_TEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
