// The product, determinant, inverse and rank in the element format, each next
// to the same operation in double precision with Eigen.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "Mass2D/LU.h"
#include "Mass2D/Operations.h"

#ifdef ZV_HAVE_EIGEN
#include <Eigen/Dense>
#endif

namespace {

// Uniform elements in [-scale, scale] from a fixed seed: regular matrices of
// every order used here. The determinant of order 104 with scale 1 is near
// 1e58, beyond the element range, so the determinants use scale 0.3.
std::unique_ptr<zv::TMassiv> RandomStore(int rows, int cols, unsigned seed, double scale = 1) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> d(-scale, scale);
  auto a = std::make_unique<zv::TMassiv>(rows, cols, 0);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) a->SetElement(i, j, d(gen));
  return a;
}

// n x (n + 1) by (n + 1) x n.
void BM_Multiply(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const auto a = RandomStore(n, n + 1, 1), b = RandomStore(n + 1, n, 2);
  for (auto _ : state) benchmark::DoNotOptimize(zv::Multiply(*a, *b));
}
BENCHMARK(BM_Multiply)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_Determinant(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const auto a = RandomStore(n, n, 3, 0.3);
  for (auto _ : state) benchmark::DoNotOptimize(zv::Determinant(*a));
}
BENCHMARK(BM_Determinant)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_Inverse(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const auto a = RandomStore(n, n, 4);
  for (auto _ : state) benchmark::DoNotOptimize(zv::Inverse(*a));
}
BENCHMARK(BM_Inverse)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_Rank(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const auto a = RandomStore(n, n, 5);
  for (auto _ : state) benchmark::DoNotOptimize(zv::Rank(*a));
}
BENCHMARK(BM_Rank)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

#ifdef ZV_HAVE_EIGEN
// The same matrices in double precision.
Eigen::MatrixXd ToEigen(const zv::TMassiv& a) {
  Eigen::MatrixXd m(a.mRow(), a.nCol());
  for (int i = 1; i <= a.mRow(); ++i)
    for (int j = 1; j <= a.nCol(); ++j) m(i - 1, j - 1) = a.Element(i, j).AsDouble();
  return m;
}

void BM_EigenMultiply(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const Eigen::MatrixXd a = ToEigen(*RandomStore(n, n + 1, 1));
  const Eigen::MatrixXd b = ToEigen(*RandomStore(n + 1, n, 2));
  for (auto _ : state) {
    Eigen::MatrixXd c = a * b;
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK(BM_EigenMultiply)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_EigenDeterminant(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const Eigen::MatrixXd a = ToEigen(*RandomStore(n, n, 3, 0.3));
  for (auto _ : state) benchmark::DoNotOptimize(a.determinant());
}
BENCHMARK(BM_EigenDeterminant)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_EigenInverse(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const Eigen::MatrixXd a = ToEigen(*RandomStore(n, n, 4));
  for (auto _ : state) {
    Eigen::MatrixXd inv = a.inverse();
    benchmark::DoNotOptimize(inv.data());
  }
}
BENCHMARK(BM_EigenInverse)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

// Rank needs complete pivoting in Eigen as well.
void BM_EigenRank(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  const Eigen::MatrixXd a = ToEigen(*RandomStore(n, n, 5));
  for (auto _ : state) benchmark::DoNotOptimize(Eigen::FullPivLU<Eigen::MatrixXd>(a).rank());
}
BENCHMARK(BM_EigenRank)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
