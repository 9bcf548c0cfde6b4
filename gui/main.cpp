// The desktop program: installs the Qt desktop services and runs the main
// window until it closes.

#include <QApplication>
#include <QMainWindow>

#include "QtDesktop.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelvanor"));
  zv::QtDesktop desktop;
  zv::SetDesktop(&desktop);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Zelvanor"));
  desktop.SetParentWindow(&window);
  window.resize(501, 370);
  window.show();
  const int status = app.exec();
  zv::SetDesktop(nullptr);
  return status;
}
