#include "Mass2D/Operations.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZV_X86_KERNELS 1
#endif

// The error-free sums and the 40-bit splitting below rely on every product and
// sum being rounded on its own: no fusing of a multiply with an add.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "Mass2D/Errors.h"
#include "Mass2D/LU.h"

namespace zv {

// The kernels read and write the element blocks as plain doubles.
static_assert(sizeof(Real) == sizeof(double) && std::is_standard_layout_v<Real>);

namespace {

// The element-by-element form; the vector kernel falls back on it wherever it
// cannot prove its own result equal.
void AddMultipleReference(Real* y, const Real* x, Extended f, std::int32_t from, std::int32_t n) {
  for (std::int32_t j = from; j < n; ++j) y[j] = Real(f * Extended(x[j]) + Extended(y[j]));
}

#ifdef ZV_X86_KERNELS
// y + f * x in double arithmetic, with a proof that it is the Extended result.
//
// The Extended form gives narrow(T), T = round64(round64(f * x) + y), and
// |T - (f x + y)| <= 2^-64 (|f x| + |T|). Here f = fh + fl (two doubles; fl = 0
// for an element), fh * x = p1 + e1 exactly (fused multiply-subtract) and
// hi = (p1 + y) + (e1 + fl * x) in double. When |p1| < 2^9 |hi| and hi is in
// the normal element range, T lies within 2.01 units of the 53rd bit of hi,
// so T and hi round alike to 40 significant bits unless hi is within a few
// of those units of a midpoint of the 40-bit grid. Away from a midpoint the
// narrowing (up on the first dropped bit) is rounding to nearest, which on the
// bits of hi is: add half a 40-bit unit (bit 12), clear the 13 low bits.
// Lanes that miss any of the conditions are done again in Extended.
template <bool kSplitFactor>
__attribute__((target("avx2,fma"))) void AddMultipleAvx2(Real* y, const Real* x, Extended f,
                                                         std::int32_t n) {
  const double fh = static_cast<double>(f);
  const double fl = static_cast<double>(f - Extended(fh));
  double* py = reinterpret_cast<double*>(y);
  const double* px = reinterpret_cast<const double*>(x);
  const __m256d vfh = _mm256_set1_pd(fh);
  const __m256d vfl = _mm256_set1_pd(fl);
  const __m256i absMask = _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF);
  // 2^-127 and 2^127 - 1 ulp as bit patterns: the range of |hi| kept here.
  const __m256i lowest = _mm256_set1_epi64x(std::int64_t(1023 - 127) << 52);
  const __m256i belowHighest = _mm256_set1_epi64x((std::int64_t(1023 + 127) << 52) - 1);
  // A difference of the bit patterns of |p1| and |hi| below 8 binades.
  const __m256i belowExponentGap = _mm256_set1_epi64x((std::int64_t(8) << 52) - 1);
  const __m256i four = _mm256_set1_epi64x(4);
  const __m256i low13 = _mm256_set1_epi64x(0x1FFF);
  const __m256i bit12 = _mm256_set1_epi64x(0x1000);
  const __m256i nine = _mm256_set1_epi64x(9);
  const __m256i clearLow13 = _mm256_set1_epi64x(~std::int64_t{0x1FFF});
  const __m256d zero = _mm256_setzero_pd();
  // Lanes left for the Extended form keep their old y; they are redone after
  // each chunk, so that no call in the vector loop disturbs its registers.
  constexpr std::int32_t kChunkGroups = 256;
  std::int32_t pending[kChunkGroups];
  std::int32_t j = 0;
  while (j + 4 <= n) {
    std::int32_t count = 0;
    const std::int32_t chunkEnd = std::min(n, j + 4 * kChunkGroups);
    for (; j + 4 <= chunkEnd; j += 4) {
      const __m256d vx = _mm256_loadu_pd(px + j);
      const __m256d vy = _mm256_loadu_pd(py + j);
      const __m256d p1 = _mm256_mul_pd(vfh, vx);
      __m256d lo = _mm256_fmsub_pd(vfh, vx, p1);  // fh * x = p1 + lo exactly
      if constexpr (kSplitFactor) lo = _mm256_add_pd(lo, _mm256_mul_pd(vfl, vx));
      const __m256d hi = _mm256_add_pd(_mm256_add_pd(p1, vy), lo);
      const __m256i bits = _mm256_castpd_si256(hi);
      const __m256i absHi = _mm256_and_si256(bits, absMask);
      const __m256i absP1 = _mm256_and_si256(_mm256_castpd_si256(p1), absMask);
      // Unsafe: |hi| outside [2^-127, 2^127); |p1| >= 2^9 |hi| (a cancellation
      // that the error bound does not cover); the 13 low bits within 4 units
      // of 0x1000 (too near a midpoint).
      const __m256i outOfRange = _mm256_or_si256(_mm256_cmpgt_epi64(lowest, absHi),
                                                 _mm256_cmpgt_epi64(absHi, belowHighest));
      const __m256i cancels = _mm256_cmpgt_epi64(_mm256_sub_epi64(absP1, absHi), belowExponentGap);
      const __m256i nearMidpoint = _mm256_cmpgt_epi64(
          nine, _mm256_xor_si256(_mm256_and_si256(_mm256_add_epi64(bits, four), low13), bit12));
      const __m256d unsafe =
          _mm256_castsi256_pd(_mm256_or_si256(_mm256_or_si256(outOfRange, cancels), nearMidpoint));
      const __m256d rounded =
          _mm256_castsi256_pd(_mm256_and_si256(_mm256_add_epi64(bits, bit12), clearLow13));
      // A zero product leaves y as it is (it is an element already); so do the
      // unsafe lanes, for the moment.
      const __m256d noProduct = _mm256_cmp_pd(p1, zero, _CMP_EQ_OQ);
      _mm256_storeu_pd(py + j, _mm256_blendv_pd(rounded, vy, _mm256_or_pd(unsafe, noProduct)));
      const int redo = _mm256_movemask_pd(_mm256_andnot_pd(noProduct, unsafe));
      if (redo != 0) [[unlikely]]
        pending[count++] = j * 16 + redo;
    }
    for (std::int32_t c = 0; c < count; ++c) {
      const std::int32_t first = pending[c] / 16, redo = pending[c] % 16;
      for (std::int32_t lane = 0; lane < 4; ++lane)
        if (redo & (1 << lane))
          y[first + lane] = Real(f * Extended(x[first + lane]) + Extended(y[first + lane]));
    }
  }
  AddMultipleReference(y, x, f, j, n);
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#endif

// True when every element of the stores can be reached through the checked
// access, so that the kernels may use the unchecked rows.
bool WithinReach(const TMassiv& a) { return a.BlockCount() <= MaxElements; }

// x / d in Extended, with the platform's faults for a zero divisor.
Extended Quotient(Extended x, Extended d) {
  if (d == 0) {
    if (x == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return x / d;
}

// Element-wise sum or difference of the coefficient parts.
std::unique_ptr<TMassiv> AddOrSubtract(const TMassiv& a, const TMassiv& b, bool subtract) {
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  if (m != b.mRow() || n != b.LeftCount()) return nullptr;
  auto r = std::make_unique<TMassiv>(m, n, 0);
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      const Extended x = a.Element(i, j), y = b.Element(i, j);
      r->SetElement(i, j, subtract ? x - y : x + y);
    }
  return r;
}

// The matrix product through the checked access, in the order i, j, k.
void ProductChecked(const TMassiv& a, const TMassiv& b, TMassiv& r) {
  const std::int32_t inner = a.LeftCount();
  for (std::int32_t i = 1; i <= r.mRow(); ++i)
    for (std::int32_t j = 1; j <= r.nCol(); ++j) {
      Real s;
      for (std::int32_t k = 1; k <= inner; ++k)
        s = Extended(b.Element(k, j)) * Extended(a.Element(i, k)) + Extended(s);
      r.SetElement(i, j, s);
    }
}

// The same sums, row by row: the running sums of row i are kept in the row of
// the result and each takes its terms in the order k = 1 ... inner.
void ProductByRows(const TMassiv& a, const TMassiv& b, TMassiv& r) {
  const std::int32_t inner = a.LeftCount(), cols = r.nCol();
  for (std::int32_t i = 1; i <= r.mRow(); ++i) {
    Real* sums = r.RowData(i);
    const Real* rowA = a.RowData(i);
    for (std::int32_t k = 1; k <= inner; ++k)
      AddMultipleNarrowed(sums, b.RowData(k), rowA[k - 1], cols);
  }
}

}  // namespace

void AddMultipleNarrowed(Real* y, const Real* x, Extended f, std::int32_t n) {
  if (n <= 0) return;
  // A zero multiple leaves every element as it is.
  if (f == 0) return;
#ifdef ZV_X86_KERNELS
  // The split of f into two doubles and their products stay exact and normal
  // in this range; elsewhere the Extended form does everything.
  const Extended magnitude = std::fabs(f);
  if (HasAvx2() && magnitude >= 0x1p-400L && magnitude <= 0x1p400L) {
    if (Extended(static_cast<double>(f)) == f)
      AddMultipleAvx2<false>(y, x, f, n);
    else
      AddMultipleAvx2<true>(y, x, f, n);
    return;
  }
#endif
  AddMultipleReference(y, x, f, 0, n);
}

std::unique_ptr<TMassiv> Arithmetic(std::int32_t code, const TMassiv& a, const TMassiv& b) {
  switch (code) {
    case acAdd:
      return Add(a, b);
    case acSubtract:
      return Subtract(a, b);
    case acMultiply:
      return Multiply(a, b);
    case acDivide:
      return DivideByScalar(a, b);
    default:
      return nullptr;
  }
}

std::unique_ptr<TMassiv> Add(const TMassiv& a, const TMassiv& b) {
  return AddOrSubtract(a, b, false);
}

std::unique_ptr<TMassiv> Subtract(const TMassiv& a, const TMassiv& b) {
  return AddOrSubtract(a, b, true);
}

std::unique_ptr<TMassiv> Multiply(const TMassiv& a, const TMassiv& b) {
  const std::int32_t mA = a.mRow(), nA = a.LeftCount(), mB = b.mRow(), nB = b.LeftCount();
  const bool product = nA == mB;
  if (!product && !a.IsScalar() && !b.IsScalar()) return nullptr;
  std::int32_t rows = mA, cols = product ? nB : nA;
  if (a.IsScalar()) {
    rows = mB;
    cols = nB;
  }
  auto r = std::make_unique<TMassiv>(rows, cols, 0);
  if (product) {
    if (WithinReach(a) && WithinReach(b) && WithinReach(*r))
      ProductByRows(a, b, *r);
    else
      ProductChecked(a, b, *r);
    return r;
  }
  // One operand is 1 x 1: the multiple of the other one.
  const TMassiv& other = a.IsScalar() ? b : a;
  const Extended factor = a.IsScalar() ? a.Element(1, 1) : b.Element(1, 1);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j)
      r->SetElement(i, j, Extended(other.Element(i, j)) * factor);
  return r;
}

std::unique_ptr<TMassiv> DivideByScalar(const TMassiv& a, const TMassiv& b) {
  if (b.mRow() * b.LeftCount() != 1) return nullptr;
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  const Extended divisor = b.Element(1, 1);
  auto r = std::make_unique<TMassiv>(m, n, 0);
  for (std::int32_t i = 1; i <= m; ++i)
    for (std::int32_t j = 1; j <= n; ++j) r->SetElement(i, j, Quotient(a.Element(i, j), divisor));
  return r;
}

std::unique_ptr<TMassiv> Kronecker(const TMassiv& a, const TMassiv& b) {
  const std::int32_t mA = a.mRow(), nA = a.LeftCount(), mB = b.mRow(), nB = b.LeftCount();
  auto r = std::make_unique<TMassiv>(mA * mB, nA * nB, 0);
  for (std::int32_t i = 1; i <= mA * mB; ++i)
    for (std::int32_t j = 1; j <= nA * nB; ++j) {
      const Extended x = a.Element((i - 1) / mB + 1, (j - 1) / nB + 1);
      const Extended y = b.Element((i - 1) % mB + 1, (j - 1) % nB + 1);
      r->SetElement(i, j, x * y);
    }
  return r;
}

std::unique_ptr<TMassiv> Power(const TMassiv& a, const TMassiv& e) {
  if (!e.IsScalar() || !a.IsSquare()) return nullptr;
  const double x = e.Element(1, 1).AsDouble();
  // An exponent that does not fit a 32-bit integer gives no result rather than
  // a power of a wrongly rounded exponent.
  if (!(std::fabs(x) < 0x1p31)) return nullptr;
  std::int32_t k = static_cast<std::int32_t>(std::nearbyint(x));  // ties to even
  if (double(k) != x) {
    if (!a.IsScalar()) return nullptr;
    const Extended base = a.Element(1, 1);
    if (base < 0) return nullptr;
    if (base == 0) return TMassiv::FromScalar(Real());
    return TMassiv::FromScalar(std::exp(Extended(x) * std::log(base)));
  }
  std::unique_ptr<TMassiv> b;
  if (k < 0) {
    b = Inverse(a);
    k = -k;
  } else {
    b = a.LeftPart();
  }
  auto r = std::make_unique<TMassiv>(a.mRow(), a.LeftCount(), 0);
  r->MakeIdentity();
  while (k != 0) {
    if (k % 2 != 0) r = Multiply(*r, *b);
    k /= 2;
    if (k != 0) b = Multiply(*b, *b);
  }
  return r;
}

std::unique_ptr<TMassiv> Transpose(const TMassiv& a) {
  const std::int32_t m = a.mRow(), n = a.LeftCount();
  auto r = std::make_unique<TMassiv>(n, m, 0);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= m; ++j) r->SetElement(i, j, a.Element(j, i));
  return r;
}

TMassiv& TransposeInPlace(TMassiv& a) {
  const std::int32_t n = a.mRow();
  if (n != a.nCol() || a.RPCount() != 0) return a;
  for (std::int32_t i = 1; i < n; ++i)
    for (std::int32_t j = i + 1; j <= n; ++j) {
      const Real x = a.Element(i, j);
      a.SetElement(i, j, a.Element(j, i));
      a.SetElement(j, i, x);
    }
  return a;
}

Real Trace(const TMassiv& a) {
  Real t;
  const std::int32_t n = std::min(a.mRow(), a.LeftCount());
  for (std::int32_t k = 1; k <= n; ++k) t = Extended(t) + Extended(a.Element(k, k));
  return t;
}

std::unique_ptr<TMassiv> Diagonal(const TMassiv& a) {
  const std::int32_t m = a.mRow(), nA = a.LeftCount();
  std::unique_ptr<TMassiv> r;
  if (m == 1) {
    r = std::make_unique<TMassiv>(nA, nA, 0);
    for (std::int32_t k = 1; k <= nA; ++k) r->SetElement(k, k, a.Element(1, k));
  } else if (nA == 1) {
    r = std::make_unique<TMassiv>(m, m, 0);
    for (std::int32_t k = 1; k <= m; ++k) r->SetElement(k, k, a.Element(k, 1));
  } else {
    const std::int32_t n = std::min(m, nA);
    r = std::make_unique<TMassiv>(n, n, 0);
    for (std::int32_t k = 1; k <= n; ++k) r->SetElement(k, k, a.Element(k, k));
  }
  return r;
}

std::unique_ptr<TMassiv> RowOf(std::int32_t n, const TMassiv& a) {
  if (n < 1 || n > a.mRow()) return nullptr;
  const std::int32_t cols = a.LeftCount();
  auto r = std::make_unique<TMassiv>(1, cols, 0);
  for (std::int32_t j = 1; j <= cols; ++j) r->SetElement(1, j, a.Element(n, j));
  return r;
}

std::unique_ptr<TMassiv> ColumnOf(std::int32_t n, const TMassiv& a) {
  if (n < 1 || n > a.LeftCount()) return nullptr;
  const std::int32_t rows = a.mRow();
  auto r = std::make_unique<TMassiv>(rows, 1, 0);
  for (std::int32_t i = 1; i <= rows; ++i) r->SetElement(i, 1, a.Element(i, n));
  return r;
}

std::unique_ptr<TMassiv> Identity(std::int32_t n) {
  auto r = std::make_unique<TMassiv>(n, n, 0);
  r->MakeIdentity();
  return r;
}

std::unique_ptr<TMassiv> Ones(std::int32_t n) {
  auto r = std::make_unique<TMassiv>(n, 1, 0);
  r->FillOnes();
  return r;
}

}  // namespace zv
