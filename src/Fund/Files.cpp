/*
 * Opens regular files for reading and replaces whole files by way of a temporary one. ReplaceFile
 * writes the new bytes under another name and renames that file over the target, so an error
 * before the rename leaves the old content untouched. TempFile owns the descriptor and the name
 * meanwhile and cleans up when an exception is thrown. Failures surface as EStreamError.
 */
#include "Fund/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "Fund/ObjectStream.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace {

[[noreturn]] void CannotCreate(const std::string& path) {
  throw EStreamError(FormatMessage(streammsg::CannotCreate, {path}));
}

[[noreturn]] void WriteFailed() { throw EStreamError(streammsg::WriteError); }

// Removes the temporary file unless the rename has consumed it.
class TempFile {
 public:
  TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // The descriptor is forgotten before the call, so the destructor cannot close it a second time
  // even when closing fails.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Renamed() { path_.clear(); }

 private:
  int fd_;
  std::string path_;
};

// One write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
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

}  // namespace

TInputFile::TInputFile(const std::string& path) {
  // Opened without blocking, so that a pipe without writer cannot hang the
  // program; only regular files are read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  // The tests run on the open descriptor, so the file checked is the file read. Once fdopen
  // succeeds, file_ owns the descriptor; until then it must be closed here.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
      (file_ = ::fdopen(fd, "rb")) == nullptr) {
    if (fd >= 0) ::close(fd);
    throw EStreamError(FormatMessage(streammsg::CannotOpen, {path}));
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
}

TInputFile::~TInputFile() {
  if (file_) std::fclose(file_);
}

void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // The temporary file shares the target's folder because a rename cannot cross file systems.
  // mkstemp fills in the X's in place, so pattern then holds the real name.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) CannotCreate(path);
  TempFile temp(fd, pattern);

  struct stat old {};
  // mkstemp creates a private file, so the old file's permissions are carried over explicitly.
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  if (::fchmod(temp.fd(), mode) != 0) CannotCreate(path);

  if (!WriteAll(temp.fd(), bytes.data(), bytes.size())) WriteFailed();
  // Synced before the rename, so that the target's name does not come to stand for data not yet on
  // disk.
  if (::fsync(temp.fd()) != 0) WriteFailed();
  if (!temp.Close()) WriteFailed();
  if (::rename(temp.path().c_str(), path.c_str()) != 0) WriteFailed();
  temp.Renamed();
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace zv
