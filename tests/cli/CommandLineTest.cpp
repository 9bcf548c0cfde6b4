// Command lines and scripts the tool refuses before it runs anything.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Cli.h"
#include "Options.h"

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

TEST(CommandLine, OptionsWithoutValueTakeNone) {
  const Outcome o = RunTool({"--status=1"});
  EXPECT_EQ(o.status, ExitUsage);
  EXPECT_NE(o.err.find("не имеет значения"), std::string::npos) << o.err;
  EXPECT_EQ(RunTool({"-s", ""}).status, ExitUsage);
}

}  // namespace
}  // namespace zv::cli
