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
      ASSERT_EQ(Narrowed([&] { return Quotient(a, b); }),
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

// Results on a midpoint of the 40-bit grid, and next to one, where the
// double result is in doubt and the Extended form decides.
TEST(ScalarNarrowing, MidpointsAreDecidedByTheExtendedForm) {
  const Real one(1.0L), half(std::ldexp(1.0L, -40)), third(std::ldexp(1.0L, -41));
  // 1 + 2^-40 is a midpoint: it narrows away from zero; 1 + 2^-41 does not.
  EXPECT_EQ(Sum(one, half).AsDouble(), 1 + std::ldexp(1.0, -39));
  EXPECT_EQ(Difference(Real(-1.0L), half).AsDouble(), -1 - std::ldexp(1.0, -39));
  EXPECT_EQ(Sum(one, third).AsDouble(), 1.0);
  // (1 + 2^-39) 1.5 = 1.5 + 2^-39 + 2^-40, a midpoint of the grid of
  // [1, 2): it narrows up.
  const Real a(1 + std::ldexp(1.0L, -39)), b(1.5L);
  EXPECT_EQ(Product(a, b).AsDouble(), 1.5 + std::ldexp(1.0, -38));
}

}  // namespace
}  // namespace zv::eigen
