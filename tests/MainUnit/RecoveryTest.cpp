#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "MainUnit/FileCommands.h"
#include "MainUnit/Recovery.h"
#include "MainUnit/Workbench.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/NewMatrixRequest.h"
#include "Plans/Plan.h"
#include "support/StreamTree.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

class RecoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zv-recovery-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    home = pattern;
    folder = (fs::path(home) / "data" / "recovery").string();
    desktop.Directory = home;
  }
  void TearDown() override { fs::remove_all(home); }

  // The names of the files in the recovery folder, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TMatrix* NewMatrix(const std::string& header, int rows, int cols,
                     void (*adjust)(TNewMatrixRequest&) = nullptr) {
    TNewMatrixRequest r;
    r.Header = header;
    r.Rows = std::int16_t(rows);
    r.Cols = std::int16_t(cols);
    if (adjust) adjust(r);
    bench.AnswerNewMatrix(r);
    window->RunCommand("New2");
    return window->ActiveChild();
  }
  TPlan* NewPlan(const std::string& name, const std::vector<std::string>& steps) {
    desktop.Inputs.push_back(name);
    window->RunCommand("PlanCreate");
    TPlan* plan = window->ActivePlan();
    plan->SetSteps(steps);
    plan->ToggleInput();
    plan->ToggleInput();
    return plan;
  }
  // A workspace of every kind the recovery must bring back: factors, flags,
  // a changed archive, a plan, a minimised window.
  void MakeWorkspace() {
    TMatrix* a = NewMatrix("A", 3, 3, [](TNewMatrixRequest& r) {
      r.LeftFactor = r.RightFactor = true;
      r.Integer = true;
    });
    a->BeginOperation(LineKind::Rows);
    a->Massiv()->SetElement(2, 2, 7.5L);
    a->RefreshGrid(TGridRefresh::Texts);
    a->LeftMass->SetElement(1, 2, 0.25L);
    a->ToggleMark(LineKind::Rows, 2);
    TMatrix* s = NewMatrix("S", 2, 4, [](TNewMatrixRequest& r) {
      r.Simplex = true;
      r.RightCount = 1;
    });
    s->SetMinimaze(false);
    s->WindowState = TWindowState::wsMinimized;
    NewPlan("Lesson", {"C = A*2", "", "X{ = INV(A)"});
  }

  // One workbench lives at a time: a test that starts afresh ends this one
  // (StartAfresh); bench, desktop and window are the first one's.
  std::optional<Workbench> workbench{std::in_place};
  Workbench& bench = *workbench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply* window = &bench.Main();
  // The program started again: the first workbench ends and a new one, with
  // the same current directory, takes its place.
  Tsimply& StartAfresh() {
    workbench.reset();
    workbench.emplace();
    workbench->Desk().Directory = home;
    return workbench->Main();
  }
  std::string home;
  std::string folder;
};

TEST_F(RecoveryTest, EachRunningProgramHasItsOwnFilesAndNoneIsTakenWhileItRuns) {
  TRecoverySession first(folder);
  TRecoverySession second(folder);
  EXPECT_NE(first.LockPath(), second.LockPath());
  EXPECT_NE(first.WorkspacePath(), second.WorkspacePath());
  first.Write(Bytes{1, 2, 3});
  second.Write(Bytes{4, 5});
  EXPECT_EQ(Files().size(), 4u);
  // Both programs run: neither workspace is abandoned, and looking does not
  // disturb them.
  EXPECT_TRUE(ClaimAbandoned(folder).empty());
  EXPECT_EQ(ReadBytes(first.WorkspacePath()), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadBytes(second.WorkspacePath()), (Bytes{4, 5}));
  // The recovery folder and the workspace are the owner's alone.
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(first.WorkspacePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A normal end takes only the program's own files.
  first.Finish();
  EXPECT_FALSE(fs::exists(first.WorkspacePath()));
  EXPECT_FALSE(fs::exists(first.LockPath()));
  EXPECT_EQ(Files().size(), 2u);
  EXPECT_EQ(ReadBytes(second.WorkspacePath()), (Bytes{4, 5}));
}

TEST_F(RecoveryTest, AWorkspaceWhoseProgramEndedWithoutFinishingIsClaimedOnceNewestFirst) {
  std::string older, newer;
  {
    TRecoverySession a(folder);
    a.Write(Bytes{1});
    older = a.WorkspacePath();
  }
  // The modification times must differ for the order to show.
  fs::last_write_time(older, fs::file_time_type::clock::now() - std::chrono::hours(1));
  {
    TRecoverySession b(folder);
    b.Write(Bytes{2});
    newer = b.WorkspacePath();
  }
  TRecoverySession live(folder);
  live.Write(Bytes{3});
  auto claimed = ClaimAbandoned(folder);
  ASSERT_EQ(claimed.size(), 2u);
  EXPECT_EQ(claimed[0]->WorkspacePath(), newer);
  EXPECT_EQ(claimed[1]->WorkspacePath(), older);
  // Claimed workspaces are no other program's to take meanwhile.
  EXPECT_TRUE(ClaimAbandoned(folder).empty());
  claimed[0]->Discard();
  EXPECT_FALSE(fs::exists(newer));
  // A claim given up without discarding leaves the workspace for later.
  claimed.clear();
  auto again = ClaimAbandoned(folder);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0]->WorkspacePath(), older);
  EXPECT_EQ(ReadBytes(older), Bytes{1});
}

TEST_F(RecoveryTest, LeftoversWithoutAWorkspaceAreClearedAndOfferedNothing) {
  std::string lock;
  {
    TRecoverySession quiet(folder);  // ended before anything was unsaved
    lock = quiet.LockPath();
  }
  std::string halfWritten;
  {
    TRecoverySession cut(folder);  // went down while its first write ran
    halfWritten =
        (fs::path(folder) / ("." + fs::path(cut.WorkspacePath()).filename().string() + ".Ab12Cd"))
            .string();
    WriteBytes(halfWritten, Bytes{9});
  }
  EXPECT_TRUE(ClaimAbandoned(folder).empty());
  EXPECT_TRUE(Files().empty());
  // A folder that was never made has nothing to offer.
  EXPECT_TRUE(ClaimAbandoned(folder + "-missing").empty());
}

TEST_F(RecoveryTest, TheRecoveryBytesAreTheSaveAllBytesAndLeaveTheDocumentsAsTheyAre) {
  EXPECT_FALSE(RecoveryBytes(*window).has_value());  // only the buffer: nothing unsaved
  MakeWorkspace();
  TMatrix* a = window->FindMatrixByName("A");
  ASSERT_NE(a, nullptr);
  const int archived = a->Archive->Count();
  ASSERT_GT(archived, 0);
  const std::optional<Bytes> bytes = RecoveryBytes(*window);
  ASSERT_TRUE(bytes.has_value());
  // Nothing of the documents changed: marks, Modified and the archive stay.
  EXPECT_TRUE(a->AnyMarked());
  EXPECT_TRUE(a->Modified);
  EXPECT_EQ(a->Archive->Count(), archived);
  EXPECT_TRUE(window->AnyUnsaved());
  // The same bytes the save-all command writes (it clears the marks, which
  // no file holds).
  SaveAllToFile(*window, home + "/all.mxs");
  EXPECT_EQ(*bytes, ReadBytes(home + "/all.mxs"));
  // Saved: nothing to recover.
  EXPECT_FALSE(RecoveryBytes(*window).has_value());
}

TEST_F(RecoveryTest, ARestoredWorkspaceWritesTheSameBytesAndComesBackUnsaved) {
  MakeWorkspace();
  const Bytes before = *RecoveryBytes(*window);
  const std::string path = home + "/recovered.mxs";
  WriteBytes(path, before);
  Tsimply& other = StartAfresh();
  other.AppIdle();  // the buffer first, as a start makes it
  RestoreWorkspace(other, path);
  const std::vector<TChildWindow*> windows = other.Windows();
  ASSERT_EQ(windows.size(), 4u);
  EXPECT_EQ(windows[1]->Caption, "A");
  EXPECT_EQ(windows[2]->Caption, "S");
  EXPECT_EQ(windows[2]->WindowState, TWindowState::wsMinimized);
  auto* a = dynamic_cast<TMatrix*>(windows[1]);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IntMatrix);
  EXPECT_EQ(static_cast<Extended>(a->Massiv()->Element(2, 2)), 7.5L);
  EXPECT_EQ(static_cast<Extended>(a->LeftMass->Element(1, 2)), 0.25L);
  EXPECT_TRUE(a->Modified);
  auto* plan = dynamic_cast<TPlan*>(windows[3]);
  ASSERT_NE(plan, nullptr);
  EXPECT_TRUE(plan->Modified);
  EXPECT_EQ(plan->StepText(3), "X{ = INV(A)");
  EXPECT_TRUE(other.AnyUnsaved());
  EXPECT_EQ(*RecoveryBytes(other), before);
}

TEST_F(RecoveryTest, TheWriterWritesTheNewestBytesOffTheCallersThreadAndReportsFailures) {
  auto session = std::make_unique<TRecoverySession>(folder);
  {
    TRecoveryWriter writer(*session);
    for (std::uint8_t k = 1; k <= 5; ++k) writer.Submit(Bytes(1000, k));
    writer.Wait();
    EXPECT_EQ(ReadBytes(session->WorkspacePath()), Bytes(1000, 5));
    EXPECT_GE(writer.Done(), 1u);
    EXPECT_EQ(writer.LastError(), "");
    writer.Submit(std::nullopt);
    writer.Wait();
    EXPECT_FALSE(fs::exists(session->WorkspacePath()));
    // The folder gone: the write fails, and says so.
    fs::remove_all(folder);
    writer.Submit(Bytes{1});
    writer.Wait();
    EXPECT_EQ(writer.LastError(),
              "Cannot create file " + session->WorkspacePath() + ": нет такого каталога");
    fs::create_directories(folder);
    // What is pending when the writer ends is still written.
    writer.Submit(Bytes{7, 7});
  }
  EXPECT_EQ(ReadBytes(session->WorkspacePath()), (Bytes{7, 7}));
}

}  // namespace
}  // namespace zv
