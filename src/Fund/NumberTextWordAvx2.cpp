// WordNumberTexts: the word route of many values, four at a time in the
// lanes of AVX2 registers where the processor has them. Each lane takes the steps of
// WordNumberText (NumberTextWord.h) in the same order with the same integers,
// so the texts are the same; the tests hold the two against each other.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "Fund/NumberTextWord.h"
#include "Mass2D/ElementKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define ZV_TEXT_AVX2 1
#endif

namespace zv {

namespace {

#ifdef ZV_TEXT_AVX2

bool HasAvx2Texts() {
  static const bool has = __builtin_cpu_supports("avx2") && !ScalarKernelsForced();
  return has;
}

// Four lanes: the texts to words, their lengths to sizes (0 where the word
// route does not give the text).
__attribute__((target("avx2"), always_inline)) inline void WordTexts4(const Real* x, int W, int D,
                                                                      std::uint64_t* words,
                                                                      std::uint64_t* sizes) {
  using namespace number_word;
  const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
  const __m256i one = _mm256_set1_epi64x(1);
  const __m256i p2 =
      _mm256_sub_epi64(_mm256_and_si256(_mm256_srli_epi64(bits, 52), _mm256_set1_epi64x(0x7FF)),
                       _mm256_set1_epi64x(1023));
  // The range of the word route and the element's clear low bits.
  __m256i valid = _mm256_and_si256(_mm256_cmpgt_epi64(p2, _mm256_set1_epi64x(-26)),
                                   _mm256_cmpgt_epi64(_mm256_set1_epi64x(24), p2));
  valid =
      _mm256_and_si256(valid, _mm256_cmpeq_epi64(_mm256_and_si256(bits, _mm256_set1_epi64x(0x1FFF)),
                                                 _mm256_setzero_si256()));
  const __m256i m = _mm256_or_si256(_mm256_srli_epi64(_mm256_slli_epi64(bits, 12), 25),
                                    _mm256_set1_epi64x(std::int64_t{1} << 39));
  const __m256i sign = _mm256_srli_epi64(bits, 63);
  const __m256i magnitude = _mm256_andnot_si256(_mm256_slli_epi64(one, 63), bits);
  // i0 = 1 + the count of powers of ten up to |x| (each true compare is -1).
  __m256i i0 = one;
  for (std::uint64_t ten : kTenBits)
    i0 = _mm256_sub_epi64(
        i0, _mm256_cmpgt_epi64(magnitude, _mm256_set1_epi64x(static_cast<std::int64_t>(ten - 1))));
  const __m256i d = _mm256_sub_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(W - 1), sign), i0);
  valid = _mm256_and_si256(valid, _mm256_cmpgt_epi64(d, _mm256_set1_epi64x(D - 1)));
  // 5^d: d within 1 ... 6 where the lane is valid; the index's high half
  // takes the table's zero.
  const __m256i pow5Table = _mm256_setr_epi32(1, 5, 25, 125, 625, 3125, 15625, 0);
  const __m256i index = _mm256_or_si256(_mm256_and_si256(d, _mm256_set1_epi64x(7)),
                                        _mm256_set1_epi64x(std::int64_t{7} << 32));
  const __m256i f = _mm256_permutevar8x32_epi32(pow5Table, index);
  // m * 5^d from the two 32-bit halves of m.
  const __m256i product = _mm256_add_epi64(
      _mm256_mul_epu32(m, f), _mm256_slli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(m, 32), f), 32));
  const __m256i shift = _mm256_sub_epi64(_mm256_sub_epi64(_mm256_set1_epi64x(38), p2), d);
  const __m256i r = _mm256_srli_epi64(_mm256_add_epi64(_mm256_srlv_epi64(product, shift), one), 1);
  // 0 < r < 10^nd - 5 with nd = W - 1 - sign.
  const __m256i negative = _mm256_cmpeq_epi64(sign, one);
  const __m256i limit = _mm256_blendv_epi8(
      _mm256_set1_epi64x(static_cast<std::int64_t>(kPow10[static_cast<std::size_t>(W - 1)]) - 5),
      _mm256_set1_epi64x(static_cast<std::int64_t>(kPow10[static_cast<std::size_t>(W - 2)]) - 5),
      negative);
  valid = _mm256_and_si256(valid, _mm256_cmpgt_epi64(limit, r));
  valid = _mm256_andnot_si256(_mm256_cmpeq_epi64(r, _mm256_setzero_si256()), valid);

  // The four digit pairs of r < 10^8: r / 10^6, r / 10^4, r / 100 by
  // multiplications with the 32-bit reciprocals.
  const __m256i q6 = _mm256_srli_epi64(_mm256_mul_epu32(r, _mm256_set1_epi64x(0x431BDE83)), 50);
  const __m256i q4 = _mm256_srli_epi64(_mm256_mul_epu32(r, _mm256_set1_epi64x(0xD1B71759)), 45);
  const __m256i q2 = _mm256_srli_epi64(_mm256_mul_epu32(r, _mm256_set1_epi64x(0x51EB851F)), 37);
  const __m256i hundred = _mm256_set1_epi64x(100);
  const __m256i pair1 = _mm256_sub_epi64(q4, _mm256_mul_epu32(q6, hundred));
  const __m256i pair2 = _mm256_sub_epi64(q2, _mm256_mul_epu32(q4, hundred));
  const __m256i pair3 = _mm256_sub_epi64(r, _mm256_mul_epu32(q2, hundred));
  const __m256i pairs =
      _mm256_or_si256(_mm256_or_si256(q6, _mm256_slli_epi64(pair1, 16)),
                      _mm256_or_si256(_mm256_slli_epi64(pair2, 32), _mm256_slli_epi64(pair3, 48)));
  // Each 16-bit pair into two digits, the tens in the low byte.
  const __m256i tens = _mm256_srli_epi16(_mm256_mullo_epi16(pairs, _mm256_set1_epi16(103)), 10);
  const __m256i ones = _mm256_sub_epi16(pairs, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10)));
  const __m256i zeros = _mm256_set1_epi64x(static_cast<std::int64_t>(kZeroDigits));
  __m256i t = _mm256_or_si256(_mm256_or_si256(tens, _mm256_slli_epi16(ones, 8)), zeros);
  // The W - 1 last digits; the sign over the "0" before a negative's digits.
  t = _mm256_srl_epi64(t, _mm_cvtsi32_si128(8 * (9 - W)));
  t = _mm256_xor_si256(t, _mm256_and_si256(negative, _mm256_set1_epi64x('0' ^ '-')));
  // The point after sign + i0 characters.
  const __m256i point = _mm256_add_epi64(sign, i0);
  const __m256i pointBits = _mm256_slli_epi64(point, 3);
  const __m256i low =
      _mm256_and_si256(t, _mm256_srlv_epi64(_mm256_set1_epi64x(-1),
                                            _mm256_sub_epi64(_mm256_set1_epi64x(64), pointBits)));
  const __m256i dot = _mm256_sllv_epi64(_mm256_set1_epi64x('.'), pointBits);
  const __m256i high = _mm256_sllv_epi64(_mm256_srlv_epi64(t, pointBits),
                                         _mm256_add_epi64(pointBits, _mm256_set1_epi64x(8)));
  t = _mm256_or_si256(_mm256_or_si256(low, dot), high);
  // The length up to the last byte that is not "0" within the field: each
  // byte that is not "0" spread into the bytes below it by three shifted
  // ORs, then the bytes that are not zero counted (each at most 1 after the
  // minimum, summed by the byte sum of differences).
  const __m256i inField = _mm256_set1_epi64x(static_cast<std::int64_t>(LowBytes(W)));
  __m256i spread = _mm256_and_si256(_mm256_xor_si256(t, zeros), inField);
  spread = _mm256_or_si256(spread, _mm256_srli_epi64(spread, 8));
  spread = _mm256_or_si256(spread, _mm256_srli_epi64(spread, 16));
  spread = _mm256_or_si256(spread, _mm256_srli_epi64(spread, 32));
  __m256i size =
      _mm256_sad_epu8(_mm256_min_epu8(spread, _mm256_set1_epi8(1)), _mm256_setzero_si256());
  // The last byte that is not "0" is a decimal digit or the point, which
  // goes with the decimals.
  size = _mm256_add_epi64(size, _mm256_cmpeq_epi64(_mm256_sub_epi64(size, one), point));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(words), t);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(sizes), _mm256_and_si256(size, valid));
}

__attribute__((target("avx2"))) void WordTextsAvx2(const Real* x, std::size_t count, int W, int D,
                                                   std::uint64_t* words, std::uint64_t* sizes) {
  std::size_t k = 0;
  for (; k + 4 <= count; k += 4) WordTexts4(x + k, W, D, words + k, sizes + k);
  if (k == count) return;
  Real rest[4] = {};
  std::uint64_t restWords[4], restSizes[4];
  for (std::size_t i = k; i < count; ++i) rest[i - k] = x[i];
  WordTexts4(rest, W, D, restWords, restSizes);
  for (std::size_t i = k; i < count; ++i) {
    words[i] = restWords[i - k];
    sizes[i] = restSizes[i - k];
  }
}

#endif

}  // namespace

void WordNumberTexts(const Real* x, std::size_t count, int W, int D, std::uint64_t* words,
                     std::uint64_t* sizes) {
#ifdef ZV_TEXT_AVX2
  if (W <= 8 && D >= 1 && D + 1 < W && HasAvx2Texts()) {
    WordTextsAvx2(x, count, W, D, words, sizes);
    return;
  }
#endif
  for (std::size_t k = 0; k < count; ++k) {
    int size = 0;
    sizes[k] = WordNumberText(x[k], W, D, words[k], size) ? static_cast<std::uint64_t>(size) : 0;
  }
}

}  // namespace zv
