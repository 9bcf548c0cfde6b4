#pragma once
// A common fraction as two integers, read from the text FractionText gives
// ("3+1/7", "(1/12)*E+1", "-2/3"): what a report or a step description shows
// as p/q, reduced, with the integer part and the power of ten taken in.

#include <cstdint>
#include <optional>
#include <string>

#include "Mass2D/Real.h"

namespace zv {

struct TFraction {
  std::int64_t Numerator = 0;    // carries the sign
  std::int64_t Denominator = 1;  // greater than 1
};

// The fraction FractionText finds for x, reduced; none when it finds none,
// when the value is a whole number, or when p or q would leave 64 bits.
std::optional<TFraction> FractionValue(Real x);

// "p/q" ("-7/3"), or the grid's text NumberText(x, 8, 1) where no fraction
// is found or the fraction would be longer than that text: a number as a
// step description or a report shows it.
std::string FractionOrGridText(Real x);

}  // namespace zv
