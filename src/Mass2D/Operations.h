#pragma once
// The elementary operations of the formula language on matrix stores: the
// arithmetic operators, the Kronecker product, powers, transposition and the
// functions that build or extract matrices.
//
// Every operation reads only the coefficient part of its operands (columns
// 1 ... LeftCount), leaves the operands unchanged and returns a new store
// (RPCount 0) owned by the caller. Operands of unsuitable shape give "no
// result": an empty unique_ptr, not an exception; the formula evaluator turns
// it into its own message. Arithmetic is done in Extended precision and every
// stored element is narrowed; running sums are narrowed after every term.
//
// Failures that are raised: "Неверный массив" (EMatrixError) when a result is
// too large, EOverflow when an element reaches 2^127, EZeroDivide for a zero
// divisor, EInvalidOp for the logarithm of a negative number, and the singular
// matrix error of Inverse for a negative power.

#include <cstdint>
#include <memory>

#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv {

// The operation codes of the one arithmetic operation, in the order the
// formula evaluator uses them.
enum TArithmCode : std::int32_t { acAdd = 0, acSubtract = 1, acMultiply = 2, acDivide = 3 };

// A + B, A - B, A * B or A / B by code (0 ... 3); no result for unsuitable
// shapes and for a code outside 0 ... 3.
std::unique_ptr<TMassiv> Arithmetic(std::int32_t code, const TMassiv& a, const TMassiv& b);

// Same shapes required.
std::unique_ptr<TMassiv> Add(const TMassiv& a, const TMassiv& b);
std::unique_ptr<TMassiv> Subtract(const TMassiv& a, const TMassiv& b);
// Matrix product when LeftCount(A) = mRow(B), else the multiple of the other
// operand when A or B (tested in this order) is 1 x 1; else no result.
std::unique_ptr<TMassiv> Multiply(const TMassiv& a, const TMassiv& b);
// Every element of A divided by the 1 x 1 B; no result when B is not 1 x 1.
std::unique_ptr<TMassiv> DivideByScalar(const TMassiv& a, const TMassiv& b);

// Always defined: (mA * mB) x (nA * nB).
std::unique_ptr<TMassiv> Kronecker(const TMassiv& a, const TMassiv& b);

// A^E with a 1 x 1 exponent E and a square A. Integral exponents by repeated
// squaring (negative ones through Inverse; A^0 is the identity); a
// non-integral exponent only for a 1 x 1 A >= 0. Else no result.
std::unique_ptr<TMassiv> Power(const TMassiv& a, const TMassiv& e);

// LeftCount(A) x mRow(A); the relation and right-hand columns are dropped.
std::unique_ptr<TMassiv> Transpose(const TMassiv& a);
// Exchanges (i, j) and (j, i) only when mRow = nCol and RPCount = 0 exactly;
// otherwise the store is left as it is. Returns the same store.
TMassiv& TransposeInPlace(TMassiv& a);

// Sum of the diagonal elements 1 ... min(mRow, LeftCount), narrowed after
// every addition.
Real Trace(const TMassiv& a);
// The diagonal matrix of a row, of a column, or of the diagonal of A.
std::unique_ptr<TMassiv> Diagonal(const TMassiv& a);

// Row n of the coefficient part (1 x LeftCount); no result when n is not in
// 1 ... mRow.
std::unique_ptr<TMassiv> RowOf(std::int32_t n, const TMassiv& a);
// Column n (mRow x 1); no result when n is not in 1 ... LeftCount.
std::unique_ptr<TMassiv> ColumnOf(std::int32_t n, const TMassiv& a);

// The n x n identity In and the n x 1 column of ones Jn.
std::unique_ptr<TMassiv> Identity(std::int32_t n);
std::unique_ptr<TMassiv> Ones(std::int32_t n);

}  // namespace zv
