#pragma once
// The messages of the formula language, spelled exactly as the user sees them.
// The ten error texts are numbered: translation, evaluation and the header
// check raise them by code through RaiseFormulaError.

#include <array>
#include <cstdint>
#include <string>

namespace zv {

enum TFormulaError : std::int32_t {
  feOk = 0,               // never raised
  feBrackets = 1,         // a "(", "[" or function argument list left open
  feBadArgument = 2,      // an order, index or size below 1; MATRIX/SUM without a body
  feSyntax = 3,           // a token where none of its kind may stand
  feBadIdentifier = 4,    // a name with misplaced "{", "}", "%" or "!"
  feBadCharacter = 5,     // a character that begins no token
  feBadOperand = 6,       // operands of unsuitable shape
  feRecursive = 7,        // never raised: a recurrent formula is only marked
  feUndefinedMatrix = 8,  // an operand name of no open document, or a missing part
  feParamCount = 9,       // a function called with the wrong number of arguments
};

namespace msg {

inline constexpr std::array<const char*, 10> FormulaErrorText = {
    "OK",
    "Не закрыты скобки",
    "Неверный аргумент функции",
    "Синтаксическая ошибка",
    "Неверный идентификатор",
    "Неверный символ",
    "Неверный формат операнда",
    "Рекурсивное определение",
    "Неопределенная матрица",
    "Неверное число параметров",
};

// A formula text must leave room for the ";" that ends every translation.
inline constexpr const char* FormulaTooLong = "Формула длиннее 254 символов";

// A calculation whose work exceeds FormulaState::WorkLimit is abandoned with this.
inline constexpr const char* TooMuchWork = "Слишком большой объем вычислений";

// Asked before an operand in rcQueryCalc mode is recalculated.
inline std::string RecalcQuestion(const std::string& name) {
  return "Вычислить матрицу " + name + " по формуле?";
}

// Shown when a new document's formula refers to the document itself.
inline std::string RecurrentFormulaWarning(const std::string& name) {
  return "Внимание! Матрица " + name +
         " определяется рекуррентной зависимостью! Задайте ее начальное значение, затем "
         "вычисляйте (F9)";
}

}  // namespace msg
}  // namespace zv
