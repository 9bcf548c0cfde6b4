/*
 * Checks the directory dialog against a real temporary folder and a hand-written mount table, so
 * the drive list doesn't depend on the machine's own mounts. The fixture builds both and makes the
 * folder the scripted desktop's current directory. Two tests construct the dialog on that table,
 * move through its lists by index and read the result back from the desktop; the last opens it by
 * its command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "dialogs/ChDir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class ChDirDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zv-chdir-XXXXXX";
    // mkdtemp fills in the X characters in place, so the pattern is a writable array and not a
    // string literal.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder = pattern;
    // "alpha" has to come before "alpha/inner", as create_directory makes one level only. "beta"
    // is made first so that the sorted list isn't just creation order.
    for (const char* sub : {"beta", "alpha", "alpha/inner"})
      fs::create_directory(folder + "/" + sub);
    std::ofstream(folder + "/file.mtx") << "x";
    mounts = folder + "/mounts";
    // In a mount table \040 is the octal escape for a space. The proc and cgroup2 lines hold no
    // ordinary files and must not show up as drives.
    std::ofstream(mounts) << "/dev/sda1 / ext4 rw 0 0\n"
                             "proc /proc proc rw 0 0\n"
                             "/dev/sdb1 /mnt/data\\040disk ext4 rw 0 0\n"
                             "tmpfs /tmp tmpfs rw 0 0\n"
                             "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n";
    desktop.Directory = folder;
  }
  void TearDown() override { fs::remove_all(folder); }
  static std::vector<std::string> Names(const TChDir& d) {
    std::vector<std::string> names;
    for (const auto& item : d.Directories()) names.push_back(item.Name);
    return names;
  }

  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  std::string folder;
  std::string mounts;
};

TEST_F(ChDirDlgTest, TheListShowsThePathDownToTheCurrentDirectoryAndItsSubdirectories) {
  TChDir d(mounts);
  EXPECT_EQ(d.Caption, "Смена директории");
  EXPECT_EQ(d.Label1(), folder);
  const std::string leaf = fs::path(folder).filename().string();
  EXPECT_EQ(Names(d), (std::vector<std::string>{"/", "tmp", leaf, "alpha", "beta"}));
  // Entry 0 is the root, 1 is "tmp" and 2 the folder itself; its subdirectories follow one level
  // deeper, at level 3.
  EXPECT_EQ(d.DirectoryIndex(), 2);
  EXPECT_EQ(d.Directories()[3].Level, 3);
  EXPECT_FALSE(d.Directories()[3].Open);

  // Moving in the list changes the directory at once, and the label follows.
  ASSERT_TRUE(d.OpenDirectory(3));
  EXPECT_EQ(desktop.Directory, folder + "/alpha");
  EXPECT_EQ(d.Label1(), folder + "/alpha");
  EXPECT_EQ(Names(d).back(), "inner");
  ASSERT_TRUE(d.OpenDirectory(1));
  EXPECT_EQ(d.Label1(), "/tmp");

  // A directory that went away is not entered.
  fs::create_directory(folder + "/gone");
  ASSERT_TRUE(d.ChangeDirectory(folder));
  fs::remove(folder + "/gone");
  const int gone = int(std::find(Names(d).begin(), Names(d).end(), "gone") - Names(d).begin());
  EXPECT_FALSE(d.OpenDirectory(gone));
  EXPECT_FALSE(d.OpenDirectory(99));
  EXPECT_EQ(desktop.Directory, folder);
}

TEST_F(ChDirDlgTest, DrivesAreTheMountPointsThatHoldFiles) {
  TChDir d(mounts);
  EXPECT_EQ(d.Drives(), (std::vector<std::string>{"/", "/mnt/data disk", "/tmp"}));
  // Both "/" and "/tmp" contain the folder; the deeper mount point is the one selected.
  EXPECT_EQ(d.DriveIndex(), 2);  // the folder is under /tmp
  ASSERT_TRUE(d.SelectDrive(0));
  EXPECT_EQ(desktop.Directory, "/");
  EXPECT_EQ(d.DriveIndex(), 0);
  EXPECT_FALSE(d.SelectDrive(1));  // not there on this machine

  // With no table to read, the root is still offered.
  TChDir rootOnly(folder + "/no-such-table");
  EXPECT_EQ(rootOnly.Drives(), std::vector<std::string>{"/"});
}

TEST_F(ChDirDlgTest, TheCommandShowsTheDialog) {
  Tsimply window;
  window.RunCommand("ChDirect");
  EXPECT_EQ(desktop.DialogsShown, std::vector<std::string>{"TChDir"});
}

}  // namespace
}  // namespace zv
