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

#include <cstdint>
#include <memory>

#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv {

// The start-up computation of MachineEpsilon (2^-63), SmallestReal (2^-128) and
// HessenbergTolerance (2^-65) into the store layer's process-wide Context.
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

}  // namespace zv
