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

// Lines end at CR, LF or CR LF; a line longer than maxLine characters is cut
// after its maxLine-th (the clipboard's lines are read whole). A final line
// end adds no empty line.
std::vector<std::string> SplitClipboardLines(const std::string& text,
                                             std::size_t maxLine = std::string::npos);

// True when the lines form a table of numbers: every line has the same, non-zero
// number of tab-separated fields, each a decimal number (with "." or ","). No
// lines form the empty table. rows and cols receive its size.
bool ParseClipboardTable(const std::vector<std::string>& lines, std::int32_t& rows,
                         std::int32_t& cols);

// The store of a clipboard text, or nothing when the text is no table or the
// table does not fit a store (too many elements, values out of range).
std::unique_ptr<TMassiv> ClipboardMatrix(const std::string& text);

// The same with the reason a text was not taken, as the hint line says it
// (clipmsg below); the reason is empty when the store was made.
struct TClipboardReading {
  std::unique_ptr<TMassiv> Store;
  std::string Refusal;
};
TClipboardReading ReadClipboardMatrix(const std::string& text);

// Why a clipboard text did not become the buffer: short lines for the hint
// line, with the line (and field) where the reading stopped, 1-based.
namespace clipmsg {
std::string EmptyLine(std::int64_t line);
std::string EmptyField(std::int64_t line);
std::string NotANumber(std::int64_t line, std::int64_t field);
std::string ShorterLine(std::int64_t line);
std::string LongerLine(std::int64_t line);
std::string OutOfRange(std::int64_t line, std::int64_t field);
std::string TooLarge();
}  // namespace clipmsg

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
