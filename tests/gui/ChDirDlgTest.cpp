// The change-directory dialog through the real program: it opens on the
// current directory, opening a line of its list moves the process there at
// once and the label follows, and OK only closes it.

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "CommandBars.h"
#include "GuiTestSupport.h"
#include "MainWindowQt.h"
#include "QtDesktop.h"
#include "widgets/ChDirWidget.h"

using namespace zv;

// Each run starts a fresh program in init, and the test queues a handler for the next modal dialog
// before it triggers the command that opens it. The handler does all its work while the dialog is
// open and copies what it sees into locals of the test, which are compared once the event loop has
// let it run. The current directory belongs to the whole process, so it is remembered in init and
// put back in cleanup.
class ChDirDlgTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;
  QString previous_;

 private slots:
  void init() {
    previous_ = QDir::currentPath();
    QVERIFY(zv::test::StartProgram(desktop_, window_));
  }
  void cleanup() {
    zv::test::StopProgram(desktop_, window_);
    // The test's temporary folder was deleted when the test returned, with the process still
    // inside it; later code needs a directory that exists.
    QDir::setCurrent(previous_);
  }

  void openingALineChangesTheDirectoryAtOnce() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("alpha/inner")));
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("beta")));
    // The temporary path may lead through a symbolic link, and the label and the current path are
    // compared with it as exact strings, so the resolved form is taken.
    const QString top = QDir(folder.path()).canonicalPath();
    QVERIFY(QDir::setCurrent(top));

    QString before, after, selected;
    int drives = 0;
    zv::test::OnNextModal<ChDirWidget>([&](ChDirWidget* dialog) {
      auto* label = dialog->findChild<QLabel*>(QStringLiteral("Label1"));
      auto* list = dialog->findChild<QListWidget*>(QStringLiteral("DirectoryListBox1"));
      before = label->text();
      selected = list->currentItem()->text().trimmed();
      drives = dialog->findChild<QComboBox*>(QStringLiteral("DriveComboBox1"))->count();
      const auto alpha = list->findItems(QStringLiteral("alpha"), Qt::MatchEndsWith);
      // Without exactly one match nothing is activated, but the dialog is still closed below, so
      // the test fails on the comparison of `after` instead of waiting in an open dialog.
      if (alpha.size() == 1) emit list->itemActivated(alpha.front());
      after = label->text();
      dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    window_->Bars()->Action(QStringLiteral("ChDirect"))->trigger();
    QVERIFY(zv::test::RunLoopUntil([&] { return !after.isEmpty(); }));
    QCOMPARE(before, top);
    QCOMPARE(selected, QFileInfo(top).fileName());
    QVERIFY(drives >= 1);
    QCOMPARE(after, top + QStringLiteral("/alpha"));
    QCOMPARE(QDir::currentPath(), top + QStringLiteral("/alpha"));
  }
};

ZV_GUI_TEST_MAIN(ChDirDlgTest)
#include "ChDirDlgTest.moc"
