// The AVX2/FMA form of one step of the elimination (EliminateRowsNarrowed):
// every row below the pivot gets its multiple of the pivot row added, each
// element exactly as AddMultipleNarrowed would give it. The rows whose sums
// are bounded (no element can leave the range) go through the pivot row two
// at a time: each group of four pivot elements is loaded once for both, and
// the test for a cancellation uses a bound of the product taken from the
// exponents, which costs no multiply. (Two rows keep every value of the pass
// in registers; with four, the compiler spills and the pass is slower.) The largest magnitude
// of every new row, which the pivot search needs, comes out of the same
// pass.

#include "Mass2D/ElementKernelsAvx2.h"
#include "Mass2D/ElementKernelsAvx2Lanes.h"

#ifdef ZV_X86_KERNELS

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace zv::kernels {

namespace {

// One bounded row of the step: its elements, its multiplier split exactly
// into fh + fl, and the constant of its cancellation bound (see RowsAvx2).
struct BoundedRow {
  double* y;
  double fh, fl;
  std::int64_t cancel;
  double* largest;
};

// The constant c of a row whose split multiplier has the high part fh: for
// every element x of the pivot row, bits(|x|) + c is at least the bit
// pattern of |fh x| (rounded to a double) less 9 binades, plus one.
//
// Why. Write bits(v) / 2^52 = e + 1023 + m for v = 2^e (1 + m). For the
// exact product of fh and x this is at most bits(fh) / 2^52 + bits(x) / 2^52
// - 1023 + 1 (the significands' product is below 2 (1 + mf + mx) when it
// reaches 2, and 1 + mf + mx + mf mx otherwise), and the rounding to a double
// adds at most one unit. MultipleStep marks a lane when |p1| is 9 binades or
// more above |hi|, that is when bits(p1) - 9 * 2^52 + 1 > bits(|hi|); a bound
// of bits(p1) in its place marks every lane it marks, and a few more.
std::int64_t CancelConstant(double fh) {
  std::int64_t bits;
  const double magnitude = std::fabs(fh);
  std::memcpy(&bits, &magnitude, sizeof bits);
  return bits - (std::int64_t(1023 + 8) << 52) + 2;
}

// y + (fh + fl) x for four lanes of a bounded row, as MultipleStep<true, true>
// forms and rounds it (a window of 2); the sign bits of the result mark the
// lanes in doubt: near a midpoint, a possible cancellation, or |hi| below
// 2^-127, which in a bounded row means a cancellation or a zero x and y, where
// the sign of the zero is the element-by-element form's to give.
ZV_AVX2_INLINE __m256d BoundedStep(__m256d vy, __m256d vx, __m256i absX, __m256d vfh, __m256d vfl,
                                   __m256i cancel, const Masks& m, __m256i& doubt) {
  constexpr int kWindow = 2;
  const __m256d hi = _mm256_fmadd_pd(vfl, vx, _mm256_fmadd_pd(vfh, vx, vy));
  const __m256i bits = _mm256_castpd_si256(hi);
  const __m256i absHi = _mm256_and_si256(bits, m.abs);
  __m256i nearMidpoint;
  const __m256d rounded = RoundTo40<kWindow>(bits, m, nearMidpoint);
  // A bound that is a negative integer is a negative double or a NaN; the
  // maximum then gives the second operand, the lower end of the range.
  const __m256i bound = _mm256_castpd_si256(_mm256_max_pd(
      _mm256_castsi256_pd(_mm256_add_epi64(absX, cancel)), _mm256_castsi256_pd(m.lowest)));
  doubt = _mm256_or_si256(nearMidpoint, _mm256_cmpgt_epi64(bound, absHi));
  return rounded;
}

// R bounded rows (1 or 2) side by side over the n elements of the pivot row.
template <int R>
ZV_AVX2 void RowsAvx2(const BoundedRow* rows, const double* x, std::int32_t n) {
  const Masks m = MakeMasks();
  const __m256d absMask = _mm256_castsi256_pd(m.abs);
  // Local copies: the stores into the rows could otherwise alias them.
  double* y[R];
  double fh[R], fl[R];
  std::int64_t cancel[R];
  __m256d largest[R];
  for (int r = 0; r < R; ++r) {
    y[r] = rows[r].y;
    fh[r] = rows[r].fh;
    fl[r] = rows[r].fl;
    cancel[r] = rows[r].cancel;
    largest[r] = _mm256_setzero_pd();
  }
  // Four elements of every row from j on (kMasked: the lanes of mask; the
  // others read x = y = 0 and are neither stored nor counted). Nothing is
  // stored before every lane is known to be safe, so that a lane to redo
  // still finds its old value in the row.
  auto group = [&]<bool kMasked>(std::int32_t j, __m256i mask) ZV_AVX2_LAMBDA {
    const __m256d vx = LoadLanes<kMasked>(x + j, mask);
    const __m256i absX = _mm256_and_si256(_mm256_castpd_si256(vx), m.abs);
    __m256d out[R];
    __m256i any = _mm256_setzero_si256();
    for (int r = 0; r < R; ++r) {
      __m256i doubt;
      out[r] = BoundedStep(LoadLanes<kMasked>(y[r] + j, mask), vx, absX, _mm256_set1_pd(fh[r]),
                           _mm256_set1_pd(fl[r]), _mm256_set1_epi64x(cancel[r]), m, doubt);
      any = _mm256_or_si256(any, doubt);
    }
    if (kMasked) any = _mm256_and_si256(any, mask);
    if (_mm256_movemask_pd(_mm256_castsi256_pd(any)) != 0) [[unlikely]] {
      for (int r = 0; r < R; ++r) {
        __m256i doubt;
        const __m256d vy = LoadLanes<kMasked>(y[r] + j, mask);
        BoundedStep(vy, vx, absX, _mm256_set1_pd(fh[r]), _mm256_set1_pd(fl[r]),
                    _mm256_set1_epi64x(cancel[r]), m, doubt);
        if (kMasked) doubt = _mm256_and_si256(doubt, mask);
        if (const int redo = _mm256_movemask_pd(_mm256_castsi256_pd(doubt))) {
          StoreLanes<kMasked>(y[r] + j, mask,
                              _mm256_blendv_pd(out[r], vy, _mm256_castsi256_pd(doubt)));
          // y holds the new values elsewhere and the old ones in those lanes.
          RedoLanes(y[r] + j, x + j, Extended(fh[r]) + Extended(fl[r]), unsigned(redo));
          out[r] = LoadLanes<kMasked>(y[r] + j, mask);
        }
      }
    }
    for (int r = 0; r < R; ++r) {
      StoreLanes<kMasked>(y[r] + j, mask, out[r]);
      largest[r] = _mm256_max_pd(largest[r], _mm256_and_pd(out[r], absMask));
    }
  };
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4) group.template operator()<false>(j, __m256i{});
  if (j < n) group.template operator()<true>(j, FirstLanes(n - j));
  for (int r = 0; r < R; ++r) *rows[r].largest = LargestLane(largest[r]);
}

// Rows of a step taken side by side, and the shortest rows taken so.
constexpr int kRowsAtOnce = 2;
constexpr std::int32_t kShortestPaired = 16;

void BoundedRows(const BoundedRow* rows, int count, const double* x, std::int32_t n) {
  if (count == 2)
    RowsAvx2<2>(rows, x, n);
  else
    RowsAvx2<1>(rows, x, n);
}

// One row of a step, as AddMultipleAvx2 forms it (the same steps, the same
// lanes redone), for the rows shorter than kShortestPaired: inline, with the
// length of the last group (kLast lanes) fixed for the whole step, so that
// the rows of the step go through one loop. Returns the largest magnitude
// of the new row.
template <bool kSplitFactor, bool kInRange, int kLast>
ZV_AVX2_INLINE double ShortRow(double* y, const double* x, double fh, double fl, std::int32_t n,
                               const Masks& m) {
  LargestMultiples<kSplitFactor, kInRange> group(y, x, fh, fl, m);
  // n - kLast is a multiple of four (kLast = 4: n itself).
  std::int32_t j = 0;
  for (; j + 4 < n; j += 4) group.template operator()<4>(j);
  group.template operator()<kLast>(j);
  return group.Largest();
}

// The rows of a step shorter than kShortestPaired (n >= 1), one after the
// other, each by the form its multiplier and bound ask for.
template <int kLast>
ZV_AVX2 void ShortRows(Real* first, std::ptrdiff_t stride, const double* x, const double* fHigh,
                       const double* fLow, const bool* bounded, std::int32_t rows, std::int32_t n,
                       double* largest) {
  const Masks m = MakeMasks();
  for (std::int32_t r = 0; r < rows; ++r) {
    double* y = reinterpret_cast<double*>(first + r * stride);
    const double fh = fHigh[r], fl = fLow[r];
    if (fh == 0) {
      largest[r] = LargestMagnitudeVector(first + r * stride, n);
    } else if (!(std::fabs(fh) >= 0x1p-400 && std::fabs(fh) <= 0x1p400)) {
      AddMultipleReference(first + r * stride, reinterpret_cast<const Real*>(x),
                           Extended(fh) + Extended(fl), 0, n);
      largest[r] = LargestMagnitudeVector(first + r * stride, n);
    } else if (bounded[r]) {
      largest[r] = fl == 0 ? ShortRow<false, true, kLast>(y, x, fh, fl, n, m)
                           : ShortRow<true, true, kLast>(y, x, fh, fl, n, m);
    } else {
      largest[r] = fl == 0 ? ShortRow<false, false, kLast>(y, x, fh, fl, n, m)
                           : ShortRow<true, false, kLast>(y, x, fh, fl, n, m);
    }
  }
}

}  // namespace

void EliminateRowsVector(Real* first, std::ptrdiff_t stride, const Real* pivot, const double* fHigh,
                         const double* fLow, const bool* bounded, std::int32_t rows, std::int32_t n,
                         double* largest) {
  const double* x = reinterpret_cast<const double*>(pivot);
  if (n < kShortestPaired) {
    switch (n % 4) {
      case 1:
        return ShortRows<1>(first, stride, x, fHigh, fLow, bounded, rows, n, largest);
      case 2:
        return ShortRows<2>(first, stride, x, fHigh, fLow, bounded, rows, n, largest);
      case 3:
        return ShortRows<3>(first, stride, x, fHigh, fLow, bounded, rows, n, largest);
      default:
        return ShortRows<4>(first, stride, x, fHigh, fLow, bounded, rows, n, largest);
    }
  }
  // The bounded rows wait here until two are gathered; a row of any other
  // kind first lets those before it through, so that the rows are changed in
  // their order up to any fault (only the other kinds can raise one).
  BoundedRow waiting[kRowsAtOnce];
  int count = 0;
  auto flush = [&] {
    if (count > 0) BoundedRows(waiting, count, x, n);
    count = 0;
  };
  for (std::int32_t r = 0; r < rows; ++r) {
    Real* y = first + r * stride;
    const double fh = fHigh[r], fl = fLow[r];
    // Outside this range the products of the split parts may leave the
    // range of doubles (or lose bits below it).
    const bool splits = std::fabs(fh) >= 0x1p-400 && std::fabs(fh) <= 0x1p400;
    if (splits && bounded[r]) {
      waiting[count++] = {reinterpret_cast<double*>(y), fh, fl, CancelConstant(fh), largest + r};
      if (count == kRowsAtOnce) flush();
      continue;
    }
    flush();
    if (fh == 0) {
      largest[r] = LargestMagnitudeVector(y, n);
    } else if (splits) {
      largest[r] = AddMultipleSplit(y, pivot, fh, fl, n, bounded[r]);
    } else {
      AddMultipleReference(y, pivot, Extended(fh) + Extended(fl), 0, n);
      largest[r] = LargestMagnitudeVector(y, n);
    }
  }
  flush();
}

// The multipliers in double arithmetic. q = -a / p rounded to a double is
// within half a unit u of its 53rd bit of the exact quotient Q, and the rest
// -a - q p is exactly a double (the rest of a correctly rounded quotient),
// formed by one fused multiply-add; Q = q + rest / p. The Extended quotient
// F rounds Q to the 64-bit grid, whose spacing v = u / 2^11 is the same as
// far as Q can lie from q, unless q is a power of two and Q lies below it.
// So F = q + k v, k the integer nearest to t = rest / (p v), which is
// formed with a relative error below 2^-51 (|t| <= 1024, an error below
// 2^-41): where t is not within 2^-30 of a half, k is that of the exact
// value (which is never a half: Q = -a / p has at most 40 significant bits
// where its expansion ends at all, so it never lies on a midpoint of the
// 64-bit grid). With |k| < 1024, F lies within half a unit of q, so q is the
// double nearest to F and k v the rest. Everything else (a power of two, a
// t near a half, the ends of the exponent range) takes the Extended
// division.
ZV_AVX2 void MultipliersVector(Real* column, std::ptrdiff_t stride, Real p, std::int32_t rows,
                               double* fHigh, double* fLow) {
  const double pd = p.AsDouble();
  const double reciprocal = 1 / pd;
  for (std::int32_t r = 0; r < rows; ++r) {
    Real& a = column[r * stride];
    const double ad = a.AsDouble();
    const double q = -ad / pd;
    if (ad == 0) {
      // -0 / p or +0 / p, with no rest; the multiplier stored is +0 (the
      // narrowing gives +0 for either zero).
      fHigh[r] = q;
      fLow[r] = 0;
      a = Real();
      continue;
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(q);
    const std::uint64_t exponent = (bits >> 52) & 0x7FF;
    const double rest =
        _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(-q), _mm_set_sd(pd), _mm_set_sd(-ad)));
    const bool power = (bits & 0xFFFFFFFFFFFFFu) == 0 && rest != 0;
    // Both scales are powers of two within the range of doubles for the
    // exponents taken here.
    constexpr std::uint64_t kLow = 200, kHigh = 1800;
    if (power || exponent < kLow || exponent > kHigh) {
      MultiplierReference(a, p, fHigh[r], fLow[r]);
      continue;
    }
    const double unit = std::bit_cast<double>((exponent - 63) << 52);           // v
    const double inverseUnit = std::bit_cast<double>((2109 - exponent) << 52);  // 1 / v
    const double t = rest * reciprocal * inverseUnit;
    const double k =
        _mm_cvtsd_f64(_mm_round_sd(_mm_set_sd(t), _mm_set_sd(t), _MM_FROUND_TO_NEAREST_INT));
    if (!(std::fabs(t - k) < 0.5 - 0x1p-30 && std::fabs(k) < 1024)) {
      MultiplierReference(a, p, fHigh[r], fLow[r]);
      continue;
    }
    // + 0 makes a zero rest +0, as F - q is in Extended.
    const double low = k * unit + 0.0;
    fHigh[r] = q;
    fLow[r] = low;
    // NarrowInline(F): its double is q.
    a = !InFastRange(q) || NearMidpoint<0>(q) ? Real(Extended(q) + Extended(low))
                                              : std::bit_cast<Real>(RoundedTo40(q));
  }
}

}  // namespace zv::kernels

#endif  // ZV_X86_KERNELS
