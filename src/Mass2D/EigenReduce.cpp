// orthes, the accumulation of its transformations, and the machine constants
// of the eigenvalue procedures.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Mass2D/Eigen.h"
#include "Mass2D/EigenDetail.h"

namespace zv {

using namespace eigen;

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
  std::vector<Real> fj(size), fi(size), dDown(size), columns(size * size);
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
      // The factors d[upp], d[upp - 1], ..., d[m]: the terms in that order.
      const Index terms = upp - m + 1;
      for (Index t = 0; t < terms; ++t) dDown[t] = d[upp - t].value();
      const Index count = n - m + 1;
      std::fill_n(fj.data(), count, Real());
      AddProductsNarrowed(fj.data(), dDown.data(), a.row(upp, m), -a.stride(), terms, count);
      DivideNarrowed(fj.data(), h.value(), count);
      for (Index i = m; i <= upp; ++i)
        AddMultiple(a.row(i, m), fj.data(), Negated(d[i].value()), count);
      // Form (I - u uT / h) A (I - u uT / h). For each row i = 1 ... upp the
      // published text sums f := f + d[j] a(i, j) over j = upp down to m,
      // divides by h and subtracts f d[j] from a(i, j); the rows are
      // independent, so the sums of all rows are taken side by side (in the
      // same order of j), the columns gathered into rows first.
      // Column m + t of rows 1 ... upp is row t of columns, so the terms in
      // the order of j = upp down to m are its rows from the last one up.
      Transpose(columns.data(), upp, a.row(1, m), a.stride(), upp, terms);
      std::fill_n(fi.data(), upp, Real());
      AddProductsNarrowed(fi.data(), dDown.data(), columns.data() + std::ptrdiff_t(terms - 1) * upp,
                          -std::ptrdiff_t(upp), terms, upp);
      // f := f / h for every row first: the divisions raise no fault that
      // the additions between them could have raised before (h is above the
      // tolerance, and both can only overflow).
      DivideNarrowed(fi.data(), h.value(), upp);
      for (Index i = 1; i <= upp; ++i)
        AddMultiple(a.row(i, m), d.at(m), Negated(fi[i - 1]), upp - m + 1);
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
    AddProductsNarrowed(gj.data(), d.at(k + 1), z.row(k + 1, k + 1), z.stride(), count, count);
    DivideNarrowed(gj.data(), denominator.value(), count);
    for (Index i = k + 1; i <= upp; ++i)
      AddMultiple(z.row(i, k + 1), gj.data(), d[i].value(), count);
  }
}

}  // namespace zv
