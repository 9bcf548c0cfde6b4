// The lane helpers that the AVX2/FMA kernel files share: the exact rounding
// to the element format in four lanes, the tests for lanes in doubt, masked
// loads and stores. Included only by files named *Avx2.cpp, which are
// compiled without contraction of multiplies and adds (see CMakeLists.txt);
// every function here carries its target attribute, so nothing in the file
// needs more than the baseline processor unless it is called.

#pragma once

#include "Mass2D/ElementKernelsAvx2.h"

#ifdef ZV_X86_KERNELS

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

// The error-free products and sums below rely on every product and sum being
// rounded on its own: no fusing of a multiply with an add, except where a
// fused operation is written out. The pragma (and the files' own
// -ffp-contract=off) keeps the compiler from contracting; the products whose
// rounding the proofs need are also held by KeepRounded, which no
// optimisation sees through.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace zv::kernels {

namespace {

// How the vector kernels stay exact.
//
// An element value is a double with at most 40 significant bits between
// 2^-128 and 2^127. The kernels form V, a multiple added to an element
// (y + f x) or a sum of two products (x a + y b), in double arithmetic as hi:
// y + f x as one fused multiply-add (rounded once); x a + y b by splitting
// each product exactly into p + e, p = round53(x a) (a plain multiply, which
// must stay rounded on its own) and e = x a - p (a fused multiply-subtract),
// then hi = (p1 + p2) + (e1 + e2). When no term is much larger than |hi| (no
// large cancellation; the allowed gap depends on the form), hi is within a
// unit or two of its 53rd bit of V. The Extended form gives T, the same sum
// with every operation rounded to 64 bits, which is within a fraction of such
// a unit (a few for two products) of V. The narrowing rounds T to nearest on
// 40 bits, ties away from zero (up on the first dropped bit). So T and hi
// round alike unless the 13 low bits of hi are within those few units (the
// window) of the midpoint pattern 0x1000; away from a midpoint the narrowing
// of hi is: add 0x1000, clear the 13 low bits. Where V is itself a double
// (the split products and a two-sum have no rest), hi = V = T and the window
// does not matter: the kernels settle such lanes in vector form (the
// difference of two elements of nearby exponents is one of them, and lands on
// a midpoint often). A lane still in doubt, with too large a cancellation,
// or whose |hi| is outside [2^-127, 2^126) (where the narrowing flushes to
// zero, or may round up to 2^127 and overflow) is done again by the
// element-by-element form, which then also raises the faults.
#define ZV_AVX2 __attribute__((target("avx2,fma")))
#define ZV_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline
// A lambda inside a kernel is a function of its own, which needs the target too.
#define ZV_AVX2_LAMBDA __attribute__((target("avx2,fma"), always_inline))

// KeepRounded for four lanes (the register constraint of a 256-bit value
// needs AVX in the function that holds it).
ZV_AVX2_INLINE void KeepRounded4(__m256d& v) { asm("" : "+x"(v)); }

struct Masks {
  __m256i abs, lowest, belowHighest, low13;
};

ZV_AVX2_INLINE Masks MakeMasks() {
  return {
      _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF),
      // The ends of the fast range of |hi|.
      _mm256_set1_epi64x(std::int64_t(kFastLowest)),
      _mm256_set1_epi64x(std::int64_t(kFastLowest + kFastSpan - 1)),
      _mm256_set1_epi64x(0x1FFF),
  };
}

// hi rounded to 40 bits, and in the sign bits of nearMidpoint the lanes whose
// 13 low bits are within kWindow units of 0x1000. With t = bits + 0x1000 +
// kWindow, t & 0x1FFF is below 2 kWindow + 1 just in those lanes; elsewhere
// t with the 13 low bits cleared is bits rounded (the extra kWindow carries
// only in those lanes).
template <int kWindow>
ZV_AVX2_INLINE __m256d RoundTo40(__m256i bits, const Masks& m, __m256i& nearMidpoint) {
  const __m256i t = _mm256_add_epi64(bits, _mm256_set1_epi64x(0x1000 + kWindow));
  nearMidpoint =
      _mm256_sub_epi64(_mm256_and_si256(t, m.low13), _mm256_set1_epi64x(2 * kWindow + 1));
  return _mm256_castsi256_pd(_mm256_andnot_si256(m.low13, t));
}

// Sign bits: |hi| below 2^-127 (zero included) or from 2^126 on. The bit
// patterns of magnitudes are below 2^63, so a difference has the sign of the
// comparison.
ZV_AVX2_INLINE __m256i OutOfRange(__m256i absHi, const Masks& m) {
  return _mm256_or_si256(_mm256_sub_epi64(absHi, m.lowest),
                         _mm256_cmpgt_epi64(absHi, m.belowHighest));
}

// The window of y + f x with elements f, x, y (see MultipleStep).
constexpr int kElementWindow = 1;

// All bits set where |p| is kBinades binades or more above |hi|.
template <int kBinades>
ZV_AVX2_INLINE __m256i Cancels(__m256d p, __m256i absHi, const Masks& m) {
  const __m256i absP = _mm256_and_si256(_mm256_castpd_si256(p), m.abs);
  return _mm256_cmpgt_epi64(_mm256_sub_epi64(absP, absHi),
                            _mm256_set1_epi64x((std::int64_t(kBinades) << 52) - 1));
}

// The lanes in doubt of a sum hi = y + f x that is tested against y instead
// of the product: |f x| <= |V| + |y|, so |y| < 2^c |hi| bounds |f x| by
// (2^c + 1.01) |hi|, which keeps T within 2^-11 (2^c + 1.01) units of V, and
// hi (one rounding) is within half a unit. With c = 9 (the default) T is
// within 0.26 units of V, as MultipleStep needs. With c = 11 T is within
// 1.01 units of V and so within 1.51 units of hi, still below the 2 units
// that a window of 1 allows (a hi 2 units from a midpoint rounds like every
// value nearer than 2 units): the statements of a reflection, where the
// sums cancel often enough that the wider test saves lanes to redo. The
// lower end of the range and this cancellation in one comparison: |hi| must
// reach both 2^-127 and 2^-c |y| (as bit patterns, 2^-c |y| less one unit,
// so that |hi| = 2^-c |y| is in doubt). Bit patterns of magnitudes compare
// like their values, so the larger bound is their maximum as doubles; for
// y = 0 the difference is a negative double, below 2^-127. Also the lanes
// from 2^126 on and those of nearMidpoint.
template <int kCancelBinades = 9>
ZV_AVX2_INLINE __m256i DoubtAgainstY(__m256i absHi, __m256i absY, __m256i nearMidpoint,
                                     const Masks& m) {
  static_assert(kCancelBinades <= 11, "T must stay within 2 units of hi for a window of 1");
  const __m256d cancelBound = _mm256_castsi256_pd(
      _mm256_sub_epi64(absY, _mm256_set1_epi64x((std::int64_t(kCancelBinades) << 52) - 1)));
  const __m256i lowerBound =
      _mm256_castpd_si256(_mm256_max_pd(cancelBound, _mm256_castsi256_pd(m.lowest)));
  const __m256i tooSmall = _mm256_cmpgt_epi64(lowerBound, absHi);
  const __m256i tooLarge = _mm256_cmpgt_epi64(absHi, m.belowHighest);
  return _mm256_or_si256(_mm256_or_si256(tooSmall, tooLarge), nearMidpoint);
}

// y + f x with f an element: hi = fma(f, x, y) as in MultipleStep below, with
// the test against y (kCancelBinades: see DoubtAgainstY). A zero product
// needs no exemption here: hi = y is an element, neither near a midpoint nor
// cancelling, and only the range tests (zero y among them) mark it.
template <int kCancelBinades = 9>
ZV_AVX2_INLINE __m256d ElementStep(__m256d vy, __m256d vx, __m256d vf, const Masks& m,
                                   __m256d& unsafe) {
  const __m256d hi = _mm256_fmadd_pd(vf, vx, vy);
  const __m256i bits = _mm256_castpd_si256(hi);
  const __m256i absHi = _mm256_and_si256(bits, m.abs);
  __m256i nearMidpoint;
  const __m256d rounded = RoundTo40<kElementWindow>(bits, m, nearMidpoint);
  const __m256i absY = _mm256_and_si256(_mm256_castpd_si256(vy), m.abs);
  unsafe = _mm256_castsi256_pd(DoubtAgainstY<kCancelBinades>(absHi, absY, nearMidpoint, m));
  return rounded;
}

// y + f x, f = fh + fl (two doubles; fl = 0 for an element).
// With an element f, hi = fma(f, x, y) is V = f x + y rounded once: within
// half a unit of its 53rd bit. T = round64(round64(f x) + y) is within
// 2^-64 (|f x| + |T|) of V; when |p1| < 2^9 |hi| (p1 = f x rounded to a
// double), that is below 0.26 units, so T lies within 0.76 units of hi: a
// window of 1 (a hi 2 units from a midpoint is safe) leaves a margin. With a
// split f, hi = fma(fl, x, fma(fh, x, y)) adds the rounding of the inner sum:
// within 1.76 units, a window of 2.
// Returns hi rounded to 40 bits; the sign bits of `unsafe` mark the lanes to
// redo (RecheckMultiple settles most of them where f is an element).
// kInRange: the caller has made sure that every |hi| stays below 2^126 and
// that every non-zero |p1| is at least 2^-118. Then a |hi| below 2^-127 comes
// only from a cancellation, which the cancellation test catches, or from
// x = 0, where hi = y is an element (or 0) and rounds to itself; so the range
// tests and the zero-product test can be left out.
template <bool kSplitFactor, bool kInRange = false>
ZV_AVX2_INLINE __m256d MultipleStep(__m256d vy, __m256d vx, __m256d vfh, __m256d vfl,
                                    const Masks& m, __m256d& unsafe) {
  const __m256d p1 = _mm256_mul_pd(vfh, vx);  // for the cancellation test only
  __m256d hi = _mm256_fmadd_pd(vfh, vx, vy);
  if constexpr (kSplitFactor) hi = _mm256_fmadd_pd(vfl, vx, hi);
  const __m256i bits = _mm256_castpd_si256(hi);
  const __m256i absHi = _mm256_and_si256(bits, m.abs);
  __m256i nearMidpoint;
  constexpr int kWindow = kSplitFactor ? 2 : kElementWindow;
  const __m256d rounded = RoundTo40<kWindow>(bits, m, nearMidpoint);
  const __m256i suspect = _mm256_or_si256(Cancels<9>(p1, absHi, m), nearMidpoint);
  if constexpr (kInRange) {
    unsafe = _mm256_castsi256_pd(suspect);
  } else {
    const __m256d any = _mm256_castsi256_pd(_mm256_or_si256(OutOfRange(absHi, m), suspect));
    // A zero product (x = 0) leaves y, which the rounding of hi = y also
    // gives, zero included.
    unsafe = _mm256_andnot_pd(_mm256_cmp_pd(p1, _mm256_setzero_pd(), _CMP_EQ_OQ), any);
  }
  return rounded;
}

// s = a + b and, in err, a + b - s exactly (Knuth's two-sum).
ZV_AVX2_INLINE __m256d TwoSum(__m256d a, __m256d b, __m256d& err) {
  const __m256d s = _mm256_add_pd(a, b);
  const __m256d bp = _mm256_sub_pd(s, a);
  const __m256d ap = _mm256_sub_pd(s, bp);
  err = _mm256_add_pd(_mm256_sub_pd(a, ap), _mm256_sub_pd(b, bp));
  return s;
}

// The lanes of y + f x (f an element) that MultipleStep<false> marks and that
// must be redone after all. Where f x is a double (the exact product has no
// rest) and so is f x + y (the two-sum has no rest), V is hi itself and T = V:
// the rounding of hi is the narrowing whatever the cancellation and however
// near a midpoint (the sums of two elements land on midpoints often), and
// only the range matters (an exact zero rounds to itself). Returns hi
// rounded to 40 bits without the offset of the window (an exact hi may lie
// inside it), and the lanes to redo in `unsafe`.
ZV_AVX2_INLINE __m256d RecheckMultiple(__m256d vy, __m256d vx, __m256d vf, const Masks& m,
                                       __m256d& unsafe) {
  __m256d p1 = _mm256_mul_pd(vf, vx);
  KeepRounded4(p1);
  const __m256d rest = _mm256_fmsub_pd(vf, vx, p1);
  __m256d sumRest;
  TwoSum(p1, vy, sumRest);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d exact = _mm256_and_pd(_mm256_cmp_pd(rest, zero, _CMP_EQ_OQ),
                                      _mm256_cmp_pd(sumRest, zero, _CMP_EQ_OQ));
  const __m256d hi = _mm256_fmadd_pd(vf, vx, vy);
  const __m256i bits = _mm256_castpd_si256(hi);
  const __m256i absHi = _mm256_and_si256(bits, m.abs);
  __m256i nearMidpoint;
  RoundTo40<kElementWindow>(bits, m, nearMidpoint);
  const __m256i tooSmall = _mm256_sub_epi64(absHi, m.lowest);
  const __m256i tooLarge = _mm256_cmpgt_epi64(absHi, m.belowHighest);
  const __m256d general =
      _mm256_castsi256_pd(_mm256_or_si256(_mm256_or_si256(tooSmall, tooLarge),
                                          _mm256_or_si256(Cancels<9>(p1, absHi, m), nearMidpoint)));
  const __m256d exactBad = _mm256_or_pd(
      _mm256_castsi256_pd(tooLarge),
      _mm256_and_pd(_mm256_castsi256_pd(tooSmall), _mm256_cmp_pd(hi, zero, _CMP_NEQ_OQ)));
  unsafe = _mm256_andnot_pd(_mm256_cmp_pd(p1, zero, _CMP_EQ_OQ),
                            _mm256_blendv_pd(general, exactBad, exact));
  __m256i unused;
  return RoundTo40<0>(bits, m, unused);
}

// The lanes of `redo` (bit b: element b) by the element-by-element form.
__attribute__((noinline, cold)) void RedoLanes(double* y, const double* x, Extended f,
                                               unsigned redo) {
  for (int b = 0; redo != 0; ++b, redo >>= 1)
    if (redo & 1) y[b] = Real(f * Extended(x[b]) + Extended(y[b])).AsDouble();
}

// All bits set in lane b where bit b of `bits` is set.
ZV_AVX2_INLINE __m256i LaneMask(unsigned bits) {
  return _mm256_cmpgt_epi64(
      _mm256_and_si256(_mm256_set1_epi64x(bits), _mm256_setr_epi64x(1, 2, 4, 8)),
      _mm256_setzero_si256());
}

// All bits set in the first `count` lanes: the mask of the last 1 to 3
// elements of a line.
ZV_AVX2_INLINE __m256i FirstLanes(std::int64_t count) {
  return _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), _mm256_setr_epi64x(0, 1, 2, 3));
}

// Four elements, or with kMasked the lanes of `mask` (the others read 0).
template <bool kMasked>
ZV_AVX2_INLINE __m256d LoadLanes(const double* q, __m256i mask) {
  if constexpr (kMasked) return _mm256_maskload_pd(q, mask);
  return _mm256_loadu_pd(q);
}

template <bool kMasked>
ZV_AVX2_INLINE void StoreLanes(double* q, __m256i mask, __m256d v) {
  if constexpr (kMasked)
    _mm256_maskstore_pd(q, mask, v);
  else
    _mm256_storeu_pd(q, v);
}

// The first kCount (1 ... 4) elements from q in the lanes, the others 0. A
// masked load that follows a masked store of the same elements waits until
// the store has reached the cache, where a plain load takes the value from
// the store at once: the tails of short lines, which the next step or row
// reads back soon, go through these.
template <int kCount>
ZV_AVX2_INLINE __m256d LoadFirst(const double* q) {
  static_assert(kCount >= 1 && kCount <= 4);
  if constexpr (kCount == 4) return _mm256_loadu_pd(q);
  if constexpr (kCount == 1) return _mm256_zextpd128_pd256(_mm_load_sd(q));
  if constexpr (kCount == 2) return _mm256_zextpd128_pd256(_mm_loadu_pd(q));
  if constexpr (kCount == 3)
    return _mm256_insertf128_pd(_mm256_zextpd128_pd256(_mm_loadu_pd(q)), _mm_load_sd(q + 2), 1);
}

// The first kCount lanes of v into q ... q + kCount - 1, nothing beyond.
template <int kCount>
ZV_AVX2_INLINE void StoreFirst(double* q, __m256d v) {
  static_assert(kCount >= 1 && kCount <= 4);
  if constexpr (kCount == 4) {
    _mm256_storeu_pd(q, v);
  } else {
    const __m128d low = _mm256_castpd256_pd128(v);
    if constexpr (kCount == 1) _mm_store_sd(q, low);
    if constexpr (kCount >= 2) _mm_storeu_pd(q, low);
    if constexpr (kCount == 3) _mm_store_sd(q + 2, _mm256_extractf128_pd(v, 1));
  }
}

// The lanes of `redo` (bit 4 g + b: element 4 g + b; y holds their old
// values) that RecheckMultiple settles get their rounded sums; returns the
// others. Out of line, so that the loops keep their registers.
__attribute__((noinline, cold)) ZV_AVX2 unsigned SettleLanes(double* y, const double* x, double f,
                                                             unsigned redo) {
  const Masks m = MakeMasks();
  const __m256d vf = _mm256_set1_pd(f);
  unsigned left = 0;
  for (int g = 0; redo >> (4 * g) != 0; ++g) {
    const unsigned lanes = (redo >> (4 * g)) & 0xF;
    if (lanes == 0) continue;
    // Only the marked lanes are read and written: a group may end the line.
    const __m256i marked = LaneMask(lanes);
    const __m256d vy = _mm256_maskload_pd(y + 4 * g, marked);
    __m256d unsafe;
    const __m256d r = RecheckMultiple(vy, _mm256_maskload_pd(x + 4 * g, marked), vf, m, unsafe);
    const unsigned stay = lanes & unsigned(_mm256_movemask_pd(unsafe));
    _mm256_maskstore_pd(y + 4 * g, LaneMask(lanes & ~stay), r);
    left |= stay << (4 * g);
  }
  return left;
}

// The lanes of `redo` with the cancellation rule, by the element-by-element
// form; lane b is y[b step] and x[b step], their bounds alike.
// Inline only so that a file that does not use it is not warned about it.
__attribute__((noinline, cold)) inline void RedoLanesCancelled(double* y, double* ey,
                                                               const double* x, const double* ex,
                                                               const Extended& f, double fError,
                                                               unsigned redo, std::ptrdiff_t step) {
  for (std::ptrdiff_t b = 0; redo != 0; ++b, redo >>= 1)
    if (redo & 1) {
      Real value = std::bit_cast<Real>(y[b * step]);
      CombineElement(value, ey[b * step], std::bit_cast<Real>(x[b * step]), ex[b * step], f,
                     fError);
      y[b * step] = value.AsDouble();
    }
}

// The lanes of `redo` done at last: settled where the factor is an element
// and the sums are exact, the rest by the element-by-element form.
template <bool kSplitFactor>
ZV_AVX2_INLINE void FinishLanes(double* y, const double* x, Extended f, unsigned redo) {
  if constexpr (!kSplitFactor) redo = SettleLanes(y, x, static_cast<double>(f), redo);
  if (redo != 0) RedoLanes(y, x, f, redo);
}

// One group of y + f x, f = fh + fl (vfh, vfl broadcast), over the first
// kCount (1 ... 4) lanes from y and x: the vector step, stored, its lanes in
// doubt finished in Extended. Returns the new lanes (0 past kCount).
template <bool kSplitFactor, bool kInRange, int kCount>
ZV_AVX2_INLINE __m256d MultipleGroup(double* y, const double* x, double fh, double fl, __m256d vfh,
                                     __m256d vfl, const Masks& m) {
  __m256d unsafe;
  const __m256d vy = LoadFirst<kCount>(y), vx = LoadFirst<kCount>(x);
  const __m256d r = MultipleStep<kSplitFactor, kInRange>(vy, vx, vfh, vfl, m, unsafe);
  __m256d out = _mm256_blendv_pd(r, vy, unsafe);
  StoreFirst<kCount>(y, out);
  if (const int redo = _mm256_movemask_pd(unsafe)) [[unlikely]] {
    FinishLanes<kSplitFactor>(y, x, Extended(fh) + Extended(fl), unsigned(redo));
    out = LoadFirst<kCount>(y);
  }
  return out;
}

// The largest of the four lanes (magnitudes: no NaN, no sign).
ZV_AVX2_INLINE double LargestLane(__m256d v) {
  const __m128d half = _mm_max_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
  return _mm_cvtsd_f64(_mm_max_sd(half, _mm_unpackhi_pd(half, half)));
}

// The groups of y + f x, f = fh + fl, over one line (see MultipleGroup) and
// the largest magnitude of the new elements: operator()<kCount>(j) takes the
// kCount elements from j on, Largest() gives the largest so far.
template <bool kSplitFactor, bool kInRange>
struct LargestMultiples {
  ZV_AVX2_INLINE LargestMultiples(double* y, const double* x, double fh, double fl, const Masks& m)
      : y(y), x(x), fh(fh), fl(fl), vfh(_mm256_set1_pd(fh)), vfl(_mm256_set1_pd(fl)), m(m) {}

  template <int kCount>
  ZV_AVX2_INLINE void operator()(std::int32_t j) {
    const __m256d out =
        MultipleGroup<kSplitFactor, kInRange, kCount>(y + j, x + j, fh, fl, vfh, vfl, m);
    largest = _mm256_max_pd(largest, _mm256_and_pd(out, _mm256_castsi256_pd(m.abs)));
  }

  ZV_AVX2_INLINE double Largest() const { return LargestLane(largest); }

  double* y;
  const double* x;
  double fh, fl;
  __m256d vfh, vfl;
  Masks m;
  __m256d largest = _mm256_setzero_pd();
};

// group.template operator()<4>(j) for j = 0, 4, ... while four elements of
// the n remain, then operator()<1 ... 3> for the last ones.
template <class Group>
ZV_AVX2_INLINE void ForGroupsOfFour(std::int32_t n, Group& group) {
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4) group.template operator()<4>(j);
  switch (n - j) {
    case 1:
      group.template operator()<1>(j);
      break;
    case 2:
      group.template operator()<2>(j);
      break;
    case 3:
      group.template operator()<3>(j);
      break;
    default:
      break;
  }
}

// Four elements of a line whose element k is q[k step]: with kStrided the
// lanes q[0], q[step], q[2 step], q[3 step] (two columns of a row-major block
// are such lines), else q[0 ... 3].
template <bool kStrided>
ZV_AVX2_INLINE __m256d LoadLine(const double* q, std::ptrdiff_t step) {
  if constexpr (!kStrided) return _mm256_loadu_pd(q);
  const __m128d low = _mm_loadh_pd(_mm_load_sd(q), q + step);
  const __m128d high = _mm_loadh_pd(_mm_load_sd(q + 2 * step), q + 3 * step);
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}

template <bool kStrided>
ZV_AVX2_INLINE void StoreLine(double* q, std::ptrdiff_t step, __m256d v) {
  if constexpr (!kStrided) {
    _mm256_storeu_pd(q, v);
  } else {
    const __m128d low = _mm256_castpd256_pd128(v), high = _mm256_extractf128_pd(v, 1);
    _mm_storel_pd(q, low);
    _mm_storeh_pd(q + step, low);
    _mm_storel_pd(q + 2 * step, high);
    _mm_storeh_pd(q + 3 * step, high);
  }
}

}  // namespace

}  // namespace zv::kernels

#endif  // ZV_X86_KERNELS
