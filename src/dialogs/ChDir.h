#pragma once
// The change-directory dialog: a label that always shows the current
// directory, a directory list bound to it, and a drive selector bound to the
// list. Moving in either list changes the current directory at once (through
// the desktop); the buttons only close the dialog, nothing is undone.
//
// Drives, on a system without drive letters, are the mount points of the file
// systems that hold files (or the root alone when they cannot be read).

#include <string>
#include <vector>

#include "Fund/Desktop.h"

namespace zv {

namespace chdir {
inline constexpr const char* Caption = "Смена директории";
inline constexpr int ClientWidth = 332;
inline constexpr int ClientHeight = 266;
}  // namespace chdir

class TChDir : public TDialogModel {
 public:
  // One line of the directory list: the directories from the root down to the
  // current one (each open), then the current directory's subdirectories.
  struct TDirectoryItem {
    std::string Name;  // the last part of the path ("/" for the root)
    std::string Path;
    int Level = 0;     // indentation: 0 for the root
    bool Open = true;  // an ancestor or the current directory itself
  };

  // Reads the current directory and the drives; mounts is the system's table
  // of mounted file systems.
  explicit TChDir(std::string mounts = "/proc/self/mounts");
  std::string DialogName() const override { return "TChDir"; }

  std::string Caption = chdir::Caption;

  // Label1: the current directory.
  const std::string& Label1() const { return current_; }
  // DirectoryListBox1 and the line of the current directory in it.
  const std::vector<TDirectoryItem>& Directories() const { return items_; }
  int DirectoryIndex() const { return directoryIndex_; }
  // DriveComboBox1 and the drive of the current directory.
  const std::vector<std::string>& Drives() const { return drives_; }
  int DriveIndex() const { return driveIndex_; }

  // Opening a line of the directory list makes it the current directory;
  // false (and nothing changes) when it cannot be entered.
  bool OpenDirectory(int index);
  // Choosing a drive goes to its top directory.
  bool SelectDrive(int index);
  // Any directory (the list's and the drive's changes come here).
  bool ChangeDirectory(const std::string& path);

  // Reads the current directory again and rebuilds both lists.
  void Refresh();

 private:
  std::string mounts_;
  std::string current_;
  std::vector<TDirectoryItem> items_;
  int directoryIndex_ = 0;
  std::vector<std::string> drives_;
  int driveIndex_ = 0;
};

// "Смена директории...": the dialog, shown modally.
void ShowChDirDialog();

}  // namespace zv
