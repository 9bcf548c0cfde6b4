#include "MainUnit/Recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "Fund/Files.h"
#include "Fund/ObjectStream.h"
#include "MainUnit/DocumentFiles.h"
#include "MainUnit/FileCommands.h"
#include "MainUnit/MainWindow.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLockExtension = ".lock";
constexpr const char* kWorkspaceExtension = ".mxs";

[[noreturn]] void CannotCreate(const std::string& path, int error) {
  RaiseFileFailure(FileFailure::Create, path, error);
}

void Unlink(const std::string& path) { ::unlink(path.c_str()); }

// A name of its own for every start: the process and the moment, so that a
// later program with the same process number still gets other files.
std::string NewSessionId() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  char id[64];
  std::snprintf(id, sizeof id, "session-%ld-%llx", static_cast<long>(::getpid()),
                static_cast<unsigned long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  return id;
}

// Whether the path still names the file open at fd (another program may have
// removed it and made a new one between the listing and the lock).
bool SameFile(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The temporary files a safe replacement of the workspace leaves when it is
// cut short: "." + the workspace's name + "." + six characters.
void RemoveHalfWritten(const fs::path& folder, const std::string& workspaceName) {
  const std::string prefix = "." + workspaceName + ".";
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
      Unlink(entry.path().string());
  }
}

}  // namespace

// ---- the session ----

TRecoverySession::TRecoverySession(const std::string& folder) : folder_(folder) {
  std::error_code ec;
  const fs::path dir(folder);
  if (!fs::is_directory(dir, ec)) {
    if (dir.has_parent_path()) fs::create_directories(dir.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) CannotCreate(folder, errno);
  }
  const std::string id = NewSessionId();
  lockPath_ = (dir / (id + kLockExtension)).string();
  workspacePath_ = (dir / (id + kWorkspaceExtension)).string();
  // The lock is taken under a name no other program looks at and only then
  // given its real name, so that a starting program never finds the lock
  // file of a live one unlocked and takes it for abandoned.
  const std::string fresh = (dir / ("." + id + kLockExtension + ".new")).string();
  lockFd_ = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (lockFd_ < 0) CannotCreate(lockPath_, errno);
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 || ::rename(fresh.c_str(), lockPath_.c_str()) != 0) {
    const int error = errno;
    ::close(lockFd_);
    lockFd_ = -1;
    Unlink(fresh);
    CannotCreate(lockPath_, error);
  }
}

TRecoverySession::~TRecoverySession() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

void TRecoverySession::Write(std::span<const std::uint8_t> bytes) const {
  // A file that does not exist yet is made for the owner alone first; the
  // safe replacement keeps the permissions of the file it replaces.
  const int fd = ::open(workspacePath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  ReplaceFile(workspacePath_, bytes);
}

void TRecoverySession::RemoveWorkspace() const { Unlink(workspacePath_); }

void TRecoverySession::Finish() {
  if (lockFd_ < 0) return;
  // The workspace goes first: a lock file alone is no workspace to offer.
  RemoveWorkspace();
  Unlink(lockPath_);
  ::close(lockFd_);
  lockFd_ = -1;
}

// ---- workspaces left behind ----

TAbandonedWorkspace::TAbandonedWorkspace(int lockFd, std::string lockPath,
                                         std::string workspacePath,
                                         std::filesystem::file_time_type written)
    : lockFd_(lockFd),
      lockPath_(std::move(lockPath)),
      workspacePath_(std::move(workspacePath)),
      written_(written) {}

TAbandonedWorkspace::~TAbandonedWorkspace() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

void TAbandonedWorkspace::Discard() {
  if (lockFd_ < 0) return;
  Unlink(workspacePath_);
  Unlink(lockPath_);
  ::close(lockFd_);
  lockFd_ = -1;
}

std::vector<std::unique_ptr<TAbandonedWorkspace>> ClaimAbandoned(const std::string& folder) {
  std::vector<std::unique_ptr<TAbandonedWorkspace>> found;
  std::error_code ec;
  const fs::path dir(folder);
  std::vector<fs::path> locks;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const fs::path& p = entry.path();
    const std::string name = p.filename().string();
    if (name.empty() || name.front() == '.' || p.extension() != kLockExtension) continue;
    locks.push_back(p);
  }
  for (const fs::path& lock : locks) {
    const std::string lockPath = lock.string();
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    // A lock that cannot be taken belongs to a program that runs.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, lockPath)) {
      ::close(fd);
      continue;
    }
    fs::path workspace = lock;
    workspace.replace_extension(kWorkspaceExtension);
    RemoveHalfWritten(dir, workspace.filename().string());
    std::error_code timeError;
    const fs::file_time_type written = fs::last_write_time(workspace, timeError);
    if (timeError) {
      // Nothing was left unsaved.
      Unlink(lockPath);
      ::close(fd);
      continue;
    }
    found.push_back(
        std::make_unique<TAbandonedWorkspace>(fd, lockPath, workspace.string(), written));
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a->Written() > b->Written(); });
  return found;
}

void RestoreWorkspace(Tsimply& frame, const std::string& path) {
  const std::vector<TChildWindow*> before = frame.Windows();
  // The documents read so far come back unsaved also when a later one fails.
  struct MarkUnsaved {
    Tsimply& frame;
    const std::vector<TChildWindow*>& before;
    ~MarkUnsaved() {
      for (TChildWindow* w : frame.Windows()) {
        if (std::find(before.begin(), before.end(), w) != before.end()) continue;
        if (auto* d = dynamic_cast<TMatrix*>(w)) d->Modified = true;
        if (auto* p = dynamic_cast<TPlan*>(w)) p->Modified = true;
      }
    }
  } mark{frame, before};
  OpenDocumentFile(frame, path);
}

std::optional<std::vector<std::uint8_t>> RecoveryBytes(const Tsimply& frame) {
  if (!frame.AnyUnsaved()) return std::nullopt;
  std::vector<const TChildWindow*> documents;
  for (TChildWindow* window : frame.Windows()) {
    // As the save-all command: the buffer and the views are no documents.
    if (const auto* d = dynamic_cast<const TMatrix*>(window); d && d->Kind != mkOrdinary) continue;
    documents.push_back(window);
  }
  TStreamWriter writer;
  WriteDocuments(writer, documents);
  const auto bytes = writer.Bytes();
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// ---- the writer ----

TRecoveryWriter::TRecoveryWriter(const TRecoverySession& session)
    : session_(session), thread_([this] { Run(); }) {}

TRecoveryWriter::~TRecoveryWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void TRecoveryWriter::Submit(std::optional<std::vector<std::uint8_t>> bytes) {
  {
    std::lock_guard lock(mutex_);
    bytes_ = std::move(bytes);
    pending_ = true;
  }
  wake_.notify_one();
}

void TRecoveryWriter::Wait() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

std::uint64_t TRecoveryWriter::Done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

std::string TRecoveryWriter::LastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

void TRecoveryWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) break;  // stopping with nothing left to write
    // Taken out of the optional so that the next bytes can come meanwhile.
    const bool remove = !bytes_.has_value();
    std::vector<std::uint8_t> bytes;
    if (!remove) bytes.swap(*bytes_);
    bytes_.reset();
    pending_ = false;
    busy_ = true;
    lock.unlock();
    std::string error;
    try {
      if (!remove)
        session_.Write(bytes);
      else
        session_.RemoveWorkspace();
    } catch (const std::exception& e) {
      error = e.what();
    }
    lock.lock();
    busy_ = false;
    ++done_;
    lastError_ = error;
    if (!pending_) idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace zv
