#include "Mass2D/LU.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Operations.h"

namespace zv {

namespace {

// The rows of a block worked on in place, row i (from 1) at first + (i - 1)
// cols: a store's block, or for small orders a copy on the stack, so that the
// determinant and the inverse allocate nothing but their result.
class TRows {
 public:
  TRows(Real* first, std::int32_t rows, std::int32_t cols)
      : first_(first), rows_(rows), cols_(cols) {}
  explicit TRows(TMassiv& w)
      : TRows(w.BlockCount() > 0 ? w.RowData(1) : nullptr, w.mRow(), w.nCol()) {}
  std::int32_t mRow() const { return rows_; }
  std::int32_t nCol() const { return cols_; }
  Real* RowData(std::int32_t i) const { return first_ + std::ptrdiff_t(i - 1) * cols_; }

 private:
  Real* first_;
  std::int32_t rows_, cols_;
};

void SwapRows(const TRows& w, std::int32_t r1, std::int32_t r2, std::int32_t cols) {
  std::swap_ranges(w.RowData(r1), w.RowData(r1) + cols, w.RowData(r2));
}

void SwapColumns(const TRows& w, std::int32_t c1, std::int32_t c2, std::int32_t rows) {
  for (std::int32_t i = 1; i <= rows; ++i) std::swap(w.RowData(i)[c1 - 1], w.RowData(i)[c2 - 1]);
}

struct TPivot {
  std::int32_t row, col;
  double magnitude;
};

// The pivot of step s: the largest magnitude over rows s ... m and columns
// s ... n; of equal ones the first in column-by-column order, which is (s, s)
// itself when it is one of them. rowMax[i] holds the largest magnitude of row
// i over columns s ... n.
TPivot FindPivot(const TRows& w, std::int32_t s, std::int32_t m, std::int32_t n,
                 const double* rowMax) {
  // (Kept in registers: through references to the caller's variables the
  // compiler kept the maximum in memory, each step waiting on the store of
  // the one before.)
  double largest = 0;
  for (std::int32_t i = s; i <= m; ++i) largest = std::max(largest, rowMax[i]);
  const double first = std::fabs(w.RowData(s)[s - 1].AsDouble());
  if (first == largest) return {s, s, first};
  TPivot pivot{s, n + 1, largest};
  for (std::int32_t i = s; i <= m; ++i) {
    if (rowMax[i] != largest) continue;
    const Real* row = w.RowData(i);
    std::int32_t j = s;
    while (std::fabs(row[j - 1].AsDouble()) != largest) ++j;
    // In the same column the earlier row was seen first.
    if (j < pivot.col) {
      pivot.row = i;
      pivot.col = j;
    }
  }
  return pivot;
}

// A work array of the factorisation: on the stack up to the largest order
// of a square store (104), which is every order a matrix with no more rows
// than columns can have; allocated beyond.
template <class T>
class WorkArray {
 public:
  explicit WorkArray(std::int32_t size) {
    if (size > kLocal) {
      heap_ = std::make_unique<T[]>(std::size_t(size));
      data_ = heap_.get();
    }
  }
  WorkArray(const WorkArray&) = delete;  // data_ may point into the array itself
  WorkArray& operator=(const WorkArray&) = delete;
  T& operator[](std::int32_t i) { return data_[i]; }
  T* data() { return data_; }

 private:
  static constexpr std::int32_t kLocal = 105;
  T local_[kLocal];
  std::unique_ptr<T[]> heap_;
  T* data_ = local_;
};

// column[c] (c = 1 ... m): the column of the identity whose one the row
// interchanges of the factorisation put in row c.
void ColumnsOfOnes(const std::int32_t* rowList, std::int32_t m, WorkArray<std::int32_t>& column) {
  for (std::int32_t c = 1; c <= m; ++c) column[c] = c;
  for (std::int32_t s = 1; s <= m - 1; ++s) std::swap(column[s], column[rowList[s - 1]]);
}

// The inverse from the factorisation, written into x (n x n, zero on entry),
// by forward and back substitution for every column of the identity at
// once: column c goes through exactly the steps that LUSolve applies to one
// vector, so that each ends as LUSolve's solution for the c-th unit vector.
// The row interchanges of the identity are made by putting its ones where
// they take them. For small orders, where InverseColumns's bookkeeping costs
// more than the steps it leaves out.
void SolveColumns(const TRows& w, const TRows& x, const std::int32_t* rowList,
                  const std::int32_t* colList) {
  const std::int32_t m = w.mRow(), cols = x.nCol();
  WorkArray<std::int32_t> column(m + 1);
  ColumnsOfOnes(rowList, m, column);
  for (std::int32_t c = 1; c <= m; ++c) x.RowData(c)[column[c] - 1] = Real(1.0L);
  // x[i] := x[i] + W(i, j) x[j], j = 1 ... i - 1 in order.
  for (std::int32_t i = 2; i <= m; ++i)
    AddProductsNarrowed(x.RowData(i), w.RowData(i), x.RowData(1), cols, i - 1, cols);
  DivideNarrowed(x.RowData(m), w.RowData(m)[m - 1], cols);
  // x[i] := x[i] - W(i, j) x[j], j = i + 1 ... m in order, then x[i] / W(i, i).
  for (std::int32_t i = m - 1; i >= 1; --i) {
    AddProductsNarrowed(x.RowData(i), w.RowData(i) + i, x.RowData(i + 1), cols, m - i, cols, true);
    DivideNarrowed(x.RowData(i), w.RowData(i)[i - 1], cols);
  }
  for (std::int32_t s = m - 1; s >= 1; --s)
    if (colList[s - 1] != s) SwapRows(x, s, colList[s - 1], cols);
}

// The inverse from the factorisation, written into x (n x n, the identity on
// entry): the columns of the identity are the right-hand sides, solved side
// by side, each column going through exactly the steps that LUSolve applies
// to one vector, so that each ends as LUSolve's solution.
//
// The columns are taken in the order in which the row interchanges put
// their ones: in that order the identity stays the identity, and before the
// forward substitution reaches the row of a column's one, every element of
// that column is +0 and every step on it adds a product with +0 to +0, which
// leaves +0. Those steps are left out (a column block starts at the row of
// its first one), which takes two thirds of the forward work away and
// changes no bit, the sign of no zero either. The columns go back into
// their places before the column interchanges are undone.
void InverseColumns(const TRows& w, const TRows& x, const std::int32_t* rowList,
                    const std::int32_t* colList) {
  const std::int32_t m = w.mRow();
  WorkArray<std::int32_t> column(m + 1);
  ColumnsOfOnes(rowList, m, column);
  // The largest and the smallest non-zero magnitude of every row of x as it
  // stands, which bound the running sums and the products of the rows still
  // to come: inside the bounds the kernel can leave out its range tests.
  WorkArray<double> largest(m + 1), smallest(m + 1);
  auto measure = [&](std::int32_t i) {
    const Real* row = x.RowData(i);
    double most = 0, least = HUGE_VAL;
    for (std::int32_t c = 0; c < m; ++c) {
      const double v = std::fabs(row[c].AsDouble());
      most = std::max(most, v);
      least = std::min(least, v == 0 ? HUGE_VAL : v);
    }
    largest[i] = most;
    smallest[i] = least;
  };
  // Whether the terms W(i, j) x[j], j = from ... to, added to row i, keep
  // every running sum below 2^125 and every non-zero product at least
  // 2^-117 (the margins cover the roundings of the bounds themselves).
  auto bounded = [&](std::int32_t i, std::int32_t from, std::int32_t to) {
    double sum = largest[i], least = HUGE_VAL;
    const Real* f = w.RowData(i);
    for (std::int32_t j = from; j <= to; ++j) {
      const double magnitude = std::fabs(f[j - 1].AsDouble());
      sum += magnitude * largest[j];
      least = std::min(least, magnitude == 0 ? HUGE_VAL : magnitude * smallest[j]);
    }
    return sum < 0x1p125 && least >= 0x1p-117;
  };
  // x[i] := x[i] + W(i, j) x[j], j = 1 ... i - 1 in order, on the columns
  // c < i (column i holds its one, the columns beyond i stay +0), in blocks
  // of the product kernel's width, each from its first column's row on.
  constexpr std::int32_t kBlock = 16;
  measure(1);
  for (std::int32_t i = 2; i <= m; ++i) {
    largest[i] = 1;
    const bool inRange = bounded(i, 1, i - 1);
    for (std::int32_t c = 1; c < i; c += kBlock)
      AddProductsNarrowed(x.RowData(i) + (c - 1), w.RowData(i) + (c - 1), x.RowData(c) + (c - 1), m,
                          i - c, std::min(kBlock, i - c), false, inRange);
    measure(i);
  }
  DivideNarrowed(x.RowData(m), w.RowData(m)[m - 1], m);
  measure(m);
  // x[i] := x[i] - W(i, j) x[j], j = i + 1 ... m in order, then x[i] / W(i, i).
  for (std::int32_t i = m - 1; i >= 1; --i) {
    AddProductsNarrowed(x.RowData(i), w.RowData(i) + i, x.RowData(i + 1), m, m - i, m, true,
                        bounded(i, i + 1, m));
    DivideNarrowed(x.RowData(i), w.RowData(i)[i - 1], m);
    measure(i);
  }
  // (The row is put aside as doubles, which need no initialisation.)
  WorkArray<double> row(m + 1);
  for (std::int32_t i = 1; i <= m; ++i) {
    Real* data = x.RowData(i);
    for (std::int32_t c = 1; c <= m; ++c) row[column[c]] = data[c - 1].AsDouble();
    for (std::int32_t c = 1; c <= m; ++c) data[c - 1] = std::bit_cast<Real>(row[c]);
  }
  for (std::int32_t s = m - 1; s >= 1; --s)
    if (colList[s - 1] != s) SwapRows(x, s, colList[s - 1], m);
}

// LUFactor on the rows of w, the pivot row and column of step s going to
// rowList[s - 1] and colList[s - 1] (room for min(m, n) - 1 steps); returns
// the number of steps recorded.
std::int32_t Factor(const TRows& w, Extended& det, std::int32_t& rank, std::int32_t* rowList,
                    std::int32_t* colList) {
  const std::int32_t m = w.mRow(), n = w.nCol();
  const std::int32_t k = std::min(m, n);
  det = 1;
  rank = 0;
  if (k <= 0) return 0;
  const double zero = ZeroTolerance.AsDouble();
  // The largest magnitude of every row over the columns still to be searched,
  // kept up to date by the elimination.
  WorkArray<double> rowMax(m + 1);
  // The multipliers, each as a double and its rest (EliminationMultipliers).
  WorkArray<double> high(m + 1), low(m + 1);
  WorkArray<bool> bounded(m + 1);
  for (std::int32_t i = 1; i <= m; ++i) rowMax[i] = LargestMagnitude(w.RowData(i), n);
  for (std::int32_t s = 1; s <= k - 1; ++s) {
    const auto [pr, pc, best] = FindPivot(w, s, m, n, rowMax.data());
    if (best < zero) {
      rank = s - 1;
      return s - 1;
    }
    rowList[s - 1] = pr;
    colList[s - 1] = pc;
    if (pr != s) {
      SwapRows(w, pr, s, n);
      det = -det;
    }
    if (pc != s) {
      SwapColumns(w, pc, s, k);
      det = -det;
    }
    const std::int32_t rest = n - s;  // columns s + 1 ... n
    const Real* pivotRow = w.RowData(s) + s;
    // Every element of the block is at most |p| and every |f| at most 1, so
    // the sums stay below 2 |p|; with the smallest non-zero magnitude of the
    // pivot row this tells the kernel when no sum can leave the range.
    const double pivotSmallest = SmallestNonZeroMagnitude(pivotRow, rest);
    const bool pivotBounded = best < 0x1p124;
    // The multipliers -W(i, s) / p of the step, stored narrowed in column s,
    // then the rows.
    EliminationMultipliers(w.RowData(s + 1) + (s - 1), n, w.RowData(s)[s - 1], k - s, &high[s + 1],
                           &low[s + 1]);
    for (std::int32_t i = s + 1; i <= k; ++i)
      bounded[i] =
          pivotBounded && std::fabs(w.RowData(i)[s - 1].AsDouble()) * pivotSmallest >= 0x1p-115;
    EliminateRowsNarrowed(w.RowData(s + 1) + s, n, pivotRow, &high[s + 1], &low[s + 1],
                          &bounded[s + 1], k - s, rest, &rowMax[s + 1]);
    // Rows below k (more rows than columns) are searched but not eliminated.
    for (std::int32_t i = k + 1; i <= m; ++i) rowMax[i] = LargestMagnitude(w.RowData(i) + s, rest);
  }
  rank = k;
  if (n == m)
    for (std::int32_t i = 1; i <= m; ++i) det = det * Extended(w.RowData(i)[i - 1]);
  if (n > m) {
    const Real* row = w.RowData(k);
    std::int32_t best = k;
    for (std::int32_t j = k + 1; j <= n; ++j)
      if (std::fabs(row[j - 1].AsDouble()) > std::fabs(row[best - 1].AsDouble())) best = j;
    if (best != k) SwapColumns(w, best, k, k);
  }
  if (std::fabs(w.RowData(k)[k - 1].AsDouble()) < zero) {
    rank = k - 1;
    det = 0;
  }
  return k - 1;
}

// Room on the stack for the work copy of a coefficient part of order up to
// kOrder, left uninitialised (an array of Real would zero it first).
class TLocalBlock {
 public:
  static constexpr std::int32_t kOrder = 24;
  Real* data() { return reinterpret_cast<Real*>(bytes_); }

 private:
  alignas(Real) std::byte bytes_[sizeof(Real) * kOrder * kOrder];
};

// The rows of the factorisation of the (square) coefficient part of A, a
// copy: in `local` where the order allows, else in `store`, made here.
TRows WorkCopy(const TMassiv& a, TLocalBlock& local, std::unique_ptr<TMassiv>& store) {
  const std::int32_t n = a.mRow();
  // A store that the checked access does not reach whole is copied by
  // LeftPart, which refuses what that access refuses.
  if (n <= TLocalBlock::kOrder && a.WithinReach()) {
    Real* block = local.data();
    for (std::int32_t i = 1; i <= n; ++i)
      std::uninitialized_copy_n(a.RowData(i), n, block + std::ptrdiff_t(i - 1) * n);
    return TRows(block, n, n);
  }
  store = a.LeftPart();
  if (!store->WithinReach()) throw ERangeError();
  return TRows(*store);
}

}  // namespace

void LUFactor(TMassiv& w, Extended& det, std::int32_t& rank, TPivotList& rowList,
              TPivotList& colList) {
  const std::int32_t k = std::min(w.mRow(), w.nCol());
  rowList.clear();
  colList.clear();
  det = 1;
  rank = 0;
  // The work matrix is a fresh copy made by the caller; the unchecked rows are
  // only used where the checked access would reach every element.
  if (k > 0 && !w.WithinReach()) throw ERangeError();
  rowList.resize(std::size_t(std::max(k, 0)));
  colList.resize(std::size_t(std::max(k, 0)));
  const std::int32_t steps = Factor(TRows(w), det, rank, rowList.data(), colList.data());
  rowList.resize(std::size_t(steps));
  colList.resize(std::size_t(steps));
}

void LUSolve(const TMassiv& w, const TVector& b, TVector& x, const TPivotList& rowList,
             const TPivotList& colList) {
  const std::int32_t m = w.mRow();
  for (std::int32_t i = 1; i <= m; ++i) x.SetElement(i, b.Element(i));
  auto exchange = [&](std::int32_t s, std::int32_t r) {
    const Extended t = x.Element(s);
    x.SetElement(s, x.Element(r));
    x.SetElement(r, t);
  };
  for (std::int32_t s = 1; s <= m - 1; ++s) exchange(s, rowList.at(s - 1));
  for (std::int32_t i = 2; i <= m; ++i)
    for (std::int32_t j = 1; j <= i - 1; ++j)
      x.SetElement(i, x.Element(i) + Extended(w.Element(i, j)) * x.Element(j));
  x.SetElement(m, Real(CheckedDivide(x.Element(m), w.Element(m, m))));
  for (std::int32_t i = m - 1; i >= 1; --i) {
    for (std::int32_t j = i + 1; j <= m; ++j)
      x.SetElement(i, x.Element(i) - Extended(w.Element(i, j)) * x.Element(j));
    x.SetElement(i, Real(CheckedDivide(x.Element(i), w.Element(i, i))));
  }
  for (std::int32_t s = m - 1; s >= 1; --s) exchange(s, colList.at(s - 1));
}

Real Determinant(const TMassiv& a) {
  // Only a square coefficient part has a determinant.
  if (!a.IsSquare()) return Real();
  TLocalBlock local;
  std::unique_ptr<TMassiv> store;
  const TRows w = WorkCopy(a, local, store);
  Extended det;
  std::int32_t rank;
  WorkArray<std::int32_t> rows(a.mRow()), cols(a.mRow());
  Factor(w, det, rank, rows.data(), cols.data());
  return rank == a.mRow() ? Real(det) : Real();
}

std::unique_ptr<TMassiv> Inverse(const TMassiv& a) {
  if (!a.IsSquare()) return nullptr;
  const std::int32_t n = a.mRow();
  TLocalBlock local;
  std::unique_ptr<TMassiv> store;
  const TRows w = WorkCopy(a, local, store);
  Extended det;
  std::int32_t rank;
  WorkArray<std::int32_t> rows(n), cols(n);
  Factor(w, det, rank, rows.data(), cols.data());
  if (rank != n) RaiseMatrixError(msg::SingularMatrix);
  // The columns of the identity are the right-hand sides; they are solved side
  // by side in the result store itself.
  auto r = std::make_unique<TMassiv>(n, n, 0);
  if (n == 0) return r;
  const TRows x(*r);
  // From this order on, leaving out the forward steps on +0 and the range
  // tests pays for the bookkeeping.
  constexpr std::int32_t kLargeOrder = 24;
  if (n >= kLargeOrder) {
    r->MakeIdentity();
    InverseColumns(w, x, rows.data(), cols.data());
  } else {
    SolveColumns(w, x, rows.data(), cols.data());
  }
  return r;
}

std::int32_t Rank(const TMassiv& a) {
  auto w = a.LeftCount() >= a.mRow() ? a.LeftPart() : Transpose(a);
  Extended det;
  std::int32_t rank;
  TPivotList rows, cols;
  LUFactor(*w, det, rank, rows, cols);
  return rank;
}

}  // namespace zv
