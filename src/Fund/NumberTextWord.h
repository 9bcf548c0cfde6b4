#pragma once
// The common case of NumberText in a narrow field, in one 8-byte word, inline
// so that a loop over many values (a grid refresh writes ten thousand) folds
// the field's constants into it.
//
// A field of at most 8 characters holds a fixed text of at most 7 digits, so
// the digits come from one 64-bit product of the element's 40-bit
// significand, and the whole text is put together in one register: eight
// digits at once, the point and the sign put in by shifts, the trailing zeros
// found from the highest byte that is not "0". The steps are chosen for a
// short chain of dependent instructions, which is what bounds a loop of them.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "Mass2D/Real.h"

namespace zv {

namespace number_word {

inline constexpr std::array<std::uint64_t, 7> kPow5 = {1, 5, 25, 125, 625, 3125, 15625};
inline constexpr std::array<std::uint64_t, 9> kPow10 = {1,      10,      100,      1000,     10000,
                                                        100000, 1000000, 10000000, 100000000};

// The two digits of 0 ... 99 as they lie in memory, the first in the low byte.
inline constexpr auto kDigitPairs = [] {
  std::array<std::uint16_t, 100> pairs{};
  for (int i = 0; i < 100; ++i)
    pairs[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(('0' + i / 10) | (('0' + i % 10) << 8));
  return pairs;
}();

// The bits of the doubles 10, 100, ..., 10^6: for non-negative doubles the
// order of the bits is the order of the values.
inline constexpr std::array<std::uint64_t, 6> kTenBits = {
    std::bit_cast<std::uint64_t>(1e1), std::bit_cast<std::uint64_t>(1e2),
    std::bit_cast<std::uint64_t>(1e3), std::bit_cast<std::uint64_t>(1e4),
    std::bit_cast<std::uint64_t>(1e5), std::bit_cast<std::uint64_t>(1e6)};

inline constexpr std::uint64_t kZeroDigits = 0x3030303030303030ULL;  // "00000000"

// The n lowest bytes of a word set, 1 <= n <= 8.
constexpr std::uint64_t LowBytes(int n) { return ~std::uint64_t{0} >> (64 - 8 * n); }

// The eight decimal digits of v < 10^8 (leading zeros included), the first in
// the lowest byte: the four pairs come from three divisions that do not wait
// for one another, and each pair from the table.
constexpr std::uint64_t EightDigits(std::uint32_t v) {
  const std::uint32_t q6 = v / 1000000, q4 = v / 10000, q2 = v / 100;
  return std::uint64_t{kDigitPairs[q6]} | (std::uint64_t{kDigitPairs[q4 - 100 * q6]} << 16) |
         (std::uint64_t{kDigitPairs[q2 - 100 * q4]} << 32) |
         (std::uint64_t{kDigitPairs[v - 100 * q2]} << 48);
}

}  // namespace number_word

// NumberText(x, W, D) in word, its first character in the lowest byte (the
// bytes after the text are not part of it), with its length in size: true when x is an
// element value from 2^-25 to below 2^24 in magnitude, 3 <= W <= 8, D >= 1,
// D + 1 < W, and its text is the fixed text without a rounding carry at the
// decimals that fill the field. False in every other case, where
// WriteNumberText gives the text.
inline bool WordNumberText(Real x, int W, int D, std::uint64_t& word, int& size) {
  using namespace number_word;
  if (!(W <= 8 && D >= 1 && D + 1 < W)) return false;
  const auto bits = std::bit_cast<std::uint64_t>(x.AsDouble());
  const int p2 = static_cast<int>((bits >> 52) & 0x7FF) - 1023;  // 2^p2 <= |x| < 2^(p2 + 1)
  // Below 2^-25 no decimal of the field is nonzero (zero among them); from
  // 2^24 on the integer digits leave no room for a decimal. Element values
  // have the 13 lowest bits of the double's significand clear.
  if (p2 < -25 || p2 >= 24 || (bits & 0x1FFF) != 0) return false;
  // |x| = m * 2^(p2 - 39) with the 40-bit significand m.
  const std::uint64_t m = ((bits << 12) >> 25) | (std::uint64_t{1} << 39);
  const int sign = static_cast<int>(bits >> 63);
  // The integer digits, 7 standing for 7 or more.
  const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
  const int i0 = 1 + (magnitude >= kTenBits[0]) + (magnitude >= kTenBits[1]) +
                 (magnitude >= kTenBits[2]) + (magnitude >= kTenBits[3]) +
                 (magnitude >= kTenBits[4]) + (magnitude >= kTenBits[5]);
  // The decimals that fill the field; the text has sign + nd + 1 = W
  // characters before its trailing zeros go.
  const int d = W - 1 - sign - i0;
  if (d < D) return false;
  const int nd = i0 + d;
  // |x| * 10^d rounded half away from zero: twice the value is m * 5^d
  // (below 2^54) times 2^(p2 - 38 + d), a shift right by 13 ... 62 here.
  const std::uint64_t r = (((m * kPow5[static_cast<std::size_t>(d)]) >> (38 - p2 - d)) + 1) >> 1;
  // r = 0 reads back as zero, and from 10^nd - 5 on a rounding carry at d or
  // at d - 1 may change the decimals: both take the exponent route or the
  // general one.
  if (r - 1 >= kPow10[static_cast<std::size_t>(nd)] - 6) return false;

  // The W - 1 last of eight digits: a negative value's r has one digit
  // less, and the "0" before its digits becomes the sign.
  std::uint64_t t = EightDigits(static_cast<std::uint32_t>(r)) >> (8 * (9 - W));
  t ^= static_cast<std::uint64_t>(sign) * ('0' ^ '-');
  const int point = sign + i0;
  t = (t & LowBytes(point)) | (std::uint64_t{'.'} << (8 * point)) |
      ((t >> (8 * point)) << (8 * point + 8));
  // Trailing zeros of the decimals are not shown, nor a point without them:
  // the last byte that is not "0" is a decimal digit or the point itself
  // (never zero, hence the count of leading zero bits is defined).
  const int last = (63 - __builtin_clzll((t ^ kZeroDigits) & LowBytes(W))) >> 3;
  size = last + (last != point ? 1 : 0);
  word = t;
  return true;
}

// WordNumberText of x[0 ... count - 1]: text k in words[k] with its length in
// sizes[k], or sizes[k] = 0 where the word route does not give it. Four at a
// time in the lanes of the processor's AVX2 registers where it has them (not
// with ZV_SCALAR_KERNELS set), else one by one: the same texts either way.
void WordNumberTexts(const Real* x, std::size_t count, int W, int D, std::uint64_t* words,
                     std::uint64_t* sizes);

}  // namespace zv
