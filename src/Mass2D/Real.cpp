/*
 * Throws for narrowing when a value is too large, infinite or NaN.
 */
#include "Mass2D/Real.h"

#include "Mass2D/Errors.h"

namespace zv {

void RaiseNarrowingOverflow() { throw EOverflow(); }

}  // namespace zv
