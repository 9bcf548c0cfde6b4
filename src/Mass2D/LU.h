#pragma once
// Gaussian elimination with complete pivoting, and what rests on it: the
// determinant, the inverse and the rank. Singularity and rank are decided by
// the absolute threshold ZeroTolerance: a pivot of smaller magnitude counts
// as zero whatever the scale of the matrix.

#include <cstdint>
#include <memory>
#include <vector>

#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv {

// Row and column interchanges of a factorisation, in step order.
using TPivotList = std::vector<std::int32_t>;

// Factorises W (m x n, m <= n, RPCount 0) in place: afterwards its upper
// triangle holds U and the part below the diagonal the negated multipliers.
// det is meaningful only for a square W of full rank. The lists are cleared
// first and receive the pivot row and column of every step.
void LUFactor(TMassiv& w, Extended& det, std::int32_t& rank, TPivotList& rowList,
              TPivotList& colList);

// With a square W and the lists as LUFactor left them, writes into x the
// solution of A x = b, A being the matrix before the factorisation.
// b and x have at least mRow(W) elements; b is not changed.
void LUSolve(const TMassiv& w, const TVector& b, TVector& x, const TPivotList& rowList,
             const TPivotList& colList);

// The determinant of the coefficient part; 0 when its rank is below mRow.
Real Determinant(const TMassiv& a);
// The inverse of the (square) coefficient part; raises EMatrixError
// "   Вырожденная матрица!  " when it is singular.
std::unique_ptr<TMassiv> Inverse(const TMassiv& a);
// The rank of the coefficient part (computed on the transpose when A has more
// rows than coefficient columns).
std::int32_t Rank(const TMassiv& a);

}  // namespace zv
