#pragma once
// Eigenvalues and eigenvectors of a square matrix by the route of the Handbook
// for Automatic Computation, Vol. II (Wilkinson and Reinsch), as EISPACK follows
// it: Householder reduction to upper Hessenberg form (orthes), accumulation of
// the transformations (as ORTRAN does), and the double-shift QR iteration
// (hqr for eigenvalues, hqr2 for eigenvalues and eigenvectors).
//
// Every scalar working variable is held in the element type and narrowed at
// each assignment; each right-hand side is evaluated in extended precision.
// Indices are 1-based; callers pass low = 1 and upp = n.

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv {

// The start-up computation of MachineEpsilon (2^-63), SmallestReal (2^-128) and
// HessenbergTolerance (2^-65) into the process context.
void ComputeMachineConstants();

// orthes: reduces rows and columns low ... upp of H to upper Hessenberg form by
// orthogonal similarity transformations. The parts of the Householder vectors
// are left in d and below the subdiagonal of H.
void ReduceToHessenberg(std::int32_t n, std::int32_t low, std::int32_t upp, TMassiv& H, TVector& d);

// Forms in Z (n x n) the product of the transformations left by
// ReduceToHessenberg. Changes d.
void AccumulateTransforms(std::int32_t n, std::int32_t low, std::int32_t upp, const TMassiv& H,
                          TMassiv& Z, TVector& d);

// hqr: all eigenvalues of the upper Hessenberg matrix H (destroyed), real parts
// in wr, imaginary parts in wi, iteration counts in cnt. fail is set when some
// eigenvalue needs more than 30 iterations.
void HessenbergEigenvalues(std::int32_t n, TMassiv& H, TVector& wr, TVector& wi, TVector& cnt,
                           bool& fail);

// hqr2: eigenvalues as HessenbergEigenvalues and, in Z (which holds the
// accumulated transformations on entry), the eigenvectors of the original
// matrix. A complex pair j, j + 1 gives the real and the imaginary part of the
// eigenvector of wr[j] + i wi[j] in columns j and j + 1. Vectors are not
// normalised.
void HessenbergEigenvectors(std::int32_t n, std::int32_t low, std::int32_t upp, TMassiv& H,
                            TMassiv& Z, TVector& wr, TVector& wi, TVector& cnt, bool& fail);

// cdiv: (xr + i xi) / (yr + i yi) by Smith's method, in the element type.
void ComplexDivide(Real xr, Real xi, Real yr, Real yi, Real& zr, Real& zi);

// SPECTR: n x 1 real parts when all eigenvalues are real, else n x 2 (real and
// imaginary parts). No result (nullptr) when A is not square. Raises
// "   Не удалось найти собств. значения!  " when the iteration does not converge.
std::unique_ptr<TMassiv> Spectrum(const TMassiv& A);

// EVECTORS: [Z | 0 | wr] with RPCount 1 when all eigenvalues are real, else
// [Z | 0 | wr | wi] with RPCount 2. No result when A is not square.
std::unique_ptr<TMassiv> EigenVectors(const TMassiv& A);

// Real(x), for the inner loops: the same value and the same faults, without
// the trip of the 80-bit value through memory that the general routine makes.
// x is first rounded to the nearest double hi (53 bits); unless hi lies exactly
// on a midpoint of the 40-bit grid, x and hi are on the same side of every
// midpoint (they differ by at most half a unit of the 53-bit grid), so the
// rounding of x to nearest on 40 bits, ties away from zero, which is what the
// narrowing does, is the rounding of hi, which Veltkamp's splitting gives.
// Midpoints, zero and the ends of the range are left to Real(x).
// Makes the compiler keep v as it was rounded, so that a product is never
// fused with a following sum into one multiply-add (which would round once).
template <typename T>
inline void KeepRounded(T& v) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  asm("" : "+x"(v));
#else
  volatile T keep = v;
  v = keep;
#endif
}

inline Real NarrowInline(Extended x) {
  const double hi = static_cast<double>(x);
  if (hi == 0) return Real();  // |x| < 2^-1074 narrows to zero as well
  const double a = std::fabs(hi);
  if (!(a >= 0x1p-127 && a < 0x1p127)) return Real(x);
  double c = hi * 8193.0;  // 2^13 + 1 keeps 53 - 13 = 40 bits
  KeepRounded(c);
  const double r = c - (c - hi);
  const double halfUnit = std::bit_cast<double>(
      (std::bit_cast<std::uint64_t>(a) & 0x7FF0000000000000u) - (std::uint64_t{40} << 52));
  if (std::fabs(hi - r) == halfUnit) return Real(x);
  return std::bit_cast<Real>(r);
}

// p[i] := x a[i] + y b[i] for i = 0 ... n - 1, the two products and their sum
// each rounded in extended precision and the result narrowed: exactly
// Real(x * Extended(a[i]) + y * Extended(b[i])). x and y are element values.
// Uses the processor's vector unit where it has one. p may be b itself (or a),
// but must not overlap them otherwise.
void TwoProductsNarrowed(Real* p, const Real* a, Real x, const Real* b, Real y, std::int32_t n);

}  // namespace zv
