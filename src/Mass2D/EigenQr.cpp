#include <algorithm>
#include <cmath>

#include "Mass2D/Eigen.h"
#include "Mass2D/EigenDetail.h"

namespace zv {

namespace eigen {

void DoubleQrStep(Mat h, Index l, Index m, Index en, Index na, Index rowEnd, Index colStart,
                  const Mat* vecsT, Index low, Index upp, QrState& v, QrWork& work) {
  Scalar &p = v.p, &q = v.q, &r = v.r, &s = v.s, &x = v.x, &y = v.y, &z = v.z;
  for (Index i = m + 2; i <= en; ++i) h(i, i - 2) = Real();
  for (Index i = m + 3; i <= en; ++i) h(i, i - 3) = Real();
  for (Index k = m; k <= na; ++k) {
    const bool notlast = k != na;
    if (k != m) {
      p = h(k, k - 1);
      q = h(k + 1, k - 1);
      r = notlast ? h(k + 2, k - 1).value() : Real();
      x = SumOfMagnitudes(p.value(), q.value(), r.value());
      if (x.IsZero()) continue;
      const DividedBy overX(x.value());
      p = overX(p.value());
      q = overX(q.value());
      r = overX(r.value());
    }
    s = Length(p.value(), q.value(), r.value());
    if (p.IsNegative()) s = Negated(s.value());
    if (k != m) {
      h(k, k - 1) = Product(Negated(s.value()), x.value());
    } else if (l != m) {
      h(k, k - 1) = Negated(h(k, k - 1).value());
    }
    const DividedBy overS(s.value());
    p = Sum(p.value(), s.value());
    x = overS(p.value());
    y = overS(q.value());
    z = overS(r.value());
    const DividedBy overP(p.value());
    q = overP(q.value());
    r = overP(r.value());
    // Row modification. For each column j = k ... rowEnd the published
    // statements are
    //   p := h(k, j) + q h(k+1, j); p := p + r h(k+2, j);
    //   h(k+2, j) := h(k+2, j) - p z; h(k+1, j) := h(k+1, j) - p y;
    //   h(k, j) := h(k, j) - p x;
    // the columns do not depend on one another, so they are done side by side.
    p = ReflectNarrowed(
        h.row(k, k), h.row(k + 1, k), notlast ? h.row(k + 2, k) : nullptr, rowEnd - k + 1,
        {kOne, q.value(), r.value(), Negated(x.value()), Negated(y.value()), Negated(z.value())});
    // Column modification. For each row i = colStart ... min(en, k + 3):
    //   p := x h(i, k) + y h(i, k+1); p := p + z h(i, k+2);
    //   h(i, k+2) := h(i, k+2) - p r; h(i, k+1) := h(i, k+1) - p q;
    //   h(i, k) := h(i, k) - p;
    // the rows are independent and are done side by side, the three columns
    // read across the rows, or gathered into rows at the last columns.
    const TReflection columns{x.value(), y.value(),          z.value(),
                              kMinusOne, Negated(q.value()), Negated(r.value())};
    const Index count = std::min(en, k + 3) - colStart + 1;
    if (notlast && k + 3 <= h.stride()) {
      // Each row holds the three columns side by side, with a fourth after
      // them: the kernel works on the rows in place.
      p = ReflectColumnsNarrowed(h.row(colStart, k), h.stride(), count, columns);
    } else {
      Real *ca = work.a.data(), *cb = work.b.data(), *cc = work.c.data();
      for (Index t = 0; t < count; ++t) {
        const Real* hi = h.row(colStart + t, k);
        ca[t] = hi[0];
        cb[t] = hi[1];
        if (notlast) cc[t] = hi[2];
      }
      p = ReflectNarrowed(ca, cb, notlast ? cc : nullptr, count, columns);
      for (Index t = 0; t < count; ++t) {
        Real* hi = h.row(colStart + t, k);
        hi[0] = ca[t];
        hi[1] = cb[t];
        if (notlast) hi[2] = cc[t];
      }
    }
    if (vecsT != nullptr) {
      // Accumulate transformations: column modification of Z, rows low ... upp,
      // on the rows k, k+1, k+2 of its transpose, as above.
      const Mat& zt = *vecsT;
      p = ReflectNarrowed(zt.row(k, low), zt.row(k + 1, low),
                          notlast ? zt.row(k + 2, low) : nullptr, upp - low + 1, columns);
    }
  }
}

Index SmallSubdiagonal(Mat h, Index en, Index low, Extended macheps) {
  for (Index l = en; l >= low + 1; --l) {
    if (Abs(h(l, l - 1)) <= macheps * (Abs(h(l - 1, l - 1)) + Abs(h(l, l)))) return l;
  }
  return low;
}

namespace {

// True when the statements of the search at m (m > l) are sure, from bounds on
// their operands alone, to raise no fault and not to end the search, so that
// they can be left out: none of the values they assign outlives the next m.
// The bounds, with X = |x|, Y = |y|, W = |w|, Z = |h(m, m)|, D = |h(m+1, m)|,
// E = |h(m, m+1)|, F = |h(m+1, m+1)|, G = |h(m+2, m+1)|:
//   |r|, |s| before the scaling: below (X + Z), (Y + Z) times 1 + 2^-39;
//   |p| before the scaling: below pb = ((X + Z)(Y + Z) + W) / D + E times
//   1 + 2^-37 (four Extended roundings and the narrowing);
//   |q| before the scaling: below qb = F + Z + (X + Z) + (Y + Z), likewise.
// Below 2^124 none of them, nor the sum s of their magnitudes, can overflow;
// D and G not zero keep the divisions clear of their faults (s >= G), and
// G > 2^-100 (pb + qb + G) keeps the scaled r clear of the flush to zero.
// The scaled values are p / s and r / s within 2^-39; the test goes on when
// |h(m, m-1)| (|q| + |r|) > macheps |p| (|h(m-1, m-1)| + Z + F), which
// |h(m, m-1)| G > 4 macheps pb (|h(m-1, m-1)| + Z + F) makes certain: the
// factor 4 covers every rounding above and those of this double test.
bool SearchGoesOn(Mat h, Index m, double x, double y, double w, double macheps4) {
  const double d = std::fabs(h(m + 1, m).value().AsDouble());
  const double g = std::fabs(h(m + 2, m + 1).value().AsDouble());
  if (d == 0 || g == 0) return false;
  const double z = std::fabs(h(m, m).value().AsDouble());
  const double xz = std::fabs(x) + z, yz = std::fabs(y) + z;
  const double pb = (xz * yz + std::fabs(w)) / d + std::fabs(h(m, m + 1).value().AsDouble());
  const double f = std::fabs(h(m + 1, m + 1).value().AsDouble());
  const double qb = ((f + z) + xz) + yz;
  if (!(xz < 0x1p124 && yz < 0x1p124 && pb < 0x1p124 && qb < 0x1p124)) return false;
  if (!(g > 0x1p-100 * ((pb + qb) + g))) return false;
  const double below = std::fabs(h(m, m - 1).value().AsDouble()) * g;
  return below > macheps4 * pb * ((std::fabs(h(m - 1, m - 1).value().AsDouble()) + z) + f);
}

}  // namespace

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
  const double macheps4 = 4 * static_cast<double>(macheps);
  Index m = en - 2;
  for (;; --m) {
    if (m != l && SearchGoesOn(h, m, x.value().AsDouble(), y.value().AsDouble(),
                               w.value().AsDouble(), macheps4))
      continue;
    z = h(m, m);
    r = Difference(x.value(), z.value());
    s = Difference(y.value(), z.value());
    p = CheckedDivide(Extended(r) * s - w, h(m + 1, m)) + h(m, m + 1);
    q = h(m + 1, m + 1) - z - r - s;
    r = h(m + 2, m + 1);
    s = SumOfMagnitudes(p.value(), q.value(), r.value());
    const DividedBy overS(s.value());
    p = overS(p.value());
    q = overS(q.value());
    r = overS(r.value());
    if (m == l) break;
    if (Abs(h(m, m - 1)) * (Abs(q) + Abs(r)) <=
        macheps * Abs(p) * (Abs(h(m - 1, m - 1)) + Abs(z) + Abs(h(m + 1, m + 1))))
      break;
  }
  return m;
}

Roots SplitOffRoots(Mat h, Index l, Index en, Index its, bool keepInH, Vec wr, Vec wi, Vec cnt,
                    QrState& v) {
  Scalar &p = v.p, &q = v.q, &s = v.s, &t = v.t, &w = v.w, &x = v.x, &y = v.y, &z = v.z;
  const Index na = en - 1;
  x = h(en, en);
  if (l == en) {
    // one root found
    wr[en] = x + t;
    if (keepInH) h(en, en) = wr[en];
    wi[en] = 0.0L;
    cnt[en] = its;
    return Roots::kOne;
  }
  y = h(na, na);
  w = h(en, na) * h(na, en);
  if (l != na) return Roots::kNone;
  // two roots found
  p = CheckedDivide(y - x, 2);
  q = p * p + w;
  z = Sqrt(Abs(q));
  x = x + t;
  if (keepInH) {
    h(en, en) = x;
    h(na, na) = y + t;
  }
  cnt[en] = -its;
  cnt[na] = its;
  if (q > 0) {
    // real pair
    z = p < 0 ? p - z : p + z;
    wr[na] = x + z;
    s = x - CheckedDivide(w, z);
    wr[en] = s;
    wi[na] = 0.0L;
    wi[en] = 0.0L;
    return Roots::kRealPair;
  }
  // complex pair
  wr[na] = x + p;
  wr[en] = x + p;
  wi[na] = z;
  wi[en] = -Extended(z);
  return Roots::kComplexPair;
}

}  // namespace eigen

using namespace eigen;

void HessenbergEigenvalues(Index n, TMassiv& H, TVector& wrv, TVector& wiv, TVector& cntv,
                           bool& fail) {
  QrSetup run(n, H, wrv, wiv, cntv);
  const Extended macheps = run.macheps;
  Mat h = run.h;
  QrState& v = run.v;
  fail = false;
  Index en = n;
  // next eigenvalue
  while (en >= 1) {
    Index its = 0;
    const Index na = en - 1;
    // next iteration
    for (;;) {
      const Index l = SmallSubdiagonal(h, en, 1, macheps);
      const Roots found = SplitOffRoots(h, l, en, its, false, run.wr, run.wi, run.cnt, v);
      if (found != Roots::kNone) {
        en -= found == Roots::kOne ? 1 : 2;
        break;
      }
      if (its == 30) {
        fail = true;
        return;
      }
      const Index m = FormShift(h, l, en, na, 1, its, macheps, v);
      ++its;
      DoubleQrStep(h, l, m, en, na, en, l, nullptr, 1, n, v, run.work);
    }
  }
}

}  // namespace zv
