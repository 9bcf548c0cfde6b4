#pragma once
// The cancellation rule of the combining line kernels (Mass2D/ElementKernels.h)
// for y := f x + y, written out apart from the kernels, so that the element
// kernel and the line kernels are both compared with the same statement.

#include <algorithm>
#include <cmath>
#include <utility>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv::test_support {

// The new y and its bound from y, x and their bounds ey and ex, with fError
// the bound of f: the bound before the element's own rounding, its terms
// added in the kernels' order; 0 when the stored sum is within it and at
// most CancelShare of the larger term. A zero x or f leaves y and ey.
inline std::pair<Real, double> CombinedByTheRule(Real y, double ey, Real x, double ex, Extended f,
                                                 double fError) {
  if (x.IsZero() || f == 0) return {y, ey};
  const double fh = static_cast<double>(f);
  const double p = fh * x.AsDouble();
  const double before = ((std::fabs(fh) * ex + ey) + fError * std::fabs(x.AsDouble())) +
                        BoundSlack * (std::fabs(p) + std::fabs(y.AsDouble()));
  const Real r = Real(f * Extended(x) + Extended(y));
  const double magnitude = std::fabs(r.AsDouble());
  if (!y.IsZero() && magnitude <= ZeroBoundRatio * before &&
      magnitude <= CancelShare * std::max(std::fabs(p), std::fabs(y.AsDouble())))
    return {Real(), 0};
  return {r, r.IsZero() ? 0 : before + ElementRounding * magnitude};
}

}  // namespace zv::test_support
