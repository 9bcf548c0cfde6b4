#pragma once
// The terminal tool's options: one row each, with the name scripts rely on,
// its value, its help text, the check made while the command line is read
// (a failing check is a command-line error) and the Session method that runs
// it. The help text is made from these rows.
//
// Adding an option: write the Session method (Session.h), add a row to the
// table in Options.cpp in the section where it belongs, and a case in
// tests/cli/data.

#include <memory>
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

// One option to run, with where it was given: in a script, the script's name
// as given (shared by all its lines) and the line; on the command line, none.
struct Action {
  const Option* option;
  std::string value;
  std::shared_ptr<const std::string> file;
  int line = 0;
  // "FILE:LINE", or "" on the command line.
  std::string Where() const { return file ? *file + ":" + std::to_string(line) : std::string(); }
};

struct ParsedCommandLine {
  std::vector<Action> actions;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name; `--script FILE` is read in
// place. Throws UsageError.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// The whole help text. Each option's explanation starts in the column
// HelpColumn (counted in characters), or on a line of its own under a name
// too long for that.
std::string HelpText();
inline constexpr std::size_t HelpColumn = 21;
// The columns the UTF-8 text takes on a terminal.
std::size_t TextWidth(std::string_view text);

// What --version prints: the tool's name and the program's version.
std::string VersionText();

// The limits of a script file, and of all scripts of a run together, each
// counted as often as it is read: a script that includes another many times
// over, some levels deep, would otherwise be expanded without end before
// anything runs.
inline constexpr std::size_t MaxScriptBytes = 1 << 20;
inline constexpr std::size_t MaxExpandedScriptBytes = 4 << 20;
inline constexpr int MaxScriptNesting = 16;

}  // namespace zv::cli
