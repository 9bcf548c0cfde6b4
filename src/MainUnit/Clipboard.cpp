#include "MainUnit/Clipboard.h"

#include <string_view>

#include "Fund/NumberText.h"
#include "Mass2D/Errors.h"
#include "Mass2D/NumberReading.h"

namespace zv {

namespace {

constexpr std::size_t kMaxLine = 255;

// Number of fields of a line, or -1 when a field is no number.
std::int32_t CountNumberFields(std::string_view rest) {
  std::int32_t count = 0;
  while (!rest.empty()) {
    const auto tab = rest.find('\t');
    if (!ReadTableField(std::string(rest.substr(0, tab)))) return -1;
    ++count;
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  }
  return count;
}

}  // namespace

std::vector<std::string> SplitClipboardLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, std::min(end - start, kMaxLine)));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

bool ParseClipboardTable(const std::vector<std::string>& lines, std::int32_t& rows,
                         std::int32_t& cols) {
  rows = 0;
  cols = 0;
  if (lines.empty()) return true;
  const std::int32_t first = CountNumberFields(lines.front());
  if (first <= 0) return false;
  for (std::size_t i = 1; i < lines.size(); ++i)
    if (CountNumberFields(lines[i]) != first) return false;
  rows = static_cast<std::int32_t>(lines.size());
  cols = first;
  return true;
}

std::unique_ptr<TMassiv> ClipboardMatrix(const std::string& text) {
  const auto lines = SplitClipboardLines(text);
  // A table that no store can hold is no table for the buffer; checking the
  // line count first keeps megabytes of text from being parsed in vain.
  if (lines.size() > std::size_t(MaxElements)) return nullptr;
  std::int32_t rows = 0, cols = 0;
  if (!ParseClipboardTable(lines, rows, cols)) return nullptr;
  if (std::int64_t(rows) * cols > MaxElements) return nullptr;
  try {
    return BuildClipboardMatrix(lines, rows, cols);
  } catch (const Exception&) {  // a value beyond the element range
    return nullptr;
  }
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
