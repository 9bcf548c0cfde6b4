#include "Cli.h"

#include <ostream>

#include "Options.h"
#include "Session.h"

namespace zv::cli {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
  if (line.actions.empty()) {
    err << HelpText();
    return ExitUsage;
  }
  Session session(out, err);
  return session.Run(line.actions);
}

}  // namespace zv::cli
