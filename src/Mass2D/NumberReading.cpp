#include "Mass2D/NumberReading.h"

#include <charconv>
#include <string>

namespace zv {

namespace {

bool IsBlank(char c) { return c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Extended> ReadNumber(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);

  // Check the grammar ourselves: from_chars accepts forms (hex, "inf", "nan")
  // that a typed number must not be.
  std::size_t k = 0;
  bool negative = false;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) negative = t[k++] == '-';
  const std::size_t start = k;
  std::size_t digits = 0;
  while (k < t.size() && IsDigit(t[k])) ++k, ++digits;
  if (k < t.size() && t[k] == '.') {
    ++k;
    while (k < t.size() && IsDigit(t[k])) ++k, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (k < t.size() && (t[k] == 'E' || t[k] == 'e')) {
    ++k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    std::size_t expDigits = 0;
    while (k < t.size() && IsDigit(t[k])) ++k, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (k != t.size()) return std::nullopt;

  // from_chars reads neither a leading "+" nor a leading "."; give it digits.
  std::string body(t.substr(start));
  if (body.front() == '.') body.insert(body.begin(), '0');
  Extended value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<Extended> ReadTableField(std::string field) {
  if (auto v = ReadNumber(field)) return v;
  const auto comma = field.find(',');
  if (comma == std::string::npos) return std::nullopt;
  field[comma] = '.';
  return ReadNumber(field);
}

}  // namespace zv
