// The frames of the dialogs: a title, the system menu and a close button,
// never a minimise or maximise button, and a fixed size (the file dialogs
// excepted, which stay resizable); the message boxes and the input box too.

#include <QFileDialog>
#include <QInputDialog>

#include "GuiTestSupport.h"
#include "QtDesktop.h"
#include "dialogs/AboutBox.h"
#include "dialogs/InsDelLinesDlg.h"
#include "widgets/DialogHost.h"

using namespace zv;

namespace {

struct ShownFrame {
  bool seen = false;
  QString className;
  Qt::WindowFlags flags;
  bool fixedSize = false;
};

// Records the frame of the next modal window and closes it.
void RecordNextFrame(ShownFrame* frame) {
  zv::test::OnNextModal<QDialog>([=](QDialog* dialog) {
    frame->seen = true;
    frame->className = QString::fromLatin1(dialog->metaObject()->className());
    frame->flags = dialog->windowFlags();
    frame->fixedSize = dialog->minimumSize() == dialog->maximumSize();
    dialog->reject();
  });
}

}  // namespace

class DialogFramesTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogsHaveAFixedDialogFrame() {
    QtDesktop desktop;
    QWidget parent;
    parent.show();
    desktop.SetParentWindow(&parent);
    TAboutBox about;
    TDlgInsDelLines lines;
    const std::vector<std::function<void()>> shows = {
        [&] { ShowDialogModel(about, &parent); },
        [&] { ShowDialogModel(lines, &parent); },
        [&] { desktop.ShowMessage(MessageKind::Error, "Zelvanor", "Ошибка"); },
        [&] { desktop.ShowMessage(MessageKind::Confirmation, "Zelvanor", "Да?"); },
        [&] { desktop.InputBox("Название плана счета", "Введите название плана", "Plan1"); },
        [&] { desktop.OpenFiles("Открыть", "файл с матрицей (*.mtx)|*.mtx", "mtx"); },
    };
    for (const auto& show : shows) {
      ShownFrame frame;
      RecordNextFrame(&frame);
      show();
      QVERIFY(frame.seen);
      const QString what = frame.className;
      QVERIFY2(!(frame.flags & Qt::WindowMinimizeButtonHint), qPrintable(what));
      QVERIFY2(!(frame.flags & Qt::WindowMaximizeButtonHint), qPrintable(what));
      QVERIFY2(frame.flags & Qt::CustomizeWindowHint, qPrintable(what));
      QVERIFY2(frame.flags & Qt::WindowCloseButtonHint, qPrintable(what));
      QCOMPARE((frame.flags & Qt::WindowType_Mask), Qt::Dialog);
      // Message boxes fit themselves to their text; file dialogs resize.
      if (what != QLatin1String("QMessageBox") && what != QLatin1String("QFileDialog"))
        QVERIFY2(frame.fixedSize, qPrintable(what));
    }
    desktop.SetParentWindow(nullptr);
  }
};

ZV_GUI_TEST_MAIN(DialogFramesTest)
#include "DialogFramesTest.moc"
