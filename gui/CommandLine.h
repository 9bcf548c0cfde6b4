#pragma once
// The desktop program's command line: zelvanor [--help | --version] [FILE...].
// The files are document files opened as the open command opens them, so a
// file manager or a shell can hand them over (the desktop entry's %F).

#include <string>
#include <vector>

namespace zv {

class MainWindowQt;

struct DesktopCommandLine {
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  std::string unknownOption;  // the first option the program does not know
};

// Reads the arguments after the program name. Anything after "--", and
// anything not beginning with "-" ("-" alone included), is a file.
DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& args);

// What --help and --version print, and the complaint about an unknown option.
std::string DesktopHelpText();
std::string DesktopVersionText();
std::string DesktopUsageError(const std::string& option);

// Opens the files one after another, each as the open command does: every
// document of the file becomes a window; a file that cannot be read gets the
// program's message for it, and the files after it are still opened.
void OpenCommandLineFiles(MainWindowQt& window, const std::vector<std::string>& files);

}  // namespace zv
