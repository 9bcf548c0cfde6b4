#pragma once
// The parts of a matrix document that depend on the formula language: the
// formula path of a new document whose header is NAME = FORMULA, and the
// normalisation and checking of a header typed by the user.

#include <string>
#include <string_view>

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

// The one rule for the name of a new document, however it gets it (a header
// typed in the new-matrix dialog, a table or a step's result in the terminal
// tool): an ASCII letter and at most 7 more letters and digits, that no open
// matrix or plan has (the frame's NameInUse), that is not LEFT or RIGHT, not
// the name of a built-in function, not a constant of the formula language (PI,
// EN) and not I or J followed by digits (the index matrices). Each of those
// would stand for something else in a formula, so the document could never be
// named there. ASCII case does not count.
bool NameAllowed(std::string_view name);
// The narrower rule for the document a plan step makes (NAME = FORMULA for a
// NAME that is no open matrix): the step makes it with the name as typed,
// however long, also LEFT or RIGHT or the name of an open plan; such a
// document is found by every later step that names it, kept, shown and
// saved. Refused are only the names that a formula reads as something else:
// a built-in function, a constant (PI, EN) or an index matrix (I3, J10, the
// identity of order 3 in a formula). A document of such a name could never be
// an operand, and the lesson's next step "Y = I3*2" would compute with the
// identity instead, without a word.
bool StepNameAllowed(std::string_view name);
// The message of a name NameAllowed or StepNameAllowed refuses.
inline std::string NameRefused(std::string_view name) {
  return "Имя " + std::string(name) + " занято или недопустимо";
}

// Normalises a header typed by the user: a header that does not start with a
// name gets defaultHeader and a blank in front; otherwise a blank follows the
// first (at most 8) letters and digits. A name that NameAllowed refuses is
// rejected, and the header then becomes defaultHeader. Returns whether it was
// rejected.
bool NormaliseHeader(std::string& header, const std::string& defaultHeader);

}  // namespace zv
