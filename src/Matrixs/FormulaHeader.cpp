#include "Matrixs/FormulaHeader.h"

#include "Mass2D/Errors.h"

namespace zv {

// Placeholder until the formula language is connected to new documents.
bool RunFormulaPath(TMatrix& doc, const TNewMatrixRequest& request) {
  (void)doc;
  (void)request;
  RaiseMatrixError("Формулы ещё не поддерживаются");
}

}  // namespace zv
