#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Mass2D/Eigen.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LU.h"
#include "Mass2D/Operations.h"
#include "support/StoreBuilders.h"

namespace zv {
namespace {

using test_support::ExpectMatrixError;
using test_support::Make;
using test_support::Rows;

// Elements uniform in [-scale, scale), from the raw output of a fixed generator
// so that the matrices are the same with every standard library.
std::unique_ptr<TMassiv> RandomMatrix(std::int32_t n, std::uint32_t seed, double scale = 1) {
  std::mt19937 gen(seed);
  auto a = std::make_unique<TMassiv>(n, n, 0);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j)
      a->SetElement(i, j, (Extended(gen()) / 2147483648.0L - 1.0L) * scale);
  return a;
}

// Eigenvalues of a SPECTR result as complex numbers.
std::vector<std::complex<long double>> Values(const TMassiv& spectrum) {
  std::vector<std::complex<long double>> v;
  for (std::int32_t i = 1; i <= spectrum.mRow(); ++i) {
    const Extended im = spectrum.nCol() == 2 ? Extended(spectrum.Element(i, 2)) : 0.0L;
    v.emplace_back(Extended(spectrum.Element(i, 1)), im);
  }
  return v;
}

long double MaxAbsElement(const TMassiv& a) {
  long double m = 0;
  for (std::int32_t i = 1; i <= a.mRow(); ++i)
    for (std::int32_t j = 1; j <= a.LeftCount(); ++j)
      m = std::max(m, std::fabs(Extended(a.Element(i, j))));
  return m;
}

// The largest relative residual ||A v - lambda v|| / (||A|| ||v||) over all
// eigenpairs of an EVECTORS result, in the infinity norm; complex pairs are
// checked as v = Z(:, j) + i Z(:, j + 1).
long double WorstResidual(const TMassiv& a, const TMassiv& r) {
  const std::int32_t n = a.mRow();
  long double normA = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    long double s = 0;
    for (std::int32_t j = 1; j <= n; ++j) s += std::fabs(Extended(a.Element(i, j)));
    normA = std::max(normA, s);
  }
  const bool complexLayout = r.RPCount() == 2;
  long double worst = 0;
  for (std::int32_t j = 1; j <= n; ++j) {
    const Extended wr = r.Element(j, n + 2);
    const Extended wi = complexLayout ? Extended(r.Element(j, n + 3)) : 0.0L;
    std::vector<std::complex<long double>> v(n);
    if (wi == 0) {
      for (std::int32_t i = 1; i <= n; ++i) v[i - 1] = Extended(r.Element(i, j));
    } else if (wi > 0) {
      for (std::int32_t i = 1; i <= n; ++i)
        v[i - 1] = {Extended(r.Element(i, j)), Extended(r.Element(i, j + 1))};
    } else {  // the conjugate of the previous column pair
      for (std::int32_t i = 1; i <= n; ++i)
        v[i - 1] = {Extended(r.Element(i, j - 1)), -Extended(r.Element(i, j))};
    }
    const std::complex<long double> lambda(wr, wi);
    long double normV = 0, res = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      std::complex<long double> s = -lambda * v[i - 1];
      for (std::int32_t k = 1; k <= n; ++k) s += Extended(a.Element(i, k)) * v[k - 1];
      res = std::max(res, std::abs(s));
      normV = std::max(normV, std::abs(v[i - 1]));
    }
    EXPECT_GT(normV, 0) << "eigenvector " << j << " is zero";
    worst = std::max(worst, res / (normA * normV));
  }
  return worst;
}

class EigenTest : public testing::Test {
 protected:
  Workbench bench;
};

// --- machine constants ---

TEST_F(EigenTest, MachineConstantsArePowersOfTwo) {
  ComputeMachineConstants();
  EXPECT_EQ(context().MachineEpsilon, std::ldexp(1.0, -63));
  EXPECT_EQ(context().SmallestReal, std::ldexp(1.0, -128));
  EXPECT_EQ(context().HessenbergTolerance, std::ldexp(1.0, -65));
}

TEST_F(EigenTest, FreshContextGetsTheConstantsOnFirstUse) {
  ResetProcessState();  // a process that has not computed them yet
  ASSERT_EQ(context().MachineEpsilon, 0.0);
  auto s = Spectrum(*Make({{2, 1}, {1, 2}}));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(context().MachineEpsilon, std::ldexp(1.0, -63));
}

// --- ComplexDivide ---

struct DivideCase {
  std::string name;
  double xr, xi, yr, yi, zr, zi;
};

class ComplexDivideTest : public testing::TestWithParam<DivideCase> {};

TEST_P(ComplexDivideTest, DividesBySmithsMethod) {
  const DivideCase& c = GetParam();
  Real zr, zi;
  ComplexDivide(Extended(c.xr), Extended(c.xi), Extended(c.yr), Extended(c.yi), zr, zi);
  EXPECT_EQ(zr.AsDouble(), c.zr);
  EXPECT_EQ(zi.AsDouble(), c.zi);
}

INSTANTIATE_TEST_SUITE_P(
    Eigen, ComplexDivideTest,
    testing::Values(DivideCase{"real_divisor", 6, 4, 2, 0, 3, 2},
                    DivideCase{"imaginary_divisor", 6, 4, 0, 2, 2, -3},
                    // (1 + 2i) / (3 + 4i) = (11 + 2i) / 25, real part of the divisor larger
                    DivideCase{"larger_real_part", 1, 2, 4, 3, Real(10.0L / 25).AsDouble(),
                               Real(5.0L / 25).AsDouble()},
                    DivideCase{"equal_parts", 2, 0, 1, 1, 1, -1}),
    [](const auto& info) { return info.param.name; });

TEST(ComplexDivideFault, ZeroDivisorIsAnInvalidOperation) {
  Real zr, zi;
  EXPECT_THROW(ComplexDivide(1.0L, 1.0L, 0.0L, 0.0L, zr, zi), EInvalidOp);
}

// --- SPECTR: results of known matrices ---

struct SpectrumCase {
  std::string name;
  Rows a;
  Rows expected;  // exact result, in the order of the positions
};

class SpectrumExact : public testing::TestWithParam<SpectrumCase> {
 protected:
  Workbench bench;
};

TEST_P(SpectrumExact, GivesTheEigenvaluesByPosition) {
  const SpectrumCase& c = GetParam();
  auto s = Spectrum(*Make(c.a));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->RPCount(), 0);
  EXPECT_TRUE(s->SameAs(*Make(c.expected)))
      << "got " << s->mRow() << " x " << s->nCol() << ", first " << s->Element(1, 1).AsDouble();
}

INSTANTIATE_TEST_SUITE_P(
    Eigen, SpectrumExact,
    testing::Values(
        SpectrumCase{"one_by_one", {{5}}, {{5}}},
        SpectrumCase{"rotation_pair_positive_first", {{0, 1}, {-1, 0}}, {{0, 1}, {0, -1}}},
        SpectrumCase{"diagonal_not_sorted", {{2, 0}, {0, 3}}, {{2}, {3}}},
        SpectrumCase{"upper_triangular", {{1, 5, 7}, {0, 4, 2}, {0, 0, -3}}, {{1}, {4}, {-3}}},
        SpectrumCase{"defective_jordan_block", {{1, 1}, {0, 1}}, {{1}, {1}}},
        SpectrumCase{"zero_matrix", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0}, {0}, {0}}}),
    [](const auto& info) { return info.param.name; });

TEST_F(EigenTest, SymmetricTridiagonalSpectrum) {
  auto s = Spectrum(*Make({{2, 1, 0}, {1, 2, 1}, {0, 1, 2}}));
  ASSERT_EQ(s->nCol(), 1);
  std::vector<long double> v;
  for (std::int32_t i = 1; i <= 3; ++i) v.push_back(s->Element(i, 1));
  std::sort(v.begin(), v.end());
  EXPECT_NEAR(v[0], 2 - std::sqrt(2.0L), 1e-11);
  EXPECT_NEAR(v[1], 2, 1e-11);
  EXPECT_NEAR(v[2], 2 + std::sqrt(2.0L), 1e-11);
}

TEST_F(EigenTest, RotationOfThreeHasAComplexPairAndARealValue) {
  // The rotation by 60 degrees about the z axis: e^{+-i pi/3} and 1.
  const double c = 0.5, s = std::sqrt(3.0) / 2;
  auto sp = Spectrum(*Make({{c, -s, 0}, {s, c, 0}, {0, 0, 1}}));
  ASSERT_EQ(sp->nCol(), 2);
  auto v = Values(*sp);
  std::int32_t pairs = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i].imag() > 0) {
      ++pairs;
      ASSERT_LT(i + 1, v.size());
      EXPECT_EQ(v[i + 1], std::conj(v[i])) << "the pair occupies consecutive positions";
      EXPECT_NEAR(v[i].real(), 0.5, 1e-11);
      EXPECT_NEAR(v[i].imag(), s, 1e-11);
    }
  }
  EXPECT_EQ(pairs, 1);
}

TEST_F(EigenTest, NonSquareOperandsGiveNoResult) {
  EXPECT_EQ(Spectrum(*Make({{1, 2, 3}, {4, 5, 6}})), nullptr);
  EXPECT_EQ(EigenVectors(*Make({{1, 2, 3}, {4, 5, 6}})), nullptr);
}

TEST_F(EigenTest, RightHandPartIsIgnored) {
  // 2 x 4 with one right-hand column: coefficient part [[2, 0], [0, 3]].
  TMassiv a(2, 4, 1);
  a.SetElement(1, 1, 2.0L);
  a.SetElement(2, 2, 3.0L);
  a.SetElement(1, 3, 7.0L);
  a.SetElement(1, 4, 9.0L);
  auto s = Spectrum(a);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->SameAs(*Make({{2}, {3}})));
  auto v = EigenVectors(a);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->SameAs(*Make({{1, 0, 0, 2}, {0, 1, 0, 3}})));
}

TEST_F(EigenTest, OperandIsNotChanged) {
  auto a = RandomMatrix(6, 3);
  auto copy = a->Clone();
  Spectrum(*a);
  EigenVectors(*a);
  EXPECT_TRUE(a->SameAs(*copy));
}

// --- EVECTORS: layout ---

TEST_F(EigenTest, RealEigenvectorsLayout) {
  auto a = Make({{4, 1, 2}, {1, 3, 0}, {2, 0, 1}});
  auto r = EigenVectors(*a);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->mRow(), 3);
  EXPECT_EQ(r->nCol(), 5);
  EXPECT_EQ(r->RPCount(), 1);
  EXPECT_EQ(r->LeftCount(), 3);
  auto s = Spectrum(*a);
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_TRUE(r->Element(i, 4).IsZero()) << "relation column, row " << i;
    // hqr and hqr2 run the same iteration and give the same values.
    EXPECT_EQ(r->Element(i, 5).AsDouble(), s->Element(i, 1).AsDouble());
  }
  EXPECT_LT(WorstResidual(*a, *r), 1e-11L);
}

TEST_F(EigenTest, ComplexEigenvectorsLayout) {
  auto a = Make({{1, -2, 0}, {2, 1, 0}, {0.5, 0, 3}});
  auto r = EigenVectors(*a);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nCol(), 6);
  EXPECT_EQ(r->RPCount(), 2);
  EXPECT_EQ(r->LeftCount(), 3);
  auto s = Spectrum(*a);
  ASSERT_EQ(s->nCol(), 2);
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_TRUE(r->Element(i, 4).IsZero());
    EXPECT_EQ(r->Element(i, 5).AsDouble(), s->Element(i, 1).AsDouble());
    EXPECT_EQ(r->Element(i, 6).AsDouble(), s->Element(i, 2).AsDouble());
  }
  EXPECT_LT(WorstResidual(*a, *r), 1e-11L);
}

TEST_F(EigenTest, EigenvectorsOfDiagonalAreUnitColumns) {
  auto r = EigenVectors(*Make({{2, 0}, {0, 3}}));
  EXPECT_TRUE(r->SameAs(*Make({{1, 0, 0, 2}, {0, 1, 0, 3}})));
}

TEST_F(EigenTest, EigenvectorsOfZeroMatrixAreUnitColumns) {
  // The back-substitution would divide 0 by macheps * norm = 0; the zero matrix
  // keeps the accumulated transformations (the identity) as its vectors.
  auto r = EigenVectors(*Make({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->SameAs(*Make({{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}})));
}

TEST_F(EigenTest, DefectiveMatrixHasItsOneEigenvector) {
  // [[3, 1], [0, 3]]: one eigenvector (1, 0) for the double value 3; the
  // second column the procedure gives is parallel to it.
  auto a = Make({{3, 1}, {0, 3}});
  auto r = EigenVectors(*a);
  ASSERT_EQ(r->RPCount(), 1);
  EXPECT_EQ(r->Element(1, 4).AsDouble(), 3.0);
  EXPECT_EQ(r->Element(2, 4).AsDouble(), 3.0);
  EXPECT_EQ(r->Element(1, 1).AsDouble(), 1.0);
  EXPECT_EQ(r->Element(2, 1).AsDouble(), 0.0);
  EXPECT_LT(WorstResidual(*a, *r), 1e-11L);
}

// --- random matrices ---

class RandomOrder : public testing::TestWithParam<std::int32_t> {
 protected:
  Workbench bench;
};

TEST_P(RandomOrder, EveryEigenpairHasASmallResidual) {
  const std::int32_t n = GetParam();
  auto a = RandomMatrix(n, 1000 + n);
  auto r = EigenVectors(*a);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->mRow(), n);
  // Element precision is 2^-39 = 1.8e-12; the residual grows mildly with n.
  EXPECT_LT(WorstResidual(*a, *r), 1e-9L) << "order " << n;
}

TEST_P(RandomOrder, ProductOfEigenvaluesIsTheDeterminant) {
  const std::int32_t n = GetParam();
  // Halved elements keep the determinant of order 103 inside the element range.
  auto a = RandomMatrix(n, 2000 + n, 0.5);
  auto s = Spectrum(*a);
  ASSERT_NE(s, nullptr);
  std::complex<long double> product = 1;
  for (const auto& v : Values(*s)) product *= v;
  const long double det = Extended(Determinant(*a));
  EXPECT_NEAR(product.imag(), 0.0L, 1e-8L * std::fabs(det));
  EXPECT_NEAR(product.real(), det, 1e-8L * std::fabs(det)) << "order " << n;
}

TEST_P(RandomOrder, SumOfEigenvaluesIsTheTrace) {
  const std::int32_t n = GetParam();
  auto a = RandomMatrix(n, 3000 + n);
  auto s = Spectrum(*a);
  std::complex<long double> sum = 0;
  for (const auto& v : Values(*s)) sum += v;
  long double trace = 0;
  for (std::int32_t i = 1; i <= n; ++i) trace += Extended(a->Element(i, i));
  EXPECT_NEAR(sum.real(), trace, 1e-9L * n);
  EXPECT_NEAR(sum.imag(), 0.0L, 1e-9L * n);
}

INSTANTIATE_TEST_SUITE_P(Eigen, RandomOrder, testing::Values(1, 2, 3, 4, 5, 8, 13, 30, 64, 103),
                         [](const auto& info) { return "order_" + std::to_string(info.param); });

TEST_F(EigenTest, SpectrumWorksAtTheLargestOrder) {
  auto a = RandomMatrix(104, 7);
  auto s = Spectrum(*a);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->mRow(), 104);
  std::complex<long double> sum = 0;
  for (const auto& v : Values(*s)) sum += v;
  long double trace = 0;
  for (std::int32_t i = 1; i <= 104; ++i) trace += Extended(a->Element(i, i));
  EXPECT_NEAR(sum.real(), trace, 1e-7L);
}

TEST_F(EigenTest, EigenVectorsOfOrder104CannotCreateTheResult) {
  // 104 x 106 elements need 66,144 bytes, more than a store can hold.
  auto a = RandomMatrix(104, 11);
  ExpectMatrixError([&] { EigenVectors(*a); }, "Неверный массив");
}

// --- failure to converge ---

// A nilpotent matrix: S N S^-1 with N the 4 x 4 Jordan block at 0. Its
// eigenvalues converge to 0, so the test |h(l, l-1)| <= macheps (|h(l-1, l-1)|
// + |h(l, l)|) with macheps = 2^-63 compares against diagonal elements that
// shrink with the subdiagonal; in the 39-bit element precision the iteration
// cannot meet it within 30 steps.
Rows NilpotentOfOrderFour() { return {{-1, 1, 0, 1}, {1, 0, 1, 0}, {1, -1, 1, 0}, {-1, 1, -1, 0}}; }

TEST_F(EigenTest, NilpotentMatrixIsNilpotent) {
  auto a = Make(NilpotentOfOrderFour());
  auto a2 = Multiply(*a, *a);
  auto a3 = Multiply(*a2, *a);
  auto a4 = Multiply(*a3, *a);
  EXPECT_GT(MaxAbsElement(*a3), 0) << "the Jordan block has order 4";
  EXPECT_EQ(MaxAbsElement(*a4), 0);
}

TEST_F(EigenTest, IterationLimitIsReachedOnTheNilpotentMatrix) {
  // hqr2 marks the eigenvalue it gave up on with the count 31.
  auto H = Make(NilpotentOfOrderFour());
  TMassiv Z(4, 4, 0);
  TVector d(4), wr(4), wi(4), cnt(4);
  ReduceToHessenberg(4, 1, 4, *H, d);
  AccumulateTransforms(4, 1, 4, *H, Z, d);
  bool fail = false;
  HessenbergEigenvectors(4, 1, 4, *H, Z, wr, wi, cnt, fail);
  EXPECT_TRUE(fail);
  bool marked = false;
  for (std::int32_t i = 1; i <= 4; ++i) marked = marked || cnt.Element(i) == 31;
  EXPECT_TRUE(marked);
}

TEST_F(EigenTest, NoConvergenceRaisesTheMessage) {
  auto a = Make(NilpotentOfOrderFour());
  for (auto* op : {&Spectrum, &EigenVectors})
    ExpectMatrixError([&] { op(*a); }, "   Не удалось найти собств. значения!  ");
}

// --- the procedures one by one ---

TEST_F(EigenTest, ReductionIsAnOrthogonalSimilarity) {
  // Q^T A Q = H with Q from AccumulateTransforms; H upper Hessenberg.
  const std::int32_t n = 7;
  auto a = RandomMatrix(n, 99);
  auto H = a->Clone();
  TMassiv Z(n, n, 0);
  TVector d(n);
  ReduceToHessenberg(n, 1, n, *H, d);
  AccumulateTransforms(n, 1, n, *H, Z, d);
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) {
      long double qtaq = 0, qtq = 0;
      for (std::int32_t k = 1; k <= n; ++k) {
        qtq += Extended(Z.Element(k, i)) * Z.Element(k, j);
        for (std::int32_t l = 1; l <= n; ++l)
          qtaq += Extended(Z.Element(k, i)) * a->Element(k, l) * Z.Element(l, j);
      }
      EXPECT_NEAR(qtq, i == j ? 1.0L : 0.0L, 1e-11L);
      if (i <= j + 1) {
        EXPECT_NEAR(qtaq, Extended(H->Element(i, j)), 1e-10L) << i << "," << j;
      }
    }
  }
}

// --- the inner loops: bit-exact against the extended form ---

// The bytes of a store, folded (FNV-1a).
std::uint64_t Fingerprint(const TMassiv& m) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::int32_t i = 1; i <= m.mRow(); ++i)
    for (std::int32_t j = 1; j <= m.nCol(); ++j)
      for (auto b : m.Element(i, j).Bytes()) {
        h ^= b;
        h *= 1099511628211ull;
      }
  return h;
}

struct FingerprintCase {
  std::int32_t n;
  std::uint64_t spectrum, vectors;
};

// Fingerprints of the results for random matrices, as the procedures give
// them when every statement is carried out element by element through
// Element, SetElement and Real (the form they were first written in, before
// the vector kernels): the kernels must reproduce every bit.
class ElementByElementResults : public testing::TestWithParam<FingerprintCase> {
 protected:
  Workbench bench;
};

TEST_P(ElementByElementResults, AreReproducedBitForBit) {
  const FingerprintCase& c = GetParam();
  auto a = RandomMatrix(c.n, 500 + c.n);
  EXPECT_EQ(Fingerprint(*Spectrum(*a)), c.spectrum);
  EXPECT_EQ(Fingerprint(*EigenVectors(*a)), c.vectors);
}

INSTANTIATE_TEST_SUITE_P(
    Eigen, ElementByElementResults,
    testing::Values(FingerprintCase{3, 0xa96ae7f7deb20360ull, 0xe7ffc8d1ab63924aull},
                    FingerprintCase{6, 0x18275fce2c12e7ffull, 0x30bf095ba68842cbull},
                    FingerprintCase{12, 0x4cdad633943c192dull, 0xde3f16922631e4f7ull},
                    FingerprintCase{25, 0x8c399f089033c0c2ull, 0x83379b74ed045837ull},
                    FingerprintCase{60, 0x3dd3135a1b1fa8acull, 0xc8ea480c3ffea530ull},
                    FingerprintCase{103, 0x012dea41120ec637ull, 0xbdfc1e1fe2978959ull}),
    [](const auto& info) { return "order_" + std::to_string(info.param.n); });

// Small integers, dense and with six elements in ten zero: the matrices on
// which sums are exact, land on midpoints of the element grid and cancel to
// zero, so that every kernel's exact and in-doubt lanes are met. The
// fingerprints are those of the procedures before their steps were
// regrouped (vector and element-by-element kernels alike).
struct IntegerCase {
  std::int32_t n;
  bool sparse;
  std::uint64_t spectrum, vectors;
};

std::unique_ptr<TMassiv> IntegerMatrix(std::int32_t n, std::uint32_t seed, bool sparse) {
  std::mt19937 gen(seed);
  auto a = std::make_unique<TMassiv>(n, n, 0);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) {
      const bool zero = sparse && gen() % 10 < 6;
      const Extended v = static_cast<int>(gen() % 19) - 9;
      a->SetElement(i, j, zero ? 0.0L : v);
    }
  return a;
}

class IntegerResults : public testing::TestWithParam<IntegerCase> {
 protected:
  Workbench bench;
};

TEST_P(IntegerResults, AreReproducedBitForBit) {
  const IntegerCase& c = GetParam();
  auto a = IntegerMatrix(c.n, 900 + c.n, c.sparse);
  EXPECT_EQ(Fingerprint(*Spectrum(*a)), c.spectrum);
  EXPECT_EQ(Fingerprint(*EigenVectors(*a)), c.vectors);
}

INSTANTIATE_TEST_SUITE_P(
    Eigen, IntegerResults,
    testing::Values(IntegerCase{5, false, 0xe178cd84e263ca15ull, 0x9bb803d0b26beb4cull},
                    IntegerCase{10, false, 0x75f9b4417cb261baull, 0x8052f9401855a824ull},
                    IntegerCase{31, false, 0x8f1e718462f32ff1ull, 0xb3bdbd418be03b3full},
                    IntegerCase{103, false, 0x86ae6d21b4fdf89bull, 0x772cd26d6d499a0dull},
                    IntegerCase{5, true, 0x1155d6ae229b3175ull, 0xe1364faa7f44ed18ull},
                    IntegerCase{10, true, 0x7304b966f9adc9c5ull, 0xbbd661c276b29a69ull},
                    IntegerCase{31, true, 0xa422536a360dea10ull, 0x535e890c8382e6b9ull},
                    IntegerCase{103, true, 0xcd09ae2e4841d94eull, 0x70ebf796b50256a6ull}),
    [](const auto& info) {
      return std::string(info.param.sparse ? "sparse_" : "dense_") + "order_" +
             std::to_string(info.param.n);
    });

}  // namespace
}  // namespace zv
