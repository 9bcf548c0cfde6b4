// Elimination a student can trust: small integer matrices reduced by
// Gauss-Jordan through the window's commands (exchange, normalisation, Gauss)
// end in the exact reduced row echelon form, computed here in rational
// arithmetic: zeros and pivots exactly, the rest within the element format's
// precision. A singular matrix keeps rows of exact zeros.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "MainUnit/Workbench.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"

namespace zv {
namespace {

using Rows = std::vector<std::vector<double>>;

// A fraction of 128-bit integers, always reduced, with a positive
// denominator: enough for the reduced forms of the matrices below.
struct Rational {
  __int128 num = 0, den = 1;

  Rational(__int128 n = 0, __int128 d = 1) : num(n), den(d) {
    if (den < 0) num = -num, den = -den;
    const __int128 g = Gcd(num < 0 ? -num : num, den);
    if (g > 1) num /= g, den /= g;
  }
  static __int128 Gcd(__int128 a, __int128 b) {
    while (b != 0) a = std::exchange(b, a % b);
    return a;
  }
  // A decimal written with `places` digits after the point, such as 0.5.
  static Rational Decimal(double v, int places) {
    __int128 scale = 1;
    for (int k = 0; k < places; ++k) scale *= 10;
    return Rational(__int128(std::llround(v * double(scale))), scale);
  }
  bool IsZero() const { return num == 0; }
  double Value() const { return double(num) / double(den); }
  Rational operator-(const Rational& o) const { return {num * o.den - o.num * den, den * o.den}; }
  Rational operator*(const Rational& o) const { return {num * o.num, den * o.den}; }
  Rational operator/(const Rational& o) const { return {num * o.den, den * o.num}; }
};

using Exact = std::vector<std::vector<Rational>>;

// The reduced row echelon form by Gauss-Jordan in exact arithmetic.
Exact ReducedForm(Exact a) {
  const std::size_t m = a.size(), n = a[0].size();
  std::size_t r = 0;
  for (std::size_t k = 0; k < n && r < m; ++k) {
    std::size_t p = r;
    while (p < m && a[p][k].IsZero()) ++p;
    if (p == m) continue;
    std::swap(a[p], a[r]);
    const Rational pivot = a[r][k];
    for (auto& e : a[r]) e = e / pivot;
    for (std::size_t i = 0; i < m; ++i) {
      if (i == r || a[i][k].IsZero()) continue;
      const Rational x = a[i][k];
      for (std::size_t j = 0; j < n; ++j) a[i][j] = a[i][j] - x * a[r][j];
    }
    ++r;
  }
  return a;
}

class ExactEliminationTest : public testing::Test {
 protected:
  void SetUp() override { window->AppIdle(); }

  TMatrix* Document(const Rows& rows, double scale = 1, std::int32_t rightCount = 0) {
    auto store = std::make_unique<TMassiv>(std::int32_t(rows.size()), std::int32_t(rows[0].size()),
                                           rightCount);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        store->SetElement(std::int32_t(i + 1), std::int32_t(j + 1),
                          Extended(rows[i][j]) * Extended(scale));
    TMatrix* d = window->AddChild(TMatrix::FromStore("A", std::move(store)));
    d->LeftMass = Identity(d->Massiv()->mRow());
    return d;
  }

  void Run(const std::string& command) {
    window->AppIdle();
    ASSERT_TRUE(window->CommandState(command).Enabled) << command;
    window->RunCommand(command);
  }

  // Gauss-Jordan as a student plays it: for each column, the first row at or
  // below the current one with a non-zero element (or the last such row) is
  // exchanged up (two rows marked, "SwapLines"), normalised by its element
  // (the row marked, the focus on the element, "Normline1") and used to
  // clear the column (the focus on the pivot row, "ZeroByLine1"); up to
  // `columns` columns.
  void GaussJordan(TMatrix* d, bool lastPivotRow = false, std::int32_t columns = 1 << 30) {
    const TMassiv& A = *d->Massiv();
    std::int32_t r = 1;
    for (std::int32_t k = 1; k <= std::min(A.LeftCount(), columns) && r <= A.mRow(); ++k) {
      std::int32_t p = A.mRow() + 1;
      for (std::int32_t i = r; i <= A.mRow(); ++i)
        if (!A.Element(i, k).IsZero() && (lastPivotRow || p > A.mRow())) p = i;
      if (p > A.mRow()) continue;
      if (p != r) {
        d->ToggleMark(LineKind::Rows, r);
        d->ToggleMark(LineKind::Rows, p);
        Run("SwapLines");
        d->ClearMarks();
      }
      d->ToggleMark(LineKind::Rows, r);
      d->SGrid.FocusCell(k, r);
      if (A.Element(r, k).AsDouble() != 1) Run("Normline1");
      Run("ZeroByLine1");
      d->ClearMarks();
      ++r;
    }
  }

  Workbench bench;
  Tsimply* window = &bench.Main();
};

// The reduced form of the stored matrix against the exact one: zeros and
// ones exactly, the rest to what the element format's 40 bits keep through
// the steps (ten to twelve digits; the larger singular matrices lose a few
// more on the way); and L * A still the starting matrix.
void ExpectReducedForm(const TMatrix& d, const Exact& start, double scale, const char* name,
                       double precision = 1e-8) {
  const Exact exact = ReducedForm(start);
  const TMassiv& A = *d.Massiv();
  for (std::int32_t i = 1; i <= A.mRow(); ++i)
    for (std::int32_t j = 1; j <= A.nCol(); ++j) {
      const Rational& e = exact[i - 1][j - 1];
      const double got = A.Element(i, j).AsDouble();
      if (e.IsZero() || (e.num == 1 && e.den == 1))
        EXPECT_EQ(got, e.Value()) << name << " element " << i << "," << j;
      else
        EXPECT_NEAR(got, e.Value(), precision * std::max(1.0, std::fabs(e.Value())))
            << name << " " << i << "," << j;
    }
  // Within the roundings of the product: a few units of the sum of the
  // terms' magnitudes, which the factor of a long reduction makes large.
  auto product = Multiply(*d.LeftMass, A);
  for (std::int32_t i = 1; i <= A.mRow(); ++i)
    for (std::int32_t j = 1; j <= A.nCol(); ++j) {
      double terms = 0;
      for (std::int32_t k = 1; k <= A.mRow(); ++k)
        terms += std::fabs(d.LeftMass->Element(i, k).AsDouble() * A.Element(k, j).AsDouble());
      const double want = start[i - 1][j - 1].Value() * scale;
      EXPECT_NEAR(product->Element(i, j).AsDouble(), want, precision * (terms + std::fabs(want)))
          << name << " L * A at " << i << "," << j;
    }
}

Exact ExactOf(const Rows& rows, int places) {
  Exact e(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (double v : rows[i]) e[i].push_back(Rational::Decimal(v, places));
  return e;
}

struct ReductionCase {
  const char* name;
  Rows rows;
  int places = 0;  // decimal places of the entries
};

// Rank 8 of order 10, with a repeated row.
const Rows kSingularOfOrderTen = {{-4, -8, -1, 6, 0, -4, -4, 5, 8, -3},
                                  {-2, -7, 4, 3, 7, 6, -3, 2, -9, 4},
                                  {-1, -2, -4, -8, 3, 9, -6, 0, -5, 0},
                                  {-2, -5, -1, -1, -8, -2, 9, 4, 6, -5},
                                  {-6, 6, 2, 2, 4, 6, 7, 5, 5, 4},
                                  {-4, 12, -1, 15, -9, -22, 11, -1, 11, 3},
                                  {0, 4, -22, -6, -14, -20, -16, -12, -8, -2},
                                  {-3, 8, 4, 0, -6, 7, -5, 1, 6, 5},
                                  {-2, -7, 4, 3, 7, 6, -3, 2, -9, 4},
                                  {-6, 8, -9, -1, -3, -4, -1, -1, 1, 3}};

const std::vector<ReductionCase> kReductions = {
    // Singular: two differently rounded copies of 1/3 once left 4.5E-13 in
    // the last row, and two more steps made the identity of it.
    {"SingularThreeByThree", {{-3, 0, 1}, {-2, 1, 1}, {1, 1, 0}}},
    {"OneToNine", {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
    {"ExchangeFirst", {{0, 2, 4}, {1, 1, 1}, {2, 4, 6}}},
    {"Permutation", {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
    {"SystemWithRightHandSide", {{2, 1, -1, 8}, {-3, -1, 2, -11}, {-2, 1, 2, -3}}},
    {"RankTwoOfFour", {{1, 2, 3, 4}, {2, 4, 6, 8}, {3, 5, 7, 9}, {1, 1, 1, 1}}},
    {"ThirdsAndSevenths", {{3, 7, 1, 2}, {6, 1, 7, 3}, {9, 8, 8, 5}, {1, 3, 2, 7}}},
    {"WideRankTwo", {{2, -1, 3, 0, 5}, {4, -2, 6, 0, 10}, {1, 1, 1, 1, 1}}},
    {"TallDependent", {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}}},
    {"ShortDecimals", {{0.1, 0.2, 0.3}, {0.4, 0.5, 0.6}, {0.7, 0.8, 0.9}}, 1},
    {"HalvesAndTenths", {{0.5, 1.5, -2.5}, {1.2, 0.3, 0.9}, {1.7, 1.8, -1.6}}, 1},
    {"FiveByFiveRankThree",
     {{2, -3, 1, 4, 0}, {1, 5, -2, 3, 7}, {3, 2, -1, 7, 7}, {-1, 8, -3, -1, 7}, {0, 1, 4, -2, 6}}},
    {"SixBySixDependent",
     {{4, -2, 7, 1, 0, 3},
      {-5, 6, 2, 8, -1, 9},
      {3, 3, -4, 2, 5, -6},
      {2, 10, 5, 11, 4, 6},
      {1, -7, 0, 6, 2, 8},
      {6, -3, 5, 9, 7, 5}}},
    // Random matrices of orders 5 to 10 (from bench/survey_exact_zeros.cpp)
    // in which a leftover of rounding beyond 2^-30 of its operands survived
    // a ratio rule, was taken for a pivot or kept a dependent row from being
    // a row of zeros. Most are singular: their dependent rows must end as
    // rows of exact zeros.
    {"TenthsOfOrderFive",
     {{0.1, 1.0, 1.2, -1.1, 1.0},
      {2.3, -3.2, 1.0, -2.1, -2.2},
      {-0.7, 1.1, -1.1, 1.5, 0.8},
      {0.9, -1.0, -1.2, 0.9, -0.6},
      {-0.9, -0.6, 1.5, 1.2, 0.3}},
     1},
    {"SingularOfOrderSix",
     {{-9, 9, 7, -3, 2, 5},
      {4, -6, -9, 3, -2, -8},
      {2, -8, 9, 2, -7, -2},
      {-4, 3, 4, -1, -7, -9},
      {10, -12, -6, 4, -18, -28},
      {9, -2, -7, -2, -4, 8}}},
    {"SingularOfOrderSeven",
     {{-9, -5, -9, 2, -6, -1, 7},
      {-2, 12, -2, 20, -32, 14, 20},
      {1, -9, -2, -3, 7, -3, -4},
      {0, 3, 3, -7, 9, -4, -6},
      {2, 0, -4, 5, 5, -3, -4},
      {-2, 5, -1, 0, -3, -2, -7},
      {2, -8, -2, 7, -6, 6, 13}}},
    {"SingularTenthsOfOrderSeven",
     {{-0.1, 0.8, 0.8, 0.7, 0.4, 0.5, 1.3},
      {-1.4, 1.4, -0.6, -1.5, 1.1, 1.5, -1.1},
      {1.9, -1.8, 3.4, 3.5, 3.0, -1.9, 1.7},
      {0.1, -0.8, -0.8, -0.7, -0.4, -0.5, -1.3},
      {-1.1, 0.7, -0.9, -1.4, 0.1, -0.6, 1.0},
      {-1.0, 1.3, -1.3, -1.4, -1.3, 1.2, -0.2},
      {0.2, 1.2, 1.3, 0.2, -0.8, -1.3, 0.1}},
     1},
    {"SingularOfOrderEight",
     {{-10, -14, 14, 12, 10, 12, -10, -8},
      {7, 1, 3, -5, -7, -6, -1, 0},
      {-4, -4, 4, 1, -9, -3, 7, 2},
      {1, -8, 8, 3, 1, 9, -7, -2},
      {1, 1, -8, -4, 8, -6, -9, 1},
      {6, -1, 3, 1, 5, -5, 9, -8},
      {3, 5, -1, -5, -1, -8, -2, 0},
      {-2, -2, 6, 1, 4, -2, -7, -4}}},
    {"TwinRowsOfOrderNine",
     {{-9, 4, 3, -7, 0, -7, -4, -3, -7},
      {-9, 4, 3, -7, 0, -7, -4, -3, -7},
      {-4, -5, 7, 4, 6, -1, -7, 2, -2},
      {-6, -2, 6, -9, 2, 5, -1, 4, 2},
      {-6, -2, -6, 2, 6, -4, 5, 4, 5},
      {-22, 20, -6, -2, 6, -28, -12, -24, -22},
      {5, -7, -6, 9, 7, -6, 7, -5, 7},
      {4, 2, -1, 6, -8, 7, 3, 4, -7},
      {2, -6, 6, -6, -3, 7, 2, 9, 4}}},
    {"SingularOfOrderTen", kSingularOfOrderTen},
    {"SingularTenthsOfOrderTen",
     {{0.6, -0.8, 0.2, -1.5, 0.5, -1.0, 0.9, 0.0, -0.3, 0.5},
      {1.1, 1.5, -0.4, 1.3, 0.2, -0.6, 1.2, 1.0, 0.9, 0.1},
      {0.7, 0.1, 0.6, -0.1, 0.1, -1.0, 1.5, -1.4, 0.8, 0.7},
      {-1.2, -0.4, 1.1, 0.9, 1.2, -0.3, 0.9, -1.5, 1.3, 1.1},
      {-1.2, -2.4, -2.6, -4.2, -3.0, 3.8, -7.2, 3.8, -6.0, -3.8},
      {0.2, -2.2, -1.4, -4.4, -2.8, 1.8, -4.2, 1.0, -4.4, -2.4},
      {-1.0, -1.3, 1.3, 0.0, 0.5, -1.1, 1.0, 1.1, -0.4, 1.0},
      {0.8, 3.0, 1.7, -0.8, 4.1, 1.6, -2.3, -2.1, 0.5, -1.8},
      {0.4, -0.4, 0.7, 0.0, -1.3, -1.4, 0.1, 0.5, 1.5, 1.2},
      {0.6, 1.3, 1.2, -0.4, 1.4, 0.1, -1.1, -0.8, 1.0, -0.3}},
     1},
    // A true result far below the size of its lines: row 2 less row 1 leaves
    // 0.000001 beside a million, which a tolerance of the lines' size
    // (2 eps 1e6) would zero.
    {"SmallTrueResultBesideLargeOnes", {{1000000, 1, 7}, {1000000, 1, 7.000001}}, 6},
    // i + j - 1 of order 10: rank 2, eight rows of exact zeros.
    {"IPlusJMinusOneOfOrderTen",
     [] {
       Rows r(10);
       for (int i = 1; i <= 10; ++i)
         for (int j = 1; j <= 10; ++j) r[i - 1].push_back(i + j - 1);
       return r;
     }()},
};

// Tenths of orders 8 to 10 (from bench/survey_exact_zeros.cpp) in which the
// error bounds alone could not tell the leftovers from the true values, as
// near to 0 as they came: one was taken for a pivot, or a true value was
// made 0. The exact values of the elements decide for them.
struct ResidueCase {
  const char* name;
  bool lastPivotRow;
  Rows rows;
  // A true value kept that near to 0 becomes a pivot, which carries the
  // roundings of the values it cancelled from: the values after it keep
  // fewer digits.
  double precision = 1e-8;
};

const ResidueCase kResidue[] = {
    {"LeftoverTakenForAPivotOfOrderTen",
     false,
     {{0.3, 0.9, -0.7, -0.9, -0.8, -0.5, -1.3, -0.9, 1.3, -0.4},
      {-0.4, -1.3, -0.3, -0.9, -1.5, -1.5, 0.7, 0.7, -0.6, -1.4},
      {-1.9, 2.5, 3.5, -1.4, -0.3, 1.7, -1.4, -2.0, -1.8, 2.7},
      {-1.3, 2.4, -0.8, -0.2, -1.2, 2.5, 1.1, -1.8, -0.6, 4.1},
      {0.1, -0.9, -0.9, 0.0, -0.1, 1.1, 0.8, 0.0, 0.4, -0.5},
      {-0.1, 1.4, 1.0, 1.4, 1.4, 0.1, 1.1, 0.8, -1.0, -0.7},
      {-0.9, 0.8, 1.3, -0.7, -0.2, 1.4, -0.3, -1.0, -0.7, 1.1},
      {0.2, -1.0, 1.1, 0.5, 0.2, -1.4, 0.2, 0.2, 1.0, -1.3},
      {2.2, -0.2, 2.6, 3.2, 2.6, -1.8, -0.2, 2.6, -2.6, 0.8},
      {0.9, -0.4, -1.4, -0.8, 0.8, 0.3, -1.5, 1.4, -1.4, -1.5}}},
    {"LeftoverTakenForAPivotOfOrderEight",
     true,
     {{0.6, 1.5, -0.3, -1.1, -0.1, 0.5, -1.5, 0.9},
      {-0.9, 2.4, 3.5, -0.5, 1.1, -2.6, 0.2, 3.8},
      {0.9, -1.2, -0.9, -0.3, -0.7, 0.4, 0.8, -0.8},
      {-0.5, -1.3, 1.3, 0.9, 0.4, -0.8, 0.9, -0.7},
      {0.0, -1.5, 0.7, 1.2, -1.4, 1.3, -1.1, 1.4},
      {0.0, 0.6, 1.3, -0.4, 0.2, -1.1, 0.5, 1.5},
      {0.7, -1.1, 0.2, 1.0, -1.4, -0.7, 0.6, 0.9},
      {-0.1, -0.4, 1.4, 0.2, 0.4, -1.4, 1.2, -0.7}}},
    {"TrueValueLostOfOrderEight",
     true,
     {{-2.4, 2.2, -2.4, -1.6, 1.4, -1.8, 0.4, 1.4},
      {3.6, -3.3, 3.6, 2.4, -2.1, 2.7, -0.6, -2.1},
      {-1.2, 1.1, -1.2, -0.8, 0.7, -0.9, 0.2, 0.7},
      {0.7, -0.3, -0.3, 0.3, -0.1, -0.2, -0.1, -1.1},
      {-1.2, 0.9, 0.8, 1.3, 0.6, 0.2, -0.4, 0.4},
      {1.3, -0.6, -1.5, -0.9, -1.4, -0.7, 1.4, -0.4},
      {0.9, -0.9, -1.4, 0.5, 0.8, 0.7, 1.5, -0.2},
      {-1.2, -1.2, 1.5, -0.5, 0.1, 0.8, -1.2, -0.9}}},
    {"TrueValueLostOfOrderTen",
     false,
     {{-0.5, 1.4, 1.3, 0.7, 1.3, -0.7, 0.2, -0.4, -0.4, 1.1},
      {0.0, -0.4, -1.4, -0.1, -1.1, -0.8, 1.5, -1.1, 1.0, 0.8},
      {0.0, 0.4, 1.4, 0.1, 1.1, 0.8, -1.5, 1.1, -1.0, -0.8},
      {-1.0, 0.1, -1.2, 0.4, 0.9, -1.5, 1.2, 1.4, -0.2, 0.6},
      {0.6, 0.2, -1.1, -1.1, -1.4, 1.0, -0.6, 0.0, -1.2, -0.8},
      {0.7, -1.4, -0.3, 0.7, -1.1, 0.2, -1.4, -1.5, 0.5, 1.2},
      {1.4, 0.1, -1.3, -1.0, 0.2, 0.8, -1.3, 1.2, 0.5, -0.5},
      {1.4, 0.2, 1.5, -0.5, -0.1, 0.7, 0.9, 1.1, -0.9, -0.4},
      {-0.5, -0.2, 0.2, -1.0, -1.2, 0.1, 0.6, 1.1, -0.7, -1.0},
      {1.5, 1.1, 1.1, 0.1, -0.2, -0.7, -0.7, -0.7, 0.5, -1.4}},
     1e-3},
};

TEST_F(ExactEliminationTest, TheResidueOfTheBoundsIsExact) {
  for (const ResidueCase& c : kResidue) {
    TMatrix* d = Document(c.rows);
    GaussJordan(d, c.lastPivotRow);
    ExpectReducedForm(*d, ExactOf(c.rows, 1), 1, c.name, c.precision);
  }
}

// Undo gives back the exact values with the elements: a reduction taken
// back half way and played again to the end is as exact as one played
// straight through.
TEST_F(ExactEliminationTest, UndoInTheMiddleKeepsTheReductionExact) {
  for (const ResidueCase& c : kResidue) {
    TMatrix* d = Document(c.rows);
    GaussJordan(d, c.lastPivotRow, std::int32_t(c.rows.size()) / 2);
    for (int k = 0; k < 3; ++k) d->Archive->Step(-1);
    GaussJordan(d, c.lastPivotRow);
    ExpectReducedForm(*d, ExactOf(c.rows, 1), 1, c.name, c.precision);
  }
}

// A rotation is not rational: after one the elements' exact values are
// unknown and the error bounds decide alone, which still leave the
// dependent rows of these singular matrices as rows of exact zeros.
TEST_F(ExactEliminationTest, ARotationInBetweenFallsBackToTheBounds) {
  for (const Rows& rows : {kReductions[0].rows, kSingularOfOrderTen}) {
    TMatrix* d = Document(rows);
    d->ToggleMark(LineKind::Rows, 1);
    d->SGrid.FocusCell(1, 2);
    Run("Rotation");
    d->ClearMarks();
    EXPECT_FALSE(d->Massiv()->ElementExact(2, 2).Known());
    GaussJordan(d);
    ExpectReducedForm(*d, ExactOf(rows, 0), 1, "after a rotation");
  }
}

TEST_F(ExactEliminationTest, GaussJordanEndsInTheExactReducedForm) {
  for (const ReductionCase& c : kReductions) {
    TMatrix* d = Document(c.rows);
    GaussJordan(d);
    ExpectReducedForm(*d, ExactOf(c.rows, c.places), 1, c.name);
  }
}

// The rule scales with the values: the matrix scaled by 1e-20 or 1e20 (whose
// entries then carry roundings of their own) reduces to the same exact form,
// with the same zero rows.
TEST_F(ExactEliminationTest, ScaledTwinsReduceAlike) {
  for (const Rows& rows : {kReductions[0].rows, kSingularOfOrderTen})
    for (double scale : {1e-20, 1e20}) {
      TMatrix* d = Document(rows, scale);
      GaussJordan(d);
      ExpectReducedForm(*d, ExactOf(rows, 0), scale, scale < 1 ? "times 1e-20" : "times 1e20");
    }
  // A genuinely small element is no leftover: 1e-20 beside 1 is kept,
  // although it is far below the size of the lines.
  TMatrix* d = Document({{1, 1e-20}, {1, 3e-20}});
  d->ToggleMark(LineKind::Rows, 1);
  d->SGrid.FocusCell(1, 2);
  Run("ZeroByLine1");
  EXPECT_EQ(d->Massiv()->Element(2, 1).AsDouble(), 0);
  EXPECT_NEAR(d->Massiv()->Element(2, 2).AsDouble(), 2e-20, 1e-31);
}

// Every integer 1 ... 199 as the pivot of a normalisation gives exactly 1
// (and 2 p / p exactly 2); the factor L keeps the pivot.
TEST_F(ExactEliminationTest, NormalisationByEveryPivotGivesExactlyOne) {
  for (int p = 2; p <= 199; ++p) {
    TMatrix* d = Document({{double(p), 2.0 * p}});
    d->ToggleMark(LineKind::Rows, 1);
    d->SGrid.FocusCell(1, 1);
    Run("Normline1");
    EXPECT_EQ(d->Massiv()->Element(1, 1).AsDouble(), 1) << p;
    EXPECT_EQ(d->Massiv()->Element(1, 2).AsDouble(), 2) << p;
    EXPECT_EQ(d->LeftMass->Element(1, 1).AsDouble(), p) << p;
    window->AppIdle();
    EXPECT_EQ(window->StatusTexts().Label4, " 1.00000000000E+0000") << p;
  }
}

TEST_F(ExactEliminationTest, SimplexPivotStartsWithAnExactOne) {
  TMatrix* d = Document({{19, 38, 0, 57}, {3, 1, 0, 4}, {-1, -2, 0, 0}}, 1, 1);
  d->SimplMet = true;
  d->ToggleMark(LineKind::Rows, 1);
  d->SGrid.FocusCell(1, 1);
  Run("ZeroByLine1");
  const TMassiv& A = *d->Massiv();
  EXPECT_EQ(A.Element(1, 1).AsDouble(), 1);
  EXPECT_EQ(A.Element(1, 2).AsDouble(), 2);
  EXPECT_EQ(A.Element(1, 4).AsDouble(), 3);
  EXPECT_EQ(A.Element(2, 1).AsDouble(), 0);
  EXPECT_EQ(A.Element(3, 2).AsDouble(), 0);
}

// Orthogonal reductions of singular matrices to triangular form, as a
// student plays them: by Givens rotations (row k marked, the focus on each
// element below it) and by Householder reflections (column k marked, the
// rows above k marked to keep them, the focus on (k, k)). The rows beyond
// the rank are zero in exact arithmetic and must be stored as exact zeros.
TEST_F(ExactEliminationTest, OrthogonalReductionsLeaveTheDependentRowsZero) {
  for (const char* name : {"SingularThreeByThree", "FiveByFiveRankThree", "SingularOfOrderSix",
                           "SingularOfOrderSeven", "SingularOfOrderTen"}) {
    const auto found =
        std::find_if(kReductions.begin(), kReductions.end(),
                     [&](const ReductionCase& r) { return r.name == std::string(name); });
    ASSERT_NE(found, kReductions.end()) << name;
    const ReductionCase& c = *found;
    const Exact exact = ReducedForm(ExactOf(c.rows, c.places));
    const std::int32_t rank =
        std::int32_t(std::count_if(exact.begin(), exact.end(), [](const auto& row) {
          return std::any_of(row.begin(), row.end(), [](const Rational& e) { return !e.IsZero(); });
        }));
    ASSERT_LT(rank, std::int32_t(c.rows.size())) << name;
    const std::int32_t n = std::int32_t(c.rows.size());
    TMatrix* g = Document(c.rows);
    for (std::int32_t k = 1; k < n; ++k) {
      for (std::int32_t q = k + 1; q <= n; ++q) {
        if (g->Massiv()->Element(q, k).IsZero()) continue;
        g->ToggleMark(LineKind::Rows, k);
        g->SGrid.FocusCell(k, q);
        Run("Rotation");
        g->ClearMarks();
      }
    }
    TMatrix* h = Document(c.rows);
    for (std::int32_t k = 1; k < n; ++k) {
      bool any = false;  // a column with nothing to reflect is left alone
      for (std::int32_t r = k; r <= n; ++r) any = any || !h->Massiv()->Element(r, k).IsZero();
      if (!any) continue;
      for (std::int32_t r = 1; r < k; ++r) h->ToggleMark(LineKind::Rows, r);
      h->ToggleMark(LineKind::Columns, k);
      h->SGrid.FocusCell(k, k);
      Run("Reflection");
      h->ClearMarks();
    }
    for (TMatrix* d : {g, h})
      for (std::int32_t i = rank + 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= n; ++j)
          EXPECT_EQ(d->Massiv()->Element(i, j).AsDouble(), 0)
              << name << (d == g ? " rotations" : " reflections") << " element " << i << "," << j;
  }
}

// The other combining commands leave exact zeros where exact arithmetic has
// them: a rotation and a reflection of a rank-one matrix, and the difference
// of two differently rounded thirds.
TEST_F(ExactEliminationTest, RotationReflectionAndDifferenceLeaveExactZeros) {
  TMatrix* g = Document({{3, 6, 0.3}, {4, 8, 0.4}});
  g->ToggleMark(LineKind::Rows, 1);
  g->SGrid.FocusCell(1, 2);
  Run("Rotation");
  EXPECT_EQ(g->Massiv()->Element(2, 2).AsDouble(), 0);
  EXPECT_EQ(g->Massiv()->Element(2, 3).AsDouble(), 0);
  EXPECT_NEAR(g->Massiv()->Element(1, 2).AsDouble(), 10, 1e-11);

  TMatrix* h = Document({{1, 2, 3}, {2, 4, 6}, {2, 4, 6}});
  h->ToggleMark(LineKind::Columns, 1);
  h->SGrid.FocusCell(1, 1);
  Run("Reflection");
  for (std::int32_t i = 2; i <= 3; ++i)
    for (std::int32_t j = 1; j <= 3; ++j)
      EXPECT_EQ(h->Massiv()->Element(i, j).AsDouble(), 0) << i << "," << j;

  const Real third = Real(1.0L / 3);
  const Real otherThird = Real(1 - Extended(Real(2.0L / 3)));
  ASSERT_NE(third.AsDouble(), otherThird.AsDouble());
  TMatrix* v = Document({{third.AsDouble(), 1}, {otherThird.AsDouble(), 1}});
  v->ToggleMark(LineKind::Rows, 1);
  v->ToggleMark(LineKind::Rows, 2);
  Run("SubtVect");
  const TMassiv& difference = *window->BufferWindow()->Massiv();
  EXPECT_EQ(difference.Element(1, 1).AsDouble(), 0);
  EXPECT_EQ(difference.Element(1, 2).AsDouble(), 0);
}

}  // namespace
}  // namespace zv
