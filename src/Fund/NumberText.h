#pragma once
// Turning numbers into the texts the user reads: the plain decimal form that fills
// a field width (falling back to a compact exponent form), and the common-fraction
// form of a number whose significant digits end in a repeating group.
//
// All digits are the correctly rounded decimal digits of the exact binary value,
// with ties rounded away from zero.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Mass2D/Real.h"

namespace zv {

// Significant decimal digits the element type carries: two per byte of the
// element type, so its 6 bytes give 12.
constexpr std::int16_t ElementDigits() {
  return static_cast<std::int16_t>(2 * std::tuple_size_v<RealBytes>);
}

// The exponent text with n significant digits (n is kept within 2 ... 18): a sign
// position (blank or "-"), one digit, ".", n - 1 digits, "E", the exponent's sign
// and four exponent digits, n + 8 characters in all. A rounding carry out of the
// first digit gives 1.000... with the exponent raised by one; zero is
// " 0.000...E+0000". Non-finite values give " Inf", "-Inf" or " NaN".
std::string ExponentText(Extended x, int n);

// The fixed text with d decimals (d is kept within 1 ... 255) padded on the left
// with blanks to w characters; a longer text is not cut. From 10^36 on in
// magnitude it is ExponentText(x, 18).
std::string FixedText(Extended x, int w, int d);

// Head normalisation of a number text or an exponent text: drops a leading "+"
// and superfluous leading zeros ("+0003" -> "3", "-0007" -> "-7", "+0000" -> "0";
// "0.5" and "-0.5" stay).
std::string NormalizeHead(std::string_view text);

// The shortest plain decimal text that fills width W, carrying at least D
// decimals, or the compact exponent form ("1E15", "9.5367431640625E-7"). W = 0
// gives the full-precision text (15 significant digits).
std::string NumberText(Real x, std::int16_t W, std::int16_t D);

// Room WriteNumberText needs: the longest text (255 characters) and the slack
// that lets it write whole 8-byte words.
inline constexpr std::size_t kNumberTextRoom = 264;

// The text of NumberText written to out (kNumberTextRoom bytes), without an
// allocation; gives its length. A grid refresh writes ten thousand of them.
std::size_t WriteNumberText(Real x, std::int16_t W, std::int16_t D, char* out);

// The same text as NumberText, always by the route that serves every value
// (NumberText takes a shorter one for the common values); the tests hold the
// two against each other.
std::string NumberTextGeneral(Real x, std::int16_t W, std::int16_t D);

// The common fraction of x ("1/3", "3+1/7", "(1/12)*E+1", "-2/3"), "0" for zero,
// and the empty text when x has no such form (terminating decimals, integers,
// periods too long for the element's digits, or numbers too large for 32 bits).
std::string FractionText(Real x);

}  // namespace zv
