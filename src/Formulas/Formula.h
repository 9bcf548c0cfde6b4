#pragma once
// A translated formula: its items in reverse-Polish order and its constants.
//
// Items are texts: an operand name (upper case, possibly ending in "{", "}" or
// "%"), "@I<n>" / "@J<n>" (identity / column of ones), the decimal index of a
// constant, a binary operator "+ - * / ^ &", "_" (unary minus), "#<code>" (a
// built-in function) or "$<text>" (the untranslated body of MATRIX or SUM).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Formulas/FormulaMessages.h"
#include "Fund/Lists.h"
#include "Fund/Text.h"

namespace zv {

class TFormulaOperand;

// Codes of the built-in functions.
enum TFunctionCode : std::int32_t {
  fcSin = 4,
  fcCos = 5,
  fcExp = 6,
  fcArctan = 7,
  fcSqrt = 8,
  fcSqr = 9,
  fcLn = 10,
  fcAbs = 11,
  fcId = 12,
  fcJd = 13,
  fcDet = 14,
  fcInv = 15,
  fcTrase = 16,
  fcSpectr = 17,
  fcEVectors = 18,
  fcCond2 = 19,
  fcTranspose = 20,
  fcRank = 21,
  fcNorm1 = 22,
  fcNorm2 = 23,
  fcNormInf = 24,
  fcNormE = 25,
  fcDim = 26,
  fcDiag = 27,
  fcRow = 28,
  fcCol = 29,
  fcPeak = 30,
  fcDlt = 31,
  fcMatrix = 32,
  fcSum = 33,
  fcNone = 34,  // the code of "END", the end of the name table: never a function
};

// The code 4 ... 33 of a built-in function name (compared in upper case), or
// fcNone.
std::int32_t FunctionCode(std::string_view name);
// The number of arguments a function takes.
std::int32_t ArgumentCount(std::int32_t code);

// Sets AbortAfterShow and raises EMatrixError with the text of the code.
[[noreturn]] void RaiseFormulaError(std::int32_t code);

// Formula texts longer than this are refused before translation.
inline constexpr std::size_t MaxFormulaLength = 254;

class TFormula {
 public:
  // Translates the whole text; raises EMatrixError with one of the translation
  // messages when the text is no formula (and with msg::FormulaTooLong beyond
  // MaxFormulaLength characters), EOverflow when a number is too large, and
  // ERangeError when the order of an index matrix ("I40000") exceeds 16 bits.
  TFormula(const std::string& text, TFormulaOperand* target);

  // Raises "Неопределенная матрица" when the items use the running indices I or
  // J, which only the body of MATRIX and SUM may use.
  void RejectIndexNames() const;

  std::vector<std::string> Polish;    // the items, reverse-Polish order
  TFormulaOperand* Target = nullptr;  // not owned
  TListR Consts;
  std::int32_t PassStamp = -1;
  bool CheckRecursion = true;
};

}  // namespace zv
