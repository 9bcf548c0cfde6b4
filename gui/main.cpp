// The desktop program: installs the Qt desktop services and runs the main
// window until it closes; the document files named on its command line are
// opened in it.

#include <QApplication>
#include <QTimer>
#include <iostream>

#include "CommandLine.h"
#include "Fund/Files.h"
#include "GridZoom.h"
#include "MainWindowQt.h"
#include "QtDesktop.h"
#include "RecoveryKeeper.h"
#include "Settings.h"
#include "ToolkitTexts.h"

int main(int argc, char** argv) {
  // A save past the file-size limit is reported, not the end of the program.
  zv::IgnoreFileSizeSignal();
  // --help and --version answer before the toolkit starts, without a display.
  if (const zv::DesktopCommandLine early = zv::ParseDesktopCommandLine({argv + 1, argv + argc});
      early.help || early.version) {
    std::cout << (early.help ? zv::DesktopHelpText() : zv::DesktopVersionText());
    return std::cout.flush() ? 0 : 1;
  }
  QApplication app(argc, argv);
  // The toolkit has taken its own options (-platform, -style, ...) out.
  const zv::DesktopCommandLine line = zv::ParseDesktopCommandLine({argv + 1, argv + argc});
  if (!line.unknownOption.empty()) {
    std::cerr << zv::DesktopUsageError(line.unknownOption);
    return 2;
  }
  QApplication::setApplicationName(QStringLiteral("Zelvanor"));
  // Every text the user sees is Russian, the toolkit's own buttons too.
  zv::InstallToolkitTexts(app);
  QSettings settings(QStringLiteral("Zelvanor"), QStringLiteral("Zelvanor"));
  zv::ApplySettings(settings);
  // The grids' zoom of the last run, and every change kept for the next.
  zv::RememberGridZoom(&settings);
  zv::QtDesktop desktop;
  zv::SetDesktop(&desktop);
  int status = 0;
  {
    zv::MainWindowQt window(desktop);
    zv::RecoveryKeeper recovery(window, zv::RecoveryKeeper::DefaultFolder());
    window.show();
    // The files of the command line after the restore questions are
    // answered, not while one is shown.
    QTimer::singleShot(0, &window, [&] {
      recovery.OfferRestore();
      zv::OpenCommandLineFiles(window, line.files);
    });
    status = app.exec();
    // Only a normal end gets here; after a crash the workspace is offered.
    recovery.Finish();
  }
  zv::SetDesktop(nullptr);
  zv::RememberGridZoom(nullptr);
  settings.sync();
  // A clipboard manager that is slow to take the clipboard must not keep the
  // process alive long after its window has gone.
  zv::BoundClipboardHandover(status, std::chrono::milliseconds(300));
  return status;
}
