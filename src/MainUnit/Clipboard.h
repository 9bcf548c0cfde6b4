#pragma once
// Exchange of the buffer matrix with the system clipboard's plain text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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

// Elements as full-precision texts with a decimal comma, a tab between the
// elements of a row, a carriage return (no line feed) after every row.
std::string ClipboardExportText(const TMassiv& store);

}  // namespace zv
