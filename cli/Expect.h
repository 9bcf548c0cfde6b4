#pragma once
// Exercises that check themselves: a matrix compared with the table of its
// expected values (--expect NAME=FILE).

#include <string>
#include <vector>

namespace zv {
class TMassiv;
}

namespace zv::cli {

// Relative difference within which two non-zero elements count as equal: the
// twelve significant digits the element format carries, less the last two
// that a calculation's rounding may change.
inline constexpr long double ExpectTolerance = 1e-10L;

// The differences of `actual` from `expected`, one line each, for the matrix
// called `name`: a shape that differs ("A: 2 x 3 вместо 3 x 3"), else every
// differing element with both values in full precision ("A(2,1): 0.5 вместо
// 0"). An expected zero needs an exact zero; other elements agree within
// ExpectTolerance. Empty when they agree.
std::vector<std::string> Differences(const std::string& name, const TMassiv& actual,
                                     const TMassiv& expected);

}  // namespace zv::cli
