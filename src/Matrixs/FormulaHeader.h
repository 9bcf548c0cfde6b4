#pragma once
// The parts of a matrix document that depend on the formula language: the
// formula path of a new document whose header is NAME = FORMULA, and the
// normalisation and checking of a header typed by the user.

#include <string>

#include "Matrixs/NewMatrixRequest.h"

namespace zv {

class TMatrix;

// Runs while a new document is built from the new-matrix dialog, after its
// caption is set: attaches the formula in the dialog's mode and calculates it.
// true: the formula's value is the matrix and the document is complete; false:
// the formula refers to the document itself, which gets a Rows x Cols zero
// matrix, RecurentFormula and the warning. Any error of translation or
// calculation is raised again as EMatrixError with the same message and
// AbortAfterShow set.
bool RunFormulaPath(TMatrix& doc, const TNewMatrixRequest& request);

// Normalises a header typed by the user: a header that does not start with a
// name gets defaultHeader and a blank in front; otherwise a blank follows the
// first (at most 8) letters and digits. The name is rejected when another open
// matrix or plan has it (the frame's NameInUse), when it is LEFT, RIGHT or the
// name of a built-in function, or when it is I or J followed by digits; the
// header then becomes defaultHeader. Returns whether it was rejected.
bool NormaliseHeader(std::string& header, const std::string& defaultHeader);

}  // namespace zv
