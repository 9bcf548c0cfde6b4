#pragma once
// A calculation: one use of a translated formula. Calculate checks the formula
// for self-reference, recalculates operand documents defined by formulas of
// their own (each at most once, asking first where a document's mode says so),
// evaluates, and puts the value where the mode says.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Formulas/Formula.h"
#include "Mass2D/Massiv.h"

namespace zv {

class TFormulaOperand;

enum TCalcMode : std::uint8_t {
  cmMatrix = 0,       // replaces the target's matrix
  cmLeftFactor = 1,   // copied into the target's existing left factor
  cmRightFactor = 2,  // copied into the target's existing right factor
  cmRightPart = 3,    // copied into the right-hand columns of the target's matrix
  cmResult = 4,       // held for the caller: TakeLastResult
};

// The one entry for callers. A formula that refers back to its target (while
// CheckRecursion is set) is only marked: the target's RecurentFormula becomes
// true and CheckRecursion false. A mode whose destination the target lacks does
// nothing. Errors pass to the caller; the busy cursor, the pass counter and the
// recalculation lists are put right on every path.
void Calculate(TFormula& formula, TCalcMode mode);

// Evaluates and stores by mode, without the self-reference check and without
// touching the pass counter. The value is complete before anything is stored,
// so a failing evaluation leaves the target as it was.
void Compute(TFormula& formula, TCalcMode mode);

// The value of the last cmResult calculation (none when there is none); the
// caller owns it from now on.
std::unique_ptr<TMassiv> TakeLastResult();

// Recalculates the operand documents of the formula whose mode is rcCalc, or
// rcQueryCalc when the user agrees, unless they were evaluated already in this
// pass. Raises "Неопределенная матрица" for a name of no open document.
void RecalcOperands(TFormula& formula);

// Whether the document m can be reached from the items (m's own, or those of
// a formula about to be calculated for m) through formula-defined documents.
// Uses the Visited list of the running calculation, so each operand name is
// examined once and documents that refer to each other in a circle end the
// check.
bool IsRecursive(const std::vector<std::string>& items, TFormulaOperand* m);

// Records that the document's formula is being evaluated in the running
// calculation (nothing outside a calculation, or for no document).
void NoteEvaluated(const TFormulaOperand* document);

}  // namespace zv
