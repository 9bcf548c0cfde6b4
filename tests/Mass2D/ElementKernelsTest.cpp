// The element kernels against the element-by-element forms they replace,
// bit for bit: the narrowing, the multiple of a line added to another, the
// running sums of a product, the division, the sum of two products and the
// plane rotation.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"
#include "support/CancellationRule.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using test_support::CombinedByTheRule;
using test_support::RandomElement;

// The midpoint between e and the next element away from zero.
Extended MidpointAbove(Real e) {
  const Extended x = e;
  return x + std::copysign(std::ldexp(1.0L, std::ilogb(x) - 40), x);
}

std::string Hex(Real x) {
  char text[32];
  std::snprintf(text, sizeof text, "%a", x.AsDouble());
  return text;
}

// Runs the kernel on y, x, f and compares every lane with the Extended form.
void ExpectKernelExact(std::vector<Real> y, const std::vector<Real>& x, Extended f) {
  std::vector<Real> expected(y.size());
  for (std::size_t j = 0; j < y.size(); ++j)
    expected[j] = Real(f * Extended(x[j]) + Extended(y[j]));
  const std::vector<Real> before = y;
  const double largest =
      AddMultipleNarrowed(y.data(), x.data(), f, static_cast<std::int32_t>(y.size()));
  double expectedLargest = 0;
  for (Real e : expected) expectedLargest = std::max(expectedLargest, std::fabs(e.AsDouble()));
  ASSERT_EQ(largest, expectedLargest);
  for (std::size_t j = 0; j < y.size(); ++j)
    ASSERT_EQ(y[j].Bytes(), expected[j].Bytes())
        << "y=" << Hex(before[j]) << " x=" << Hex(x[j]) << " f=" << double(f) << " lane " << j;
}

TEST(AddMultipleNarrowed, AgreesWithTheExtendedFormBitForBit) {
  std::mt19937_64 gen(20261222);
  for (int round = 0; round < 20000; ++round) {
    const int n = 1 + int(gen() % 13);
    std::vector<Real> y(n), x(n);
    const Real fElement = RandomElement(gen, -20, 20);
    // Either an element or an Extended quotient, as in the elimination.
    const Extended f = (round % 2) ? Extended(fElement)
                                   : -Extended(RandomElement(gen, -5, 5)) / Extended(fElement);
    for (int j = 0; j < n; ++j) {
      x[j] = RandomElement(gen, -30, 30);
      const Extended product = f * Extended(x[j]);
      switch (gen() % 7) {
        case 6: {  // within a few units of the 53rd bit of a midpoint
          const Extended mid = MidpointAbove(RandomElement(gen, -10, 10));
          const Extended delta = std::ldexp(Extended(int(gen() % 200) - 100), -20);
          x[j] = Real(mid * (1 + delta) / f);
          const Extended p = f * Extended(x[j]);
          const Extended unit53 = std::ldexp(std::fabs(mid), -53);
          y[j] = Real(mid - p + unit53 * Extended(int(gen() % 9) - 4) / 2);
          break;
        }
        case 0:  // unrelated magnitudes
          y[j] = RandomElement(gen, -60, 60);
          break;
        case 1:  // near cancellation
          y[j] = Real(-product);
          break;
        case 2: {  // near cancellation, off by a few units
          const Extended ulp = std::ldexp(std::fabs(product), -39);
          y[j] = Real(-product + ulp * Extended(int(gen() % 7) - 3));
          break;
        }
        case 3: {  // the sum just at a midpoint of the element grid
          const Extended target = MidpointAbove(RandomElement(gen, -10, 10));
          y[j] = Real(target - product);
          break;
        }
        case 4:  // zero running sum or zero operand
          y[j] = Real();
          if (gen() % 2) x[j] = Real();
          break;
        default:  // small relative to the product
          y[j] = Real(product * std::ldexp(1.0L, -int(gen() % 70)));
      }
    }
    ExpectKernelExact(y, x, f);
    if (HasFailure()) return;
  }
}

// Sums that land within a few units of the 53rd bit of a midpoint of the
// element grid, where the two roundings of the Extended form can decide the
// side: the hardest cases for the vector kernel.
TEST(AddMultipleNarrowed, AgreesNearMidpoints) {
  std::mt19937_64 gen(424242);
  constexpr int kLanes = 8;
  for (int round = 0; round < 125000; ++round) {
    const Real fElement = RandomElement(gen, -20, 20);
    const Extended f = (round % 2) ? Extended(fElement)
                                   : -Extended(RandomElement(gen, -5, 5)) / Extended(fElement);
    std::vector<Real> y(kLanes), x(kLanes);
    for (int j = 0; j < kLanes; ++j) {
      const Extended mid = MidpointAbove(RandomElement(gen, -10, 10));
      const Extended delta = std::ldexp(Extended(int(gen() % 200) - 100), -20);
      x[j] = Real(mid * (1 + delta) / f);
      const Extended unit53 = std::ldexp(std::fabs(mid), -53);
      y[j] = Real(mid - f * Extended(x[j]) + unit53 * Extended(int(gen() % 9) - 4) / 2);
    }
    ExpectKernelExact(y, x, f);
    if (HasFailure()) return;
  }
}

TEST(DivideNarrowed, AgreesWithTheExtendedQuotientBitForBit) {
  std::mt19937_64 gen(77);
  for (int round = 0; round < 20000; ++round) {
    const Real d = round % 3 ? RandomElement(gen, -30, 30) : Real(Extended(int(gen() % 15) + 1));
    std::vector<Real> y(1 + gen() % 11);
    for (auto& v : y)
      // Some quotients are exact or land on midpoints (small integers over 3,
      // 5, 7, ...), some are zero, some come near the ends of the range.
      v = gen() % 5 == 0 ? Real()
          : gen() % 2    ? RandomElement(gen, -96, 96)
                         : Real(Extended(int(gen() % 2001) - 1000));
    std::vector<Real> expected(y.size());
    for (std::size_t j = 0; j < y.size(); ++j) expected[j] = Real(Extended(y[j]) / Extended(d));
    DivideNarrowed(y.data(), d, static_cast<std::int32_t>(y.size()));
    for (std::size_t j = 0; j < y.size(); ++j)
      ASSERT_EQ(y[j].Bytes(), expected[j].Bytes()) << Hex(expected[j]) << " / " << Hex(d);
  }
  std::vector<Real> zeroFirst{Real(), Real(1.0L)}, oneFirst{Real(1.0L), Real()};
  EXPECT_THROW(DivideNarrowed(zeroFirst.data(), Real(), 2), EInvalidOp);
  EXPECT_THROW(DivideNarrowed(oneFirst.data(), Real(), 2), EZeroDivide);
  std::vector<Real> large(4, Real(1e38L));
  EXPECT_THROW(DivideNarrowed(large.data(), Real(0.1L), 4), EOverflow);
}

// A multiple of an element value, against the literal statements: every
// line length up to three groups of four and a tail, exact sums and
// midpoints (small integers and halves), cancellations, the ends of the
// element range, and the overflow the narrowing raises.
TEST(AddElementMultipleNarrowed, AgreesWithTheLiteralStatements) {
  std::mt19937_64 gen(314);
  for (int round = 0; round < 6000; ++round) {
    const int n = round % 17;
    auto element = [&] {
      switch (gen() % 6) {
        case 0:
          return Real();
        case 1:
          return Real(Extended(int(gen() % 19) - 9) * (gen() % 2 ? 1 : 0.5L));
        case 2:
          return RandomElement(gen, -127, -110);
        case 3:
          return RandomElement(gen, 110, 126);
        default:
          return RandomElement(gen, -12, 12);
      }
    };
    std::vector<Real> y(n), x(n);
    for (auto& v : y) v = element();
    for (auto& v : x) v = element();
    Real f = element();
    // A multiple that cancels the first element exactly or nearly.
    if (round % 5 == 0 && n > 0 && !x[0].IsZero()) {
      const Extended q = -Extended(y[0]) / Extended(x[0]);
      if (std::fabs(q) < 1e38L) f = Real(q);
    }
    std::vector<Real> expected = y;
    bool overflow = false;
    try {
      for (int j = 0; j < n; ++j) expected[j] = Real(Extended(f) * Extended(x[j]) + Extended(y[j]));
    } catch (const EOverflow&) {
      overflow = true;
    }
    if (overflow) {
      EXPECT_THROW(AddElementMultipleNarrowed(y.data(), x.data(), f, n), EOverflow);
      continue;
    }
    AddElementMultipleNarrowed(y.data(), x.data(), f, n);
    for (int j = 0; j < n; ++j)
      ASSERT_EQ(y[j].Bytes(), expected[j].Bytes()) << "round " << round << " lane " << j;
  }
}

// A step of the elimination on several rows at once against the literal
// statements row by row: multipliers that are Extended quotients, elements,
// zero, and beyond the range the vector forms split; every row length up to
// three groups of four and a tail; the bounded form only where its bounds
// hold (elements and multipliers of moderate size); midpoints, cancellations
// and the ends of the element range elsewhere.
TEST(EliminateRowsNarrowed, AgreesWithTheLiteralStatements) {
  std::mt19937_64 gen(8128);
  for (int round = 0; round < 3000; ++round) {
    const int n = round % 17, rows = 1 + int(gen() % 5);
    const std::ptrdiff_t stride = n + int(gen() % 3);
    const bool moderate = round % 3 == 0;
    auto element = [&] {
      if (moderate) return RandomElement(gen, -30, 30);
      switch (gen() % 5) {
        case 0:
          return Real();
        case 1:  // small integers and halves: exact sums and midpoints
          return Real(Extended(int(gen() % 19) - 9) * (gen() % 2 ? 1 : 0.5L));
        case 2:
          return RandomElement(gen, -127, -100);
        case 3:
          return RandomElement(gen, 100, 126);
        default:
          return RandomElement(gen, -20, 20);
      }
    };
    std::vector<Real> pivot(n), block(rows * stride + n);
    for (auto& v : pivot) v = element();
    for (auto& v : block) v = element();
    std::vector<Extended> f(rows);
    std::unique_ptr<bool[]> bounded(new bool[rows]);
    for (int r = 0; r < rows; ++r) {
      const Real a = element(), b = RandomElement(gen, -10, 10);
      switch (gen() % 6) {
        case 0:
          f[r] = 0;
          break;
        case 1:
          f[r] = Extended(a);
          break;
        case 2:  // a multiplier that cancels a row element exactly
          f[r] = n > 0 && !pivot[0].IsZero() ? -Extended(block[r * stride]) / Extended(pivot[0])
                                             : Extended(b);
          break;
        case 3:
          f[r] = moderate ? Extended(b) : std::ldexp(Extended(b), gen() % 2 ? 500 : -500);
          break;
        default:
          f[r] = -Extended(a) / Extended(b);
      }
      bounded[r] = moderate && std::fabs(f[r]) <= 0x1p40L && std::fabs(f[r]) >= 0x1p-40L;
    }
    std::vector<Real> expected = block;
    std::vector<double> expectedLargest(rows);
    bool overflow = false;
    try {
      for (int r = 0; r < rows; ++r) {
        double largest = 0;
        for (int j = 0; j < n; ++j) {
          Real& y = expected[r * stride + j];
          y = Real(f[r] * Extended(pivot[j]) + Extended(y));
          largest = std::max(largest, std::fabs(y.AsDouble()));
        }
        expectedLargest[r] = largest;
      }
    } catch (const EOverflow&) {
      overflow = true;
    }
    std::vector<double> largest(rows, -1);
    if (overflow) {
      EXPECT_THROW(EliminateRowsNarrowed(block.data(), stride, pivot.data(), f.data(),
                                         bounded.get(), rows, n, largest.data()),
                   EOverflow)
          << "round " << round;
      continue;
    }
    EliminateRowsNarrowed(block.data(), stride, pivot.data(), f.data(), bounded.get(), rows, n,
                          largest.data());
    ASSERT_EQ(largest, expectedLargest) << "round " << round;
    for (std::size_t k = 0; k < block.size(); ++k)
      ASSERT_EQ(block[k].Bytes(), expected[k].Bytes()) << "round " << round << " element " << k;
  }
}

// The multipliers of a step against the Extended division: their two parts
// and the stored narrowed value, bit for bit. Quotients of random elements,
// of small integers and halves (exact quotients, repeating ones, powers of
// two among them), of nearly equal elements (quotients near 1 and -1),
// zeros of both signs, and magnitudes up to the ends of the element range
// (quotients that flush to zero or overflow the element range: the overflow
// is raised).
TEST(EliminationMultipliers, AgreeWithTheExtendedDivision) {
  std::mt19937_64 gen(1618);
  for (int round = 0; round < 40000; ++round) {
    const int rows = 1 + int(gen() % 9);
    const std::ptrdiff_t stride = 1 + int(gen() % 3);
    auto integer = [&] { return Real(Extended(int(gen() % 19) - 9) * (gen() % 2 ? 1 : 0.5L)); };
    const int kind = round % 4;
    Real p =
        kind == 1 ? integer() : RandomElement(gen, kind == 3 ? -127 : -20, kind == 3 ? 126 : 20);
    if (p.IsZero()) p = Real(1.0L);
    std::vector<Real> column(rows * stride);
    for (auto& a : column) {
      switch (gen() % 6) {
        case 0:
          a = gen() % 2 ? Real() : Real(-0.0L);
          break;
        case 1:
          a = integer();
          break;
        case 2: {  // nearly p, or -p: quotients just above or below 1 or -1
          const Extended unit = std::ldexp(std::fabs(Extended(p)), -39);
          a = Real(Extended(p) * (gen() % 2 ? 1 : -1) + unit * Extended(int(gen() % 5) - 2));
          break;
        }
        default:
          a = kind == 3 ? RandomElement(gen, -127, 126) : RandomElement(gen, -20, 20);
      }
    }
    std::vector<Real> expected = column;
    std::vector<double> expectedHigh(rows), expectedLow(rows);
    bool overflow = false;
    try {
      for (int r = 0; r < rows; ++r) {
        const Extended f = -Extended(column[r * stride]) / Extended(p);
        expectedHigh[r] = static_cast<double>(f);
        expectedLow[r] = static_cast<double>(f - Extended(expectedHigh[r]));
        expected[r * stride] = Real(f);
      }
    } catch (const EOverflow&) {
      overflow = true;
    }
    std::vector<double> high(rows), low(rows);
    if (overflow) {
      EXPECT_THROW(EliminationMultipliers(column.data(), stride, p, rows, high.data(), low.data()),
                   EOverflow)
          << "round " << round;
      continue;
    }
    EliminationMultipliers(column.data(), stride, p, rows, high.data(), low.data());
    for (int r = 0; r < rows; ++r) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(high[r]),
                std::bit_cast<std::uint64_t>(expectedHigh[r]))
          << "round " << round << " row " << r << " p " << Hex(p);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(low[r]), std::bit_cast<std::uint64_t>(expectedLow[r]))
          << "round " << round << " row " << r << " p " << Hex(p);
    }
    for (std::size_t k = 0; k < column.size(); ++k)
      ASSERT_EQ(column[k].Bytes(), expected[k].Bytes()) << "round " << round << " element " << k;
  }
}

// The bounded rows of a step, which the vector form takes several at a time
// with a cancellation test of its own, against the literal statements: every
// number of rows up to nine (full blocks and the rest, an unbounded row
// between them now and then), every row length up to seven groups and a
// tail (the short rows go one by one, the long ones in pairs), and in every
// lane one of the hard cases: a sum within a few units of
// the 53rd bit of a midpoint, an exact or nearly exact cancellation, a small
// or zero product, zeros of both signs in the row and in the pivot row.
TEST(EliminateRowsNarrowed, BoundedRowsAgreeNearMidpointsAndCancellations) {
  std::mt19937_64 gen(9001);
  for (int round = 0; round < 20000; ++round) {
    const int n = round % 32, rows = 1 + int(gen() % 9);
    const std::ptrdiff_t stride = n + int(gen() % 2);
    std::vector<Real> pivot(n), block(rows * stride + n);
    for (auto& v : pivot)
      v = gen() % 9 == 0 ? Real(Extended(gen() % 2 ? 0.0L : -0.0L)) : RandomElement(gen, -20, 20);
    std::vector<Extended> f(rows);
    std::unique_ptr<bool[]> bounded(new bool[rows]);
    for (int r = 0; r < rows; ++r) {
      const Real a = RandomElement(gen, -10, 10), b = RandomElement(gen, -10, 10);
      // Quotients as the elimination forms them, elements, and now and then
      // a multiplier that is a double (no low part).
      switch (gen() % 4) {
        case 0:
          f[r] = Extended(a);
          break;
        case 1:
          f[r] = std::ldexp(Extended(int(gen() % 7) + 1), -int(gen() % 4));
          break;
        default:
          f[r] = -Extended(a) / Extended(b);
      }
      if (gen() % 2) f[r] = -f[r];
      bounded[r] = gen() % 8 != 0;
      for (int j = 0; j < n; ++j) {
        Real& y = block[r * stride + j];
        const Extended product = f[r] * Extended(pivot[j]);
        switch (gen() % 6) {
          case 0: {  // within a few units of the 53rd bit of a midpoint
            if (pivot[j].IsZero()) {
              y = RandomElement(gen, -20, 20);
              break;
            }
            const Extended mid = MidpointAbove(Real(product));
            const Extended unit53 = std::ldexp(std::fabs(mid), -53);
            y = Real(mid - product + unit53 * Extended(int(gen() % 9) - 4) / 2);
            if (y.IsZero()) y = RandomElement(gen, -20, 20);
            break;
          }
          case 1:  // exact or nearly exact cancellation
            y = Real(-product * (1 + std::ldexp(Extended(int(gen() % 5) - 2), -38)));
            break;
          case 2:  // zeros of both signs
            y = Real(Extended(gen() % 2 ? 0.0L : -0.0L));
            break;
          case 3:  // a small product
            y = Real(Extended(RandomElement(gen, -4, 4)) * (1 + std::fabs(product)) * 0x1p20L);
            break;
          default:
            y = RandomElement(gen, -20, 20);
        }
      }
    }
    std::vector<Real> expected = block;
    std::vector<double> expectedLargest(rows);
    for (int r = 0; r < rows; ++r) {
      double largest = 0;
      for (int j = 0; j < n; ++j) {
        Real& y = expected[r * stride + j];
        if (f[r] != 0) y = Real(f[r] * Extended(pivot[j]) + Extended(y));
        largest = std::max(largest, std::fabs(y.AsDouble()));
      }
      expectedLargest[r] = largest;
    }
    std::vector<double> largest(rows, -1);
    EliminateRowsNarrowed(block.data(), stride, pivot.data(), f.data(), bounded.get(), rows, n,
                          largest.data());
    ASSERT_EQ(largest, expectedLargest) << "round " << round;
    for (std::size_t k = 0; k < block.size(); ++k)
      ASSERT_EQ(block[k].Bytes(), expected[k].Bytes())
          << "round " << round << " element " << k << " row " << k / stride;
  }
}

// The running sums of a product (the solve, the product of two matrices,
// the Hessenberg reduction) against the literal statements: every row length
// up to two blocks of sixteen and a tail of one to four groups, the last of
// them full or of one to three lanes; a few terms, each added with its sign
// or negated; rows of the terms laid out forward, with a gap, or backward;
// the bounded form where its bounds hold (moderate elements); elsewhere zero
// multipliers and elements, small integers and halves (exact sums, exact
// midpoints, exact cancellations to zero), sums near a midpoint, and the
// ends of the element range, where the narrowing flushes to zero or raises
// the overflow. The elements after the row must stay as they were.
TEST(AddProductsNarrowed, AgreesWithTheLiteralStatements) {
  std::mt19937_64 gen(27182);
  for (int round = 0; round < 8000; ++round) {
    const int n = round % 37, count = int(gen() % 7);
    const bool moderate = round % 3 == 0, negate = gen() % 2 == 0;
    auto element = [&] {
      if (moderate) return RandomElement(gen, -30, 30);
      switch (gen() % 6) {
        case 0:
          return Real();
        case 1:
        case 2:
          return Real(Extended(int(gen() % 19) - 9) * (gen() % 2 ? 1 : 0.5L));
        case 3:
          return gen() % 2 ? RandomElement(gen, -127, -110) : RandomElement(gen, 110, 126);
        default:
          return RandomElement(gen, -20, 20);
      }
    };
    // Row k of the terms at x + k stride: rows of n elements, a gap of up
    // to two, or the same taken from the last row back.
    const std::ptrdiff_t rowLength = n + int(gen() % 3);
    const bool backward = gen() % 4 == 0;
    const std::ptrdiff_t stride = backward ? -rowLength : rowLength;
    std::vector<Real> terms(std::max<std::ptrdiff_t>(count, 1) * rowLength), f(count);
    for (auto& v : terms) v = element();
    for (auto& v : f) v = element();
    const Real* x = backward ? terms.data() + (count - 1) * rowLength : terms.data();
    constexpr int kAfter = 5;
    std::vector<Real> y(n + kAfter);
    for (auto& v : y) v = element();
    // Sums of the first term near a midpoint of the element grid.
    if (!moderate && count > 0 && gen() % 3 == 0)
      for (int j = 0; j < n; ++j) {
        const Extended product = (negate ? -Extended(f[0]) : Extended(f[0])) * Extended(x[j]);
        const Extended unit53 = std::ldexp(std::fabs(product), -53);
        const Extended target = MidpointAbove(RandomElement(gen, -10, 10));
        if (std::fabs(target - product) < 1e38L)
          y[j] = Real(target - product + unit53 * Extended(int(gen() % 9) - 4) / 2);
      }
    std::vector<Real> expected = y;
    bool overflow = false;
    try {
      for (int k = 0; k < count; ++k) {
        const Extended fk = negate ? -Extended(f[k]) : Extended(f[k]);
        for (int j = 0; j < n; ++j)
          expected[j] = Real(fk * Extended(x[k * stride + j]) + Extended(expected[j]));
      }
    } catch (const EOverflow&) {
      overflow = true;
    }
    if (overflow) {
      EXPECT_THROW(AddProductsNarrowed(y.data(), f.data(), x, stride, count, n, negate), EOverflow)
          << "round " << round;
      continue;
    }
    AddProductsNarrowed(y.data(), f.data(), x, stride, count, n, negate, moderate);
    for (int j = 0; j < n + kAfter; ++j)
      ASSERT_EQ(y[j].Bytes(), expected[j].Bytes())
          << "round " << round << " n " << n << " lane " << j;
  }
}

// The magnitudes of the pivot search and the elimination's bounds, for every
// length up to three groups of four and a tail, with zeros anywhere, at the
// ends of the element range and of both signs.
TEST(LineMagnitudes, AgreeWithTheElementByElementForms) {
  std::mt19937_64 gen(4711);
  const Real smallest = Real::FromBytes({1, 0, 0, 0, 0, 0});
  const Real largest = Real::FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  for (int round = 0; round < 4000; ++round) {
    const int n = round % 16;
    std::vector<Real> x(n);
    for (auto& v : x) {
      const int kind = int(gen() % 6);
      v = kind == 0   ? Real()
          : kind == 1 ? (gen() % 2 ? smallest : Real(-Extended(largest)))
                      : RandomElement(gen, -120, 120);
    }
    if (round % 7 == 0) std::fill(x.begin(), x.end(), Real());
    double large = 0, small = HUGE_VAL;
    for (Real v : x) {
      const double a = std::fabs(v.AsDouble());
      large = std::max(large, a);
      if (a != 0) small = std::min(small, a);
    }
    ASSERT_EQ(LargestMagnitude(x.data(), n), large) << n;
    ASSERT_EQ(SmallestNonZeroMagnitude(x.data(), n), small) << n;
  }
  EXPECT_EQ(SmallestNonZeroMagnitude(nullptr, 0), HUGE_VAL);
}

TEST(AddMultipleNarrowed, ExactMidpointsRoundAwayFromZero) {
  // y + f x = 1 + 2^-40 exactly, in every lane and in the scalar tail.
  const Extended kTwo40 = std::ldexp(1.0L, -40);
  ExpectKernelExact(std::vector<Real>(7, Real(1.0L)), std::vector<Real>(7, Real(kTwo40)), 1);
  ExpectKernelExact(std::vector<Real>(5, Real(-1.0L)), std::vector<Real>(5, Real(kTwo40)), -1);
  // Ends of the element range: underflow to zero and overflow.
  ExpectKernelExact(std::vector<Real>(4, Real()),
                    std::vector<Real>(4, Real(std::ldexp(1.0L, -100))), std::ldexp(1.0L, -100));
  std::vector<Real> y(4, Real(1e38L)), x(4, Real(1e38L));
  EXPECT_THROW(AddMultipleNarrowed(y.data(), x.data(), 10, 4), EOverflow);
}

// Values that stress the narrowing: random magnitudes over the whole range,
// exact midpoints of the 40-bit grid, values next to them, powers of two and
// the ends of the range.
std::vector<Extended> NarrowingSamples() {
  std::mt19937_64 gen(17);
  std::vector<Extended> v;
  for (int k = 0; k < 20000; ++k) {
    const Extended mantissa = 1 + Extended(gen() >> 1) / 9223372036854775808.0L;
    const int exponent = static_cast<int>(gen() % 300) - 150;
    const Extended x = std::ldexp(mantissa, exponent) * ((gen() & 1) ? -1 : 1);
    v.push_back(x);
    // The midpoint above the element value nearest x, and its neighbours.
    if (std::fabs(x) >= 1e38L) continue;
    const Extended e = Real(x);
    if (e != 0) {
      const Extended half = std::ldexp(1.0L, std::ilogb(e) - 40);
      v.push_back(e + half);
      v.push_back(std::nextafter(e + half, 0.0L));
      v.push_back(std::nextafter(e + half, 1e300L));
    }
  }
  for (int e : {-129, -128, -127, -1, 0, 1, 126, 127}) {
    v.push_back(std::ldexp(1.0L, e));
    v.push_back(-std::ldexp(1.0L, e));
    v.push_back(std::nextafter(std::ldexp(1.0L, e), 0.0L));
  }
  // Next to the top of the range: the midpoint below 2^127 and a value above
  // it, which rounds up to 2^127 and overflows.
  for (int e : {86, 85}) {
    v.push_back(std::ldexp(1.0L, 127) - std::ldexp(1.0L, e));
    v.push_back(-(std::ldexp(1.0L, 127) - std::ldexp(1.0L, e)));
  }
  v.push_back(0.0L);
  v.push_back(-0.0L);
  v.push_back(std::ldexp(1.0L, -2000));
  return v;
}

TEST(NarrowInline, AgreesWithTheNarrowingBitForBit) {
  for (const Extended x : NarrowingSamples()) {
    double expected = 0;
    bool overflow = false;
    try {
      expected = Real(x).AsDouble();
    } catch (const EOverflow&) {
      overflow = true;
    }
    if (overflow) {
      EXPECT_THROW(NarrowInline(x), EOverflow);
    } else {
      EXPECT_EQ(NarrowInline(x).AsDouble(), expected) << static_cast<double>(x);
    }
  }
  EXPECT_THROW(NarrowInline(std::ldexp(1.0L, 200)), EOverflow);
}

// Element values with many kinds of relation between the two products:
// random, equal and opposite (cancellation), exact ties, zeros.
struct TwoProductData {
  std::vector<Real> a, b;
  Real x, y;
};

std::vector<TwoProductData> TwoProductSamples() {
  std::mt19937_64 gen(23);
  auto element = [&](int spread) {
    const Extended m = 1 + Extended(gen() >> 1) / 9223372036854775808.0L;
    const int e = spread == 0 ? 0 : static_cast<int>(gen() % (2 * spread)) - spread;
    return Real(std::ldexp(m, e) * ((gen() & 1) ? -1 : 1));
  };
  std::vector<TwoProductData> cases;
  // Spreads of the exponents up to 2^+-40: products, sums and the quotient
  // below stay inside the element range.
  for (int spread : {0, 3, 20, 40}) {
    for (int k = 0; k < 60; ++k) {
      TwoProductData d;
      d.x = element(spread);
      d.y = (k % 5 == 0) ? Real(1.0L) : element(spread);
      for (int i = 0; i < 37; ++i) {
        d.a.push_back(element(spread));
        switch (gen() % 5) {
          case 0:  // x a + y b cancels to nothing or nearly so
            d.b.push_back(Real(-Extended(d.x) * d.a.back() / Extended(d.y)));  // within range
            break;
          case 1:  // short values: exact sums, ties
            d.b.push_back(Real(Extended(static_cast<int>(gen() % 2001) - 1000) / 8));
            d.a.back() = Real(Extended(static_cast<int>(gen() % 2001) - 1000) / 16);
            break;
          case 2:
            d.b.push_back(Real());
            break;
          default:
            d.b.push_back(element(spread));
        }
      }
      cases.push_back(d);
    }
  }
  return cases;
}

TEST(TwoProductsNarrowed, AgreesWithTheExtendedFormBitForBit) {
  for (const TwoProductData& d : TwoProductSamples()) {
    const auto n = static_cast<std::int32_t>(d.a.size());
    std::vector<Real> p(d.a.size());
    TwoProductsNarrowed(p.data(), d.a.data(), d.x, d.b.data(), d.y, n);
    // In place: the result may be written over b.
    std::vector<Real> inPlace = d.b;
    TwoProductsNarrowed(inPlace.data(), d.a.data(), d.x, inPlace.data(), d.y, n);
    for (std::int32_t i = 0; i < n; ++i) {
      const Real expected(Extended(d.x) * Extended(d.a[i]) + Extended(d.y) * Extended(d.b[i]));
      ASSERT_EQ(p[i].AsDouble(), expected.AsDouble())
          << "x " << d.x.AsDouble() << " a " << d.a[i].AsDouble() << " y " << d.y.AsDouble()
          << " b " << d.b[i].AsDouble();
      ASSERT_EQ(inPlace[i].AsDouble(), expected.AsDouble());
    }
  }
}

TEST(TwoProductsNarrowed, OverflowIsRaised) {
  const std::vector<Real> a(8, Real(std::ldexp(1.0L, 100))), b(8, Real());
  std::vector<Real> p(8);
  EXPECT_THROW(
      TwoProductsNarrowed(p.data(), a.data(), Real(std::ldexp(1.0L, 100)), b.data(), Real(1.0L), 8),
      EOverflow);
}

// Two lines of n elements laid out as columns of a row-major block of
// `step` columns (step 1: two plain lines), so that the kernels see both the
// contiguous and the strided form; of elements, or of their error bounds.
template <class T>
struct TwoLinesOf {
  std::vector<T> block;
  std::ptrdiff_t step;
  T& a(std::size_t i) { return block[i * std::size_t(step)]; }
  T& b(std::size_t i) { return block[i * std::size_t(step) + (step == 1 ? block.size() / 2 : 1)]; }
  T* first() { return &a(0); }
  T* second() { return &b(0); }
};
using TwoLines = TwoLinesOf<Real>;
// The error bounds of two lines, laid out as the lines are.
using TwoBounds = TwoLinesOf<double>;

TwoLines Lines(std::size_t n, std::ptrdiff_t step) {
  return {std::vector<Real>(n * std::size_t(step == 1 ? 2 : step)), step};
}

// Coefficients of the rotations the line operations make: Givens pairs of
// element values, cos and sin of angles, Jacobi pairs from an element
// tangent, and the identity.
TRotation RandomRotation(std::mt19937_64& gen, bool rows) {
  Extended c = 1, s = 0;
  switch (gen() % 4) {
    case 0: {
      const Extended x = RandomElement(gen, -30, 30), y = RandomElement(gen, -30, 30);
      const Extended r = std::sqrt(x * x + y * y);
      c = x / r;
      s = -y / r;
      break;
    }
    case 1: {
      const Extended angle = Extended(gen() % 100000) / 1000;
      c = std::cos(angle);
      s = std::sin(angle);
      break;
    }
    case 2: {
      const Extended t = RandomElement(gen, -8, 3);
      c = 1 / std::sqrt(t * t + 1);
      s = t * c;
      break;
    }
    default:
      break;
  }
  return rows ? TRotation{c, -s, s, c} : TRotation{c, s, -s, c};
}

// v narrowed, or zero where it is too large for the tests' sums (or not
// finite).
Real WithinRange(Extended v) { return std::fabs(v) < 0x1p100L ? Real(v) : Real(); }

// A factor 1 +- 2^-k, k = first ... last: with it one term cancels all but
// 2^-k of the other. From 2^-8 to 2^-11 the Extended roundings stray by a few
// units of the 53rd bit; beyond, the vector forms must leave the sum alone.
Extended PartialCancellation(std::mt19937_64& gen, int first = 8, int last = 11) {
  return 1 + std::ldexp((gen() & 1) ? 1.0L : -1.0L, -first - int(gen() % (last - first + 1)));
}

TEST(RotateNarrowed, AgreesWithTheExtendedFormBitForBit) {
  std::mt19937_64 gen(20261224);
  for (int round = 0; round < 40000; ++round) {
    const std::size_t n = 1 + gen() % 40;
    const std::ptrdiff_t step = round % 3 == 0 ? 5 : 1;
    const TRotation r = RandomRotation(gen, round % 2 == 0);
    TwoLines lines = Lines(n, step);
    for (std::size_t i = 0; i < n; ++i) {
      lines.a(i) = RandomElement(gen, -40, 40);
      switch (gen() % 7) {
        case 0:  // the first statement cancels, or nearly
          lines.b(i) = WithinRange(-r.aa * Extended(lines.a(i)) / r.ab *
                                   (1 + Extended(int(gen() % 5) - 2) * 0x1p-40L));
          break;
        case 1:
          lines.b(i) =
              WithinRange(-r.aa * Extended(lines.a(i)) / r.ab * PartialCancellation(gen, 8, 30));
          break;
        case 2:
          lines.b(i) = Real();
          break;
        case 3:  // short values: exact products, sums on midpoints
          lines.a(i) = Real(Extended(int(gen() % 2001) - 1000) / 16);
          lines.b(i) = Real(Extended(int(gen() % 2001) - 1000) / 8);
          break;
        default:
          lines.b(i) = RandomElement(gen, -40, 40);
      }
    }
    TwoLines before = lines;
    RotateNarrowed(lines.first(), lines.second(), step, std::int32_t(n), r);
    for (std::size_t i = 0; i < n; ++i) {
      const Extended u = before.a(i), v = before.b(i);
      ASSERT_EQ(lines.a(i).AsDouble(), Real(r.aa * u + r.ab * v).AsDouble())
          << "round " << round << " u=" << Hex(before.a(i)) << " v=" << Hex(before.b(i));
      ASSERT_EQ(lines.b(i).AsDouble(), Real(r.ba * u + r.bb * v).AsDouble())
          << "round " << round << " u=" << Hex(before.a(i)) << " v=" << Hex(before.b(i));
    }
  }
}

// True when the Extended value lies within 8 units of its 53rd bit of a
// midpoint of the element grid.
bool NearElementMidpoint(Extended v) {
  const auto low = std::bit_cast<std::uint64_t>(double(v)) & 0x1FFF;
  return low >= 0x1000 - 8 && low <= 0x1000 + 8;
}

// Fills `lanes` pairs (a, b) of the lines with pairs from `pair` whose sum
// lies near a midpoint (found by trying); false when too few were found.
template <class Pair>
bool FillNearMidpoints(TwoLines& lines, std::size_t lanes, Pair pair) {
  std::size_t found = 0;
  for (int attempt = 0; found < lanes && attempt < 200000; ++attempt) {
    const auto [a, b, sum] = pair();
    if (!NearElementMidpoint(sum)) continue;
    lines.a(found) = a;
    lines.b(found) = b;
    ++found;
  }
  return found == lanes;
}

// The hardest cases for the vector forms: sums after a partial cancellation
// that land near a midpoint.
TEST(RotateNarrowed, AgreesNearMidpointsAfterCancellation) {
  std::mt19937_64 gen(5151);
  constexpr std::size_t kLanes = 8;
  int rounds = 0;
  for (int tries = 0; rounds < 600 && tries < 100000; ++tries) {
    const TRotation r = RandomRotation(gen, true);
    if (r.ab == 0) continue;
    TwoLines lines = Lines(kLanes, 1);
    const bool filled = FillNearMidpoints(lines, kLanes, [&] {
      const Real u = RandomElement(gen, -20, 20);
      const Real v = WithinRange(-r.aa * Extended(u) / r.ab * PartialCancellation(gen));
      return std::tuple{u, v, r.aa * Extended(u) + r.ab * Extended(v)};
    });
    if (!filled) continue;
    ++rounds;
    TwoLines before = lines;
    RotateNarrowed(lines.first(), lines.second(), 1, kLanes, r);
    for (std::size_t i = 0; i < kLanes; ++i) {
      const Extended u = before.a(i), v = before.b(i);
      ASSERT_EQ(lines.a(i).AsDouble(), Real(r.aa * u + r.ab * v).AsDouble())
          << "u=" << Hex(before.a(i)) << " v=" << Hex(before.b(i));
    }
  }
  EXPECT_EQ(rounds, 600);
}

TEST(RotateNarrowed, OverflowIsRaised) {
  for (std::ptrdiff_t step : {1, 3}) {
    TwoLines lines = Lines(9, step);
    for (std::size_t i = 0; i < 9; ++i) lines.a(i) = lines.b(i) = Real(std::ldexp(1.9L, 126));
    const Extended c = std::sqrt(0.5L);
    EXPECT_THROW(RotateNarrowed(lines.first(), lines.second(), step, 9, TRotation{c, c, -c, c}),
                 EOverflow);
  }
}

TwoBounds BoundsOf(const TwoLines& lines) {
  return {std::vector<double>(lines.block.size()), lines.step};
}

// A bound for an element v: none, its rounding, or up to 2^30 times that.
double RandomBound(std::mt19937_64& gen, Real v) {
  switch (gen() % 3) {
    case 0:
      return 0;
    case 1:
      return TMassiv::InputError(v);
    default:
      return std::ldexp(TMassiv::InputError(v), int(gen() % 31));
  }
}

// Runs the combining kernel with the cancellation rule on the lines (a: the
// target, b: the line added) and compares values and bounds with the rule.
void ExpectCancelledSums(TwoLines& lines, TwoBounds& bounds, Extended f, double fError,
                         std::size_t n) {
  TwoLines before = lines;
  TwoBounds boundsBefore = bounds;
  AddMultipleCancelled(lines.first(), &bounds.a(0), lines.second(), &bounds.b(0), f, fError,
                       std::int32_t(n), lines.step);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [value, bound] = CombinedByTheRule(before.a(i), boundsBefore.a(i), before.b(i),
                                                  boundsBefore.b(i), f, fError);
    ASSERT_EQ(lines.a(i).AsDouble(), value.AsDouble())
        << "y=" << Hex(before.a(i)) << " x=" << Hex(before.b(i)) << " f=" << double(f);
    ASSERT_EQ(bounds.a(i), bound) << "y=" << Hex(before.a(i)) << " x=" << Hex(before.b(i));
    ASSERT_EQ(lines.b(i).AsDouble(), before.b(i).AsDouble());
    ASSERT_EQ(bounds.b(i), boundsBefore.b(i));
  }
}

// The combining kernel with the cancellation rule, on plain lines and on two
// columns of a block, against the rule written out: sums that cancel to
// rounding units against bounds from none to 2^30 roundings, sums near the
// share CancelShare, and others.
TEST(AddMultipleCancelled, AgreesWithTheRule) {
  std::mt19937_64 gen(77);
  int zeros = 0, kept = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::size_t n = 1 + gen() % 30;
    const std::ptrdiff_t step = round % 2 == 0 ? 4 : 1;
    const Real element = RandomElement(gen, -20, 20);
    const Extended f =
        round % 3 == 0 ? Extended(element) : -Extended(RandomElement(gen, -5, 5)) / element;
    const double fError = std::ldexp(std::fabs(static_cast<double>(f)), -int(gen() % 64));
    TwoLines lines = Lines(n, step);  // a: the target y, b: the added line x
    TwoBounds bounds = BoundsOf(lines);
    for (std::size_t i = 0; i < n; ++i) {
      lines.b(i) = gen() % 3 == 0 ? Real() : RandomElement(gen, -30, 30);
      const Extended product = f * Extended(lines.b(i));
      switch (gen() % 5) {
        case 0:  // cancels to within a few units of the share
          lines.a(i) = Real(-product * (1 + Extended(int(gen() % 9) - 4) * 0x1p-22L));
          break;
        case 1:  // cancels to within rounding units
          lines.a(i) = Real(-product * (1 + Extended(int(gen() % 9) - 4) * 0x1p-40L));
          break;
        case 2:
          lines.a(i) = Real();
          break;
        case 3:
          lines.a(i) = WithinRange(-product * PartialCancellation(gen, 8, 30));
          break;
        default:
          lines.a(i) = RandomElement(gen, -30, 30);
      }
      bounds.a(i) = RandomBound(gen, lines.a(i));
      bounds.b(i) = RandomBound(gen, lines.b(i));
    }
    TwoLines start = lines;
    ExpectCancelledSums(lines, bounds, f, fError, n);
    if (HasFailure()) return;
    for (std::size_t i = 0; i < n; ++i)
      if (!start.b(i).IsZero() && !start.a(i).IsZero()) (lines.a(i).IsZero() ? zeros : kept)++;
  }
  // Both outcomes were met many times.
  EXPECT_GT(zeros, 10000);
  EXPECT_GT(kept, 10000);
}

TEST(AddMultipleCancelled, AgreesNearMidpointsAfterCancellation) {
  std::mt19937_64 gen(6161);
  constexpr std::size_t kLanes = 8;
  int rounds = 0;
  for (int tries = 0; rounds < 600 && tries < 100000; ++tries) {
    const Real element = RandomElement(gen, -20, 20);
    const Extended f =
        tries % 2 == 0 ? Extended(element) : -Extended(RandomElement(gen, -5, 5)) / element;
    TwoLines lines = Lines(kLanes, tries % 3 == 0 ? 3 : 1);  // a: the target y, b: x
    const bool filled = FillNearMidpoints(lines, kLanes, [&] {
      const Real x = RandomElement(gen, -20, 20);
      const Real y = WithinRange(-f * Extended(x) * PartialCancellation(gen));
      return std::tuple{y, x, f * Extended(x) + Extended(y)};
    });
    if (!filled) continue;
    ++rounds;
    TwoBounds bounds = BoundsOf(lines);
    for (std::size_t i = 0; i < kLanes; ++i) {
      bounds.a(i) = TMassiv::InputError(lines.a(i));
      bounds.b(i) = TMassiv::InputError(lines.b(i));
    }
    ExpectCancelledSums(lines, bounds, f, 0, kLanes);
    if (HasFailure()) return;
  }
  EXPECT_EQ(rounds, 600);
}

}  // namespace
}  // namespace zv
