/*
 * Sorts the program's arguments into a DesktopCommandLine, supplies the texts for help, version
 * and a wrong option, and opens the named files in a main window. Parsing only records what it
 * finds: it neither prints nor touches a file, so acting on the flags is left to the caller.
 */
#include "CommandLine.h"

#include "Fund/Version.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainWindowQt.h"

namespace zv {

DesktopCommandLine ParseDesktopCommandLine(const std::vector<std::string>& args) {
  DesktopCommandLine line;
  bool filesOnly = false;
  for (const std::string& a : args) {
    // The order of tests matters: once filesOnly is set, nothing is read as an option, so "--",
    // "-h" gives the file "-h" and leaves help false. An empty argument also counts as a file, and
    // testing for it first keeps a[0] on a real character.
    if (filesOnly || a.empty() || a[0] != '-' || a == "-") {
      line.files.push_back(a);
    } else if (a == "--") {
      filesOnly = true;
    } else if (a == "-h" || a == "--help") {
      line.help = true;
    } else if (a == "--version") {
      line.version = true;
    } else if (line.unknownOption.empty()) {
      // Later unknown options are dropped, and parsing goes on, so help or files after this one
      // are still recorded.
      line.unknownOption = a;
    }
  }
  return line;
}

// The explanations start in one column of characters (not bytes).
std::string DesktopHelpText() {
  return R"TXT(Использование: zelvanor [параметры] [ФАЙЛ...]

Учебная программа работы с матрицами. Каждый ФАЙЛ документов (*.mtx, *.pln,
*.mxs) открывается, как его открывает команда "Открыть...": все матрицы и
планы файла становятся окнами; о файле, который не читается, программа
сообщает, как обычно, и открывает следующие.

  -h, --help         эта справка.
  --version          версия программы.
  --                 дальше только имена файлов (и начинающиеся с -).

Ctrl+Плюс, Ctrl+Минус и Ctrl+0 увеличивают, уменьшают и возвращают размер
таблиц на экране (для проектора; документы и файлы не меняются).
Пока есть несохраненные документы, программа держит их копию в
~/.local/share/Zelvanor/recovery; после аварийного завершения следующий
запуск предлагает их восстановить.

Понимаются и параметры Qt, например -platform ИМЯ и -style ИМЯ.
Та же работа без экрана, по командам: zelvanor-cli --help.
)TXT";
}

std::string DesktopVersionText() { return std::string("zelvanor ") + ProgramVersion + "\n"; }

std::string DesktopUsageError(const std::string& option) {
  return "zelvanor: неизвестный параметр: " + option + "\nСправка: zelvanor --help\n";
}

void OpenCommandLineFiles(MainWindowQt& window, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    window.Guard([&] { OpenDocumentFile(window.Model(), file); });
    // The window catches up with the model after each file, before the next is opened.
    window.SyncWithModel();
  }
}

}  // namespace zv
