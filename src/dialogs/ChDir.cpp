/*
 * Keeps a snapshot of the current directory's ancestors and subdirectories and of the mount
 * points. The desktop holds the current directory itself: a move goes to it first, and Refresh
 * then rebuilds the snapshot from what it reports. Both lists turn an index into a path and move
 * through ChangeDirectory, so an index taken before a successful move may name another entry
 * afterwards.
 */
#include "dialogs/ChDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

namespace zv {

namespace fs = std::filesystem;

namespace {

// File systems of the kernel's own (process, device and control tables): no
// place for documents, so no drive.
bool PseudoFileSystem(const std::string& type) {
  static const std::set<std::string> kPseudo = {
      "proc",       "sysfs",   "devpts",      "devtmpfs", "cgroup",     "cgroup2", "mqueue",
      "securityfs", "debugfs", "tracefs",     "pstore",   "bpf",        "autofs",  "hugetlbfs",
      "configfs",   "fusectl", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",    "selinuxfs"};
  return kPseudo.count(type) > 0;
}

// A mount point as the table writes it: blanks and the like as "\040".
std::string Unescape(const std::string& field) {
  std::string out;
  for (std::size_t k = 0; k < field.size(); ++k) {
    // Only a backslash with three octal digits after it is decoded: "\040" is 32, a blank.
    if (field[k] == '\\' && k + 3 < field.size() &&
        std::all_of(field.begin() + std::ptrdiff_t(k) + 1, field.begin() + std::ptrdiff_t(k) + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      out += static_cast<char>(std::stoi(field.substr(k + 1, 3), nullptr, 8));
      k += 3;
    } else {
      out += field[k];
    }
  }
  return out;
}

std::vector<std::string> ReadDrives(const std::string& mounts) {
  std::vector<std::string> drives = {"/"};
  std::ifstream in(mounts);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type) || PseudoFileSystem(type)) continue;
    // Decoded after the line is split, since a decoded blank would cut the path in two.
    point = Unescape(point);
    if (!point.empty() && point[0] == '/' &&
        std::find(drives.begin(), drives.end(), point) == drives.end())
      drives.push_back(point);
  }
  // Sorting from the second entry keeps the root at index 0.
  std::sort(drives.begin() + 1, drives.end());
  return drives;
}

bool Within(const std::string& path, const std::string& top) {
  if (top == "/") return true;
  // The slash test keeps "/mnt/data2" out of "/mnt/data".
  return path == top || (path.size() > top.size() && path.compare(0, top.size(), top) == 0 &&
                         path[top.size()] == '/');
}

}  // namespace

TChDir::TChDir(std::string mounts) : mounts_(std::move(mounts)) { Refresh(); }

void TChDir::Refresh() {
  std::error_code ec;
  fs::path current = fs::absolute(Desktop().CurrentDirectory(), ec).lexically_normal();
  if (ec) current = "/";
  current_ = current.string();
  // A trailing slash would add a chain entry with an empty name, as the parent of "/a/" is "/a".
  if (current_.size() > 1 && current_.back() == '/') current_.pop_back();

  items_.clear();
  std::vector<fs::path> chain;
  for (fs::path p = fs::path(current_);; p = p.parent_path()) {
    chain.push_back(p);
    // The root is its own parent, which ends the climb.
    if (p == p.parent_path()) break;
  }
  std::reverse(chain.begin(), chain.end());
  int level = 0;
  for (const fs::path& p : chain) {
    const std::string name = p == p.root_path() ? p.string() : p.filename().string();
    items_.push_back({name, p.string(), level++, true});
  }
  // Taken before the subdirectories are appended: "/home/u" gives three entries and index 2.
  directoryIndex_ = static_cast<int>(items_.size()) - 1;

  std::vector<TDirectoryItem> children;
  // An error here ends the listing with what was read so far; an entry whose type cannot be read
  // is left out.
  for (fs::directory_iterator it(current_, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError))
      children.push_back({it->path().filename().string(), it->path().string(), level, false});
  }
  std::sort(children.begin(), children.end(),
            [](const TDirectoryItem& a, const TDirectoryItem& b) { return a.Name < b.Name; });
  items_.insert(items_.end(), children.begin(), children.end());

  drives_ = ReadDrives(mounts_);
  driveIndex_ = 0;
  std::size_t longest = 0;
  for (std::size_t k = 0; k < drives_.size(); ++k) {
    // The longest matching mount point wins: for "/home/u", "/home" beats "/". The root matches
    // everything, so an index is always found.
    if (Within(current_, drives_[k]) && drives_[k].size() >= longest) {
      longest = drives_[k].size();
      driveIndex_ = static_cast<int>(k);
    }
  }
}

bool TChDir::ChangeDirectory(const std::string& path) {
  std::error_code ec;
  if (!fs::is_directory(path, ec) || !Desktop().SetCurrentDirectory(path)) return false;
  // path may refer into items_ or drives_, which this call rebuilds, so it must not be read
  // afterwards.
  Refresh();
  return true;
}

bool TChDir::OpenDirectory(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  return ChangeDirectory(items_[static_cast<std::size_t>(index)].Path);
}

bool TChDir::SelectDrive(int index) {
  if (index < 0 || index >= static_cast<int>(drives_.size())) return false;
  return ChangeDirectory(drives_[static_cast<std::size_t>(index)]);
}

void ShowChDirDialog() {
  TChDir dialog;
  Desktop().ShowModal(dialog);
}

}  // namespace zv
