#include "Mass2D/Eigen.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Mass2D/ChainKernels.h"
#include "Mass2D/EigenDetail.h"

namespace zv {

using namespace eigen;

void ComplexDivide(Real xr, Real xi, Real yr, Real yi, Real& zr, Real& zi) {
  Real h, den;
  if (Abs(yr) > Abs(yi)) {
    h = CheckedDivide(yi, yr);
    den = h * yi + yr;
    zr = CheckedDivide(xr + h * xi, den);
    zi = CheckedDivide(xi - h * xr, den);
  } else {
    h = CheckedDivide(yr, yi);
    den = h * yr + yi;
    zr = CheckedDivide(h * xr + xi, den);
    zi = CheckedDivide(h * xi - xr, den);
  }
}

namespace {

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
        // r := h(i, en), then r := r + h(i, j) h(j, en) for j = m ... na
        r = MultiplyAddChain(h(i, en).value(), h.row(i, m), h.row(m, en), h.stride(), na - m + 1);
        if (wi[i] < 0) {
          z = w;
          s = r;
        } else {
          m = i;
          if (Extended(wi[i]) == 0) {
            h(i, en) = w.IsZero() ? CheckedDivide(-Extended(r), macheps * norm)
                                  : CheckedDivide(-Extended(r), w);
          } else {
            // solve [w x; y z] [h(i, en); h(i + 1, en)] = [-r; -s]
            x = h(i, i + 1);
            y = h(i + 1, i);
            q = (Extended(wr[i]) - p) * (Extended(wr[i]) - p) + Extended(wi[i]) * wi[i];
            t = CheckedDivide(Extended(x) * s - Extended(z) * r, q);
            h(i, en) = t;
            h(i + 1, en) = Abs(x) > Abs(z) ? CheckedDivide(-Extended(r) - Extended(w) * t, x)
                                           : CheckedDivide(-Extended(s) - Extended(y) * t, z);
          }
        }
      }
    } else if (q < 0) {
      // complex vector associated with lambda = p - i q
      Index m = na;
      if (Abs(h(en, na)) > Abs(h(na, en))) {
        h(na, na) = CheckedDivide(-(h(en, en) - p), h(en, na));
        h(na, en) = CheckedDivide(-Extended(q), h(en, na));
      } else {
        ComplexDivideInto(Real(-Extended(h(na, en))), Real(), Real(h(na, na) - p), q.value(),
                          h(na, na), h(na, en));
      }
      h(en, na) = 1.0L;
      h(en, en) = 0.0L;
      for (Index i = na - 1; i >= 1; --i) {
        w = h(i, i) - p;
        // ra := h(i, en), sa := 0, then for j = m ... na
        // ra := ra + h(i, j) h(j, na); sa := sa + h(i, j) h(j, en)
        {
          Real raSum = h(i, en).value(), saSum;
          MultiplyAddChains(raSum, saSum, h.row(i, m), h.row(m, na), h.row(m, en), h.stride(),
                            na - m + 1);
          ra = raSum;
          sa = saSum;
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
                  CheckedDivide(-Extended(ra) - Extended(w) * h(i, na) + Extended(q) * h(i, en), x);
              h(i + 1, en) =
                  CheckedDivide(-Extended(sa) - Extended(w) * h(i, en) - Extended(q) * h(i, na), x);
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
  const auto size = static_cast<std::size_t>(count);
  std::vector<Real> y(size), z(size), fy(size), fz(size);
  for (Index j = n; j >= low; --j) {
    const Index m = j <= upp ? j : upp;
    const Index l = j - 1;
    const bool pair = wi[j] < 0;
    if (!pair && Extended(wi[j]) != 0) continue;
    // The factors h(k, l) and h(k, j), k = low ... m, gathered into rows.
    for (Index k = low; k <= m; ++k) {
      fz[k - low] = h(k, j).value();
      if (pair) fy[k - low] = h(k, l).value();
    }
    std::fill(z.begin(), z.end(), Real());
    AddProductsNarrowed(z.data(), fz.data(), vecsT.row(low, low), vecsT.stride(), m - low + 1,
                        count);
    if (pair) {
      std::fill(y.begin(), y.end(), Real());
      AddProductsNarrowed(y.data(), fy.data(), vecsT.row(low, low), vecsT.stride(), m - low + 1,
                          count);
      std::copy(y.begin(), y.end(), vecsT.row(l, low));
    }
    std::copy(z.begin(), z.end(), vecsT.row(j, low));
  }
}

}  // namespace

void HessenbergEigenvectors(Index n, Index low, Index upp, TMassiv& H, TMassiv& Z, TVector& wrv,
                            TVector& wiv, TVector& cntv, bool& fail) {
  RequireStore(Z, n);
  if (Z.mRow() != n || Z.nCol() != n) throw ERangeError();
  QrSetup run(n, H, wrv, wiv, cntv);
  const Extended macheps = run.macheps;
  Mat h = run.h;
  Vec wr = run.wr, wi = run.wi, cnt = run.cnt;
  const TransposedWhileAlive transposed(Z);
  const Mat vecsT(Z);  // vecsT(j, i) is Z(i, j)
  QrState& v = run.v;
  Scalar &p = v.p, &q = v.q, &r = v.r, &x = v.x, &z = v.z;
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
      const Roots found = SplitOffRoots(h, l, en, its, true, wr, wi, cnt, v);
      if (found == Roots::kRealPair) {
        // the real pair rotated into upper triangular form
        x = h(en, na);
        r = Sqrt(Extended(x) * x + Extended(z) * z);
        p = CheckedDivide(x, r);
        q = CheckedDivide(z, r);
        // Row modification, column modification and the accumulation of
        // the transformations: for each pair of elements u = h(na, j),
        // v = h(en, j) (then h(i, na), h(i, en) and the rows na, en of Z
        // transposed) the published statements are
        //   z := u; u := q z + p v; v := q v - p z;
        // which is the rotation [q p; -p q]: q v - p z and -p z + q v are
        // the same Extended sum.
        const TRotation rotation{Extended(q), Extended(p), -Extended(p), Extended(q)};
        RotateNarrowed(h.row(na, na), h.row(en, na), 1, n - na + 1, rotation);
        RotateNarrowed(h.row(1, na), h.row(1, en), h.stride(), en, rotation);
        RotateNarrowed(vecsT.row(na, low), vecsT.row(en, low), 1, upp - low + 1, rotation);
      }
      if (found != Roots::kNone) {
        en -= found == Roots::kOne ? 1 : 2;
        break;
      }
      if (its == 30) {
        cnt[en] = 31;
        fail = true;
        return;
      }
      const Index m = FormShift(h, l, en, na, low, its, macheps, v);
      ++its;
      DoubleQrStep(h, l, m, en, na, n, 1, &vecsT, low, upp, v, run.work);
    }
  }

  // back-substitute to find the vectors of the upper triangular form
  Scalar norm = 0.0L;
  Index k = 1;
  for (Index i = 1; i <= n; ++i) {
    for (Index j = k; j <= n; ++j) norm = Sum(norm.value(), Magnitude(h(i, j).value()));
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
  if (result->WithinReach()) {
    // Every position is inside the block: the rows are copied whole (a new
    // store keeps no error bounds that the copy would have to follow).
    for (Index i = 1; i <= n; ++i) {
      Real* row = result->RowData(i);
      std::copy_n(Z->RowData(i), n, row);
      row[n] = Real();
      row[n + 1] = wr.Element(i);
      if (!allReal) row[n + 2] = wi.Element(i);
    }
    return result;
  }
  // Element by element, so that the first position beyond the reach of the
  // checked access raises the range error where it always has.
  for (Index i = 1; i <= n; ++i) {
    for (Index j = 1; j <= n; ++j) result->SetElement(i, j, Z->Element(i, j));
    result->SetElement(i, n + 1, 0.0L);
    result->SetElement(i, n + 2, wr.Element(i));
    if (!allReal) result->SetElement(i, n + 3, wi.Element(i));
  }
  return result;
}

}  // namespace zv
