#include "Mass2D/ChainKernels.h"

#include <bit>
#include <type_traits>

// The exact products and sums of the settling step rely on every product and
// sum being rounded on its own: no fusing of a multiply with an add, except
// where a fused operation is written out. The pragma keeps the compiler from
// contracting; the product whose rounding the proof needs is also held by
// KeepRounded.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "Mass2D/ElementKernels.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ZV_FMA_CHAINS 1
#endif

namespace zv {

// The chains read the element values as plain doubles.
static_assert(sizeof(Real) == sizeof(double) && std::is_trivially_copyable_v<Real>);

namespace {

// The element-by-element form; the processors without a fused multiply-add
// use it throughout.
Real ChainReference(Real r, const Real* a, const Real* b, std::ptrdiff_t bStride, std::int32_t n) {
  for (std::int32_t k = 0; k < n; ++k)
    r = NarrowInline(Extended(a[k]) * Extended(b[k * bStride]) + Extended(r));
  return r;
}

#ifdef ZV_FMA_CHAINS
// Why one fused multiply-add per term is exact.
//
// A term is r + a b with a, b and r element values (doubles of at most 40
// significant bits in [2^-128, 2^127), or 0); the Extended form gives
// T = round64(round64(a b) + r) and narrows it: to nearest on 40 bits, ties
// away from zero, 0 below 2^-128, EOverflow where that reaches 2^127.
// Here hi = fma(a, b, r) is V = a b + r rounded once, within half a unit of
// its 53rd bit (the product cannot overflow or underflow a double). T is
// within 2^-64 (|a b| + |T|) of V; while |r| < 2^9 |hi| (no large
// cancellation), |a b| < (2^9 + 1.01) |hi|, which bounds that by 0.26 units,
// so T lies within 0.76 units of hi. The 40-bit midpoints are the doubles whose 13 low bits
// are 0x1000; unless hi's 13 low bits are within 2 of that pattern, T and hi
// are on the same side of every midpoint and round alike: add 0x1000, clear
// the 13 low bits (a carry into the exponent is right too). Both ends of the
// range are left out: |hi| must lie in [2^-127, 2^126), so that T cannot
// flush to zero and neither it nor hi can round up to 2^127.
//
// A term in doubt is settled where it is exact: when a b is a double
// (fma(a, b, -p) = 0 for p = a b rounded) and so is p + r (its two-sum has no
// rest), hi = V = T, and the narrowing of T is the rounding of hi however near
// a midpoint (small integers and halves land on midpoints often) and however
// large the cancellation; T flushes to zero below 2^-128 and only the top
// binade, where the rounding may reach 2^127, is left out. The rest is done
// in Extended, which also raises the faults. The next term
// starts from the narrowed value either way, so one term in doubt costs one
// slow term, not the chain.
#define ZV_FMA __attribute__((target("fma")))
#define ZV_FMA_INLINE __attribute__((target("fma"), always_inline)) inline

bool HasFma() {
  static const bool has = __builtin_cpu_supports("fma") && !ScalarKernelsForced();
  return has;
}

constexpr std::uint64_t kAbs = 0x7FFFFFFFFFFFFFFF;
constexpr std::uint64_t kLow13 = 0x1FFF;
constexpr std::uint64_t kWindow = 2;
// The fast range of |hi| (ElementKernels.h).
constexpr std::uint64_t kLowest = kFastLowest;
constexpr std::uint64_t kSpan = kFastSpan;
// 2^-128, the smallest element value.
constexpr std::uint64_t kSmallest = std::uint64_t(1023 - 128) << 52;
// Nine binades: |r| >= 2^9 |hi| in bit patterns of normal magnitudes.
constexpr std::uint64_t kCancel = std::uint64_t(9) << 52;

// r + a b narrowed in `out`; false where the term is in doubt (out is then
// of no use). With t = bits + 0x1000 + kWindow, the 13 low bits of t are at
// most 2 kWindow just where those of hi are within kWindow of 0x1000;
// elsewhere t with the low bits cleared is hi rounded. The rounding stays in
// the vector registers: a trip through the general registers would lengthen
// the chain of dependent operations, which is only the multiply-add, the add
// and the mask; the tests run beside it.
ZV_FMA_INLINE bool FastTerm(__m128d r, double a, double b, __m128d& out) {
  const __m128d hi = _mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), r);
  const __m128i t = _mm_add_epi64(_mm_castpd_si128(hi), _mm_set1_epi64x(0x1000 + kWindow));
  out = _mm_castsi128_pd(_mm_andnot_si128(_mm_set1_epi64x(kLow13), t));
  const auto bits = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_castpd_si128(hi)));
  const std::uint64_t absHi = bits & kAbs;
  const std::uint64_t absR =
      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_castpd_si128(r))) & kAbs;
  // Bitwise or: one branch for the three tests.
  return !(NearMidpoint<kWindow>(_mm_cvtsd_f64(hi)) | (absHi - kLowest >= kSpan) |
           (absR >= absHi + kCancel));
}

// A term in doubt: settled where it is exact, else done in Extended.
__attribute__((noinline, cold)) ZV_FMA double SettleTerm(double r, double a, double b) {
  double p = a * b;
  KeepRounded(p);
  const double rest = __builtin_fma(a, b, -p);  // a b = p + rest
  const double s = p + r;
  const double rp = s - p;
  const double pp = s - rp;
  const double sumRest = (p - pp) + (r - rp);  // p + r = s + sumRest (two-sum)
  if (rest == 0 && sumRest == 0) {
    // T = s: below 2^-128 it flushes to zero (the element format has no
    // negative zero), up to 2^126 it rounds like s.
    const std::uint64_t absS = std::bit_cast<std::uint64_t>(s) & kAbs;
    if (absS < kSmallest) return 0.0;
    if (absS < kLowest + kSpan) return RoundedTo40(s);
  }
  return NarrowInline(Extended(a) * Extended(b) + Extended(r)).AsDouble();
}

ZV_FMA double ChainFma(double r, const double* a, const double* b, std::ptrdiff_t bStride,
                       std::int32_t n) {
  __m128d s = _mm_set_sd(r);
  for (std::int32_t k = 0; k < n; ++k, b += bStride) {
    const double x = a[k], y = *b;
    __m128d next;
    // A branch, not a selection: the tests stay off the chain.
    if (!FastTerm(s, x, y, next)) [[unlikely]]
      next = _mm_set_sd(SettleTerm(_mm_cvtsd_f64(s), x, y));
    s = next;
  }
  return _mm_cvtsd_f64(s);
}

struct PairMasks {
  __m128i low13, abs, offset, window, lowest, highest, cancel;
};

// The masks, hidden from the compiler's constant folding: knowing them, it
// builds them again on every term (the call of the cold path clobbers the
// vector registers); hidden, they stay in registers for the whole loop.
ZV_FMA_INLINE PairMasks MakePairMasks() {
  PairMasks m{_mm_set1_epi64x(kLow13),           _mm_set1_epi64x(kAbs),
              _mm_set1_epi64x(0x1000 + kWindow), _mm_set1_epi64x(2 * kWindow + 1),
              _mm_set1_epi64x(kLowest),          _mm_set1_epi64x(kLowest + kSpan - 1),
              _mm_set1_epi64x(kCancel - 1)};
  asm(""
      : "+x"(m.low13), "+x"(m.abs), "+x"(m.offset), "+x"(m.window), "+x"(m.lowest), "+x"(m.highest),
        "+x"(m.cancel));
  return m;
}

// The two chains as the two lanes of one vector: one multiply-add, one
// rounding and one set of tests serve both sums. The tests are FastTerm's,
// lane by lane; the sign bits of the result mark the lanes in doubt.
ZV_FMA_INLINE int PairTerm(__m128d r, __m128d a, __m128d b, const PairMasks& m, __m128d& out) {
  const __m128d hi = _mm_fmadd_pd(a, b, r);
  const __m128i bits = _mm_castpd_si128(hi);
  const __m128i t = _mm_add_epi64(bits, m.offset);
  out = _mm_castsi128_pd(_mm_andnot_si128(m.low13, t));
  // Magnitudes are below 2^63 as bit patterns, so a difference has the sign
  // of the comparison.
  const __m128i absHi = _mm_and_si128(bits, m.abs);
  const __m128i absR = _mm_and_si128(_mm_castpd_si128(r), m.abs);
  const __m128i nearMidpoint = _mm_sub_epi64(_mm_and_si128(t, m.low13), m.window);
  const __m128i tooSmall = _mm_sub_epi64(absHi, m.lowest);
  const __m128i tooLarge = _mm_cmpgt_epi64(absHi, m.highest);
  const __m128i cancels = _mm_cmpgt_epi64(_mm_sub_epi64(absR, absHi), m.cancel);
  const __m128i any =
      _mm_or_si128(_mm_or_si128(nearMidpoint, tooSmall), _mm_or_si128(tooLarge, cancels));
  return _mm_movemask_pd(_mm_castsi128_pd(any));
}

// The lanes of `doubt` (bit 0: the first chain) settled one by one.
__attribute__((noinline, cold)) ZV_FMA __m128d SettlePair(__m128d r, double a, __m128d b,
                                                          __m128d out, int doubt) {
  alignas(16) double lanesR[2], lanesB[2], lanesOut[2];
  _mm_store_pd(lanesR, r);
  _mm_store_pd(lanesB, b);
  _mm_store_pd(lanesOut, out);
  for (int lane = 0; lane < 2; ++lane)
    if (doubt & (1 << lane)) lanesOut[lane] = SettleTerm(lanesR[lane], a, lanesB[lane]);
  return _mm_load_pd(lanesOut);
}

// kAdjacent: b2 is b1 + 1 (two neighbouring columns), so one load gives both.
template <bool kAdjacent>
ZV_FMA void ChainsFma(double& r1, double& r2, const double* a, const double* b1, const double* b2,
                      std::ptrdiff_t bStride, std::int32_t n) {
  const PairMasks m = MakePairMasks();
  __m128d s = _mm_set_pd(r2, r1);
  for (std::int32_t k = 0; k < n; ++k, b1 += bStride, b2 += bStride) {
    const __m128d va = _mm_set1_pd(a[k]);
    const __m128d vb = kAdjacent ? _mm_loadu_pd(b1) : _mm_loadh_pd(_mm_load_sd(b1), b2);
    __m128d next;
    // A branch, not a selection: the tests stay off the chain.
    if (const int doubt = PairTerm(s, va, vb, m, next)) [[unlikely]]
      next = SettlePair(s, a[k], vb, next, doubt);
    s = next;
  }
  r1 = _mm_cvtsd_f64(s);
  r2 = _mm_cvtsd_f64(_mm_unpackhi_pd(s, s));
}
#endif

}  // namespace

Real MultiplyAddChain(Real r, const Real* a, const Real* b, std::ptrdiff_t bStride,
                      std::int32_t n) {
  if (n <= 0) return r;
#ifdef ZV_FMA_CHAINS
  if (HasFma())
    return std::bit_cast<Real>(ChainFma(r.AsDouble(), reinterpret_cast<const double*>(a),
                                        reinterpret_cast<const double*>(b), bStride, n));
#endif
  return ChainReference(r, a, b, bStride, n);
}

void MultiplyAddChains(Real& r1, Real& r2, const Real* a, const Real* b1, const Real* b2,
                       std::ptrdiff_t bStride, std::int32_t n) {
  if (n <= 0) return;
#ifdef ZV_FMA_CHAINS
  if (HasFma()) {
    double s1 = r1.AsDouble(), s2 = r2.AsDouble();
    const auto* x = reinterpret_cast<const double*>(a);
    const auto* y1 = reinterpret_cast<const double*>(b1);
    const auto* y2 = reinterpret_cast<const double*>(b2);
    if (y2 == y1 + 1)
      ChainsFma<true>(s1, s2, x, y1, y2, bStride, n);
    else
      ChainsFma<false>(s1, s2, x, y1, y2, bStride, n);
    r1 = std::bit_cast<Real>(s1);
    r2 = std::bit_cast<Real>(s2);
    return;
  }
#endif
  Real s1 = r1, s2 = r2;
  for (std::int32_t k = 0; k < n; ++k) {
    const Extended x = a[k];
    s1 = NarrowInline(x * Extended(b1[k * bStride]) + Extended(s1));
    s2 = NarrowInline(x * Extended(b2[k * bStride]) + Extended(s2));
  }
  r1 = s1;
  r2 = s2;
}

}  // namespace zv
