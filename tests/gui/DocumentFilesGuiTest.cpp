// Saving all and opening again through the real program: the save dialog
// and the open dialog answered as a user would, the file written, and the
// documents of the file shown as windows of the document area.

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <memory>

#include "CommandBars.h"
#include "GuiTestSupport.h"
#include "MainWindowQt.h"
#include "QtDesktop.h"

using namespace zv;

class DocumentFilesGuiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  // Chooses the file in the next file dialog.
  void ChooseInFileDialog(const QString& path, bool* seen) {
    zv::test::OnNextModal<QFileDialog>([path, seen](QFileDialog* dialog) {
      *seen = true;
      // The name typed into the dialog's file name field, then its button.
      dialog->selectFile(path);
      if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(path);
      static_cast<QDialog*>(dialog)->accept();
    });
  }

  int DocumentWindows(const QString& title) const {
    int n = 0;
    for (QMdiSubWindow* w : window_->MdiArea()->subWindowList()) n += w->windowTitle() == title;
    return n;
  }

 private slots:
  void init() { QVERIFY(zv::test::StartProgram(desktop_, window_)); }
  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void saveAllThenOpenShowsTheDocuments() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("all.mxs"));
    window_->Model().CreateMatrixWindow({.Mode = crPlanResult,
                                         .PlanResultCaption = "A",
                                         .PlanResultStore = std::make_unique<TMassiv>(2, 2)});
    window_->SyncWithModel();
    QVERIFY(zv::test::RunLoopUntil([&] { return DocumentWindows(QStringLiteral("A")) == 1; }));

    // The idle pass enables the command for the new, modified document.
    QAction* saveAll = window_->Bars()->Action(QStringLiteral("SaveAll"));
    QVERIFY(zv::test::RunLoopUntil([&] { return saveAll->isEnabled(); }));
    bool saveShown = false;
    ChooseInFileDialog(path, &saveShown);
    saveAll->trigger();
    QVERIFY(zv::test::RunLoopUntil([&] { return QFile::exists(path); }));
    QVERIFY(saveShown);
    QVERIFY(!window_->Model().AnyUnsaved());

    // Opened again: the name is in use (the plain message is answered), and
    // a second window of the document appears.
    bool openShown = false;
    zv::test::ShownBox duplicate;
    ChooseInFileDialog(path, &openShown);
    zv::test::AnswerNextBox(&duplicate, QMessageBox::Ok);
    window_->Bars()->Action(QStringLiteral("Open1"))->trigger();
    QVERIFY(zv::test::RunLoopUntil([&] { return DocumentWindows(QStringLiteral("A")) == 2; }));
    QVERIFY(openShown);
    QVERIFY(duplicate.seen);
    QCOMPARE(duplicate.text, QStringLiteral(" Уже есть матрица или план с таким именем! "));
  }
};

ZV_GUI_TEST_MAIN(DocumentFilesGuiTest)
#include "DocumentFilesGuiTest.moc"
