#pragma once
// The formula path of a new matrix document whose header defines a formula.

#include "Matrixs/NewMatrixRequest.h"

namespace zv {

class TMatrix;

// Runs while a new document is built from the new-matrix dialog, after its
// caption is set. true: the formula completed the document; false: a
// recurrent formula left a zero matrix with RecurentFormula set.
bool RunFormulaPath(TMatrix& doc, const TNewMatrixRequest& request);

}  // namespace zv
