// The protocol file of a matrix document: the matrix, as its grid shows it,
// appended as one text record after every change. A document named PRN sends
// its records to the printer through the system's print spooler instead.

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Fund/CodePage.h"
#include "Fund/Desktop.h"
#include "Fund/Files.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Matrix.h"

extern char** environ;

namespace zv {

namespace {

// The name that means the printer, and the file its records go to when no
// spooler takes them.
constexpr const char* kPrinterName = "PRN";
constexpr const char* kPrinterFallback = "PRN.PTL";

// The record's line end.
constexpr const char* kLineEnd = "\r\n";

[[noreturn]] void RaiseFileError(const std::string& file, int error) {
  throw EInOutError("Протокол не записан в файл " + file + ": " + FileErrorReason(error));
}

std::string InDirectory(const std::string& file) {
  const std::string dir = Desktop().CurrentDirectory();
  if (dir.empty()) return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

// Appends the bytes to the file (created when missing; only a regular file,
// opened without blocking), all or nothing: a write that stops part way (a
// full disk, the file-size limit) is cut back to the old end, so the earlier
// records stay as they were and no half record remains.
void AppendToFile(const std::string& file, const std::string& bytes) {
  const std::string path = InDirectory(file);
  int error = 0;
  const int fd = OpenForAppending(path, error);
  if (fd < 0) RaiseFileError(file, error);
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    const int error = errno;
    ::close(fd);
    RaiseFileError(file, error);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      if (::ftruncate(fd, before.st_size) != 0) {
        // Nothing more can be done; the error below says the record failed.
      }
      ::close(fd);
      RaiseFileError(file, error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && errno != EINTR) RaiseFileError(file, errno);
}

// Hands the bytes to the print spooler: `lp` is started directly (no shell
// reads anything of ours) with the bytes on its standard input. True when it
// took them and finished without error.
bool PrintWithSpooler(const std::string& bytes) {
  // A socket rather than a pipe: sending with MSG_NOSIGNAL cannot raise
  // SIGPIPE in the program when the spooler ends before it read everything.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  // Its request number and complaints are not the program's output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "lp";
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (spawned != 0) {
    ::close(ends[0]);
    return false;
  }
  bool sent = true;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(ends[0], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sent = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::shutdown(ends[0], SHUT_WR);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(ends[0]);
  return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The text right-aligned in a field of `width` bytes, not cut when longer.
void AppendField(std::string& out, const std::string& bytes, std::size_t width) {
  if (bytes.size() < width) out.append(width - bytes.size(), ' ');
  out += bytes;
}

}  // namespace

std::string TMatrix::ProtocolFileName() const {
  const std::string name = Name();
  return name == kPrinterName ? name : name + ".PTL";
}

std::string TMatrix::ProtocolRecord() const {
  const TMassiv* A = Massiv();
  const std::int32_t m = A ? A->mRow() : 0;
  const std::int32_t n = A ? A->nCol() : 0;
  std::string out = "Matrix : " + Utf8ToCp1251(Caption) + kLineEnd;
  out += "Row, Column numbers: " + std::to_string(m) + " " + std::to_string(n) +
         "  Focused element : " + std::to_string(SGrid.Row()) + " " + std::to_string(SGrid.Col()) +
         kLineEnd;
  const std::int32_t relation = RelationColumn();
  out.reserve(out.size() +
              static_cast<std::size_t>(m + 1) * (static_cast<std::size_t>(n + 1) * 9 + 2));
  for (std::int32_t i = 0; i <= m; ++i) {
    for (std::int32_t j = 0; j <= n; ++j) {
      AppendField(out, Utf8ToCp1251(SGrid.Cells(j, i)), j == relation && j > 0 ? 2 : 8);
      out += '!';
    }
    out += kLineEnd;
  }
  return out;
}

void TMatrix::WriteProtocol() {
  if (!Massiv()) return;
  const std::string record = ProtocolRecord();
  const std::string file = ProtocolFileName();
  if (file != kPrinterName) {
    AppendToFile(file, record);
    return;
  }
  if (PrintWithSpooler(record)) return;
  // No spooler took the record: it goes to a file instead of being lost.
  AppendToFile(kPrinterFallback, record);
  throw EInOutError(
      "Протокол не напечатан: служба печати (lp) недоступна. Запись добавлена в файл PRN.PTL");
}

}  // namespace zv
