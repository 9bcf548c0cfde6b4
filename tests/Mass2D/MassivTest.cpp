/*
 * Pins down the limits of the matrix store: which sizes it accepts, which positions can be read,
 * how values are narrowed on storing, and where the coefficient, relation and right-hand columns
 * lie. Further tests cover block copying, the clipboard parser, vectors and number parsing. A
 * matrix element takes 6 bytes, and positions run row by row from 1. A refused size raises a
 * matrix error with a fixed text, whereas a bad position raises ERangeError.
 */
#include <gtest/gtest.h>

#include <random>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/NumberReading.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using test_support::ExpectMatrixError;

class MassivTest : public testing::Test {
 protected:
  Workbench bench;
};

struct Layout {
  const char* name;
  std::int32_t rows, cols, right;
  std::int32_t rpCount, leftCount;
};

class StoreLayout : public testing::TestWithParam<Layout> {};

TEST_P(StoreLayout, KeepsTheRightCountOnlyWhenACoefficientColumnRemains) {
  const auto& p = GetParam();
  TMassiv m(p.rows, p.cols, p.right);
  EXPECT_EQ(m.RPCount(), p.rpCount);
  EXPECT_EQ(m.LeftCount(), p.leftCount);
  EXPECT_EQ(m.HasRightPart(), p.rpCount > 0);
}

// With 5 columns and 1 right-hand column, 5 - 1 - 1 = 3 coefficient columns remain, the extra one
// being the relation column. With 2 columns none would remain (2 - 1 - 1 = 0), so the count
// becomes 0 and both columns are coefficients. A negative count is stored as given but takes no
// columns away.
INSTANTIATE_TEST_SUITE_P(Massiv, StoreLayout,
                         testing::Values(Layout{"too_few_columns", 3, 2, 1, 0, 2},
                                         Layout{"one_main_column", 3, 3, 1, 1, 1},
                                         Layout{"three_main_columns", 3, 5, 1, 1, 3},
                                         Layout{"negative_count_kept", 2, 4, -1, -1, 4},
                                         Layout{"two_right_columns", 2, 6, 2, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MassivTest, BlockLimitsAreSixtyFiveThousandBytes) {
  EXPECT_NO_THROW(TMassiv(100, 109, 0));  // 65,400 bytes
  ExpectMatrixError([] { TMassiv(100, 110, 0); }, "Неверный массив");
  ExpectMatrixError([] { TMassiv(-1, 2, 0); }, "Неверный массив");
  // Sizes whose 32-bit byte count would wrap around are refused as well.
  ExpectMatrixError([] { TMassiv(65536, 65536, 0); }, "Неверный массив");
  // The pair above needs 6 * 2^32 bytes, which a 32-bit count would see as 0; this one needs 9 *
  // 2^32 - 18, seen as -18.
  ExpectMatrixError([] { TMassiv(0x7FFFFFFF, 3, 0); }, "Неверный массив");
  // ... and so are those whose 64-bit byte count would overflow.
  ExpectMatrixError([] { TMassiv(1684887088, 1824726041, 0); }, "Неверный массив");
  // The pair above comes to 2^64 + 32 bytes, so a wrapped 64-bit count would look like an
  // acceptable 32. This one is close to 1.5 * 2^64.
  ExpectMatrixError([] { TMassiv(0x7FFFFFFF, 0x7FFFFFFF, 0); }, "Неверный массив");
  TMassiv empty(0, 5, 0);
  EXPECT_EQ(empty.BlockCount(), 0);
  EXPECT_THROW(empty.Element(1, 1), ERangeError);
}

TEST_F(MassivTest, AccessIsCheckedAgainstTheUsablePositions) {
  TMassiv wide(1, 10922, 0);  // 65,532 bytes: can be created
  wide.SetElement(1, 10920, 7.0L);
  EXPECT_EQ(double(wide.Element(1, 10920)), 7.0);
  // Creation and access have different limits: this element lies inside the 10,922-element block,
  // but usable positions stop at 10,920.
  EXPECT_THROW(wide.Element(1, 10921), ERangeError);
  EXPECT_THROW(wide.SetElement(1, 10922, 1.0L), ERangeError);

  TMassiv small(2, 2, 0);
  // The check is on the position (row - 1) * nCol + column, not on row and column separately: (3,
  // 1) gives 5 in a block of 4, (0, 1) gives -1 and (1, 0) gives 0.
  EXPECT_THROW(small.Element(3, 1), ERangeError);  // inside 1..10,920 but past the block
  EXPECT_THROW(small.Element(0, 1), ERangeError);
  EXPECT_THROW(small.Element(1, 0), ERangeError);
  EXPECT_THROW(small.Element(-2147483647, -2147483647), ERangeError);
  EXPECT_NO_THROW(small.Element(2, 0));  // position 2: element (1, 2)
  try {
    small.Element(5, 5);
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
}

TEST_F(MassivTest, StoresNarrowAndOverflowFails) {
  TMassiv m(1, 2, 0);
  // Just above 1 a Real has steps of 2^-39, about 1.8e-12, so 1e-13 is lost in rounding. The
  // largest Real is about 1.7e38, hence 2e38 raises an error.
  m.SetElement(1, 1, 1.0L + 1e-13L);
  EXPECT_EQ(Extended(m.Element(1, 1)), 1.0L);
  EXPECT_THROW(m.SetElement(1, 2, 2e38L), EOverflow);
}

TEST_F(MassivTest, WholeStoreHelpersLeaveTheRelationAndRightColumnsAlone) {
  TMassiv m(2, 4, 1);  // main columns 1-2, relation 3, right-hand 4
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 4; ++j) m.SetElement(i, j, 10.0L * i + j);
  auto left = m.LeftPart();
  ASSERT_EQ(left->nCol(), 2);
  EXPECT_EQ(double(left->Element(2, 2)), 22.0);
  auto right = m.RightPart();
  ASSERT_EQ(right->nCol(), 1);
  EXPECT_EQ(double(right->Element(1, 1)), 14.0);
  EXPECT_EQ(right->RPCount(), 0);

  m.FillOnes();
  EXPECT_EQ(double(m.Element(1, 2)), 1.0);
  EXPECT_EQ(double(m.Element(1, 3)), 13.0);  // relation column untouched
  m.MakeIdentity();
  EXPECT_EQ(double(m.Element(2, 2)), 1.0);
  // The right-hand column does not survive MakeIdentity: (2, 4) was set to 24 above.
  EXPECT_EQ(double(m.Element(2, 4)), 0.0);
  EXPECT_EQ(TMassiv(2, 2, 0).RightPart(), nullptr);

  auto clone = m.Clone();
  EXPECT_TRUE(clone->SameAs(m));
  // Checked apart, because SameAs does not compare the right count.
  EXPECT_EQ(clone->RPCount(), 1);
  EXPECT_TRUE(TMassiv::FromScalar(2.5L)->IsScalar());
}

TEST_F(MassivTest, SameAsIgnoresTheRightCount) {
  TMassiv a(2, 4, 0), b(2, 4, 1);
  EXPECT_TRUE(a.SameAs(b));
  b.SetElement(2, 4, 1.0L);
  EXPECT_FALSE(a.SameAs(b));
  // Both stores hold 8 zeros, so the sizes alone tell them apart.
  EXPECT_FALSE(a.SameAs(TMassiv(4, 2, 0)));
}

TEST_F(MassivTest, PropertyWritersGiveAFreshBlockForTheFinalSizes) {
  TMassiv m(0, 0, 0);
  m.SetmRow(2);
  EXPECT_EQ(m.BlockCount(), 0);  // no columns yet
  m.SetnCol(3);
  EXPECT_EQ(m.BlockCount(), 6);
  m.SetElement(2, 3, 5.0L);
  m.SetRPCount(1);
  EXPECT_EQ(m.RPCount(), 1);
  m.SetRPCount(2);  // 2 > 3 - 2
  EXPECT_EQ(m.RPCount(), 0);
  m.SetmRow(2);  // unchanged: keeps the values
  EXPECT_EQ(double(m.Element(2, 3)), 5.0);
  m.SetmRow(0);
  EXPECT_EQ(m.BlockCount(), 0);
  // 30000 x 3 elements would need 540,000 bytes. The size must be refused before the fields
  // change, or they would no longer describe the block.
  ExpectMatrixError([&] { m.SetmRow(30000); }, "Неверный массив");
  // A refused size changes nothing: the sizes still match the block.
  EXPECT_EQ(m.mRow(), 0);
  TMassiv n(2, 1, 0);
  n.SetElement(2, 1, 7.0L);
  ExpectMatrixError([&] { n.SetnCol(10000); }, "Неверный массив");
  EXPECT_EQ(n.nCol(), 1);
  EXPECT_EQ(n.BlockCount(), 2);
  EXPECT_EQ(double(n.Element(2, 1)), 7.0);
}

TEST_F(MassivTest, CopyBlockClipsToTheDestination) {
  TMassiv source(3, 3, 0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) source.SetElement(i, j, 10.0L * i + j);
  TMassiv dest(2, 2, 0);
  // Source (2, 2) lands on dest (1, 2): the destination column is passed before its row. Source
  // column 3 would fall on dest column 3 and is dropped.
  CopyBlock(source, dest, 2, 2, 2, 1, 3, 3);  // only column 2 of dest is left
  EXPECT_EQ(double(dest.Element(1, 2)), 22.0);
  EXPECT_EQ(double(dest.Element(2, 2)), 32.0);
  EXPECT_EQ(double(dest.Element(1, 1)), 0.0);
  TMassiv untouched(2, 2, 0);
  CopyBlock(source, untouched, 1, 1, 3, 1, 2, 2);  // c negative: nothing copied
  CopyBlock(source, untouched, 1, 1, 1, 1, 0, 2);
  EXPECT_TRUE(untouched.SameAs(TMassiv(2, 2, 0)));
}

TEST_F(MassivTest, ClipboardMatrixReadsCommaFieldsAndStopsAtText) {
  auto m = BuildClipboardMatrix({"1,5\t2\t3", "4\tabc\t6"}, 2, 3);
  EXPECT_EQ(double(m->Element(1, 1)), 1.5);
  EXPECT_EQ(double(m->Element(1, 3)), 3.0);
  EXPECT_EQ(double(m->Element(2, 1)), 4.0);
  EXPECT_EQ(double(m->Element(2, 2)), 0.0);
  EXPECT_EQ(double(m->Element(2, 3)), 0.0);                 // filling stopped at "abc"
  auto extra = BuildClipboardMatrix({"1\t2\t3\t4"}, 1, 2);  // fields past cols ignored
  EXPECT_EQ(double(extra->Element(1, 2)), 2.0);
  auto few = BuildClipboardMatrix({"1"}, 3, 1);  // fewer lines than rows
  EXPECT_EQ(double(few->Element(3, 1)), 0.0);
}

TEST_F(MassivTest, ClipboardMatrixSurvivesAnyBytes) {
  // The fixed seed makes runs repeatable with a given standard library. An exception other than
  // EOverflow escapes the loop and fails the test.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 40);
  for (int n = 0; n < 2000; ++n) {
    std::vector<std::string> lines(3);
    for (auto& line : lines)
      for (int k = length(random); k > 0; --k) line += char(byte(random));
    try {
      BuildClipboardMatrix(lines, 3, 4);
    } catch (const EOverflow&) {  // a huge number read from the bytes
    }
  }
}

TEST_F(MassivTest, VectorsHoldAtMost6553Elements) {
  EXPECT_NO_THROW(TVector(6553));
  ExpectMatrixError([] { TVector(6554); }, " Bad vector ");
  ExpectMatrixError([] { TVector(-1); }, " Bad vector ");
  TVector v(3);
  v.SetElement(2, 1.0L + 1e-13L);
  EXPECT_EQ(v.Element(2), 1.0L);
  EXPECT_THROW(v.Element(4), ERangeError);
  EXPECT_THROW(v.SetElement(0, 1.0L), ERangeError);
}

struct ReadCase {
  const char* text;
  bool ok;
  double value;
};

// Blanks around a number are accepted, blanks inside are not, and a comma is refused although the
// clipboard parser takes it. The oversized 1e99999 gives an empty result, not an exception.
TEST(NumberReading, AcceptsDecimalNumbersOnly) {
  const ReadCase cases[] = {
      {"12", true, 12},      {" -1.5 ", true, -1.5}, {"+3", true, 3},      {".5", true, 0.5},
      {"2.", true, 2},       {"1e3", true, 1000},    {"1E-2", true, 0.01}, {"", false, 0},
      {"-", false, 0},       {".", false, 0},        {"1,5", false, 0},    {"0x10", false, 0},
      {"inf", false, 0},     {"nan", false, 0},      {"1e", false, 0},     {"1 2", false, 0},
      {"1e99999", false, 0}, {"abc", false, 0},
  };
  for (const auto& c : cases) {
    const auto v = ReadNumber(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
    // Keeps an empty result from being dereferenced once the check above has failed.
    if (v && c.ok) {
      EXPECT_EQ(double(*v), c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace zv
