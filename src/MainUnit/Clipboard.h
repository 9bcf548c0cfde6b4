#pragma once
// Exchange of the buffer matrix with the system clipboard's plain text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Mass2D/Massiv.h"

namespace zv {

// Lines end at CR, LF or CR LF; a line longer than maxLine characters (255 for
// the clipboard) is cut after its maxLine-th. A final line end adds no empty
// line.
std::vector<std::string> SplitClipboardLines(const std::string& text, std::size_t maxLine = 255);

// True when the lines form a table of numbers: every line has the same, non-zero
// number of tab-separated fields, each a decimal number (with "." or ","). No
// lines form the empty table. rows and cols receive its size.
bool ParseClipboardTable(const std::vector<std::string>& lines, std::int32_t& rows,
                         std::int32_t& cols);

// The store of a clipboard text, or nothing when the text is no table or the
// table does not fit a store (too many elements, values out of range).
std::unique_ptr<TMassiv> ClipboardMatrix(const std::string& text);

// A table text read line by line, as a table file holds it: the clipboard's
// lines and fields, lines of any length, the empty lines at the end ignored.
// Reading stops at the first line that makes the table larger than limit
// elements, so a large text costs no more than its first lines.
enum class TableTextStatus {
  Table,     // rows x cols elements, row by row in values
  Empty,     // nothing but line ends
  NotTable,  // a field that is no number, or lines of different lengths
  TooLarge,  // more than limit elements
};
struct TableText {
  TableTextStatus status = TableTextStatus::Table;
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::vector<Extended> values;
};
TableText ReadTableText(std::string_view text, std::int64_t limit = MaxElements);

// Elements as full-precision texts with a decimal comma, a tab between the
// elements of a row, a carriage return (no line feed) after every row.
std::string ClipboardExportText(const TMassiv& store);

}  // namespace zv
