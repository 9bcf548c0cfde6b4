// The tool's file options in a folder of their own: a document saved in its
// own file and all of them in one, read back by the open option.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Cli.h"
#include "MainUnit/Recovery.h"

namespace zv::cli {
namespace {

namespace fs = std::filesystem;

class ToolFiles : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zv-cli-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);  // the tool saves in the current directory
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return cli::Run(args, out, err);
  }

  std::ostringstream out, err;

 private:
  fs::path folder_, previous_;
};

TEST_F(ToolFiles, SavedDocumentsOpenAgainWithTheirValues) {
  ASSERT_EQ(Run({"--dialog", "rows=2,cols=2,left", "--new", "A", "--dialog", "rows=1,cols=3",
                 "--new", "B", "--save", "A", "--save-all", "both.mxs"}),
            0)
      << err.str();
  EXPECT_TRUE(fs::exists("A.mtx"));
  EXPECT_FALSE(fs::exists("B.mtx"));
  ASSERT_TRUE(fs::exists("both.mxs"));

  ASSERT_EQ(Run({"-o", "both.mxs", "--format", "tsv", "-s", "B", "-o", "A.mtx"}), 1);
  EXPECT_EQ(out.str(), "1\t2\t3\n");
  // A name in use is said in a box the tool must be told to expect.
  EXPECT_EQ(err.str(), " Уже есть матрица или план с таким именем! \n");
  ASSERT_EQ(Run({"-o", "both.mxs", "--answer", "ok", "-o", "A.mtx", "--format", "tsv", "-s", "A"}),
            0)
      << err.str();
  EXPECT_EQ(out.str(), "1\t2\n2\t3\n");
}

TEST_F(ToolFiles, AClipboardTextIsTakenOrTheHintLineSaysWhyNot) {
  { std::ofstream("range.txt", std::ios::binary) << "1\t2\r\n3\t\t4\r\n"; }
  std::string wide;
  for (int j = 1; j <= 80; ++j) wide += std::to_string(j) + ",5" + (j < 80 ? "\t" : "\r\n");
  { std::ofstream("wide.txt", std::ios::binary) << wide << wide; }
  ASSERT_EQ(Run({"--clipboard", "range.txt", "--status"}), 0) << err.str();
  EXPECT_EQ(out.str(), "Label6\tБуфер обмена: не таблица чисел — пустое поле в строке 2\n");
  ASSERT_EQ(Run({"--clipboard", "wide.txt", "-a", "Buffer", "--format", "tsv", "-s", "."}), 0)
      << err.str();
  std::string row;  // as the tool prints it, with decimal points
  for (int j = 1; j <= 80; ++j) row += std::to_string(j) + ".5" + (j < 80 ? "\t" : "\n");
  EXPECT_EQ(out.str(), row + row);
}

TEST_F(ToolFiles, AFileThatCannotBeWrittenIsTheRunsError) {
  EXPECT_EQ(Run({"--dialog", "rows=1,cols=1", "--new", "A", "--save-all", "no/such/folder.mxs"}),
            1);
  EXPECT_EQ(err.str(), "Cannot create file no/such/folder.mxs: нет такого каталога.\n");
}

TEST_F(ToolFiles, APlanIsSavedInItsOwnFileAndOpensWithItsSteps) {
  ASSERT_EQ(Run({"--plan", "P=steps.txt"}), 1);  // no such file: the tool says so
  { std::ofstream("steps.txt") << "A = ID(2)\nB = A*3\n"; }
  ASSERT_EQ(Run({"--plan", "P=steps.txt", "--save", "P"}), 0) << err.str();
  ASSERT_TRUE(fs::exists("P.pln"));
  ASSERT_EQ(Run({"-o", "P.pln", "-s", "P"}), 0) << err.str();
  EXPECT_NE(out.str().find("A = ID(2)"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("B = A*3"), std::string::npos) << out.str();
}

TEST_F(ToolFiles, RecoverOpensTheWorkspacesOfProgramsThatWentDownAndLeavesThemInPlace) {
  ASSERT_EQ(Run({"--dialog", "rows=1,cols=2", "--new", "A", "--save-all", "work.mxs"}), 0)
      << err.str();
  std::ifstream in("work.mxs", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  std::string workspace;
  {
    TRecoverySession crashed("recovery");  // never finished: a program that went down
    crashed.Write(bytes);
    workspace = crashed.WorkspacePath();
  }
  TRecoverySession running("recovery");
  running.Write(bytes);
  ASSERT_EQ(Run({"--recover", "recovery", "--format", "tsv", "-s", "A"}), 0) << err.str();
  EXPECT_EQ(out.str(), "1\t2\n");
  EXPECT_TRUE(fs::exists(workspace));
  // The running program's workspace is not taken; without the other one
  // there is nothing to recover.
  fs::remove(workspace);
  EXPECT_EQ(Run({"--recover", "recovery"}), 1);
  EXPECT_EQ(err.str(),
            "zelvanor-cli: в папке recovery нет рабочих пространств "
            "восстановления\n");
}

}  // namespace
}  // namespace zv::cli
