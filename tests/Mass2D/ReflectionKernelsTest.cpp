// The reflection kernels of the double QR step against the five statements
// carried out element by element in Extended, bit for bit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"

namespace zv {
namespace {

// p := pa a + pb b; p := pc c + p; c := tc p + c; b := tb p + b;
// a := ta p + a, each product and sum in Extended, each assignment narrowed.
Real ReflectLiterally(Real& a, Real& b, Real* c, const TReflection& r) {
  Real p(Extended(r.pa) * Extended(a) + Extended(r.pb) * Extended(b));
  if (c != nullptr) {
    p = Real(Extended(r.pc) * Extended(*c) + Extended(p));
    *c = Real(Extended(r.tc) * Extended(p) + Extended(*c));
  }
  b = Real(Extended(r.tb) * Extended(p) + Extended(b));
  a = Real(Extended(r.ta) * Extended(p) + Extended(a));
  return p;
}

enum class Kind {
  kRandom,   // values of spread exponents
  kShort,    // small integers and halves: exact sums, ties on the grid
  kCancel,   // p cancels to nothing or nearly so
  kPartial,  // the sums of p lose 6 to 14 leading bits
  kZeros,    // whole lanes of zeros, and zeros among values
  kTiny,     // values near the lower end of the range
};

class Samples {
 public:
  explicit Samples(std::uint64_t seed) : gen_(seed) {}

  Real Element(int spread) {
    const Extended m = 1 + Extended(gen_() >> 1) / 9223372036854775808.0L;
    const int e = spread == 0 ? 0 : static_cast<int>(gen_() % (2 * spread)) - spread;
    return Real(std::ldexp(m, e) * ((gen_() & 1) ? -1 : 1));
  }
  Real Short() { return Real(Extended(static_cast<int>(gen_() % 41) - 20) / 2); }

  // The coefficients as the QR step forms them: a unit first or last
  // coefficient in some cases, like the row and column forms.
  TReflection Coefficients(Kind kind, int variant) {
    auto value = [&] { return kind == Kind::kShort ? Short() : Element(3); };
    TReflection r{value(), value(), value(), value(), value(), value()};
    if (variant & 1) r.pa = Real(1.0L);
    if (variant & 2) r.ta = Real(-1.0L);
    return r;
  }

  void Fill(Kind kind, const TReflection& r, Real& a, Real& b, Real& c) {
    switch (kind) {
      case Kind::kRandom:
        a = Element(20), b = Element(20), c = Element(20);
        break;
      case Kind::kShort:
        a = Short(), b = Short(), c = Short();
        break;
      case Kind::kCancel:
        a = Element(5), c = Element(5);
        b = Real(-Extended(r.pa) * Extended(a) / Extended(r.pb));
        if (gen_() % 2) c = Real();
        break;
      case Kind::kPartial: {
        // pa a + pb b near 2^-t pa a, and with pc c the sum near 2^-t' of
        // that: the band of cancellation where the kernels' tests change
        // from settling a lane to redoing it.
        auto share = [&] { return std::ldexp(1.0L, -static_cast<int>(6 + gen_() % 9)); };
        a = Element(5);
        const Extended first = Extended(r.pa) * Extended(a);
        b = Real(-first * (1 - share() * Extended(Element(0))) / Extended(r.pb));
        const Extended p = first + Extended(r.pb) * Extended(b);
        c = (gen_() % 2) ? Real(-p * (1 - share() * Extended(Element(0))) / Extended(r.pc))
                         : Element(5);
        break;
      }
      case Kind::kZeros:
        a = Real(), b = Real(), c = Real();
        if (gen_() % 3 == 0) c = Element(5);
        if (gen_() % 4 == 0) a = Element(5);
        break;
      case Kind::kTiny:
        a = Real(std::ldexp(Extended(Element(2)), -120));
        b = Real(std::ldexp(Extended(Element(2)), -122));
        c = Element(2);
        break;
    }
  }

 private:
  std::mt19937_64 gen_;
};

struct ReflectionCase {
  Kind kind;
  const char* name;
};

class ReflectionKernels : public testing::TestWithParam<ReflectionCase> {};

// Lines of 0 ... 13 elements (whole groups and every tail), with and without
// the third line, and the same in three columns of a row-major block.
TEST_P(ReflectionKernels, AgreeWithTheElementByElementForm) {
  Samples s(static_cast<std::uint64_t>(GetParam().kind) + 7);
  for (int round = 0; round < 40; ++round) {
    for (std::int32_t n = 0; n <= 13; ++n) {
      const TReflection r = s.Coefficients(GetParam().kind, round % 4);
      std::vector<Real> a(n), b(n), c(n);
      for (std::int32_t i = 0; i < n; ++i) s.Fill(GetParam().kind, r, a[i], b[i], c[i]);
      for (const bool third : {true, false}) {
        std::vector<Real> ea = a, eb = b, ec = c;
        Real expectedP;
        for (std::int32_t i = 0; i < n; ++i)
          expectedP = ReflectLiterally(ea[i], eb[i], third ? &ec[i] : nullptr, r);
        std::vector<Real> ga = a, gb = b, gc = c;
        const Real p = ReflectNarrowed(ga.data(), gb.data(), third ? gc.data() : nullptr, n, r);
        EXPECT_EQ(p.AsDouble(), expectedP.AsDouble()) << "n " << n;
        for (std::int32_t i = 0; i < n; ++i) {
          ASSERT_EQ(ga[i].AsDouble(), ea[i].AsDouble()) << "n " << n << " i " << i;
          ASSERT_EQ(gb[i].AsDouble(), eb[i].AsDouble()) << "n " << n << " i " << i;
          ASSERT_EQ(gc[i].AsDouble(), ec[i].AsDouble()) << "n " << n << " i " << i;
        }
        if (!third) continue;
        // The columns: rows of five elements, the lines in elements 1 ... 3;
        // elements 0 and 4 must come through untouched.
        constexpr std::ptrdiff_t kStride = 5;
        std::vector<Real> block(static_cast<std::size_t>(n) * kStride);
        for (std::int32_t i = 0; i < n; ++i) {
          block[i * kStride] = Real(Extended(i + 1));
          block[i * kStride + 1] = a[i];
          block[i * kStride + 2] = b[i];
          block[i * kStride + 3] = c[i];
          block[i * kStride + 4] = Real(Extended(-i - 1));
        }
        const Real q = ReflectColumnsNarrowed(block.data() + 1, kStride, n, r);
        EXPECT_EQ(q.AsDouble(), expectedP.AsDouble()) << "n " << n;
        for (std::int32_t i = 0; i < n; ++i) {
          ASSERT_EQ(block[i * kStride].AsDouble(), i + 1);
          ASSERT_EQ(block[i * kStride + 1].AsDouble(), ea[i].AsDouble()) << "n " << n << " i " << i;
          ASSERT_EQ(block[i * kStride + 2].AsDouble(), eb[i].AsDouble()) << "n " << n << " i " << i;
          ASSERT_EQ(block[i * kStride + 3].AsDouble(), ec[i].AsDouble()) << "n " << n << " i " << i;
          ASSERT_EQ(block[i * kStride + 4].AsDouble(), -i - 1);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ReflectionKernels,
                         testing::Values(ReflectionCase{Kind::kRandom, "random"},
                                         ReflectionCase{Kind::kShort, "short"},
                                         ReflectionCase{Kind::kCancel, "cancel"},
                                         ReflectionCase{Kind::kPartial, "partial"},
                                         ReflectionCase{Kind::kZeros, "zeros"},
                                         ReflectionCase{Kind::kTiny, "tiny"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The largest element value is 2^127 - 2^87; a result that rounds up to
// 2^127 must overflow, not be stored as 2^127 (which has no element form).
TEST(ElementKernels, RoundingUpToTheTopOfTheRangeOverflows) {
  const Real largest(std::ldexp(1.0L, 127) - std::ldexp(1.0L, 87));
  const Extended above = Extended(largest) + std::ldexp(1.0L, 86) + std::ldexp(1.0L, 84);
  EXPECT_THROW(NarrowInline(above), EOverflow);
  EXPECT_THROW(NarrowInline(-above), EOverflow);
  EXPECT_EQ(NarrowInline(Extended(largest) + std::ldexp(1.0L, 85)).AsDouble(), largest.AsDouble());
  // Eight lanes, so that the vector forms are used.
  const Real step(std::ldexp(1.0L, 86) + std::ldexp(1.0L, 84));
  std::vector<Real> y(8, largest), x(8, step);
  EXPECT_THROW(AddMultipleNarrowed(y.data(), x.data(), 1.0L, 8), EOverflow);
  const TReflection r{Real(1.0L), Real(1.0L), Real(), Real(1.0L), Real(), Real()};
  std::vector<Real> a(8, largest), b(8, step);
  // p = a + b rounds up to 2^127.
  EXPECT_THROW(ReflectNarrowed(a.data(), b.data(), nullptr, 8, r), EOverflow);
}

TEST(ReflectionKernels, OverflowIsRaised) {
  const TReflection r{Real(1.0L), Real(std::ldexp(1.0L, 100)), Real(1.0L), Real(1.0L), Real(1.0L),
                      Real(1.0L)};
  std::vector<Real> a(6, Real(1.0L)), b(6, Real(std::ldexp(1.0L, 100))), c(6, Real(1.0L));
  EXPECT_THROW(ReflectNarrowed(a.data(), b.data(), c.data(), 6, r), EOverflow);
  std::vector<Real> block(6 * 4, Real(std::ldexp(1.0L, 100)));
  EXPECT_THROW(ReflectColumnsNarrowed(block.data(), 4, 6, r), EOverflow);
}

}  // namespace
}  // namespace zv
