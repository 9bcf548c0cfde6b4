/*
 * Scans number text by hand against one grammar, then lets from_chars compute the value. The scan
 * gives 0 or a 1-based error position, and the reader goes on only after a 0, so the trimmed text
 * it indexes is never empty. Table fields get a second try with their first comma turned into a
 * point.
 */
#include "Mass2D/NumberReading.h"

#include <charconv>
#include <string>

namespace zv {

namespace {

bool IsBlank(char c) { return c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::size_t NumberErrorPosition(std::string_view text, bool decimalComma) {
  const std::size_t n = text.size();
  std::size_t k = 0;
  while (k < n && IsBlank(text[k])) ++k;
  if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
  std::size_t digits = 0;
  while (k < n && IsDigit(text[k])) ++k, ++digits;
  if (k < n && (text[k] == '.' || (decimalComma && text[k] == ','))) {
    ++k;
    while (k < n && IsDigit(text[k])) ++k, ++digits;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass while "." stops at
  // position 2.
  if (digits == 0) return k + 1;
  if (k < n && (text[k] == 'E' || text[k] == 'e')) {
    ++k;
    if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
    std::size_t expDigits = 0;
    while (k < n && IsDigit(text[k])) ++k, ++expDigits;
    if (expDigits == 0) return k + 1;
  }
  const std::size_t end = k;
  while (k < n && IsBlank(text[k])) ++k;
  // Blanks may only end the text: "12 3" gives 3, the blank after the number, not the later digit.
  return k == n ? 0 : end + 1;
}

std::optional<Extended> ReadNumber(std::string_view text) {
  // Check the grammar ourselves: from_chars accepts forms (hex, "inf", "nan")
  // that a typed number must not be.
  if (NumberErrorPosition(text, false) != 0) return std::nullopt;
  std::size_t b = 0, e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);
  bool negative = false;
  std::size_t start = 0;
  if (t[0] == '+' || t[0] == '-') negative = t[start++] == '-';

  // from_chars reads neither a leading "+" nor a leading "."; give it digits.
  std::string body(t.substr(start));
  if (body.front() == '.') body.insert(body.begin(), '0');
  Extended value = 0;
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // A well-formed number outside the extended range ends here with no result.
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
