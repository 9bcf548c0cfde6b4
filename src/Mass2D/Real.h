#pragma once
// The element type: a 48-bit real with a 39-bit fraction, an exponent biased by
// 129 and no negative zero, infinity or NaN. Arithmetic is done in Extended
// (80-bit) precision; a value enters a Real only by narrowing.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zv {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the 80-bit x87 format (64-bit significand)");

// The six bytes of the stored element format, little-endian.
using RealBytes = std::array<std::uint8_t, 6>;

class Real {
 public:
  constexpr Real() = default;
  // Narrowing: rounds on the first dropped bit (ties away from zero), gives zero
  // below 2^-128 and raises EOverflow from 2^127 on and for infinities and NaN.
  Real(Extended x) : value_(Narrow(x)) {}  // NOLINT(google-explicit-constructor)

  // Widening is exact.
  operator Extended() const { return value_; }  // NOLINT(google-explicit-constructor)
  // Every element value is exactly a double, so reading one is a plain load.
  constexpr double AsDouble() const { return value_; }
  constexpr bool IsZero() const { return value_ == 0.0; }

  constexpr RealBytes Bytes() const;
  static constexpr Real FromBytes(const RealBytes& bytes);
  // Narrowing from the ten bytes of an extended value as files store it (the
  // same rule as from an Extended, without loading it into the FPU).
  static Real FromExtendedBytes(const std::uint8_t* ten) {
    std::uint64_t significand;
    std::uint16_t signExponent;
    std::memcpy(&significand, ten, 8);
    std::memcpy(&signExponent, ten + 8, 2);
    return Real(NarrowBits(significand, signExponent), Exact{});
  }

 private:
  // The element value nearest to x by the narrowing rule, as a double.
  static double Narrow(Extended x);
  // The same from the parts of the x87 layout.
  static double NarrowBits(std::uint64_t significand, std::uint16_t signExponent);

  struct Exact {};
  constexpr Real(double exact, Exact) : value_(exact) {}

  static constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 39) - 1;
  double value_ = 0.0;
};

constexpr RealBytes Real::Bytes() const {
  RealBytes b{};
  if (value_ == 0.0) return b;
  const auto bits = std::bit_cast<std::uint64_t>(value_);
  const auto exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023 + 129;
  std::uint64_t group = (bits >> 13) & kFractionMask;
  if (bits >> 63) group |= std::uint64_t{1} << 39;
  b[0] = static_cast<std::uint8_t>(exponent);
  for (int k = 1; k <= 5; ++k) b[k] = static_cast<std::uint8_t>(group >> (8 * (k - 1)));
  return b;
}

constexpr Real Real::FromBytes(const RealBytes& b) {
  if (b[0] == 0) return Real();
  std::uint64_t group = 0;
  for (int k = 5; k >= 1; --k) group = (group << 8) | b[k];
  const std::uint64_t sign = group >> 39;
  const std::uint64_t fraction = group & kFractionMask;
  const std::uint64_t exponent = std::uint64_t(b[0]) - 129 + 1023;
  return Real(std::bit_cast<double>((sign << 63) | (exponent << 52) | (fraction << 13)), Exact{});
}

// Raises EOverflow (kept out of line so that narrowing stays small enough to
// inline everywhere).
[[noreturn]] void RaiseNarrowingOverflow();

inline double Real::Narrow(Extended x) {
  // The x87 extended layout: 64-bit significand with an explicit leading bit,
  // then 15 exponent bits (bias 16383) and the sign.
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return NarrowBits(significand, signExponent);
}

inline double Real::NarrowBits(std::uint64_t significand, std::uint16_t signExponent) {
  const int biased = signExponent & 0x7FFF;
  int e = biased - 16254;  // element exponent, bias 129
  if (e <= 0) return 0.0;
  if (e >= 256) RaiseNarrowingOverflow();  // also infinities and NaN (biased 0x7FFF)
  std::uint64_t fraction = (significand >> 24) & kFractionMask;
  if (significand & (std::uint64_t{1} << 23)) {  // the first dropped bit rounds away
    ++fraction;
    if (fraction > kFractionMask) {
      fraction = 0;
      if (++e == 256) RaiseNarrowingOverflow();
    }
  }
  const std::uint64_t sign = signExponent >> 15;
  const std::uint64_t exponent = std::uint64_t(e) - 129 + 1023;
  return std::bit_cast<double>((sign << 63) | (exponent << 52) | (fraction << 13));
}

// Absolute thresholds of the numerical code: the element values nearest to
// 1e-10 and to 1e-12. (The combining line kernels once zeroed a result below
// CancelTolerance times the old element; they now hold a combined element
// against its error bound, ZeroBoundRatio of ElementKernels.h.)
inline constexpr Real ZeroTolerance = Real::FromBytes({0x5F, 0xBE, 0xCE, 0xFE, 0xE6, 0x5B});
inline constexpr Real CancelTolerance = Real::FromBytes({0x59, 0x6F, 0x09, 0xCC, 0xBC, 0x0C});

}  // namespace zv
