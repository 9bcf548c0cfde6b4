#include "Mass2D/Real.h"

#include <cstring>

#include "Mass2D/Errors.h"

namespace zv {

double Real::Narrow(Extended x) {
  // The x87 extended layout: 64-bit significand with an explicit leading bit,
  // then 15 exponent bits (bias 16383) and the sign.
  std::uint64_t significand;
  std::uint16_t signExponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  const int biased = signExponent & 0x7FFF;
  if (biased == 0x7FFF) throw EOverflow();  // infinity or NaN
  int e = biased - 16254;                     // element exponent, bias 129
  if (e <= 0) return 0.0;
  if (e >= 256) throw EOverflow();
  std::uint64_t fraction = (significand >> 24) & kFractionMask;
  if (significand & (std::uint64_t{1} << 23)) {  // first dropped bit rounds away
    ++fraction;
    if (fraction > kFractionMask) {
      fraction = 0;
      if (++e == 256) throw EOverflow();
    }
  }
  const std::uint64_t sign = signExponent >> 15;
  const std::uint64_t exponent = std::uint64_t(e) - 129 + 1023;
  return std::bit_cast<double>((sign << 63) | (exponent << 52) | (fraction << 13));
}

}  // namespace zv
