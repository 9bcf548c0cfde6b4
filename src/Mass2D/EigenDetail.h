#pragma once
// The working pieces shared by the eigenvalue procedures (EigenReduce.cpp:
// orthes and the accumulation; EigenQr.cpp: hqr and the QR step; Eigen.cpp:
// hqr2): variables narrowed like those of the published text, 1-based views
// of the stores and the extended arithmetic with its faults.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Mass2D/Context.h"
#include "Mass2D/Eigen.h"
#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv::eigen {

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
  // An element read from a store: narrowing an element value gives it back,
  // so it is copied as it is.
  inline Scalar& operator=(const class ElementRef& e);
  operator Extended() const { return v_; }  // NOLINT(google-explicit-constructor)
  Real value() const { return v_; }
  bool IsZero() const { return v_.IsZero(); }
  bool IsNegative() const { return v_.AsDouble() < 0; }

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

inline Scalar& Scalar::operator=(const ElementRef& e) {
  v_ = e.value();
  return *this;
}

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
  // The distance from one row to the next.
  std::ptrdiff_t stride() const { return nCol_; }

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

inline void RequireStore(const TMassiv& m, Index n) {
  if (m.mRow() < n || m.nCol() < n || !m.WithinReach()) throw ERangeError();
}

inline void RequireVector(const TVector& v, Index n) {
  if (v.Count() < n) throw ERangeError();
}

// The floating-point faults of the extended arithmetic, raised where they arise
// (division: CheckedDivide of Errors.h).
inline Extended Sqrt(Extended a) {
  if (a < 0) throw EInvalidOp();
  return std::sqrt(a);
}

inline Extended Abs(Extended a) { return std::fabs(a); }

// RoundedTo40(hi), computed where hi is, in the vector unit: the next
// statement of a chain waits for it, and the trip of hi to the integer unit
// and back would add to every link.
inline double RoundedInPlace(double hi) {
#if defined(__SSE2__)
  const __m128i bits = _mm_castpd_si128(_mm_set_sd(hi));
  const __m128i rounded = _mm_and_si128(_mm_add_epi64(bits, _mm_set_epi64x(0, 0x1000)),
                                        _mm_set_epi64x(0, ~std::int64_t{0x1FFF}));
  return _mm_cvtsd_f64(_mm_castsi128_pd(rounded));
#else
  return RoundedTo40(hi);
#endif
}

// One operation on element values carried out in double, for the scalar
// statements of the iteration. hi is the double result; unless it lies
// within kWindow units of its 53rd bit of a midpoint of the 40-bit grid, the
// Extended result rounds like hi does, since both are close to the exact
// result V: a single correctly rounded operation (sum, difference, product,
// quotient, square root) puts hi within half a unit of V whatever the
// cancellation, the Extended one within 2^-11 units, so kWindow = 1 leaves a
// margin; the longer forms below say their own bounds. hi is rounded to
// nearest on 40 bits, ties away from zero, as the narrowing does. A result
// in doubt, or outside the fast range (zero, the ends of the element range,
// the faults), is exact(), the Extended form, narrowed.
template <int kWindow, class Exact>
inline Real NarrowedFromDouble(double hi, Exact exact) {
  if (InFastRange(hi) && !NearMidpoint<kWindow>(hi)) return std::bit_cast<Real>(RoundedInPlace(hi));
  return NarrowInline(exact());
}

// Real(a / b) for several a over one b, in the order they are called, with
// their faults: the quotients as products by the double reciprocal r of b,
// so that the next statement waits for one division, not several. r is
// within 2^-53 of 1/b relative and a r rounded within 2^-53 of a r, so hi is
// within 2^-52 |a / b| (1 + 2^-52), below 2.001 units of its 53rd bit, of
// the exact quotient, and the Extended one within 2^-11 units: a window of
// 2. A zero, infinite or NaN reciprocal or product (b = 0, the ends of the
// range) leaves the fast range, and CheckedDivide decides and raises.
class DividedBy {
 public:
  explicit DividedBy(Real b) : b_(b), reciprocal_(1.0 / b.AsDouble()) {}
  Real operator()(Real a) const {
    if (a.IsZero() && !b_.IsZero()) return Real();
    return NarrowedFromDouble<2>(a.AsDouble() * reciprocal_,
                                 [a, b = b_] { return CheckedDivide(a, b); });
  }

 private:
  Real b_;
  double reciprocal_;
};

// Real(a * b), Real(a + b), Real(a - b).
inline Real Product(Real a, Real b) {
  return NarrowedFromDouble<1>(a.AsDouble() * b.AsDouble(),
                               [=] { return Extended(a) * Extended(b); });
}

// Whether the double sum s = x + y has no rest (Knuth's two-sum), so that it
// is the exact sum.
inline bool SumIsExact(double x, double y, double s) {
  const double yPart = s - x;
  const double xPart = s - yPart;
  return (x - xPart) + (y - yPart) == 0;
}

// Real(x + y) for element values x and y from their double sum hi. A hi in
// doubt that is exact is the Extended sum too, so that its rounding is the
// narrowing, on a midpoint as well: the sums of element values of near
// exponents are exact often and land on midpoints half the time, and they
// need not go to the Extended form, exact().
template <class Exact>
inline Real NarrowedSum(double x, double y, Exact exact) {
  const double hi = x + y;
  if (InFastRange(hi) && (!NearMidpoint<1>(hi) || SumIsExact(x, y, hi)))
    return std::bit_cast<Real>(RoundedInPlace(hi));
  return NarrowInline(exact());
}

inline Real Sum(Real a, Real b) {
  return NarrowedSum(a.AsDouble(), b.AsDouble(), [=] { return Extended(a) + Extended(b); });
}
inline Real Difference(Real a, Real b) {
  return NarrowedSum(a.AsDouble(), -b.AsDouble(), [=] { return Extended(a) - Extended(b); });
}

// Real(|a| + |b| + |c|), the two sums in Extended. The terms do not cancel:
// the double sum is within 2^-52 of V relative, two units of its 53rd bit,
// the Extended one within 2^-63; a window of 3.
inline Real SumOfMagnitudes(Real a, Real b, Real c) {
  const double x = std::fabs(a.AsDouble()), y = std::fabs(b.AsDouble()),
               z = std::fabs(c.AsDouble());
  const double xy = x + y, hi = xy + z;
  // Exact sums settle as in NarrowedSum.
  if (InFastRange(hi) && (!NearMidpoint<3>(hi) || (SumIsExact(x, y, xy) && SumIsExact(xy, z, hi))))
    return std::bit_cast<Real>(RoundedInPlace(hi));
  return NarrowInline(Abs(a) + Abs(b) + Abs(c));
}

// Real(Sqrt(a a + b b + c c)), every product, sum and the root in Extended.
// The double sum of the squares is within 4 2^-53 of the exact one relative
// (no cancellation), its root within 2 2^-53 and, rounded, 3 2^-53: three
// units of the 53rd bit; the Extended root is far closer. A window of 4.
inline Real Length(Real a, Real b, Real c) {
  double aa = a.AsDouble() * a.AsDouble(), bb = b.AsDouble() * b.AsDouble(),
         cc = c.AsDouble() * c.AsDouble();
  KeepRounded(aa);
  KeepRounded(bb);
  KeepRounded(cc);
  return NarrowedFromDouble<4>(std::sqrt((aa + bb) + cc), [=] {
    return Sqrt(Extended(a) * Extended(a) + Extended(b) * Extended(b) + Extended(c) * Extended(c));
  });
}

// to[c * toStride + r] := from[r * fromStride + c] for the rows r < rows and
// the columns c < cols of a block (the two blocks apart).
void Transpose(Real* to, std::ptrdiff_t toStride, const Real* from, std::ptrdiff_t fromStride,
               Index rows, Index cols);

// The element values 1 and -1.
inline constexpr Real kOne = Real::FromBytes({0x81, 0, 0, 0, 0, 0});
inline constexpr Real kMinusOne = Real::FromBytes({0x81, 0, 0, 0, 0, 0x80});

// -v, exactly (the element format has no negative zero).
inline Real Negated(Real v) {
  if (v.IsZero()) return v;
  return std::bit_cast<Real>(std::bit_cast<std::uint64_t>(v) ^ (std::uint64_t{1} << 63));
}

// |v|, exactly.
inline Real Magnitude(Real v) {
  return std::bit_cast<Real>(std::bit_cast<std::uint64_t>(v) & ~(std::uint64_t{1} << 63));
}

// y[j] := f x[j] + y[j], narrowed, for n consecutive elements (y and x
// apart).
inline void AddMultiple(Real* y, const Real* x, Real f, Index n) {
  if (f.IsZero()) return;  // y[j] + 0 is y[j]
  AddElementMultipleNarrowed(y, x, f, n);
}

// The constants are computed at start-up; a fresh context (tests, a new session
// of the terminal tool) gets them on first use.
inline const Context& Constants() {
  if (context().MachineEpsilon == 0.0) ComputeMachineConstants();
  return context();
}

// The working variables shared by the steps of hqr and hqr2.
struct QrState {
  Scalar p, q, r, s, t, w, x, y, z;
};

// Work rows of n elements: three columns of h gathered into contiguous rows,
// so that the column transformations run along rows.
struct QrWork {
  explicit QrWork(Index n) : a(Size(n)), b(Size(n)), c(Size(n)) {}
  static std::size_t Size(Index n) { return static_cast<std::size_t>(std::max(n, 1)); }
  std::vector<Real> a, b, c;
};

// What hqr and hqr2 set up before the iteration: the sizes checked, views of
// H and of the result vectors, the work rows, the shift t = 0.
struct QrSetup {
  QrSetup(Index n, TMassiv& H, TVector& wrv, TVector& wiv, TVector& cntv)
      : macheps((RequireStore(H, n), RequireVector(wrv, n), RequireVector(wiv, n),
                 RequireVector(cntv, n), Constants().MachineEpsilon)),
        h(H),
        wr(wrv),
        wi(wiv),
        cnt(cntv),
        work(n) {
    v.t = 0.0L;
  }
  Extended macheps;
  Mat h;
  Vec wr, wi, cnt;
  QrWork work;
  QrState v;
};

// The double QR step of hqr and hqr2 on rows and columns l ... en, from m on.
// Row transformations run over columns k ... rowEnd (en for hqr, n for hqr2),
// column transformations over rows colStart ... min(en, k + 3) (l for hqr, 1
// for hqr2); with vecsT (hqr2: the transposed Z) the column transformations
// are also applied to its rows low ... upp. work holds n elements.
void DoubleQrStep(Mat h, Index l, Index m, Index en, Index na, Index rowEnd, Index colStart,
                  const Mat* vecsT, Index low, Index upp, QrState& v, QrWork& work);

// Looks for a single small subdiagonal element: the largest l in en ... low + 1
// with |h(l, l-1)| <= macheps (|h(l-1, l-1)| + |h(l, l)|), else low.
Index SmallSubdiagonal(Mat h, Index en, Index low, Extended macheps);

// Forms the shift of the next iteration: the exceptional shifts at 10 and 20
// iterations, then the search for two consecutive small subdiagonal elements.
// Returns m.
Index FormShift(Mat h, Index l, Index en, Index na, Index low, Index its, Extended macheps,
                QrState& v);

// What the test for convergence at en found.
enum class Roots { kNone, kOne, kRealPair, kComplexPair };

// The statements of hqr and hqr2 between the search for a small subdiagonal
// element l and the next iteration: one root when l = en, a pair when
// l = na, stored in wr, wi and cnt with the shift t added. keepInH (hqr2)
// also writes the shifted diagonal elements back into h. Otherwise sets x, y
// and w for the shift of the next iteration. For a real pair, v.x, v.z and
// v.s are as hqr2's rotation needs them.
Roots SplitOffRoots(Mat h, Index l, Index en, Index its, bool keepInH, Vec wr, Vec wi, Vec cnt,
                    QrState& v);

}  // namespace zv::eigen
