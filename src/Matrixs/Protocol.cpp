// The protocol file of a matrix document.

#include "Matrixs/Matrix.h"

namespace zv {

// Appending the matrix to its protocol file is not connected yet: RefreshGrid
// calls this hook whenever the document's Protocol flag is on, and it writes
// nothing until then.
void TMatrix::AppendProtocol() {}

}  // namespace zv
