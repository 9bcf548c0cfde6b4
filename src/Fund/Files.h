#pragma once
// The file access of the program: a regular file opened for reading or for
// appending, and writing a file so that its previous contents are never lost.
// Nothing here opens anything but a regular file, and nothing blocks on a
// pipe or a device that happens to carry the name.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace zv {

// A regular file open for reading. Anything else (missing, a directory, a
// device or pipe that could block) gives "Cannot open file %s" with the
// reason (FileFailure::Open).
class TInputFile {
 public:
  explicit TInputFile(const std::string& path);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  std::FILE* Get() const { return file_; }
  std::uint64_t Size() const { return size_; }

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

// The error code of a file that exists but is no regular file (a directory, a
// device, a pipe or a socket); the system's own codes are positive.
inline constexpr int NotRegularFile = -1;

// Why a file operation failed, in the words of the program's own file
// messages: an errno value or NotRegularFile. A missing name is a missing
// file when reading, and a missing folder when writing (which creates the
// file).
enum class FileUse { Reading, Writing };
std::string FileErrorReason(int error, FileUse use = FileUse::Writing);

// The stream errors of the document files, each as the system words it
// ("Cannot open file %s", "Cannot create file %s", "Stream write error")
// followed by the file, where the words do not name it already, and the
// reason:
//   Cannot open file A.mtx: файл не найден
//   Cannot create file no/A.mtx: нет такого каталога
//   Stream write error: A.mtx: диск полон
enum class FileFailure { Open, Create, Write };
std::string FileFailureMessage(FileFailure failure, const std::string& path, int error);
// Raises EStreamError with that message.
[[noreturn]] void RaiseFileFailure(FileFailure failure, const std::string& path, int error);

// A regular file opened for appending, created when missing (0666 less the
// process's mask). Opening never blocks: a pipe, a device, a socket or a
// directory of that name is refused without being waited for. The descriptor,
// or -1 with `error` set (an errno value or NotRegularFile).
int OpenForAppending(const std::string& path, int& error);

// Reads the whole of a regular file of at most maxBytes into bytes, opened
// without blocking. False with `error` set when it cannot: an errno value,
// NotRegularFile, or EFBIG for a file larger than maxBytes.
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, int& error);

// The message of a save that was refused because its target is no regular
// file; nothing was changed.
std::string NotRegularTargetMessage(const std::string& path);

// Replaces the file's contents with bytes: they are written to a new file in
// the same folder, flushed to the disk, and only then renamed over the old
// file, so that a failure at any point leaves the old file as it was (and no
// new file behind). A symbolic link is followed: the file it leads to is
// replaced, the link stays. A target that exists but is no regular file (a
// pipe, a device, a socket, a directory) is refused with
// NotRegularTargetMessage before anything is written. A new file that cannot
// be made gives "Cannot create file %s"; a failing write, flush or rename
// gives "Stream write error"; both name the file (the path given, not the
// temporary) and the reason (FileFailure). A file that existed keeps its
// permissions.
//
// Temporaries that an earlier save in the same folder left behind (a killed
// program) are removed: those of the program's naming pattern that were last
// changed before this save began and that no running save holds.
void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes);

// A write beyond the process's file-size limit (ulimit -f) then fails as an
// error the program reports, instead of ending the program by SIGXFSZ with
// every unsaved document. Called once at start by each program.
void IgnoreFileSizeSignal();

}  // namespace zv
