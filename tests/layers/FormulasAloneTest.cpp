// The formula layer on its own: a program that links the layers up to
// Formulas and no document. Operands are small stand-ins for documents, found
// through the lookup the frame installs in the workbench.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Formulas/FormulaOperand.h"
#include "Formulas/FormulaState.h"
#include "Fund/ScriptedDesktop.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"

namespace zv {
namespace {

struct Operand : TFormulaOperand {
  std::string name;
  std::unique_ptr<TMassiv> store;
  std::unique_ptr<TMassiv> left;
  std::unique_ptr<TFormula> formula;
  TRegCalc recalc = rcNoFormula;
  bool recurrent = false;
  int shown = 0;

  std::string OperandName() const override { return name; }
  TFormula* OperandFormula() const override { return formula.get(); }
  TRegCalc OperandRecalc() const override { return recalc; }
  void MarkRecurrent() override { recurrent = true; }
  TMassiv* OperandMatrix() const override { return store.get(); }
  TMassiv* OperandLeft() const override { return left.get(); }
  TMassiv* OperandRight() const override { return nullptr; }
  void TakeMatrix(std::unique_ptr<TMassiv> s) override { store = std::move(s); }
  void ShowRecalculated() override { ++shown; }
};

std::unique_ptr<TMassiv> Scalar(double v) {
  auto s = std::make_unique<TMassiv>(1, 1, 0);
  s->SetElement(1, 1, Extended(v));
  return s;
}

double Value(const TMassiv& m) { return m.Element(1, 1).AsDouble(); }

class FormulasAlone : public ::testing::Test, public TOperandLookup {
 protected:
  void SetUp() override {
    ResetProcessState();
    SetDesktop(&desktop);
    SetOperandLookup(this);
  }
  void TearDown() override { ResetProcessState(); }

  TFormulaOperand* FindOperand(const std::string& name) override {
    std::string key = name;
    if (key.back() == '{' || key.back() == '}' || key.back() == '%') key.pop_back();
    const auto found = operands.find(key);
    return found == operands.end() ? nullptr : &found->second;
  }

  Operand& Add(const std::string& name, double value) {
    Operand& o = operands[name];
    o.name = name;
    o.store = Scalar(value);
    return o;
  }
  void Define(Operand& o, const std::string& text, TRegCalc mode) {
    o.formula = std::make_unique<TFormula>(text, &o);
    o.recalc = mode;
  }
  double Result(const std::string& text) {
    TFormula formula(text, nullptr);
    Calculate(formula, cmResult);
    return Value(*TakeLastResult());
  }

  ScriptedDesktop desktop;
  std::map<std::string, Operand> operands;
};

TEST_F(FormulasAlone, OperandsAndTheirPartsComeFromTheLookup) {
  Operand& a = Add("A", 3);
  a.left = Scalar(10);
  Add("B", 4);
  EXPECT_EQ(Result("A*B+A{"), 22);
  try {
    Result("A+C");
    FAIL() << "C is no operand";
  } catch (const EMatrixError& e) {
    EXPECT_STREQ(e.what(), msg::FormulaErrorText[feUndefinedMatrix]);
  }
  SetOperandLookup(nullptr);
  EXPECT_THROW(Result("A"), EMatrixError);
}

// Operands defined by formulas are recalculated as their modes say, each once
// in a pass, asking first where the mode says so.
TEST_F(FormulasAlone, OperandsAreRecalculatedByTheirModes) {
  Add("C", 5);
  Operand& always = Add("B", 0);
  Define(always, "C*2", rcCalc);
  Operand& never = Add("N", 7);
  Define(never, "C*3", rcNoCalc);
  Operand& asked = Add("Q", 1);
  Define(asked, "C+1", rcQueryCalc);
  desktop.Answers = {false};
  EXPECT_EQ(Result("B+B+N+Q"), 10 + 10 + 7 + 1);
  EXPECT_EQ(always.shown, 1);
  EXPECT_EQ(never.shown, 0);
  EXPECT_EQ(asked.shown, 0);
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Question);
  EXPECT_EQ(desktop.Messages[0].text, msg::RecalcQuestion("Q"));
  desktop.Answers = {true};
  EXPECT_EQ(Result("Q"), 6);
  EXPECT_EQ(asked.shown, 1);
}

// A formula that reaches its own target through another operand only marks
// the target; the next calculation then iterates from its current value.
TEST_F(FormulasAlone, SelfReferenceMarksTheTarget) {
  Operand& x = Add("X", 2);
  Operand& y = Add("Y", 0);
  Define(y, "X+1", rcCalc);
  Define(x, "Y*2", rcCalc);
  Calculate(*x.formula, cmMatrix);
  EXPECT_TRUE(x.recurrent);
  EXPECT_FALSE(y.recurrent);
  EXPECT_EQ(Value(*x.store), 2);
  Calculate(*x.formula, cmMatrix);
  EXPECT_EQ(Value(*x.store), 6);
  EXPECT_FALSE(formulaState().Calculating);
  EXPECT_TRUE(formulaState().RecalcList.empty());
}

}  // namespace
}  // namespace zv
