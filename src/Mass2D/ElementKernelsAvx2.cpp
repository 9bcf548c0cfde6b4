// The AVX2/FMA forms of the element kernels. ElementKernels.cpp calls them
// only where the processor has both (HasAvx2); every function here that uses
// the instructions says so by its target attribute, so that nothing compiled
// from the shared headers in this file (the element type's inline members,
// the standard algorithms) needs more than the baseline processor.

#include "Mass2D/ElementKernelsAvx2.h"

#include "Mass2D/ElementKernelsAvx2Lanes.h"

#ifdef ZV_X86_KERNELS

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace zv::kernels {

namespace {

// Returns the largest magnitude of the new y. The multiple is f = fh + fl
// (fl = 0 without kSplitFactor), which the lanes to redo form in Extended,
// where it is exact.
template <bool kSplitFactor, bool kInRange>
ZV_AVX2 double AddMultipleAvx2(Real* y, const Real* x, double fh, double fl, std::int32_t n) {
  // Four elements from j on, or the last kCount (1 ... 3) of the line: the
  // lanes beyond it read x = y = 0, which are safe and give 0, and are
  // neither stored nor redone.
  LargestMultiples<kSplitFactor, kInRange> groups(
      reinterpret_cast<double*>(y), reinterpret_cast<const double*>(x), fh, fl, MakeMasks());
  ForGroupsOfFour(n, groups);
  return groups.Largest();
}

// The constants of the cancellation rule in four lanes.
struct RuleConstants {
  __m256d fh, fl, absFh, fError, slack, quarterRatio, rounding, halfShare;
};

// y + f x with the cancellation rule of the line kernels (CombineElement),
// four lanes: the value to store and in `bound` its bound; in `unsafe` the
// lanes to redo (left as y, ey).
// hi is formed as in MultipleStep and tested against y (DoubtAgainstY), which
// keeps T within the 0.26 units of V that MultipleStep needs; where a lane is
// not in doubt, the rounded hi is the stored value of the element-by-element
// form, and the bound is computed here by the same double operations in the
// same order. Such a lane never cancels: |hi| is at least 2^-9 |y|, so the
// larger term is at most about 2^9 |hi|, far above |hi| / CancelShare. A lane
// in doubt because of a large cancellation is still settled as 0 when |hi|
// is at most a quarter of ZeroBoundRatio times the bound and half of
// CancelShare times the larger term: T lies within 2^-62 (|f x| + |y|) of
// hi, far below BoundSlack times that and CancelShare / 4 times the larger
// term, so the stored value of the element form, within 2^-40 of T, is
// within both limits of the rule, and that form gives 0 too. A zero x
// leaves y and its bound as they are.
template <bool kSplitFactor>
ZV_AVX2_INLINE __m256d CancelledStep(__m256d vy, __m256d vx, __m256d vey, __m256d vex,
                                     const RuleConstants& k, const Masks& m, __m256d& unsafe,
                                     __m256d& bound) {
  constexpr int kWindow = kSplitFactor ? 2 : kElementWindow;
  __m256d hi = _mm256_fmadd_pd(k.fh, vx, vy);
  if constexpr (kSplitFactor) hi = _mm256_fmadd_pd(k.fl, vx, hi);
  const __m256i bits = _mm256_castpd_si256(hi);
  const __m256i absHi = _mm256_and_si256(bits, m.abs);
  __m256i nearMidpoint;
  const __m256d rounded = RoundTo40<kWindow>(bits, m, nearMidpoint);
  const __m256i absYBits = _mm256_and_si256(_mm256_castpd_si256(vy), m.abs);
  const __m256d doubt = _mm256_castsi256_pd(DoubtAgainstY(absHi, absYBits, nearMidpoint, m));

  const __m256d absMask = _mm256_castsi256_pd(m.abs);
  __m256d p = _mm256_mul_pd(k.fh, vx);
  KeepRounded4(p);
  const __m256d absP = _mm256_and_pd(p, absMask);
  const __m256d absY = _mm256_castsi256_pd(absYBits);
  const __m256d absX = _mm256_and_pd(vx, absMask);
  const __m256d before = _mm256_add_pd(
      _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(k.absFh, vex), vey), _mm256_mul_pd(k.fError, absX)),
      _mm256_mul_pd(k.slack, _mm256_add_pd(absP, absY)));
  // BoundAfter of a lane not in doubt (which is not 0).
  const __m256d after =
      _mm256_add_pd(before, _mm256_mul_pd(k.rounding, _mm256_and_pd(rounded, absMask)));
  const __m256d zeroX = _mm256_cmp_pd(vx, _mm256_setzero_pd(), _CMP_EQ_OQ);
  const __m256d keep = _mm256_or_pd(zeroX, doubt);
  if (_mm256_movemask_pd(keep) == 0) {
    unsafe = _mm256_setzero_pd();
    bound = after;
    return rounded;
  }
  // A y of 0 needs no test of its own: where x is not 0 neither is the
  // product, and |hi| is near |f x|, far above the share of the larger term.
  const __m256d absHiD = _mm256_castsi256_pd(absHi);
  const __m256d sureZero = _mm256_and_pd(
      _mm256_cmp_pd(absHiD, _mm256_mul_pd(k.quarterRatio, before), _CMP_LE_OQ),
      _mm256_cmp_pd(absHiD, _mm256_mul_pd(k.halfShare, _mm256_max_pd(absP, absY)), _CMP_LE_OQ));
  // Only lanes in doubt are settled as 0 (a zero x gives |hi| = |y|).
  unsafe = _mm256_andnot_pd(sureZero, _mm256_andnot_pd(zeroX, doubt));
  // Lanes of a zero x, and lanes to redo, keep y and ey; a settled zero is 0.
  const __m256d old = _mm256_andnot_pd(sureZero, keep);
  bound = _mm256_blendv_pd(_mm256_andnot_pd(sureZero, after), vey, old);
  return _mm256_blendv_pd(_mm256_andnot_pd(sureZero, rounded), vy, old);
}

// AddMultipleCancelled on lines whose element j is y[j step] and x[j step],
// and the bounds alike (step 1 unless kStrided). f = fh + fl exactly.
template <bool kSplitFactor, bool kStrided>
ZV_AVX2 void AddMultipleCancelledAvx2(Real* y, double* ey, const Real* x, const double* ex,
                                      const Extended& f, double fh, double fl, double fError,
                                      std::int32_t n, std::ptrdiff_t step) {
  if constexpr (!kStrided) step = 1;
  double* py = reinterpret_cast<double*>(y);
  const double* px = reinterpret_cast<const double*>(x);
  const RuleConstants k{_mm256_set1_pd(fh),
                        _mm256_set1_pd(fl),
                        _mm256_set1_pd(std::fabs(fh)),
                        _mm256_set1_pd(fError),
                        _mm256_set1_pd(BoundSlack),
                        _mm256_set1_pd(0.25 * ZeroBoundRatio),
                        _mm256_set1_pd(ElementRounding),
                        _mm256_set1_pd(0.5 * CancelShare)};
  const Masks m = MakeMasks();
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    double* yj = py + j * step;
    const double* xj = px + j * step;
    const __m256d vx = LoadLine<kStrided>(xj, step);
    // Four zeros of x leave y as it is (the factors and the step matrices of
    // the line operations are mostly zeros).
    if (_mm256_movemask_pd(_mm256_cmp_pd(vx, _mm256_setzero_pd(), _CMP_NEQ_UQ)) == 0) continue;
    __m256d unsafe, bound;
    const __m256d vy = LoadLine<kStrided>(yj, step);
    const __m256d vey = LoadLine<kStrided>(ey + j * step, step);
    const __m256d vex = LoadLine<kStrided>(ex + j * step, step);
    StoreLine<kStrided>(yj, step,
                        CancelledStep<kSplitFactor>(vy, vx, vey, vex, k, m, unsafe, bound));
    StoreLine<kStrided>(ey + j * step, step, bound);
    if (const int redo = _mm256_movemask_pd(unsafe)) [[unlikely]]
      RedoLanesCancelled(yj, ey + j * step, xj, ex + j * step, f, fError, unsigned(redo), step);
  }
  if (j == n) return;
  if constexpr (kStrided) {
    // The last 1 to 3 elements by the element-by-element form.
    RedoLanesCancelled(py + j * step, ey + j * step, px + j * step, ex + j * step, f, fError,
                       (1u << (n - j)) - 1, step);
  } else {
    // Through masked loads and stores: the lanes beyond n read x = 0, which
    // leaves them as they are.
    const __m256i mask = FirstLanes(n - j);
    __m256d unsafe, bound;
    const __m256d vy = _mm256_maskload_pd(py + j, mask), vx = _mm256_maskload_pd(px + j, mask);
    const __m256d vey = _mm256_maskload_pd(ey + j, mask), vex = _mm256_maskload_pd(ex + j, mask);
    _mm256_maskstore_pd(py + j, mask,
                        CancelledStep<kSplitFactor>(vy, vx, vey, vex, k, m, unsafe, bound));
    _mm256_maskstore_pd(ey + j, mask, bound);
    if (const int redo = _mm256_movemask_pd(unsafe)) [[unlikely]]
      RedoLanesCancelled(py + j, ey + j, px + j, ex + j, f, fError, unsigned(redo), 1);
  }
}

// The statement once for each group g = 0 ... G - 1 of a run, with g a
// constant (so that the groups' registers are separate variables).
#define ZV_EACH_GROUP(...) \
  do {                     \
    {                      \
      constexpr int g = 0; \
      __VA_ARGS__;         \
    }                      \
    if constexpr (G > 1) { \
      constexpr int g = 1; \
      __VA_ARGS__;         \
    }                      \
    if constexpr (G > 2) { \
      constexpr int g = 2; \
      __VA_ARGS__;         \
    }                      \
    if constexpr (G > 3) { \
      constexpr int g = 3; \
      __VA_ARGS__;         \
    }                      \
  } while (false)

// The lanes of `unsafe` (G groups, the last of kLast lanes) of one term
// y + f x of a run that RecheckMultiple settles, as SettleLanes would: their
// sums go into next and they leave unsafe. Returns whether lanes are left.
// Out of line, so that the run keeps its registers; the copies of the
// groups it works on are made only where it is called.
template <int G, int kLast>
__attribute__((noinline, cold)) ZV_AVX2 bool SettleTerm(const __m256d* a, __m256d* next,
                                                        __m256d* unsafe, const double* x,
                                                        double f) {
  const Masks m = MakeMasks();
  const __m256d vf = _mm256_set1_pd(f);
  __m256d any = _mm256_setzero_pd();
  ZV_EACH_GROUP({
    if (_mm256_movemask_pd(unsafe[g])) {
      __m256d still;
      const __m256d settled =
          RecheckMultiple(a[g], LoadFirst < g == G - 1 ? kLast : 4 > (x + 4 * g), vf, m, still);
      next[g] = _mm256_blendv_pd(next[g], settled, unsafe[g]);
      unsafe[g] = _mm256_and_pd(unsafe[g], still);
      any = _mm256_or_pd(any, unsafe[g]);
    }
  });
  return _mm256_movemask_pd(any) != 0;
}

// Returns the first term at or after k with a lane that must be redone
// (count when there is none) and those lanes in `redo` (bit 4 g + b: lane b
// of group g); the sums up to it are stored in y, with the old values in
// those lanes. The G groups of four (G = 1 ... 4) are kept in registers and
// their running sums are independent, so that the latency of one sum is
// spent on the others. The last group has kLast lanes (1 ... 4): the others
// read zeros, which are safe and give zeros, and are not stored.
template <int G, bool kNegate, bool kInRange, int kLast>
ZV_AVX2_INLINE std::int32_t ProductsRun(double* py, const double* pf, const double* px,
                                        std::ptrdiff_t stride, std::int32_t k, std::int32_t count,
                                        const Masks& m, unsigned& redo) {
  static_assert(G >= 1 && G <= 4);
  __m256d a[G];
  ZV_EACH_GROUP(a[g] = LoadFirst < g == G - 1 ? kLast : 4 > (py + 4 * g));
  for (; k < count; ++k) {
    const double fk = kNegate ? -pf[k] : pf[k];
    if (fk == 0) continue;  // a zero multiple leaves y as it is
    const __m256d vf = _mm256_set1_pd(fk);
    const double* xk = px + k * stride;
    __m256d next[G], unsafe[G];
    ZV_EACH_GROUP(
        next[g] = MultipleStep<false, kInRange>(
            a[g], LoadFirst < g == G - 1 ? kLast : 4 > (xk + 4 * g), vf, vf, m, unsafe[g]));
    __m256d any = unsafe[0];
    ZV_EACH_GROUP(if constexpr (g > 0) any = _mm256_or_pd(any, unsafe[g]));
    // The running sums go on with the rounded values at once; the check
    // stays off that chain of dependences and almost never stops the run:
    // exact sums (exact midpoints and zeros, frequent where one operand is a
    // small integer) are settled and the run goes on.
    bool stop = false;
    if (_mm256_movemask_pd(any)) [[unlikely]] {
      __m256d sums[G], nextSums[G], lanes[G];
      ZV_EACH_GROUP({
        sums[g] = a[g];
        nextSums[g] = next[g];
        lanes[g] = unsafe[g];
      });
      stop = SettleTerm<G, kLast>(sums, nextSums, lanes, xk, fk);
      ZV_EACH_GROUP({
        next[g] = nextSums[g];
        unsafe[g] = lanes[g];
      });
    }
    if (stop) [[unlikely]] {
      redo = 0;
      ZV_EACH_GROUP({
        StoreFirst<g == G - 1 ? kLast : 4>(py + 4 * g, _mm256_blendv_pd(next[g], a[g], unsafe[g]));
        redo |= unsigned(_mm256_movemask_pd(unsafe[g])) << (4 * g);
      });
      return k;
    }
    ZV_EACH_GROUP(a[g] = next[g]);
  }
  ZV_EACH_GROUP(StoreFirst < g == G - 1 ? kLast : 4 > (py + 4 * g, a[g]));
  return count;
}

// G groups of y (4 G elements, kLast of them in the last group) kept in
// registers over all the terms; the rare lanes to redo are done between
// runs, so that no call in the run disturbs its registers.
template <int G, bool kNegate, bool kInRange, int kLast = 4>
ZV_AVX2_INLINE void ProductsBlock(double* py, const double* pf, const double* px,
                                  std::ptrdiff_t stride, std::int32_t count, const Masks& m) {
  std::int32_t k = 0;
  unsigned redo = 0;
  while ((k = ProductsRun<G, kNegate, kInRange, kLast>(py, pf, px, stride, k, count, m, redo)) <
         count) {
    FinishLanes<false>(py, px + k * stride, kNegate ? -Extended(pf[k]) : Extended(pf[k]), redo);
    ++k;
  }
}

// The last 1 ... 15 elements of the rows, in one run of G groups, the last
// of them holding 1 ... 4 elements.
template <int G, bool kNegate, bool kInRange>
ZV_AVX2_INLINE void ProductsGroups(double* py, const double* pf, const double* px,
                                   std::ptrdiff_t stride, std::int32_t count, std::int32_t last,
                                   const Masks& m) {
  switch (last) {
    case 1:
      return ProductsBlock<G, kNegate, kInRange, 1>(py, pf, px, stride, count, m);
    case 2:
      return ProductsBlock<G, kNegate, kInRange, 2>(py, pf, px, stride, count, m);
    case 3:
      return ProductsBlock<G, kNegate, kInRange, 3>(py, pf, px, stride, count, m);
    default:
      return ProductsBlock<G, kNegate, kInRange, 4>(py, pf, px, stride, count, m);
  }
}

template <bool kNegate, bool kInRange>
ZV_AVX2_INLINE void ProductsTail(double* py, const double* pf, const double* px,
                                 std::ptrdiff_t stride, std::int32_t count, std::int32_t rest,
                                 const Masks& m) {
  const std::int32_t groups = (rest + 3) / 4, last = rest - 4 * (groups - 1);
  switch (groups) {
    case 1:
      return ProductsGroups<1, kNegate, kInRange>(py, pf, px, stride, count, last, m);
    case 2:
      return ProductsGroups<2, kNegate, kInRange>(py, pf, px, stride, count, last, m);
    case 3:
      return ProductsGroups<3, kNegate, kInRange>(py, pf, px, stride, count, last, m);
    default:
      return ProductsGroups<4, kNegate, kInRange>(py, pf, px, stride, count, last, m);
  }
}

template <bool kNegate, bool kInRange>
ZV_AVX2 void AddProductsAvx2(Real* y, const Real* f, const Real* x, std::ptrdiff_t stride,
                             std::int32_t count, std::int32_t n) {
  double* py = reinterpret_cast<double*>(y);
  const double* pf = reinterpret_cast<const double*>(f);
  const double* px = reinterpret_cast<const double*>(x);
  const Masks m = MakeMasks();
  std::int32_t j = 0;
  for (; j + 16 <= n; j += 16)
    ProductsBlock<4, kNegate, kInRange>(py + j, pf, px + j, stride, count, m);
  if (j < n) ProductsTail<kNegate, kInRange>(py + j, pf, px + j, stride, count, n - j, m);
}

// y / d: the double quotient q is within half a unit of its 53rd bit of the
// exact one, and the Extended quotient within 2^-11 units of it: a window of
// 1 covers both.
ZV_AVX2 void DivideAvx2(Real* y, double d, std::int32_t n) {
  double* py = reinterpret_cast<double*>(y);
  const __m256d vd = _mm256_set1_pd(d);
  const Masks m = MakeMasks();
  // Four quotients, or the last kCount (1 ... 3) of the line (the lanes
  // beyond read 0, whose quotient is 0 and safe); the lanes in doubt by the
  // Extended form.
  auto four = [&]<int kCount>(std::int32_t j) ZV_AVX2_LAMBDA {
    const __m256d vy = LoadFirst<kCount>(py + j);
    const __m256i bits = _mm256_castpd_si256(_mm256_div_pd(vy, vd));
    __m256i nearMidpoint;
    const __m256d rounded = RoundTo40<1>(bits, m, nearMidpoint);
    const __m256d any = _mm256_castsi256_pd(
        _mm256_or_si256(OutOfRange(_mm256_and_si256(bits, m.abs), m), nearMidpoint));
    // 0 / d is 0, which the rounding of q = 0 gives too.
    const __m256d unsafe =
        _mm256_andnot_pd(_mm256_cmp_pd(vy, _mm256_setzero_pd(), _CMP_EQ_OQ), any);
    StoreFirst<kCount>(py + j, _mm256_blendv_pd(rounded, vy, unsafe));
    if (int redo = _mm256_movemask_pd(unsafe)) [[unlikely]]
      for (int b = 0; redo != 0; ++b, redo >>= 1)
        if (redo & 1) y[j + b] = Real(Extended(y[j + b]) / Extended(d));
  };
  ForGroupsOfFour(n, four);
}

ZV_AVX2 double LargestMagnitudeAvx2(const Real* x, std::int32_t n) {
  const double* px = reinterpret_cast<const double*>(x);
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  __m256d best = _mm256_setzero_pd();
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4)
    best = _mm256_max_pd(best, _mm256_and_pd(_mm256_loadu_pd(px + j), absMask));
  double r = LargestLane(best);
  for (; j < n; ++j) r = std::max(r, std::fabs(px[j]));
  return r;
}

// Zeros take part as infinities, which every non-zero magnitude is below.
ZV_AVX2 double SmallestNonZeroMagnitudeAvx2(const Real* x, std::int32_t n) {
  const double* px = reinterpret_cast<const double*>(x);
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m256d infinity = _mm256_set1_pd(HUGE_VAL);
  const __m256d zero = _mm256_setzero_pd();
  __m256d best = infinity;
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m256d v = _mm256_and_pd(_mm256_loadu_pd(px + j), absMask);
    best = _mm256_min_pd(best, _mm256_blendv_pd(v, infinity, _mm256_cmp_pd(v, zero, _CMP_EQ_OQ)));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, best);
  double r = std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
  for (; j < n; ++j)
    if (const double v = std::fabs(px[j]); v != 0) r = std::min(r, v);
  return r;
}

// A coefficient split into two doubles, x = high + low exactly (|low| <=
// 2^-53 |x|; low = 0 where x is a double).
struct SplitCoefficient {
  __m256d high, low;
};

ZV_AVX2_INLINE SplitCoefficient Split(Extended x) {
  const double high = static_cast<double>(x);
  return {_mm256_set1_pd(high), _mm256_set1_pd(static_cast<double>(x - Extended(high)))};
}

// The exact split of the products of x a + y b: x.high a = p1 + e1 and
// y.high b = p2 + e2, and the sum hi they give.
struct SplitProducts {
  __m256d p1, e1, p2, e2, hi;
};

// x a + y b with elements a and b, rounded to 40 bits; the sign bits of
// `unsafe` mark the lanes to redo, and `s` holds the split it was made from.
// Each product is normal and splits exactly into p + e. hi = (p1 + p2) +
// (e1 + e2) is V = x a + y b within 1.5 units of its 53rd bit as long as p1
// and p2 are below 2^12 |hi| (half a unit for each of the two large sums, the
// sum of the small terms being exact to far less). One test covers both:
// with |p2| < 2^11 |hi|, |p1| <= |p1 + p2| + |p2| < (1 + 2^-30 + 2^11) |hi|
// (p1 + p2 differs from hi only by the tiny rests e1 + e2).
// T = round64(round64(x a) + round64(y b)) is within 2^-64 (|x a| + |y b| +
// |T|) of V, below 4.01 units; so T lies within 5.51 units of hi: a window of
// 6. A zero hi is safe unless a product cancels: a non-zero product is far
// more than 2^11 times the smallest double, so without a cancellation p2 is
// zero, then hi = x a rounded, so p1 is zero too, and so are V and T (a line
// of zeros below the subdiagonal meets this in every column transformation).
// Without kLowParts x and y are element values (their low parts are not
// read). With it they are extended coefficients, 0 or within [2^-400, 2^400]
// so that nothing leaves the normal doubles, and
// hi = (p1 + p2) + (xl a + (yl b + (e1 + e2))): the small terms add at most
// 2^-52 (|x a| + |y b|) and are summed with an error far below a unit, so the
// same bounds hold.
template <bool kLowParts>
ZV_AVX2_INLINE __m256d TwoProductsRounded(__m256d va, __m256d vb, const SplitCoefficient& x,
                                          const SplitCoefficient& y, const Masks& m,
                                          __m256d& unsafe, SplitProducts& s) {
  s.p1 = _mm256_mul_pd(x.high, va);
  KeepRounded4(s.p1);
  s.e1 = _mm256_fmsub_pd(x.high, va, s.p1);
  s.p2 = _mm256_mul_pd(y.high, vb);
  KeepRounded4(s.p2);
  s.e2 = _mm256_fmsub_pd(y.high, vb, s.p2);
  __m256d small = _mm256_add_pd(s.e1, s.e2);
  if constexpr (kLowParts) small = _mm256_fmadd_pd(x.low, va, _mm256_fmadd_pd(y.low, vb, small));
  s.hi = _mm256_add_pd(_mm256_add_pd(s.p1, s.p2), small);
  const __m256i bits = _mm256_castpd_si256(s.hi);
  const __m256i absHi = _mm256_and_si256(bits, m.abs);
  __m256i nearMidpoint;
  const __m256d rounded = RoundTo40<6>(bits, m, nearMidpoint);
  const __m256i range =
      _mm256_andnot_si256(_mm256_cmpeq_epi64(absHi, _mm256_setzero_si256()), OutOfRange(absHi, m));
  unsafe = _mm256_castsi256_pd(
      _mm256_or_si256(_mm256_or_si256(range, nearMidpoint), Cancels<11>(s.p2, absHi, m)));
  return rounded;
}

// x a + y b with x, y, a and b element values (TwoProductsRounded), with
// kSettle the lanes in doubt settled where they can be: where both products
// are doubles (e1 = e2 = 0) and so is their sum, hi = V = T and only the
// range matters (a zero rounds to itself).
template <bool kSettle = true>
ZV_AVX2_INLINE __m256d TwoStep(__m256d vx, __m256d va, __m256d vy, __m256d vb, const Masks& m,
                               __m256d& unsafe) {
  SplitProducts s;
  __m256d rounded = TwoProductsRounded<false>(va, vb, {vx, vx}, {vy, vy}, m, unsafe, s);
  if (kSettle && _mm256_movemask_pd(unsafe)) [[unlikely]] {
    __m256d sumRest;
    TwoSum(s.p1, s.p2, sumRest);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d exact = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(s.e1, zero, _CMP_EQ_OQ), _mm256_cmp_pd(s.e2, zero, _CMP_EQ_OQ)),
        _mm256_cmp_pd(sumRest, zero, _CMP_EQ_OQ));
    const __m256i bits = _mm256_castpd_si256(s.hi);
    const __m256i absHi = _mm256_and_si256(bits, m.abs);
    const __m256d exactBad =
        _mm256_or_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(absHi, m.belowHighest)),
                     _mm256_and_pd(_mm256_castsi256_pd(_mm256_sub_epi64(absHi, m.lowest)),
                                   _mm256_cmp_pd(s.hi, zero, _CMP_NEQ_OQ)));
    __m256i unused;
    unsafe = _mm256_blendv_pd(unsafe, exactBad, exact);
    rounded = _mm256_blendv_pd(rounded, RoundTo40<0>(bits, m, unused), exact);
  }
  return rounded;
}

// p may be b (or a).
ZV_AVX2 void TwoProductsAvx2(Real* p, const Real* a, double x, const Real* b, double y,
                             std::int32_t n) {
  double* pp = reinterpret_cast<double*>(p);
  const double* pa = reinterpret_cast<const double*>(a);
  const double* pb = reinterpret_cast<const double*>(b);
  const __m256d vx = _mm256_set1_pd(x);
  const __m256d vy = _mm256_set1_pd(y);
  const Masks m = MakeMasks();
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d va = _mm256_loadu_pd(pa + i);
    const __m256d vb = _mm256_loadu_pd(pb + i);
    __m256d unsafe;
    _mm256_storeu_pd(pp + i, TwoStep(vx, va, vy, vb, m, unsafe));
    const int redo = _mm256_movemask_pd(unsafe);
    if (redo != 0) [[unlikely]] {
      // From the loaded operands: p may be b itself.
      alignas(32) double oldA[4], oldB[4];
      _mm256_store_pd(oldA, va);
      _mm256_store_pd(oldB, vb);
      for (int lane = 0; lane < 4; ++lane)
        if (redo & (1 << lane))
          p[i + lane] =
              NarrowInline(Extended(x) * Extended(oldA[lane]) + Extended(y) * Extended(oldB[lane]));
    }
  }
  TwoProductsReference(p, a, x, b, y, i, n);
}

// Both statements of a rotation on four lanes of its two lines, the lanes in
// doubt by the Extended form.
template <bool kStrided>
ZV_AVX2 void RotateAvx2(double* a, double* b, std::ptrdiff_t step, std::int32_t n,
                        const TRotation& r) {
  if constexpr (!kStrided) step = 1;
  const SplitCoefficient aa = Split(r.aa), ab = Split(r.ab), ba = Split(r.ba), bb = Split(r.bb);
  const Masks m = MakeMasks();
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    double* ai = a + i * step;
    double* bi = b + i * step;
    const __m256d u = LoadLine<kStrided>(ai, step), v = LoadLine<kStrided>(bi, step);
    __m256d unsafeA, unsafeB;
    SplitProducts unused;
    StoreLine<kStrided>(ai, step, TwoProductsRounded<true>(u, v, aa, ab, m, unsafeA, unused));
    StoreLine<kStrided>(bi, step, TwoProductsRounded<true>(u, v, ba, bb, m, unsafeB, unused));
    if (const int redo = _mm256_movemask_pd(_mm256_or_pd(unsafeA, unsafeB))) [[unlikely]] {
      // From the loaded elements: both statements read the old ones.
      alignas(32) double oldA[4], oldB[4];
      _mm256_store_pd(oldA, u);
      _mm256_store_pd(oldB, v);
      for (int lane = 0; lane < 4; ++lane)
        if (redo & (1 << lane)) {
          Real* pa = reinterpret_cast<Real*>(ai + lane * step);
          Real* pb = reinterpret_cast<Real*>(bi + lane * step);
          *pa = std::bit_cast<Real>(oldA[lane]);
          *pb = std::bit_cast<Real>(oldB[lane]);
          RotateReference(pa, pb, 0, 0, 1, r);
        }
    }
  }
  RotateReference(reinterpret_cast<Real*>(a), reinterpret_cast<Real*>(b), step, i, n, r);
}

// y + f x (f an element), the exact lanes settled at once.
ZV_AVX2_INLINE __m256d SettledStep(__m256d vy, __m256d vx, __m256d vf, const Masks& m,
                                   __m256d& unsafe) {
  const __m256d r = ElementStep(vy, vx, vf, m, unsafe);
  if (_mm256_movemask_pd(unsafe)) [[unlikely]]
    return RecheckMultiple(vy, vx, vf, m, unsafe);
  return r;
}

// y - x for elements y and x (the step a := a - p of the column
// transformations). Where the two-sum has no rest, hi = V = T; elsewhere the
// exponents of y and x lie more than 12 binades apart, so |x| <= 2 |V|, hi is
// within half a unit of V and T = round64(V) within 2^-12 units of V: a
// window of 1. There is no cancellation to test, and only the range matters
// for the exact lanes (a zero rounds to itself).
ZV_AVX2_INLINE __m256d DifferenceStep(__m256d vy, __m256d vx, const Masks& m, __m256d& unsafe) {
  // hi = y - x and, in rest, y - x - hi exactly (the two-sum of y and -x).
  const __m256d hi = _mm256_sub_pd(vy, vx);
  const __m256d xp = _mm256_sub_pd(vy, hi);  // x, or nearly
  const __m256d yp = _mm256_add_pd(hi, xp);  // y, or nearly
  const __m256d rest = _mm256_sub_pd(_mm256_sub_pd(vy, yp), _mm256_sub_pd(vx, xp));
  const __m256i bits = _mm256_castpd_si256(hi);
  const __m256i absHi = _mm256_and_si256(bits, m.abs);
  const __m256d zero = _mm256_setzero_pd();
  const __m256d exact = _mm256_cmp_pd(rest, zero, _CMP_EQ_OQ);
  // Rounded without the offset of the window: an exact hi rounds as itself,
  // and an inexact one differs from the windowed rounding only inside the
  // window, where it is in doubt anyway.
  __m256i nearMidpoint;
  RoundTo40<1>(bits, m, nearMidpoint);
  __m256i unused;
  const __m256d rounded = RoundTo40<0>(bits, m, unused);
  const __m256d tooSmall = _mm256_castsi256_pd(_mm256_sub_epi64(absHi, m.lowest));
  const __m256d tooLarge = _mm256_castsi256_pd(_mm256_cmpgt_epi64(absHi, m.belowHighest));
  // A zero hi is exact (the sum of two doubles is zero only when it is).
  const __m256d range =
      _mm256_or_pd(tooLarge, _mm256_and_pd(tooSmall, _mm256_cmp_pd(hi, zero, _CMP_NEQ_OQ)));
  unsafe = _mm256_or_pd(range, _mm256_andnot_pd(exact, _mm256_castsi256_pd(nearMidpoint)));
  return rounded;
}

// One statement y + f x (elements) of a lane in doubt: the vector step with
// its settling on a value in all four lanes, the Extended form where that is
// still in doubt.
ZV_AVX2_INLINE Real MultipleOne(Real y, Real f, Real x, const Masks& m) {
  __m256d unsafe;
  const __m256d v = SettledStep(_mm256_set1_pd(y.AsDouble()), _mm256_set1_pd(x.AsDouble()),
                                _mm256_set1_pd(f.AsDouble()), m, unsafe);
  if (_mm256_movemask_pd(unsafe) == 0) return std::bit_cast<Real>(_mm256_cvtsd_f64(v));
  return NarrowInline(Extended(f) * Extended(x) + Extended(y));
}

// The statement pa a + pb b in the same way.
ZV_AVX2_INLINE Real TwoProductsOne(Real pa, Real a, Real pb, Real b, const Masks& m) {
  __m256d unsafe;
  const __m256d v =
      TwoStep<true>(_mm256_set1_pd(pa.AsDouble()), _mm256_set1_pd(a.AsDouble()),
                    _mm256_set1_pd(pb.AsDouble()), _mm256_set1_pd(b.AsDouble()), m, unsafe);
  if (_mm256_movemask_pd(unsafe) == 0) return std::bit_cast<Real>(_mm256_cvtsd_f64(v));
  return NarrowInline(Extended(pa) * Extended(a) + Extended(pb) * Extended(b));
}

// The lanes of `lanes` (bit b: the elements a[b step], b[b step], c[b step])
// that the vector pass left in doubt, statement by statement, so that a
// statement in doubt costs one Extended statement and not the lane; `last`
// gets the p of lane lastLane if it is among them.
__attribute__((noinline, cold)) ZV_AVX2 void RedoReflection(Real* a, Real* b, Real* c,
                                                            std::ptrdiff_t step, unsigned lanes,
                                                            const TReflection& r, int lastLane,
                                                            Real& last) {
  const Masks m = MakeMasks();
  for (int lane = 0; lanes != 0; ++lane, lanes >>= 1) {
    if ((lanes & 1) == 0) continue;
    Real &x = a[lane * step], &y = b[lane * step];
    Real p =
        r.pa.AsDouble() == 1.0 ? MultipleOne(x, r.pb, y, m) : TwoProductsOne(r.pa, x, r.pb, y, m);
    if (c != nullptr) {
      Real& z = c[lane * step];
      p = MultipleOne(p, r.pc, z, m);
      z = MultipleOne(z, r.tc, p, m);
    }
    y = MultipleOne(y, r.tb, p, m);
    x = MultipleOne(x, r.ta, p, m);
    if (lane == lastLane) last = p;
  }
}

// Four lanes of each of the three lines (c unused without a third line).
struct ReflectLanes {
  __m256d a, b, c;
};

// The shape of a reflection: which of its special forms it has. The
// kernels are made for each shape, so that no test of the shape stays in
// their loops and the coefficients they do not need take no registers.
enum ReflectShape : int { kUnitFirst = 1, kUnitLast = 2, kThirdLine = 4 };

int ShapeOf(const TReflection& r, bool third) {
  return (r.pa.AsDouble() == 1.0 ? kUnitFirst : 0) | (r.ta.AsDouble() == -1.0 ? kUnitLast : 0) |
         (third ? kThirdLine : 0);
}

// The coefficients of a reflection of shape kShape in vector form.
template <int kShape>
struct ReflectCoefficients {
  static constexpr bool unitFirst = (kShape & kUnitFirst) != 0;
  static constexpr bool unitLast = (kShape & kUnitLast) != 0;
  static constexpr bool hasC = (kShape & kThirdLine) != 0;
  explicit ZV_AVX2_INLINE ReflectCoefficients(const TReflection& r)
      : f{_mm256_set1_pd(r.pa.AsDouble()), _mm256_set1_pd(r.pb.AsDouble()),
          _mm256_set1_pd(r.pc.AsDouble()), _mm256_set1_pd(r.ta.AsDouble()),
          _mm256_set1_pd(r.tb.AsDouble()), _mm256_set1_pd(r.tc.AsDouble())},
        m(MakeMasks()) {}
  __m256d f[6];
  Masks m;
};

// The cancellation that the statements of a reflection pass without doubt
// (DoubtAgainstY): 2^11, the most that the window of 1 allows.
constexpr int kReflectCancel = 11;

// The five statements on four lanes of v, in place, without settling; p
// gets the lanes of p. Returns, in the sign bits, the lanes in doubt, whose
// results must be discarded.
template <class K>
ZV_AVX2_INLINE __m256d ReflectStep(ReflectLanes& v, const K& k, __m256d& p) {
  const Masks& m = k.m;
  __m256d u, any;
  if constexpr (K::unitFirst)
    p = ElementStep<kReflectCancel>(v.a, v.b, k.f[1], m, any);
  else
    p = TwoStep<false>(k.f[0], v.a, k.f[1], v.b, m, any);
  if constexpr (K::hasC) {
    p = ElementStep<kReflectCancel>(p, v.c, k.f[2], m, u);
    any = _mm256_or_pd(any, u);
    v.c = ElementStep<kReflectCancel>(v.c, p, k.f[5], m, u);
    any = _mm256_or_pd(any, u);
  }
  v.b = ElementStep<kReflectCancel>(v.b, p, k.f[4], m, u);
  any = _mm256_or_pd(any, u);
  if constexpr (K::unitLast)
    v.a = DifferenceStep(v.a, p, m, u);
  else
    v.a = ElementStep<kReflectCancel>(v.a, p, k.f[3], m, u);
  return _mm256_or_pd(any, u);
}

// Reflects four lanes of v in place. Returns the lanes in doubt, which keep
// their old values in v, for RedoReflection.
template <class K>
ZV_AVX2_INLINE unsigned ReflectFour(ReflectLanes& v, const K& k, __m256d& p) {
  ReflectLanes w = v;
  const __m256d doubt = ReflectStep(w, k, p);
  const auto lanes = unsigned(_mm256_movemask_pd(doubt));
  if (lanes == 0) [[likely]] {
    v = w;
    return 0;
  }
  v.a = _mm256_blendv_pd(w.a, v.a, doubt);
  v.b = _mm256_blendv_pd(w.b, v.b, doubt);
  v.c = _mm256_blendv_pd(w.c, v.c, doubt);
  return lanes;
}

ZV_AVX2_INLINE double Lane(__m256d v, int lane) {
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, v);
  return lanes[lane];
}

// The lanes of mask from q, the others a copy of q[0].
ZV_AVX2_INLINE __m256d LoadRepeatingFirst(const double* q, __m256i mask) {
  return _mm256_blendv_pd(_mm256_broadcast_sd(q), _mm256_maskload_pd(q, mask),
                          _mm256_castsi256_pd(mask));
}

// Three lines of n consecutive elements (two without kThirdLine). Returns the
// last p.
template <int kShape>
ZV_AVX2 Real ReflectLinesAvx2(Real* a, Real* b, Real* c, std::int32_t n, const TReflection& r) {
  const ReflectCoefficients<kShape> k(r);
  double* pa = reinterpret_cast<double*>(a);
  double* pb = reinterpret_cast<double*>(b);
  double* pc = reinterpret_cast<double*>(c);
  const __m256d zero = _mm256_setzero_pd();
  Real last;
  bool lastRedone = false;
  std::int32_t i = 0;
  __m256d p;
  for (; i + 4 <= n; i += 4) {
    ReflectLanes v{_mm256_loadu_pd(pa + i), _mm256_loadu_pd(pb + i),
                   k.hasC ? _mm256_loadu_pd(pc + i) : zero};
    const unsigned redo = ReflectFour(v, k, p);
    _mm256_storeu_pd(pa + i, v.a);
    _mm256_storeu_pd(pb + i, v.b);
    if (k.hasC) _mm256_storeu_pd(pc + i, v.c);
    lastRedone = (redo & 8) != 0;
    if (redo != 0) [[unlikely]]
      RedoReflection(a + i, b + i, k.hasC ? c + i : nullptr, 1, redo, r, 3, last);
  }
  if (i == n) {
    // The p of the last lane, unless its redo gave it.
    if (n >= 4 && !lastRedone) last = std::bit_cast<Real>(Lane(p, 3));
  } else {
    // The last one to three elements. The lanes beyond n repeat the first
    // one, so that they are in doubt only where it is; they are not stored.
    const std::int32_t rest = n - i;
    const __m256i mask = FirstLanes(rest);
    ReflectLanes v{LoadRepeatingFirst(pa + i, mask), LoadRepeatingFirst(pb + i, mask),
                   k.hasC ? LoadRepeatingFirst(pc + i, mask) : zero};
    const unsigned redo = ReflectFour(v, k, p) & ((1u << rest) - 1);
    _mm256_maskstore_pd(pa + i, mask, v.a);
    _mm256_maskstore_pd(pb + i, mask, v.b);
    if (k.hasC) _mm256_maskstore_pd(pc + i, mask, v.c);
    last = std::bit_cast<Real>(Lane(p, rest - 1));
    if (redo != 0)
      RedoReflection(a + i, b + i, k.hasC ? c + i : nullptr, 1, redo, r, rest - 1, last);
  }
  return last;
}

// Four rows of four elements, transposed: row t of the result holds element
// t of each row.
ZV_AVX2_INLINE void Transpose4(__m256d& r0, __m256d& r1, __m256d& r2, __m256d& r3) {
  const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
  const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
  r0 = _mm256_permute2f128_pd(t0, t2, 0x20);
  r1 = _mm256_permute2f128_pd(t1, t3, 0x20);
  r2 = _mm256_permute2f128_pd(t0, t2, 0x31);
  r3 = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// Three adjacent columns of four rows, rows apart by stride, as lanes: the
// pairs of elements 0, 1 and 2, 3 of rows 0 and 2 and of rows 1 and 3, each
// pair loaded as it lies, interleave into the columns.
ZV_AVX2_INLINE ReflectLanes LoadColumns(const double* row, std::ptrdiff_t stride) {
  auto pairs = [&](std::ptrdiff_t at) ZV_AVX2_LAMBDA {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(row + at)),
                                _mm_loadu_pd(row + 2 * stride + at), 1);
  };
  const __m256d first02 = pairs(0), first13 = pairs(stride);
  const __m256d third02 = pairs(2), third13 = pairs(stride + 2);
  return {_mm256_unpacklo_pd(first02, first13), _mm256_unpackhi_pd(first02, first13),
          _mm256_unpacklo_pd(third02, third13)};
}

// The three columns back into their rows, the elements after them untouched.
ZV_AVX2_INLINE void StoreColumns(double* row, std::ptrdiff_t stride, const ReflectLanes& v) {
  const __m256d first02 = _mm256_unpacklo_pd(v.a, v.b), first13 = _mm256_unpackhi_pd(v.a, v.b);
  _mm_storeu_pd(row, _mm256_castpd256_pd128(first02));
  _mm_storeu_pd(row + stride, _mm256_castpd256_pd128(first13));
  _mm_storeu_pd(row + 2 * stride, _mm256_extractf128_pd(first02, 1));
  _mm_storeu_pd(row + 3 * stride, _mm256_extractf128_pd(first13, 1));
  const __m128d low = _mm256_castpd256_pd128(v.c), high = _mm256_extractf128_pd(v.c, 1);
  _mm_storel_pd(row + 2, low);
  _mm_storeh_pd(row + stride + 2, low);
  _mm_storel_pd(row + 2 * stride + 2, high);
  _mm_storeh_pd(row + 3 * stride + 2, high);
}

// Three adjacent columns, rows apart by stride: four rows at a time are
// loaded four elements wide and transposed, so that the lanes are rows; the
// fourth element goes back as it was. Returns the last p.
template <int kShape>
ZV_AVX2 Real ReflectColumnsAvx2(Real* first, std::ptrdiff_t stride, std::int32_t n,
                                const TReflection& r) {
  const ReflectCoefficients<kShape | kThirdLine> k(r);
  double* base = reinterpret_cast<double*>(first);
  Real last;
  bool lastRedone = false;
  __m256d p;
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    double* row = base + i * stride;
    ReflectLanes v = LoadColumns(row, stride);
    const unsigned redo = ReflectFour(v, k, p);
    StoreColumns(row, stride, v);
    lastRedone = (redo & 8) != 0;
    if (redo != 0) [[unlikely]] {
      Real* at = first + i * stride;
      RedoReflection(at, at + 1, at + 2, stride, redo, r, 3, last);
    }
  }
  if (i == n) {
    if (n >= 4 && !lastRedone) last = std::bit_cast<Real>(Lane(p, 3));
  } else {
    // One to three rows; the missing rows repeat the first one (see the
    // lines above) and are not stored.
    const std::int32_t rest = n - i;
    double* row = base + i * stride;
    __m256d a = _mm256_loadu_pd(row), b = rest > 1 ? _mm256_loadu_pd(row + stride) : a,
            c = rest > 2 ? _mm256_loadu_pd(row + 2 * stride) : a, d = a;
    Transpose4(a, b, c, d);
    ReflectLanes v{a, b, c};
    const unsigned redo = ReflectFour(v, k, p) & ((1u << rest) - 1);
    a = v.a;
    b = v.b;
    c = v.c;
    Transpose4(a, b, c, d);
    _mm256_storeu_pd(row, a);
    if (rest > 1) _mm256_storeu_pd(row + stride, b);
    if (rest > 2) _mm256_storeu_pd(row + 2 * stride, c);
    last = std::bit_cast<Real>(Lane(p, rest - 1));
    if (redo != 0) {
      Real* at = first + i * stride;
      RedoReflection(at, at + 1, at + 2, stride, redo, r, rest - 1, last);
    }
  }
  return last;
}

// The kernels of every shape, by shape.
template <int... kShapes>
constexpr auto LinesKernels(std::integer_sequence<int, kShapes...>) {
  return std::array{&ReflectLinesAvx2<kShapes>...};
}
template <int... kShapes>
constexpr auto ColumnsKernels(std::integer_sequence<int, kShapes...>) {
  return std::array{&ReflectColumnsAvx2<kShapes>...};
}
constexpr auto kLinesKernels = LinesKernels(std::make_integer_sequence<int, 8>());
constexpr auto kColumnsKernels = ColumnsKernels(std::make_integer_sequence<int, 4>());

}  // namespace

// f = fh + fl, by the four forms of AddMultipleAvx2.
double AddMultipleSplit(Real* y, const Real* x, double fh, double fl, std::int32_t n,
                        bool bounded) {
  if (bounded)
    return fl == 0 ? AddMultipleAvx2<false, true>(y, x, fh, fl, n)
                   : AddMultipleAvx2<true, true>(y, x, fh, fl, n);
  return fl == 0 ? AddMultipleAvx2<false, false>(y, x, fh, fl, n)
                 : AddMultipleAvx2<true, false>(y, x, fh, fl, n);
}

double AddMultipleVector(Real* y, const Real* x, const Extended& f, std::int32_t n, bool bounded) {
  const double fh = static_cast<double>(f);
  return AddMultipleSplit(y, x, fh, static_cast<double>(f - Extended(fh)), n, bounded);
}

void AddElementMultipleVector(Real* y, const Real* x, Real f, std::int32_t n) {
  // An element is a double: no low part, and within the range of the split.
  AddMultipleAvx2<false, false>(y, x, f.AsDouble(), 0, n);
}

void AddProductsVector(Real* y, const Real* f, const Real* x, std::ptrdiff_t stride,
                       std::int32_t count, std::int32_t n, bool negate, bool bounded) {
  if (bounded) {
    if (negate)
      AddProductsAvx2<true, true>(y, f, x, stride, count, n);
    else
      AddProductsAvx2<false, true>(y, f, x, stride, count, n);
  } else if (negate) {
    AddProductsAvx2<true, false>(y, f, x, stride, count, n);
  } else {
    AddProductsAvx2<false, false>(y, f, x, stride, count, n);
  }
}

void DivideVector(Real* y, double d, std::int32_t n) { DivideAvx2(y, d, n); }

double LargestMagnitudeVector(const Real* x, std::int32_t n) { return LargestMagnitudeAvx2(x, n); }

double SmallestNonZeroMagnitudeVector(const Real* x, std::int32_t n) {
  return SmallestNonZeroMagnitudeAvx2(x, n);
}

bool AddMultipleCancelledVector(Real* y, double* ey, const Real* x, const double* ex,
                                const Extended& f, double fError, std::int32_t n,
                                std::ptrdiff_t step) {
  const double fh = static_cast<double>(f);
  // The rounding to a double keeps f within the range or just at its ends,
  // where the split is as exact.
  if (!(std::fabs(fh) >= 0x1p-400 && std::fabs(fh) <= 0x1p400)) return false;
  const double fl = static_cast<double>(f - Extended(fh));
  if (step == 1) {
    if (fl == 0)
      AddMultipleCancelledAvx2<false, false>(y, ey, x, ex, f, fh, fl, fError, n, 1);
    else
      AddMultipleCancelledAvx2<true, false>(y, ey, x, ex, f, fh, fl, fError, n, 1);
  } else if (fl == 0) {
    AddMultipleCancelledAvx2<false, true>(y, ey, x, ex, f, fh, fl, fError, n, step);
  } else {
    AddMultipleCancelledAvx2<true, true>(y, ey, x, ex, f, fh, fl, fError, n, step);
  }
  return true;
}

Real ReflectVector(Real* a, Real* b, Real* c, std::int32_t n, const TReflection& r) {
  return kLinesKernels[ShapeOf(r, c != nullptr)](a, b, c, n, r);
}

Real ReflectColumnsVector(Real* first, std::ptrdiff_t stride, std::int32_t n,
                          const TReflection& r) {
  return kColumnsKernels[ShapeOf(r, false)](first, stride, n, r);
}

void RotateVector(Real* a, Real* b, std::ptrdiff_t step, std::int32_t n, const TRotation& r) {
  double* pa = reinterpret_cast<double*>(a);
  double* pb = reinterpret_cast<double*>(b);
  if (step == 1)
    RotateAvx2<false>(pa, pb, 1, n, r);
  else
    RotateAvx2<true>(pa, pb, step, n, r);
}

void TwoProductsVector(Real* p, const Real* a, double x, const Real* b, double y, std::int32_t n) {
  TwoProductsAvx2(p, a, x, b, y, n);
}

}  // namespace zv::kernels

#endif
