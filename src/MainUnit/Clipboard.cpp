#include "MainUnit/Clipboard.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "Fund/NumberText.h"
#include "Mass2D/Errors.h"
#include "Mass2D/NumberReading.h"

namespace zv {

namespace {

// Number of fields of a line, or -1 when a field is no number. With values,
// the fields' values are appended to it. Reading stops after room + 1 fields
// (the count then says that the line holds more than room).
std::int32_t ReadNumberFields(std::string_view rest, std::vector<Extended>* values,
                              std::int64_t room = std::numeric_limits<std::int32_t>::max() - 1) {
  std::int32_t count = 0;
  while (!rest.empty()) {
    if (count > room) return count;
    const auto tab = rest.find('\t');
    const auto value = ReadTableField(std::string(rest.substr(0, tab)));
    if (!value) return -1;
    if (values) values->push_back(*value);
    ++count;
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  }
  return count;
}

// ParseClipboardTable's check in one pass over the fields. With values, it
// also collects the elements row by row, and gives up (false) as soon as the
// table has more than limit elements.
bool ReadTable(const std::vector<std::string>& lines, std::int32_t& rows, std::int32_t& cols,
               std::vector<Extended>* values, std::int64_t limit) {
  rows = 0;
  cols = 0;
  if (lines.empty()) return true;
  const std::int32_t first = ReadNumberFields(lines.front(), values);
  if (first <= 0) return false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (values && std::int64_t(i + 1) * first > limit) return false;
    if (ReadNumberFields(lines[i], values) != first) return false;
  }
  rows = static_cast<std::int32_t>(lines.size());
  cols = first;
  return true;
}

}  // namespace

std::vector<std::string> SplitClipboardLines(const std::string& text, std::size_t maxLine) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, std::min(end - start, maxLine)));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

bool ParseClipboardTable(const std::vector<std::string>& lines, std::int32_t& rows,
                         std::int32_t& cols) {
  return ReadTable(lines, rows, cols, nullptr, 0);
}

std::unique_ptr<TMassiv> ClipboardMatrix(const std::string& text) {
  const auto lines = SplitClipboardLines(text);
  // A table that no store can hold is no table for the buffer; checking the
  // line count first keeps megabytes of text from being parsed in vain.
  if (lines.size() > std::size_t(MaxElements)) return nullptr;
  // One pass reads and checks every field; the store is filled from the
  // values it collected.
  std::int32_t rows = 0, cols = 0;
  std::vector<Extended> values;
  if (!ReadTable(lines, rows, cols, &values, MaxElements)) return nullptr;
  if (std::int64_t(rows) * cols > MaxElements) return nullptr;
  try {
    auto store = std::make_unique<TMassiv>(rows, cols, 0);
    std::size_t k = 0;
    for (std::int32_t i = 1; i <= rows; ++i)
      for (std::int32_t j = 1; j <= cols; ++j) store->SetElement(i, j, values[k++]);
    return store;
  } catch (const Exception&) {  // a value beyond the element range
    return nullptr;
  }
}

TableText ReadTableText(std::string_view text, std::int64_t limit) {
  TableText t;
  std::int64_t emptyLines = 0;  // empty lines not yet followed by a field
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
    if (line.empty()) {
      ++emptyLines;
      continue;
    }
    // An empty line inside the table is a row without fields.
    if (emptyLines > 0) {
      t.status = TableTextStatus::NotTable;
      return t;
    }
    const std::int64_t room = limit - std::int64_t(t.rows) * std::max(t.cols, 1);
    const std::int32_t fields = ReadNumberFields(line, &t.values, t.rows == 0 ? limit : t.cols);
    if (fields < 0 || (t.rows > 0 && fields != t.cols)) {
      t.status = TableTextStatus::NotTable;
      return t;
    }
    if (fields > room) {
      t.status = TableTextStatus::TooLarge;
      return t;
    }
    t.cols = fields;
    ++t.rows;
  }
  t.status = t.rows > 0 ? TableTextStatus::Table : TableTextStatus::Empty;
  return t;
}

std::string ClipboardExportText(const TMassiv& store) {
  std::string text;
  for (std::int32_t i = 1; i <= store.mRow(); ++i) {
    for (std::int32_t j = 1; j <= store.nCol(); ++j) {
      std::string element = NumberText(store.Element(i, j), 0, 0);
      if (j < store.nCol()) element += '\t';
      const auto point = element.find('.');
      if (point != std::string::npos) element[point] = ',';
      text += element;
    }
    text += '\r';
  }
  return text;
}

}  // namespace zv
