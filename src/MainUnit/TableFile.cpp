#include "MainUnit/TableFile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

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
std::string Unreadable(const std::string& path) { return "Не удалось прочитать файл " + path; }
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

// The reason a path cannot be opened, from the error of looking it up.
[[noreturn]] void RefuseLookup(const std::error_code& ec, const std::string& path) {
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
    Refuse(tablefilemsg::Missing, path);
  if (ec == std::errc::permission_denied) Refuse(tablefilemsg::NoAccess, path);
  if (ec == std::errc::too_many_symbolic_link_levels) Refuse(tablefilemsg::LinkLoop, path);
  Refuse(tablefilemsg::Unreadable, path);
}

// The whole file, at most MaxTableFileBytes of it.
std::string ReadBounded(const std::string& path) {
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (errno != 0) RefuseLookup(std::error_code(errno, std::generic_category()), path);
    Refuse(tablefilemsg::Unreadable, path);
  }
  std::string text;
  char chunk[1 << 16];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
    if (std::int64_t(text.size()) > MaxTableFileBytes) Refuse(tablefilemsg::TooLong, path);
  }
  if (file.bad()) Refuse(tablefilemsg::Unreadable, path);
  return text;
}

}  // namespace

std::unique_ptr<TMassiv> ReadTableFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) RefuseLookup(ec, path);
  if (fs::is_directory(status)) Refuse(tablefilemsg::Directory, path);
  if (!fs::is_regular_file(status)) Refuse(tablefilemsg::NotRegular, path);
  // A file that says it is too long is not read at all (files of the kernel
  // say 0 and are read with the bound).
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > std::uintmax_t(MaxTableFileBytes)) Refuse(tablefilemsg::TooLong, path);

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
