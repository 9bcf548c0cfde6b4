#pragma once
// Small text helpers shared by the formula language, the documents and the
// dialogs: ASCII classes and case, and counting UTF-8 characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char UpperAsciiChar(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// ASCII upper case; other bytes unchanged. Formula texts and names are compared
// this way.
inline std::string UpperAscii(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpperAsciiChar(c);
  return s;
}

// Whether the two texts are equal when ASCII letters are compared without
// their case (other bytes must match exactly). Builds no strings.
constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (UpperAsciiChar(a[k]) != UpperAsciiChar(b[k])) return false;
  return true;
}

// Characters of a UTF-8 text: every byte that does not continue a character
// counts (a stray continuation-free byte counts as one).
constexpr std::int32_t Utf8Length(std::string_view text) {
  std::int32_t n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The text cut after its first `limit` characters, never inside a character.
inline std::string Utf8Prefix(std::string_view text, std::size_t limit) {
  std::size_t chars = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) {
      if (chars == limit) return std::string(text.substr(0, k));
      ++chars;
    }
  }
  return std::string(text);
}

}  // namespace zv
