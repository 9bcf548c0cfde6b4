/*
 * Runs a formula for its target document and files the value according to the mode. Calculate
 * opens the bookkeeping scope, tests for self-reference and hands over to Compute, which calls
 * Evaluate and then stores. Evaluate calls back into NoteEvaluated, RecalcOperands and
 * OperandStore, and RecalcOperands calls Compute again for operands with formulas of their own, so
 * one calculation can nest several documents deep. Those levels share the lists, pass counter and
 * work count in formulaState().
 */
#include "Formulas/Calculation.h"

#include <algorithm>

#include "Formulas/Evaluate.h"
#include "Formulas/FormulaState.h"
#include "Fund/Desktop.h"
#include "Mass2D/Errors.h"
#include "Matrixs/FrameServices.h"
#include "Matrixs/Matrix.h"

namespace zv {

namespace {

// The running indices "I" and "J" pass this test too, so callers that look up documents must
// exclude them.
bool IsOperandName(const std::string& item) {
  return !item.empty() && item[0] >= 'A' && item[0] <= 'Z';
}

bool Contains(const std::vector<TMatrix*>& list, const TMatrix* m) {
  return std::find(list.begin(), list.end(), m) != list.end();
}

TMatrix& FindOperand(const std::string& name) {
  TMatrix* w = Frame().FindMatrixByName(name);
  if (!w) RaiseFormulaError(feUndefinedMatrix);
  return *w;
}

bool DefinedByFormula(const TMatrix& m) { return m.RegCalc != rcNoFormula && m.Formula; }

// The self-reference check with the root document R of the calculation.
bool Reaches(const std::vector<std::string>& items, TMatrix* m, TMatrix* root) {
  if (!m || m->RegCalc == rcNoFormula) return false;
  // A document that is never recalculated as an operand cannot close a cycle.
  if (m != root && m->RegCalc == rcNoCalc) return false;
  std::vector<std::string>& visited = formulaState().Visited;
  // Visited is shared by all levels of the recursion, and each level walks only the names it added
  // itself. With Visited holding A and the items A, B, +, only B is appended, so first is 1, end
  // is 2 and B alone is examined here.
  const std::size_t first = visited.size();
  for (const std::string& item : items)
    if (IsOperandName(item) && std::find(visited.begin(), visited.end(), item) == visited.end())
      visited.push_back(item);
  const std::size_t end = visited.size();
  for (std::size_t k = first; k < end; ++k) {
    std::string name = visited[k];  // a copy: deeper levels append to the list
    if (name.back() == '{' || name.back() == '}') name.pop_back();
    if (name == "I" || name == "J") continue;
    TMatrix& w = FindOperand(name);
    if (&w == root) return true;
    if (DefinedByFormula(w) && Reaches(w.Formula->Polish, &w, root)) return true;
  }
  // The bodies of MATRIX and SUM name operands too.
  for (const std::string& item : items) {
    if (item.empty() || item[0] != '$') continue;
    // The raw text is translated again to get at its names; m is passed on unchanged, so the body
    // counts as part of the same document's formula.
    const TFormula body(item.substr(1), root);
    if (Reaches(body.Polish, m, root)) return true;
  }
  return false;
}

// Puts the bookkeeping of a calculation right however it ends.
class CalculationScope {
 public:
  CalculationScope() {
    FormulaState& c = formulaState();
    c.RecalcList.clear();
    c.Visited.clear();
    // While this is set, nested evaluations add to one work count and NoteEvaluated records
    // documents.
    c.Calculating = true;
    c.WorkDone = 0;
  }
  ~CalculationScope() {
    FormulaState& c = formulaState();
    // Stamps made during this pass must stop matching afterwards: a formula stamped 7 in pass 7 is
    // due again once the counter reads 8.
    ++c.PassCounter;
    c.Calculating = false;
    c.RecalcList.clear();
    c.Visited.clear();
  }
  CalculationScope(const CalculationScope&) = delete;
  CalculationScope& operator=(const CalculationScope&) = delete;
};

}  // namespace

bool IsRecursive(const std::vector<std::string>& items, TMatrix* m) { return Reaches(items, m, m); }

void Calculate(TFormula& formula, TCalcMode mode) {
  BusyCursor busy;  // declared first, so the cursor is restored last
  CalculationScope scope;
  TMatrix* target = formula.Target;
  if (formula.CheckRecursion && target && IsRecursive(formula.Polish, target)) {
    target->RecurentFormula = true;
    // With the flag cleared, a later call on the same formula skips the check and goes on to
    // evaluate.
    formula.CheckRecursion = false;
    return;
  }
  bool run = false;
  switch (mode) {
    case cmResult:
      run = true;
      break;
    case cmMatrix:
      run = target != nullptr;
      break;
    case cmLeftFactor:
      run = target && target->LeftMassAble();
      break;
    case cmRightFactor:
      run = target && target->RightMassAble();
      break;
    case cmRightPart:
      run = target && target->HasRightPart();
      break;
  }
  if (run) Compute(formula, mode);
}

void Compute(TFormula& formula, TCalcMode mode) {
  std::unique_ptr<TMassiv> r = Evaluate(formula, 0, 0);
  TMatrix* target = formula.Target;
  // CopyBlock clips to the destination: a copied value never changes the size
  // of a factor or of the matrix.
  const auto copyInto = [&r](TMassiv* destination, std::int32_t destCol) {
    if (destination) CopyBlock(*r, *destination, 1, 1, destCol, 1, r->nCol(), r->mRow());
  };
  switch (mode) {
    case cmMatrix:
      if (target) target->SetMassiv(std::move(r));
      break;
    case cmLeftFactor:
      if (target) copyInto(target->LeftMass.get(), 1);
      break;
    case cmRightFactor:
      if (target) copyInto(target->RightMass.get(), 1);
      break;
    case cmRightPart:
      // With 3 coefficient columns the copy starts at column 5, passing over column 4.
      if (target && target->HasRightPart())
        copyInto(target->Massiv(), target->Massiv()->LeftCount() + 2);
      break;
    case cmResult: {
      // A value nobody took is not kept twice.
      formulaState().LastResult = std::move(r);
      break;
    }
  }
}

// The move empties the held result, so a second call returns null until another cmResult
// calculation stores one.
std::unique_ptr<TMassiv> TakeLastResult() { return std::move(formulaState().LastResult); }

// Evaluate calls this before it recalculates operands, so a document is listed while its own
// formula is still in progress. If A uses B and B uses A, A is already listed when B's operands
// are examined, and the circle ends there.
void NoteEvaluated(TMatrix* document) {
  FormulaState& c = formulaState();
  if (c.Calculating && document && !Contains(c.RecalcList, document))
    c.RecalcList.push_back(document);
}

void RecalcOperands(TFormula& formula) {
  for (const std::string& item : formula.Polish) {
    if (!IsOperandName(item) || item == "I" || item == "J") continue;
    TMatrix& w = FindOperand(item);
    if (w.RegCalc != rcQueryCalc && w.RegCalc != rcCalc) continue;
    // The stamp is set once a formula's items have all been processed; the list check below also
    // catches those still under way.
    if (!w.Formula || w.Formula->PassStamp == formulaState().PassCounter) continue;
    if (Contains(formulaState().RecalcList, &w)) continue;
    // A cancel is not remembered: an operand named twice is asked about twice.
    if (w.RegCalc == rcQueryCalc && !Desktop().ShowMessage(MessageKind::Question, ApplicationTitle,
                                                           msg::RecalcQuestion(w.Name())))
      continue;
    // Calculate would open a second scope here, clearing the lists and advancing the pass counter
    // in the middle of the running pass.
    Compute(*w.Formula, cmMatrix);
    w.RefreshGrid(true);
  }
}

TOperandStore OperandStore(const std::string& name) {
  TMatrix& w = FindOperand(name);
  TOperandStore operand;
  switch (name.back()) {
    case '{':
      operand.store = w.LeftMass.get();
      break;
    case '}':
      operand.store = w.RightMass.get();
      break;
    case '%':
      if (w.HasRightPart()) {
        operand.made = w.Massiv()->RightPart();
        // The store points into made, so the caller must keep made alive as long as it uses the
        // store.
        operand.store = operand.made.get();
      }
      break;
    default:
      operand.store = w.Massiv();
  }
  if (!operand.store) RaiseFormulaError(feUndefinedMatrix);
  return operand;
}

}  // namespace zv
