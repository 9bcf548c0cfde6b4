#pragma once
// Exact rational values beside the element values.
//
// The elimination steps of a course work on small integers and short
// decimals, whose results are rationals of modest size. Floating point cannot
// tell a cancelled zero from a true value that lies as near to 0 (the error
// bounds of ElementKernels.h come close, but not all the way); the exact
// rational of the same steps can. TExactValue is that rational: numerator and
// denominator in 128 bits, always reduced, the denominator positive. A result
// that would not fit is *unknown*, never a wrong exact value, and an unknown
// operand makes every result unknown, so that an exact value is always the
// exact outcome of the steps taken.

#include <cstdint>

#include "Mass2D/Real.h"

namespace zv {

using ExactInt = __int128;

class TExactValue {
 public:
  // Unknown.
  constexpr TExactValue() = default;
  // n / d reduced; unknown for d = 0 or when a part lies outside the range
  // +-(2^127 - 1) (the one value whose negation overflows is left out, so
  // that signs can always be changed).
  static TExactValue Of(ExactInt n, ExactInt d = 1);

  bool Known() const { return den_ > 0; }
  bool IsZero() const { return den_ > 0 && num_ == 0; }
  // The parts of a known value (a reduced fraction, Denominator() > 0).
  ExactInt Numerator() const { return num_; }
  ExactInt Denominator() const { return den_; }

  friend bool operator==(const TExactValue&, const TExactValue&) = default;

  friend TExactValue operator+(const TExactValue& a, const TExactValue& b);
  friend TExactValue operator-(const TExactValue& a, const TExactValue& b);
  friend TExactValue operator*(const TExactValue& a, const TExactValue& b);
  // Unknown for a zero divisor.
  friend TExactValue operator/(const TExactValue& a, const TExactValue& b);
  TExactValue operator-() const;

  // The greatest integer not above the value.
  TExactValue Floor() const;

 private:
  constexpr TExactValue(ExactInt n, ExactInt d) : num_(n), den_(d) {}
  ExactInt num_ = 0;
  ExactInt den_ = 0;  // 0: unknown
};

// The exact value an element stands for when it was set by hand (typed,
// pasted, read from a file, made by a formula): the decimal of at most
// kExactDigits significant digits, or the integer below 2^40, that reads back
// to the same element value, as a typed 0.1, 12.5 or -3 does (1/10, 25/2,
// -3). Other values (a computed 1/3, a value with more digits than a student
// types) are unknown: the rule of the error bounds decides for them.
inline constexpr int kExactDigits = 9;
TExactValue ExactOfElement(Real x);

}  // namespace zv
