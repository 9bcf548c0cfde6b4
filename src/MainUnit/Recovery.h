#pragma once
// Crash recovery: while documents are unsaved, a running program keeps a copy
// of its workspace (every ordinary matrix and plan, as a workspace file "*.mxs"
// holds them) in a recovery folder, so that a program or machine that goes
// down loses nothing. Each running program has files of its own there:
//
//   "<id>.lock"  created and locked (flock) as the program starts, held until it
//                ends; the lock ends with the process however it ends;
//   "<id>.mxs"   its recovery workspace, replaced safely at every write.
//
// A workspace whose lock no program holds was left by a program that did not
// end normally; a program that starts claims it (takes the lock itself, so
// that no second program takes it as well) and offers to restore it. A normal
// end removes both files. Two programs never touch each other's files: a
// live program's lock cannot be taken.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace zv {

class Tsimply;

namespace recoverymsg {
// The question a start asks for each workspace a program left behind.
inline constexpr const char* Offer =
    "Предыдущая работа программы завершилась аварийно.\r\n"
    "Восстановить несохраненные матрицы и планы?";
}  // namespace recoverymsg

// The files of this running program in the recovery folder.
class TRecoverySession {
 public:
  // Makes the folder when it is missing (only the owner may enter it) and
  // takes a lock file of its own there. Failing gives "Cannot create file %s"
  // with the folder or the lock file and the reason (FileFailure::Create).
  explicit TRecoverySession(const std::string& folder);
  // Releases the lock and leaves the files: without Finish the end counts as
  // abnormal, and the next start offers the workspace.
  ~TRecoverySession();
  TRecoverySession(const TRecoverySession&) = delete;
  TRecoverySession& operator=(const TRecoverySession&) = delete;

  const std::string& Folder() const { return folder_; }
  const std::string& LockPath() const { return lockPath_; }
  const std::string& WorkspacePath() const { return workspacePath_; }

  // Replaces the recovery workspace with the bytes (a temporary file in the
  // folder, flushed, renamed over the old one): a crash while it is written
  // leaves the previous workspace whole. The file is readable by its owner only.
  void Write(std::span<const std::uint8_t> bytes) const;
  // Nothing is unsaved: the workspace goes (the lock stays).
  void RemoveWorkspace() const;
  // The normal end: the workspace and the lock file go.
  void Finish();

 private:
  std::string folder_;
  std::string lockPath_;
  std::string workspacePath_;
  int lockFd_ = -1;
};

// A workspace left by a program that no longer runs, claimed by this one: its
// lock is held until this object goes, so no other program takes it meanwhile.
class TAbandonedWorkspace {
 public:
  TAbandonedWorkspace(int lockFd, std::string lockPath, std::string workspacePath,
                      std::filesystem::file_time_type written);
  // Releases the claim; the files stay for a later start unless discarded.
  ~TAbandonedWorkspace();
  TAbandonedWorkspace(const TAbandonedWorkspace&) = delete;
  TAbandonedWorkspace& operator=(const TAbandonedWorkspace&) = delete;

  const std::string& WorkspacePath() const { return workspacePath_; }
  std::filesystem::file_time_type Written() const { return written_; }
  // The workspace was restored or declined: both files go.
  void Discard();

 private:
  int lockFd_;
  std::string lockPath_;
  std::string workspacePath_;
  std::filesystem::file_time_type written_;
};

// Claims every workspace of the folder whose program no longer runs, the
// newest first. Lock files without a workspace (a program that ended with
// nothing unsaved, or before its first write) and half-written temporary
// files of such programs are removed on the way; a missing folder has none.
std::vector<std::unique_ptr<TAbandonedWorkspace>> ClaimAbandoned(const std::string& folder);

// Reads a recovery workspace into the frame as the open command reads a file
// (a name in use is reported, each document still opens); the documents come
// back unsaved, since no file of the user's holds them. Errors propagate; the
// documents read before stay open.
void RestoreWorkspace(Tsimply& frame, const std::string& path);

// The bytes of the frame's recovery workspace: every ordinary matrix and plan
// in child order, as the save-all command writes them, but the documents stay
// as they are (marks, Modified and archives untouched). Nothing (no value)
// when no document is unsaved.
std::optional<std::vector<std::uint8_t>> RecoveryBytes(const Tsimply& frame);

// Writes a session's workspace on a thread of its own, so that flushing the
// file to the disk never holds up the program: the newest bytes handed over
// replace any not yet written.
class TRecoveryWriter {
 public:
  explicit TRecoveryWriter(const TRecoverySession& session);
  // Writes what is still pending, then ends the thread.
  ~TRecoveryWriter();
  TRecoveryWriter(const TRecoveryWriter&) = delete;
  TRecoveryWriter& operator=(const TRecoveryWriter&) = delete;

  // The workspace is to hold these bytes (none: to be removed).
  void Submit(std::optional<std::vector<std::uint8_t>> bytes);
  // Waits until everything handed over is written.
  void Wait();
  // How many writes and removals have been carried out.
  std::uint64_t Done() const;
  // The message of the last failed write, empty when the last one succeeded.
  std::string LastError() const;

 private:
  void Run();

  const TRecoverySession& session_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool pending_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  std::optional<std::vector<std::uint8_t>> bytes_;
  std::uint64_t done_ = 0;
  std::string lastError_;
  std::thread thread_;
};

}  // namespace zv
