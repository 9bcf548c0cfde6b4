#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Mass2D/ChainKernels.h"
#include "Mass2D/Errors.h"

namespace zv {
namespace {

// An element value of a double that is one (at most 40 significant bits).
Real E(double v) {
  const Real r = Real(Extended(v));
  EXPECT_EQ(r.AsDouble(), v) << "not an element value: " << v;
  return r;
}

// The literal form the kernels must reproduce; nullopt where it overflows.
std::optional<Real> Reference(Real r, const std::vector<Real>& a, const std::vector<Real>& b,
                              std::ptrdiff_t stride, std::int32_t n) {
  try {
    for (std::int32_t k = 0; k < n; ++k)
      r = Real(Extended(a[k]) * Extended(b[k * stride]) + Extended(r));
  } catch (const EOverflow&) {
    return std::nullopt;
  }
  return r;
}

std::optional<Real> Kernel(Real r, const std::vector<Real>& a, const std::vector<Real>& b,
                           std::ptrdiff_t stride, std::int32_t n) {
  try {
    return MultiplyAddChain(r, a.data(), b.data(), stride, n);
  } catch (const EOverflow&) {
    return std::nullopt;
  }
}

std::string Show(const std::optional<Real>& v) {
  if (!v) return "EOverflow";
  char text[64];
  std::snprintf(text, sizeof text, "%a (0x%016llx)", v->AsDouble(),
                static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v->AsDouble())));
  return text;
}

bool SameBits(const std::optional<Real>& x, const std::optional<Real>& y) {
  if (x.has_value() != y.has_value()) return false;
  return !x ||
         std::bit_cast<std::uint64_t>(x->AsDouble()) == std::bit_cast<std::uint64_t>(y->AsDouble());
}

// The terms of b laid out with a stride; the elements between them hold a
// value that would change the sums if the kernel read it.
std::vector<Real> Strided(const std::vector<Real>& terms, std::ptrdiff_t stride) {
  std::vector<Real> b(terms.empty() ? 1 : (terms.size() - 1) * stride + 1, E(12345.0));
  for (std::size_t k = 0; k < terms.size(); ++k) b[k * stride] = terms[k];
  return b;
}

// ------------------------------------------------------------ single terms

struct TermCase {
  const char* name;
  double r, a, b;
};

class ChainKernelsTerm : public testing::TestWithParam<TermCase> {};

// The largest element value, 2^127 - 2^87, and the unit of its last bit.
constexpr double kLargest = 0x1.fffffffffep126;
constexpr double kLastUnit = 0x1p87;

TEST_P(ChainKernelsTerm, MatchesTheExtendedForm) {
  const auto& c = GetParam();
  const std::vector<Real> a{E(c.a)}, b{E(c.b)};
  const auto expected = Reference(E(c.r), a, b, 1, 1);
  const auto got = Kernel(E(c.r), a, b, 1, 1);
  EXPECT_TRUE(SameBits(expected, got)) << Show(expected) << " != " << Show(got);
  // The same term as either of two chains, the other one a plain term.
  for (const int lane : {0, 1}) {
    const std::vector<Real> pair =
        lane == 0 ? std::vector{E(c.b), E(0.5)} : std::vector{E(0.5), E(c.b)};
    Real r[2] = {E(1.0), E(1.0)};
    r[lane] = E(c.r);
    std::optional<Real> got1, got2;
    try {
      MultiplyAddChains(r[0], r[1], a.data(), pair.data(), pair.data() + 1, 2, 1);
      got1 = r[0];
      got2 = r[1];
    } catch (const EOverflow&) {
    }
    const auto& term = lane == 0 ? got1 : got2;
    EXPECT_TRUE(SameBits(expected, term))
        << "lane " << lane << ": " << Show(expected) << " != " << Show(term);
    if (term) {
      const auto plain = Reference(E(1.0), a, {E(0.5)}, 1, 1);
      EXPECT_TRUE(SameBits(plain, lane == 0 ? got2 : got1)) << "lane " << lane;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ChainKernels, ChainKernelsTerm,
    testing::Values(
        TermCase{"Plain", 1.5, 3.25, -0.75},
        // 1 + 2^-40 is a midpoint of the 40-bit grid: exact ties go away from zero.
        TermCase{"ExactTieUp", 1.0, 0x1p-40, 1.0}, TermCase{"ExactTieDown", -1.0, -0x1p-40, 1.0},
        TermCase{"TieOfIntegers", 0x1p40, 1.0, 0.5},
        // Just off the midpoint by less than the double grid resolves.
        TermCase{"AboveTie", 1.0, 0x1.0000000002p-40, 0x1.0000000002p0},
        TermCase{"BelowTie", 1.0, 0x1.0000000002p-40, 0x1.fffffffffcp-1},
        TermCase{"CancelToZero", 3.0, 1.5, -2.0},
        TermCase{"CancelNearlyToZero", 1.0, -1.0, 0x1.0000000002p0},
        TermCase{"ZeroProductZeroSum", 0.0, 0.0, 5.0}, TermCase{"ZeroProduct", 7.0, 5.0, 0.0},
        TermCase{"ZeroStart", 0.0, 3.0, 5.0},
        // Below 2^-128 the narrowing flushes to zero.
        TermCase{"FlushToZero", 0x1p-127, -0x1p-64, 0x1.fffffffffep-64},
        TermCase{"SmallestKept", 0x1p-127, -0x1p-64, 0x1p-64},
        TermCase{"JustBelowSmallest", 0x1p-127, -0x1.0000000002p-64, 0x1p-64},
        TermCase{"ProductBelowRange", 0.0, 0x1p-100, 0x1p-100},
        // Exact sums in the lowest binade of the range stay.
        TermCase{"ZeroProductInTheLowestBinade", 0x1.2710231c12p-128, 0.0, 5.0},
        TermCase{"ExactSmallest", 0x1p-127, -0.5, 0x1p-127},
        // A sum a quarter unit of the double grid below 2^-128: the double
        // rounds up to 2^-128, the Extended sum stays below and flushes to zero.
        TermCase{"DoubleRoundsIntoTheRange", 0x1p-128 + 0x1.f4p-158, -(0x1p-70 + 0x1p-96),
                 0x1.f4p-88},
        TermCase{"NearTop", 0x1p125, 0x1p62, 0x1.ffffffffcp62},
        TermCase{"LargestKept", kLargest - kLastUnit, 1.0, kLastUnit},
        // The sum reaches 2^127 exactly, or rounds up to it from the
        // midpoint or from just above it; just below it stays.
        TermCase{"OverflowExact", kLargest, 1.0, kLastUnit},
        TermCase{"OverflowByRounding", kLargest, 0x1p86, 1.0},
        TermCase{"OverflowFromAboveTheMidpoint", kLargest, 0x1.0000000002p86, 0x1.0000000002p0},
        TermCase{"NoOverflowBelowTheMidpoint", kLargest, 0x1.0000000002p86, 0x1.fffffffffcp-1},
        TermCase{"OverflowLargeProduct", 1.0, 0x1p100, 0x1p100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChainKernelsTerm, OverflowRaisesEOverflow) {
  const std::vector<Real> a{E(1.0), E(1.0)}, b{E(kLastUnit), E(1.0)};
  EXPECT_THROW(MultiplyAddChain(E(kLargest), a.data(), b.data(), 1, 2), EOverflow);
  Real r1 = E(1.0), r2 = E(kLargest);
  EXPECT_THROW(MultiplyAddChains(r1, r2, a.data(), b.data(), b.data(), 1, 2), EOverflow);
  // Neither sum is touched when one of them fails.
  EXPECT_EQ(r1.AsDouble(), 1.0);
  EXPECT_EQ(r2.AsDouble(), kLargest);
}

TEST(ChainKernelsTerm, NoTermsLeaveTheSumsAlone) {
  const Real start = E(-2.5);
  EXPECT_EQ(MultiplyAddChain(start, nullptr, nullptr, 1, 0).AsDouble(), -2.5);
  Real r1 = start, r2 = E(4.0);
  MultiplyAddChains(r1, r2, nullptr, nullptr, nullptr, 7, 0);
  EXPECT_EQ(r1.AsDouble(), -2.5);
  EXPECT_EQ(r2.AsDouble(), 4.0);
}

// ---------------------------------------------------------- random chains

enum class Kind {
  kSpreadExponents,
  kSmallIntegersAndHalves,
  kCancellation,
  kMidpoints,
  kZeros,
  kNearSmallest,
  kNearLargest,
};

struct ChainCase {
  const char* name;
  Kind kind;
};

// Builds chains term by term, following the running sums of the literal form
// so that the cancelling and midpoint terms can aim at them.
class Terms {
 public:
  Terms(Kind kind, std::uint64_t seed) : kind_(kind), gen_(seed) {}

  // A 40-bit element value m 2^e with a random fraction and sign.
  Real Random(int eLow, int eHigh) {
    const double fraction = 1.0 + double(gen_() >> 25) * 0x1p-39;
    const int e = std::uniform_int_distribution<int>(eLow, eHigh)(gen_);
    return E((gen_() & 1 ? -1.0 : 1.0) * std::ldexp(fraction, e));
  }

  Real Start() {
    switch (kind_) {
      case Kind::kSmallIntegersAndHalves:
        return E(double(Small()));
      case Kind::kZeros:
        return Real();
      case Kind::kNearSmallest:
        return Random(-128, -125);
      case Kind::kNearLargest:
        return Random(120, 126);
      default:
        return Random(-20, 20);
    }
  }

  // The factor shared by the two chains of a step.
  Real Factor() {
    switch (kind_) {
      case Kind::kSmallIntegersAndHalves:
        return E(Small());
      case Kind::kZeros:
        return gen_() % 2 ? Real() : E(Small());
      case Kind::kMidpoints:
        return gen_() % 2 ? E(std::ldexp(1.0, int(gen_() % 5) - 2)) : Random(-3, 3);
      case Kind::kNearSmallest:
        return Random(-66, -62);
      case Kind::kNearLargest:
        return Random(60, 62);
      default:
        return Random(-20, 20);
    }
  }

  // The other factor, for a chain whose sum is now r.
  Real Other(Real a, Real r) {
    const Extended ea = a, er = r;
    switch (kind_) {
      case Kind::kSmallIntegersAndHalves:
        return E(Small());
      case Kind::kZeros:
        return gen_() % 2 ? Real() : E(Small());
      case Kind::kCancellation:
        // a b = -r up to the narrowing of b: the sum cancels to zero or nearly.
        if (r.IsZero() || gen_() % 4 == 0) return Random(-20, 20);
        return Real(-er / ea);
      case Kind::kMidpoints: {
        // a b = +-half a unit of r's last bit, or nearly: the sum lies on a
        // midpoint of the 40-bit grid or close to one.
        if (r.IsZero() || a.IsZero()) return Random(-3, 3);
        int e;
        std::frexp(r.AsDouble(), &e);
        const Extended half = std::ldexp(1.0L, e - 41) * (gen_() % 2 ? 1 : -1);
        if (gen_() % 3 == 0) return Real(half * 3 / ea);  // one and a half units
        return Real(half / ea);
      }
      case Kind::kNearSmallest:
        // Products of about 2^-128 against the sign of r: the sums wander
        // around the bottom of the range and below it.
        return Real(std::copysign(Extended(Random(-66, -62)), -ea * er));
      case Kind::kNearLargest:
        // Products near 2^125 against the sign of r, so that the sums stay
        // near the top of the range.
        if (r.IsZero()) return Random(60, 62);
        return Real(std::copysign(Extended(Random(60, 63)), -ea * er));
      default:
        return Random(-20, 20);
    }
  }

 private:
  double Small() { return double(int(gen_() % 17) - 8) / (gen_() % 2 ? 1 : 2); }

  Kind kind_;
  std::mt19937_64 gen_;
};

class ChainKernelsRandom : public testing::TestWithParam<ChainCase> {};

constexpr std::int32_t kLength = 60;
constexpr int kChains = 200;

TEST_P(ChainKernelsRandom, OneChainMatchesTheExtendedLoop) {
  for (int chain = 0; chain < kChains; ++chain) {
    Terms terms(GetParam().kind, 1000 + chain);
    const Real start = terms.Start();
    std::vector<Real> a, b;
    Real r = start;
    for (std::int32_t k = 0; k < kLength; ++k) {
      a.push_back(terms.Factor());
      b.push_back(terms.Other(a.back(), r));
      const auto next = Reference(r, a, b, 1, k + 1);
      if (!next) break;  // the overflowing term ends the chain
      r = *next;
    }
    const auto n = static_cast<std::int32_t>(a.size());
    for (const std::ptrdiff_t stride : {1, 3}) {
      const std::vector<Real> bs = Strided(b, stride);
      for (const std::int32_t count : {0, 1, 2, 5, n}) {
        if (count > n) continue;
        const auto expected = Reference(start, a, bs, stride, count);
        const auto got = Kernel(start, a, bs, stride, count);
        ASSERT_TRUE(SameBits(expected, got))
            << "chain " << chain << ", stride " << stride << ", " << count
            << " terms: " << Show(expected) << " != " << Show(got);
      }
    }
  }
}

TEST_P(ChainKernelsRandom, TwoChainsMatchTheExtendedLoops) {
  for (int chain = 0; chain < kChains; ++chain) {
    Terms terms(GetParam().kind, 5000 + chain);
    const Real start1 = terms.Start(), start2 = terms.Start();
    std::vector<Real> a, b1, b2;
    Real r1 = start1, r2 = start2;
    for (std::int32_t k = 0; k < kLength; ++k) {
      a.push_back(terms.Factor());
      b1.push_back(terms.Other(a.back(), r1));
      b2.push_back(terms.Other(a.back(), r2));
      const auto next1 = Reference(r1, a, b1, 1, k + 1);
      const auto next2 = Reference(r2, a, b2, 1, k + 1);
      if (!next1 || !next2) break;
      r1 = *next1;
      r2 = *next2;
    }
    const auto n = static_cast<std::int32_t>(a.size());
    // The two columns of the complex case lie side by side in the rows of
    // one store (b2 is b1 + 1); other columns of one store as well.
    struct Layout {
      std::ptrdiff_t stride, offset;
    };
    for (const Layout layout : {Layout{2, 1}, Layout{5, 1}, Layout{5, 3}}) {
      const std::ptrdiff_t stride = layout.stride;
      std::vector<Real> store(n * stride + stride, E(12345.0));
      for (std::int32_t k = 0; k < n; ++k) {
        store[k * stride] = b1[k];
        store[k * stride + layout.offset] = b2[k];
      }
      const std::vector<Real> col2(store.begin() + layout.offset, store.end());
      for (const std::int32_t count : {0, 1, 5, n}) {
        if (count > n) continue;
        const auto expected1 = Reference(start1, a, store, stride, count);
        const auto expected2 = Reference(start2, a, col2, stride, count);
        Real got1 = start1, got2 = start2;
        bool overflow = false;
        try {
          MultiplyAddChains(got1, got2, a.data(), store.data(), store.data() + layout.offset,
                            stride, count);
        } catch (const EOverflow&) {
          overflow = true;
        }
        const std::string where =
            "chain " + std::to_string(chain) + ", stride " + std::to_string(stride) + ", offset " +
            std::to_string(layout.offset) + ", " + std::to_string(count) + " terms";
        ASSERT_EQ(overflow, !expected1 || !expected2) << where;
        if (overflow) continue;
        ASSERT_TRUE(SameBits(expected1, got1))
            << where << ": " << Show(expected1) << " != " << Show(got1);
        ASSERT_TRUE(SameBits(expected2, got2))
            << where << ": " << Show(expected2) << " != " << Show(got2);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ChainKernels, ChainKernelsRandom,
    testing::Values(ChainCase{"SpreadExponents", Kind::kSpreadExponents},
                    ChainCase{"SmallIntegersAndHalves", Kind::kSmallIntegersAndHalves},
                    ChainCase{"Cancellation", Kind::kCancellation},
                    ChainCase{"Midpoints", Kind::kMidpoints}, ChainCase{"Zeros", Kind::kZeros},
                    ChainCase{"NearSmallest", Kind::kNearSmallest},
                    ChainCase{"NearLargest", Kind::kNearLargest}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zv
