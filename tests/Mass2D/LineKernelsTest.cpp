/*
 * Runs the line kernels on small stores with hand-worked numbers and checks elements, error
 * bounds, returned rows and raised errors. A test typically builds a TMassiv with Make, calls one
 * or more kernels, and reads the lines back through Row and Column as doubles. The parameter
 * kernels (GaussRatio, GivensParameters, JacobiParameters, HouseholderVector) only supply numbers;
 * a second kernel then applies them, so their sign conventions have to fit together. Several tests
 * continue on the store a previous step left behind, because the error bound an element got there
 * decides whether a later difference counts as zero. Tables of named cases cover the edge cases,
 * and the last tests cover refused indices, limited reach and empty stores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LineKernels.h"
#include "Mass2D/Operations.h"

namespace zv {
namespace {

// A rows x cols store filled row by row from values.
std::unique_ptr<TMassiv> Make(std::int32_t rows, std::int32_t cols, std::int32_t rightCount,
                              std::initializer_list<Extended> values) {
  // cols counts the whole width. With rightCount 1 a width of 4 means two coefficient columns, the
  // relation column 3 and one right-hand column 4.
  auto m = std::make_unique<TMassiv>(rows, cols, rightCount);
  std::int32_t p = 0;
  for (Extended v : values) {
    // p runs from 0 while elements are numbered from 1: in a store 4 wide, p = 5 goes to row 5 / 4
    // + 1 = 2, column 5 % 4 + 1 = 2. Each value is rounded to the element type here, so
    // expectations for values such as 1e-30 have to be rounded as well.
    m->SetElement(p / cols + 1, p % cols + 1, v);
    ++p;
  }
  return m;
}

// Takes in the relation and right-hand columns too, so a comparison with a full list also shows
// that a kernel left those columns as they should be.
std::vector<double> Row(const TMassiv& A, std::int32_t i) {
  std::vector<double> r;
  for (std::int32_t j = 1; j <= A.nCol(); ++j) r.push_back(A.Element(i, j).AsDouble());
  return r;
}

// Runs over all rows, including a last row that some kernels treat as the objective row.
std::vector<double> Column(const TMassiv& A, std::int32_t j) {
  std::vector<double> c;
  for (std::int32_t i = 1; i <= A.mRow(); ++i) c.push_back(A.Element(i, j).AsDouble());
  return c;
}

// googletest builds the test names from this, so the names within one table must differ and may
// hold only letters, digits and underscores.
template <typename T>
std::string NameOf(const testing::TestParamInfo<T>& info) {
  return info.param.name;
}

// ---------------------------------------------------------------- moving lines

struct MoveCase {
  const char* name;
  // Both numbers count from 1. The line taken from `from` ends up at place `to`, and the lines
  // between shift by one towards the gap.
  std::int32_t from;
  std::int32_t to;
  std::vector<double> order;  // the original line numbers in their new places
};

class LineKernelsMove : public testing::TestWithParam<MoveCase> {};

// One table serves both kernels: the same from and to must give the same order of lines, whether
// these are columns of A or rows of B.
TEST_P(LineKernelsMove, ColumnsAndRowsRotateTheSameWay) {
  const auto& c = GetParam();
  // Element (i, j) holds 10 * i + j, so every line is recognisable.
  auto A = std::make_unique<TMassiv>(4, 4, 1);  // relation column 3 takes part too
  auto B = std::make_unique<TMassiv>(4, 4, 0);
  for (std::int32_t i = 1; i <= 4; ++i)
    for (std::int32_t j = 1; j <= 4; ++j) {
      A->SetElement(i, j, 10 * i + j);
      B->SetElement(i, j, 10 * i + j);
    }
  MoveColumn(*A, c.from, c.to);
  MoveRow(*B, c.from, c.to);
  for (std::int32_t k = 1; k <= 4; ++k) {
    const double was = c.order[k - 1];
    EXPECT_EQ(Column(*A, k),
              (std::vector<double>{11 + was - 1, 21 + was - 1, 31 + was - 1, 41 + was - 1}))
        << "column " << k;
    EXPECT_EQ(Row(*B, k),
              (std::vector<double>{10 * was + 1, 10 * was + 2, 10 * was + 3, 10 * was + 4}))
        << "row " << k;
  }
}

// A move differs from an exchange once a line lies between the two places: 1 to 3 gives 2, 3, 1,
// 4, where an exchange would give 3, 2, 1, 4. For neighbours the two agree.
INSTANTIATE_TEST_SUITE_P(LineKernels, LineKernelsMove,
                         testing::Values(MoveCase{"forward", 1, 3, {2, 3, 1, 4}},
                                         MoveCase{"backward", 4, 2, {1, 4, 2, 3}},
                                         MoveCase{"first_to_last", 1, 4, {2, 3, 4, 1}},
                                         MoveCase{"onto_itself", 2, 2, {1, 2, 3, 4}},
                                         MoveCase{"neighbours", 3, 2, {1, 3, 2, 4}}),
                         NameOf<MoveCase>);

// An exchanged row takes its relation value along, since the relation belongs to the row;
// otherwise the two inequalities would swap their coefficients but not their directions.
TEST(LineKernelsExchange, RowsCarryTheirRelationAndColumnsAllRows) {
  auto A = Make(2, 4, 1,
                {1, 2, 1, 3,  //
                 4, 5, -1, 6});
  ExchangeLines(*A, LineKind::Rows, 1, 2);
  EXPECT_EQ(Row(*A, 1), (std::vector<double>{4, 5, -1, 6}));
  EXPECT_EQ(Row(*A, 2), (std::vector<double>{1, 2, 1, 3}));
  // Works on the rows as already exchanged: the first is now 4, 5, -1, 6, and swapping its ends
  // gives 6, 5, -1, 4. A coefficient column may be exchanged with a right-hand one.
  ExchangeLines(*A, LineKind::Columns, 1, 4);
  EXPECT_EQ(Row(*A, 1), (std::vector<double>{6, 5, -1, 4}));
  EXPECT_EQ(Row(*A, 2), (std::vector<double>{3, 2, 1, 1}));
}

// ---------------------------------------------------------- Gauss elimination

TEST(LineKernelsGauss, RatioOfTheTargetToThePivotInExtendedPrecision) {
  auto A = Make(2, 3, 0,
                {3, 6, 0,  //
                 1, 4, 5});
  // The arguments are pivot line, target line and the position within both. The ratio is positive
  // here, so a caller that wants to eliminate the target must pass its negative to AddRowMultiple:
  // 1 + (-1/3) * 3 = 0.
  EXPECT_EQ(GaussRatio(*A, LineKind::Rows, 1, 2, 1), 1.0L / 3.0L);  // A(2,1) / A(1,1), not narrowed
  EXPECT_EQ(GaussRatio(*A, LineKind::Rows, 1, 2, 2), 4.0L / 6.0L);
  EXPECT_EQ(GaussRatio(*A, LineKind::Columns, 1, 2, 2), 4.0L);  // A(2,2) / A(2,1)
  // The pivot line may come after the target: column 2 divides column 1 in row 1, 3 / 6.
  EXPECT_EQ(GaussRatio(*A, LineKind::Columns, 2, 1, 1), 0.5L);  // A(1,1) / A(1,2)
}

// Only the divisor matters for the error, and the dividend decides which one is raised: a non-zero
// value over zero is a division by zero, zero over zero is an invalid operation. A zero dividend
// over a non-zero pivot is an ordinary result.
TEST(LineKernelsGauss, ZeroDivisorIsThePlatformsFloatingPointError) {
  auto A = Make(2, 3, 0,
                {3, 6, 0,  //
                 1, 0, 0});
  EXPECT_EQ(GaussRatio(*A, LineKind::Rows, 1, 2, 2), 0);                  // 0 / 6
  EXPECT_THROW(GaussRatio(*A, LineKind::Columns, 2, 1, 2), EZeroDivide);  // A(2,1) / A(2,2) = 1 / 0
  EXPECT_THROW(GaussRatio(*A, LineKind::Rows, 1, 2, 3), EInvalidOp);      // 0 / 0
}

// The same cancellation table runs through AddRowMultiple on rows and through
// AddColumnMultiple on the transposed layout.
struct CancelCase {
  const char* name;
  // The combination tested is target + x * source, and expected is the element after its rounding
  // and after the cancellation rule, compared exactly.
  Extended target;
  Extended source;
  Extended x;
  Extended expected;
};

class LineKernelsCancellation : public testing::TestWithParam<CancelCase> {};

TEST_P(LineKernelsCancellation, RowAndColumnCombinationsCancelAlike) {
  const auto& c = GetParam();
  // Only the first column carries the case. The 7 and the 1 beside it fill the store and are not
  // looked at.
  auto rows = Make(2, 2, 0, {c.source, 7, c.target, 1});
  AddRowMultiple(*rows, 1, 2, c.x);
  EXPECT_EQ(Extended(rows->Element(2, 1)), c.expected);
  // The source went through the element type when it was set, so it is compared with its rounded
  // value and not with the literal.
  EXPECT_EQ(Extended(rows->Element(1, 1)), Extended(Real(c.source)))
      << "the source row is not changed";

  // The transposed layout: the source is at (1, 1) and the target at (1, 2), so the column kernel
  // meets the same pair of operands as the row kernel did.
  auto columns = Make(2, 2, 0, {c.source, c.target, 7, 1});
  AddColumnMultiple(*columns, 1, 2, c.x);
  EXPECT_EQ(Extended(columns->Element(1, 2)), c.expected);
}

// The operands here are set as typed, so each is within its own rounding
// (2^-40 of it) of what it stands for, and a combination of two of them
// within about 2^-39 of the larger.
INSTANTIATE_TEST_SUITE_P(
    LineKernels, LineKernelsCancellation,
    testing::Values(CancelCase{"exact_cancellation", 3, 3, -1, 0},
                    // 5e-13 is a rounding unit of 1: exactly zero.
                    CancelCase{"within_a_rounding_unit_becomes_zero", 1, 1, -0.9999999999995L, 0},
                    // 2e-12 is more than the roundings of two typed ones can
                    // leave: a true result.
                    CancelCase{"beyond_the_roundings_stays", 1, 1, -0.999999999998L,
                               Extended(Real(1 - 0.999999999998L))},
                    CancelCase{"within_the_roundings_becomes_zero", 1, 1, -1 + 0x1p-41L, 0},
                    // The roundings are a share of the operands: tiny and
                    // huge twins cancel and stay alike.
                    CancelCase{"tiny_twin_becomes_zero", 0x1p-66L, 0x1p-66L, -1 + 0x1p-41L, 0},
                    CancelCase{"huge_twin_becomes_zero", 0x1p66L, 0x1p66L, -1 + 0x1p-41L, 0},
                    CancelCase{"million_becomes_zero", 1e6L, 1e6L, -1 + 0x1p-41L, 0},
                    CancelCase{"tiny_twin_stays", 0x1p-66L, 0x1p-66L, -1 + 0x1p-37L, 0x1p-103L},
                    CancelCase{"huge_twin_stays", 0x1p66L, 0x1p66L, -1 + 0x1p-37L, 0x1p29L},
                    // Agreeing in their first 30 bits is no rounding of
                    // exact operands.
                    CancelCase{"ten_digit_difference_stays", 1073741825, 1073741824, -1, 1},
                    CancelCase{"old_zero_takes_any_value", 0, 1e-30L, 1, Extended(Real(1e-30L))},
                    CancelCase{"zero_stays_zero", 0, 0, 5, 0},
                    // x * source + old is rounded once, on the way into the element.
                    CancelCase{"sum_rounded_on_the_first_dropped_bit", 1, std::ldexp(1.0L, -40), 1,
                               1 + std::ldexp(1.0L, -39)}),
    NameOf<CancelCase>);

// The bound of an operand that was itself a difference of large values
// carries their rounding: 0.5 made as 1000000.5 - 1000000 is known to about
// 2^-40 of a million (1.8e-6). A later result within that bound that
// cancelled more than 21 bits is no value; one that cancelled fewer is kept,
// and so is one beyond the bound.
TEST(LineKernelsGauss, AnOperandCarriesTheErrorOfWhatMadeIt) {
  auto A = Make(4, 2, 0,
                {1, 1000000,       //
                 1, 1000000.5L,    //
                 0, 0.5L + 1e-7L,  //
                 0, 0.5L + 1e-5L});
  // Row 2 becomes (0, 0.5). Both large operands are known to about 2^-40 of a million, 0.9e-6
  // each, and the bounds add up to about 1.8e-6 although the result itself is only 0.5.
  AddRowMultiple(*A, 1, 2, -1);
  ASSERT_EQ(A->Element(2, 2).AsDouble(), 0.5);
  EXPECT_GT(A->ElementError(2, 2), 1e-6);
  // Keeps the state after the first step for the last check. The copy has to carry the wide bound
  // of (2, 2): with a fresh bound 4e-7 would lie beyond it anyway, and the check would say nothing
  // about the share.
  auto B = A->Clone();
  AddRowMultiple(*A, 2, 3, -1);  // 1e-7: within the bound, 2^-22 of the operands
  EXPECT_EQ(A->Element(3, 2).AsDouble(), 0);
  // A result cancelled to zero is taken as exact, so it brings no error into later steps.
  EXPECT_EQ(A->ElementError(3, 2), 0);
  AddRowMultiple(*A, 2, 4, -1);  // 1e-5: beyond the bound
  EXPECT_NEAR(A->Element(4, 2).AsDouble(), 1e-5, 1e-12);
  // The same step on freshly typed operands keeps 1e-7.
  auto C = Make(2, 2, 0, {0, 0.5L, 0, 0.5L + 1e-7L});
  // Here 0.5 is known to about 2^-40 of itself, some 4.5e-13, so 1e-7 lies far beyond the bound.
  // The values are those of the step that gave zero above; only the history of the operand
  // differs.
  AddRowMultiple(*C, 1, 2, -1);
  EXPECT_NEAR(C->Element(2, 2).AsDouble(), 1e-7, 1e-12);
  // A true result a little above the share of 2^-21 stays within the bound.
  B->SetElement(3, 2, 0.5L + 4e-7L);
  // 4e-7 is within the bound of about 1.8e-6, but the share of 2^-21 of the larger operand is only
  // about 2.4e-7. Both conditions must hold before a result becomes zero, so this one is kept.
  AddRowMultiple(*B, 2, 3, -1);
  EXPECT_NEAR(B->Element(3, 2).AsDouble(), 4e-7, 1e-12);
}

// The bounds belong to the elements: they move with them, survive a copy,
// and an element set in any other way is exact up to its own rounding.
TEST(LineKernelsGauss, BoundsFollowTheirElements) {
  auto A = Make(3, 2, 0,
                {1, 1000000,     //
                 1, 1000000.5L,  //
                 7, 8});
  AddRowMultiple(*A, 1, 2, -1);
  // The bound of the 0.5 made from two values near a million. It is far larger than the rounding
  // of 0.5 itself, so the checks below can tell a bound that was carried along from one worked out
  // anew from the value.
  const double bound = A->ElementError(2, 2);
  ASSERT_GT(bound, 1e-6);
  EXPECT_EQ(A->ElementError(2, 1), 0);  // the cancelled zero is exact
  ExchangeLines(*A, LineKind::Rows, 2, 3);
  EXPECT_EQ(A->ElementError(3, 2), bound);
  // The 8 that came up from row 3 brings its own small bound; the wide one must not stay behind at
  // (2, 2).
  EXPECT_EQ(A->ElementError(2, 2), TMassiv::InputError(Real(8)));
  MoveRow(*A, 3, 1);
  EXPECT_EQ(A->ElementError(1, 2), bound);
  EXPECT_EQ(A->Clone()->ElementError(1, 2), bound);
  ScaleLine(*A, LineKind::Rows, 1, -1);
  EXPECT_EQ(A->ElementError(1, 2), bound);  // a sign change is exact
  // SetElement without a bound replaces the old one too. If the wide bound stayed, later
  // differences with the new value could be cancelled wrongly.
  A->SetElement(1, 2, 0.5L);                // typed again
  EXPECT_EQ(A->ElementError(1, 2), TMassiv::InputError(Real(0.5L)));
}

TEST(LineKernelsGauss, BoundsFollowTheirElementsThroughATransposition) {
  auto A = Make(3, 3, 0,
                {1, 1000000, 2,     //
                 1, 1000000.5L, 3,  //
                 7, 8, 9});
  AddRowMultiple(*A, 1, 2, -1);
  const double bound = A->ElementError(2, 3);  // 3 - 2, made by the step
  // Makes the later check meaningful: were the bound equal to the input error of 1, it would not
  // show whether the transposition moved it or rebuilt it from the value.
  ASSERT_GT(bound, TMassiv::InputError(Real(1)));
  TransposeInPlace(*A);
  EXPECT_EQ(A->Element(3, 2).AsDouble(), 1);
  EXPECT_EQ(A->ElementError(3, 2), bound);
  // (3, 1) now holds the 2 typed at (1, 3), which the row step only read, so its bound is still
  // that of an input.
  EXPECT_EQ(A->ElementError(3, 1), TMassiv::InputError(Real(2)));
}

TEST(LineKernelsGauss, RowCombinationLeavesTheRelationColumn) {
  auto A = Make(2, 4, 1,
                {1, 2, 1, 3,  //
                 2, 5, -1, 7});
  // Twice row 1 is taken from row 2: 2 - 2, 5 - 4 and 7 - 6 give 0, 1, 1. The relation stays -1;
  // combined like the others it would have become -3, which is no relation.
  AddRowMultiple(*A, 1, 2, -2);
  EXPECT_EQ(Row(*A, 2), (std::vector<double>{0, 1, -1, 1}));
  // A column combination is the caller's choice of lines and sweeps every row.
  AddColumnMultiple(*A, 1, 4, 1);
  // Column 1 is (1, 0) after the row step and column 4 is (3, 1), so the sum is (4, 1).
  EXPECT_EQ(Column(*A, 4), (std::vector<double>{4, 1}));
}

// An infinite sum has an infinite bound as well, and a <= between the two holds. The error must
// therefore be raised before the cancellation rule could turn the result into a quiet zero.
TEST(LineKernelsGauss, NonFiniteMultiplierIsReportedNotCancelled) {
  auto A = Make(2, 2, 0, {1, 1, 1, 1});
  EXPECT_THROW(AddRowMultiple(*A, 1, 2, INFINITY), EOverflow);
  EXPECT_THROW(AddColumnMultiple(*A, 1, 2, NAN), EOverflow);
}

// ------------------------------------------------------------------ rotations

TEST(LineKernelsGivens, ThreeFourFiveOnRows) {
  auto A = Make(2, 2, 0,
                {3, 1,  //
                 4, 2});
  // The length of (3, 4) is 5, which gives c = 3 / 5. RotateRows forms c u - s v and s u + c v, so
  // s must be negative here: 0.6 * 3 + 0.8 * 4 = 5 and -0.8 * 3 + 0.6 * 4 = 0.
  const TGivens g = GivensParameters(*A, LineKind::Rows, 1, 2, 1);
  EXPECT_EQ(g.c, 3.0L / 5.0L);
  EXPECT_EQ(g.s, -4.0L / 5.0L);
  EXPECT_EQ(g.r, 5.0L);
  RotateRows(*A, 1, 2, g.c, g.s);
  EXPECT_EQ(A->Element(1, 1).AsDouble(), 5.0);
  // 0.6 and 0.8 have no exact binary form, so the eliminated element is held to a tiny tolerance
  // and not to equality.
  EXPECT_NEAR(A->Element(2, 1).AsDouble(), 0.0, 1e-18);
  // The second column rotates with the same matrix: (0.6 + 1.6, -0.8 + 1.2).
  EXPECT_NEAR(A->Element(1, 2).AsDouble(), 2.2, 1e-11);
  EXPECT_NEAR(A->Element(2, 2).AsDouble(), 0.4, 1e-11);
}

TEST(LineKernelsGivens, ThreeFourFiveOnColumns) {
  auto A = Make(2, 2, 0,
                {3, 4,  //
                 1, 2});
  const TGivens g = GivensParameters(*A, LineKind::Columns, 1, 2, 1);
  EXPECT_EQ(g.c, 3.0L / 5.0L);
  // The sign is the opposite of that for rows, because RotateColumns forms c u + s v and -s u + c
  // v. Parameters made for one kind of line must not be passed to the rotation of the other kind.
  EXPECT_EQ(g.s, 4.0L / 5.0L);
  EXPECT_EQ(g.r, 5.0L);
  RotateColumns(*A, 1, 2, g.c, g.s);
  EXPECT_EQ(A->Element(1, 1).AsDouble(), 5.0);
  EXPECT_NEAR(A->Element(1, 2).AsDouble(), 0.0, 1e-18);
  // Row 2 turns with the same matrix: 0.6 * 1 + 0.8 * 2 = 2.2, and below -0.8 * 1 + 0.6 * 2 = 0.4.
  EXPECT_NEAR(A->Element(2, 1).AsDouble(), 2.2, 1e-11);
  EXPECT_NEAR(A->Element(2, 2).AsDouble(), 0.4, 1e-11);
}

struct GivensIdentityCase {
  const char* name;
  Extended x;
  Extended y;
};

class LineKernelsGivensIdentity : public testing::TestWithParam<GivensIdentityCase> {};

TEST_P(LineKernelsGivensIdentity, TinyPairGivesTheIdentityAndChangesNothing) {
  for (bool rows : {true, false}) {
    // The pair lies in column 1 for rows and in row 1 for columns.
    auto A = rows ? Make(2, 2, 0, {GetParam().x, 7, GetParam().y, 8})
                  : Make(2, 2, 0, {GetParam().x, GetParam().y, 7, 8});
    auto before = A->Clone();
    const TGivens g = GivensParameters(*A, rows ? LineKind::Rows : LineKind::Columns, 1, 2, 1);
    EXPECT_EQ(g.c, 1);
    EXPECT_EQ(g.s, 0);
    // r is reported as 0 even for the pair 6e-11, -7e-11, whose length is about 9.2e-11. A pair
    // below the tolerance counts as nothing to rotate, and r is not its true length.
    EXPECT_EQ(g.r, 0);
    // Both rotations run whichever kind of line gave the parameters: with c = 1 and s = 0 neither
    // may alter an element, the tiny pair included.
    RotateRows(*A, 1, 2, g.c, g.s);
    RotateColumns(*A, 1, 2, g.c, g.s);
    EXPECT_TRUE(A->SameAs(*before));
  }
}

INSTANTIATE_TEST_SUITE_P(LineKernels, LineKernelsGivensIdentity,
                         testing::Values(GivensIdentityCase{"both_zero", 0, 0},
                                         GivensIdentityCase{"below_zero_tolerance", 6e-11L,
                                                            -7e-11L}),
                         NameOf<GivensIdentityCase>);

TEST(LineKernelsGivens, RowRotationSkipsTheRelationColumn) {
  auto A = Make(2, 4, 1,
                {3, 1, 1, 10,  //
                 4, 1, -1, 20});
  // The pair (3, 4) gives c = 0.6 and s = -0.8. Relations are directions and not numbers to be
  // mixed, so column 3 must come through the rotation unchanged while the right-hand column turns
  // with the rest.
  const TGivens g = GivensParameters(*A, LineKind::Rows, 1, 2, 1);
  RotateRows(*A, 1, 2, g.c, g.s);
  EXPECT_EQ(Column(*A, 3), (std::vector<double>{1, -1}));
  EXPECT_NEAR(A->Element(1, 4).AsDouble(), 22.0, 1e-10);  // 0.6 * 10 + 0.8 * 20
  EXPECT_NEAR(A->Element(2, 4).AsDouble(), 4.0, 1e-10);   // -0.8 * 10 + 0.6 * 20
}

TEST(LineKernelsJacobi, EqualDiagonalGivesTheQuarterTurn) {
  auto A = Make(2, 2, 0,
                {2, 1,  //
                 1, 2});
  // With equal diagonal elements theta = (2 - 2) / (2 * 1) = 0, so t = 1 / (0 + sqrt(1)) = 1. The
  // new diagonal is 2 - t * 1 = 1 and 2 + t * 1 = 3, the eigenvalues of the block.
  const TJacobi r = JacobiParameters(*A, 1, 2);
  EXPECT_EQ(r.c, 1 / std::sqrt(2.0L));
  EXPECT_EQ(r.s, r.c);  // t = 1
  EXPECT_EQ(r.dp, 1);
  EXPECT_EQ(r.dq, 3);
}

struct JacobiCase {
  const char* name;
  std::vector<Extended> a;  // symmetric 3 x 3, row by row
  std::int32_t p;
  std::int32_t q;
};

class LineKernelsJacobiRotation : public testing::TestWithParam<JacobiCase> {};

// The rotation the document applies (columns with -s, then rows with s) must
// zero the pair (p, q) and leave the predicted diagonal values.
TEST_P(LineKernelsJacobiRotation, ZeroesThePairAndPredictsTheDiagonal) {
  const auto& c = GetParam();
  auto A = std::make_unique<TMassiv>(3, 3, 0);
  // i counts the nine values from 0: i = 5 goes to row 5 / 3 + 1 = 2, column 5 % 3 + 1 = 3.
  for (std::int32_t i = 0; i < 9; ++i) A->SetElement(i / 3 + 1, i % 3 + 1, c.a[i]);
  // Must be read before the rotations, which bring this element to zero; read afterwards, the
  // tolerance would shrink to nothing.
  const Extended scale = std::fabs(Extended(A->Element(c.q, c.p)));
  const TJacobi r = JacobiParameters(*A, c.p, c.q);
  EXPECT_NEAR(double(r.c * r.c + r.s * r.s), 1.0, 1e-15);
  // The minus sign makes both steps use the same matrix. RotateColumns with -s forms c * p - s * q
  // for the new line p, just as RotateRows does with +s, so together they are a similarity
  // transformation, which keeps the store symmetric and its eigenvalues unchanged.
  RotateColumns(*A, c.p, c.q, r.c, -r.s);
  RotateRows(*A, c.p, c.q, r.c, r.s);
  EXPECT_NEAR(A->Element(c.q, c.p).AsDouble(), 0.0, 1e-10 * double(scale));
  EXPECT_NEAR(A->Element(c.p, c.q).AsDouble(), 0.0, 1e-10 * double(scale));
  EXPECT_NEAR(A->Element(c.p, c.p).AsDouble(), double(r.dp), 1e-10);
  EXPECT_NEAR(A->Element(c.q, c.q).AsDouble(), double(r.dq), 1e-10);
}

// With theta = (a_qq - a_pp) / (2 a_pq) the cases give 3 / 4, -2 / 2 = -1, 8 / 1 = 8 and 0 / -6 =
// 0. They cover both signs of theta, a pair that is not adjacent, and an equal diagonal with a
// negative element beside it.
INSTANTIATE_TEST_SUITE_P(
    LineKernels, LineKernelsJacobiRotation,
    testing::Values(JacobiCase{"theta_positive", {1, 2, 0, 2, 4, 1, 0, 1, 5}, 1, 2},
                    JacobiCase{"theta_negative", {3, 1, 2, 1, 1, 0, 2, 0, 7}, 1, 2},
                    JacobiCase{"outer_pair", {1, 0, 0.5L, 0, 2, 0, 0.5L, 0, 9}, 1, 3},
                    JacobiCase{"negative_off_diagonal", {4, -3, 0, -3, 4, 0, 0, 0, 1}, 1, 2}),
    NameOf<JacobiCase>);

// theta and t are element-type variables: each is rounded when assigned, while
// c, s and the diagonal values stay extended. For this block (theta = 7 / 6)
// rounding theta changes the rounded t, so leaving out either rounding shows.
TEST(LineKernelsJacobi, ThetaAndTangentAreRoundedToTheElementType) {
  auto A = Make(2, 2, 0,
                {-9, 3,  //
                 3, -2});
  const TJacobi r = JacobiParameters(*A, 1, 2);
  // theta = (-2 - (-9)) / (2 * 3) = 7 / 6. Going through Real rounds it, and the declared type
  // widens it again so that the following steps run in Extended.
  const Extended theta = Real(7.0L / 6.0L);
  const Extended t = Real(1 / (theta + std::sqrt(theta * theta + 1)));
  const Extended c = 1 / std::sqrt(t * t + 1);
  EXPECT_EQ(r.c, c);
  EXPECT_EQ(r.s, t * c);
  // t is about 0.37, so the diagonal becomes about -10.11 and -0.89; the sum stays -11. These are
  // exact comparisons, so the terms must be formed in the same way as the kernel forms them.
  EXPECT_EQ(r.dp, -9 - t * 3);
  EXPECT_EQ(r.dq, -2 + t * 3);
  // Without the rounding of theta the tangent is another element value.
  const Extended wideTheta = 7.0L / 6.0L;
  // Guards the choice of numbers: if both tangents rounded to the same element value, the
  // equalities above would hold even without the rounding of theta.
  EXPECT_NE(Extended(Real(1 / (wideTheta + std::sqrt(wideTheta * wideTheta + 1)))), t);
}

TEST(LineKernelsJacobi, ZeroPairOnAnEqualDiagonalIsAnInvalidOperation) {
  // The documents never ask for it (the focused element must not be 0).
  auto A = Make(2, 2, 0,
                {5, 0,  //
                 0, 5});
  // theta would be (5 - 5) / (2 * 0), that is 0 / 0, and that is the error raised.
  EXPECT_THROW(JacobiParameters(*A, 1, 2), EInvalidOp);
}

TEST(LineKernelsJacobi, NegligibleOffDiagonalUsesTheDirectTangent) {
  auto A = Make(2, 2, 0,
                {1, 1e-30L,  //
                 1e-30L, 3});
  const TJacobi r = JacobiParameters(*A, 1, 2);
  // Uses the stored element and not 1e-30L, because the value was rounded when it was set. The
  // tangent is about 5e-31, apq over the diagonal difference 3 - 1.
  const Extended t = Real(Extended(A->Element(2, 1)) / 2);  // apq / d, narrowed
  EXPECT_EQ(r.s, t * r.c);
  EXPECT_EQ(r.dp, 1 - t * Extended(A->Element(2, 1)));
}

// ---------------------------------------------------------------- reflections

Extended SquaredLength(const TVector& V) {
  // A reflection here subtracts V (V * line) without dividing by the length of V, so it is a true
  // reflection only if the squared length of V is 2. The tests below check this.
  Extended s = 0;
  for (std::int32_t i = 1; i <= V.Count(); ++i) s += V.Element(i) * V.Element(i);
  return s;
}

TEST(LineKernelsHouseholder, ColumnReflectionMapsOntoThePivot) {
  auto A = Make(3, 2, 0,
                {3, 1,  //
                 4, 2,  //
                 0, 3});
  auto V = HouseholderVector(*A, LineKind::Columns, 1, 1, {});
  ASSERT_EQ(V->Count(), 3);
  EXPECT_NEAR(double(SquaredLength(*V)), 2.0, 1e-11);
  // V = (3 + 5, 4, 0) * sqrt(2 / 80).
  EXPECT_NEAR(double(V->Element(1)), 8 * std::sqrt(2.0 / 80), 1e-12);
  EXPECT_NEAR(double(V->Element(2)), 4 * std::sqrt(2.0 / 80), 1e-12);
  EXPECT_EQ(V->Element(3), 0);
  // With k = sqrt(2 / 80), s = 3 * 8k + 4 * 4k = 40k. Row 1 becomes 3 - 40k * 8k = 3 - 8 = -5 and
  // row 2 becomes 4 - 40k * 4k = 4 - 4 = 0. The pivot takes the sign opposite to its old one, so
  // that 3 + 5 loses no digits.
  ReflectRows(*V, *A);
  EXPECT_NEAR(A->Element(1, 1).AsDouble(), -5.0, 1e-11);
  EXPECT_NEAR(A->Element(2, 1).AsDouble(), 0.0, 1e-11);
  // The other column is reflected too: the length of (1, 2, 3) is kept.
  const auto c2 = Column(*A, 2);
  EXPECT_NEAR(c2[0] * c2[0] + c2[1] * c2[1] + c2[2] * c2[2], 14.0, 1e-10);
  // The reflection may leave a rounding residue at the eliminated places. This sets them to an
  // exact zero and keeps the pivot, hence the equality for row 2 and the tolerance for row 1.
  ZeroEliminated(*A, LineKind::Columns, 1, 1, {});
  EXPECT_EQ(Column(*A, 1)[1], 0.0);
  EXPECT_NEAR(Column(*A, 1)[0], -5.0, 1e-11);
}

TEST(LineKernelsHouseholder, ExcludedRowsTakeNoPart) {
  auto A = Make(4, 1, 0, {-3, 7, 4, 9});
  const std::vector<std::int32_t> marked{2, 4};
  // Only -3 and 4 take part; their length is 5 again, while 7 and 9 do not count. The excluded
  // rows get exact zeros in V, which is what lets ReflectRows leave them unchanged to the last bit
  // below.
  auto V = HouseholderVector(*A, LineKind::Columns, 1, 1, marked);
  EXPECT_EQ(V->Element(2), 0);
  EXPECT_EQ(V->Element(4), 0);
  EXPECT_NEAR(double(SquaredLength(*V)), 2.0, 1e-11);
  ReflectRows(*V, *A);
  EXPECT_NEAR(A->Element(1, 1).AsDouble(), 5.0, 1e-11);  // alpha = -sigma * 5, sigma = -1
  EXPECT_NEAR(A->Element(3, 1).AsDouble(), 0.0, 1e-11);
  EXPECT_EQ(A->Element(2, 1).AsDouble(), 7.0);
  EXPECT_EQ(A->Element(4, 1).AsDouble(), 9.0);
  A->SetElement(3, 1, 1e-13L);  // a rounding residue
  ZeroEliminated(*A, LineKind::Columns, 1, 1, marked);
  // Only row 3 is cleared. The pivot is compared with itself, since it carries roundings, and the
  // marked rows must survive although they are not zero.
  EXPECT_EQ(Column(*A, 1), (std::vector<double>{A->Element(1, 1).AsDouble(), 7, 0, 9}));
}

TEST(LineKernelsHouseholder, RowReflectionWorksOnTheCoefficientPartOnly) {
  // Two coefficient columns, the relation column and one right-hand column.
  auto A = Make(2, 4, 1,
                {3, 4, 1, 10,  //
                 1, 2, -1, 20});
  auto V = HouseholderVector(*A, LineKind::Rows, 1, 1, {});
  // The vector is as long as the coefficient part, not as the row: the relation 1 and the
  // right-hand 10 enter neither the length 5 of (3, 4) nor the reflection.
  ASSERT_EQ(V->Count(), 2);
  ReflectColumns(*V, *A);
  EXPECT_NEAR(A->Element(1, 1).AsDouble(), -5.0, 1e-11);
  EXPECT_NEAR(A->Element(1, 2).AsDouble(), 0.0, 1e-11);
  EXPECT_EQ(Column(*A, 3), (std::vector<double>{1, -1}));
  EXPECT_EQ(Column(*A, 4), (std::vector<double>{10, 20}));
  A->SetElement(1, 4, 5);
  ZeroEliminated(*A, LineKind::Rows, 1, 1, {});
  EXPECT_EQ(A->Element(1, 2).AsDouble(), 0.0);
  EXPECT_EQ(A->Element(1, 4).AsDouble(), 5.0) << "right-hand columns are not eliminated";
}

TEST(LineKernelsHouseholder, LeftReflectionSkipsTheRelationColumn) {
  auto A = Make(2, 4, 1,
                {3, 0, 1, 3,  //
                 4, 0, -1, 4});
  auto V = HouseholderVector(*A, LineKind::Columns, 1, 1, {});
  // Column 4 repeats column 1, so it must be mapped onto (-5, 0) in the same way. Rows are
  // reflected across the right-hand part as well; only the relation column is passed over.
  ReflectRows(*V, *A);
  EXPECT_EQ(Column(*A, 3), (std::vector<double>{1, -1}));
  EXPECT_NEAR(A->Element(1, 4).AsDouble(), -5.0, 1e-11);
  EXPECT_NEAR(A->Element(2, 4).AsDouble(), 0.0, 1e-11);
}

TEST(LineKernelsHouseholder, ReflectionIsItsOwnInverse) {
  auto A = Make(3, 3, 0, {2, -1, 0.5L, 7, 3, 1, -4, 8, 6});
  auto before = A->Clone();
  // The vector comes from column 2, (-1, 3, 8), with its pivot in row 3. In a 3 x 3 store without
  // right-hand part it fits both sides, so one vector serves the left and the right reflections.
  auto V = HouseholderVector(*A, LineKind::Columns, 2, 3, {});
  ReflectRows(*V, *A);
  ReflectRows(*V, *A);
  ReflectColumns(*V, *A);
  ReflectColumns(*V, *A);
  for (std::int32_t i = 1; i <= 3; ++i)
    for (std::int32_t j = 1; j <= 3; ++j)
      EXPECT_NEAR(A->Element(i, j).AsDouble(), before->Element(i, j).AsDouble(), 1e-10);
}

TEST(LineKernelsHouseholder, ZeroTakingPartIsAFloatingPointError) {
  // The 5 lies in the excluded row, so the remaining part is (0, 0). Its length is zero and the
  // scaling of the vector has nothing to divide by.
  auto A = Make(3, 1, 0, {0, 5, 0});
  EXPECT_THROW(HouseholderVector(*A, LineKind::Columns, 1, 1, std::vector<std::int32_t>{2}),
               EZeroDivide);
}

// -------------------------------------------------------------------- scaling

TEST(LineKernelsScale, RowScalingReversesTheRelation) {
  auto A = Make(2, 4, 1,
                {1, -2, 1, 3,  //
                 4, 5, -1, 6});
  // Row scaling covers the relation column too: multiplying an inequality by -1 turns it round, so
  // 1 must become -1 together with the coefficients and the right-hand side.
  ScaleLine(*A, LineKind::Rows, 1, -1);
  EXPECT_EQ(Row(*A, 1), (std::vector<double>{-1, 2, -1, -3}));
  // Works on the column as the first step left it, (2, 5), and leaves the other columns alone.
  ScaleLine(*A, LineKind::Columns, 2, 0.5L);
  EXPECT_EQ(Column(*A, 2), (std::vector<double>{1, 2.5}));
  EXPECT_EQ(Row(*A, 2), (std::vector<double>{4, 2.5, -1, 6}));
}

TEST(LineKernelsScale, ProductOutsideTheElementRangeOverflows) {
  auto A = Make(1, 1, 0, {10});
  // 10 * 1e38 = 1e39 fits into Extended but not into an element, so the error comes from storing
  // the product.
  EXPECT_THROW(ScaleLine(*A, LineKind::Columns, 1, 1e38L), EOverflow);
}

// ------------------------------------------------------------ whole-store helpers

TEST(LineKernelsSymmetric, PartOfTheLeadingSquareBlock) {
  auto A = Make(4, 5, 1, {1, 2, 3, 1,  9,  //
                          4, 5, 6, 0,  9,  //
                          7, 8, 9, -1, 9,  //
                          0, 0, 0, 0,  0});
  // The block has as many rows as there are coefficient columns, 3 of each; row 4, the relations
  // and the 9s are dropped. Each pair is averaged: (2 + 4) / 2 = 3, (3 + 7) / 2 = 5, (6 + 8) / 2 =
  // 7.
  auto S = SymmetricPart(*A);
  ASSERT_EQ(S->mRow(), 3);
  ASSERT_EQ(S->nCol(), 3);
  EXPECT_EQ(S->RPCount(), 0);
  EXPECT_EQ(Row(*S, 1), (std::vector<double>{1, 3, 5}));
  EXPECT_EQ(Row(*S, 2), (std::vector<double>{3, 5, 7}));
  EXPECT_EQ(Row(*S, 3), (std::vector<double>{5, 7, 9}));
  EXPECT_EQ(Row(*A, 1), (std::vector<double>{1, 2, 3, 1, 9})) << "the operand is not changed";
}

TEST(LineKernelsSymmetric, SymmetrizeSquareStoresOnly) {
  auto A = Make(2, 2, 0,
                {1, 2,  //
                 3, 4});
  Symmetrize(*A);
  EXPECT_EQ(Row(*A, 1), (std::vector<double>{1, 2.5}));
  EXPECT_EQ(Row(*A, 2), (std::vector<double>{2.5, 4}));
  // Square in its coefficient part: 2 rows, 2 coefficient columns.
  auto B = Make(2, 4, 1,
                {1, 2, 0, 5,  //
                 4, 1, 0, 6});
  // Only the coefficient pair is averaged, (2 + 4) / 2 = 3; relation and right-hand side stay in
  // their rows.
  Symmetrize(*B);
  EXPECT_EQ(Row(*B, 1), (std::vector<double>{1, 3, 0, 5}));
  auto C = Make(2, 3, 0, {1, 2, 3, 4, 5, 6});
  auto before = C->Clone();
  // Three coefficient columns against two rows: the call does nothing and raises no error, so a
  // caller does not learn from it that the store was not square.
  Symmetrize(*C);
  EXPECT_TRUE(C->SameAs(*before));
}

TEST(LineKernelsFloor, RoundsDownOutsideTheRelationColumn) {
  auto A = Make(2, 4, 1,
                {-1.5L, -2, 1, 1.5L,  //
                 0.25L, -1e-20L, -1, -7.75L});
  // Rounding goes towards minus infinity, not towards zero: -1.5 gives -2, -7.75 gives -8, and
  // even -1e-20 gives -1, with no tolerance around whole numbers.
  FloorAll(*A);
  EXPECT_EQ(Row(*A, 1), (std::vector<double>{-2, -2, 1, 1}));
  EXPECT_EQ(Row(*A, 2), (std::vector<double>{0, -1, -1, -8}));
  auto B = Make(1, 3, 1, {0.5L, 0.5L, 2.5L});  // relation value 0.5 stays as it is
  FloorAll(*B);
  EXPECT_EQ(Row(*B, 1), (std::vector<double>{0, 0.5, 2}));
}

// ---------------------------------------------------------------- line queries

struct UnitColumnCase {
  const char* name;
  std::vector<Extended> column;
  // The row holding the one, or 0 when the column is no unit column.
  std::int32_t row;
};

class LineKernelsUnitColumn : public testing::TestWithParam<UnitColumnCase> {};

TEST_P(LineKernelsUnitColumn, FindsTheRowOfTheOne) {
  const auto& c = GetParam();
  auto A = std::make_unique<TMassiv>(std::int32_t(c.column.size()), 2, 0);
  for (std::size_t i = 0; i < c.column.size(); ++i) {
    A->SetElement(std::int32_t(i) + 1, 2, c.column[i]);
    A->SetElement(std::int32_t(i) + 1, 1, 5);  // a neighbour column that is no unit column
  }
  EXPECT_EQ(UnitColumnRow(*A, 2), c.row);
  EXPECT_EQ(UnitColumnRow(*A, 1), 0);
}

// The last row is the objective row. It cannot hold the one, hence 0 for {0, 0, 1} and for the
// single row, but it must still be zero, hence 0 for {0, 1, 2}. Zeros and ones are recognised with
// a tolerance that 1e-11 passes.
INSTANTIATE_TEST_SUITE_P(
    LineKernels, LineKernelsUnitColumn,
    testing::Values(UnitColumnCase{"one_in_the_middle", {0, 1, 0}, 2},
                    UnitColumnCase{"one_in_the_objective_row", {0, 0, 1}, 0},
                    UnitColumnCase{"near_zero_counts_as_zero", {0, 1, 1e-11L}, 2},
                    UnitColumnCase{"near_one_counts_as_one", {1 + 1e-11L, 0, 0}, 1},
                    UnitColumnCase{"other_value", {0, 1, 2}, 0},
                    UnitColumnCase{"two_ones", {1, 1, 0}, 0},
                    UnitColumnCase{"no_one", {0, 0, 0}, 0}, UnitColumnCase{"single_row", {1}, 0}),
    NameOf<UnitColumnCase>);

struct SingleCase {
  const char* name;
  std::vector<Extended> line;
  bool result;
  std::int32_t pos;  // -7: left alone
};

class LineKernelsSingleNonZero : public testing::TestWithParam<SingleCase> {};

TEST_P(LineKernelsSingleNonZero, RowsAndColumnsAgree) {
  const auto& c = GetParam();
  const auto n = std::int32_t(c.line.size());
  auto row = std::make_unique<TMassiv>(1, n, 0);
  auto column = std::make_unique<TMassiv>(n, 1, 0);
  for (std::int32_t e = 1; e <= n; ++e) {
    row->SetElement(1, e, c.line[e - 1]);
    column->SetElement(e, 1, c.line[e - 1]);
  }
  // -7 is no possible position, so it shows whether the kernel wrote to pos at all.
  std::int32_t pos = -7;
  EXPECT_EQ(SingleNonZero(*row, LineKind::Rows, 1, pos), c.result);
  EXPECT_EQ(pos, c.pos);
  pos = -7;
  EXPECT_EQ(SingleNonZero(*column, LineKind::Columns, 1, pos), c.result);
  EXPECT_EQ(pos, c.pos);
}

// The result is true only for a single non-zero element other than 1, yet pos is set whenever a
// non-zero element was found: {0, 1, 0} gives false with 2, and {1, 2} gives false with the later
// position. Zero is meant exactly here: 1e-30 counts as non-zero, unlike in the unit column test.
INSTANTIATE_TEST_SUITE_P(LineKernels, LineKernelsSingleNonZero,
                         testing::Values(SingleCase{"single_three", {0, 3, 0}, true, 2},
                                         SingleCase{"single_one", {0, 1, 0}, false, 2},
                                         SingleCase{"two_non_zero", {1, 2}, false, 2},
                                         SingleCase{"tiny_counts", {1e-30L, 0}, true, 1},
                                         SingleCase{"all_zero", {0, 0, 0}, false, -7}),
                         NameOf<SingleCase>);

TEST(LineKernelsSingleNonZeroRows, RightHandPartIsNotCounted) {
  auto A = Make(1, 4, 1, {0, 4, 1, 9});
  std::int32_t pos = 0;
  // The coefficient part is (0, 4). Had the relation 1 and the right-hand 9 been counted, there
  // would be three non-zero elements and the result would be false.
  EXPECT_TRUE(SingleNonZero(*A, LineKind::Rows, 1, pos));
  EXPECT_EQ(pos, 2);
}

// ------------------------------------------------------------ line arithmetic

struct ArithmeticCase {
  const char* name;
  TLineOperation op;
  std::vector<double> expected;
};

class LineKernelsArithmetic : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(LineKernelsArithmetic, RowsRunOverAllColumns) {
  const auto& c = GetParam();
  // Relation column 3 takes part: the result keeps it between its parts.
  auto A = Make(2, 4, 1,
                {6, 1e-20L, 1, 0,  //
                 3, 4, -1, 2});
  auto R = std::make_unique<TMassiv>(1, 4, 0);
  // For rows the returned number is 1 and stands for no choice of a line. The result has the full
  // width of 4, one place for each column of the operands, the relation column included.
  EXPECT_EQ(LineArithmetic(*A, *R, c.op, 1, 2, LineKind::Rows), 1);
  EXPECT_EQ(Row(*R, 1), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    LineKernels, LineKernelsArithmetic,
    testing::Values(ArithmeticCase{"sum", loSum, {9, 4, 0, 2}},
                    ArithmeticCase{"difference", loDifference, {3, -4, 2, -2}},
                    ArithmeticCase{"product", loProduct, {18, double(Real(4e-20L)), -1, 0}},
                    // 1e-20 / 4 is computed (4 is not negligible against 1e-20);
                    // 0 / 2 is 0 either way.
                    ArithmeticCase{
                        "quotient", loQuotient, {2, Real(1e-20L).AsDouble() / 4, -1, 0}}),
    NameOf<ArithmeticCase>);

// A sum or difference of lines takes its operands' bounds into the result,
// which keeps them, so that a step on it later still knows them; a product
// (or quotient) is exact up to its own rounding, also in a result that
// keeps bounds.
TEST(LineKernelsArithmetic, ResultsKeepTheBoundsOfTheirOperands) {
  auto A = Make(3, 2, 0,
                {1, 1000000,     //
                 1, 1000000.5L,  //
                 0, 0.25L});
  AddRowMultiple(*A, 1, 2, -1);  // row 2: 0.5, known to about 2^-40 of a million
  // This wide bound has to reappear in the difference below; the bound of a typed 0.5 would be
  // smaller by a factor of about two million.
  const double bound = A->ElementError(2, 2);
  ASSERT_GT(bound, 1e-6);
  auto D = std::make_unique<TMassiv>(1, 2, 0);
  LineArithmetic(*A, *D, loDifference, 2, 3, LineKind::Rows);
  ASSERT_EQ(D->Element(1, 2).AsDouble(), 0.25);
  // D was made without bounds, so the kernel itself must have switched them on; otherwise a later
  // step would take the difference for a freshly typed value.
  ASSERT_TRUE(D->KeepsErrors());
  // The two operand bounds, a slack on the sizes of both operands, and the rounding of the result
  // 0.25. The comparison is exact, so the grouping of the sum is part of the expectation.
  EXPECT_EQ(D->ElementError(1, 2), (bound + TMassiv::InputError(Real(0.25L))) +
                                       BoundSlack * (0.5 + 0.25) + ElementRounding * 0.25);
  EXPECT_EQ(D->ElementError(1, 1), 0);  // 0 - 0
  auto P = std::make_unique<TMassiv>(1, 2, 0);
  P->KeepErrors();
  LineArithmetic(*A, *P, loProduct, 2, 3, LineKind::Rows);
  ASSERT_EQ(P->Element(1, 2).AsDouble(), 0.125);
  // 0.5 * 0.25 = 0.125 gets the bound of a typed 0.125; the wide bound of the factor 0.5 is not
  // passed on.
  EXPECT_EQ(P->ElementError(1, 2), TMassiv::InputError(Real(0.125L)));
}

TEST(LineKernelsArithmeticQuotient, NegligibleOrZeroDivisorGivesZero) {
  auto A = Make(4, 2, 0,
                {1, 1e-30L,  //
                 5, 0,       //
                 0, 0,       //
                 -8, 2});
  auto R = std::make_unique<TMassiv>(4, 1, 0);
  // Unlike GaussRatio, this quotient raises no error: 1 / 1e-30, 5 / 0 and 0 / 0 are all stored as
  // 0, and only -8 / 2 = -4 is really divided.
  LineArithmetic(*A, *R, loQuotient, 1, 2, LineKind::Columns);
  EXPECT_EQ(Column(*R, 1), (std::vector<double>{0, 0, 0, -4}));
}

struct RatioCase {
  const char* name;
  std::vector<Extended> dividend;
  std::vector<Extended> divisor;
  // The row chosen by the ratio test, or the number of the last row when no other row qualifies.
  std::int32_t row;
};

class LineKernelsRatioTest : public testing::TestWithParam<RatioCase> {};

TEST_P(LineKernelsRatioTest, PicksTheLeastNonNegativeRatio) {
  const auto& c = GetParam();
  const auto m = std::int32_t(c.dividend.size());
  auto A = std::make_unique<TMassiv>(m, 3, 0);
  for (std::int32_t i = 1; i <= m; ++i) {
    // Column 1 is no operand; its 99s would show up if the kernel took the wrong columns.
    A->SetElement(i, 1, 99);
    A->SetElement(i, 2, c.dividend[i - 1]);
    A->SetElement(i, 3, c.divisor[i - 1]);
  }
  auto R = std::make_unique<TMassiv>(m, 1, 0);
  EXPECT_EQ(LineArithmetic(*A, *R, loQuotient, 2, 3, LineKind::Columns), c.row);
}

INSTANTIATE_TEST_SUITE_P(
    LineKernels, LineKernelsRatioTest,
    testing::Values(RatioCase{"first_row_qualifies", {10, 4, 0}, {2, -1, 0}, 1},
                    RatioCase{"objective_row_takes_no_part", {10, 4, 1}, {5, 4, 2}, 2},
                    RatioCase{"tie_keeps_the_first", {6, 3, 9, 0}, {2, 1, 3, 1}, 1},
                    RatioCase{"tie_after_a_larger_one", {8, 3, 6, 0}, {2, 1, 2, 1}, 2},
                    RatioCase{"negative_divisor_skipped", {1, 6, 5, 0}, {-1, 2, 1, 1}, 2},
                    RatioCase{"negative_ratio_skipped", {-1, 6, 8, 0}, {1, 2, 1, 1}, 2},
                    RatioCase{"zero_ratio_wins", {5, 0, 3, 0}, {1, 4, 1, 1}, 2},
                    RatioCase{"none_qualifies", {1, 2, 0}, {-1, 0, 5}, 3},
                    RatioCase{"only_the_last_qualifies", {1, 2, 3}, {0, -2, 1}, 3},
                    RatioCase{"single_row", {4}, {2}, 1}),
    NameOf<RatioCase>);

TEST(LineKernelsRatioTestQuotients, ExamplesGiveTheirQuotients) {
  auto A = Make(3, 2, 0, {10, 5, 4, 4, 1, 2});
  auto R = std::make_unique<TMassiv>(3, 1, 0);
  EXPECT_EQ(LineArithmetic(*A, *R, loQuotient, 1, 2, LineKind::Columns), 2);
  EXPECT_EQ(Column(*R, 1), (std::vector<double>{2, 1, 0.5}));
  auto B = Make(3, 2, 0, {10, 2, 4, -1, 0, 0});
  // The quotients are 5, -4 and 0: row 2 drops out for its negative divisor and row 3 as the last
  // row, which leaves row 1. R is reused, and each call overwrites all of it.
  EXPECT_EQ(LineArithmetic(*B, *R, loQuotient, 1, 2, LineKind::Columns), 1);
  EXPECT_EQ(Column(*R, 1), (std::vector<double>{5, -4, 0}));
  // Other operations on columns give 1 and no ratio test.
  EXPECT_EQ(LineArithmetic(*B, *R, loSum, 1, 2, LineKind::Columns), 1);
  EXPECT_EQ(Column(*R, 1), (std::vector<double>{12, 3, 0}));
}

// -------------------------------------------------------------- bad indices

struct BadIndexCase {
  const char* name;
  // Runs one kernel with one bad argument on the store it is given; results are ignored, since
  // only the error and the unchanged store count.
  std::function<void(TMassiv&)> call;
};

class LineKernelsBadIndex : public testing::TestWithParam<BadIndexCase> {};

// A 3 x 4 store with one right-hand column. A column index past nCol would reach
// into the next row through the linear position; it must be refused instead,
// before anything changes.
TEST_P(LineKernelsBadIndex, RaisesRangeErrorAndChangesNothing) {
  auto A = Make(3, 4, 1,
                {1, 2, 0, 3,  //
                 4, 5, 1, 6,  //
                 7, 8, -1, 9});
  auto before = A->Clone();
  // SameAs against the copy is what shows that the index was checked first: a kernel that found
  // out halfway would raise the same error but leave part of the line changed.
  EXPECT_THROW(GetParam().call(*A), ERangeError);
  EXPECT_TRUE(A->SameAs(*before));
}

// Stands for no excluded lines in the reflection cases. At namespace scope it can be used in the
// lambdas below without a capture.
const std::vector<std::int32_t> kNone;

// Some indices are valid columns but still wrong for the kernel: Jacobi's 4 has no matching row in
// a 3 x 4 store, and Householder's pivot 3 is the relation column, past the two coefficient
// columns. ReflectRows needs a vector of 3 elements here, one for each row, and ReflectColumns one
// of 2, one for each coefficient column.
INSTANTIATE_TEST_SUITE_P(
    LineKernels, LineKernelsBadIndex,
    testing::Values(
        BadIndexCase{"move_column_past_the_end", [](TMassiv& A) { MoveColumn(A, 1, 5); }},
        BadIndexCase{"move_row_from_zero", [](TMassiv& A) { MoveRow(A, 0, 2); }},
        BadIndexCase{"exchange_rows", [](TMassiv& A) { ExchangeLines(A, LineKind::Rows, 1, 4); }},
        BadIndexCase{"exchange_columns",
                     [](TMassiv& A) { ExchangeLines(A, LineKind::Columns, -1, 2); }},
        BadIndexCase{"gauss_position", [](TMassiv& A) { GaussRatio(A, LineKind::Rows, 1, 2, 5); }},
        BadIndexCase{"gauss_column_line",
                     [](TMassiv& A) { GaussRatio(A, LineKind::Columns, 1, 5, 1); }},
        BadIndexCase{"add_row_target", [](TMassiv& A) { AddRowMultiple(A, 1, 4, 1); }},
        BadIndexCase{"add_column_source", [](TMassiv& A) { AddColumnMultiple(A, 5, 1, 1); }},
        BadIndexCase{"givens_rows_position",
                     [](TMassiv& A) { GivensParameters(A, LineKind::Rows, 1, 2, 5); }},
        BadIndexCase{"givens_columns_line",
                     [](TMassiv& A) { GivensParameters(A, LineKind::Columns, 1, 5, 1); }},
        BadIndexCase{"rotate_rows", [](TMassiv& A) { RotateRows(A, 1, 4, 0.6L, 0.8L); }},
        BadIndexCase{"rotate_columns", [](TMassiv& A) { RotateColumns(A, 0, 1, 0.6L, 0.8L); }},
        BadIndexCase{"jacobi_outside_the_square", [](TMassiv& A) { JacobiParameters(A, 1, 4); }},
        BadIndexCase{"householder_pivot_outside_the_coefficient_part",
                     [](TMassiv& A) { HouseholderVector(A, LineKind::Rows, 1, 3, kNone); }},
        BadIndexCase{"householder_line",
                     [](TMassiv& A) { HouseholderVector(A, LineKind::Columns, 5, 1, kNone); }},
        BadIndexCase{"reflect_rows_short_vector", [](TMassiv& A) { ReflectRows(TVector(2), A); }},
        BadIndexCase{"reflect_columns_short_vector",
                     [](TMassiv& A) { ReflectColumns(TVector(1), A); }},
        BadIndexCase{"zero_eliminated",
                     [](TMassiv& A) { ZeroEliminated(A, LineKind::Rows, 4, 1, kNone); }},
        BadIndexCase{"scale_column", [](TMassiv& A) { ScaleLine(A, LineKind::Columns, 5, 2); }},
        BadIndexCase{"unit_column", [](TMassiv& A) { UnitColumnRow(A, 0); }},
        BadIndexCase{"single_non_zero",
                     [](TMassiv& A) {
                       std::int32_t pos = 0;
                       SingleNonZero(A, LineKind::Rows, 4, pos);
                     }},
        BadIndexCase{"arithmetic_line",
                     [](TMassiv& A) {
                       // The result has the right shape for a column of 3, so only the line number
                       // 5 can cause the error.
                       TMassiv R(3, 1, 0);
                       LineArithmetic(A, R, loSum, 1, 5, LineKind::Columns);
                     }},
        BadIndexCase{"arithmetic_result_too_small",
                     [](TMassiv& A) {
                       // Both lines exist here; the result has 2 rows for 3 quotients.
                       TMassiv R(2, 1, 0);
                       LineArithmetic(A, R, loQuotient, 1, 2, LineKind::Columns);
                     }},
        BadIndexCase{"arithmetic_row_result_of_wrong_width",
                     [](TMassiv& A) {
                       // A row result must be as wide as the whole operand, 4 columns, so 3 are
                       // refused.
                       TMassiv R(1, 3, 0);
                       LineArithmetic(A, R, loSum, 1, 2, LineKind::Rows);
                     }}),
    NameOf<BadIndexCase>);

// A store of 2 x 5,461 = 10,922 elements can be made, but its last two
// elements are out of reach: a row kernel on row 2 is refused before it starts.
TEST(LineKernelsReach, RowBeyondTheUsableElementsIsRefusedWhole) {
  TMassiv A(2, 5461, 0);
  A.SetElement(1, 1, 1);
  A.SetElement(2, 1, 1);
  // Row 2 is the target here and the source in the next call. Either role is enough for a refusal,
  // although most of the row could be reached and the element at its start is in use.
  EXPECT_THROW(AddRowMultiple(A, 1, 2, 1), ERangeError);
  EXPECT_THROW(AddRowMultiple(A, 2, 1, 1), ERangeError);
  EXPECT_THROW(RotateRows(A, 1, 2, 0, 1), ERangeError);
  EXPECT_EQ(A.Element(1, 1).AsDouble(), 1.0);
  EXPECT_EQ(A.Element(2, 1).AsDouble(), 1.0);
  // Row 1 alone is within reach.
  AddRowMultiple(A, 1, 1, 1);
  // Source and target are the same row, which doubles it: 1 + 1 * 1 = 2.
  EXPECT_EQ(A.Element(1, 1).AsDouble(), 2.0);
}

TEST(LineKernelsEmpty, StoresWithoutRowsAreQuiet) {
  TMassiv A(0, 3, 0);
  TMassiv R(0, 1, 0);
  // The ratio test answers with the number of the last row when nothing qualifies, and without
  // rows that is 0. The column numbers are still valid, so no range error is raised.
  EXPECT_EQ(LineArithmetic(A, R, loQuotient, 1, 2, LineKind::Columns), 0);
  EXPECT_EQ(UnitColumnRow(A, 1), 0);
  AddColumnMultiple(A, 1, 2, 3);
  RotateColumns(A, 1, 2, 0, 1);
  FloorAll(A);
  // The side of the block is limited by the rows as well as by the coefficient columns, so three
  // columns without rows give an empty store.
  EXPECT_EQ(SymmetricPart(A)->mRow(), 0);
}

}  // namespace
}  // namespace zv
