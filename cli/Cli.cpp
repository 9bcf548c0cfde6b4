#include "Cli.h"

#include <ostream>

#include "Fund/Files.h"
#include "Options.h"
#include "Session.h"

namespace zv::cli {

namespace {

int RunOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ParsedCommandLine line;
  try {
    line = ParseCommandLine(args);
  } catch (const UsageError& e) {
    err << "zelvanor-cli: " << e.message << "\nСправка: zelvanor-cli --help\n";
    return ExitUsage;
  }
  if (line.help) {
    out << HelpText();
    return ExitOk;
  }
  if (line.version) {
    out << VersionText();
    return ExitOk;
  }
  if (line.actions.empty()) {
    err << HelpText();
    return ExitUsage;
  }
  Session session(out, err);
  return session.Run(line.actions);
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // A file written past the file-size limit (ulimit -f) fails as an error the
  // run reports, with the old file kept, instead of killing the tool.
  IgnoreFileSizeSignal();
  const int status = RunOptions(args, out, err);
  // Output that could not be written (a full disk, a closed stream) is lost
  // work: the run has failed, whatever it computed.
  out.flush();
  if (!out) {
    err << "zelvanor-cli: не удалось записать стандартный вывод\n";
    return status == ExitOk ? ExitError : status;
  }
  return status;
}

}  // namespace zv::cli
