#include "Mass2D/Operations.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZV_X86_KERNELS 1
#endif

// The error-free sums and the 40-bit splitting below rely on every product and
// sum being rounded on its own: no fusing of a multiply with an add.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "Mass2D/Errors.h"
#include "Mass2D/LU.h"

namespace zv {

// The kernels read and write the element blocks as plain doubles.
static_assert(sizeof(Real) == sizeof(double) && std::is_standard_layout_v<Real>);

namespace {

// The element-by-element form; the vector kernel falls back on it wherever it
// cannot prove its own result equal.
void AddMultipleReference(Real* y, const Real* x, Extended f, std::int32_t from, std::int32_t n) {
  for (std::int32_t j = from; j < n; ++j) y[j] = Real(f * Extended(x[j]) + Extended(y[j]));
}

#ifdef ZV_X86_KERNELS
// y + f * x in double arithmetic, with a proof that it is the Extended result.
//
// The Extended form gives narrow(T), T = round64(round64(f * x) + y), and
// |T - (f x + y)| <= 2^-64 (|f x| + |T|). Here f = fh + fl (two doubles; fl = 0
// for an element), fh * x = p1 + e1 exactly (fused multiply-subtract) and
// hi = (p1 + y) + (e1 + fl * x) in double, the last product and sum fused.
// When |p1| < 2^9 |hi| and hi is in the normal element range, T lies within
// 2.01 units of the 53rd bit of hi, so T and hi round alike to 40 significant
// bits unless hi is within a few of those units of a midpoint of the 40-bit
// grid. Away from a midpoint the narrowing (up on the first dropped bit) is
// rounding to nearest, which on the bits of hi is: add half a 40-bit unit
// (bit 12), clear the 13 low bits.
// Lanes that miss any of the conditions are done again in Extended.
#define ZV_AVX2 __attribute__((target("avx2,fma")))
#define ZV_AVX2_INLINE __attribute__((target("avx2,fma"), always_inline)) inline

struct KernelConstants {
  __m256i absMask, lowest, belowHighest, belowGap, halfUnitAndFour, low13, nine;
};

ZV_AVX2_INLINE KernelConstants MakeConstants() {
  return {
      _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF),
      // 2^-127 and 2^127 - 1 ulp as bit patterns: the range of |hi| kept.
      _mm256_set1_epi64x(std::int64_t(1023 - 127) << 52),
      _mm256_set1_epi64x((std::int64_t(1023 + 127) << 52) - 1),
      // A difference of the bit patterns of |p1| and |hi| below 8 binades.
      _mm256_set1_epi64x((std::int64_t(8) << 52) - 1),
      // t = bits + 0x1000 + 4: t & 0x1FFF is below 9 just when the 13 low bits
      // are within 4 units of 0x1000; otherwise t with the 13 low bits
      // cleared is bits rounded (the extra 4 carries only in those lanes).
      _mm256_set1_epi64x(0x1004),
      _mm256_set1_epi64x(0x1FFF),
      _mm256_set1_epi64x(9),
  };
}

// One group of four lanes. Returns hi rounded to 40 bits, the new y of the
// lanes that are safe; the sign bits of `unsafe` mark the lanes that must be
// done in Extended.
// kInRange: the caller has made sure that every |hi| stays below 2^126 and
// that every non-zero |p1| is at least 2^-118. Then a |hi| below 2^-127 comes
// only from a cancellation, which the cancellation test catches, or from
// x = 0, where hi = y is an element (or 0) and rounds to itself; so the range
// tests and the zero-product test can be left out.
template <bool kSplitFactor, bool kInRange = false>
ZV_AVX2_INLINE __m256d Step(__m256d vy, __m256d vx, __m256d vfh, __m256d vfl,
                            const KernelConstants& c, __m256d& unsafe) {
  const __m256d p1 = _mm256_mul_pd(vfh, vx);
  __m256d lo = _mm256_fmsub_pd(vfh, vx, p1);  // fh * x = p1 + lo exactly
  if constexpr (kSplitFactor) lo = _mm256_fmadd_pd(vfl, vx, lo);
  const __m256d hi = _mm256_add_pd(_mm256_add_pd(p1, vy), lo);
  const __m256i bits = _mm256_castpd_si256(hi);
  const __m256i absHi = _mm256_and_si256(bits, c.absMask);
  const __m256i absP1 = _mm256_and_si256(_mm256_castpd_si256(p1), c.absMask);
  // Sign bits: |p1| >= 2^9 |hi| (a cancellation that the bound does not
  // cover); too near a midpoint; |hi| below 2^-127; |hi| from 2^127 on.
  const __m256i cancels = _mm256_cmpgt_epi64(_mm256_sub_epi64(absP1, absHi), c.belowGap);
  const __m256i t = _mm256_add_epi64(bits, c.halfUnitAndFour);
  const __m256i nearMidpoint = _mm256_sub_epi64(_mm256_and_si256(t, c.low13), c.nine);
  if constexpr (kInRange) {
    unsafe = _mm256_castsi256_pd(_mm256_or_si256(cancels, nearMidpoint));
  } else {
    const __m256i tooSmall = _mm256_sub_epi64(absHi, c.lowest);
    const __m256i tooLarge = _mm256_cmpgt_epi64(absHi, c.belowHighest);
    const __m256d any = _mm256_castsi256_pd(_mm256_or_si256(
        _mm256_or_si256(tooSmall, tooLarge), _mm256_or_si256(cancels, nearMidpoint)));
    // A zero product (x = 0) leaves y, which the rounding of hi = y also
    // gives, zero included.
    unsafe = _mm256_andnot_pd(_mm256_cmp_pd(p1, _mm256_setzero_pd(), _CMP_EQ_OQ), any);
  }
  return _mm256_castsi256_pd(_mm256_andnot_si256(c.low13, t));
}

// The lanes of `redo` (bit b: element b) in Extended.
__attribute__((noinline, cold)) void RedoLanes(double* y, const double* x, Extended f,
                                               unsigned redo) {
  for (int b = 0; redo != 0; ++b, redo >>= 1)
    if (redo & 1) y[b] = Real(f * Extended(x[b]) + Extended(y[b])).AsDouble();
}

// Returns the largest magnitude of the new y.
template <bool kSplitFactor, bool kInRange>
ZV_AVX2 double AddMultipleAvx2(Real* y, const Real* x, Extended f, std::int32_t n) {
  const double fh = static_cast<double>(f);
  const double fl = static_cast<double>(f - Extended(fh));
  double* py = reinterpret_cast<double*>(y);
  const double* px = reinterpret_cast<const double*>(x);
  const __m256d vfh = _mm256_set1_pd(fh), vfl = _mm256_set1_pd(fl);
  const KernelConstants c = MakeConstants();
  const __m256d absMask = _mm256_castsi256_pd(c.absMask);
  __m256d largest = _mm256_setzero_pd();
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    __m256d unsafe;
    const __m256d vy = _mm256_loadu_pd(py + j);
    const __m256d r =
        Step<kSplitFactor, kInRange>(vy, _mm256_loadu_pd(px + j), vfh, vfl, c, unsafe);
    __m256d out = _mm256_blendv_pd(r, vy, unsafe);
    _mm256_storeu_pd(py + j, out);
    if (const int redo = _mm256_movemask_pd(unsafe)) [[unlikely]] {
      RedoLanes(py + j, px + j, f, unsigned(redo));
      out = _mm256_loadu_pd(py + j);
    }
    largest = _mm256_max_pd(largest, _mm256_and_pd(out, absMask));
  }
  if (j < n) {
    // The last 1 to 3 elements through masked loads and stores: the lanes
    // beyond n read x = y = 0, which are safe and give 0.
    const __m256i mask =
        _mm256_cmpgt_epi64(_mm256_set1_epi64x(n - j), _mm256_setr_epi64x(0, 1, 2, 3));
    __m256d unsafe;
    const __m256d vy = _mm256_maskload_pd(py + j, mask);
    const __m256d r =
        Step<kSplitFactor, kInRange>(vy, _mm256_maskload_pd(px + j, mask), vfh, vfl, c, unsafe);
    __m256d out = _mm256_blendv_pd(r, vy, unsafe);
    _mm256_maskstore_pd(py + j, mask, out);
    if (const int redo = _mm256_movemask_pd(unsafe)) [[unlikely]] {
      RedoLanes(py + j, px + j, f, unsigned(redo));
      out = _mm256_maskload_pd(py + j, mask);
    }
    largest = _mm256_max_pd(largest, _mm256_and_pd(out, absMask));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, largest);
  return std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
}

// Returns the first term at or after k with a lane that must be done in
// Extended (count when there is none) and those lanes in `redo` (bit 4 g + b:
// lane b of group g); the sums up to it are stored in y, with the old values
// in those lanes. The groups are separate variables so that they stay in
// registers.
template <int G, bool kNegate, bool kInRange>
ZV_AVX2_INLINE std::int32_t ProductsRun(double* py, const double* pf, const double* px,
                                        std::ptrdiff_t stride, std::int32_t k, std::int32_t count,
                                        const KernelConstants& c, unsigned& redo) {
  static_assert(G == 1 || G == 4);
  __m256d a0 = _mm256_loadu_pd(py), a1, a2, a3;
  if constexpr (G == 4) {
    a1 = _mm256_loadu_pd(py + 4);
    a2 = _mm256_loadu_pd(py + 8);
    a3 = _mm256_loadu_pd(py + 12);
  }
  for (; k < count; ++k) {
    const double fk = kNegate ? -pf[k] : pf[k];
    if (fk == 0) continue;  // a zero multiple leaves y as it is
    const __m256d vf = _mm256_set1_pd(fk);
    const double* xk = px + k * stride;
    __m256d u0, u1, u2, u3;
    const __m256d n0 = Step<false, kInRange>(a0, _mm256_loadu_pd(xk), vf, vf, c, u0);
    __m256d n1, n2, n3, any = u0;
    if constexpr (G == 4) {
      n1 = Step<false, kInRange>(a1, _mm256_loadu_pd(xk + 4), vf, vf, c, u1);
      n2 = Step<false, kInRange>(a2, _mm256_loadu_pd(xk + 8), vf, vf, c, u2);
      n3 = Step<false, kInRange>(a3, _mm256_loadu_pd(xk + 12), vf, vf, c, u3);
      any = _mm256_or_pd(_mm256_or_pd(u0, u1), _mm256_or_pd(u2, u3));
    }
    // The running sums go on with the rounded values at once; the check
    // stays off that chain of dependences and almost never stops the run.
    if (_mm256_movemask_pd(any)) [[unlikely]] {
      _mm256_storeu_pd(py, _mm256_blendv_pd(n0, a0, u0));
      redo = unsigned(_mm256_movemask_pd(u0));
      if constexpr (G == 4) {
        _mm256_storeu_pd(py + 4, _mm256_blendv_pd(n1, a1, u1));
        _mm256_storeu_pd(py + 8, _mm256_blendv_pd(n2, a2, u2));
        _mm256_storeu_pd(py + 12, _mm256_blendv_pd(n3, a3, u3));
        redo |= unsigned(_mm256_movemask_pd(u1)) << 4 | unsigned(_mm256_movemask_pd(u2)) << 8 |
                unsigned(_mm256_movemask_pd(u3)) << 12;
      }
      return k;
    }
    a0 = n0;
    if constexpr (G == 4) {
      a1 = n1;
      a2 = n2;
      a3 = n3;
    }
  }
  _mm256_storeu_pd(py, a0);
  if constexpr (G == 4) {
    _mm256_storeu_pd(py + 4, a1);
    _mm256_storeu_pd(py + 8, a2);
    _mm256_storeu_pd(py + 12, a3);
  }
  return count;
}

// G groups of y (4 G elements) kept in registers over all the terms; the
// rare lanes left to Extended are done between runs, so that no call in the
// run disturbs its registers.
template <int G, bool kNegate, bool kInRange>
ZV_AVX2_INLINE void ProductsBlock(double* py, const double* pf, const double* px,
                                  std::ptrdiff_t stride, std::int32_t count,
                                  const KernelConstants& c) {
  std::int32_t k = 0;
  unsigned redo = 0;
  while ((k = ProductsRun<G, kNegate, kInRange>(py, pf, px, stride, k, count, c, redo)) < count) {
    RedoLanes(py, px + k * stride, kNegate ? -Extended(pf[k]) : Extended(pf[k]), redo);
    ++k;
  }
}

template <bool kNegate, bool kInRange = false>
ZV_AVX2 void AddProductsAvx2(Real* y, const Real* f, const Real* x, std::ptrdiff_t stride,
                             std::int32_t count, std::int32_t n) {
  double* py = reinterpret_cast<double*>(y);
  const double* pf = reinterpret_cast<const double*>(f);
  const double* px = reinterpret_cast<const double*>(x);
  const KernelConstants c = MakeConstants();
  std::int32_t j = 0;
  for (; j + 16 <= n; j += 16)
    ProductsBlock<4, kNegate, kInRange>(py + j, pf, px + j, stride, count, c);
  for (; j + 4 <= n; j += 4)
    ProductsBlock<1, kNegate, kInRange>(py + j, pf, px + j, stride, count, c);
  for (; j < n; ++j)
    for (std::int32_t k = 0; k < count; ++k) {
      const Extended fk = kNegate ? -Extended(f[k]) : Extended(f[k]);
      y[j] = Real(fk * Extended(x[k * stride + j]) + Extended(y[j]));
    }
}

// y / d: the double quotient q is within half a unit of its 53rd bit of the
// exact one, and the Extended quotient within 2^-64 of it; so the same bit
// tests as in Step decide whether q rounds like the Extended form.
ZV_AVX2 void DivideAvx2(Real* y, double d, std::int32_t n) {
  double* py = reinterpret_cast<double*>(y);
  const __m256d vd = _mm256_set1_pd(d);
  const KernelConstants c = MakeConstants();
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4) {
    const __m256d vy = _mm256_loadu_pd(py + j);
    const __m256i bits = _mm256_castpd_si256(_mm256_div_pd(vy, vd));
    const __m256i absQ = _mm256_and_si256(bits, c.absMask);
    const __m256i tooSmall = _mm256_sub_epi64(absQ, c.lowest);
    const __m256i tooLarge = _mm256_cmpgt_epi64(absQ, c.belowHighest);
    const __m256i t = _mm256_add_epi64(bits, c.halfUnitAndFour);
    const __m256i nearMidpoint = _mm256_sub_epi64(_mm256_and_si256(t, c.low13), c.nine);
    const __m256d any =
        _mm256_castsi256_pd(_mm256_or_si256(_mm256_or_si256(tooSmall, tooLarge), nearMidpoint));
    // 0 / d is 0, which the rounding of q = 0 gives too.
    const __m256d unsafe =
        _mm256_andnot_pd(_mm256_cmp_pd(vy, _mm256_setzero_pd(), _CMP_EQ_OQ), any);
    const __m256d rounded = _mm256_castsi256_pd(_mm256_andnot_si256(c.low13, t));
    _mm256_storeu_pd(py + j, _mm256_blendv_pd(rounded, vy, unsafe));
    if (int redo = _mm256_movemask_pd(unsafe)) [[unlikely]]
      for (int b = 0; redo != 0; ++b, redo >>= 1)
        if (redo & 1) y[j + b] = Real(Extended(y[j + b]) / Extended(d));
  }
  for (; j < n; ++j) y[j] = Real(Extended(y[j]) / Extended(d));
}

ZV_AVX2 double LargestMagnitudeAvx2(const Real* x, std::int32_t n) {
  const double* px = reinterpret_cast<const double*>(x);
  const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  __m256d best = _mm256_setzero_pd();
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4)
    best = _mm256_max_pd(best, _mm256_and_pd(_mm256_loadu_pd(px + j), absMask));
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, best);
  double r = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
  for (; j < n; ++j) r = std::max(r, std::fabs(px[j]));
  return r;
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#endif

// True when every element of the stores can be reached through the checked
// access, so that the kernels may use the unchecked rows.
bool WithinReach(const TMassiv& a) { return a.BlockCount() <= MaxElements; }

// x / d in Extended, with the platform's faults for a zero divisor.
Extended Quotient(Extended x, Extended d) {
  if (d == 0) {
    if (x == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return x / d;
}

// Element-wise sum or difference of the coefficient parts.
std::unique_ptr<TMassiv> AddOrSubtract(const TMassiv& a, const TMassiv& b, bool subtract) {
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  if (m != b.mRow() || n != b.LeftCount()) return nullptr;
  auto r = std::make_unique<TMassiv>(m, n, 0);
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      const Extended x = a.Element(i, j), y = b.Element(i, j);
      r->SetElement(i, j, subtract ? x - y : x + y);
    }
  return r;
}

// The matrix product through the checked access, in the order i, j, k.
void ProductChecked(const TMassiv& a, const TMassiv& b, TMassiv& r) {
  const std::int32_t inner = a.LeftCount();
  for (std::int32_t i = 1; i <= r.mRow(); ++i)
    for (std::int32_t j = 1; j <= r.nCol(); ++j) {
      Real s;
      for (std::int32_t k = 1; k <= inner; ++k)
        s = Extended(b.Element(k, j)) * Extended(a.Element(i, k)) + Extended(s);
      r.SetElement(i, j, s);
    }
}

// The same sums, row by row: the running sums of row i are kept in the row of
// the result and each takes its terms in the order k = 1 ... inner.
void ProductByRows(const TMassiv& a, const TMassiv& b, TMassiv& r) {
  const std::int32_t inner = a.LeftCount(), cols = r.nCol();
  if (inner <= 0) return;
#ifdef ZV_X86_KERNELS
  // The largest and the smallest non-zero magnitude of the operands bound
  // every product and running sum; inside these bounds the kernel can leave
  // out its range tests.
  auto magnitudes = [](const Real* row, std::int32_t n, double& largest, double& smallest) {
    for (std::int32_t j = 0; j < n; ++j) {
      const double v = std::fabs(row[j].AsDouble());
      largest = std::max(largest, v);
      if (v != 0) smallest = std::min(smallest, v);
    }
  };
  double largestB = 0, smallestB = HUGE_VAL;
  if (HasAvx2())
    for (std::int32_t k = 1; k <= inner; ++k) magnitudes(b.RowData(k), cols, largestB, smallestB);
#endif
  for (std::int32_t i = 1; i <= r.mRow(); ++i) {
#ifdef ZV_X86_KERNELS
    if (HasAvx2()) {
      double largestA = 0, smallestA = HUGE_VAL;
      magnitudes(a.RowData(i), inner, largestA, smallestA);
      if (largestA * largestB * inner < 0x1p126 && smallestA * smallestB >= 0x1p-118) {
        AddProductsAvx2<false, true>(r.RowData(i), a.RowData(i), b.RowData(1), b.nCol(), inner,
                                     cols);
        continue;
      }
    }
#endif
    AddProductsNarrowed(r.RowData(i), a.RowData(i), b.RowData(1), b.nCol(), inner, cols);
  }
}

}  // namespace

double AddMultipleNarrowed(Real* y, const Real* x, Extended f, std::int32_t n, bool bounded) {
  if (n <= 0) return 0;
  // A zero multiple leaves every element as it is.
  if (f == 0) return LargestMagnitude(y, n);
#ifdef ZV_X86_KERNELS
  // The split of f into two doubles and their products stay exact and normal
  // in this range; elsewhere the Extended form does everything.
  const Extended magnitude = std::fabs(f);
  if (HasAvx2() && magnitude >= 0x1p-400L && magnitude <= 0x1p400L) {
    const bool exact = Extended(static_cast<double>(f)) == f;
    if (bounded)
      return exact ? AddMultipleAvx2<false, true>(y, x, f, n)
                   : AddMultipleAvx2<true, true>(y, x, f, n);
    return exact ? AddMultipleAvx2<false, false>(y, x, f, n)
                 : AddMultipleAvx2<true, false>(y, x, f, n);
  }
#endif
  AddMultipleReference(y, x, f, 0, n);
  return LargestMagnitude(y, n);
}

void AddProductsNarrowed(Real* y, const Real* f, const Real* x, std::ptrdiff_t stride,
                         std::int32_t count, std::int32_t n, bool negate) {
  if (n <= 0 || count <= 0) return;
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) {
    if (negate)
      AddProductsAvx2<true>(y, f, x, stride, count, n);
    else
      AddProductsAvx2<false>(y, f, x, stride, count, n);
    return;
  }
#endif
  for (std::int32_t k = 0; k < count; ++k)
    AddMultipleReference(y, x + k * stride, negate ? -Extended(f[k]) : Extended(f[k]), 0, n);
}

void DivideNarrowed(Real* y, Real d, std::int32_t n) {
  if (n <= 0) return;
  // The first quotient fails: 0 / 0 is an invalid operation.
  if (d.IsZero()) {
    if (y[0].IsZero()) throw EInvalidOp();
    throw EZeroDivide();
  }
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) {
    DivideAvx2(y, d.AsDouble(), n);
    return;
  }
#endif
  for (std::int32_t j = 0; j < n; ++j) y[j] = Real(Extended(y[j]) / Extended(d));
}

double LargestMagnitude(const Real* x, std::int32_t n) {
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) return LargestMagnitudeAvx2(x, n);
#endif
  double r = 0;
  for (std::int32_t j = 0; j < n; ++j) r = std::max(r, std::fabs(x[j].AsDouble()));
  return r;
}

std::unique_ptr<TMassiv> Arithmetic(std::int32_t code, const TMassiv& a, const TMassiv& b) {
  switch (code) {
    case acAdd:
      return Add(a, b);
    case acSubtract:
      return Subtract(a, b);
    case acMultiply:
      return Multiply(a, b);
    case acDivide:
      return DivideByScalar(a, b);
    default:
      return nullptr;
  }
}

std::unique_ptr<TMassiv> Add(const TMassiv& a, const TMassiv& b) {
  return AddOrSubtract(a, b, false);
}

std::unique_ptr<TMassiv> Subtract(const TMassiv& a, const TMassiv& b) {
  return AddOrSubtract(a, b, true);
}

std::unique_ptr<TMassiv> Multiply(const TMassiv& a, const TMassiv& b) {
  const std::int32_t mA = a.mRow(), nA = a.LeftCount(), mB = b.mRow(), nB = b.LeftCount();
  const bool product = nA == mB;
  if (!product && !a.IsScalar() && !b.IsScalar()) return nullptr;
  std::int32_t rows = mA, cols = product ? nB : nA;
  if (a.IsScalar()) {
    rows = mB;
    cols = nB;
  }
  auto r = std::make_unique<TMassiv>(rows, cols, 0);
  if (product) {
    if (WithinReach(a) && WithinReach(b) && WithinReach(*r))
      ProductByRows(a, b, *r);
    else
      ProductChecked(a, b, *r);
    return r;
  }
  // One operand is 1 x 1: the multiple of the other one.
  const TMassiv& other = a.IsScalar() ? b : a;
  const Extended factor = a.IsScalar() ? a.Element(1, 1) : b.Element(1, 1);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j)
      r->SetElement(i, j, Extended(other.Element(i, j)) * factor);
  return r;
}

std::unique_ptr<TMassiv> DivideByScalar(const TMassiv& a, const TMassiv& b) {
  if (b.mRow() * b.LeftCount() != 1) return nullptr;
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  const Extended divisor = b.Element(1, 1);
  auto r = std::make_unique<TMassiv>(m, n, 0);
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) r->SetElement(i, j, Quotient(a.Element(i, j), divisor));
  return r;
}

std::unique_ptr<TMassiv> Kronecker(const TMassiv& a, const TMassiv& b) {
  const std::int32_t mA = a.mRow(), nA = a.LeftCount(), mB = b.mRow(), nB = b.LeftCount();
  auto r = std::make_unique<TMassiv>(mA * mB, nA * nB, 0);
  for (std::int32_t i = 1; i <= mA * mB; ++i)
    for (std::int32_t j = 1; j <= nA * nB; ++j) {
      const Extended x = a.Element((i - 1) / mB + 1, (j - 1) / nB + 1);
      const Extended y = b.Element((i - 1) % mB + 1, (j - 1) % nB + 1);
      r->SetElement(i, j, x * y);
    }
  return r;
}

std::unique_ptr<TMassiv> Power(const TMassiv& a, const TMassiv& e) {
  if (!e.IsScalar() || !a.IsSquare()) return nullptr;
  const double x = e.Element(1, 1).AsDouble();
  // An exponent that does not fit a 32-bit integer gives no result rather than
  // a power of a wrongly rounded exponent.
  if (!(std::fabs(x) < 0x1p31)) return nullptr;
  std::int32_t k = static_cast<std::int32_t>(std::nearbyint(x));  // ties to even
  if (double(k) != x) {
    if (!a.IsScalar()) return nullptr;
    const Extended base = a.Element(1, 1);
    if (base < 0) return nullptr;
    if (base == 0) return TMassiv::FromScalar(Real());
    return TMassiv::FromScalar(std::exp(Extended(x) * std::log(base)));
  }
  std::unique_ptr<TMassiv> b;
  if (k < 0) {
    b = Inverse(a);
    k = -k;
  } else {
    b = a.LeftPart();
  }
  auto r = std::make_unique<TMassiv>(a.mRow(), a.LeftCount(), 0);
  r->MakeIdentity();
  while (k != 0) {
    if (k % 2 != 0) r = Multiply(*r, *b);
    k /= 2;
    if (k != 0) b = Multiply(*b, *b);
  }
  return r;
}

std::unique_ptr<TMassiv> Transpose(const TMassiv& a) {
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  auto r = std::make_unique<TMassiv>(n, m, 0);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= m; ++j) r->SetElement(i, j, a.Element(j, i));
  return r;
}

TMassiv& TransposeInPlace(TMassiv& a) {
  const std::int32_t n = a.mRow();
  if (n != a.nCol() || a.RPCount() != 0) return a;
  for (std::int32_t i = 1; i < n; ++i)
    for (std::int32_t j = i + 1; j <= n; ++j) {
      const Real x = a.Element(i, j);
      a.SetElement(i, j, a.Element(j, i));
      a.SetElement(j, i, x);
    }
  return a;
}

Real Trace(const TMassiv& a) {
  Real t;
  const std::int32_t n = std::min(a.mRow(), a.LeftCount());
  for (std::int32_t k = 1; k <= n; ++k) t = Extended(t) + Extended(a.Element(k, k));
  return t;
}

std::unique_ptr<TMassiv> Diagonal(const TMassiv& a) {
  const std::int32_t m = a.mRow(), nA = a.LeftCount();
  std::unique_ptr<TMassiv> r;
  if (m == 1) {
    r = std::make_unique<TMassiv>(nA, nA, 0);
    for (std::int32_t k = 1; k <= nA; ++k) r->SetElement(k, k, a.Element(1, k));
  } else if (nA == 1) {
    r = std::make_unique<TMassiv>(m, m, 0);
    for (std::int32_t k = 1; k <= m; ++k) r->SetElement(k, k, a.Element(k, 1));
  } else {
    const std::int32_t n = std::min(m, nA);
    r = std::make_unique<TMassiv>(n, n, 0);
    for (std::int32_t k = 1; k <= n; ++k) r->SetElement(k, k, a.Element(k, k));
  }
  return r;
}

std::unique_ptr<TMassiv> RowOf(std::int32_t n, const TMassiv& a) {
  if (n < 1 || n > a.mRow()) return nullptr;
  const std::int32_t cols = a.LeftCount();
  auto r = std::make_unique<TMassiv>(1, cols, 0);
  for (std::int32_t j = 1; j <= cols; ++j) r->SetElement(1, j, a.Element(n, j));
  return r;
}

std::unique_ptr<TMassiv> ColumnOf(std::int32_t n, const TMassiv& a) {
  if (n < 1 || n > a.LeftCount()) return nullptr;
  const std::int32_t rows = a.mRow();
  auto r = std::make_unique<TMassiv>(rows, 1, 0);
  for (std::int32_t i = 1; i <= rows; ++i) r->SetElement(i, 1, a.Element(i, n));
  return r;
}

std::unique_ptr<TMassiv> Identity(std::int32_t n) {
  auto r = std::make_unique<TMassiv>(n, n, 0);
  r->MakeIdentity();
  return r;
}

std::unique_ptr<TMassiv> Ones(std::int32_t n) {
  auto r = std::make_unique<TMassiv>(n, 1, 0);
  r->FillOnes();
  return r;
}

}  // namespace zv
