#pragma once
// Norms of the coefficient part of a store (rows 1 ... mRow, columns
// 1 ... LeftCount), and the 2-norm and the condition number through the
// eigenvalues of A * A^T. Sums are held in the element type and narrowed after
// every addition; each term is formed in extended precision.

#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv {

// The largest column sum of magnitudes.
Real Norm1(const TMassiv& A);
// The largest row sum of magnitudes.
Real NormInf(const TMassiv& A);
// The Euclidean (Frobenius) norm.
Real NormE(const TMassiv& A);

// The largest singular value of A (condition = false), or the largest divided
// by the smallest (condition = true). The singular values are the square roots
// of the eigenvalue magnitudes of A * A^T, an mRow x mRow product. Raises
// "Неверный массив" when that product does not fit in a store, the eigenvalue
// error when the iteration does not converge, and EZeroDivide (EInvalidOp for
// 0 / 0) when the smallest magnitude is zero.
Real Norm2Cond(const TMassiv& A, bool condition);
inline Real Norm2(const TMassiv& A) { return Norm2Cond(A, false); }
inline Real Cond2(const TMassiv& A) { return Norm2Cond(A, true); }

}  // namespace zv
