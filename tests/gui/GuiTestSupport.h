#pragma once
// Helpers of the desktop program's QtTest programs: an offscreen main, and
// answering the message boxes the program shows (they are modal, so a timer
// finds them while their loop runs).

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "MainWindowQt.h"
#include "Mass2D/Context.h"
#include "QtDesktop.h"

#include "ToolkitTexts.h"

namespace zv::test {

// Runs the event loop for ms milliseconds the way the program's loop runs, so
// that it blocks and the idle pass runs (QTest::qWait only polls, and the
// loop never blocks there).
inline void RunLoop(int ms = 20) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  // Windows the program dropped from inside a test function (outside any
  // loop) are deleted here; in the program the loop deletes them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the loop until the condition holds or timeoutMs have passed.
template <class Condition>
bool RunLoopUntil(Condition condition, int timeoutMs = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > timeoutMs) return false;
    RunLoop(10);
  }
  return true;
}

// Calls work(dialog) once the active modal widget is a shown Dialog (polled
// every 10 ms while the dialog's own loop runs); gives up after timeoutMs so
// that a dialog that never came cannot be taken for a later one.
template <class Dialog, class Work>
void OnNextModal(Work work, int timeoutMs = 5000) {
  auto* timer = new QTimer(qApp);
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [=]() mutable {
    *waited += 10;
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    const bool shown = dialog && dialog->isVisible();
    if (!shown && *waited <= timeoutMs) return;
    timer->stop();
    timer->deleteLater();
    if (shown) work(dialog);
  });
  timer->start(10);
}

// What a message box showed.
struct ShownBox {
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QStringList buttonTexts;  // in the box's order
};

// Answers the next message box with `answer`, recording what it showed; gives
// up after timeoutMs. Keep the ShownBox alive until the box was answered.
inline void AnswerNextBox(ShownBox* shown, QMessageBox::StandardButton answer,
                          int timeoutMs = 5000) {
  OnNextModal<QMessageBox>(
      [=](QMessageBox* box) {
        shown->seen = true;
        shown->title = box->windowTitle();
        shown->text = box->text();
        shown->icon = box->icon();
        shown->buttons = box->standardButtons();
        for (QAbstractButton* b : box->buttons()) shown->buttonTexts << b->text();
        if (QAbstractButton* b = box->button(answer))
          b->click();
        else
          box->reject();
      },
      timeoutMs);
}

// Closes the next modal dialog that is not a message box with reject() (Cancel).
inline void CancelNextDialog(QString* dialogClass, int timeoutMs = 5000) {
  auto* timer = new QTimer(qApp);
  auto* waited = new int(0);
  QObject::connect(timer, &QTimer::timeout, timer, [=] {
    *waited += 10;
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (qobject_cast<QMessageBox*>(modal)) dialog = nullptr;  // boxes are answered elsewhere
    if (dialog || *waited > timeoutMs) {
      if (dialog) {
        *dialogClass = QString::fromLatin1(dialog->metaObject()->className());
        dialog->reject();
      }
      timer->stop();
      timer->deleteLater();
      delete waited;
    }
  });
  timer->start(10);
}

// Starts the program for a test on a fresh context: the Qt desktop services
// and the main window, shown and past its first idle pass. False when the
// window was not exposed or no idle pass ran.
inline bool StartProgram(std::unique_ptr<QtDesktop>& desktop,
                         std::unique_ptr<MainWindowQt>& window) {
  ResetProcessState();
  desktop = std::make_unique<QtDesktop>();
  SetDesktop(desktop.get());
  window = std::make_unique<MainWindowQt>(*desktop);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return false;
  return RunLoopUntil([&] { return window->IdlePasses() > 0; });
}

inline void StopProgram(std::unique_ptr<QtDesktop>& desktop,
                        std::unique_ptr<MainWindowQt>& window) {
  window.reset();
  SetDesktop(nullptr);
  desktop.reset();
}

}  // namespace zv::test

// A QtTest main on the offscreen platform unless another one is asked for.
#define ZV_GUI_TEST_MAIN(TestClass)                                                             \
  int main(int argc, char** argv) {                                                             \
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication app(argc, argv);                                                               \
    /* the program's own button texts, without the system's translation */                      \
    zv::InstallToolkitTexts(app, false);                                                        \
    TestClass test;                                                                             \
    return QTest::qExec(&test, argc, argv);                                                     \
  }
