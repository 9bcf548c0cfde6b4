#pragma once
// The conditions the commands' enabling rules are written in, so that a rule
// reads as the condition it is: "an ordinary document, not in edit mode, whose
// values may change".

#include "Matrixs/Matrix.h"

namespace zv {

// An ordinary document or the buffer (not one of the three views).
inline bool OwnMatrix(const TMatrix& d) { return d.Kind == mkOrdinary || d.Kind == mkBuffer; }
// Its values may be changed: it has no formula, or a recurrent one.
inline bool ValuesChangeable(const TMatrix& d) {
  return d.RegCalc == rcNoFormula || d.RecurentFormula;
}
inline bool InEditMode(const TMatrix& d) { return d.SGrid.HasOption(GridOption::goEditing); }
// Real elements (not an integer matrix).
inline bool RealElements(const TMatrix& d) { return !d.IntMatrix; }

}  // namespace zv
