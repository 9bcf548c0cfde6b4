// Command lines and scripts the tool refuses before it runs anything.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Cli.h"
#include "Options.h"
#include "Session.h"

namespace zv::cli {
namespace {

struct Outcome {
  int status;
  std::string out, err;
};

// Runs the tool inside the test process with both streams captured, so status, output and error
// text can be checked separately.
Outcome RunTool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Run(args, out, err);
  return {status, out.str(), err.str()};
}

// The name joins the process id and a counter, so parallel test processes and two scripts alive in
// one test get different files. The destructor removes the file, so the object has to live until
// the tool has run.
class ScriptFile {
 public:
  explicit ScriptFile(const std::string& text)
      : path_(std::filesystem::temp_directory_path() / ("zv-script-" + std::to_string(::getpid()) +
                                                        "-" + std::to_string(++count_) + ".txt")) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool opens the file.
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~ScriptFile() { std::filesystem::remove(path_); }
  std::string Path() const { return path_.string(); }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

TEST(CommandLine, AScriptOverTheLimitIsRefusedUnread) {
  // One byte past the limit is the smallest size that must be refused.
  const ScriptFile script(std::string(MaxScriptBytes + 1, '#'));
  const Outcome o = RunTool({"--script", script.Path()});
  EXPECT_EQ(o.status, ExitUsage);
  EXPECT_NE(o.err.find("больше 1 МБ"), std::string::npos) << o.err;
}

TEST(CommandLine, BytesThatAreNotUtf8AreNamed) {
  // The byte 0xFF can't occur anywhere in UTF-8.
  const Outcome o = RunTool({"-p", "1\xFF"});
  EXPECT_EQ(o.status, ExitUsage);
  EXPECT_NE(o.err.find("не в кодировке UTF-8"), std::string::npos) << o.err;
}

TEST(CommandLine, ScriptsNestButNeverCallThemselves) {
  const ScriptFile inner("-p 2\n");
  const ScriptFile outer("-p 1\n--script " + inner.Path() + "\n-p 3\n");
  const Outcome o = RunTool({"--script", outer.Path()});
  EXPECT_EQ(o.status, ExitOk) << o.err;
  // The results come out as 1, 2, 3: the nested script runs at the line that names it, before the
  // outer one goes on to its last line.
  EXPECT_EQ(o.out, "\t   1\n   1\t1\n\t   1\n   1\t2\n\t   1\n   1\t3\n");
  const ScriptFile missing("--script /nonexistent/zv-script.txt\n");
  EXPECT_EQ(RunTool({"--script", missing.Path()}).status, ExitUsage);
}

// A script included many times over, some levels deep, counts each time:
// past the limit of all scripts together the run is refused before any of
// it runs, at the inclusion that passed it.
TEST(CommandLine, ScriptsTogetherHaveOneLimitCountedAtEveryInclusion) {
  const ScriptFile leaf(std::string(1200, '#') + "\n-p 2\n");
  std::string middle;
  for (int k = 0; k < 1000; ++k) middle += "--script " + leaf.Path() + "\n";
  const ScriptFile mid(middle);
  const ScriptFile top("-p 1\n--script " + mid.Path() + "\n--script " + mid.Path() + "\n" +
                       "--script " + mid.Path() + "\n--script " + mid.Path() + "\n");
  const Outcome o = RunTool({"--script", top.Path()});
  EXPECT_EQ(o.status, ExitUsage);
  EXPECT_EQ(o.out.size(), 0u);
  const std::string where = "zelvanor-cli: " + mid.Path() + ":";
  EXPECT_EQ(o.err.substr(0, where.size()), where) << o.err;
  EXPECT_NE(o.err.find(": сценарий " + leaf.Path() +
                       " не выполнен: все сценарии вместе, с каждым включением, больше 4 МБ"),
            std::string::npos)
      << o.err;
  // Three inclusions of the middle script stay within it.
  const ScriptFile three("--script " + mid.Path() + "\n--script " + mid.Path() + "\n" +
                         "--script " + mid.Path() + "\n");
  const Outcome fits = RunTool({"--script", three.Path()});
  EXPECT_EQ(fits.status, ExitOk) << fits.err.substr(0, 200);
}

TEST(CommandLine, ScriptLinesEndAtCrLfOrBoth) {
  const ScriptFile script("-p 1\r-p 2\r\n-p 3\n\r# note\r-p 4");
  const Outcome o = RunTool({"--script", script.Path()});
  EXPECT_EQ(o.status, ExitOk) << o.err;
  EXPECT_EQ(o.out, "\t   1\n   1\t1\n\t   1\n   1\t2\n\t   1\n   1\t3\n\t   1\n   1\t4\n");
}

TEST(CommandLine, AScriptThatIsNoRegularFileIsRefusedWithTheCause) {
  const std::string pipe =
      std::filesystem::temp_directory_path() / ("zv-script-pipe-" + std::to_string(::getpid()));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const Outcome o = RunTool({"--script", pipe});
  std::filesystem::remove(pipe);
  EXPECT_EQ(o.status, ExitUsage);
  EXPECT_EQ(o.err, "zelvanor-cli: не удалось прочитать сценарий " + pipe +
                       ": это не обычный файл (устройство, канал или сокет)\n"
                       "Справка: zelvanor-cli --help\n");
  const Outcome missing = RunTool({"--script", "/nonexistent/zv.txt"});
  EXPECT_EQ(missing.err.substr(0, missing.err.find('\n')),
            "zelvanor-cli: не удалось прочитать сценарий /nonexistent/zv.txt: файл не найден");
}

// Every -e step costs what the first did: the tool's own plan never grows,
// and nothing wraps at the 16-bit count of 32,767 steps.
TEST(CommandLine, StepsPassTheSixteenBitCount) {
  std::vector<std::string> args = {"-e", "A = ID(1)"};
  for (int k = 0; k < 33000; ++k) {
    args.push_back("-e");
    args.push_back("A /F+");
  }
  args.insert(args.end(), {"-e", "A = A+ID(1)", "--format", "tsv", "-s", "A"});
  const Outcome o = RunTool(args);
  EXPECT_EQ(o.status, ExitOk) << o.err;
  EXPECT_EQ(o.out, "2\n");
}

// Every assignment is a state of the matrix's archive: 100,000 of them are
// all kept (no low-memory message at a 16-bit count), and the archive goes
// one step back and all the way to the first state.
TEST(CommandLine, AnArchiveKeepsAHundredThousandStates) {
  std::vector<std::string> args = {"-e", "A = ID(1)"};
  for (int k = 0; k < 100000; ++k) args.insert(args.end(), {"-e", "A = A+ID(1)"});
  args.insert(args.end(), {"--messages", "--format", "tsv", "-c", "Undo", "-s", "A", "--history-go",
                           "0", "-s", "A"});
  const Outcome o = RunTool(args);
  EXPECT_EQ(o.status, ExitOk) << o.err;
  EXPECT_EQ(o.out, "100000\n1\n");
}

// A box shown again and again right after itself (a failing step in every
// iteration, answered each time) is one record, printed as often as shown.
TEST(CommandLine, ARepeatedMessageIsCountedNotKeptAgain) {
  std::vector<std::string> args = {"-e", "A = ID(2)"};
  for (int k = 0; k < 1000; ++k) args.insert(args.end(), {"--answer", "ok", "-e", "B = INV(A-A)"});
  args.insert(args.end(), {"--answer", "ok", "-e", "C = INV(A-A-A+A)", "--messages"});
  std::ostringstream out, err;
  Session session(out, err);
  EXPECT_EQ(session.Run(ParseCommandLine(args).actions), ExitOk) << err.str();
  EXPECT_EQ(session.Desk().Messages.size(), 1u);
  EXPECT_EQ(session.Desk().MessageRepeats, std::vector<std::uint64_t>{1001});
  std::string line = "plain\t" + std::string(ApplicationTitle) + "\t   Вырожденная матрица!  \n";
  std::string expected;
  for (int k = 0; k < 1001; ++k) expected += line;
  EXPECT_EQ(out.str(), expected);
}

TEST(CommandLine, OptionsWithoutValueTakeNone) {
  const Outcome o = RunTool({"--status=1"});
  EXPECT_EQ(o.status, ExitUsage);
  EXPECT_NE(o.err.find("не имеет значения"), std::string::npos) << o.err;
  EXPECT_EQ(RunTool({"-s", ""}).status, ExitUsage);
}

TEST(CommandLine, HelpExplanationsStartInOneColumnOfCharacters) {
  // Counted in characters, so that names with Cyrillic placeholders
  // ("-m ИМЯ=ФАЙЛ") line up with the rest on a terminal and in the manual page.
  std::vector<std::string> lines;
  std::istringstream help(HelpText());
  for (std::string line; std::getline(help, line);) lines.push_back(line);
  int cyrillic = 0;
  for (const Option& o : OptionTable()) {
    std::string lead = "  " + std::string(o.name);
    if (!o.valueName.empty()) lead += " " + std::string(o.valueName);
    cyrillic += TextWidth(lead) != lead.size();
    const std::string first(o.help.substr(0, o.help.find('\n')));
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line == lead || line.starts_with(lead + " ");
    });
    ASSERT_NE(at, lines.end()) << lead;
    if (*at == lead) {
      // A name too long for the column: its explanation on the next line.
      ASSERT_NE(at + 1, lines.end());
      EXPECT_EQ(at[1], std::string(HelpColumn, ' ') + first) << lead;
    } else {
      ASSERT_TRUE(at->ends_with(first)) << *at;
      EXPECT_EQ(TextWidth(at->substr(0, at->size() - first.size())), HelpColumn) << *at;
    }
  }
  EXPECT_GT(cyrillic, 5);
}

TEST(CommandLine, HelpFitsAnEightyColumnTerminal) {
  // The manual page carries the same lines, so a line of 80 characters or
  // more wraps there as well as on a terminal.
  std::istringstream help(HelpText());
  for (std::string line; std::getline(help, line);) EXPECT_LE(TextWidth(line), 79u) << line;
}

TEST(CommandLine, VersionAndHelpRunNothing) {
  const Outcome version = RunTool({"-p", "1", "--version"});
  EXPECT_EQ(version.status, ExitOk);
  EXPECT_EQ(version.out, VersionText());
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(RunTool({"--version", "--help"}).out, HelpText());
  // An option still has to be one the tool knows.
  EXPECT_EQ(RunTool({"--version", "--bogus"}).status, ExitUsage);
}

}  // namespace
}  // namespace zv::cli
