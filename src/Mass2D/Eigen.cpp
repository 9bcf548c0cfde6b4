#include "Mass2D/Eigen.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZV_EIGEN_X86_KERNELS 1
#endif

#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace {

// The kernels read and write the element blocks as plain doubles.
static_assert(sizeof(Real) == sizeof(double) && std::is_trivially_copyable_v<Real>);

void TwoProductsReference(Real* p, const Real* a, Extended x, const Real* b, Extended y,
                          std::int32_t from, std::int32_t n) {
  for (std::int32_t i = from; i < n; ++i)
    p[i] = NarrowInline(x * Extended(a[i]) + y * Extended(b[i]));
}

#ifdef ZV_EIGEN_X86_KERNELS
// x a + y b in double arithmetic, with a proof that it is the extended result;
// p may be b.
//
// x, y, a and b are element values (doubles of 40 significant bits between
// 2^-128 and 2^128), so each product is normal and splits exactly into p + e
// by a fused multiply-subtract. hi = (p1 + p2) + (e1 + e2) in double is the
// exact V = x a + y b within 1.5 units of the 53rd bit of hi as long as p1
// and p2 are below 2^12 |hi| (half a unit for each of the two large sums, the
// sum of the small terms being exact to far less). The extended form gives
// narrow(T), T = round64(round64(x a) + round64(y b)), |T - V| <= 2^-64 (|x a|
// + |y b| + |T|), below 4.01 units; so T lies within 5.51 units of hi. The
// narrowing rounds to nearest on 40 bits, ties away from zero (up on the
// first dropped bit); when the 13 low bits of hi are more than 8 units from
// the midpoint pattern 0x1000, T and hi round alike, and on the bits of hi
// that is: add 0x1000, clear the 13 low bits. Lanes that miss a condition
// (|hi| outside [2^-127, 2^127), which includes 0; a larger cancellation; near
// a midpoint) are done by the extended form. With kUnitSecond, y = 1 and
// p2 = b exactly.
template <bool kUnitSecond>
__attribute__((target("avx2,fma"))) void TwoProductsAvx2(Real* p, const Real* a, double x,
                                                         const Real* b, double y, std::int32_t n) {
  double* pp = reinterpret_cast<double*>(p);
  const double* pa = reinterpret_cast<const double*>(a);
  const double* pb = reinterpret_cast<const double*>(b);
  const __m256d vx = _mm256_set1_pd(x);
  const __m256d vy = _mm256_set1_pd(y);
  const __m256i absMask = _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF);
  // 2^-127 and 2^127 - 1 ulp as bit patterns: the range of |hi| kept here.
  const __m256i lowest = _mm256_set1_epi64x(std::int64_t(1023 - 127) << 52);
  const __m256i belowHighest = _mm256_set1_epi64x((std::int64_t(1023 + 127) << 52) - 1);
  // A difference of the bit patterns of |p| and |hi| below 12 binades.
  const __m256i belowExponentGap = _mm256_set1_epi64x((std::int64_t(12) << 52) - 1);
  const __m256i window = _mm256_set1_epi64x(8);
  const __m256i windowWidth = _mm256_set1_epi64x(2 * 8 + 1);
  const __m256i low13 = _mm256_set1_epi64x(0x1FFF);
  const __m256i bit12 = _mm256_set1_epi64x(0x1000);
  const __m256i clearLow13 = _mm256_set1_epi64x(~std::int64_t{0x1FFF});
  std::int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d va = _mm256_loadu_pd(pa + i);
    const __m256d vb = _mm256_loadu_pd(pb + i);
    __m256d p1 = _mm256_mul_pd(vx, va);
    // The product is rounded on its own: it must not be fused into the sum.
    KeepRounded(p1);
    const __m256d e1 = _mm256_fmsub_pd(vx, va, p1);  // x a = p1 + e1
    __m256d p2 = vb;
    __m256d e2 = _mm256_setzero_pd();
    if constexpr (!kUnitSecond) {
      p2 = _mm256_mul_pd(vy, vb);
      KeepRounded(p2);
      e2 = _mm256_fmsub_pd(vy, vb, p2);  // y b = p2 + e2
    }
    const __m256d sh = _mm256_add_pd(p1, p2);
    const __m256d lo = kUnitSecond ? e1 : _mm256_add_pd(e1, e2);
    const __m256d hi = _mm256_add_pd(sh, lo);
    const __m256i bits = _mm256_castpd_si256(hi);
    const __m256i absHi = _mm256_and_si256(bits, absMask);
    const __m256i absP1 = _mm256_and_si256(_mm256_castpd_si256(p1), absMask);
    const __m256i absP2 = _mm256_and_si256(_mm256_castpd_si256(p2), absMask);
    const __m256i outOfRange =
        _mm256_or_si256(_mm256_cmpgt_epi64(lowest, absHi), _mm256_cmpgt_epi64(absHi, belowHighest));
    const __m256i cancels =
        _mm256_or_si256(_mm256_cmpgt_epi64(_mm256_sub_epi64(absP1, absHi), belowExponentGap),
                        _mm256_cmpgt_epi64(_mm256_sub_epi64(absP2, absHi), belowExponentGap));
    // (low13 + 8) mod 2^13 in 0x1000 ... 0x1010: within 8 units of 0x1000.
    const __m256i nearMidpoint = _mm256_cmpgt_epi64(
        windowWidth,
        _mm256_xor_si256(_mm256_and_si256(_mm256_add_epi64(bits, window), low13), bit12));
    const __m256i unsafe = _mm256_or_si256(_mm256_or_si256(outOfRange, cancels), nearMidpoint);
    const __m256d rounded =
        _mm256_castsi256_pd(_mm256_and_si256(_mm256_add_epi64(bits, bit12), clearLow13));
    _mm256_storeu_pd(pp + i, rounded);
    const int redo = _mm256_movemask_pd(_mm256_castsi256_pd(unsafe));
    if (redo != 0) [[unlikely]] {
      // From the loaded operands: p may be b itself.
      alignas(32) double oldA[4], oldB[4];
      _mm256_store_pd(oldA, va);
      _mm256_store_pd(oldB, vb);
      for (int lane = 0; lane < 4; ++lane)
        if (redo & (1 << lane))
          p[i + lane] =
              NarrowInline(Extended(x) * Extended(oldA[lane]) + Extended(y) * Extended(oldB[lane]));
    }
  }
  TwoProductsReference(p, a, x, b, y, i, n);
}

bool HasAvx2Fma() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#endif

}  // namespace

void TwoProductsNarrowed(Real* p, const Real* a, Real x, const Real* b, Real y, std::int32_t n) {
  if (n <= 0) return;
#ifdef ZV_EIGEN_X86_KERNELS
  if (HasAvx2Fma()) {
    if (y.AsDouble() == 1.0)
      TwoProductsAvx2<true>(p, a, x.AsDouble(), b, 1.0, n);
    else
      TwoProductsAvx2<false>(p, a, x.AsDouble(), b, y.AsDouble(), n);
    return;
  }
#endif
  TwoProductsReference(p, a, x, b, y, 0, n);
}

namespace {

using Index = std::int32_t;

// A scalar working variable of the published procedures: an element value,
// narrowed at every assignment exactly as Real(x) narrows.
class Scalar {
 public:
  Scalar() = default;
  Scalar(Extended x) : v_(NarrowInline(x)) {}  // NOLINT(google-explicit-constructor)
  Scalar(Real x) : v_(x) {}                    // NOLINT(google-explicit-constructor)
  Scalar& operator=(Extended x) {
    v_ = NarrowInline(x);
    return *this;
  }
  Scalar& operator=(Real x) {
    v_ = x;
    return *this;
  }
  operator Extended() const { return v_; }  // NOLINT(google-explicit-constructor)
  Real value() const { return v_; }
  bool IsZero() const { return v_.IsZero(); }

 private:
  Real v_;
};

// An element of a working store used like a variable of the published text:
// reading widens exactly, assigning narrows to the element type.
class ElementRef {
 public:
  explicit ElementRef(Real* p) : p_(p) {}
  operator Extended() const { return *p_; }  // NOLINT(google-explicit-constructor)
  ElementRef& operator=(Extended v) {
    *p_ = NarrowInline(v);
    return *this;
  }
  ElementRef& operator=(Scalar v) {
    *p_ = v.value();
    return *this;
  }
  ElementRef& operator=(Real v) {
    *p_ = v;
    return *this;
  }
  ElementRef& operator=(const ElementRef& other) {
    *p_ = *other.p_;
    return *this;
  }
  Real* address() const { return p_; }
  Real value() const { return *p_; }

 private:
  Real* p_;
};

// 1-based subscripts on the element block of a store (row-major) or of a
// vector. The procedures check the sizes once on entry, so that every index
// they form stays inside the block.
class Mat {
 public:
  explicit Mat(TMassiv& m) : base_(m.RowData(1)), nCol_(m.nCol()) {}
  ElementRef operator()(Index i, Index j) const {
    return ElementRef(base_ + std::ptrdiff_t(i - 1) * nCol_ + (j - 1));
  }
  Real* row(Index i, Index j) const { return base_ + std::ptrdiff_t(i - 1) * nCol_ + (j - 1); }

 private:
  Real* base_;
  std::ptrdiff_t nCol_;
};

class Vec {
 public:
  explicit Vec(TVector& v) : base_(v.Data()) {}
  ElementRef operator[](Index i) const { return ElementRef(base_ + (i - 1)); }
  Real* at(Index i) const { return base_ + (i - 1); }

 private:
  Real* base_;
};

void RequireStore(const TMassiv& m, Index n) {
  if (m.mRow() < n || m.nCol() < n || m.BlockCount() > MaxElements) throw ERangeError();
}

void RequireVector(const TVector& v, Index n) {
  if (v.Count() < n) throw ERangeError();
}

// The floating-point faults of the extended arithmetic, raised where they arise.
Extended Div(Extended a, Extended b) {
  if (b == 0) {
    if (a == 0) throw EInvalidOp();
    throw EZeroDivide();
  }
  return a / b;
}

Extended Sqrt(Extended a) {
  if (a < 0) throw EInvalidOp();
  return std::sqrt(a);
}

Extended Abs(Extended a) { return std::fabs(a); }

// The element values 1 and -1.
constexpr Real kOne = Real::FromBytes({0x81, 0, 0, 0, 0, 0});
constexpr Real kMinusOne = Real::FromBytes({0x81, 0, 0, 0, 0, 0x80});

// -v, exactly (the element format has no negative zero).
Real Negated(Real v) {
  if (v.IsZero()) return v;
  return std::bit_cast<Real>(std::bit_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63));
}

// y[j] := f x[j] + y[j], narrowed, for n consecutive elements: the two-product
// kernel with the second factor 1, whose product y[j] is exact.
void AddMultiple(Real* y, const Real* x, Real f, Index n) {
  if (f.IsZero()) return;  // y[j] + 0 is y[j]
  TwoProductsNarrowed(y, x, f, y, kOne, n);
}

// The constants are computed at start-up; a fresh context (tests, a new session
// of the terminal tool) gets them on first use.
const Context& Constants() {
  if (context().MachineEpsilon == 0.0) ComputeMachineConstants();
  return context();
}

// Z is kept transposed while hqr2 works on it, so that the columns it
// transforms are rows of the block; the guard puts it back, also on failure.
class TransposedWhileAlive {
 public:
  explicit TransposedWhileAlive(TMassiv& z) : z_(z) { Flip(); }
  ~TransposedWhileAlive() { Flip(); }
  TransposedWhileAlive(const TransposedWhileAlive&) = delete;
  TransposedWhileAlive& operator=(const TransposedWhileAlive&) = delete;

 private:
  void Flip() {
    const Index n = z_.mRow();
    for (Index i = 1; i <= n; ++i) {
      Real* rowI = z_.RowData(i);
      for (Index j = i + 1; j <= n; ++j) std::swap(rowI[j - 1], z_.RowData(j)[i - 1]);
    }
  }
  TMassiv& z_;
};

// The working variables shared by the steps of hqr and hqr2.
struct QrState {
  Scalar p, q, r, s, t, w, x, y, z;
};

// Work rows of n elements for the statements done side by side: the values
// of p, and three columns of h gathered into contiguous rows.
struct QrWork {
  explicit QrWork(Index n) : p(Size(n)), a(Size(n)), b(Size(n)), c(Size(n)) {}
  static std::size_t Size(Index n) { return static_cast<std::size_t>(std::max(n, 1)); }
  std::vector<Real> p, a, b, c;
};

// The double QR step of hqr and hqr2 on rows and columns l ... en, from m on.
// Row transformations run over columns k ... rowEnd (en for hqr, n for hqr2),
// column transformations over rows colStart ... min(en, k + 3) (l for hqr, 1
// for hqr2); with vecsT (hqr2: the transposed Z) the column transformations
// are also applied to its rows low ... upp. work holds n elements.
void DoubleQrStep(Mat h, Index l, Index m, Index en, Index na, Index rowEnd, Index colStart,
                  const Mat* vecsT, Index low, Index upp, QrState& v, QrWork& work) {
  Scalar &p = v.p, &q = v.q, &r = v.r, &s = v.s, &x = v.x, &y = v.y, &z = v.z;
  for (Index i = m + 2; i <= en; ++i) h(i, i - 2) = 0.0L;
  for (Index i = m + 3; i <= en; ++i) h(i, i - 3) = 0.0L;
  for (Index k = m; k <= na; ++k) {
    const bool notlast = k != na;
    if (k != m) {
      p = h(k, k - 1);
      q = h(k + 1, k - 1);
      r = notlast ? Extended(h(k + 2, k - 1)) : 0.0L;
      x = Abs(p) + Abs(q) + Abs(r);
      if (x.IsZero()) continue;
      p = Div(p, x);
      q = Div(q, x);
      r = Div(r, x);
    }
    s = Sqrt(Extended(p) * p + Extended(q) * q + Extended(r) * r);
    if (p < 0) s = -Extended(s);
    if (k != m) {
      h(k, k - 1) = -Extended(s) * x;
    } else if (l != m) {
      h(k, k - 1) = -Extended(h(k, k - 1));
    }
    p = p + s;
    x = Div(p, s);
    y = Div(q, s);
    z = Div(r, s);
    q = Div(q, p);
    r = Div(r, p);
    // Row modification. For each column j the published statements are
    //   p := h(k, j) + q h(k+1, j); p := p + r h(k+2, j);
    //   h(k+2, j) := h(k+2, j) - p z; h(k+1, j) := h(k+1, j) - p y;
    //   h(k, j) := h(k, j) - p x;
    // the columns do not depend on one another, so each statement is done for
    // all of them at once, with the values of p kept side by side in work.
    {
      const Index count = rowEnd - k + 1;
      Real* pj = work.p.data();
      std::copy_n(h.row(k, k), count, pj);
      AddMultiple(pj, h.row(k + 1, k), q.value(), count);
      if (notlast) {
        AddMultiple(pj, h.row(k + 2, k), r.value(), count);
        AddMultiple(h.row(k + 2, k), pj, Negated(z.value()), count);
      }
      AddMultiple(h.row(k + 1, k), pj, Negated(y.value()), count);
      AddMultiple(h.row(k, k), pj, Negated(x.value()), count);
      p = pj[count - 1];
    }
    // Column modification. For each row i = colStart ... min(en, k + 3):
    //   p := x h(i, k) + y h(i, k+1); p := p + z h(i, k+2);
    //   h(i, k+2) := h(i, k+2) - p r; h(i, k+1) := h(i, k+1) - p q;
    //   h(i, k) := h(i, k) - p;
    // the rows are independent: the three columns are gathered into rows and
    // each statement is done for all of them at once.
    {
      const Index jmax = std::min(en, k + 3);
      const Index count = jmax - colStart + 1;
      Real *pi = work.p.data(), *ca = work.a.data(), *cb = work.b.data(), *cc = work.c.data();
      for (Index t = 0; t < count; ++t) {
        const Real* hi = h.row(colStart + t, k);
        ca[t] = hi[0];
        cb[t] = hi[1];
        if (notlast) cc[t] = hi[2];
      }
      TwoProductsNarrowed(pi, ca, x.value(), cb, y.value(), count);
      if (notlast) {
        AddMultiple(pi, cc, z.value(), count);
        AddMultiple(cc, pi, Negated(r.value()), count);
      }
      AddMultiple(cb, pi, Negated(q.value()), count);
      AddMultiple(ca, pi, kMinusOne, count);
      for (Index t = 0; t < count; ++t) {
        Real* hi = h.row(colStart + t, k);
        hi[0] = ca[t];
        hi[1] = cb[t];
        if (notlast) hi[2] = cc[t];
      }
      p = pi[count - 1];
    }
    if (vecsT != nullptr) {
      // Accumulate transformations: column modification of Z, rows low ... upp,
      // on the rows k, k+1, k+2 of its transpose, statement by statement as
      // above.
      const Mat& zt = *vecsT;
      const Index count = upp - low + 1;
      Real* pi = work.p.data();
      TwoProductsNarrowed(pi, zt.row(k, low), x.value(), zt.row(k + 1, low), y.value(), count);
      if (notlast) {
        AddMultiple(pi, zt.row(k + 2, low), z.value(), count);
        AddMultiple(zt.row(k + 2, low), pi, Negated(r.value()), count);
      }
      AddMultiple(zt.row(k + 1, low), pi, Negated(q.value()), count);
      AddMultiple(zt.row(k, low), pi, kMinusOne, count);
      p = pi[count - 1];
    }
  }
}

// Looks for a single small subdiagonal element: the largest l in en ... low + 1
// with |h(l, l-1)| <= macheps (|h(l-1, l-1)| + |h(l, l)|), else low.
Index SmallSubdiagonal(Mat h, Index en, Index low, Extended macheps) {
  for (Index l = en; l >= low + 1; --l) {
    if (Abs(h(l, l - 1)) <= macheps * (Abs(h(l - 1, l - 1)) + Abs(h(l, l)))) return l;
  }
  return low;
}

// Forms the shift of the next iteration: the exceptional shifts at 10 and 20
// iterations, then the search for two consecutive small subdiagonal elements.
// Returns m.
Index FormShift(Mat h, Index l, Index en, Index na, Index low, Index its, Extended macheps,
                QrState& v) {
  Scalar &p = v.p, &q = v.q, &r = v.r, &s = v.s, &t = v.t, &w = v.w, &x = v.x, &y = v.y, &z = v.z;
  if (its == 10 || its == 20) {
    // form exceptional shift
    t = t + x;
    for (Index i = low; i <= en; ++i) h(i, i) = h(i, i) - x;
    s = Abs(h(en, na)) + Abs(h(na, en - 2));
    x = 0.75L * s;
    y = x;
    w = -0.4375L * (Extended(s) * s);
  }
  Index m = en - 2;
  for (;; --m) {
    z = h(m, m);
    r = x - z;
    s = y - z;
    p = Div(Extended(r) * s - w, h(m + 1, m)) + h(m, m + 1);
    q = h(m + 1, m + 1) - z - r - s;
    r = h(m + 2, m + 1);
    s = Abs(p) + Abs(q) + Abs(r);
    p = Div(p, s);
    q = Div(q, s);
    r = Div(r, s);
    if (m == l) break;
    if (Abs(h(m, m - 1)) * (Abs(q) + Abs(r)) <=
        macheps * Abs(p) * (Abs(h(m - 1, m - 1)) + Abs(z) + Abs(h(m + 1, m + 1))))
      break;
  }
  return m;
}

}  // namespace

void ComputeMachineConstants() {
  Context& c = context();
  Real e = 1.0L;
  do {
    e = Extended(e) / 2;
  } while (Extended(e) / 2 + 1 != 1);
  c.MachineEpsilon = e.AsDouble();

  Real t = 1.0L;
  Real last;
  do {
    last = t;
    t = Extended(t) / 2;
  } while (!t.IsZero());
  c.SmallestReal = last.AsDouble();

  c.HessenbergTolerance = Real(Extended(c.SmallestReal) / c.MachineEpsilon).AsDouble();
}

void ReduceToHessenberg(Index n, Index low, Index upp, TMassiv& H, TVector& dv) {
  RequireStore(H, n);
  RequireVector(dv, n);
  const Extended tol = Constants().HessenbergTolerance;
  Mat a(H);
  Vec d(dv);
  const auto size = static_cast<std::size_t>(std::max(n, 1));
  std::vector<Real> fj(size), fi(size), column(size);
  for (Index m = low + 1; m <= upp - 1; ++m) {
    Scalar f, g, h = 0.0L;
    for (Index i = upp; i >= m; --i) {
      f = a(i, m - 1);
      d[i] = f;
      h = h + f * f;
    }
    if (h <= tol) {
      g = 0.0L;
    } else {
      g = f >= 0 ? -Sqrt(h) : Sqrt(h);
      h = h - f * g;
      d[m] = f - g;
      // Form (I - u uT / h) A. For each column j = m ... n the published text
      // sums f := f + d[i] a(i, j) over i = upp down to m, divides f by h and
      // subtracts f d[i] from a(i, j); the columns are independent, so the
      // sums of all of them are taken row by row (in the same order of i) and
      // the subtractions are done row by row.
      const Index count = n - m + 1;
      std::fill_n(fj.data(), count, Real());
      for (Index i = upp; i >= m; --i) AddMultiple(fj.data(), a.row(i, m), d[i].value(), count);
      for (Index j = 0; j < count; ++j) fj[j] = NarrowInline(Div(fj[j], h));
      for (Index i = m; i <= upp; ++i)
        AddMultiple(a.row(i, m), fj.data(), Negated(d[i].value()), count);
      // Form (I - u uT / h) A (I - u uT / h). For each row i = 1 ... upp the
      // published text sums f := f + d[j] a(i, j) over j = upp down to m,
      // divides by h and subtracts f d[j] from a(i, j); the rows are
      // independent, so the sums of all rows are taken column by column (in
      // the same order of j), each column gathered into a row.
      std::fill_n(fi.data(), upp, Real());
      for (Index j = upp; j >= m; --j) {
        for (Index i = 1; i <= upp; ++i) column[i - 1] = *a.row(i, j);
        AddMultiple(fi.data(), column.data(), d[j].value(), upp);
      }
      for (Index i = 1; i <= upp; ++i) {
        f = Div(Extended(fi[i - 1]), h);
        AddMultiple(a.row(i, m), d.at(m), Negated(f.value()), upp - m + 1);
      }
    }
    a(m, m - 1) = g;
  }
}

void AccumulateTransforms(Index n, Index low, Index upp, const TMassiv& H, TMassiv& Z,
                          TVector& dv) {
  RequireStore(H, n);
  RequireStore(Z, n);
  RequireVector(dv, n);
  Z.MakeIdentity();
  Mat z(Z);
  Vec d(dv);
  std::vector<Real> gj(static_cast<std::size_t>(std::max(n, 1)));
  for (Index k = upp - 2; k >= low; --k) {
    const Real sub = H.Element(k + 1, k);
    if (sub.IsZero()) continue;
    // ORTRAN divides by d[k + 1] and then by H(k + 1, k) to avoid underflow;
    // here the divisor is their product, narrowed once.
    const Scalar denominator = sub * d[k + 1];
    for (Index i = k + 2; i <= upp; ++i) d[i] = H.Element(i, k);
    // For each column j = k+1 ... upp: g := sum over i = k+1 ... upp of
    // d[i] Z(i, j); g := g / denominator; Z(i, j) := Z(i, j) + g d[i]. The
    // columns are independent: the sums are taken row by row in the same order
    // of i, and the additions are done row by row.
    const Index count = upp - k;
    std::fill_n(gj.data(), count, Real());
    for (Index i = k + 1; i <= upp; ++i)
      AddMultiple(gj.data(), z.row(i, k + 1), d[i].value(), count);
    for (Index j = 0; j < count; ++j) gj[j] = NarrowInline(Div(gj[j], denominator));
    for (Index i = k + 1; i <= upp; ++i)
      AddMultiple(z.row(i, k + 1), gj.data(), d[i].value(), count);
  }
}

void HessenbergEigenvalues(Index n, TMassiv& H, TVector& wrv, TVector& wiv, TVector& cntv,
                           bool& fail) {
  RequireStore(H, n);
  RequireVector(wrv, n);
  RequireVector(wiv, n);
  RequireVector(cntv, n);
  const Extended macheps = Constants().MachineEpsilon;
  Mat h(H);
  Vec wr(wrv), wi(wiv), cnt(cntv);
  QrWork work(n);
  QrState v;
  Scalar &p = v.p, &q = v.q, &t = v.t, &w = v.w, &x = v.x, &y = v.y, &z = v.z;
  t = 0.0L;
  fail = false;
  Index en = n;
  // next eigenvalue
  while (en >= 1) {
    Index its = 0;
    const Index na = en - 1;
    // next iteration
    for (;;) {
      const Index l = SmallSubdiagonal(h, en, 1, macheps);
      x = h(en, en);
      if (l == en) {
        // one root found
        wr[en] = x + t;
        wi[en] = 0.0L;
        cnt[en] = its;
        en = na;
        break;
      }
      y = h(na, na);
      w = h(en, na) * h(na, en);
      if (l == na) {
        // two roots found
        p = Div(y - x, 2);
        q = p * p + w;
        z = Sqrt(Abs(q));
        cnt[en] = -its;
        cnt[na] = its;
        x = x + t;
        if (q > 0) {
          // real pair
          z = p < 0 ? p - z : p + z;
          wr[na] = x + z;
          wr[en] = x - Div(w, z);
          wi[na] = 0.0L;
          wi[en] = 0.0L;
        } else {
          // complex pair
          wr[na] = x + p;
          wr[en] = x + p;
          wi[na] = z;
          wi[en] = -Extended(z);
        }
        en -= 2;
        break;
      }
      if (its == 30) {
        fail = true;
        return;
      }
      const Index m = FormShift(h, l, en, na, 1, its, macheps, v);
      ++its;
      DoubleQrStep(h, l, m, en, na, en, l, nullptr, 1, n, v, work);
    }
  }
}

void ComplexDivide(Real xr, Real xi, Real yr, Real yi, Real& zr, Real& zi) {
  Real h, den;
  if (Abs(yr) > Abs(yi)) {
    h = Div(yi, yr);
    den = h * yi + yr;
    zr = Div(xr + h * xi, den);
    zi = Div(xi - h * xr, den);
  } else {
    h = Div(yr, yi);
    den = h * yr + yi;
    zr = Div(h * xr + xi, den);
    zi = Div(h * xi - xr, den);
  }
}

namespace {

// The cdiv of the published text writes into two elements of h.
void ComplexDivideInto(Real xr, Real xi, Real yr, Real yi, ElementRef zr, ElementRef zi) {
  Real re, im;
  ComplexDivide(xr, xi, yr, yi, re, im);
  *zr.address() = re;
  *zi.address() = im;
}

// hqr2, second phase: the vectors of the quasi-triangular matrix h, with the
// eigenvalues in wr, wi; norm is the sum of magnitudes of its upper Hessenberg
// part.
void BackSubstitute(Index n, Mat h, Vec wr, Vec wi, Scalar norm, Extended macheps) {
  Scalar p, q, r, s, t, w, x, y, z, ra, sa, vr, vi;
  for (Index en = n; en >= 1; --en) {
    p = wr[en];
    q = wi[en];
    const Index na = en - 1;
    if (q.IsZero()) {
      // real vector
      Index m = en;
      h(en, en) = 1.0L;
      for (Index i = na; i >= 1; --i) {
        w = h(i, i) - p;
        r = h(i, en);
        for (Index j = m; j <= na; ++j) r = r + h(i, j) * h(j, en);
        if (wi[i] < 0) {
          z = w;
          s = r;
        } else {
          m = i;
          if (Extended(wi[i]) == 0) {
            h(i, en) = w.IsZero() ? Div(-Extended(r), macheps * norm) : Div(-Extended(r), w);
          } else {
            // solve [w x; y z] [h(i, en); h(i + 1, en)] = [-r; -s]
            x = h(i, i + 1);
            y = h(i + 1, i);
            q = (Extended(wr[i]) - p) * (Extended(wr[i]) - p) + Extended(wi[i]) * wi[i];
            t = Div(Extended(x) * s - Extended(z) * r, q);
            h(i, en) = t;
            h(i + 1, en) = Abs(x) > Abs(z) ? Div(-Extended(r) - Extended(w) * t, x)
                                           : Div(-Extended(s) - Extended(y) * t, z);
          }
        }
      }
    } else if (q < 0) {
      // complex vector associated with lambda = p - i q
      Index m = na;
      if (Abs(h(en, na)) > Abs(h(na, en))) {
        h(na, na) = Div(-(h(en, en) - p), h(en, na));
        h(na, en) = Div(-Extended(q), h(en, na));
      } else {
        ComplexDivideInto(Real(-Extended(h(na, en))), Real(), Real(h(na, na) - p), q.value(),
                          h(na, na), h(na, en));
      }
      h(en, na) = 1.0L;
      h(en, en) = 0.0L;
      for (Index i = na - 1; i >= 1; --i) {
        w = h(i, i) - p;
        ra = h(i, en);
        sa = 0.0L;
        for (Index j = m; j <= na; ++j) {
          ra = ra + h(i, j) * h(j, na);
          sa = sa + h(i, j) * h(j, en);
        }
        if (wi[i] < 0) {
          z = w;
          r = ra;
          s = sa;
        } else {
          m = i;
          if (Extended(wi[i]) == 0) {
            ComplexDivideInto(Real(-Extended(ra)), Real(-Extended(sa)), w.value(), q.value(),
                              h(i, na), h(i, en));
          } else {
            // solve the complex equations
            // [w + q i, x; y, z + q i] [h(i, na) + h(i, en) i; h(i + 1, na) + h(i + 1, en) i]
            //   = [-ra - sa i; -r - s i]
            x = h(i, i + 1);
            y = h(i + 1, i);
            vr = (Extended(wr[i]) - p) * (Extended(wr[i]) - p) + Extended(wi[i]) * wi[i] -
                 Extended(q) * q;
            vi = (Extended(wr[i]) - p) * 2 * q;
            if (vr.IsZero() && vi.IsZero())
              vr = macheps * norm * (Abs(w) + Abs(q) + Abs(x) + Abs(y) + Abs(z));
            ComplexDivideInto(Real(Extended(x) * r - Extended(z) * ra + Extended(q) * sa),
                              Real(Extended(x) * s - Extended(z) * sa - Extended(q) * ra),
                              vr.value(), vi.value(), h(i, na), h(i, en));
            if (Abs(x) > Abs(z) + Abs(q)) {
              h(i + 1, na) =
                  Div(-Extended(ra) - Extended(w) * h(i, na) + Extended(q) * h(i, en), x);
              h(i + 1, en) =
                  Div(-Extended(sa) - Extended(w) * h(i, en) - Extended(q) * h(i, na), x);
            } else {
              ComplexDivideInto(Real(-Extended(r) - Extended(y) * h(i, na)),
                                Real(-Extended(s) - Extended(y) * h(i, en)), z.value(), q.value(),
                                h(i + 1, na), h(i + 1, en));
            }
          }
        }
      }
    }
  }
}

// hqr2, third phase: multiplies by the transformation matrix to give the
// vectors of the original full matrix. vecsT is the transposed Z: its row k is
// column k of Z. For each column j (from n down), the published text forms
// Z(i, j) := sum over k = low ... m of Z(i, k) h(k, j) for every row i, the
// complex pair at j - 1, j together; the rows i are independent, so the sums
// of all of them are taken side by side, term by term in the order of k.
void BackTransform(Index n, Index low, Index upp, Mat h, Mat vecsT, Vec wi) {
  const Index count = upp - low + 1;
  std::vector<Real> y(static_cast<std::size_t>(count)), z(static_cast<std::size_t>(count));
  for (Index j = n; j >= low; --j) {
    const Index m = j <= upp ? j : upp;
    const Index l = j - 1;
    if (wi[j] < 0) {
      std::fill(y.begin(), y.end(), Real());
      std::fill(z.begin(), z.end(), Real());
      for (Index k = low; k <= m; ++k) {
        AddMultiple(y.data(), vecsT.row(k, low), h(k, l).value(), count);
        AddMultiple(z.data(), vecsT.row(k, low), h(k, j).value(), count);
      }
      std::copy(y.begin(), y.end(), vecsT.row(l, low));
      std::copy(z.begin(), z.end(), vecsT.row(j, low));
    } else if (Extended(wi[j]) == 0) {
      std::fill(z.begin(), z.end(), Real());
      for (Index k = low; k <= m; ++k)
        AddMultiple(z.data(), vecsT.row(k, low), h(k, j).value(), count);
      std::copy(z.begin(), z.end(), vecsT.row(j, low));
    }
  }
}

}  // namespace

void HessenbergEigenvectors(Index n, Index low, Index upp, TMassiv& H, TMassiv& Z, TVector& wrv,
                            TVector& wiv, TVector& cntv, bool& fail) {
  RequireStore(H, n);
  RequireStore(Z, n);
  if (Z.mRow() != n || Z.nCol() != n) throw ERangeError();
  RequireVector(wrv, n);
  RequireVector(wiv, n);
  RequireVector(cntv, n);
  const Extended macheps = Constants().MachineEpsilon;
  Mat h(H);
  Vec wr(wrv), wi(wiv), cnt(cntv);
  QrWork work(n);
  const TransposedWhileAlive transposed(Z);
  const Mat vecsT(Z);  // vecsT(j, i) is Z(i, j)
  QrState v;
  Scalar &p = v.p, &q = v.q, &r = v.r, &s = v.s, &t = v.t, &w = v.w, &x = v.x, &y = v.y, &z = v.z;
  t = 0.0L;
  fail = false;
  // isolated roots (none when low = 1 and upp = n)
  for (Index i = 1; i <= n; ++i) {
    if (i >= low && i <= upp) continue;
    wr[i] = h(i, i);
    wi[i] = 0.0L;
    cnt[i] = 0.0L;
  }
  Index en = upp;
  // next eigenvalue
  while (en >= low) {
    Index its = 0;
    const Index na = en - 1;
    // next iteration
    for (;;) {
      const Index l = SmallSubdiagonal(h, en, low, macheps);
      x = h(en, en);
      if (l == en) {
        // one root found
        h(en, en) = x + t;
        wr[en] = h(en, en);
        wi[en] = 0.0L;
        cnt[en] = its;
        en = na;
        break;
      }
      y = h(na, na);
      w = h(en, na) * h(na, en);
      if (l == na) {
        // two roots found
        p = Div(y - x, 2);
        q = p * p + w;
        z = Sqrt(Abs(q));
        h(en, en) = x + t;
        x = h(en, en);
        h(na, na) = y + t;
        cnt[en] = -its;
        cnt[na] = its;
        if (q > 0) {
          // real pair, rotated into upper triangular form
          z = p < 0 ? p - z : p + z;
          wr[na] = x + z;
          s = x - Div(w, z);
          wr[en] = s;
          wi[na] = 0.0L;
          wi[en] = 0.0L;
          x = h(en, na);
          r = Sqrt(Extended(x) * x + Extended(z) * z);
          p = Div(x, r);
          q = Div(z, r);
          // row modification
          for (Index j = na; j <= n; ++j) {
            z = h(na, j);
            h(na, j) = q * z + p * h(en, j);
            h(en, j) = q * h(en, j) - p * z;
          }
          // column modification
          for (Index i = 1; i <= en; ++i) {
            z = h(i, na);
            h(i, na) = q * z + p * h(i, en);
            h(i, en) = q * h(i, en) - p * z;
          }
          // accumulate transformations
          for (Index i = low; i <= upp; ++i) {
            z = vecsT(na, i);
            vecsT(na, i) = q * z + p * vecsT(en, i);
            vecsT(en, i) = q * vecsT(en, i) - p * z;
          }
        } else {
          // complex pair
          wr[na] = x + p;
          wr[en] = x + p;
          wi[na] = z;
          wi[en] = -Extended(z);
        }
        en -= 2;
        break;
      }
      if (its == 30) {
        cnt[en] = 31;
        fail = true;
        return;
      }
      const Index m = FormShift(h, l, en, na, low, its, macheps, v);
      ++its;
      DoubleQrStep(h, l, m, en, na, n, 1, &vecsT, low, upp, v, work);
    }
  }

  // back-substitute to find the vectors of the upper triangular form
  Scalar norm = 0.0L;
  Index k = 1;
  for (Index i = 1; i <= n; ++i) {
    for (Index j = k; j <= n; ++j) norm = norm + Abs(h(i, j));
    k = i;
  }
  // A zero quasi-triangular matrix (the operand was zero) has the accumulated
  // transformations as its vectors. The published procedure would divide 0 by
  // macheps * norm = 0 here; EISPACK returns at this point, and so do we.
  if (norm.IsZero()) return;
  BackSubstitute(n, h, wr, wi, norm, macheps);
  // vectors of isolated roots
  for (Index i = 1; i <= n; ++i) {
    if (i >= low && i <= upp) continue;
    for (Index j = i + 1; j <= n; ++j) vecsT(j, i) = h(i, j);
  }
  BackTransform(n, low, upp, h, vecsT, wi);
}

namespace {

bool AllReal(const TVector& wi, Index n) {
  for (Index i = 1; i <= n; ++i)
    if (wi.Element(i) != 0) return false;
  return true;
}

}  // namespace

std::unique_ptr<TMassiv> Spectrum(const TMassiv& A) {
  if (!A.IsSquare()) return nullptr;
  const Index n = A.mRow();
  auto H = A.LeftPart();
  TVector d(n), wr(n), wi(n), cnt(n);
  ReduceToHessenberg(n, 1, n, *H, d);
  bool fail = false;
  HessenbergEigenvalues(n, *H, wr, wi, cnt, fail);
  if (fail) RaiseMatrixError(msg::NoEigenvalues);
  const bool allReal = AllReal(wi, n);
  auto result = std::make_unique<TMassiv>(n, allReal ? 1 : 2, 0);
  for (Index i = 1; i <= n; ++i) {
    result->SetElement(i, 1, wr.Element(i));
    if (!allReal) result->SetElement(i, 2, wi.Element(i));
  }
  return result;
}

std::unique_ptr<TMassiv> EigenVectors(const TMassiv& A) {
  if (!A.IsSquare()) return nullptr;
  const Index n = A.mRow();
  auto H = A.LeftPart();
  auto Z = std::make_unique<TMassiv>(n, n, 0);
  TVector d(n), wr(n), wi(n), cnt(n);
  ReduceToHessenberg(n, 1, n, *H, d);
  AccumulateTransforms(n, 1, n, *H, *Z, d);
  bool fail = false;
  HessenbergEigenvectors(n, 1, n, *H, *Z, wr, wi, cnt, fail);
  if (fail) RaiseMatrixError(msg::NoEigenvalues);
  const bool allReal = AllReal(wi, n);
  auto result =
      allReal ? std::make_unique<TMassiv>(n, n + 2, 1) : std::make_unique<TMassiv>(n, n + 3, 2);
  for (Index i = 1; i <= n; ++i) {
    for (Index j = 1; j <= n; ++j) result->SetElement(i, j, Z->Element(i, j));
    result->SetElement(i, n + 1, 0.0L);
    result->SetElement(i, n + 2, wr.Element(i));
    if (!allReal) result->SetElement(i, n + 3, wi.Element(i));
  }
  return result;
}

}  // namespace zv
