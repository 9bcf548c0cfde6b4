#pragma once
// The terminal tool's options: one row each, with the name scripts rely on,
// its value, its help text, the check made while the command line is read
// (a failing check is a command-line error) and the Session method that runs
// it. The help text is made from these rows.
//
// Adding an option: write the Session method (Session.h), add a row to the
// table in Options.cpp in the section where it belongs, and a case in
// tests/cli/data.

#include <string>
#include <string_view>
#include <vector>

namespace zv::cli {

class Session;

// A command line (or script line) the tool does not understand.
struct UsageError {
  std::string message;
};

struct Option {
  std::string_view name;                    // "-c", "--dialog"
  std::string_view valueName;               // "" when the option takes no value
  std::string_view help;                    // lines separated by '\n'
  void (*check)(const std::string& value);  // nullptr: any value will do
  void (Session::*run)(const std::string& value);
};

// Every option in help order.
const std::vector<Option>& OptionTable();
const Option* FindOption(std::string_view name);

// One option to run, with where it was given ("" on the command line,
// "FILE:LINE" in a script).
struct Action {
  const Option* option;
  std::string value;
  std::string where;
};

struct ParsedCommandLine {
  std::vector<Action> actions;
  bool help = false;
};

// Reads the arguments after the program name; `--script FILE` is read in
// place. Throws UsageError.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The whole help text.
std::string HelpText();

// The limits of a script file.
inline constexpr std::size_t MaxScriptBytes = 1 << 20;
inline constexpr int MaxScriptNesting = 16;

}  // namespace zv::cli
