#include "MainUnit/TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "Fund/Files.h"
#include "MainUnit/Clipboard.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace tablefilemsg {
std::string Missing(const std::string& path) { return "Файл " + path + " не найден"; }
std::string Directory(const std::string& path) { return "Файл " + path + " - это каталог"; }
std::string NotRegular(const std::string& path) {
  return "Файл " + path + " - не обычный файл (устройство, канал или сокет)";
}
std::string NoAccess(const std::string& path) { return "Нет доступа к файлу " + path; }
std::string LinkLoop(const std::string& path) {
  return "Файл " + path + ": символические ссылки образуют петлю";
}
std::string Unreadable(const std::string& path, int error) {
  return "Не удалось прочитать файл " + path + ": " + FileErrorReason(error, FileUse::Reading);
}
std::string TooLong(const std::string& path) {
  return "Файл " + path + " слишком велик (больше 4 МБ)";
}
std::string Empty(const std::string& path) { return "Файл " + path + " пуст: в нем нет таблицы"; }
std::string NotTable(const std::string& path) {
  return "Файл " + path + " не содержит таблицы чисел";
}
std::string TooManyElements(const std::string& path) {
  return "Таблица в файле " + path + " больше 10920 элементов";
}
std::string OutOfRange(const std::string& path, std::int32_t row, std::int32_t col) {
  return "Файл " + path + ": число в строке " + std::to_string(row) + ", столбце " +
         std::to_string(col) + " вне диапазона элементов (Floating point overflow)";
}
}  // namespace tablefilemsg

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Refuse(std::string (*message)(const std::string&), const std::string& path) {
  RaiseMatrixError(message(path));
}

// The reason a path cannot be opened or read, from the system's error.
[[noreturn]] void RefuseLookup(int error, const std::string& path) {
  if (error == ENOENT || error == ENOTDIR) Refuse(tablefilemsg::Missing, path);
  if (error == EACCES || error == EPERM) Refuse(tablefilemsg::NoAccess, path);
  if (error == ELOOP) Refuse(tablefilemsg::LinkLoop, path);
  if (error == EISDIR) Refuse(tablefilemsg::Directory, path);
  if (error == NotRegularFile) Refuse(tablefilemsg::NotRegular, path);
  RaiseMatrixError(tablefilemsg::Unreadable(path, error));
}

// The whole file, at most MaxTableFileBytes of it. Only a regular file is
// read, opened without blocking (a pipe put there after the lookup cannot
// hang the program). A file that says it is too long is not read at all; a
// file that says it is shorter than it is (a file of the kernel says 0) is
// read to its end, within the bound.
std::string ReadBounded(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RefuseLookup(errno, path);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) RefuseLookup(errno, path);
  if (S_ISDIR(st.st_mode)) RefuseLookup(EISDIR, path);
  if (!S_ISREG(st.st_mode)) RefuseLookup(NotRegularFile, path);
  if (std::int64_t(st.st_size) > MaxTableFileBytes) Refuse(tablefilemsg::TooLong, path);
  std::string text;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RefuseLookup(errno, path);
    if (n == 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (std::int64_t(text.size()) > MaxTableFileBytes) Refuse(tablefilemsg::TooLong, path);
  }
  return text;
}

}  // namespace

std::unique_ptr<TMassiv> ReadTableFile(const std::string& path) {
  // Looked up before it is opened: a device or a pipe is refused unopened.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) RefuseLookup(ec.value(), path);
  if (fs::is_directory(status)) Refuse(tablefilemsg::Directory, path);
  if (!fs::is_regular_file(status)) Refuse(tablefilemsg::NotRegular, path);
  const TableText table = ReadTableText(ReadBounded(path));
  switch (table.status) {
    case TableTextStatus::Empty:
      Refuse(tablefilemsg::Empty, path);
    case TableTextStatus::NotTable:
      Refuse(tablefilemsg::NotTable, path);
    case TableTextStatus::TooLarge:
      Refuse(tablefilemsg::TooManyElements, path);
    case TableTextStatus::Table:
      break;
  }
  auto store = std::make_unique<TMassiv>(table.rows, table.cols, 0);
  std::size_t k = 0;
  for (std::int32_t i = 1; i <= table.rows; ++i) {
    for (std::int32_t j = 1; j <= table.cols; ++j) {
      try {
        store->SetElement(i, j, table.values[k++]);
      } catch (const EOverflow&) {
        RaiseMatrixError(tablefilemsg::OutOfRange(path, i, j));
      }
    }
  }
  return store;
}

}  // namespace zv
