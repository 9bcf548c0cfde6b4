#pragma once
// Evaluation of a translated formula on a stack of matrix stores. A number is a
// 1 x 1 store throughout.

#include <cstdint>
#include <memory>
#include <string>

#include "Formulas/Formula.h"
#include "Mass2D/Massiv.h"

namespace zv {

// The value of the formula with the running indices I = i and J = j (0 and 0
// at top level), as a new store owned by the caller. Operand documents are read
// in place and never changed; first, the formula's operands that are defined by
// formulas of their own are recalculated as their modes say (RecalcOperands).
// Raises EMatrixError (the formula messages, or those of the numerics), the
// floating-point errors and ERangeError; everything made on the way is freed.
std::unique_ptr<TMassiv> Evaluate(TFormula& formula, std::int32_t i, std::int32_t j);

// The store an operand name of a document denotes: the document's matrix, its
// left factor ("A{"), its right factor ("A}"), or a new store holding the
// right-hand part of its matrix ("A%", then `made` owns it). Raises
// "Неопределенная матрица" when there is no such document or part. The running
// indices "I" and "J" are the evaluator's own and are not looked up here.
struct TOperandStore {
  const TMassiv* store = nullptr;
  std::unique_ptr<TMassiv> made;
};
TOperandStore OperandStore(const std::string& name);

}  // namespace zv
