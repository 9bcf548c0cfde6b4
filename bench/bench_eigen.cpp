// Eigenvalues, eigenvectors, 2-norm and condition number of random matrices,
// next to the same operations in double precision with the Eigen library.
// Run: bench_eigen [--benchmark_filter=...]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "Mass2D/Eigen.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/Norms.h"

#ifdef ZV_HAVE_EIGEN
#include <Eigen/Dense>
#endif

namespace {

using zv::Extended;

// Elements uniform in [-1, 1) from the raw generator output.
std::unique_ptr<zv::TMassiv> RandomStore(std::int32_t n) {
  // The seed depends only on n, so every run and every benchmark of one order gets the same
  // matrix, and RandomDense can rebuild it for the library's side.
  std::mt19937 gen(12345 + n);
  auto a = std::make_unique<zv::TMassiv>(n, n, 0);
  // Elements are numbered from 1 and drawn row by row; changing the loop order would give another
  // matrix. A 32-bit draw over 2^31 lies in [0, 2): 3221225472 gives 1.5, stored as 0.5.
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j)
      a->SetElement(i, j, Extended(gen()) / 2147483648.0L - 1.0L);
  return a;
}

// Small integers from -9 to 9, as students type them: exact products and
// sums, ties on the element grid and zeros, which the kernels settle apart.
std::unique_ptr<zv::TMassiv> IntegerStore(std::int32_t n) {
  std::mt19937 gen(777 + n);
  auto a = std::make_unique<zv::TMassiv>(n, n, 0);
  // The remainder 0 to 18 is unsigned, so it becomes an int before 9 is taken off: 4 gives -5,
  // where unsigned arithmetic would wrap to a huge positive value.
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j)
      a->SetElement(i, j, Extended(static_cast<int>(gen() % 19) - 9));
  return a;
}

void BM_Spectrum(benchmark::State& state) {
  // Built before the loop, so filling the store is not timed.
  auto a = RandomStore(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zv::Spectrum(*a));
}
BENCHMARK(BM_Spectrum)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_EigenVectors(benchmark::State& state) {
  auto a = RandomStore(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zv::EigenVectors(*a));
}
// The orders match those of BM_EigenLib_EigenVectors, so the two can be compared line by line;
// change both together.
BENCHMARK(BM_EigenVectors)->Arg(4)->Arg(10)->Arg(50)->Arg(103)->Unit(benchmark::kMicrosecond);

void BM_SpectrumOfIntegers(benchmark::State& state) {
  auto a = IntegerStore(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zv::Spectrum(*a));
}
BENCHMARK(BM_SpectrumOfIntegers)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_EigenVectorsOfIntegers(benchmark::State& state) {
  auto a = IntegerStore(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zv::EigenVectors(*a));
}
BENCHMARK(BM_EigenVectorsOfIntegers)->Arg(10)->Arg(50)->Arg(103)->Unit(benchmark::kMicrosecond);

void BM_Norm2(benchmark::State& state) {
  auto a = RandomStore(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zv::Norm2(*a));
}
BENCHMARK(BM_Norm2)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_Cond2(benchmark::State& state) {
  auto a = RandomStore(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zv::Cond2(*a));
}
BENCHMARK(BM_Cond2)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

#ifdef ZV_HAVE_EIGEN

// The elements of RandomStore(n) rounded to double, moved from indices starting at 1 to indices
// starting at 0.
Eigen::MatrixXd RandomDense(std::int32_t n) {
  auto a = RandomStore(n);
  Eigen::MatrixXd m(n, n);
  for (std::int32_t i = 1; i <= n; ++i)
    for (std::int32_t j = 1; j <= n; ++j) m(i - 1, j - 1) = a->Element(i, j).AsDouble();
  return m;
}

void BM_EigenLib_Spectrum(benchmark::State& state) {
  const Eigen::MatrixXd m = RandomDense(static_cast<std::int32_t>(state.range(0)));
  // Giving the order here allocates the solver's work space once, outside the timing; each compute
  // then reuses it.
  Eigen::EigenSolver<Eigen::MatrixXd> solver(m.rows());
  for (auto _ : state) {
    solver.compute(m, /*computeEigenvectors=*/false);
    benchmark::DoNotOptimize(solver.eigenvalues());
  }
}
BENCHMARK(BM_EigenLib_Spectrum)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_EigenLib_EigenVectors(benchmark::State& state) {
  const Eigen::MatrixXd m = RandomDense(static_cast<std::int32_t>(state.range(0)));
  Eigen::EigenSolver<Eigen::MatrixXd> solver(m.rows());
  for (auto _ : state) {
    solver.compute(m, /*computeEigenvectors=*/true);
    // Unlike eigenvalues(), which returns a reference, eigenvectors() assembles a new complex
    // matrix on each call, so that work is timed too.
    benchmark::DoNotOptimize(solver.eigenvectors());
  }
}
BENCHMARK(BM_EigenLib_EigenVectors)
    ->Arg(4)
    ->Arg(10)
    ->Arg(50)
    ->Arg(103)
    ->Unit(benchmark::kMicrosecond);

// The library's own route to the 2-norm and condition number: the singular
// values.
void BM_EigenLib_Norm2(benchmark::State& state) {
  const Eigen::MatrixXd m = RandomDense(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    // Without options for U and V only the singular values are computed. The object is made anew
    // in each pass, so its allocation is timed.
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(m);
    // Singular values come sorted in decreasing order, so the first is the 2-norm.
    benchmark::DoNotOptimize(svd.singularValues()(0));
  }
}
BENCHMARK(BM_EigenLib_Norm2)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

void BM_EigenLib_Cond2(benchmark::State& state) {
  const Eigen::MatrixXd m = RandomDense(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(m);
    const auto& sv = svd.singularValues();
    // Largest over smallest: singular values 6 and 2 give a condition number of 3.
    benchmark::DoNotOptimize(sv(0) / sv(sv.size() - 1));
  }
}
BENCHMARK(BM_EigenLib_Cond2)->Arg(4)->Arg(10)->Arg(50)->Arg(104)->Unit(benchmark::kMicrosecond);

// The same route as ours, in double: eigenvalues of A * A^T.
void BM_EigenLib_Norm2ByProduct(benchmark::State& state) {
  const Eigen::MatrixXd m = RandomDense(static_cast<std::int32_t>(state.range(0)));
  Eigen::EigenSolver<Eigen::MatrixXd> solver(m.rows());
  for (auto _ : state) {
    // The declared matrix type makes the product be evaluated here, inside the timing, as part of
    // this route.
    const Eigen::MatrixXd p = m * m.transpose();
    solver.compute(p, false);
    // The eigenvalues of the product are the squared singular values: 3 and 1 give 9 and 1, so the
    // result is the square of the norm, with no root taken. The solver returns complex numbers,
    // which have no order, hence the moduli before the maximum.
    benchmark::DoNotOptimize(solver.eigenvalues().cwiseAbs().maxCoeff());
  }
}
BENCHMARK(BM_EigenLib_Norm2ByProduct)
    ->Arg(4)
    ->Arg(10)
    ->Arg(50)
    ->Arg(104)
    ->Unit(benchmark::kMicrosecond);

#endif  // ZV_HAVE_EIGEN

}  // namespace
