// Translation and evaluation of arbitrary formula texts. Every input is a
// formula calculated as a plan step calculates one, among a few documents of
// every kind an operand can name: a plain matrix, one with a right-hand part
// and both factors, formula documents in each recalculation mode and a
// recurrent one. The documents are made afresh for every input, so a run
// depends on its input only. Errors of the program are expected; crashes,
// leaks, hangs and undefined behaviour are not.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Formulas/FormulaState.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/Matrix.h"

namespace {

using namespace zv;

std::unique_ptr<TMassiv> Counting(std::int32_t rows, std::int32_t cols, std::int32_t right) {
  auto m = std::make_unique<TMassiv>(rows, cols, right);
  for (std::int32_t i = 1; i <= rows; ++i)
    for (std::int32_t j = 1; j <= cols; ++j) m->SetElement(i, j, Extended(i * 3 - j * j));
  return m;
}

// A document of the program's own frame, so formulas find their operands
// through the frame's lookup of names.
TMatrix& Add(Workbench& bench, const std::string& caption, std::unique_ptr<TMassiv> store,
             TRegCalc mode = rcNoFormula) {
  TMatrix& doc = bench.Document(caption, std::move(store));
  if (mode != rcNoFormula) doc.SetRegCalc(mode);
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Workbench bench;  // a fresh process state and frame for every input
  bench.Desk().Answers = {true, false, true, false};
  Add(bench, "A", Counting(3, 3, 0));
  TMatrix& b = Add(bench, "B", Counting(2, 5, 2));
  b.LeftMass = Counting(2, 2, 0);
  b.RightMass = Counting(2, 2, 0);
  Add(bench, "C = A*2+T(A)", Counting(1, 1, 0), rcCalc);
  Add(bench, "D = C-A", Counting(1, 1, 0), rcQueryCalc);
  TMatrix& e = Add(bench, "E = D!+E", Counting(3, 3, 0), rcCalc);
  e.RecurentFormula = true;
  Add(bench, "F = A", Counting(3, 3, 0), rcNoCalc);
  Add(bench, "G = B{*B}+B%&J2!", Counting(1, 1, 0), rcCalc);
  // Some milliseconds of work for an input at most.
  formulaState().WorkLimit = 200'000;
  try {
    const std::string text(reinterpret_cast<const char*>(data), size);
    TFormula f(text, &e);
    // Half the inputs are checked for self-reference against E.
    f.CheckRecursion = size % 2 == 0;
    Calculate(f, cmResult);
    TakeLastResult();
  } catch (const Exception&) {
  }
  return 0;
}
