#pragma once
// Running sums narrowed after every term: the inner sums of the eigenvector
// back-substitution (r := r + h(i, j) h(j, en) for j = m ... na). Each gives
// exactly what the element-by-element form gives (the product and the sum in
// Extended, the sum narrowed) and raises the same faults; where the processor
// has a fused multiply-add the terms are done in double arithmetic and each is
// proved to narrow like the Extended one (ChainKernels.cpp explains how).

#include <cstddef>
#include <cstdint>

#include "Mass2D/Real.h"

namespace zv {

// For k = 0 ... n - 1 in this order: r := Real(a[k] * b[k * bStride] + r),
// each product and sum in Extended. Returns the last r (r itself for
// n <= 0). Raises EOverflow where a narrowing does.
Real MultiplyAddChain(Real r, const Real* a, const Real* b, std::ptrdiff_t bStride, std::int32_t n);

// Two such chains over the same factors a, side by side: for each k in order,
// r1 := Real(a[k] * b1[k * bStride] + r1), then
// r2 := Real(a[k] * b2[k * bStride] + r2).
// On a fault r1 and r2 keep the values they had on entry.
void MultiplyAddChains(Real& r1, Real& r2, const Real* a, const Real* b1, const Real* b2,
                       std::ptrdiff_t bStride, std::int32_t n);

}  // namespace zv
