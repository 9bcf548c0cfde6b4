#include "Mass2D/Eigen.h"

#include <algorithm>
#include <cmath>

#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace {

using Index = std::int32_t;

// An element of a working store used like a variable of the published
// procedures: reading widens exactly, assigning narrows to the element type.
class ElementRef {
 public:
  ElementRef(TMassiv& m, Index i, Index j) : m_(m), i_(i), j_(j) {}
  operator Extended() const { return m_.Element(i_, j_); }  // NOLINT
  operator Real() const { return m_.Element(i_, j_); }      // NOLINT
  ElementRef& operator=(Extended v) {
    m_.SetElement(i_, j_, v);
    return *this;
  }
  ElementRef& operator=(const ElementRef& other) { return *this = Extended(other); }

 private:
  TMassiv& m_;
  Index i_, j_;
};

class VectorRef {
 public:
  VectorRef(TVector& v, Index i) : v_(v), i_(i) {}
  operator Extended() const { return v_.Element(i_); }  // NOLINT
  operator Real() const { return v_.Element(i_); }      // NOLINT
  VectorRef& operator=(Extended x) {
    v_.SetElement(i_, x);
    return *this;
  }
  VectorRef& operator=(const VectorRef& other) { return *this = Extended(other); }

 private:
  TVector& v_;
  Index i_;
};

// Matrix and vector views with the subscript form of the published text.
class Mat {
 public:
  explicit Mat(TMassiv& m) : m_(m) {}
  ElementRef operator()(Index i, Index j) { return ElementRef(m_, i, j); }

 private:
  TMassiv& m_;
};

class Vec {
 public:
  explicit Vec(TVector& v) : v_(v) {}
  VectorRef operator[](Index i) { return VectorRef(v_, i); }

 private:
  TVector& v_;
};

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

// The constants are computed at start-up; a fresh context (tests, a new session
// of the terminal tool) gets them on first use.
const Context& Constants() {
  if (context().MachineEpsilon == 0.0) ComputeMachineConstants();
  return context();
}

// The double QR step of hqr and hqr2 on rows and columns l ... en, starting at
// m. Row transformations run over columns k ... rowEnd (en for hqr, n for
// hqr2), column transformations over rows colStart ... min(en, k + 3) (l for
// hqr, 1 for hqr2); when Z is given (hqr2), the column transformations are also
// applied to its rows low ... upp.
void DoubleQrStep(Mat h, Index l, Index m, Index en, Index na, Index rowEnd, Index colStart,
                  TMassiv* vecs, Index low, Index upp, Real& p, Real& q, Real& r, Real& s, Real& x,
                  Real& y, Real& z) {
  for (Index i = m + 2; i <= en; ++i) h(i, i - 2) = 0;
  for (Index i = m + 3; i <= en; ++i) h(i, i - 3) = 0;
  for (Index k = m; k <= na; ++k) {
    const bool notlast = k != na;
    if (k != m) {
      p = h(k, k - 1);
      q = h(k + 1, k - 1);
      r = notlast ? Extended(h(k + 2, k - 1)) : 0.0L;
      x = Abs(p) + Abs(q) + Abs(r);
      if (x == 0) continue;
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
    // row modification
    for (Index j = k; j <= rowEnd; ++j) {
      p = h(k, j) + q * h(k + 1, j);
      if (notlast) {
        p = p + r * h(k + 2, j);
        h(k + 2, j) = h(k + 2, j) - p * z;
      }
      h(k + 1, j) = h(k + 1, j) - p * y;
      h(k, j) = h(k, j) - p * x;
    }
    const Index jmax = std::min(en, k + 3);
    // column modification
    for (Index i = colStart; i <= jmax; ++i) {
      p = x * h(i, k) + y * h(i, k + 1);
      if (notlast) {
        p = p + z * h(i, k + 2);
        h(i, k + 2) = h(i, k + 2) - p * r;
      }
      h(i, k + 1) = h(i, k + 1) - p * q;
      h(i, k) = h(i, k) - p;
    }
    if (vecs != nullptr) {
      // accumulate transformations
      Mat v(*vecs);
      for (Index i = low; i <= upp; ++i) {
        p = x * v(i, k) + y * v(i, k + 1);
        if (notlast) {
          p = p + z * v(i, k + 2);
          v(i, k + 2) = v(i, k + 2) - p * r;
        }
        v(i, k + 1) = v(i, k + 1) - p * q;
        v(i, k) = v(i, k) - p;
      }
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
Index FormShift(Mat h, Index l, Index en, Index na, Index low, Index its, Extended macheps, Real& p,
                Real& q, Real& r, Real& s, Real& t, Real& w, Real& x, Real& y, Real& z) {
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
  const Extended tol = Constants().HessenbergTolerance;
  Mat a(H);
  Vec d(dv);
  for (Index m = low + 1; m <= upp - 1; ++m) {
    Real f, g, h = 0.0L;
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
      // form (I - u uT / h) A
      for (Index j = m; j <= n; ++j) {
        f = 0.0L;
        for (Index i = upp; i >= m; --i) f = f + d[i] * a(i, j);
        f = Div(f, h);
        for (Index i = m; i <= upp; ++i) a(i, j) = a(i, j) - f * d[i];
      }
      // form (I - u uT / h) A (I - u uT / h)
      for (Index i = 1; i <= upp; ++i) {
        f = 0.0L;
        for (Index j = upp; j >= m; --j) f = f + d[j] * a(i, j);
        f = Div(f, h);
        for (Index j = m; j <= upp; ++j) a(i, j) = a(i, j) - f * d[j];
      }
    }
    a(m, m - 1) = g;
  }
}

void AccumulateTransforms(Index n, Index low, Index upp, const TMassiv& H, TMassiv& Z,
                          TVector& dv) {
  (void)n;  // Z is n x n; MakeIdentity covers all of it
  Z.MakeIdentity();
  Mat z(Z);
  Vec d(dv);
  for (Index k = upp - 2; k >= low; --k) {
    const Real sub = H.Element(k + 1, k);
    if (sub.IsZero()) continue;
    // ORTRAN divides by d[k + 1] and then by H(k + 1, k) to avoid underflow;
    // here the divisor is their product, narrowed once.
    const Real denominator = sub * d[k + 1];
    for (Index i = k + 2; i <= upp; ++i) d[i] = H.Element(i, k);
    for (Index j = k + 1; j <= upp; ++j) {
      Real g = 0.0L;
      for (Index i = k + 1; i <= upp; ++i) g = g + d[i] * z(i, j);
      g = Div(g, denominator);
      for (Index i = k + 1; i <= upp; ++i) z(i, j) = z(i, j) + g * d[i];
    }
  }
}

void HessenbergEigenvalues(Index n, TMassiv& H, TVector& wrv, TVector& wiv, TVector& cntv,
                           bool& fail) {
  const Extended macheps = Constants().MachineEpsilon;
  Mat h(H);
  Vec wr(wrv), wi(wiv), cnt(cntv);
  Real p, q, r, s, t = 0.0L, w, x, y, z;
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
      const Index m = FormShift(h, l, en, na, 1, its, macheps, p, q, r, s, t, w, x, y, z);
      ++its;
      DoubleQrStep(h, l, m, en, na, en, l, nullptr, 1, n, p, q, r, s, x, y, z);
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
  zr = re;
  zi = im;
}

// hqr2, second phase: the vectors of the quasi-triangular matrix h, with the
// eigenvalues in wr, wi; norm is the sum of magnitudes of its upper Hessenberg
// part.
void BackSubstitute(Index n, Mat h, Vec wr, Vec wi, Real norm, Extended macheps) {
  Real p, q, r = 0.0L, s = 0.0L, t, w, x, y, z = 0.0L, ra, sa, vr, vi;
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
        ComplexDivideInto(-Extended(h(na, en)), 0.0L, h(na, na) - p, q, h(na, na), h(na, en));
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
            ComplexDivideInto(-Extended(ra), -Extended(sa), w, q, h(i, na), h(i, en));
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
            ComplexDivideInto(Extended(x) * r - Extended(z) * ra + Extended(q) * sa,
                              Extended(x) * s - Extended(z) * sa - Extended(q) * ra, vr, vi,
                              h(i, na), h(i, en));
            if (Abs(x) > Abs(z) + Abs(q)) {
              h(i + 1, na) =
                  Div(-Extended(ra) - Extended(w) * h(i, na) + Extended(q) * h(i, en), x);
              h(i + 1, en) =
                  Div(-Extended(sa) - Extended(w) * h(i, en) - Extended(q) * h(i, na), x);
            } else {
              ComplexDivideInto(-Extended(r) - Extended(y) * h(i, na),
                                -Extended(s) - Extended(y) * h(i, en), z, q, h(i + 1, na),
                                h(i + 1, en));
            }
          }
        }
      }
    }
  }
}

// hqr2, third phase: multiplies by the transformation matrix to give the
// vectors of the original full matrix.
void BackTransform(Index n, Index low, Index upp, Mat h, Mat vecs, Vec wi) {
  Real y, z;
  for (Index j = n; j >= low; --j) {
    const Index m = j <= upp ? j : upp;
    const Index l = j - 1;
    if (wi[j] < 0) {
      for (Index i = low; i <= upp; ++i) {
        y = 0.0L;
        z = 0.0L;
        for (Index k = low; k <= m; ++k) {
          y = y + vecs(i, k) * h(k, l);
          z = z + vecs(i, k) * h(k, j);
        }
        vecs(i, l) = y;
        vecs(i, j) = z;
      }
    } else if (Extended(wi[j]) == 0) {
      for (Index i = low; i <= upp; ++i) {
        z = 0.0L;
        for (Index k = low; k <= m; ++k) z = z + vecs(i, k) * h(k, j);
        vecs(i, j) = z;
      }
    }
  }
}

}  // namespace

void HessenbergEigenvectors(Index n, Index low, Index upp, TMassiv& H, TMassiv& Z, TVector& wrv,
                            TVector& wiv, TVector& cntv, bool& fail) {
  const Extended macheps = Constants().MachineEpsilon;
  Mat h(H), vecs(Z);
  Vec wr(wrv), wi(wiv), cnt(cntv);
  Real p, q, r, s, t = 0.0L, w, x, y, z;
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
            z = vecs(i, na);
            vecs(i, na) = q * z + p * vecs(i, en);
            vecs(i, en) = q * vecs(i, en) - p * z;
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
      const Index m = FormShift(h, l, en, na, low, its, macheps, p, q, r, s, t, w, x, y, z);
      ++its;
      DoubleQrStep(h, l, m, en, na, n, 1, &Z, low, upp, p, q, r, s, x, y, z);
    }
  }

  // back-substitute to find the vectors of the upper triangular form
  Real norm = 0.0L;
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
    for (Index j = i + 1; j <= n; ++j) vecs(i, j) = h(i, j);
  }
  BackTransform(n, low, upp, h, vecs, wi);
}

namespace {

bool AllReal(TVector& wi, Index n) {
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
