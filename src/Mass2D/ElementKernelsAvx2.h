#pragma once
// Between the element kernels (ElementKernels.cpp) and their AVX2/FMA forms
// (ElementKernelsAvx2.cpp): the element-by-element forms both use, and the
// vector forms, which may only be called where HasAvx2() is true. Nothing
// outside the two files needs this header.

#include <cstddef>
#include <cstdint>

#include "Mass2D/ElementKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#define ZV_X86_KERNELS 1
#endif

namespace zv::kernels {

// The element-by-element forms; the vector kernels fall back on them wherever
// they cannot prove their own result equal, and the processors without AVX2
// use them throughout.
void AddMultipleReference(Real* y, const Real* x, Extended f, std::int32_t from, std::int32_t n);
void TwoProductsReference(Real* p, const Real* a, Extended x, const Real* b, Extended y,
                          std::int32_t from, std::int32_t n);
// One element of each line; returns p.
Real ReflectOne(Real& a, Real& b, Real* c, const TReflection& r);
// Elements from ... n - 1 of both lines of a rotation.
void RotateReference(Real* a, Real* b, std::ptrdiff_t step, std::int32_t from, std::int32_t n,
                     const TRotation& r);
// One multiplier of the elimination by the Extended division.
void MultiplierReference(Real& a, Real p, double& high, double& low);

#ifdef ZV_X86_KERNELS
// The processor has AVX2 and FMA, and the vector forms are not switched off.
// Inline: the kernels ask before every call, many times per line operation.
inline bool HasAvx2() {
  static const bool has =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && !ScalarKernelsForced();
  return has;
}

// The vector forms of the public kernels of the same names (their arguments
// already checked there). AddMultipleVector needs |f| in [2^-400, 2^400].
double AddMultipleVector(Real* y, const Real* x, const Extended& f, std::int32_t n, bool bounded);
// AddMultipleVector of f = fh + fl, split exactly (fh the double nearest to
// f, fl the rest: 0 or a double of at most 11 significant bits).
double AddMultipleSplit(Real* y, const Real* x, double fh, double fl, std::int32_t n, bool bounded);
void AddElementMultipleVector(Real* y, const Real* x, Real f, std::int32_t n);
void EliminateRowsVector(Real* first, std::ptrdiff_t stride, const Real* pivot, const double* fHigh,
                         const double* fLow, const bool* bounded, std::int32_t rows, std::int32_t n,
                         double* largest);
void MultipliersVector(Real* column, std::ptrdiff_t stride, Real p, std::int32_t rows,
                       double* fHigh, double* fLow);
void AddProductsVector(Real* y, const Real* f, const Real* x, std::ptrdiff_t stride,
                       std::int32_t count, std::int32_t n, bool negate, bool bounded);
void DivideVector(Real* y, double d, std::int32_t n);
double LargestMagnitudeVector(const Real* x, std::int32_t n);
double SmallestNonZeroMagnitudeVector(const Real* x, std::int32_t n);
// Does nothing and gives false where |f| is outside [2^-400, 2^400] (which
// it tests itself, so that f goes from the FPU to the vector unit once).
bool AddMultipleCancelledVector(Real* y, double* ey, const Real* x, const double* ex,
                                const Extended& f, double fError, std::int32_t n,
                                std::ptrdiff_t step);
// Needs every non-zero coefficient in [2^-400, 2^400].
void RotateVector(Real* a, Real* b, std::ptrdiff_t step, std::int32_t n, const TRotation& r);
Real ReflectVector(Real* a, Real* b, Real* c, std::int32_t n, const TReflection& r);
Real ReflectColumnsVector(Real* first, std::ptrdiff_t stride, std::int32_t n, const TReflection& r);
void TwoProductsVector(Real* p, const Real* a, double x, const Real* b, double y, std::int32_t n);
#endif

}  // namespace zv::kernels
