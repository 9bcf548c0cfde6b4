#pragma once
// A document as the formula layer sees it. Formulas read documents by name
// (their operands) while a document owns its formula, so this layer declares
// what it needs of a document and the documents implement it, as they
// implement the frame's interfaces: the formula layer is built and tested
// without documents.

#include <cstdint>
#include <memory>
#include <string>

namespace zv {

class TFormula;
class TMassiv;

// How a formula-defined matrix is recalculated when it is an operand of
// another formula; rcNoFormula when the matrix has no formula.
enum TRegCalc : std::uint8_t {
  rcNoFormula = 0,
  rcNoCalc = 1,     // never
  rcQueryCalc = 2,  // on request
  rcCalc = 3,       // always
};

class TFormulaOperand {
 public:
  // The name other formulas call the document by.
  virtual std::string OperandName() const = 0;
  // The document's own formula (none without one) and its recalculation mode.
  virtual TFormula* OperandFormula() const = 0;
  virtual TRegCalc OperandRecalc() const = 0;
  // The document's formula refers back to it: it is marked recurrent.
  virtual void MarkRecurrent() = 0;
  // The document's matrix and its left and right factors (none when it has
  // none of that kind).
  virtual TMassiv* OperandMatrix() const = 0;
  virtual TMassiv* OperandLeft() const = 0;
  virtual TMassiv* OperandRight() const = 0;
  // A calculation's value becomes the document's matrix.
  virtual void TakeMatrix(std::unique_ptr<TMassiv> store) = 0;
  // The document was recalculated as an operand: its grid shows the value.
  virtual void ShowRecalculated() = 0;

 protected:
  ~TFormulaOperand() = default;
};

// Finds operands by name; the main window's frame installs one
// (SetOperandLookup), and without one no name is an operand.
class TOperandLookup {
 public:
  // The document named so (one trailing "%", "{" or "}" dropped; compared in
  // upper case), none when there is none.
  virtual TFormulaOperand* FindOperand(const std::string& name) = 0;

 protected:
  ~TOperandLookup() = default;
};

// The installed lookup (not owned); nullptr removes it. Kept in the formula
// layer's process-wide state, so ResetProcessState removes it.
void SetOperandLookup(TOperandLookup* lookup);

}  // namespace zv
