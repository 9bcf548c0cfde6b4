// Line editing and the buffer through the desktop program's widgets: the
// insert/delete lines dialog mirrors its model, its shortcut opens it for the
// marked line, and the copy shortcut puts the piece on the system clipboard.

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <memory>

#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "MainWindowQt.h"
#include "Mass2D/Context.h"
#include "MatrixWindow.h"
#include "QtDesktop.h"
#include "dialogs/InsDelLinesDlg.h"
#include "widgets/InsDelLinesDlgWidget.h"

using namespace zv;

class LineEditingGuiTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtDesktop> desktop_;

  // Matches object name and widget type together, so a widget of another type under the same name
  // also gives null; the warning tells which lookup failed.
  template <class T>
  static T* Child(QWidget* parent, const char* name) {
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    if (!w) qWarning("no child %s", name);
    return w;
  }

 private slots:
  void init() {
    ResetProcessState();
    QGuiApplication::clipboard()->clear();
    desktop_ = std::make_unique<QtDesktop>();
    SetDesktop(desktop_.get());
  }
  void cleanup() {
    SetDesktop(nullptr);
    desktop_.reset();
    ResetProcessState();
  }

  void dialogMirrorsItsModel() {
    TDlgInsDelLines model;
    model.Prepare(TLineEdit::Delete, LineKind::Rows, 3);
    // The widget works on this very model, so the model is declared first and outlives it.
    InsDelLinesDlgWidget widget(model);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.windowTitle(), QStringLiteral("Изменяем размер матрицы"));
    QCOMPARE(Child<QLabel>(&widget, "Label1")->text(), QStringLiteral(" Убрать "));
    QCOMPARE(Child<QLabel>(&widget, "Label2")->text(), QStringLiteral(" строк  "));
    auto* side = Child<QComboBox>(&widget, "ComboBox1");
    QCOMPARE(side->count(), 2);
    QCOMPARE(side->itemText(0), QStringLiteral("После    3 -той строки"));
    QCOMPARE(side->currentIndex(), 0);
    auto* count = Child<QSpinBox>(&widget, "SpinEdit1");
    QCOMPARE(count->value(), 1);
    QCOMPARE(count->maximum(), 999);
    QCOMPARE(count->minimum(), 0);

    // Selecting the text makes the typed 12 replace the initial 1 instead of joining it.
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("12"));
    QCOMPARE(model.Count(), 12);
    // One step up takes 12 to 13, and the model follows before OK is pressed.
    QTest::keyClick(count, Qt::Key_Up);
    QCOMPARE(model.Count(), 13);
    side->setCurrentIndex(1);
    QVERIFY(!model.After());
    QTest::mouseClick(Child<QPushButton>(&widget, "OKBtn"), Qt::LeftButton);
    QCOMPARE(widget.result(), int(QDialog::Accepted));
    QCOMPARE(model.Result().Count, 13);
  }

  void shortcutsInsertAfterTheDialogAndCopyToTheClipboard() {
    MainWindowQt window(*desktop_);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Start-up work is done in an idle pass, so let one finish before adding a document.
    QVERIFY(zv::test::RunLoopUntil([&] { return window.IdlePasses() > 0; }));
    auto store = std::make_unique<TMassiv>(2, 2);
    store->SetElement(1, 1, Real(1.5L));
    store->SetElement(2, 2, Real(4.0L));
    TMatrix* doc = window.Model().AddChild(TMatrix::FromStore("A", std::move(store)));
    // WindowOf below needs the window that this call makes for the new document.
    window.SyncWithModel();
    GridWidget* grid = window.WindowOf(doc)->Grid();
    QVERIFY(zv::test::RunLoopUntil([&] { return window.Model().ActiveChild() == doc; }));
    grid->setFocus();
    zv::test::RunLoop();

    // Ctrl+C copies the focused cell: the clipboard has its export text.
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(zv::test::RunLoopUntil(
        [&] { return QGuiApplication::clipboard()->text() == QStringLiteral("1,5\r"); }));

    // Ctrl+I with row 1 marked: the dialog, answered with 2 lines before.
    doc->ToggleMark(LineKind::Rows, 1);
    zv::test::RunLoop();
    QString seen;
    // Installed before the key press, because a modal dialog runs its own event loop until it is
    // answered.
    zv::test::OnNextModal<InsDelLinesDlgWidget>([&seen](InsDelLinesDlgWidget* dialog) {
      seen = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->itemText(1);
      dialog->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(2);
      dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(1);
      dialog->accept();
    });
    QTest::keyClick(grid, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(zv::test::RunLoopUntil([&] { return doc->Massiv()->mRow() == 4; }));
    QCOMPARE(seen, QStringLiteral("Перед    1 -той строкой"));
    // Two lines before row 1 move the old row 1 to row 3, and 1.5 with it.
    QCOMPARE(static_cast<double>(doc->Massiv()->Element(3, 1)), 1.5);
    // Four matrix rows plus the header row.
    QCOMPARE(doc->SGrid.RowCount(), 5);
  }
};

// The .moc include must follow because the Q_OBJECT class is defined in a source file.
ZV_GUI_TEST_MAIN(LineEditingGuiTest)
#include "LineEditingGuiTest.moc"
