#include "Mass2D/ExactValue.h"

#include <cmath>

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
  // The decimal N / 10^k with the fewest digits after the point: a typed
  // value reads as the correctly rounded Extended quotient, narrowed, which
  // is what the test below computes (10^k and N are exact in Extended for
  // k <= 27). N is the nearest integer of v 10^k, since v lies within 2^-40
  // of N / 10^k relative and N has at most kExactDigits digits.
  constexpr double kLargest = 1e9;  // 10^kExactDigits
  const Extended value = v;
  Extended scale = 1;
  ExactInt power = 1;
  for (int k = 0; k <= 27; ++k, scale *= 10, power *= 10) {
    const Extended n = std::round(value * scale);
    if (std::fabs(n) >= kLargest) break;
    if (n != 0 && Real(n / scale).AsDouble() == v)
      return TExactValue::Of(ExactInt(static_cast<std::int64_t>(n)), power);
  }
  // Larger values of few digits (1.5E+12, 3E+20): N 10^k.
  scale = 10;
  power = 10;
  for (int k = 1; k <= 27 && std::fabs(value) >= scale; ++k, scale *= 10, power *= 10) {
    const Extended n = std::round(value / scale);
    if (std::fabs(n) >= kLargest) continue;
    if (Real(n * scale).AsDouble() == v)
      return TExactValue::Of(ExactInt(static_cast<std::int64_t>(n)) * power);
  }
  return {};
}

}  // namespace zv
