// The exact values the line kernels carry beside the elements: where known
// they decide what the cancellation rule cannot (a leftover cleaned, a true
// value kept), where unknown the rule's outcome stands bit for bit, and the
// steps that are not rational leave them unknown.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Mass2D/ExactValue.h"
#include "Mass2D/LineKernels.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/Operations.h"

namespace zv {
namespace {

using Q = TExactValue;

constexpr double kTiny = 0x1p-30;
constexpr ExactInt kTwo30 = ExactInt(1) << 30;
constexpr ExactInt kTwo64 = ExactInt(1) << 64;

bool SameExact(const Q& a, const Q& b) { return a.Known() == b.Known() && (!a.Known() || a == b); }

// Row 2 less row 1 at column 2, where row 1 is (1, 1) as typed and row 2
// holds (1, value) with the given bound and exact value: the combination
// cancels to `value` - 1.
struct CancellationCase {
  const char* name;
  double error;  // bound of element (2, 2)
  Q exact;       // its exact value
  Q ratio;       // the exact value of the multiple
  double expected;
  double ruleAlone;  // what the rule gives without exact values
};

TEST(ExactKernelsTest, KnownExactValuesOverrideTheRuleAndUnknownOnesLeaveIt) {
  const Q truth = Q::Of(kTwo30 + 1, kTwo30);  // 1 + 2^-30 exactly
  const CancellationCase cases[] = {
      // A bound as large as the result: the rule takes it for a leftover.
      {"true value kept", 1e-6, truth, Q::Of(-1), kTiny, 0},
      // A bound far below the result: the rule keeps it, but exactly it is 1.
      {"leftover cleaned", 1e-15, Q::Of(1), Q::Of(-1), 0, kTiny},
      {"unknown element", 1e-6, Q(), Q::Of(-1), 0, 0},
      {"unknown multiple", 1e-15, Q::Of(1), Q(), kTiny, kTiny},
  };
  for (const CancellationCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool withExact : {true, false}) {
      TMassiv A(2, 2);
      A.KeepErrors();
      for (std::int32_t j = 1; j <= 2; ++j) A.SetElement(1, j, 1.0L);
      A.SetElement(2, 1, 1.0L);
      A.SetElement(2, 2, 1.0L + kTiny, c.error, c.exact);
      AddRowMultiple(A, 1, 2, -1, 0, withExact ? c.ratio : Q());
      EXPECT_EQ(A.Element(2, 2).AsDouble(), withExact ? c.expected : c.ruleAlone) << withExact;
      EXPECT_EQ(A.Element(2, 1).AsDouble(), 0);
      if (withExact && c.exact.Known() && c.ratio.Known()) {
        EXPECT_TRUE(SameExact(A.ElementExact(2, 2), c.exact - Q::Of(1)));
      }
      // A value the exact one cleaned has no error left; a kept one its
      // bound.
      if (A.Element(2, 2).IsZero()) {
        EXPECT_EQ(A.ElementError(2, 2), 0);
      }
    }
  }
}

// Parts that overflow the rational make the exact value unknown, and the
// rule decides as it would without exact values: no zero is claimed.
TEST(ExactKernelsTest, AnOverflowingExactValueBecomesUnknown) {
  for (bool columns : {false, true}) {
    TMassiv A(2, 2);
    A.KeepErrors();
    // Denominators of 2^64 - 1 and 2^64 + 1: their difference needs about
    // 2^128.
    const Q near = Q::Of(kTwo64, kTwo64 - 1), far = Q::Of(kTwo64 + 2, kTwo64 + 1);
    auto at = [&](std::int32_t line, std::int32_t k, Real v, const Q& e) {
      if (columns)
        A.SetElement(k, line, v, TMassiv::InputError(v), e);
      else
        A.SetElement(line, k, v, TMassiv::InputError(v), e);
    };
    at(1, 1, 1.0L, Q::Of(1));
    at(1, 2, 1.0L + kTiny, near);
    at(2, 1, 1.0L, Q::Of(1));
    at(2, 2, 1.0L + 2 * kTiny, far);
    if (columns)
      AddColumnMultiple(A, 1, 2, -1, 0, Q::Of(-1));
    else
      AddRowMultiple(A, 1, 2, -1, 0, Q::Of(-1));
    EXPECT_EQ(A.Element(2, 2).AsDouble(), kTiny) << columns;
    EXPECT_FALSE(A.ElementExact(2, 2).Known()) << columns;
    EXPECT_TRUE(SameExact(columns ? A.ElementExact(1, 2) : A.ElementExact(2, 1), Q::Of(0)))
        << columns;
  }
}

// Hand-set elements stand for their decimals, and the exact values follow
// division, scaling, sums and means; moves carry them.
TEST(ExactKernelsTest, ExactValuesFollowTheRationalSteps) {
  TMassiv A(2, 3);
  const double rows[2][3] = {{3, 0.1, -2.5}, {0.7, 0.2, 1}};
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t j = 1; j <= 3; ++j) A.SetElement(i, j, rows[i - 1][j - 1]);
  DivideLine(A, LineKind::Rows, 1, A.Element(1, 1), 0, 1, A.ElementExact(1, 1));
  EXPECT_TRUE(SameExact(A.ElementExact(1, 1), Q::Of(1)));
  EXPECT_TRUE(SameExact(A.ElementExact(1, 2), Q::Of(1, 30)));
  EXPECT_TRUE(SameExact(A.ElementExact(1, 3), Q::Of(-5, 6)));
  ScaleLine(A, LineKind::Columns, 2, 0.3L);  // a typed factor
  EXPECT_TRUE(SameExact(A.ElementExact(1, 2), Q::Of(1, 100)));
  EXPECT_TRUE(SameExact(A.ElementExact(2, 2), Q::Of(3, 50)));
  ExchangeLines(A, LineKind::Rows, 1, 2);
  EXPECT_TRUE(SameExact(A.ElementExact(2, 3), Q::Of(-5, 6)));
  EXPECT_TRUE(SameExact(A.ElementExact(1, 1), Q::Of(7, 10)));
  MoveColumn(A, 3, 1);
  EXPECT_TRUE(SameExact(A.ElementExact(2, 1), Q::Of(-5, 6)));

  TMassiv S(2, 2);
  S.SetElement(1, 2, 0.1L);
  S.SetElement(2, 1, 0.4L);
  Symmetrize(S);
  EXPECT_TRUE(SameExact(S.ElementExact(1, 2), Q::Of(1, 4)));
  EXPECT_TRUE(SameExact(S.ElementExact(2, 1), Q::Of(1, 4)));
  // A computed third, whose own decimal would be unknown, moves with its
  // exact value.
  const Real third = Real(1.0L / 3);
  S.SetElement(1, 2, third, TMassiv::InputError(third), Q::Of(1, 3));
  TransposeInPlace(S);
  EXPECT_TRUE(SameExact(S.ElementExact(2, 1), Q::Of(1, 3)));
  EXPECT_TRUE(SameExact(S.ElementExact(1, 2), Q::Of(1, 4)));
  EXPECT_FALSE(ExactOfElement(third).Known());
}

// A mirrored pair of differently rounded thirds of opposite signs: their
// mean is exactly 0 and is stored as 0; without exact values (unknown) the
// rounded mean stands.
TEST(ExactKernelsTest, AnExactlyOppositePairHasAZeroMean) {
  const Real third = Real(1.0L / 3);
  const Real other = Real(-(1.0L / 3 + 0x1p-41L));  // one unit of the format away
  ASSERT_NE(Extended(third), -Extended(other));
  for (const bool known : {true, false}) {
    TMassiv S(2, 2);
    S.KeepErrors();
    S.SetElement(1, 2, third, TMassiv::InputError(third), known ? Q::Of(1, 3) : Q());
    S.SetElement(2, 1, other, TMassiv::InputError(other), known ? Q::Of(-1, 3) : Q());
    Symmetrize(S);
    const Real rounded = Real((Extended(third) + Extended(other)) / 2);
    EXPECT_EQ(S.Element(1, 2).AsDouble(), known ? 0.0 : rounded.AsDouble()) << known;
    EXPECT_EQ(S.Element(2, 1).AsDouble(), S.Element(1, 2).AsDouble()) << known;
    EXPECT_EQ(known, S.ElementExact(1, 2).Known() && S.ElementExact(1, 2).IsZero());
  }
}

// Two differently rounded copies of 1/3, whose exact values are both 1/3:
// their difference is exactly 0, their sum keeps 2/3 and their product 1/9.
TEST(ExactKernelsTest, LineArithmeticCarriesExactValues) {
  TMassiv A(2, 1);
  A.KeepExact();
  const Real third = Real(1.0L / 3), otherThird = Real(1 - Extended(Real(2.0L / 3)));
  ASSERT_NE(third.AsDouble(), otherThird.AsDouble());
  A.SetElement(1, 1, third, TMassiv::InputError(third), Q::Of(1, 3));
  A.SetElement(2, 1, otherThird, 1e-20, Q::Of(1, 3));  // a bound the rule cannot use
  struct Row {
    TLineOperation op;
    Q exact;
  };
  for (const Row& r : {Row{loDifference, Q::Of(0)}, Row{loSum, Q::Of(2, 3)},
                       Row{loProduct, Q::Of(1, 9)}, Row{loQuotient, Q()}}) {
    TMassiv R(1, 1);
    LineArithmetic(A, R, r.op, 1, 2, LineKind::Rows);
    EXPECT_TRUE(SameExact(R.ElementExact(1, 1), r.exact)) << int(r.op);
    if (r.op == loDifference) {
      EXPECT_EQ(R.Element(1, 1).AsDouble(), 0);
    }
  }
}

// Rotations and reflections are not rational: their results' exact values
// are unknown (the bound rule decides for them from then on); the identity
// rotation changes nothing.
TEST(ExactKernelsTest, RotationsAndReflectionsLeaveExactValuesUnknown) {
  auto store = [] {
    auto A = std::make_unique<TMassiv>(2, 2);
    A->SetElement(1, 1, 3.0L);
    A->SetElement(1, 2, 1.0L);
    A->SetElement(2, 1, 4.0L);
    A->SetElement(2, 2, 2.0L);
    return A;
  };
  auto rotated = store();
  const TGivens g = GivensParameters(*rotated, LineKind::Rows, 1, 2, 1);
  RotateRows(*rotated, 1, 2, g.c, g.s, g.error);
  auto columns = store();
  RotateColumns(*columns, 1, 2, g.c, g.s, g.error);
  auto identity = store();
  RotateRows(*identity, 1, 2, 1, 0);
  auto reflected = store();
  const std::int32_t none[] = {0};
  auto V = HouseholderVector(*reflected, LineKind::Columns, 1, 1, std::span(none, 0));
  ReflectRows(*V, *reflected, 0);
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t j = 1; j <= 2; ++j) {
      EXPECT_FALSE(rotated->ElementExact(i, j).Known()) << i << "," << j;
      EXPECT_FALSE(columns->ElementExact(i, j).Known()) << i << "," << j;
      EXPECT_FALSE(reflected->ElementExact(i, j).Known()) << i << "," << j;
      EXPECT_TRUE(identity->ElementExact(i, j).Known()) << i << "," << j;
    }
}

// A line whose exact values an unknown multiple made unknown is passed over
// by the next such step; an element set since, or made exact by a step across
// it, must still be made unknown by it, never keep a stale exact value.
TEST(ExactKernelsTest, AnElementSetInAnUnknownLineIsForgottenAgain) {
  TMassiv A(3, 3);
  for (std::int32_t i = 1; i <= 3; ++i)
    for (std::int32_t j = 1; j <= 3; ++j) A.SetElement(i, j, Extended(i + 2 * j));
  const Extended third = 1.0L / 3;
  // Row 3 and column 3 wholly unknown.
  AddRowMultiple(A, 1, 3, third);
  AddColumnMultiple(A, 1, 3, third);
  for (std::int32_t k = 1; k <= 3; ++k) {
    ASSERT_FALSE(A.ElementExact(3, k).Known());
    ASSERT_FALSE(A.ElementExact(k, 3).Known());
  }
  // Typed into row 3 and column 3; then an exact step leaves an exact 0 in
  // column 3 (row 2 less row 1: 7 - 7).
  A.SetElement(3, 1, 5.0L);
  A.SetElement(1, 3, 7.0L);
  A.SetElement(2, 3, 7.0L);
  AddRowMultiple(A, 1, 2, -1, 0, Q::Of(-1));
  ASSERT_TRUE(SameExact(A.ElementExact(2, 3), Q::Of(0)));
  ASSERT_TRUE(SameExact(A.ElementExact(3, 1), Q::Of(5)));
  // Halves, so that a stale state would show: the results read as short
  // decimals (5.5), which a hand-set element would stand for.
  AddRowMultiple(A, 2, 3, 0.5L);
  AddColumnMultiple(A, 1, 3, 0.5L);
  EXPECT_FALSE(A.ElementExact(3, 1).Known());
  EXPECT_FALSE(A.ElementExact(2, 3).Known());
}

// The aids of a store of another shape with as many elements (a reshaped
// result): the values and states move by position, but the flags of wholly
// unknown lines describe the other shape's lines and must not come along.
TEST(ExactKernelsTest, AidsCopiedAcrossShapesLeaveNoStaleLineFlags) {
  TMassiv A(2, 3);
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t j = 1; j <= 3; ++j) A.SetElement(i, j, Extended(i + 2 * j));
  AddRowMultiple(A, 1, 2, 1.0L / 3);  // row 2 of A wholly unknown
  TMassiv B(3, 2);
  for (std::int32_t p = 0; p < 6; ++p)
    B.SetElement(p / 2 + 1, p % 2 + 1, A.Element(p / 3 + 1, p % 3 + 1));
  B.CopyErrors(A);
  // B(2, 1) is A(1, 3), typed as 7; row 2 of B is not wholly unknown.
  ASSERT_TRUE(SameExact(B.ElementExact(2, 1), Q::Of(7)));
  ASSERT_FALSE(B.ElementExact(2, 2).Known());
  // 7 + 3 / 2 reads as the decimal 8.5, which a stale hand-set state would
  // claim; the step's multiple is unknown, so the result must be.
  AddRowMultiple(B, 1, 2, 0.5L);
  EXPECT_EQ(B.Element(2, 1).AsDouble(), 8.5);
  EXPECT_FALSE(B.ElementExact(2, 1).Known());
}

}  // namespace
}  // namespace zv
