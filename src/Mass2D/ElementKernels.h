#pragma once
// Row kernels on element values: the inner loops of the product, the
// elimination and the eigenvalue procedures. Each gives exactly what the
// element-by-element form gives (every product and sum in Extended, every
// stored value narrowed) and raises the same faults; where the processor has
// AVX2 and FMA they work on four elements at a time in double arithmetic and
// prove, lane by lane, that the double result narrows like the Extended one
// (ElementKernels.cpp explains how).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv {

// Makes the compiler keep a double as it was rounded, so that a product is
// never fused with a following sum into one multiply-add (which would round
// once).
inline void KeepRounded(double& v) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  asm("" : "+x"(v));
#else
  volatile double keep = v;
  v = keep;
#endif
}

// The magnitudes whose narrowing the fast paths do themselves, as bit
// patterns of doubles: kFastLowest + [0, kFastSpan) is [2^-127, 2^126).
// Below it the narrowing may flush to zero; the largest element value is
// below 2^127, so from 2^126 on a value may round up to 2^127, which must
// overflow. Outside it the general narrowing decides (and raises).
inline constexpr std::uint64_t kFastLowest = std::uint64_t(1023 - 127) << 52;
inline constexpr std::uint64_t kFastSpan = std::uint64_t(127 + 126) << 52;

inline bool InFastRange(double v) {
  return (std::bit_cast<std::uint64_t>(v) & 0x7FFFFFFFFFFFFFFFu) - kFastLowest < kFastSpan;
}

// v rounded to 40 significant bits, to nearest with ties away from zero, as
// the narrowing rounds: the 13 low bits of the double dropped after adding
// half of their range (a carry into the exponent is right too). For v in the
// fast range.
inline double RoundedTo40(double v) {
  return std::bit_cast<double>((std::bit_cast<std::uint64_t>(v) + 0x1000) & ~std::uint64_t{0x1FFF});
}

// True where v lies within kWindow units of its 53rd bit of a midpoint of the
// 40-bit grid (13 low bits 0x1000; kWindow = 0: on one). A value whose
// distance from the exact result is below kWindow + 1 units rounds like it
// everywhere else.
template <int kWindow>
inline bool NearMidpoint(double v) {
  return ((std::bit_cast<std::uint64_t>(v) + (0x1000 + kWindow)) & 0x1FFF) <= 2 * kWindow;
}

// Real(x), for the inner loops: the same value and the same faults, without
// the trip of the 80-bit value through memory that the general routine makes.
// x is first rounded to the nearest double hi (53 bits); unless hi lies exactly
// on a midpoint of the 40-bit grid, x and hi are on the same side of every
// midpoint (they differ by at most half a unit of the 53-bit grid), so the
// rounding of x to nearest on 40 bits, ties away from zero, which is what the
// narrowing does, is the rounding of hi. Midpoints, zero and values outside
// the fast range are left to Real(x).
inline Real NarrowInline(Extended x) {
  const double hi = static_cast<double>(x);
  if (hi == 0) return Real();  // |x| < 2^-1074 narrows to zero as well
  if (!InFastRange(hi) || NearMidpoint<0>(hi)) return Real(x);
  return std::bit_cast<Real>(RoundedTo40(hi));
}

// True when the vector forms of the kernels are switched off, by setting the
// environment variable ZV_SCALAR_KERNELS: the test suite runs once that way,
// so that the element-by-element forms, which processors without AVX2 and
// FMA use, are tested on every machine.
bool ScalarKernelsForced();

// y[j] := f * x[j] + y[j] for j = 0 ... n - 1, the product and the sum each in
// Extended and the sum narrowed. Raises EOverflow like the narrowing; y and x
// must not overlap. Returns the largest magnitude of the new y (0 for
// n <= 0), which the pivot search of the elimination needs.
// bounded: the caller guarantees |y[j]| + |f x[j]| < 2^126 and, for every
// non-zero product, |f x[j]| >= 2^-117, so that no sum can leave the element
// range; the kernel then leaves out its range tests.
double AddMultipleNarrowed(Real* y, const Real* x, Extended f, std::int32_t n,
                           bool bounded = false);

// AddMultipleNarrowed with an element value f: the same results, without
// taking f through the 80-bit unit (the eigenvalue procedures add multiples
// of element values many times on short lines).
void AddElementMultipleNarrowed(Real* y, const Real* x, Real f, std::int32_t n);

// One step of the elimination on the rows r = 0 ... rows - 1 of a block, row
// r at first + r stride: largest[r] := AddMultipleNarrowed(row r, pivot,
// f[r], n, bounded[r]), in this order. The rows must not overlap the pivot
// row. A fault stops the step where AddMultipleNarrowed stops.
void EliminateRowsNarrowed(Real* first, std::ptrdiff_t stride, const Real* pivot, const Extended* f,
                           const bool* bounded, std::int32_t rows, std::int32_t n, double* largest);

// The same with each multiplier given as two doubles, f[r] = fHigh[r] +
// fLow[r] exactly (fHigh[r] the double nearest to f[r], fLow[r] the rest),
// as EliminationMultipliers gives them: the Extended values need not be
// formed, stored and split again.
void EliminateRowsNarrowed(Real* first, std::ptrdiff_t stride, const Real* pivot,
                           const double* fHigh, const double* fLow, const bool* bounded,
                           std::int32_t rows, std::int32_t n, double* largest);

// The multipliers of one step of the elimination: for r = 0 ... rows - 1 in
// order, with a = column[r stride], f = -Extended(a) / Extended(p) as the
// Extended division rounds it, written as fHigh[r] + fLow[r] (the double
// nearest to f and the rest, exactly), and a := Real(f), the stored
// multiplier. p is a non-zero element. Raises EOverflow like the narrowing
// (where |a| is far beyond |p|).
void EliminationMultipliers(Real* column, std::ptrdiff_t stride, Real p, std::int32_t rows,
                            double* fHigh, double* fLow);

// The running sums of a product: for k = 0 ... count - 1 in this order,
// y[j] := f[k] * x[k * stride + j] + y[j] (with -f[k] when negate), each sum
// narrowed. y must not overlap the rows of x.
// bounded: the caller guarantees that every running sum stays below 2^126 in
// magnitude and that every non-zero product is at least 2^-118, so that the
// kernel can leave out its range tests.
void AddProductsNarrowed(Real* y, const Real* f, const Real* x, std::ptrdiff_t stride,
                         std::int32_t count, std::int32_t n, bool negate = false,
                         bool bounded = false);

// y[j] := y[j] / d in Extended, narrowed, for j = 0 ... n - 1. A zero d raises
// EZeroDivide for the first quotient (EInvalidOp when y[0] is 0 too).
void DivideNarrowed(Real* y, Real d, std::int32_t n);

// The largest magnitude of x[0] ... x[n - 1] (0 for n <= 0).
double LargestMagnitude(const Real* x, std::int32_t n);

// The smallest non-zero magnitude of x[0] ... x[n - 1] (HUGE_VAL when every
// element is 0, and for n <= 0).
double SmallestNonZeroMagnitude(const Real* x, std::int32_t n);

// The cancellation rule of the combining line kernels (Gauss elimination, the
// simplex pivot, rotations, reflections, the sum and difference of two lines,
// and the same steps on the step matrix and the factors).
//
// A combined element r = p + q (a product and the old element, or two
// products) that is zero in exact arithmetic comes out as the rounding its
// operands carry. That is a number of rounding units not of p and q but of
// whatever values the earlier steps cancelled to make them: an operand that
// was itself a small difference of large values carries an absolute error of
// the size of those values. So no threshold on one combination's own
// operands separates leftovers from true results (over random integer and
// one-decimal matrices of order 7 to 10, leftovers reached 2^-22 of their
// operands, true results came as near as 2^-26), nor does a measure against
// the whole matrix or its lines (max(m, n) eps |A|, as numerical libraries
// take), which zeroes values that are small only beside other lines.
//
// So the stores keep, beside each element, a bound of its absolute error
// (TMassiv::ElementError): InputError (its rounding) for an element set any
// other way, 0 for a zero, and for a combined element r = a u + b v
//   e = |a| e_u + |b| e_v + e_coef (|u| + |v|) + BoundSlack (|a u| + |b v|)
// plus ElementRounding |r| for its own narrowing, where e_u and e_v are the
// operands' bounds and e_coef bounds the error of the coefficients, which
// the steps compute from erroneous elements themselves (the Gauss ratio, the
// rotation's c and s, the reflection's vector and sums). This first-order
// worst case holds every leftover (none came above 0.76 of its bound), but
// it is pessimistic where an elimination without pivoting grows its errors:
// true results also fell below their bounds. They had not cancelled as much,
// though, so a combined element becomes exactly 0 when both hold: it is
// within ZeroBoundRatio times its bound, and at most CancelShare (2^-22) of
// the larger term, so that about 22 of its 40 bits cancelled in this step.
// An element that takes no part in a combination (a zero product) keeps its
// value whatever its bound, and a zero is taken as exact (bound 0): the rule
// exists to give the exact zeros of the matrices of a course. The bounds
// scale with the values, so a matrix of 1e-20 entries reduces as one of 1s.
//
// Measured by bench/survey_exact_zeros.cpp (Gauss-Jordan through the line
// kernels with three ways of choosing the pivot row, 20,000 matrices per
// order, kind and way, a third of them singular): a ratio of 2^-30 of the
// larger operand left a leftover in up to 0.05 % of the matrices of order 5,
// 0.16 % of order 8 and 0.45 % of order 10. This rule, over four such
// surveys (3.8 million matrices), left a leftover in 6 and zeroed a true
// value in 2, all one-decimal matrices of order 8 to 10 reduced without
// choosing the largest pivot; none at orders 3 to 7, and none with the
// largest pivot. A share of 2^-21 traded leftovers for lost values (3 and 4);
// in one survey 2^-24 left leftovers in 6 matrices and 2^-18 lost values in 5.
//
// That residue cannot be closed by any threshold: its true values lie as
// near to 0 as its leftovers. So where an element's exact rational value is
// known (TMassiv's exact values, Massiv.h: elements set by hand stand for
// their decimals, and the rational steps carry them), it decides instead of
// the rule, and the same four surveys leave no leftover and lose no value;
// the rule decides only for elements whose exact value is unknown (after a
// rotation or a reflection, or beyond the range of the rationals).
inline constexpr double ZeroBoundRatio = 1;
inline constexpr double CancelShare = 0x1p-22;
// Covers the Extended roundings of products and sums (2^-63 each) and the
// double arithmetic of the bounds, with room to spare.
inline constexpr double BoundSlack = 0x1p-56;

// Whether a combined element r of the terms p and q (as doubles) is a
// cancelled zero, `before` its bound without its own rounding.
inline bool CancelsToZero(double r, double p, double q, double before) {
  const double magnitude = std::fabs(r);
  return p != 0 && q != 0 && magnitude <= ZeroBoundRatio * before &&
         magnitude <= CancelShare * std::max(std::fabs(p), std::fabs(q));
}

// The bound of a combined element r that stays: `before` and its own
// rounding (0 for a zero).
inline double BoundAfter(double r, double before) {
  return r == 0 ? 0 : before + ElementRounding * std::fabs(r);
}

// One element of AddMultipleCancelled: y := f x + y by the rule, ey its
// bound; ex the bound of x, fError that of f. A zero x or f leaves both as
// they are.
void CombineElement(Real& y, double& ey, Real x, double ex, const Extended& f, double fError);

// What CombineElement gives without the rule (the literal y := f x + y,
// narrowed), with the bound it would keep; for a non-zero x and f. Where an
// element's exact value says a result the rule made 0 is not zero, the
// result is this.
Real CombinedLiteral(Real y, double ey, Real x, double ex, const Extended& f, double fError,
                     double& bound);

// y[j] := f x[j] + y[j] by the cancellation rule, with the bounds ey[j] kept
// up to date from ex[j] (the bounds of x) and fError (that of f). Element j
// of each line is y[j * step], x[j * step], and the bounds lie alike (step 1:
// rows; the row length: two columns of a row-major block). The lines must
// not overlap. Raises EOverflow like the narrowing.
void AddMultipleCancelled(Real* y, double* ey, const Real* x, const double* ex, const Extended& f,
                          double fError, std::int32_t n, std::ptrdiff_t step = 1);

// A plane rotation of two lines: for i = 0 ... n - 1, with u = a[i step] and
// v = b[i step] as they were,
//   a[i step] := aa u + ab v;  b[i step] := ba u + bb v,
// the products and the sum in Extended and each result narrowed: exactly
// Real(aa * Extended(u) + ab * Extended(v)). Raises EOverflow like the
// narrowing (the elements before the failing one may have changed). The
// lines must not overlap.
struct TRotation {
  Extended aa, ab, ba, bb;
};
void RotateNarrowed(Real* a, Real* b, std::ptrdiff_t step, std::int32_t n, const TRotation& r);

// p[i] := x a[i] + y b[i] for i = 0 ... n - 1, the two products and their sum
// each rounded in extended precision and the result narrowed: exactly
// Real(x * Extended(a[i]) + y * Extended(b[i])). x and y are element values.
// p may be b itself (or a), but must not overlap them otherwise.
void TwoProductsNarrowed(Real* p, const Real* a, Real x, const Real* b, Real y, std::int32_t n);

// The coefficients of a reflection applied to three lines a, b, c of n
// elements side by side (the double QR step applies one to three rows or
// three columns): for each i in order,
//   p := pa a[i] + pb b[i];  p := pc c[i] + p;
//   c[i] := tc p + c[i];  b[i] := tb p + b[i];  a[i] := ta p + a[i];
// each product and sum in Extended and each assignment narrowed. All the
// coefficients are element values.
struct TReflection {
  Real pa, pb, pc, ta, tb, tc;
};

// Applies r; without a third line (c null) the statements with pc and tc are
// left out. The lines must not overlap. Returns the last p (0 for n <= 0).
Real ReflectNarrowed(Real* a, Real* b, Real* c, std::int32_t n, const TReflection& r);

// Applies r to three adjacent columns of a row-major block: for rows
// i = 0 ... n - 1, the lines a, b, c are first[i stride], first[i stride + 1]
// and first[i stride + 2]. Every row must have a fourth element
// first[i stride + 3] inside the block: the kernel reads it and writes it
// back unchanged. Returns the last p (0 for n <= 0).
Real ReflectColumnsNarrowed(Real* first, std::ptrdiff_t stride, std::int32_t n,
                            const TReflection& r);

}  // namespace zv
