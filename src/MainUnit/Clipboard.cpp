#include "MainUnit/Clipboard.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "Fund/NumberText.h"
#include "Mass2D/Errors.h"
#include "Mass2D/NumberReading.h"

namespace zv {

namespace {

// Where and why reading a table stopped.
struct TStop {
  enum class Kind { None, EmptyLine, EmptyField, NotANumber, Shorter, Longer, OutOfRange, TooLarge };
  Kind kind = Kind::None;
  std::int64_t line = 0;
  std::int64_t field = 0;
};

// Number of fields of a line, or -1 when a field is no number (its 1-based
// position then goes to badField). With values, the fields' values are
// appended to it. Reading stops after room + 1 fields (the count then says
// that the line holds more than room).
std::int32_t ReadNumberFields(std::string_view rest, std::vector<Extended>* values,
                              std::int64_t room = std::numeric_limits<std::int32_t>::max() - 1,
                              std::int32_t* badField = nullptr) {
  std::int32_t count = 0;
  while (!rest.empty()) {
    if (count > room) return count;
    const auto tab = rest.find('\t');
    const auto value = ReadTableField(std::string(rest.substr(0, tab)));
    if (!value) {
      if (badField) *badField = count + 1;
      return -1;
    }
    if (values) values->push_back(*value);
    ++count;
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  }
  return count;
}

// Why line number `line` (1-based) of `cols` expected fields was refused
// when it read as `fields` (-1: field badField is no number).
TStop LineStop(std::string_view text, std::int64_t line, std::int32_t fields, std::int32_t cols,
               std::int32_t badField) {
  using K = TStop::Kind;
  if (text.empty()) return {K::EmptyLine, line, 0};
  if (fields < 0) {
    // The field as it stands in the line: blanks alone are no number either,
    // but they look like an empty cell.
    std::string_view rest = text;
    for (std::int32_t k = 1; k < badField; ++k) rest = rest.substr(rest.find('\t') + 1);
    const std::string_view field = rest.substr(0, rest.find('\t'));
    const bool blank = field.find_first_not_of(' ') == std::string_view::npos;
    return {blank ? K::EmptyField : K::NotANumber, line, badField};
  }
  // A spreadsheet writes an empty last cell as a tab at the end of the line.
  if (fields < cols && text.back() == '\t') return {K::EmptyField, line, fields + 1};
  return {fields < cols ? K::Shorter : K::Longer, line, 0};
}

// ParseClipboardTable's check in one pass over the fields. With values, it
// also collects the elements row by row, and gives up (false) as soon as the
// table has more than limit elements. With stop, it says why it gave up.
bool ReadTable(const std::vector<std::string>& lines, std::int32_t& rows, std::int32_t& cols,
               std::vector<Extended>* values, std::int64_t limit, TStop* stop = nullptr) {
  rows = 0;
  cols = 0;
  if (lines.empty()) return true;
  TStop ignored;
  TStop& why = stop ? *stop : ignored;
  std::int32_t bad = 0;
  const std::int32_t first =
      ReadNumberFields(lines.front(), values, values ? limit : std::int64_t{std::numeric_limits<std::int32_t>::max()} - 1, &bad);
  if (first <= 0) {
    why = LineStop(lines.front(), 1, first, 1, bad);
    return false;
  }
  if (values && first > limit) {
    why = {TStop::Kind::TooLarge, 1, 0};
    return false;
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (values && std::int64_t(i + 1) * first > limit) {
      why = {TStop::Kind::TooLarge, std::int64_t(i + 1), 0};
      return false;
    }
    const std::int32_t fields = ReadNumberFields(lines[i], values, first, &bad);
    if (fields != first) {
      why = LineStop(lines[i], std::int64_t(i + 1), fields, first, bad);
      return false;
    }
  }
  rows = static_cast<std::int32_t>(lines.size());
  cols = first;
  return true;
}

std::string Refusal(const TStop& stop) {
  using K = TStop::Kind;
  switch (stop.kind) {
    case K::EmptyLine:
      return clipmsg::EmptyLine(stop.line);
    case K::EmptyField:
      return clipmsg::EmptyField(stop.line);
    case K::NotANumber:
      return clipmsg::NotANumber(stop.line, stop.field);
    case K::Shorter:
      return clipmsg::ShorterLine(stop.line);
    case K::Longer:
      return clipmsg::LongerLine(stop.line);
    case K::OutOfRange:
      return clipmsg::OutOfRange(stop.line, stop.field);
    case K::TooLarge:
      return clipmsg::TooLarge();
    case K::None:
      break;
  }
  return {};
}

}  // namespace

namespace clipmsg {
std::string EmptyLine(std::int64_t line) {
  return "Буфер обмена: не таблица чисел — пустая строка " + std::to_string(line);
}
std::string EmptyField(std::int64_t line) {
  return "Буфер обмена: не таблица чисел — пустое поле в строке " + std::to_string(line);
}
std::string NotANumber(std::int64_t line, std::int64_t field) {
  return "Буфер обмена: не таблица чисел — не число в строке " + std::to_string(line) +
         ", поле " + std::to_string(field);
}
std::string ShorterLine(std::int64_t line) {
  return "Буфер обмена: не таблица чисел — строка " + std::to_string(line) + " короче первой";
}
std::string LongerLine(std::int64_t line) {
  return "Буфер обмена: не таблица чисел — строка " + std::to_string(line) + " длиннее первой";
}
std::string OutOfRange(std::int64_t line, std::int64_t field) {
  return "Буфер обмена: число вне диапазона в строке " + std::to_string(line) + ", поле " +
         std::to_string(field);
}
std::string TooLarge() {
  return "Буфер обмена: в таблице больше " + std::to_string(MaxElements) + " чисел";
}
}  // namespace clipmsg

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
  return ReadClipboardMatrix(text).Store;
}

TClipboardReading ReadClipboardMatrix(const std::string& text) {
  TClipboardReading reading;
  const auto lines = SplitClipboardLines(text);
  // A table that no store can hold is no table for the buffer; checking the
  // line count first keeps megabytes of text from being parsed in vain.
  if (lines.size() > std::size_t(MaxElements)) {
    reading.Refusal = clipmsg::TooLarge();
    return reading;
  }
  // One pass reads and checks every field; the store is filled from the
  // values it collected.
  std::int32_t rows = 0, cols = 0;
  std::vector<Extended> values;
  TStop stop;
  if (!ReadTable(lines, rows, cols, &values, MaxElements, &stop)) {
    reading.Refusal = Refusal(stop);
    return reading;
  }
  if (std::int64_t(rows) * cols > MaxElements) {
    reading.Refusal = clipmsg::TooLarge();
    return reading;
  }
  auto store = std::make_unique<TMassiv>(rows, cols, 0);
  std::size_t k = 0;
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) {
      try {
        store->SetElement(i, j, values[k++]);
      } catch (const Exception&) {  // a value beyond the element range
        reading.Refusal = clipmsg::OutOfRange(i, j);
        return reading;
      }
    }
  reading.Store = std::move(store);
  return reading;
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
