#pragma once
// Reading a table file: a table of numbers in the clipboard's text format
// (tab-separated fields, decimal point or comma, CR, LF or CR LF line ends)
// from a regular file of bounded size. The terminal tool opens its tables
// with it.

#include <cstdint>
#include <memory>
#include <string>

#include "Mass2D/Massiv.h"

namespace zv {

// A table of MaxElements elements in full precision takes about 24 characters
// a field, some 260 KB; no table a store can hold needs more than this.
inline constexpr std::int64_t MaxTableFileBytes = std::int64_t{4} << 20;

// The messages, each naming the file and the reason.
namespace tablefilemsg {
std::string Missing(const std::string& path);
std::string Directory(const std::string& path);
std::string NotRegular(const std::string& path);
std::string NoAccess(const std::string& path);
std::string LinkLoop(const std::string& path);
// Any other failure to read, with the system's reason.
std::string Unreadable(const std::string& path, int error);
std::string TooLong(const std::string& path);
std::string Empty(const std::string& path);
std::string NotTable(const std::string& path);
std::string TooManyElements(const std::string& path);
// A number beyond the element range, at its row and column of the table.
std::string OutOfRange(const std::string& path, std::int32_t row, std::int32_t col);
}  // namespace tablefilemsg

// The table of the file as a new store. Raises EMatrixError with one of the
// messages above (a value beyond the element range too). Only a regular file is opened (a device or
// a pipe could give no end or wait for ever), no more than MaxTableFileBytes of it is read, and the
// reading of the table stops at the first line that breaks the element limit.
std::unique_ptr<TMassiv> ReadTableFile(const std::string& path);

}  // namespace zv
