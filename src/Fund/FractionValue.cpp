#include "Fund/FractionValue.h"

#include <cstdlib>
#include <numeric>
#include <string_view>

#include "Fund/NumberText.h"

namespace zv {

namespace {

using Wide = __int128;
constexpr Wide kLimit = Wide{1} << 62;

// A whole number of the text from `at`, moving `at` past it; none when there
// is no digit or the number is too large.
std::optional<Wide> Digits(std::string_view text, std::size_t& at) {
  Wide v = 0;
  const std::size_t first = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    v = v * 10 + (text[at] - '0');
    if (v > kLimit) return std::nullopt;
    ++at;
  }
  if (at == first) return std::nullopt;
  return v;
}

bool Expect(std::string_view text, std::size_t& at, std::string_view what) {
  if (text.substr(at, what.size()) != what) return false;
  at += what.size();
  return true;
}

}  // namespace

std::optional<TFraction> FractionValue(Real x) {
  const std::string text = FractionText(x);
  if (text.empty() || text == "0") return std::nullopt;
  std::string_view t = text;
  std::size_t at = 0;
  const bool negative = Expect(t, at, "-");
  const bool scaled = Expect(t, at, "(");
  // [a+]b/c
  Wide a = 0;
  auto first = Digits(t, at);
  if (!first) return std::nullopt;
  Wide b = *first;
  if (Expect(t, at, "+")) {
    a = b;
    auto next = Digits(t, at);
    if (!next) return std::nullopt;
    b = *next;
  }
  if (!Expect(t, at, "/")) return std::nullopt;
  const auto c = Digits(t, at);
  if (!c || *c == 0) return std::nullopt;
  int power = 0;
  if (scaled) {
    if (!Expect(t, at, ")*E")) return std::nullopt;
    const bool down = Expect(t, at, "-");
    if (!down) Expect(t, at, "+");
    const auto y = Digits(t, at);
    if (!y || *y > 30) return std::nullopt;
    power = down ? -int(*y) : int(*y);
  }
  if (at != t.size()) return std::nullopt;

  Wide num = a * *c + b, den = *c;
  for (; power > 0; --power) num *= 10;
  for (; power < 0; ++power) den *= 10;
  if (num > kLimit || den > kLimit) return std::nullopt;
  const Wide g = std::gcd(static_cast<std::int64_t>(num), static_cast<std::int64_t>(den));
  num /= g, den /= g;
  if (den == 1) return std::nullopt;
  return TFraction{static_cast<std::int64_t>(negative ? -num : num),
                   static_cast<std::int64_t>(den)};
}

std::string FractionOrGridText(Real x) {
  std::string grid = NumberText(x, 8, 1);
  if (const auto f = FractionValue(x)) {
    // A fraction longer than the decimal text (592523/49999995 for a rotation's
    // sine of 0.01185) is a coincidence of digits, not what a reader wants.
    std::string p = std::to_string(f->Numerator) + "/" + std::to_string(f->Denominator);
    if (p.size() <= grid.size()) return p;
  }
  return grid;
}

}  // namespace zv
