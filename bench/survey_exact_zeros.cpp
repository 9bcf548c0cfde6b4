// Survey of the cancellation rule: random small-integer and one-decimal
// matrices of order 3 to 10 (a share of them made singular) are reduced by
// Gauss-Jordan through the line kernels, as the window's normalisation and
// Gauss commands do it, with three ways of choosing the pivot row, and held
// against the same steps in exact arithmetic (fraction-free Gauss-Jordan,
// whose entries are the stored matrix times the last pivot minor).
//
// For each order it prints the share of matrices that end with a leftover
// (an element zero in exact arithmetic but not stored as 0, or taken for
// a pivot, which the count of wrong pivots gives apart), that lose a true
// non-zero value (stored as 0); and, over every combined element that is not zero in exact
// arithmetic, the nearest such result to its operands (log2 of |result| /
// larger operand) and to its error bound (log2 of |result| / bound).
//
// The steps carry the exact values of the elements (Massiv.h), as the
// window's commands do; with "bound" as the third argument they do not, and
// the bound rule alone decides. The column "unknown" counts the matrices in
// which some element's exact value was lost to an overflow of the rational;
// with "show" (fourth argument) every matrix that ends with a leftover or a
// lost value is printed, one row a line.
//
// Not a benchmark: run it by hand, e.g. survey_exact_zeros 20000 (matrices
// per order, kind and pivot way) [seed] [exact|bound] [show]. To try other
// constants of the rule, change ZeroBoundRatio and CancelShare in
// Mass2D/ElementKernels.h.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Mass2D/ElementKernels.h"
#include "Mass2D/LineKernels.h"
#include "Mass2D/Massiv.h"

namespace {

using zv::Extended;
using zv::LineKind;
using zv::Real;
using zv::TMassiv;
using Big = __int128;
using Ints = std::vector<std::vector<Big>>;

enum class PivotWay { First, Largest, Last };
const char* const kWayNames[] = {"first", "largest", "last"};

struct Tally {
  long matrices = 0, leftovers = 0, lost = 0, wrongPivot = 0, skipped = 0, unknown = 0;
  // Over the true (non-zero) results of every combination, log2 of: the
  // least |r| / larger operand, the least |r| / bound, and the least margin
  // by which the rule kept one (the larger of |r| / (ZeroBoundRatio bound)
  // and |r| / (CancelShare larger operand); a zeroed one would be below 0).
  double nearestToOperands = 0, nearestToBound = 1e9, margin = 1e9;
  // log2 of the largest leftover / larger operand, while no leftover had yet
  // spoilt the operands (-inf: none).
  double largestLeftover = -HUGE_VAL;
};

bool MulOk(Big a, Big b, Big& r) { return !__builtin_mul_overflow(a, b, &r); }

bool useExact = true;  // the steps carry exact values
bool show = false;     // print the matrices that fail

void Print(const Ints& a, int kind, PivotWay way, const char* what) {
  std::printf("%s (%s, pivot %s):", what, kind == 0 ? "integer" : "tenths", kWayNames[int(way)]);
  for (const auto& row : a) {
    std::printf(" [");
    for (std::size_t j = 0; j < row.size(); ++j)
      std::printf(j == 0 ? "%lld" : " %lld", static_cast<long long>(row[j]));
    std::printf("]");
  }
  std::printf("%s\n", kind == 1 ? " / 10" : "");
}

// A random matrix of integers (kind 0, |a| <= 9) or tenths (kind 1, ten times
// |a| <= 15, stored as the integers); about one in three made singular by
// replacing a few rows by sums of multiples of others.
Ints RandomMatrix(std::mt19937_64& g, int n, int kind) {
  const int range = kind == 0 ? 9 : 15;
  std::uniform_int_distribution<int> entry(-range, range);
  Ints a(n, std::vector<Big>(n));
  for (auto& row : a)
    for (auto& e : row) e = entry(g);
  std::uniform_int_distribution<int> pick(0, n - 1), coef(-2, 2), dependent(1, std::max(1, n / 3));
  if (g() % 3 == 0) {
    const int count = dependent(g);
    for (int c = 0; c < count; ++c) {
      const int target = pick(g);
      std::vector<Big> row(n, 0);
      for (int t = 0; t < 2; ++t) {
        int source = pick(g);
        if (source == target) source = (source + 1) % n;
        const int k = coef(g);
        for (int j = 0; j < n; ++j) row[j] += k * a[source][j];
      }
      a[target] = row;
    }
  }
  return a;
}

void Survey(Tally& t, const Ints& start, int kind, PivotWay way) {
  const int n = int(start.size());
  TMassiv A(n, n, 0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      A.SetElement(i + 1, j + 1,
                   kind == 0 ? Extended(double(start[i][j])) : Extended(double(start[i][j])) / 10);
  Ints ff = start;  // fraction-free: stored matrix times `last`
  Big last = 1;
  ++t.matrices;
  bool clean = true;  // no leftover yet: the operands are still right
  int r = 0;
  for (int c = 0; c < n && r < n; ++c) {
    int p = -1;
    double best = 0;
    for (int i = r; i < n; ++i) {
      const double v = std::fabs(A.Element(i + 1, c + 1).AsDouble());
      if (v == 0) continue;
      if (way == PivotWay::First && p < 0) p = i;
      if (way == PivotWay::Last) p = i;
      if (way == PivotWay::Largest && v > best) best = v, p = i;
    }
    if (p < 0) continue;
    if (ff[p][c] == 0) {
      ++t.wrongPivot;
      ++t.leftovers;
      if (show) Print(start, kind, way, "wrong pivot");
      return;
    }
    if (p != r) {
      zv::ExchangeLines(A, LineKind::Rows, p + 1, r + 1);
      std::swap(ff[p], ff[r]);
    }
    const Real pivot = A.Element(r + 1, c + 1);
    if (pivot.AsDouble() != 1)
      zv::DivideLine(A, LineKind::Rows, r + 1, pivot, A.ElementError(r + 1, c + 1), c + 1,
                     useExact ? A.ElementExact(r + 1, c + 1) : zv::TExactValue());
    // The exact step.
    const Big pk = ff[r][c];
    Ints next = ff;
    for (int i = 0; i < n; ++i) {
      if (i == r) continue;
      for (int j = 0; j < n; ++j) {
        Big u, v;
        if (!MulOk(pk, ff[i][j], u) || !MulOk(ff[i][c], ff[r][j], v)) {
          ++t.skipped;
          --t.matrices;
          return;
        }
        next[i][j] = (u - v) / last;
      }
    }
    // The stored step, element by element against the exact one.
    for (int i = 0; i < n; ++i) {
      if (i == r || A.Element(i + 1, c + 1).IsZero()) continue;
      std::vector<double> old(n);
      for (int j = 0; j < n; ++j) old[j] = A.Element(i + 1, j + 1).AsDouble();
      const Extended x = zv::GaussRatio(A, LineKind::Rows, r + 1, i + 1, c + 1);
      const double e = zv::GaussRatioError(A, LineKind::Rows, r + 1, i + 1, c + 1, x);
      const zv::TExactValue xe = useExact
                                     ? zv::GaussRatioExact(A, LineKind::Rows, r + 1, i + 1, c + 1)
                                     : zv::TExactValue();
      zv::AddRowMultiple(A, r + 1, i + 1, -x, e, -xe);
      for (int j = 0; j < n; ++j) {
        const double product = static_cast<double>(-x * Extended(A.Element(r + 1, j + 1)));
        if (product == 0 || j == c) continue;
        const double stored = A.Element(i + 1, j + 1).AsDouble();
        const double larger = std::max(std::fabs(product), std::fabs(old[j]));
        if (next[i][j] != 0 && stored != 0) {
          const double toOperand = std::log2(std::fabs(stored) / larger);
          const double toBound = std::log2(std::fabs(stored) / A.ElementError(i + 1, j + 1));
          t.nearestToOperands = std::min(t.nearestToOperands, toOperand);
          t.nearestToBound = std::min(t.nearestToBound, toBound);
          t.margin = std::min(t.margin, std::max(toBound - std::log2(zv::ZeroBoundRatio),
                                                 toOperand - std::log2(zv::CancelShare)));
        }
        if (next[i][j] == 0 && stored != 0 && clean)
          t.largestLeftover = std::max(t.largestLeftover, std::log2(std::fabs(stored) / larger));
      }
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        clean = clean && (next[i][j] != 0 || A.Element(i + 1, j + 1).IsZero());
    ff = std::move(next);
    last = pk;
    ++r;
  }
  bool leftover = false, lost = false, unknown = false;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const bool zero = A.Element(i + 1, j + 1).IsZero();
      leftover = leftover || (ff[i][j] == 0 && !zero);
      lost = lost || (ff[i][j] != 0 && zero);
      unknown = unknown || (useExact && !A.ElementExact(i + 1, j + 1).Known());
    }
  t.leftovers += leftover;
  t.lost += lost;
  t.unknown += unknown;
  if (show && (leftover || lost)) Print(start, kind, way, leftover ? "leftover" : "lost");
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 2000;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 0;
  useExact = !(argc > 3 && std::string(argv[3]) == "bound");
  show = argc > 4 && std::string(argv[4]) == "show";
  std::printf(
      "order kind    pivot   matrices leftover%% wrong-pivot%% lost%% unknown"
      "  nearest true, log2 of: operand bound margin  largest leftover\n");
  Tally all;
  for (int n = 3; n <= 10; ++n)
    for (int kind = 0; kind < 2; ++kind)
      for (int w = 0; w < 3; ++w) {
        std::mt19937_64 g(1000003 * n + 17 * kind + w + 7919 * seed);
        Tally t;
        for (long s = 0; s < count; ++s) Survey(t, RandomMatrix(g, n, kind), kind, PivotWay(w));
        const double m = double(std::max(t.matrices, 1L));
        std::printf("%5d %-7s %-7s %8ld %9.3f %12.3f %5.3f %7ld %23.1f %5.1f %6.1f %17.1f\n", n,
                    kind == 0 ? "integer" : "tenths", kWayNames[w], t.matrices,
                    100.0 * t.leftovers / m, 100.0 * t.wrongPivot / m, 100.0 * t.lost / m,
                    t.unknown, t.nearestToOperands, t.nearestToBound, t.margin, t.largestLeftover);
        all.matrices += t.matrices;
        all.leftovers += t.leftovers;
        all.lost += t.lost;
        all.unknown += t.unknown;
        all.skipped += t.skipped;
        if (t.skipped > 0)
          std::printf("      (%ld skipped: the exact entries overflowed)\n", t.skipped);
      }
  std::printf(
      "all: %ld matrices, %ld with a leftover, %ld with a lost value, %ld with an "
      "unknown exact value, %ld skipped\n",
      all.matrices, all.leftovers, all.lost, all.unknown, all.skipped);
  return 0;
}
