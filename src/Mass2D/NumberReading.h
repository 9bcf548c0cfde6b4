#pragma once
// The standard reading of a decimal number, shared by every place that reads
// numbers typed or pasted by the user: optional blanks, an optional sign,
// digits with an optional "." and fraction (at least one digit), an optional
// exponent "E" or "e" with optional sign and digits, optional blanks.

#include <cstddef>
#include <optional>
#include <string_view>

#include "Mass2D/Real.h"

namespace zv {

// The value of the text, or nothing when it is not a number of that form or
// lies outside the extended range.
std::optional<Extended> ReadNumber(std::string_view text);

// 0 when the text has the form above (with decimalComma, a "," may stand for
// the "."), else the position from 1 of the first character at which it stops
// being a number (one past its end when it ends too early; 1 for the empty
// text). The range is not checked.
std::size_t NumberErrorPosition(std::string_view text, bool decimalComma);

// A field of a clipboard table: a number as above, or, failing that, the same
// text with its first "," read as ".".
std::optional<Extended> ReadTableField(std::string field);

}  // namespace zv
