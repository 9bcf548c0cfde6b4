#include "Mass2D/ExactValue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace zv {

namespace {

using Unsigned = unsigned __int128;

constexpr ExactInt kLeast = ExactInt(Unsigned(1) << 127);  // -2^127

Unsigned Magnitude(ExactInt v) { return v < 0 ? Unsigned(0) - Unsigned(v) : Unsigned(v); }

Unsigned Gcd(Unsigned a, Unsigned b) {
  while (b != 0) {
    const Unsigned t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// a * b and a + b with the overflow reported; -2^127 counts as an overflow,
// so that every part keeps a negation.
bool Multiply(ExactInt a, ExactInt b, ExactInt& r) {
  return !__builtin_mul_overflow(a, b, &r) && r != kLeast;
}
bool Add(ExactInt a, ExactInt b, ExactInt& r) {
  return !__builtin_add_overflow(a, b, &r) && r != kLeast;
}

// 10^k for k = 0 ... 28, exact in Extended up to 10^27 (5^27 < 2^64).
Extended Power10(int k) {
  static const auto table = [] {
    std::array<Extended, 29> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
  }();
  return table[std::size_t(k)];
}

}  // namespace

TExactValue TExactValue::Of(ExactInt n, ExactInt d) {
  if (d == 0 || n == kLeast || d == kLeast) return {};
  if (d < 0) n = -n, d = -d;
  const ExactInt g = ExactInt(Gcd(Magnitude(n), Unsigned(d)));
  return TExactValue(n / g, d / g);
}

TExactValue TExactValue::operator-() const { return TExactValue(-num_, den_); }

// a/b + c/d with g = gcd(b, d): (a (d/g) + c (b/g)) / (b/g d), where the
// numerator t and the denominator share at most the factors of g, so one
// more gcd of t and g reduces it (and keeps the products small).
TExactValue operator+(const TExactValue& x, const TExactValue& y) {
  if (!x.Known() || !y.Known()) return {};
  if (x.num_ == 0) return y;
  if (y.num_ == 0) return x;
  const ExactInt g = ExactInt(Gcd(Unsigned(x.den_), Unsigned(y.den_)));
  const ExactInt xs = y.den_ / g, ys = x.den_ / g;
  ExactInt p, q, t;
  if (!Multiply(x.num_, xs, p) || !Multiply(y.num_, ys, q) || !Add(p, q, t)) return {};
  if (t == 0) return TExactValue(0, 1);
  const ExactInt h = ExactInt(Gcd(Magnitude(t), Unsigned(g)));
  ExactInt den;
  if (!Multiply(x.den_ / g, y.den_ / h, den)) return {};
  return TExactValue(t / h, den);
}

TExactValue operator-(const TExactValue& x, const TExactValue& y) { return x + (-y); }

// Cross-cancellation first: (a / gcd(a, d)) (c / gcd(c, b)) over
// (b / gcd(c, b)) (d / gcd(a, d)) is reduced, and the products are no larger
// than the result's parts.
TExactValue operator*(const TExactValue& x, const TExactValue& y) {
  if (!x.Known() || !y.Known()) return {};
  if (x.num_ == 0 || y.num_ == 0) return TExactValue(0, 1);
  const ExactInt g1 = ExactInt(Gcd(Magnitude(x.num_), Unsigned(y.den_)));
  const ExactInt g2 = ExactInt(Gcd(Magnitude(y.num_), Unsigned(x.den_)));
  ExactInt num, den;
  if (!Multiply(x.num_ / g1, y.num_ / g2, num) || !Multiply(x.den_ / g2, y.den_ / g1, den))
    return {};
  return TExactValue(num, den);
}

TExactValue operator/(const TExactValue& x, const TExactValue& y) {
  if (!y.Known() || y.num_ == 0) return {};
  const TExactValue reciprocal =
      y.num_ < 0 ? TExactValue(-y.den_, -y.num_) : TExactValue(y.den_, y.num_);
  return x * reciprocal;
}

TExactValue TExactValue::Floor() const {
  if (!Known()) return {};
  ExactInt q = num_ / den_;  // towards zero
  if (num_ % den_ != 0 && num_ < 0) --q;
  return TExactValue(q, 1);
}

TExactValue ExactOfElement(Real x) {
  const double v = x.AsDouble();
  if (v == 0) return TExactValue::Of(0);
  // Every integer below 2^40 is an element value exactly, so it stands for
  // itself whatever was typed.
  if (std::fabs(v) < 0x1p40 && v == std::trunc(v)) return TExactValue::Of(ExactInt(v));
  // A decimal of at most kExactDigits significant digits is N / 10^s for the
  // s that gives N exactly kExactDigits digits (trailing zeros allowed), and
  // then N is the integer nearest to v 10^s, since v lies within 2^-40 of it
  // relative. A typed value reads as the correctly rounded Extended value,
  // narrowed, which is what the test below computes: N and 10^|s| are exact
  // in Extended for |s| <= 27, and so is their correctly rounded quotient or
  // product.
  constexpr Extended kLeast = 1e8L, kLargest = 1e9L;  // N has 9 digits
  constexpr int kScales = 27;
  const Extended value = v;
  int s = kExactDigits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(v))));
  // Below 1e-19 the scale stops at 10^27, and N has fewer digits.
  if (s < -kScales) return {};
  s = std::min(s, kScales);
  auto scaled = [&](int t) {
    const Extended power = Power10(t < 0 ? -t : t);
    return std::round(t < 0 ? value / power : value * power);
  };
  Extended n = scaled(s);
  // log10 may miss by one next to a power of ten.
  if (std::fabs(n) >= kLargest) n = scaled(--s);
  if (std::fabs(n) < kLeast && s < kScales) n = scaled(++s);
  if (s < -kScales || n == 0 || std::fabs(n) >= kLargest) return {};
  const Extended power = Power10(s < 0 ? -s : s);
  if (Real(s < 0 ? n * power : n / power).AsDouble() != v) return {};
  const ExactInt numerator = static_cast<std::int64_t>(n);
  ExactInt p = 1;
  for (int k = 0; k < (s < 0 ? -s : s); ++k) p *= 10;
  return s < 0 ? TExactValue::Of(numerator * p) : TExactValue::Of(numerator, p);
}

}  // namespace zv
