/*
 * Runs a formula from start to finish: Calculate opens a pass, turns away a formula that refers
 * back to its target, and otherwise lets Compute evaluate it and store the value. Evaluation comes
 * back here through NoteEvaluated, RecalcOperands and OperandStore, so Compute calls nest when
 * operand documents have formulas of their own. The nested levels share the lists, counters and
 * operand lookup held in formulaState(). The lookup has to be set before a formula that names a
 * document is used.
 */
#include "Formulas/Calculation.h"

#include <algorithm>

#include "Formulas/Evaluate.h"
#include "Formulas/FormulaOperand.h"
#include "Formulas/FormulaState.h"
#include "Fund/Desktop.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace {

bool IsOperandName(const std::string& item) {
  return !item.empty() && item[0] >= 'A' && item[0] <= 'Z';
}

bool Contains(const std::vector<const TFormulaOperand*>& list, const TFormulaOperand* m) {
  return std::find(list.begin(), list.end(), m) != list.end();
}

// Never yields null: with no lookup set, or a name the lookup does not know, it raises
// feUndefinedMatrix.
TFormulaOperand& FindOperand(const std::string& name) {
  TOperandLookup* lookup = formulaState().Operands;
  TFormulaOperand* w = lookup ? lookup->FindOperand(name) : nullptr;
  if (!w) RaiseFormulaError(feUndefinedMatrix);
  return *w;
}

bool DefinedByFormula(const TFormulaOperand& m) {
  return m.OperandRecalc() != rcNoFormula && m.OperandFormula();
}

bool HasRightPart(const TFormulaOperand& m) {
  const TMassiv* store = m.OperandMatrix();
  return store && store->HasRightPart();
}

// The self-reference check with the root document R of the calculation.
bool Reaches(const std::vector<std::string>& items, TFormulaOperand* m, TFormulaOperand* root) {
  if (!m || m->OperandRecalc() == rcNoFormula) return false;
  // A document that is never recalculated as an operand cannot close a cycle.
  if (m != root && m->OperandRecalc() == rcNoCalc) return false;
  std::vector<std::string>& visited = formulaState().Visited;
  // Visited is shared by the whole recursion, so this level examines only the names it adds
  // itself, from first up to end. With A already listed and items A, B, C, it appends B and C and
  // looks at those two; names appended by deeper levels are handled there.
  const std::size_t first = visited.size();
  for (const std::string& item : items)
    if (IsOperandName(item) && std::find(visited.begin(), visited.end(), item) == visited.end())
      visited.push_back(item);
  const std::size_t end = visited.size();
  for (std::size_t k = first; k < end; ++k) {
    std::string name = visited[k];  // a copy: deeper levels append to the list
    if (name.back() == '{' || name.back() == '}') name.pop_back();
    if (name == "I" || name == "J") continue;
    TFormulaOperand& w = FindOperand(name);
    // Tested before the operand's own formula is considered, so a direct mention of the root
    // counts at once.
    if (&w == root) return true;
    if (DefinedByFormula(w) && Reaches(w.OperandFormula()->Polish, &w, root)) return true;
  }
  // The bodies of MATRIX and SUM name operands too.
  for (const std::string& item : items) {
    if (item.empty() || item[0] != '$') continue;
    // The text after the "$" is translated into its own item list and searched on behalf of the
    // same m, sharing Visited with the outer items.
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
    c.Calculating = true;
    c.WorkDone = 0;
  }
  ~CalculationScope() {
    FormulaState& c = formulaState();
    // Advancing the counter makes the PassStamp values set during this calculation stale, so the
    // next one evaluates those formulas afresh. It happens on an exception too.
    ++c.PassCounter;
    c.Calculating = false;
    c.RecalcList.clear();
    c.Visited.clear();
  }
  CalculationScope(const CalculationScope&) = delete;
  CalculationScope& operator=(const CalculationScope&) = delete;
};

}  // namespace

bool IsRecursive(const std::vector<std::string>& items, TFormulaOperand* m) {
  return Reaches(items, m, m);
}

void Calculate(TFormula& formula, TCalcMode mode) {
  BusyCursor busy;  // declared first, so the cursor is restored last
  CalculationScope scope;
  TFormulaOperand* target = formula.Target;
  if (formula.CheckRecursion && target && IsRecursive(formula.Polish, target)) {
    target->MarkRecurrent();
    formula.CheckRecursion = false;
    return;
  }
  // A missing destination is found before evaluation, so no operand is recalculated and no
  // question asked for a value that could not be stored.
  bool run = false;
  switch (mode) {
    case cmResult:
      run = true;
      break;
    case cmMatrix:
      run = target != nullptr;
      break;
    case cmLeftFactor:
      run = target && target->OperandLeft();
      break;
    case cmRightFactor:
      run = target && target->OperandRight();
      break;
    case cmRightPart:
      run = target && HasRightPart(*target);
      break;
  }
  if (run) Compute(formula, mode);
}

void Compute(TFormula& formula, TCalcMode mode) {
  std::unique_ptr<TMassiv> r = Evaluate(formula, 0, 0);
  TFormulaOperand* target = formula.Target;
  // CopyBlock clips to the destination: a copied value never changes the size
  // of a factor or of the matrix.
  const auto copyInto = [&r](TMassiv* destination, std::int32_t destCol) {
    if (destination) CopyBlock(*r, *destination, 1, 1, destCol, 1, r->nCol(), r->mRow());
  };
  switch (mode) {
    case cmMatrix:
      if (target) target->TakeMatrix(std::move(r));
      break;
    case cmLeftFactor:
      if (target) copyInto(target->OperandLeft(), 1);
      break;
    case cmRightFactor:
      if (target) copyInto(target->OperandRight(), 1);
      break;
    case cmRightPart:
      if (target && HasRightPart(*target))
        copyInto(target->OperandMatrix(), target->OperandMatrix()->LeftCount() + 2);
      break;
    case cmResult: {
      // A value nobody took is not kept twice.
      formulaState().LastResult = std::move(r);
      break;
    }
  }
}

std::unique_ptr<TMassiv> TakeLastResult() { return std::move(formulaState().LastResult); }

// Only the pointer is kept, so the lookup must outlive its use here.
void SetOperandLookup(TOperandLookup* lookup) { formulaState().Operands = lookup; }

void NoteEvaluated(const TFormulaOperand* document) {
  FormulaState& c = formulaState();
  if (c.Calculating && document && !Contains(c.RecalcList, document))
    c.RecalcList.push_back(document);
}

void RecalcOperands(TFormula& formula) {
  for (const std::string& item : formula.Polish) {
    if (!IsOperandName(item) || item == "I" || item == "J") continue;
    TFormulaOperand& w = FindOperand(item);
    const TRegCalc mode = w.OperandRecalc();
    if (mode != rcQueryCalc && mode != rcCalc) continue;
    TFormula* own = w.OperandFormula();
    // The stamp tells of an evaluation that finished in this pass; RecalcList also holds documents
    // whose evaluation has only begun, which stops two documents from recalculating each other
    // endlessly.
    if (!own || own->PassStamp == formulaState().PassCounter) continue;
    if (Contains(formulaState().RecalcList, &w)) continue;
    // A cancel is not remembered: an operand named twice is asked about twice.
    if (mode == rcQueryCalc && !Desktop().ShowMessage(MessageKind::Question, ApplicationTitle,
                                                      msg::RecalcQuestion(w.OperandName())))
      continue;
    // Compute and not Calculate, whose scope would clear the lists and the work count of the
    // calculation still running. Evaluating the operand first recalculates its own operands in the
    // same way.
    Compute(*own, cmMatrix);
    w.ShowRecalculated();
  }
}

// The last character of the name picks the store. For "A%" the right part is made on the spot and
// owned by the result's made member, so the caller must keep that as long as it uses store;
// otherwise store points at what the document returned.
TOperandStore OperandStore(const std::string& name) {
  TFormulaOperand& w = FindOperand(name);
  TOperandStore operand;
  switch (name.back()) {
    case '{':
      operand.store = w.OperandLeft();
      break;
    case '}':
      operand.store = w.OperandRight();
      break;
    case '%':
      if (HasRightPart(w)) {
        operand.made = w.OperandMatrix()->RightPart();
        operand.store = operand.made.get();
      }
      break;
    default:
      operand.store = w.OperandMatrix();
  }
  if (!operand.store) RaiseFormulaError(feUndefinedMatrix);
  return operand;
}

}  // namespace zv
