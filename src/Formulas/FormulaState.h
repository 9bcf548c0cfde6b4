#pragma once
// The formula layer's process-wide values: the pass counter of the
// recalculation, the running calculation's lists and work, the value of the
// last cmResult calculation, and the lookup of operands by name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mass2D/Context.h"
#include "Mass2D/Massiv.h"

namespace zv {

class TFormulaOperand;
class TOperandLookup;

struct FormulaState {
  // The number of the current pass (grows by one at the end of every
  // Calculate); whether a Calculate is running; the documents evaluated in it
  // and the operand names examined by its self-reference check.
  std::int32_t PassCounter = 0;
  bool Calculating = false;
  std::vector<const TFormulaOperand*> RecalcList;
  std::vector<std::string> Visited;
  // The value of the last cmResult calculation until TakeLastResult.
  std::unique_ptr<TMassiv> LastResult;
  // The work of one calculation, in units of roughly one element operation
  // (Formulas/Evaluate.cpp counts them), and its limit: a formula such as
  // SUM(SUM(1, 9999, 9999), 9999, 9999) is refused after some seconds instead
  // of running for days. The fuzz driver lowers the limit.
  std::int64_t WorkDone = 0;
  std::int64_t WorkLimit = 2'000'000'000;
  std::int32_t EvaluationDepth = 0;  // nesting of Evaluate (MATRIX and SUM bodies)
  // Where operand names are looked up (SetOperandLookup); none finds nothing.
  TOperandLookup* Operands = nullptr;
};

inline FormulaState& formulaState() { return ProcessWide<FormulaState>(); }

}  // namespace zv
