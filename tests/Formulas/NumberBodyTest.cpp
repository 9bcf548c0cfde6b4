// MATRIX and SUM of a body made of numbers only are computed from a
// translation of the body; each must give what evaluating the body item by
// item for every element gives: the same bits, the same error at the same
// element, and the same work, so that the work limit stops both at the same
// point.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "FormulaFixture.h"
#include "Formulas/Evaluate.h"
#include "Formulas/FormulaState.h"

namespace zv {
namespace {

using formula_test::CaseName;

struct BodyCase {
  std::string body;
  std::int32_t n, k;
};

// Numbers, running indices, the four operators, the unary minus and every
// function of one number; with rounding ties, cancellations, underflow,
// overflow, zero divisors and invalid arguments, and more distinct arguments
// than the functions' tables of values keep.
const BodyCase kBodies[] = {
    {"SIN(I)*COS(J)", 7, 9},
    {"SIN(I*J)+COS(I-J)", 30, 30},
    {"I/J-J/I", 6, 5},
    {"(I+J)/(I-J)", 3, 3},
    {"I/(J-3)", 4, 5},
    {"LN(I-J+2)", 4, 4},
    {"LN(J*0.7)-SQRT(I)", 5, 5},
    {"SQRT(I-3)", 4, 2},
    {"EXP(I*J*10)", 4, 4},
    {"EXP(-I*J*30)", 4, 4},
    {"-ARCTAN(I*0.37)+ABS(J-4.5)", 5, 8},
    {"SQR(I*1E-20)*SQR(J*1E-2)", 3, 3},
    {"0.1*I+0.2*J", 9, 9},
    {"I/3*3-I", 8, 3},
    {"1/3+1/3-2/3+J*1E-12", 3, 3},
    {"1E30*I*J*1E8", 3, 3},
    {"SQR(SQR(SQR(I*J)))*1E30", 3, 4},
    {"-I", 2, 2},
    {"J", 3, 2},
    {"5", 2, 2},
    {"--I*-J", 2, 3},
};

struct Outcome {
  std::optional<std::string> error;
  std::vector<std::uint64_t> bits;  // the elements, or the sum
  std::int64_t work = 0;
};

// The result as the bits of its elements.
std::vector<std::uint64_t> Bits(const TMassiv& m) {
  std::vector<std::uint64_t> bits;
  for (std::int32_t i = 1; i <= m.mRow(); ++i)
    for (std::int32_t j = 1; j <= m.nCol(); ++j)
      bits.push_back(std::bit_cast<std::uint64_t>(m.Element(i, j).AsDouble()));
  return bits;
}

class NumberBodies : public formula_test::FormulaTest,
                     public ::testing::WithParamInterface<BodyCase> {
 protected:
  void SetUp() override { formulaState().Calculating = true; }  // the work is summed

  // The generator as the evaluator computes it.
  Outcome Generated(const std::string& function, std::int64_t limit) {
    const BodyCase& c = GetParam();
    formulaState().WorkDone = 0;
    formulaState().WorkLimit = limit;
    Outcome o;
    try {
      TFormula f(
          function + "(" + c.body + ", " + std::to_string(c.n) + ", " + std::to_string(c.k) + ")",
          nullptr);
      o.bits = Bits(*Evaluate(f, 0, 0));
    } catch (const Exception& e) {
      o.error = e.what();
    }
    o.work = formulaState().WorkDone;
    return o;
  }

  // The same element by element, each the evaluation of the body with its
  // indices: the formula's own evaluation and its two numbers are charged
  // first (100 + 2), its result last, as one more store.
  Outcome ElementByElement(bool sum, std::int64_t limit) {
    const BodyCase& c = GetParam();
    formulaState().WorkDone = 0;
    formulaState().WorkLimit = limit;
    Outcome o;
    try {
      auto charge = [&](std::int64_t units) {
        formulaState().WorkDone += units;
        if (formulaState().WorkDone > limit) throw Exception("Слишком большой объем вычислений");
      };
      charge(100);
      charge(1);
      charge(1);
      TFormula body(c.body, nullptr);
      TMassiv result(c.n, c.k, 0);
      Real total;
      for (std::int32_t i = 1; i <= c.n; ++i)
        for (std::int32_t j = 1; j <= c.k; ++j) {
          const auto v = Evaluate(body, i, j);
          EXPECT_TRUE(v->IsScalar());
          if (sum)
            total = Extended(total) + Extended(v->Element(1, 1));
          else
            result.SetElement(i, j, v->Element(1, 1));
        }
      charge(sum ? 1 : c.n * c.k);
      o.bits = sum ? Bits(*TMassiv::FromScalar(total)) : Bits(result);
    } catch (const Exception& e) {
      o.error = e.what();
    }
    o.work = formulaState().WorkDone;
    return o;
  }

  static void ExpectSame(const Outcome& got, const Outcome& expected, const std::string& what) {
    EXPECT_EQ(got.error, expected.error) << what;
    EXPECT_EQ(got.bits, expected.bits) << what;
    EXPECT_EQ(got.work, expected.work) << what;
  }
};

TEST_P(NumberBodies, MatrixIsEvaluationElementByElement) {
  const Outcome expected = ElementByElement(false, formulaState().WorkLimit);
  ExpectSame(Generated("MATRIX", formulaState().WorkLimit), expected, "no limit");
  // Every limit up to the whole work stops both at the same point.
  for (std::int64_t limit = 0; limit <= expected.work; limit += 1 + expected.work / 97)
    ExpectSame(Generated("MATRIX", limit), ElementByElement(false, limit),
               "limit " + std::to_string(limit));
}

TEST_P(NumberBodies, SumIsEvaluationElementByElement) {
  const Outcome expected = ElementByElement(true, formulaState().WorkLimit);
  ExpectSame(Generated("SUM", formulaState().WorkLimit), expected, "no limit");
  for (std::int64_t limit = 0; limit <= expected.work; limit += 1 + expected.work / 89)
    ExpectSame(Generated("SUM", limit), ElementByElement(true, limit),
               "limit " + std::to_string(limit));
}

INSTANTIATE_TEST_SUITE_P(Formula, NumberBodies, ::testing::ValuesIn(kBodies),
                         [](const auto& info) { return CaseName(info.param.body, info.index); });

}  // namespace
}  // namespace zv
