#include "Fund/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "Fund/ObjectStream.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace {

// A save's temporary: ".NAME.XXXXXX.zvsave" beside the file it replaces. The
// ending marks it as the program's own, so that a later save may remove one
// that a killed program left behind, and nothing else. Earlier versions
// named it ".NAME.XXXXXX" alone, with the file's permissions and a beginning
// of its bytes, unlocked: a user's ".A.mtx.backup" or ".A.mtx.old123" (a copy
// made by hand) looks the same in every way, so those are never removed.
constexpr const char* kTempSuffix = ".zvsave";
constexpr std::size_t kTempRandom = 6;  // the X of mkstemps

// The failures of a save, with the error of the call that failed.
[[noreturn]] void CannotCreate(const std::string& path, int error = errno) {
  RaiseFileFailure(FileFailure::Create, path, error);
}
[[noreturn]] void WriteFailed(const std::string& path, int error = errno) {
  RaiseFileFailure(FileFailure::Write, path, error);
}

// The temporary file, locked while it exists so that no other save takes it
// for a leftover; removed unless the rename has consumed it.
class TempFile {
 public:
  TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
    if (fd_ >= 0) ::close(fd_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void Renamed() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

// False with errno set when a write fails.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;  // nothing taken and no error: the disk takes no more
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// The permissions a newly created file gets: 0666 less the process's mask.
mode_t NewFileMode() {
  // The mask can be read only by setting it, hence the second call that puts it back. A mask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The file a path finally names: symbolic links followed (each relative one
// from its own folder), the last name possibly not existing yet. Sets `st`
// to that file's status, or leaves `exists` false.
std::filesystem::path FollowLinks(const std::string& path, struct stat& st, bool& exists) {
  namespace fs = std::filesystem;
  fs::path current(path);
  exists = false;
  for (int hop = 0; hop < 40; ++hop) {
    if (::lstat(current.c_str(), &st) != 0) return current;  // a new file
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return current;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) CannotCreate(path);
    if (static_cast<std::size_t>(n) >= target.size()) CannotCreate(path, ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(n));
    const fs::path next(target);
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  CannotCreate(path, ELOOP);
}

bool IsOurTemporary(const char* name) {
  const std::size_t length = std::strlen(name);
  const std::size_t suffix = std::strlen(kTempSuffix);
  // ".", at least one character of the name, ".", the random part, the ending.
  return name[0] == '.' && length >= 3 + kTempRandom + suffix &&
         std::strcmp(name + length - suffix, kTempSuffix) == 0 &&
         name[length - suffix - kTempRandom - 1] == '.';
}

// Removes the temporaries of earlier saves in the folder: those last changed
// before `start`, owned by this user, and not locked by a save still running.
void RemoveLeftovers(const std::filesystem::path& folder, const timespec& start) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsOurTemporary(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid())
      continue;
    const bool older = st.st_mtim.tv_sec < start.tv_sec ||
                       (st.st_mtim.tv_sec == start.tv_sec && st.st_mtim.tv_nsec < start.tv_nsec);
    if (!older) continue;
    const int fd =
        ::openat(dirFd, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat opened {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        opened.st_ino == st.st_ino && opened.st_dev == st.st_dev)
      ::unlinkat(dirFd, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

std::string FileFailureMessage(FileFailure failure, const std::string& path, int error) {
  switch (failure) {
    case FileFailure::Open:
      return FormatMessage(streammsg::CannotOpen, {path}) + ": " +
             FileErrorReason(error, FileUse::Reading);
    case FileFailure::Create:
      return FormatMessage(streammsg::CannotCreate, {path}) + ": " + FileErrorReason(error);
    case FileFailure::Write:
      break;
  }
  return std::string(streammsg::WriteError) + ": " + path + ": " + FileErrorReason(error);
}

void RaiseFileFailure(FileFailure failure, const std::string& path, int error) {
  throw EStreamError(FileFailureMessage(failure, path, error));
}

std::string FileErrorReason(int error, FileUse use) {
  if (error == ENOENT && use == FileUse::Reading) return "файл не найден";
  switch (error) {
    case NotRegularFile:
      return "это не обычный файл (устройство, канал или сокет)";
    case EACCES:
    case EPERM:
    case EROFS:
      return "нет доступа";
    case ENOSPC:
    case EDQUOT:
      return "диск полон";
    case EFBIG:
      return "превышен предельный размер файла";
    case EISDIR:
      return "это каталог";
    case ENOENT:
    case ENOTDIR:
      return "нет такого каталога";
    case ELOOP:
      return "символические ссылки образуют петлю";
    case EIO:
      return "ошибка ввода-вывода";
    case ENAMETOOLONG:
      return "слишком длинное имя";
    default:
      return std::strerror(error);
  }
}

TInputFile::TInputFile(const std::string& path) {
  // Opened without blocking, so that a pipe without writer cannot hang the
  // program; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) RaiseFileFailure(FileFailure::Open, path, errno);
  struct stat st {};
  const int error = ::fstat(fd, &st) != 0                                           ? errno
                    : S_ISDIR(st.st_mode)                                           ? EISDIR
                    : !S_ISREG(st.st_mode)                                          ? NotRegularFile
                    : ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ? errno
                    : (file_ = ::fdopen(fd, "rb")) == nullptr                       ? errno
                                                                                    : 0;
  if (error != 0) {
    ::close(fd);
    RaiseFileFailure(FileFailure::Open, path, error);
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
}

TInputFile::~TInputFile() {
  if (file_) std::fclose(file_);
}

int OpenForAppending(const std::string& path, int& error) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    // A pipe that nobody reads refuses a non-blocking writer.
    struct stat st {};
    if (error == ENXIO && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      error = NotRegularFile;
    return -1;
  }
  struct stat st {};
  error = ::fstat(fd, &st) != 0                                           ? errno
          : !S_ISREG(st.st_mode)                                          ? NotRegularFile
          : ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ? errno
                                                                          : 0;
  if (error != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat st {};
  error = ::fstat(fd, &st) != 0                               ? errno
          : S_ISDIR(st.st_mode)                               ? EISDIR
          : !S_ISREG(st.st_mode)                              ? NotRegularFile
          : static_cast<std::uint64_t>(st.st_size) > maxBytes ? EFBIG
                                                              : 0;
  bytes.clear();
  if (error == 0) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // A file that grows while it is read is cut at its size when opened.
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
  }
  ::close(fd);
  return error == 0;
}

std::string NotRegularTargetMessage(const std::string& path) {
  return "Файл " + path +
         " не сохранен: это не обычный файл (каталог, устройство, канал или сокет)";
}

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  timespec start{};
  ::clock_gettime(CLOCK_REALTIME, &start);

  struct stat old {};
  bool exists = false;
  const fs::path target = FollowLinks(path, old, exists);
  if (exists && !S_ISREG(old.st_mode)) throw EStreamError(NotRegularTargetMessage(path));
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  RemoveLeftovers(folder, start);

  const std::string name = target.filename().string();
  std::string pattern =
      (folder / ("." + name + "." + std::string(kTempRandom, 'X') + kTempSuffix)).string();
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::strlen(kTempSuffix)));
  if (fd < 0) CannotCreate(path);
  TempFile temp(fd, pattern);
  if (::flock(temp.fd(), LOCK_EX) != 0) CannotCreate(path);

  const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();
  if (::fchmod(temp.fd(), mode) != 0) CannotCreate(path);

  if (!WriteAll(temp.fd(), bytes.data(), bytes.size())) WriteFailed(path);
  if (::fsync(temp.fd()) != 0) WriteFailed(path);
  // Renamed while still open and locked: no other save may take it for a
  // leftover in between. The flush above has already seen every write error.
  if (::rename(temp.path().c_str(), target.c_str()) != 0) WriteFailed(path);
  temp.Renamed();
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace zv
