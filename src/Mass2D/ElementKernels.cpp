/*
 * Adds multiples of rows, divides, rotates and reflects arrays of Real, working in Extended and
 * narrowing each result as it is stored. The entry points that work on whole rows deal with empty
 * input first, then hand over to a vector form where HasAvx2 allows it, and otherwise run the
 * element loops here. Where a vector form needs a multiplier split into two doubles, SplitsExactly
 * decides whether it may be used. A separate group carries an error bound beside each element and
 * turns a sum that cancels within its bound into an exact zero.
 */
#include "Mass2D/ElementKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "Mass2D/ElementKernelsAvx2.h"
#include "Mass2D/Errors.h"

// The element-by-element forms are the definition of every kernel's result;
// no multiply may be fused with an add here either.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace zv {

// The kernels read and write the element blocks as plain doubles.
static_assert(sizeof(Real) == sizeof(double) && std::is_standard_layout_v<Real> &&
              std::is_trivially_copyable_v<Real>);

namespace kernels {

// Starting at from lets a caller finish a row whose first elements are already done. The product
// and the sum stay in Extended, so y[j] is rounded to Real once.
void AddMultipleReference(Real* y, const Real* x, Extended f, std::int32_t from, std::int32_t n) {
  for (std::int32_t j = from; j < n; ++j) y[j] = Real(f * Extended(x[j]) + Extended(y[j]));
}

// p may be the same array as a or b, since both elements at i are read before p[i] is written.
void TwoProductsReference(Real* p, const Real* a, Extended x, const Real* b, Extended y,
                          std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i)
    p[i] = NarrowInline(x * Extended(a[i]) + y * Extended(b[i]));
}

// One element of each line by the element-by-element form; returns p.
Real ReflectOne(Real& a, Real& b, Real* c, const TReflection& r) {
  // p is narrowed after two terms and again after the third. Summing all three in Extended before
  // one narrowing could change the last bit.
  Real p = NarrowInline(Extended(r.pa) * Extended(a) + Extended(r.pb) * Extended(b));
  if (c != nullptr) {
    p = NarrowInline(Extended(r.pc) * Extended(*c) + Extended(p));
    *c = NarrowInline(Extended(r.tc) * Extended(p) + Extended(*c));
  }
  b = NarrowInline(Extended(r.tb) * Extended(p) + Extended(b));
  a = NarrowInline(Extended(r.ta) * Extended(p) + Extended(a));
  return p;
}

// Forms the multiplier -a / p and leaves it narrowed in a, where the eliminated element stood.
// high is the quotient rounded to double and low what that rounding left out, so high + low gives
// back more digits than a keeps.
void MultiplierReference(Real& a, Real p, double& high, double& low) {
  const Extended f = -Extended(a) / Extended(p);
  high = static_cast<double>(f);
  low = static_cast<double>(f - Extended(high));
  a = NarrowInline(f);
}

void RotateReference(Real* a, Real* b, std::ptrdiff_t step, std::int32_t from, std::int32_t n,
                     const TRotation& r) {
  for (std::int32_t i = from; i < n; ++i) {
    // Both old values are taken before either store, because the new b still needs the old a. A
    // step of 1 rotates two rows, a step of the row stride two columns.
    const Extended u = a[i * step], v = b[i * step];
    a[i * step] = NarrowInline(r.aa * u + r.ab * v);
    b[i * step] = NarrowInline(r.ba * u + r.bb * v);
  }
}

}  // namespace kernels

using namespace kernels;

namespace {

// The range of multipliers and coefficients whose split into two doubles and
// products with elements stay exact and normal in the vector forms.
bool SplitsExactly(Extended f) {
  // At the lower limit the low part of a split is about 2^-453, still far above the subnormal
  // doubles. Zero is outside the range, so callers that accept a zero multiplier test for it
  // themselves.
  const Extended magnitude = std::fabs(f);
  return magnitude >= 0x1p-400L && magnitude <= 0x1p400L;
}

}  // namespace

bool ScalarKernelsForced() {
  // The environment is read at the first call and the answer kept for the life of the process.
  // Only the presence of the variable counts, not its value.
  static const bool forced = std::getenv("ZV_SCALAR_KERNELS") != nullptr;
  return forced;
}

// Returns the largest magnitude in y after the update, also when f is zero and nothing changes.
double AddMultipleNarrowed(Real* y, const Real* x, Extended f, std::int32_t n, bool bounded) {
  if (n <= 0) return 0;
  // A zero multiple leaves every element as it is.
  if (f == 0) return LargestMagnitude(y, n);
#ifdef ZV_X86_KERNELS
  // Elsewhere the Extended form does everything.
  if (HasAvx2() && SplitsExactly(f)) return AddMultipleVector(y, x, f, n, bounded);
#endif
  AddMultipleReference(y, x, f, 0, n);
  return LargestMagnitude(y, n);
}

void AddElementMultipleNarrowed(Real* y, const Real* x, Real f, std::int32_t n) {
  if (n <= 0 || f.IsZero()) return;
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) {
    AddElementMultipleVector(y, x, f, n);
    return;
  }
#endif
  AddMultipleReference(y, x, f, 0, n);
}

// Adds (fHigh[r] + fLow[r]) times the pivot row to row r and puts the largest magnitude of the new
// row in largest[r]. With no columns, largest is still filled with zeros, so the caller never
// reads stale values.
void EliminateRowsNarrowed(Real* first, std::ptrdiff_t stride, const Real* pivot,
                           const double* fHigh, const double* fLow, const bool* bounded,
                           std::int32_t rows, std::int32_t n, double* largest) {
  if (n <= 0) {
    std::fill_n(largest, std::max(rows, 0), 0.0);
    return;
  }
#ifdef ZV_X86_KERNELS
  // One call for all the rows: the multipliers go to the vector unit as
  // they are.
  if (HasAvx2()) {
    EliminateRowsVector(first, stride, pivot, fHigh, fLow, bounded, rows, n, largest);
    return;
  }
#endif
  for (std::int32_t r = 0; r < rows; ++r)
    largest[r] = AddMultipleNarrowed(first + r * stride, pivot,
                                     Extended(fHigh[r]) + Extended(fLow[r]), n, bounded[r]);
}

void EliminateRowsNarrowed(Real* first, std::ptrdiff_t stride, const Real* pivot, const Extended* f,
                           const bool* bounded, std::int32_t rows, std::int32_t n,
                           double* largest) {
  // The rows whose multiplier splits exactly into two doubles go on to the
  // split form in runs of up to kRun; any other row alone, in its turn.
  constexpr std::int32_t kRun = 32;
  double high[kRun], low[kRun];
  std::int32_t start = 0, count = 0;
  // Hands over the rows start to start + count - 1. With 40 rows that all split, the first 32 go
  // when the buffer fills and the other 8 at the final flush.
  auto flush = [&] {
    if (count > 0)
      EliminateRowsNarrowed(first + start * stride, stride, pivot, high, low, bounded + start,
                            count, n, largest + start);
    count = 0;
  };
  for (std::int32_t r = 0; r < rows; ++r) {
    // A zero multiplier stays in the run, as it splits into 0 and 0. For any other that does not
    // split, the run is flushed first: a run is described by its start and count alone, so it
    // cannot skip a row.
    if (f[r] != 0 && !SplitsExactly(f[r])) {
      flush();
      largest[r] = AddMultipleNarrowed(first + r * stride, pivot, f[r], n, bounded[r]);
      continue;
    }
    if (count == 0) start = r;
    high[count] = static_cast<double>(f[r]);
    low[count] = static_cast<double>(f[r] - Extended(high[count]));
    if (++count == kRun) flush();
  }
  flush();
}

// Replaces each element of the column by its narrowed multiplier and returns the split halves,
// ready for the split form of EliminateRowsNarrowed.
void EliminationMultipliers(Real* column, std::ptrdiff_t stride, Real p, std::int32_t rows,
                            double* fHigh, double* fLow) {
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) {
    MultipliersVector(column, stride, p, rows, fHigh, fLow);
    return;
  }
#endif
  for (std::int32_t r = 0; r < rows; ++r)
    MultiplierReference(column[r * stride], p, fHigh[r], fLow[r]);
}

// Adds f[k] times row k of x to y, which the caller must have set to its starting value. Each term
// is narrowed before the next is added, so the order of k is part of the result; a negative
// stride, as in ReduceToHessenberg, walks the rows upwards.
void AddProductsNarrowed(Real* y, const Real* f, const Real* x, std::ptrdiff_t stride,
                         std::int32_t count, std::int32_t n, bool negate, bool bounded) {
  if (n <= 0 || count <= 0) return;
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) {
    AddProductsVector(y, f, x, stride, count, n, negate, bounded);
    return;
  }
#endif
  for (std::int32_t k = 0; k < count; ++k)
    AddMultipleReference(y, x + k * stride, negate ? -Extended(f[k]) : Extended(f[k]), 0, n);
}

void DivideNarrowed(Real* y, Real d, std::int32_t n) {
  if (n <= 0) return;
  // The first quotient fails: 0 / 0 is an invalid operation.
  if (d.IsZero()) {
    // The throw comes before any store, so y keeps its old values.
    if (y[0].IsZero()) throw EInvalidOp();
    throw EZeroDivide();
  }
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) {
    DivideVector(y, d.AsDouble(), n);
    return;
  }
#endif
  for (std::int32_t j = 0; j < n; ++j) y[j] = Real(Extended(y[j]) / Extended(d));
}

double LargestMagnitude(const Real* x, std::int32_t n) {
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) return LargestMagnitudeVector(x, n);
#endif
  double r = 0;
  for (std::int32_t j = 0; j < n; ++j) r = std::max(r, std::fabs(x[j].AsDouble()));
  return r;
}

double SmallestNonZeroMagnitude(const Real* x, std::int32_t n) {
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) return SmallestNonZeroMagnitudeVector(x, n);
#endif
  // HUGE_VAL comes back when there is no nonzero element, including for n = 0.
  double r = HUGE_VAL;
  for (std::int32_t j = 0; j < n; ++j)
    if (const double v = std::fabs(x[j].AsDouble()); v != 0) r = std::min(r, v);
  return r;
}

namespace {

// The bound of f x + y before its own rounding, and the product as a double.
// The same operations in the same order as the vector form.
inline double CombinedBound(double fh, double xd, double yd, double ex, double ey, double fError,
                            double& p) {
  // The slack is taken on the magnitudes, not on the sum. With fh = 2, xd = 3 and yd = -6 the sum
  // is 0, yet the bound is 2 ex + ey + 3 fError + 12 BoundSlack.
  p = fh * xd;
  return ((std::fabs(fh) * ex + ey) + fError * std::fabs(xd)) +
         BoundSlack * (std::fabs(p) + std::fabs(yd));
}

}  // namespace

// Computes the combination and its bound without changing y and without the test for cancellation
// that CombineElement makes.
Real CombinedLiteral(Real y, double ey, Real x, double ex, const Extended& f, double fError,
                     double& bound) {
  double p;
  const double before =
      CombinedBound(static_cast<double>(f), x.AsDouble(), y.AsDouble(), ex, ey, fError, p);
  const Real r = NarrowInline(f * Extended(x) + Extended(y));
  bound = BoundAfter(r.AsDouble(), before);
  return r;
}

void CombineElement(Real& y, double& ey, Real x, double ex, const Extended& f, double fError) {
  const double xd = x.AsDouble();
  // A zero x adds nothing to the value or to the bound, even if ex is not zero.
  if (xd == 0 || f == 0) return;
  const double fh = static_cast<double>(f);
  const double yd = y.AsDouble();
  double p;
  const double before = CombinedBound(fh, xd, yd, ex, ey, fError, p);
  const Real r = NarrowInline(f * Extended(x) + Extended(y));
  // The bound is cleared together with the value, so the element counts as an exact zero from here
  // on.
  if (CancelsToZero(r.AsDouble(), p, yd, before)) {
    y = Real();
    ey = 0;
    return;
  }
  y = r;
  ey = BoundAfter(r.AsDouble(), before);
}

void AddMultipleCancelled(Real* y, double* ey, const Real* x, const double* ex, const Extended& f,
                          double fError, std::int32_t n, std::ptrdiff_t step) {
  if (n <= 0 || f == 0) return;
#ifdef ZV_X86_KERNELS
  // A false return means that the vector form has not done the work. It must then have left y and
  // ey alone, because the loop starts again at element 0 and would add the multiple twice.
  if (HasAvx2() && AddMultipleCancelledVector(y, ey, x, ex, f, fError, n, step)) return;
#endif
  for (std::int32_t j = 0; j < n; ++j)
    CombineElement(y[j * step], ey[j * step], x[j * step], ex[j * step], f, fError);
}

void RotateNarrowed(Real* a, Real* b, std::ptrdiff_t step, std::int32_t n, const TRotation& r) {
  if (n <= 0) return;
#ifdef ZV_X86_KERNELS
  // One coefficient out of range sends the whole rotation to the element loop. Zero is let through
  // explicitly, since SplitsExactly refuses it.
  auto fits = [](Extended k) { return k == 0 || SplitsExactly(k); };
  if (HasAvx2() && fits(r.aa) && fits(r.ab) && fits(r.ba) && fits(r.bb)) {
    RotateVector(a, b, step, n, r);
    return;
  }
#endif
  RotateReference(a, b, step, 0, n, r);
}

// A null c gives the reflection of two lines, which DoubleQrStep uses at its last k. The result is
// the p of the last element, or zero when there is none.
Real ReflectNarrowed(Real* a, Real* b, Real* c, std::int32_t n, const TReflection& r) {
  if (n <= 0) return Real();
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) return ReflectVector(a, b, c, n, r);
#endif
  Real p;
  for (std::int32_t i = 0; i < n; ++i)
    p = ReflectOne(a[i], b[i], c != nullptr ? c + i : nullptr, r);
  return p;
}

// Does the work of ReflectNarrowed on three adjacent columns, with no form for two. DoubleQrStep
// comes here only when a fourth element follows the three in the row, and gathers the columns
// otherwise.
Real ReflectColumnsNarrowed(Real* first, std::ptrdiff_t stride, std::int32_t n,
                            const TReflection& r) {
  if (n <= 0) return Real();
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) return ReflectColumnsVector(first, stride, n, r);
#endif
  Real p;
  for (std::int32_t i = 0; i < n; ++i) {
    Real* row = first + i * stride;
    p = ReflectOne(row[0], row[1], row + 2, r);
  }
  return p;
}

void TwoProductsNarrowed(Real* p, const Real* a, Real x, const Real* b, Real y, std::int32_t n) {
  if (n <= 0) return;
#ifdef ZV_X86_KERNELS
  if (HasAvx2()) {
    // With y = 1 the second product is b itself: a multiple of a added to b,
    // in place where p is b.
    if (y.AsDouble() == 1.0 && p != a) {
      // Copying b into p would destroy a before it is read if p were a, hence the condition p != a
      // above. With x zero the copy alone is the result.
      if (p != b) std::copy_n(b, n, p);
      if (!x.IsZero()) AddMultipleNarrowed(p, a, x, n);
      return;
    }
    TwoProductsVector(p, a, x.AsDouble(), b, y.AsDouble(), n);
    return;
  }
#endif
  TwoProductsReference(p, a, x, b, y, 0, n);
}

}  // namespace zv
