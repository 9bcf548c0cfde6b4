/*
 * Tests a calculated matrix against its expected table: Differences compares the shapes, then
 * walks the elements through Agree, and hands back text for the caller to report.
 */
#include "Expect.h"

#include <algorithm>
#include <cmath>

#include "Fund/NumberText.h"
#include "Mass2D/Massiv.h"

namespace zv::cli {

namespace {

bool Agree(Real actual, Real expected) {
  const Extended a = actual, e = expected;
  // A relative tolerance cannot help at zero, so 1e-20 against an expected 0 differs.
  if (e == 0 || a == 0) return a == e;
  // With 1000 the allowed difference is 1e-7.
  return std::fabs(a - e) <= ExpectTolerance * std::max(std::fabs(a), std::fabs(e));
}

std::string Shape(const TMassiv& m) {
  return std::to_string(m.mRow()) + " x " + std::to_string(m.nCol());
}

}  // namespace

std::vector<std::string> Differences(const std::string& name, const TMassiv& actual,
                                     const TMassiv& expected) {
  // Leaving here keeps the loops below from reading elements that one matrix lacks.
  if (actual.mRow() != expected.mRow() || actual.nCol() != expected.nCol())
    return {name + ": " + Shape(actual) + " вместо " + Shape(expected)};
  std::vector<std::string> lines;
  for (std::int32_t i = 1; i <= actual.mRow(); ++i)
    for (std::int32_t j = 1; j <= actual.nCol(); ++j) {
      const Real a = actual.Element(i, j), e = expected.Element(i, j);
      if (Agree(a, e)) continue;
      lines.push_back(name + "(" + std::to_string(i) + "," + std::to_string(j) +
                      "): " + NumberText(a, 0, 0) + " вместо " + NumberText(e, 0, 0));
    }
  return lines;
}

}  // namespace zv::cli
