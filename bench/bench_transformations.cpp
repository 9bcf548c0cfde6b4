// Line transformations on the largest documents a store allows: one Gauss
// elimination with the focus on the pivot row, one Givens rotation and one
// Householder reflection, each end to end as its command runs it (archive
// step, kernels, factors, T, RefreshGrid), then the kernel-and-factor part
// alone, and a plain double-precision loop doing the same line updates as the
// reference for that part.
//
// Documents: 104 x 105 with its left factor (a right factor of order 105
// would exceed the largest store), and 104 x 104 with both factors, with the
// similarity mode off and on (only a square matrix pairs its steps).
//
// Arguments of every benchmark: shape (0: 104 x 105, 1: 104 x 104), mode
// (0: off, 1: similarity).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "Mass2D/Context.h"
#include "Mass2D/LineKernels.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"

namespace {

using zv::Extended;
using zv::LineKind;
using zv::Real;
using zv::TMassiv;
using zv::TMatrix;

constexpr std::int32_t kRows = 104;

std::int32_t Cols(const benchmark::State& state) { return state.range(0) == 0 ? 105 : 104; }
bool Similarity(const benchmark::State& state) { return state.range(1) != 0; }

std::unique_ptr<TMatrix> Document(const benchmark::State& state) {
  zv::ResetProcessState();
  const std::int32_t n = Cols(state);
  auto store = std::make_unique<TMassiv>(kRows, n, 0);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> value(-1, 1);
  for (std::int32_t i = 1; i <= kRows; ++i)
    for (std::int32_t j = 1; j <= n; ++j) store->SetElement(i, j, Extended(value(gen)));
  auto doc = TMatrix::FromStore("A", std::move(store));
  doc->LeftMass = zv::Identity(kRows);
  if (n * n <= zv::MaxElements) doc->RightMass = zv::Identity(n);
  doc->SetSimilarity(Similarity(state));
  return doc;
}

// The values and the error bounds (a store the steps have worked on keeps
// them; copying them reuses the space of the bounds).
void CopyInto(const TMassiv& from, TMassiv& to) {
  std::copy_n(from.RowData(1), from.BlockCount(), to.RowData(1));
  to.CopyErrors(from);
}

std::unique_ptr<TMassiv> KeepingErrors(std::unique_ptr<TMassiv> store) {
  if (store) store->KeepErrors();
  return store;
}

// The document's stores as they were before the step, put back between
// iterations (outside the timing), with the archive emptied now and then.
struct Restorer {
  explicit Restorer(TMatrix& d)
      : doc(d),
        a(KeepingErrors(d.Massiv()->Clone())),
        l(KeepingErrors(d.LeftMass ? d.LeftMass->Clone() : nullptr)),
        r(KeepingErrors(d.RightMass ? d.RightMass->Clone() : nullptr)) {}
  void operator()() {
    CopyInto(*a, *doc.Massiv());
    if (l) CopyInto(*l, *doc.LeftMass);
    if (r) CopyInto(*r, *doc.RightMass);
    if (doc.Archive->Count() > 50) doc.Archive->Clear();
  }
  TMatrix& doc;
  std::unique_ptr<TMassiv> a, l, r;
};

enum class Step { Gauss, Givens, Householder };

// Marks and focus: Gauss with row 1 marked and the focus on (1, 1), Givens
// with row 1 marked and the focus on (2, 1), Householder with column 1 marked
// and the focus on (1, 1).
void Prepare(TMatrix& d, Step step) {
  d.ClearMarks();
  d.ToggleMark((step == Step::Householder) ? LineKind::Columns : LineKind::Rows, 1,
               {.Redraw = false});
  d.SGrid.FocusCell(1, step == Step::Givens ? 2 : 1);
}

void EndToEnd(benchmark::State& state, Step step) {
  auto doc = Document(state);
  Prepare(*doc, step);
  Restorer restore(*doc);
  for (auto _ : state) {
    switch (step) {
      case Step::Gauss:
        doc->GaussCommand();
        break;
      case Step::Givens:
        doc->RotationCommand();
        break;
      case Step::Householder:
        doc->HouseholderReflection();
        break;
    }
    state.PauseTiming();
    restore();
    state.ResumeTiming();
  }
}

void BM_EndToEndGauss(benchmark::State& s) { EndToEnd(s, Step::Gauss); }
void BM_EndToEndGivens(benchmark::State& s) { EndToEnd(s, Step::Givens); }
void BM_EndToEndHouseholder(benchmark::State& s) { EndToEnd(s, Step::Householder); }

// ---- the kernel-and-factor part: the kernel calls the commands make ----

// Gauss on rows with pivot row 1 and column 1: every other row, T, L, and in
// the similarity mode the paired column step with R.
void KernelsGauss(TMassiv& A, TMassiv& T, TMassiv& L, TMassiv* R, bool similarity) {
  for (std::int32_t h = 2; h <= A.mRow(); ++h) {
    if (A.Element(h, 1).IsZero()) continue;
    const Extended x = zv::GaussRatio(A, LineKind::Rows, 1, h, 1);
    zv::AddRowMultiple(A, 1, h, -x);
    zv::AddRowMultiple(T, 1, h, -x);
    zv::AddColumnMultiple(L, h, 1, x);
    if (similarity) {
      zv::AddColumnMultiple(A, h, 1, x);
      if (R) zv::AddRowMultiple(*R, 1, h, -x);
    }
  }
}

void KernelsGivens(TMassiv& A, TMassiv& T, TMassiv& L, TMassiv* R, bool similarity) {
  const zv::TGivens g = zv::GivensParameters(A, LineKind::Rows, 1, 2, 1);
  zv::RotateRows(A, 1, 2, g.c, g.s);
  zv::RotateRows(T, 1, 2, g.c, g.s);
  zv::RotateColumns(L, 1, 2, g.c, -g.s);
  if (similarity) {
    zv::RotateColumns(A, 1, 2, g.c, -g.s);
    if (R) zv::RotateRows(*R, 1, 2, g.c, g.s);
  }
}

void KernelsHouseholder(TMassiv& A, TMassiv& T, TMassiv& L, TMassiv* R, bool similarity) {
  const auto V = zv::HouseholderVector(A, LineKind::Columns, 1, 1, {});
  zv::ReflectRows(*V, A);
  zv::ReflectRows(*V, T);
  zv::ReflectColumns(*V, L);
  if (similarity) {
    zv::ReflectColumns(*V, A);
    if (R) zv::ReflectRows(*V, *R);
  }
  zv::ZeroEliminated(A, LineKind::Columns, 1, 1, {});
}

void Kernels(benchmark::State& state, Step step) {
  auto doc = Document(state);
  Restorer restore(*doc);
  auto T = KeepingErrors(zv::Identity(kRows));
  const auto identity = KeepingErrors(zv::Identity(kRows));
  const bool similarity = Similarity(state);
  for (auto _ : state) {
    TMassiv& A = *doc->Massiv();
    switch (step) {
      case Step::Gauss:
        KernelsGauss(A, *T, *doc->LeftMass, doc->RightMass.get(), similarity);
        break;
      case Step::Givens:
        KernelsGivens(A, *T, *doc->LeftMass, doc->RightMass.get(), similarity);
        break;
      case Step::Householder:
        KernelsHouseholder(A, *T, *doc->LeftMass, doc->RightMass.get(), similarity);
        break;
    }
    benchmark::ClobberMemory();
    state.PauseTiming();
    restore();
    CopyInto(*identity, *T);
    state.ResumeTiming();
  }
}

void BM_KernelsGauss(benchmark::State& s) { Kernels(s, Step::Gauss); }
void BM_KernelsGivens(benchmark::State& s) { Kernels(s, Step::Givens); }
void BM_KernelsHouseholder(benchmark::State& s) { Kernels(s, Step::Householder); }

// ---- the reference: the same line updates in plain double precision ----

struct Plain {
  std::int32_t m, n;
  std::vector<double> a, t, l, r;  // row-major
  double& A(std::int32_t i, std::int32_t j) { return a[std::size_t(i) * n + j]; }
  double& T(std::int32_t i, std::int32_t j) { return t[std::size_t(i) * m + j]; }
  double& L(std::int32_t i, std::int32_t j) { return l[std::size_t(i) * m + j]; }
  double& R(std::int32_t i, std::int32_t j) { return r[std::size_t(i) * n + j]; }
};

Plain PlainOf(const TMatrix& d) {
  Plain p{d.Massiv()->mRow(), d.Massiv()->nCol(), {}, {}, {}, {}};
  auto fill = [](std::vector<double>& v, const TMassiv* s) {
    if (!s) return;
    for (std::int32_t i = 1; i <= s->mRow(); ++i)
      for (std::int32_t j = 1; j <= s->nCol(); ++j) v.push_back(s->Element(i, j).AsDouble());
  };
  fill(p.a, d.Massiv());
  fill(p.l, d.LeftMass.get());
  fill(p.r, d.RightMass.get());
  p.t.assign(std::size_t(p.m) * p.m, 0);
  for (std::int32_t k = 0; k < p.m; ++k) p.T(k, k) = 1;
  return p;
}

void PlainGauss(Plain& p, bool similarity) {
  for (std::int32_t h = 1; h < p.m; ++h) {
    if (p.A(h, 0) == 0) continue;
    const double x = p.A(h, 0) / p.A(0, 0);
    for (std::int32_t j = 0; j < p.n; ++j) p.A(h, j) -= x * p.A(0, j);
    for (std::int32_t j = 0; j < p.m; ++j) p.T(h, j) -= x * p.T(0, j);
    for (std::int32_t i = 0; i < p.m; ++i) p.L(i, 0) += x * p.L(i, h);
    if (similarity) {
      for (std::int32_t i = 0; i < p.m; ++i) p.A(i, 0) += x * p.A(i, h);
      if (!p.r.empty())
        for (std::int32_t j = 0; j < p.n; ++j) p.R(h, j) -= x * p.R(0, j);
    }
  }
}

void PlainGivens(Plain& p, bool similarity) {
  const double x = p.A(0, 0), y = p.A(1, 0), rr = std::sqrt(x * x + y * y);
  const double c = x / rr, s = -y / rr;
  auto rows = [&](auto&& at, std::int32_t count, double sn) {
    for (std::int32_t j = 0; j < count; ++j) {
      const double u = at(0, j), v = at(1, j);
      at(0, j) = c * u - sn * v;
      at(1, j) = sn * u + c * v;
    }
  };
  auto cols = [&](auto&& at, std::int32_t count, double sn) {
    for (std::int32_t i = 0; i < count; ++i) {
      const double u = at(i, 0), v = at(i, 1);
      at(i, 0) = c * u + sn * v;
      at(i, 1) = -sn * u + c * v;
    }
  };
  rows([&](std::int32_t i, std::int32_t j) -> double& { return p.A(i, j); }, p.n, s);
  rows([&](std::int32_t i, std::int32_t j) -> double& { return p.T(i, j); }, p.m, s);
  cols([&](std::int32_t i, std::int32_t j) -> double& { return p.L(i, j); }, p.m, -s);
  if (similarity) {
    cols([&](std::int32_t i, std::int32_t j) -> double& { return p.A(i, j); }, p.m, -s);
    if (!p.r.empty())
      rows([&](std::int32_t i, std::int32_t j) -> double& { return p.R(i, j); }, p.n, s);
  }
}

void PlainHouseholder(Plain& p, bool similarity) {
  std::vector<double> v(p.m);
  double s = 0;
  for (std::int32_t i = 0; i < p.m; ++i) s += p.A(i, 0) * p.A(i, 0);
  const double alpha = -(p.A(0, 0) >= 0 ? 1 : -1) * std::sqrt(s);
  for (std::int32_t i = 0; i < p.m; ++i) v[i] = p.A(i, 0);
  v[0] -= alpha;
  double t = 0;
  for (double e : v) t += e * e;
  t = std::sqrt(2 / t);
  for (double& e : v) e *= t;
  // store := (I - v v^T) store, column by column, and store := store (I - v v^T).
  auto reflectRows = [&](auto&& at, std::int32_t count) {
    for (std::int32_t j = 0; j < count; ++j) {
      double sum = 0;
      for (std::int32_t i = 0; i < p.m; ++i) sum += at(i, j) * v[i];
      for (std::int32_t i = 0; i < p.m; ++i) at(i, j) -= v[i] * sum;
    }
  };
  auto reflectCols = [&](auto&& at, std::int32_t rows) {
    for (std::int32_t i = 0; i < rows; ++i) {
      double sum = 0;
      for (std::int32_t j = 0; j < p.m; ++j) sum += v[j] * at(i, j);
      for (std::int32_t j = 0; j < p.m; ++j) at(i, j) -= sum * v[j];
    }
  };
  reflectRows([&](std::int32_t i, std::int32_t j) -> double& { return p.A(i, j); }, p.n);
  reflectRows([&](std::int32_t i, std::int32_t j) -> double& { return p.T(i, j); }, p.m);
  reflectCols([&](std::int32_t i, std::int32_t j) -> double& { return p.L(i, j); }, p.m);
  if (similarity) {
    reflectCols([&](std::int32_t i, std::int32_t j) -> double& { return p.A(i, j); }, p.m);
    if (!p.r.empty())
      reflectRows([&](std::int32_t i, std::int32_t j) -> double& { return p.R(i, j); }, p.n);
  }
  for (std::int32_t i = 1; i < p.m; ++i) p.A(i, 0) = 0;
}

void PlainLoops(benchmark::State& state, Step step) {
  auto doc = Document(state);
  const Plain start = PlainOf(*doc);
  Plain p = start;
  const bool similarity = Similarity(state);
  for (auto _ : state) {
    switch (step) {
      case Step::Gauss:
        PlainGauss(p, similarity);
        break;
      case Step::Givens:
        PlainGivens(p, similarity);
        break;
      case Step::Householder:
        PlainHouseholder(p, similarity);
        break;
    }
    benchmark::DoNotOptimize(p.a.data());
    benchmark::ClobberMemory();
    state.PauseTiming();
    p = start;
    state.ResumeTiming();
  }
}

void BM_PlainGauss(benchmark::State& s) { PlainLoops(s, Step::Gauss); }
void BM_PlainGivens(benchmark::State& s) { PlainLoops(s, Step::Givens); }
void BM_PlainHouseholder(benchmark::State& s) { PlainLoops(s, Step::Householder); }

// 104 x 105 with the left factor, mode off; 104 x 104 with both factors, mode
// off and similarity.
#define ZV_CONFIGS ->Args({0, 0})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_EndToEndGauss) ZV_CONFIGS;
BENCHMARK(BM_EndToEndGivens) ZV_CONFIGS;
BENCHMARK(BM_EndToEndHouseholder) ZV_CONFIGS;
BENCHMARK(BM_KernelsGauss) ZV_CONFIGS;
BENCHMARK(BM_KernelsGivens) ZV_CONFIGS;
BENCHMARK(BM_KernelsHouseholder) ZV_CONFIGS;
BENCHMARK(BM_PlainGauss) ZV_CONFIGS;
BENCHMARK(BM_PlainGivens) ZV_CONFIGS;
BENCHMARK(BM_PlainHouseholder) ZV_CONFIGS;

}  // namespace
