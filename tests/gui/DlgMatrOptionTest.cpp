// The matrix options dialog through the real program: prepared from the
// active document, a field that does not read refused with the plain message
// on OK and on Cancel (the dialog stays open), valid fields clipped and
// applied after OK.

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "CommandBars.h"
#include "GuiTestSupport.h"
#include "MainWindowQt.h"
#include "MatrixWindow.h"
#include "Matrixs/Matrix.h"
#include "QtDesktop.h"
#include "widgets/DlgMatrOptionWidget.h"

using namespace zv;
using zv::test::ShownBox;

// Opens the options dialog with the program's own command and works its fields and buttons from a
// handler queued beforehand. A document must be the active child before the command is triggered,
// so each test creates one, syncs the windows and waits for that. The values reach the document
// after the dialog has closed, so the results are read from the document and its window after the
// event loop has run again.
class DlgMatrOptionTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  // Runs `work` on the options dialog once it is open.
  void OnDialog(std::function<void(DlgMatrOptionWidget*)> work) {
    zv::test::OnNextModal<DlgMatrOptionWidget>(work);
  }

 private slots:
  void init() { QVERIFY(zv::test::StartProgram(desktop_, window_)); }
  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void refusedFieldsKeepItOpenAndOkApplies() {
    auto store = std::make_unique<TMassiv>(2, 2);
    TMatrix* doc = window_->Model().CreateMatrixWindow(
        {.Mode = crPlanResult, .PlanResultCaption = "A", .PlanResultStore = std::move(store)});
    window_->SyncWithModel();
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->Model().ActiveChild() == doc; }));

    ShownBox onOk, onCancel;
    QString offered;
    bool stayedOpen = false;
    OnDialog([&](DlgMatrOptionWidget* dialog) {
      auto* width = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
      auto* height = dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"));
      offered = width->text() + "," + height->text();
      // A width of 0 is refused. The field keeps this value through both clicks, so Cancel meets
      // the same refusal as OK.
      width->setText(QStringLiteral("0"));
      // The answer is queued before the click because the message box is modal and opens inside
      // it; queued afterwards, it would come too late and the click would not return.
      zv::test::AnswerNextBox(&onOk, QMessageBox::Ok);
      dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
      zv::test::AnswerNextBox(&onCancel, QMessageBox::Ok);
      dialog->findChild<QPushButton*>(QStringLiteral("CancelBtn"))->click();
      stayedOpen = dialog->isVisible();
      // Both entries are accepted but end differently: the width 25 is stored as 160, the height
      // 30 stays 30.
      width->setText(QStringLiteral("25"));
      height->setText(QStringLiteral("30"));
      dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
      dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
    });
    window_->Bars()->Action(QStringLiteral("DrawMatrParam"))->trigger();
    // This wait is also the check of the stored width; it fails if 160 never arrives.
    QVERIFY(zv::test::RunLoopUntil([&] { return doc->FildWidth == 160; }));
    QCOMPARE(offered, QStringLiteral("8,20"));
    QVERIFY(stayedOpen);
    QVERIFY(onOk.seen && onCancel.seen);
    QCOMPARE(onOk.text, QStringLiteral("Неверный ввод!"));
    QCOMPARE(onOk.icon, QMessageBox::NoIcon);
    QCOMPARE(onCancel.text, QStringLiteral("Неверный ввод!"));
    QCOMPARE(doc->FildHeight, 30);
    QVERIFY(doc->RowRenum);
    // Storing the width is not enough: the grid's own column must have taken it too.
    QCOMPARE(doc->SGrid.ColWidth(1), 160);
  }

  // Low rows (the structure view) and back: the window is fitted to its grid
  // both ways, and never so small that its title or its rows cannot be seen.
  void windowIsFittedAfterTheOptionsBothWays() {
    auto store = std::make_unique<TMassiv>(4, 4);
    TMatrix* doc = window_->Model().CreateMatrixWindow(
        {.Mode = crPlanResult, .PlanResultCaption = "STRUCTURE", .PlanResultStore = std::move(store)});
    window_->SyncWithModel();
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->Model().ActiveChild() == doc; }));
    MatrixWindow* w = window_->WindowOf(doc);
    zv::test::RunLoop(20);
    // Taken after the loop has settled the new window, since the last check expects exactly this
    // size again.
    const QSize before = w->size();
    auto setHeight = [&](const char* height) {
      OnDialog([=](DlgMatrOptionWidget* dialog) {
        // The handler holds its own copy of the text pointer, not a reference to the parameter, so
        // it does not depend on when the dialog opens.
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QString::fromLatin1(height));
        dialog->findChild<QPushButton*>(QStringLiteral("OKBtn"))->click();
      });
      window_->Bars()->Action(QStringLiteral("DrawMatrParam"))->trigger();
      zv::test::RunLoop(30);
    };
    setHeight("10");
    // A typed 10 is stored as 3, whereas the 20 below is kept as typed.
    QCOMPARE(doc->FildHeight, 3);
    const int titleWidth = w->fontMetrics().horizontalAdvance(w->windowTitle());
    QVERIFY2(w->width() >= titleWidth, qPrintable(QString::number(w->width())));
    // Four matrix rows of 3 pixels need far less than these 57 pixels, so this checks the least
    // size of the window, not its fit to the grid.
    QVERIFY(w->Grid()->height() >= 3 * 19);
    const QRect grid = w->Grid()->viewport()->rect();
    // The whole grid must lie inside the viewport, so that nothing has to be scrolled to.
    QVERIFY(grid.width() >= doc->SGrid.TotalWidth() && grid.height() >= doc->SGrid.TotalHeight());
    setHeight("20");
    QCOMPARE(doc->FildHeight, 20);
    // Growing back must undo the shrinking exactly; a window that merely kept its small size, or
    // grew a little at each change, would fail here.
    QCOMPARE(w->size(), before);
  }
};

ZV_GUI_TEST_MAIN(DlgMatrOptionTest)
#include "DlgMatrOptionTest.moc"
