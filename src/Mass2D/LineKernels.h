#pragma once
// In-place line kernels: the arithmetic behind moving, exchanging, combining,
// rotating, reflecting and scaling the rows and columns ("lines") of a store.
// The matrix documents decide which lines and which factor stores receive a
// transformation; these functions only compute.
//
// Rules shared by all kernels:
// - Row kernels that sweep across a row skip the relation column (LeftCount + 1
//   when the store has a right-hand part): a row's relation is not changed by
//   combining, rotating or reflecting rows. ScaleLine of a row is the exception
//   and scales the relation too, so a negative factor reverses it. Column
//   kernels sweep all rows.
// - Scalars marked Extended are 80-bit; every element written is narrowed.
// - A line or position index outside the store's dimensions raises ERangeError
//   before anything is changed. Floating-point faults (a zero divisor, a zero
//   line to reflect) and narrowing overflow propagate to the caller.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "Mass2D/ExactValue.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv {

// Column `from` is taken out and reinserted at `to`; the columns between shift
// by one. Any columns may be moved, the relation and right-hand ones included.
void MoveColumn(TMassiv& A, std::int32_t from, std::int32_t to);
// The same for rows, in every column.
void MoveRow(TMassiv& A, std::int32_t from, std::int32_t to);

// Exchanges lines a and b (all elements of both, relation column included).
// Moving and exchanging carry the elements' error bounds and exact values
// along.
void ExchangeLines(TMassiv& A, LineKind lines, std::int32_t a, std::int32_t b);

// The ratio that eliminates the element at position k of line l2 with pivot
// line l1: A(l2, k) / A(l1, k) for rows, A(k, l2) / A(k, l1) for columns.
// A zero divisor raises EZeroDivide (EInvalidOp for 0 / 0).
Extended GaussRatio(const TMassiv& A, LineKind lines, std::int32_t l1, std::int32_t l2,
                    std::int32_t k);

// The exact value of GaussRatio's quotient, from the two elements' exact
// values (TMassiv::DerivedExact); unknown where either is.
TExactValue GaussRatioExact(TMassiv& A, LineKind lines, std::int32_t l1, std::int32_t l2,
                            std::int32_t k);

// A bound of the error of GaussRatio's result x, from the error bounds of
// the two elements it divides (TMassiv::ElementError).
double GaussRatioError(const TMassiv& A, LineKind lines, std::int32_t l1, std::int32_t l2,
                       std::int32_t k, const Extended& x);

// Row tgt += x * row src, skipping the relation column, by the cancellation
// rule of the combining kernels (ElementKernels.h): an element that cannot be
// told from 0 by its error bound, after a combination that cancelled, becomes
// exactly zero; an old zero takes any non-zero new value, and a zero
// element of row src leaves its column alone. xError bounds the error of x
// (GaussRatioError; 0 for a multiple that is exact as it stands). The
// store's error bounds are kept up to date.
// xExact is the exact value of the multiple (GaussRatioExact, or that of a
// typed factor), unknown when not given. The exact values of row tgt follow
// the step; where one is known it overrides the rule: an exact 0 is stored
// as 0, and a non-zero the rule made 0 keeps the literal result. Elements
// whose exact value is unknown keep the rule's outcome.
void AddRowMultiple(TMassiv& A, std::int32_t src, std::int32_t tgt, const Extended& x,
                    double xError = 0, const TExactValue& xExact = {});
// Column tgt += x * column src, with the same cancellation rule and exact
// values, in every row.
void AddColumnMultiple(TMassiv& A, std::int32_t src, std::int32_t tgt, const Extended& x,
                       double xError = 0, const TExactValue& xExact = {});

struct TGivens {
  Extended c = 1;
  Extended s = 0;
  Extended r = 0;
  double error = 0;   // bound of the errors of c and s
  double rError = 0;  // bound of the error of r
};

// The rotation that zeroes the element at position k of line l2 and puts r
// into line l1. With rows, RotateRows(A, l1, l2, c, s) applies it; with
// columns, RotateColumns. When r
// is below ZeroTolerance the result is the identity (1, 0, 0).
TGivens GivensParameters(const TMassiv& A, LineKind lines, std::int32_t l1, std::int32_t l2,
                         std::int32_t k);

// Rows a, b := G(c, s) * (rows a, b), G = ((c, -s), (s, c)); the relation
// column is skipped. Each new element is a sum of two products and takes the
// cancellation rule of AddRowMultiple, the two products as its terms.
// coefError bounds the errors of c and s (TGivens::error, TJacobi::error).
// The rotated elements' exact values become unknown (c and s are not
// rational), unless the rotation is the identity.
void RotateRows(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s,
                double coefError = 0);
// Columns a, b := (columns a, b) * G(c, s), in every row, with the same
// cancellation rule.
void RotateColumns(TMassiv& A, std::int32_t a, std::int32_t b, Extended c, Extended s,
                   double coefError = 0);

struct TJacobi {
  Extended c = 1;
  Extended s = 0;
  Extended dp = 0;     // new A(p, p): app - t * apq
  Extended dq = 0;     // new A(q, q): aqq + t * apq
  double error = 0;    // bound of the errors of c and s
  double dpError = 0;  // bounds of the errors of dp and dq
  double dqError = 0;
};

// The classical Jacobi rotation of the symmetric 2 x 2 block (p, q), in the
// tangent form; apq is read from row q, column p. The caller makes sure that
// apq is not zero (0 / 0 raises EInvalidOp when the diagonal is equal too).
TJacobi JacobiParameters(const TMassiv& A, std::int32_t p, std::int32_t q);

// The Householder vector V (squared length 2) whose reflection I - V * V^T maps
// line k onto a multiple of the unit vector at position p. Columns: column k,
// n = mRow, pivot row p. Rows: row k, n = LeftCount, pivot column p. Indices in
// `excluded` take no part (V is 0 there). A line whose taking part is all zero
// raises EZeroDivide.
std::unique_ptr<TVector> HouseholderVector(const TMassiv& A, LineKind lines, std::int32_t k,
                                           std::int32_t p, std::span<const std::int32_t> excluded);

// A bound of the error of each element of HouseholderVector's V (the same
// arguments), from the error bounds of the line it reflects; 0 for a line
// whose taking part is all zero.
double HouseholderError(const TMassiv& A, LineKind lines, std::int32_t k, std::int32_t p,
                        std::span<const std::int32_t> excluded);

// A := (I - V * V^T) * A over all rows; the relation column is skipped. Each
// A(i, j) - V[i] s_j takes the cancellation rule of AddRowMultiple; vError
// bounds the errors of V's elements (HouseholderError). The exact values of
// the reflected elements become unknown.
// V must have at least mRow elements (else ERangeError).
void ReflectRows(const TVector& V, TMassiv& A, double vError = 0);
// A := A * (I - V * V^T) on the coefficient part; the right-hand columns are
// not touched. V must have at least LeftCount elements. The same
// cancellation rule.
void ReflectColumns(const TVector& V, TMassiv& A, double vError = 0);

// Sets exactly to zero the elements of line k that a reflection at pivot p
// eliminated: columns, rows 1 ... mRow; rows, columns 1 ... LeftCount; the
// pivot and the excluded indices keep their values.
void ZeroEliminated(TMassiv& A, LineKind lines, std::int32_t k, std::int32_t p,
                    std::span<const std::int32_t> excluded);

// line := x * line; a row is scaled across all its columns, relation included.
// xError bounds the error of x; xExact is its exact value (when not given,
// the decimal x stands for as a typed factor, ExactOfElement).
void ScaleLine(TMassiv& A, LineKind lines, std::int32_t line, Real x, double xError = 0,
               const std::optional<TExactValue>& xExact = std::nullopt);

// line := line / x, each quotient in Extended and narrowed: the normalisation
// of a line by its pivot, which so becomes exactly 1 (a multiplication by the
// narrowed reciprocal leaves 19 / 19 at 0.999999999999). Rows and columns as
// in ScaleLine; a zero x raises EZeroDivide (EInvalidOp for 0 / 0). xError
// bounds the error of x; the element at position pivot (0: none), x
// itself, becomes 1 with no error. xExact is the exact value of x (that of
// the pivot element), unknown when not given.
void DivideLine(TMassiv& A, LineKind lines, std::int32_t line, Real x, double xError = 0,
                std::int32_t pivot = 0, const TExactValue& xExact = {});

// New n x n store (A + A^T) / 2 of the leading square block, n = min(mRow,
// LeftCount).
std::unique_ptr<TMassiv> SymmetricPart(const TMassiv& A);

// Makes a square store symmetric: each unequal pair becomes its mean. A store
// that is not square is left as it is.
void Symmetrize(TMassiv& A);
// Sets A(i, j) and A(j, i) to their mean, in Extended and narrowed, each with
// the larger of their bounds and the mean's own rounding, and the exact
// mean.
void SetMirroredMean(TMassiv& A, std::int32_t i, std::int32_t j);

// Every element outside the relation column becomes its floor.
void FloorAll(TMassiv& A);

// The row of the single 1 of a unit column j (all other elements within
// ZeroTolerance of 0, the 1 within ZeroTolerance of 1), or 0. The last row is
// never the row of the 1: a simplex tableau keeps its objective there.
std::int32_t UnitColumnRow(const TMassiv& A, std::int32_t j);

// True when the line has exactly one non-zero element and it is not exactly 1.
// Columns walk rows 1 ... mRow, rows walk columns 1 ... LeftCount; pos is set
// to the index of every non-zero element found (so it ends at the last) and is
// left alone when there is none.
bool SingleNonZero(const TMassiv& A, LineKind lines, std::int32_t line, std::int32_t& pos);

// The element-wise operations of two-line arithmetic.
enum TLineOperation : std::int32_t {
  loSum = 0,
  loDifference = 1,
  loProduct = 2,
  // x / y, but 0 when y is negligible against x (y = 0 included).
  loQuotient = 3,
};

// Element-wise a op b into R, which the caller has made mRow x 1 for columns
// and 1 x nCol for rows (else ERangeError). A sum or difference takes the
// cancellation rule of AddRowMultiple, and R keeps its error bounds; R
// keeps the exact results too (those of a quotient unknown), which override
// the rule where known, as in AddRowMultiple. Rows run
// over all nCol columns.
// The result is 1, except for a quotient of columns, where it is the simplex
// ratio-test row: the first row with A(k, b) > 0 and the least non-negative
// quotient, ties keeping the first; the last row takes no part, and a result of
// R.mRow means no row qualified. An operation code outside 0 ... 3 writes
// nothing.
std::int32_t LineArithmetic(const TMassiv& A, TMassiv& R, TLineOperation op, std::int32_t a,
                            std::int32_t b, LineKind lines);

}  // namespace zv
