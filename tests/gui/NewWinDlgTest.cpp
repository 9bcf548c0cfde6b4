// The new-matrix dialog, the insert-function dialog and the about box driven
// through their real widgets on the offscreen platform: the widgets mirror the
// dialog models, gestures run the models' rules, Enter and Esc close, refused
// input shows its plain message box and keeps the dialog open.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <memory>

#include "GuiTestSupport.h"
#include "Mass2D/Context.h"
#include "QtDesktop.h"
#include "widgets/AboutBoxWidget.h"
#include "widgets/DialogHost.h"
#include "dialogs/NewWinDlg.h"
#include "dialogs/AboutBox.h"
#include "widgets/InsFuncDlgWidget.h"
#include "widgets/NewWinDlgWidget.h"

using namespace zv;
using zv::test::ShownBox;

// Each test drives the dialog as a user would and then compares the widgets with the model
// underneath. Qt Test calls init and cleanup around every slot, so no dialog or desktop carries
// over. A slot that needs the dialog calls Open first; until then model_ and widget_ are null, and
// Child and HeaderEdit must not be used. hostDispatchesOnTheModel skips Open because it builds its
// own models.
class NewWinDlgTest : public QObject {
  Q_OBJECT

 private:
  // Members are destroyed in reverse order, so the widget goes before the model it works on, and
  // the desktop goes last. Keep this order.
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<TNewWinDlg> model_;
  std::unique_ptr<NewWinDlgWidget> widget_;

  // Looks a widget up by object name and type. The callers use the result at once, so the warning
  // is what names the culprit when a widget has been renamed or changed its type.
  template <class T>
  T* Child(const char* name) {
    T* w = widget_->findChild<T*>(QString::fromLatin1(name));
    if (!w) qWarning("no child %s", name);
    return w;
  }
  // lineEdit() is null unless the combo box is editable, so this relies on ComboBox1 accepting
  // typed text.
  QLineEdit* HeaderEdit() { return Child<QComboBox>("ComboBox1")->lineEdit(); }

  // Call it once per test: a second call would replace the model while the old widget still refers
  // to it. A failed QVERIFY leaves only this helper, and the calling test runs on, though already
  // marked as failed.
  void Open() {
    model_ = std::make_unique<TNewWinDlg>();
    widget_ = std::make_unique<NewWinDlgWidget>(*model_);
    widget_->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget_.get()));
    // Focus checks such as hasFocus() hold only in the active window, so being exposed is not
    // enough.
    widget_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget_.get()));
  }

 private slots:
  void init() {
    ResetProcessState();
    desktop_ = std::make_unique<QtDesktop>();
    SetDesktop(desktop_.get());
  }
  void cleanup() {
    // The widget goes before its model, and the desktop is unregistered before it is deleted, so
    // the registered pointer never dangles.
    widget_.reset();
    model_.reset();
    SetDesktop(nullptr);
    desktop_.reset();
    ResetProcessState();
  }

  void showsTheFreshlyPreparedModel() {
    Open();
    QCOMPARE(widget_->windowTitle(), QStringLiteral("Определение матрицы"));
    QCOMPARE(Child<QLineEdit>("Edit1")->text(), QStringLiteral("1"));
    QCOMPARE(Child<QLineEdit>("Edit2")->text(), QStringLiteral("1"));
    QCOMPARE(HeaderEdit()->text(), QStringLiteral("NN1"));
    // The proposed name is selected, so the first key typed replaces it.
    QCOMPARE(HeaderEdit()->selectedText(), QStringLiteral("NN1"));
    QVERIFY(HeaderEdit()->hasFocus());
    QVERIFY(!Child<QGroupBox>("RadioGroup1")->isVisible());
    QVERIFY(!Child<QPushButton>("BitBtn1")->isVisible());
    QVERIFY(!Child<QLineEdit>("Edit5")->isVisible());
    QVERIFY(Child<QRadioButton>("RadioGroup2Item0")->isChecked());
  }

  void clicksAndTypingRunTheRules() {
    Open();
    auto* symmetric = Child<QCheckBox>("CheckBox2");
    QTest::mouseClick(symmetric, Qt::LeftButton);
    QVERIFY(model_->CheckBox2.Checked);
    // Ticking CheckBox2 also ticks CheckBox1 and locks it, together with the column count and the
    // right-part controls.
    QVERIFY(Child<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(!Child<QCheckBox>("CheckBox1")->isEnabled());
    QVERIFY(!Child<QLineEdit>("Edit2")->isEnabled());
    QVERIFY(!Child<QCheckBox>("CheckBox3")->isEnabled());
    QVERIFY(!Child<QLineEdit>("Edit4")->isEnabled());
    QVERIFY(!Child<QLabel>("Label6")->isEnabled());

    auto* rows = Child<QLineEdit>("Edit1");
    // The field already holds "1"; without selecting it, the typed digits would join it instead of
    // replacing it.
    rows->selectAll();
    QTest::keyClicks(rows, QStringLiteral("12"));
    // Edit2 is disabled here, yet it follows the row count: "1" becomes "12" in both the widget
    // and the model.
    QCOMPARE(Child<QLineEdit>("Edit2")->text(), QStringLiteral("12"));
    QCOMPARE(model_->Edit2.Text, std::string("12"));

    // The second click unticks the box, which frees Edit4 again; a disabled field would take no
    // keys.
    QTest::mouseClick(symmetric, Qt::LeftButton);
    QVERIFY(Child<QCheckBox>("CheckBox3")->isEnabled());
    auto* count = Child<QLineEdit>("Edit4");
    count->selectAll();
    QTest::keyClicks(count, QStringLiteral("2"));
    // A right-part count of 2 ticks CheckBox3 by itself.
    QVERIFY(Child<QCheckBox>("CheckBox3")->isChecked());

    QTest::mouseClick(Child<QRadioButton>("RadioGroup2Item2"), Qt::LeftButton);
    QCOMPARE(model_->RadioGroup2.ItemIndex, 2);
    QVERIFY(Child<QLineEdit>("Edit5")->isVisible());
    QVERIFY(Child<QLabel>("Label9")->isVisible());
  }

  void formulaHeaderAndInsertFunction() {
    Open();
    HeaderEdit()->selectAll();
    // The equals sign turns the header into a formula, even with nothing after it yet, and that
    // brings up the insert button and RadioGroup1.
    QTest::keyClicks(HeaderEdit(), QStringLiteral("A = "));
    QCOMPARE(model_->ComboBox1.Text, std::string("A = "));
    auto* insert = Child<QPushButton>("BitBtn1");
    QVERIFY(insert->isVisible());
    QVERIFY(Child<QGroupBox>("RadioGroup1")->isVisible());
    QTest::mouseClick(insert, Qt::LeftButton);

    InsFuncDlgWidget* functions = widget_->InsFuncWindow();
    QVERIFY(functions && functions->isVisible());
    // Beside the dialog, within the screen; where the screen has no room
    // beside it, it leaves the header and the recalculation choice in sight.
    const QRect screen = widget_->screen()->availableGeometry();
    QVERIFY(screen.contains(functions->frameGeometry()));
    auto* recalculation = Child<QGroupBox>("RadioGroup1");
    // A child's own geometry is relative to its parent, while frameGeometry() of a window is in
    // screen coordinates, so the corner is mapped first.
    const QRect choice(recalculation->mapToGlobal(QPoint(0, 0)), recalculation->size());
    QVERIFY(!functions->frameGeometry().intersects(choice));
    QVERIFY(!functions->frameGeometry().intersects(
        QRect(HeaderEdit()->mapToGlobal(QPoint(0, 0)), HeaderEdit()->size())));
    QCOMPARE(functions->windowTitle(), QStringLiteral("Вставка функции в формулу"));
    auto* list = functions->findChild<QListWidget*>(QStringLiteral("SrcList"));
    QCOMPARE(list->count(), 43);
    QListWidgetItem* matrix = list->item(28);
    QCOMPARE(matrix->text(), QStringLiteral("matrix(f, n, k)"));
    // Item views receive mouse events on their viewport, and visualItemRect() is given in its
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(matrix).center());
    auto* explanation = functions->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(explanation->text().startsWith(QStringLiteral("Результат - матрица")));
    QTest::mouseClick(functions->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    // The argument names are dropped and the commas kept: "A = " plus matrix(f, n, k) gives "A =
    // matrix(, , )".
    QCOMPARE(HeaderEdit()->text(), QStringLiteral("A = matrix(, , )"));
    QVERIFY(functions->isVisible());  // stays open
    QTest::mouseClick(functions->findChild<QPushButton*>(QStringLiteral("CancelBtn")),
                      Qt::LeftButton);
    QVERIFY(!functions->isVisible());
    QVERIFY(!model_->InsFunc.Visible);
  }

  void dropDownKeepsTheTypedHeaderInTheList() {
    Open();
    HeaderEdit()->selectAll();
    QTest::keyClicks(HeaderEdit(), QStringLiteral("B = A+A"));
    auto* box = Child<QComboBox>("ComboBox1");
    box->showPopup();
    // Opening the list is what stores the typed header, so the empty list now has one line.
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemText(0), QStringLiteral("B = A+A"));
    QCOMPARE(box->currentText(), QStringLiteral("B = A+A"));
    box->hidePopup();
    QVERIFY(!model_->ComboBox1.DroppedDown);
    HeaderEdit()->selectAll();
    QTest::keyClicks(HeaderEdit(), QStringLiteral("X"));
    box->showPopup();
    box->hidePopup();
    QCOMPARE(box->count(), 2);
    // Qt sends activated only for a user's choice, so the test emits it directly. The signal alone
    // changes no text; the new header comes from the dialog's handler.
    emit box->activated(0);  // the user picks the first line
    QCOMPARE(HeaderEdit()->text(), QStringLiteral("B = A+A"));
    QVERIFY(Child<QPushButton>("BitBtn1")->isVisible());
  }

  void enterClosesWithOk() {
    Open();
    Child<QLineEdit>("Edit1")->setFocus();
    // The zero is added after the "1" already there, giving 10 rows.
    QTest::keyClicks(Child<QLineEdit>("Edit1"), QStringLiteral("0"));  // "10"
    HeaderEdit()->setFocus();
    QTest::keyClick(HeaderEdit(), Qt::Key_Return);
    QVERIFY(!widget_->isVisible());
    QCOMPARE(widget_->result(), int(QDialog::Accepted));
    QCOMPARE(model_->DlgRows, std::int16_t(10));
    QCOMPARE(model_->DlgHeader, std::string("NN1"));
  }

  void escapeCancelsWithoutMessage() {
    Open();
    // An empty row count must not matter to Esc. No answer is prepared for a message box, so one
    // appearing here would block the test.
    Child<QLineEdit>("Edit1")->setText(QString());
    QTest::keyClick(widget_.get(), Qt::Key_Escape);
    QVERIFY(!widget_->isVisible());
    QCOMPARE(widget_->result(), int(QDialog::Rejected));
    QVERIFY(model_->DlgFresh);
  }

  void refusedInputShowsItsMessageAndKeepsWhatWasTyped() {
    Open();
    auto* cols = Child<QLineEdit>("Edit2");
    cols->selectAll();
    QTest::keyClicks(cols, QStringLiteral("abc"));
    // The right-part count of a fresh dialog can be emptied and mistyped.
    auto* count = Child<QLineEdit>("Edit4");
    count->selectAll();
    QTest::keyClick(count, Qt::Key_Backspace);
    QCOMPARE(count->text(), QString());
    QTest::keyClicks(count, QStringLiteral("x"));
    QCOMPARE(count->text(), QStringLiteral("x"));
    QTest::mouseClick(Child<QCheckBox>("CheckBox5"), Qt::LeftButton);
    ShownBox shown;
    // The answer must be prepared before the click, because the modal box runs its own event loop
    // inside mouseClick.
    zv::test::AnswerNextBox(&shown, QMessageBox::Ok);
    QTest::mouseClick(Child<QPushButton>("OKBtn"), Qt::LeftButton);
    QVERIFY(shown.seen);
    QCOMPARE(shown.text, QStringLiteral("Неверный ввод!"));
    QCOMPARE(shown.icon, QMessageBox::NoIcon);
    QVERIFY(widget_->isVisible());
    // The dialog becomes active again without being prepared afresh.
    widget_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(widget_.get()));
    QCOMPARE(cols->text(), QStringLiteral("abc"));
    QCOMPARE(count->text(), QStringLiteral("x"));
    QVERIFY(Child<QCheckBox>("CheckBox5")->isChecked());

    HeaderEdit()->selectAll();
    QTest::keyClicks(HeaderEdit(), QStringLiteral("sin"));
    count->selectAll();
    // The count and the columns are made valid again, so the header "sin" is the only thing left
    // to refuse.
    QTest::keyClicks(count, QStringLiteral("0"));
    cols->selectAll();
    QTest::keyClicks(cols, QStringLiteral("3"));
    ShownBox rename;
    zv::test::AnswerNextBox(&rename, QMessageBox::Ok);
    QTest::mouseClick(Child<QPushButton>("OKBtn"), Qt::LeftButton);
    QCOMPARE(rename.text, QStringLiteral(" Надо изменить имя матрицы! "));
    QVERIFY(widget_->isVisible());
    QCOMPARE(HeaderEdit()->text(), QStringLiteral("sin"));
    QCOMPARE(cols->text(), QStringLiteral("3"));

    // Mending the name is enough now.
    HeaderEdit()->selectAll();
    QTest::keyClicks(HeaderEdit(), QStringLiteral("B"));
    // No box is expected this time: the dialog closes with the 3 columns entered before the
    // refusal.
    QTest::mouseClick(Child<QPushButton>("OKBtn"), Qt::LeftButton);
    QVERIFY(!widget_->isVisible());
    QCOMPARE(model_->DlgCols, std::int16_t(3));
    QCOMPARE(model_->DlgHeader, std::string("B"));
  }

  void hostDispatchesOnTheModel() {
    TNewWinDlg dialog;
    QString shownClass;
    zv::test::CancelNextDialog(&shownClass);
    // A cancelled dialog makes ShowDialogModel return false; the recorded class name shows which
    // widget was chosen for the model.
    QVERIFY(!ShowDialogModel(dialog, nullptr));
    QCOMPARE(shownClass, QStringLiteral("zv::NewWinDlgWidget"));

    // The document's stand-in request dialog has the same name but no widget.
    TNewMatrixRequestDialog standIn;
    QVERIFY(!ShowDialogModel(standIn, nullptr));

    TAboutBox about;
    QString title;
    QString product;
    // The lambda runs while ShowDialogModel is blocked, so capturing the locals by reference is
    // sound. It reads the texts first, since Return closes the box.
    zv::test::OnNextModal<AboutBoxWidget>([&](AboutBoxWidget* box) {
      title = box->windowTitle();
      product = box->findChild<QLabel*>(QStringLiteral("ProductName"))->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(ShowDialogModel(about, nullptr));
    QCOMPARE(title, QStringLiteral("О программе"));
    QCOMPARE(product, QStringLiteral("ZELVANOR"));
  }
};

ZV_GUI_TEST_MAIN(NewWinDlgTest)
#include "NewWinDlgTest.moc"
