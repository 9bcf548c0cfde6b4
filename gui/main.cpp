// The desktop program: installs the Qt desktop services and runs the main
// window until it closes.

#include <QApplication>
#include <QTimer>

#include "Fund/Files.h"
#include "MainWindowQt.h"
#include "QtDesktop.h"
#include "RecoveryKeeper.h"
#include "Settings.h"
#include "ToolkitTexts.h"

int main(int argc, char** argv) {
  // A save past the file-size limit is reported, not the end of the program.
  zv::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelvanor"));
  // Every text the user sees is Russian, the toolkit's own buttons too.
  zv::InstallToolkitTexts(app);
  const QSettings settings(QStringLiteral("Zelvanor"), QStringLiteral("Zelvanor"));
  zv::ApplySettings(settings);
  zv::QtDesktop desktop;
  zv::SetDesktop(&desktop);
  int status = 0;
  {
    zv::MainWindowQt window(desktop);
    zv::RecoveryKeeper recovery(window, zv::RecoveryKeeper::DefaultFolder());
    window.show();
    QTimer::singleShot(0, &recovery, &zv::RecoveryKeeper::OfferRestore);
    status = app.exec();
    // Only a normal end gets here; after a crash the workspace is offered.
    recovery.Finish();
  }
  zv::SetDesktop(nullptr);
  return status;
}
