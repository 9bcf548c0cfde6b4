#pragma once
// Row kernels on element values: the inner loops of the product, the
// elimination and the eigenvalue procedures. Each gives exactly what the
// element-by-element form gives (every product and sum in Extended, every
// stored value narrowed) and raises the same faults; where the processor has
// AVX2 and FMA they work on four elements at a time in double arithmetic and
// prove, lane by lane, that the double result narrows like the Extended one
// (ElementKernels.cpp explains how).

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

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
// simplex pivot, rotations, reflections, the sum and difference of two lines).
// A combined element is the sum of two operands, product + old; it becomes
// exactly 0 when that sum is not above CancelRatio times the larger operand.
//
// Why against the larger operand, and why 2^-30. A result that is zero in
// exact arithmetic comes out as the rounding left over by the two operands,
// and each operand carries the rounding of every earlier step that made it,
// so the leftover is some number of rounding units (2^-40) of the operands,
// not of the old element alone: two differently rounded copies of 1/3 differ
// by 2^-41, more than 1e-12 of 1/3. Played through Gauss-Jordan on random
// integer and one-decimal matrices of order 2 to 10 (singular and not, every
// pivot order), the leftovers stayed below 2^-33 of the larger operand up to
// order 4 and mostly below 2^-30 up to order 6, and reached about 2^-22 in
// rare matrices of order 7 to 10, while no result that is not zero in exact
// arithmetic came nearer than 2^-20 to its operands. 2^-30 (about 1,000
// rounding units) cleared every leftover up to order 4, all but about one
// matrix in a thousand of order 5 and 6, and all but one or two in a hundred
// of order 10: no rule that looks at one combination can know how
// ill-conditioned the steps before it were, and a measure against the whole
// matrix, as numerical libraries take, would zero values that are small only
// beside other lines. The rule keeps every result that retains more than
// the last 30 of the 40 bits of its operands, and it is a ratio, so a matrix
// scaled by any power (1e-20, 1e20) reduces exactly as the unscaled one. It
// does zero a true difference of two exact operands that agree in their
// first ten bits (1,073,741,825 less 1,073,741,824), which no lesson's
// elimination meets.
inline constexpr Extended CancelRatio = 0x1p-30L;

// product + old by the cancellation rule, narrowed. A non-finite sum or
// operand reaches the narrowing, which reports it, instead of being taken for
// a cancellation; an old zero takes any non-zero product.
Real CancelledSum(Extended product, Extended old);

// AddMultipleNarrowed with the cancellation rule of the combining line
// kernels: where |f x[j] + y[j]| (in Extended) is not above CancelRatio times
// the larger of |f x[j]| and |y[j]|, y[j] becomes exactly 0. A zero f changes
// nothing. Element j of each line is y[j * step] and x[j * step] (step 1:
// rows; the row length: two columns of a row-major block). The lines must not
// overlap.
void AddMultipleCancelled(Real* y, const Real* x, const Extended& f, std::int32_t n,
                          std::ptrdiff_t step = 1);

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
