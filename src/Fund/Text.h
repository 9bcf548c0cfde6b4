#pragma once
// Small text helpers shared by the formula language, the documents and the
// dialogs: ASCII classes and case, and counting UTF-8 characters.

#include <cstddef>
#include <string_view>

namespace zv {

// Whether the two texts are equal when ASCII letters are compared without
// their case (other bytes must match exactly). Builds no strings.
constexpr bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    char x = a[k], y = b[k];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace zv
