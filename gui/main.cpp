// The desktop program: installs the Qt desktop services and runs the main
// window until it closes.

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "MainWindowQt.h"
#include "QtDesktop.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelvanor"));
  // Every text the user sees is Russian, the toolkit's own buttons and file
  // dialogs too (when its translation is installed).
  QTranslator toolkit;
  if (toolkit.load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&toolkit);
  zv::QtDesktop desktop;
  zv::SetDesktop(&desktop);
  int status = 0;
  {
    zv::MainWindowQt window(desktop);
    window.show();
    status = app.exec();
  }
  zv::SetDesktop(nullptr);
  return status;
}
