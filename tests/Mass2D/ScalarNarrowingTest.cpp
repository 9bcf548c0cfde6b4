// The scalar statements of the eigenvalue iteration done in double against
// the same statements in Extended, narrowed: same value to the bit, same
// faults.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "Mass2D/EigenDetail.h"
#include "Mass2D/Massiv.h"

namespace zv::eigen {
namespace {

// The value, or the kind of fault raised.
struct Outcome {
  std::optional<double> value;
  std::string fault;
  bool operator==(const Outcome&) const = default;
};

template <class F>
Outcome Narrowed(F f) {
  try {
    return {Real(f()).AsDouble(), ""};
  } catch (const Exception& e) {
    return {std::nullopt, typeid(e).name()};
  }
}

// Element values of many kinds: spread exponents, short values whose sums
// and quotients are exact and land on midpoints, values one unit of the
// 40-bit grid apart (cancellation), the ends of the range, zero.
std::vector<Real> Samples() {
  std::mt19937_64 gen(41);
  auto element = [&](int spread) {
    const Extended m = 1 + Extended(gen() >> 1) / 9223372036854775808.0L;
    const int e = static_cast<int>(gen() % (2 * spread + 1)) - spread;
    return Real(std::ldexp(m, e) * ((gen() & 1) ? -1 : 1));
  };
  std::vector<Real> v;
  for (int k = 0; k < 300; ++k) {
    v.push_back(element(3));
    v.push_back(element(45));
    v.push_back(Real(Extended(static_cast<int>(gen() % 201) - 100) / 4));
    const Real near = element(2);
    v.push_back(near);
    v.push_back(Real(Extended(near) * (1 + std::ldexp(1.0L, -39))));
  }
  for (int e : {-128, -127, -126, -64, 63, 125, 126}) {
    v.push_back(Real(std::ldexp(1.0L, e)));
    v.push_back(Real(-std::ldexp(1.5L, e)));
  }
  // The largest element value, and steps that take it up to 2^127 or not.
  v.push_back(Real(std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87)));
  v.push_back(Real(std::ldexp(1.0L, 86) + std::ldexp(1.0L, 84)));
  v.push_back(Real(std::ldexp(1.0L, 85)));
  v.push_back(Real());
  return v;
}

TEST(ScalarNarrowing, OneOperationAgreesWithTheExtendedForm) {
  const std::vector<Real> v = Samples();
  for (std::size_t i = 0; i < v.size(); ++i) {
    for (std::size_t j = 0; j < v.size(); j += 3) {
      const Real a = v[i], b = v[j];
      const Extended ea = a, eb = b;
      ASSERT_EQ(Narrowed([&] { return DividedBy(b)(a); }),
                Narrowed([&] { return CheckedDivide(ea, eb); }))
          << ea << " / " << eb;
      ASSERT_EQ(Narrowed([&] { return Product(a, b); }), Narrowed([&] { return ea * eb; }))
          << ea << " * " << eb;
      ASSERT_EQ(Narrowed([&] { return Sum(a, b); }), Narrowed([&] { return ea + eb; }))
          << ea << " + " << eb;
      ASSERT_EQ(Narrowed([&] { return Difference(a, b); }), Narrowed([&] { return ea - eb; }))
          << ea << " - " << eb;
    }
  }
}

TEST(ScalarNarrowing, ThreeTermFormsAgreeWithTheExtendedForm) {
  const std::vector<Real> v = Samples();
  std::mt19937 gen(5);
  for (int k = 0; k < 200000; ++k) {
    const Real a = v[gen() % v.size()], b = v[gen() % v.size()], c = v[gen() % v.size()];
    const Extended ea = a, eb = b, ec = c;
    ASSERT_EQ(Narrowed([&] { return SumOfMagnitudes(a, b, c); }),
              Narrowed([&] { return Abs(ea) + Abs(eb) + Abs(ec); }))
        << ea << " " << eb << " " << ec;
    ASSERT_EQ(Narrowed([&] { return Length(a, b, c); }),
              Narrowed([&] { return Sqrt(ea * ea + eb * eb + ec * ec); }))
        << ea << " " << eb << " " << ec;
  }
}

// Quotients of full-length element values, several over each divisor as
// the QR step forms them: about one in two thousand lies within the few
// units of a midpoint where the product by the reciprocal is in doubt.
TEST(ScalarNarrowing, QuotientsOverOneDivisorAgreeWithTheExtendedForm) {
  std::mt19937_64 gen(17);
  auto element = [&] {
    const Extended m = 1 + Extended(gen() >> 1) / 9223372036854775808.0L;
    return Real(std::ldexp(m, static_cast<int>(gen() % 7) - 3) * ((gen() & 1) ? -1 : 1));
  };
  for (int k = 0; k < 200000; ++k) {
    const Real b = element();
    const DividedBy overB(b);
    for (int t = 0; t < 8; ++t) {
      const Real a = element();
      ASSERT_EQ(overB(a).AsDouble(), Real(Extended(a) / Extended(b)).AsDouble())
          << Extended(a) << " / " << Extended(b);
    }
  }
}

// Results on a midpoint of the 40-bit grid, and next to one, where the
// double result is in doubt and the Extended form decides.
TEST(ScalarNarrowing, MidpointsAreDecidedByTheExtendedForm) {
  const Real one(1.0L), half(std::ldexp(1.0L, -40)), third(std::ldexp(1.0L, -41));
  // 1 + 2^-40 is a midpoint: it narrows away from zero; 1 + 2^-41 does not.
  EXPECT_EQ(Sum(one, half).AsDouble(), 1 + std::ldexp(1.0, -39));
  EXPECT_EQ(Difference(Real(-1.0L), half).AsDouble(), -1 - std::ldexp(1.0, -39));
  EXPECT_EQ(Sum(one, third).AsDouble(), 1.0);
  // 1 + 2^-40 - 2^-60 rounds to the midpoint as a double, but lies below it:
  // it narrows down; exact sums on the midpoint narrow up.
  const Real below(std::ldexp(1.0L, -40) - std::ldexp(1.0L, -60));
  EXPECT_EQ(Sum(one, below).AsDouble(), 1.0);
  EXPECT_EQ(Difference(one, Negated(below)).AsDouble(), 1.0);
  EXPECT_EQ(SumOfMagnitudes(Negated(below), one, Real()).AsDouble(), 1.0);
  EXPECT_EQ(SumOfMagnitudes(one, third, Negated(third)).AsDouble(), 1 + std::ldexp(1.0, -39));
  // (1 + 2^-39) 1.5 = 1.5 + 2^-39 + 2^-40, a midpoint of the grid of
  // [1, 2): it narrows up.
  const Real a(1 + std::ldexp(1.0L, -39)), b(1.5L);
  EXPECT_EQ(Product(a, b).AsDouble(), 1.5 + std::ldexp(1.0, -38));
}

// --- the search for two small subdiagonal elements (FormShift) ---

// The working variables after a search, the m it found and the diagonal it
// left (the exceptional shift changes it), or the fault it raised.
struct SearchOutcome {
  Index m = 0;
  std::vector<double> values;
  std::string fault;
  bool operator==(const SearchOutcome&) const = default;
};

std::vector<double> Snapshot(const QrState& v, const TMassiv& a) {
  std::vector<double> r;
  for (const Scalar* s : {&v.p, &v.q, &v.r, &v.s, &v.t, &v.w, &v.x, &v.y, &v.z})
    r.push_back(s->value().AsDouble());
  for (Index i = 1; i <= a.mRow(); ++i) r.push_back(a.Element(i, i).AsDouble());
  return r;
}

// The published statements, one by one in Extended through Element,
// SetElement and Real.
Index LiteralSearch(TMassiv& a, Index l, Index en, Index na, Index low, Index its, Extended macheps,
                    QrState& v) {
  auto h = [&](Index i, Index j) -> Extended { return a.Element(i, j); };
  Real p = v.p.value(), q = v.q.value(), r = v.r.value(), s = v.s.value(), t = v.t.value(),
       w = v.w.value(), x = v.x.value(), y = v.y.value(), z = v.z.value();
  if (its == 10 || its == 20) {
    t = Extended(t) + x;
    for (Index i = low; i <= en; ++i) a.SetElement(i, i, h(i, i) - x);
    s = Abs(h(en, na)) + Abs(h(na, en - 2));
    x = 0.75L * s;
    y = x;
    w = -0.4375L * (Extended(s) * s);
  }
  Index m = en - 2;
  for (;; --m) {
    z = a.Element(m, m);
    r = Extended(x) - z;
    s = Extended(y) - z;
    p = CheckedDivide(Extended(r) * s - w, h(m + 1, m)) + h(m, m + 1);
    q = h(m + 1, m + 1) - z - r - s;
    r = a.Element(m + 2, m + 1);
    s = Abs(p) + Abs(q) + Abs(r);
    p = CheckedDivide(p, s);
    q = CheckedDivide(q, s);
    r = CheckedDivide(r, s);
    if (m == l) break;
    if (Abs(h(m, m - 1)) * (Abs(q) + Abs(r)) <=
        macheps * Abs(p) * (Abs(h(m - 1, m - 1)) + Abs(z) + Abs(h(m + 1, m + 1))))
      break;
  }
  v.p = p, v.q = q, v.r = r, v.s = s, v.t = t, v.w = w, v.x = x, v.y = y, v.z = z;
  return m;
}

template <class F>
SearchOutcome Search(F search, const TMassiv& a, QrState v) {
  auto copy = a.Clone();
  SearchOutcome o;
  try {
    o.m = search(*copy, v);
  } catch (const Exception& e) {
    o.fault = typeid(e).name();
    return o;
  }
  o.values = Snapshot(v, *copy);
  return o;
}

// Hessenberg matrices of every kind of element (spread exponents, the ends of
// the range, zero, so that some searches overflow or divide by zero), and of
// moderate elements with one subdiagonal element placed next to the bound of
// the test, so that the search stops there or just goes on.
TEST(ShiftSearch, AgreesWithThePublishedStatements) {
  const std::vector<Real> v = Samples();
  std::mt19937 gen(17);
  const Extended macheps = Constants().MachineEpsilon;
  int stopped = 0, faults = 0;
  for (int k = 0; k < 20000; ++k) {
    const Index n = 5 + static_cast<Index>(gen() % 5);
    const bool placed = k % 2 == 1;
    TMassiv a(n, n, 0);
    for (Index i = 1; i <= n; ++i)
      for (Index j = std::max(1, i - 1); j <= n; ++j)
        a.SetElement(i, j,
                     placed ? Real(Extended(gen()) / 4294967296.0L - 0.5L) : v[gen() % v.size()]);
    QrState state;
    state.t = v[gen() % v.size()];
    if (placed) {
      state.x = Real(Extended(gen()) / 4294967296.0L);
      state.y = Real(Extended(gen()) / 4294967296.0L);
      state.w = Real(Extended(gen()) / 4294967296.0L - 0.5L);
    } else {
      state.x = v[gen() % v.size()];
      state.y = v[gen() % v.size()];
      state.w = v[gen() % v.size()];
    }
    const Index en = n, na = n - 1;
    const Index l = 1 + static_cast<Index>(gen() % (en - 2));
    const Index its = k % 7 == 0 ? 10 : 3;
    if (placed && en - 2 > l) {
      // The bound at m, from the literal statements with a zero h(m, m-1):
      // h(m, m-1) is set to it times 1 + d for d from -2^-30 to 2^6.
      const Index m = l + 1 + static_cast<Index>(gen() % (en - 2 - l));
      auto probe = a.Clone();
      QrState ps = state;
      for (Index i = m; i <= en - 2; ++i) probe->SetElement(i + 1, i, Real(1.0L));
      probe->SetElement(m, m - 1, Real());
      try {
        LiteralSearch(*probe, m - 1 > l ? m - 1 : l, en, na, 1, 0, macheps, ps);
      } catch (const Exception&) {
      }
      const Extended bound =
          macheps * Abs(ps.p) *
          (Abs(a.Element(m - 1, m - 1)) + Abs(ps.z) + Abs(a.Element(m + 1, m + 1))) /
          (Abs(ps.q) + Abs(ps.r));
      const int e = static_cast<int>(gen() % 40) - 34;
      const Extended d = (gen() & 1) ? std::ldexp(1.0L, e) : -std::ldexp(1.0L, e);
      if (std::isfinite(bound)) a.SetElement(m, m - 1, Real(bound * (1 + d)));
    }
    const SearchOutcome expected = Search(
        [&](TMassiv& h, QrState& s) { return LiteralSearch(h, l, en, na, 1, its, macheps, s); }, a,
        state);
    const SearchOutcome found = Search(
        [&](TMassiv& h, QrState& s) { return FormShift(Mat(h), l, en, na, 1, its, macheps, s); }, a,
        state);
    ASSERT_EQ(found, expected) << "case " << k;
    stopped += expected.fault.empty() && expected.m > l;
    faults += !expected.fault.empty();
  }
  // Both ways out of the search and the faults were met.
  EXPECT_GT(stopped, 500);
  EXPECT_GT(faults, 100);
}

// Searches that a look at the sizes alone would take past m = 3: there p
// overflows (p = x y / h(4, 3) = 2^128), or r = h(5, 4) / s flushes to zero
// beside p = 2^30 and q = 0, so that the test stops the search.
TEST(ShiftSearch, KeepsTheFaultsAndTheFlushToZeroOfTheStatements) {
  struct Case {
    Extended x, subdiagonal, below;
  };
  for (const Case& c : {Case{0x1p64L, 1, 0x1p126L}, Case{1, 0x1p-30L, 0x1p-100L}}) {
    TMassiv a(5, 5, 0);
    for (Index i = 1; i <= 5; ++i) a.SetElement(i, i, Real(1.0L));
    a.SetElement(3, 3, Real());
    a.SetElement(4, 4, Real(2 * c.x));
    a.SetElement(4, 3, Real(c.subdiagonal));
    a.SetElement(5, 4, Real(c.below));
    a.SetElement(3, 2, Real(0x1p126L));
    a.SetElement(2, 1, Real(0x1p10L));
    QrState state;
    state.x = Real(c.x);
    state.y = Real(c.x);
    state.w = Real();
    const Extended macheps = Constants().MachineEpsilon;
    const SearchOutcome expected =
        Search([&](TMassiv& h, QrState& s) { return LiteralSearch(h, 1, 5, 4, 1, 0, macheps, s); },
               a, state);
    EXPECT_TRUE(!expected.fault.empty() || expected.m == 3) << c.x;
    EXPECT_EQ(
        Search([&](TMassiv& h, QrState& s) { return FormShift(Mat(h), 1, 5, 4, 1, 0, macheps, s); },
               a, state),
        expected)
        << c.x;
  }
}

}  // namespace
}  // namespace zv::eigen
