// The protocol file of a matrix document: the matrix, as its grid shows it,
// appended as one text record after every change. A document named PRN sends
// its records to the printer through the system's print spooler instead.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Fund/CodePage.h"
#include "Fund/Desktop.h"
#include "Fund/Files.h"
#include "Fund/Printer.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Matrix.h"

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

// The text right-aligned in a field of `width` bytes, not cut when longer.
void AppendField(std::string& out, const std::string& bytes, std::size_t width) {
  if (bytes.size() < width) out.append(width - bytes.size(), ' ');
  out += bytes;
}

}  // namespace

std::string matrixmsg::NoProtocolName(const std::string& caption) {
  return "Протокол документа \"" + caption + "\" невозможен: его заголовок не начинается с имени";
}

std::string TMatrix::ProtocolFileName() const {
  const std::string name = Name();
  if (name.empty()) return "";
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
  if (file.empty()) throw EInOutError(matrixmsg::NoProtocolName(Caption));
  if (file != kPrinterName) {
    AppendToFile(file, record);
    return;
  }
  // The printer gets the same text as a file would, in UTF-8, the one
  // encoding the spooler's text filter reads (a record in code page 1251
  // prints up to its first Cyrillic letter and no further).
  // One print job per record, as a file gets one append per record: the
  // record leaves the program when the change is made, so nothing waits in
  // memory for an end that a crash, a kill or a power cut never brings, and a
  // spooler's failure is reported at the change that met it.
  if (PrintText(Cp1251ToUtf8(record), documentState().PrintTimeLimit)) return;
  // No spooler took the record in time: it goes to a file instead of being
  // lost. (A spooler killed at the limit may have queued the job already; a
  // record printed and kept in the file both is better than one lost.)
  AppendToFile(kPrinterFallback, record);
  throw EInOutError(
      "Протокол не напечатан: служба печати (lp) недоступна. Запись добавлена в файл PRN.PTL");
}

}  // namespace zv
