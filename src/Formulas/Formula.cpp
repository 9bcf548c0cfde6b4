// Translation of a formula text into reverse-Polish items: a character reader,
// a tokenizer that emits operands as soon as it reads them, and a recursive
// descent over the grammar
//   expression = term {("+" | "-") term}
//   term       = power {("*" | "/") power}
//   power      = kron {"^" kron}
//   kron       = factor {"&" factor}
//   factor     = name ["[" expression ["," expression] "]"] | number
//              | function "(" arguments ")" | "(" expression ")" | "-" factor
// Every operator is left-associative. Because a text holds at most 254
// characters, the depth of the descent is bounded by a few hundred frames.

#include "Formulas/Formula.h"

#include <array>
#include <numbers>

#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"

namespace zv {

namespace {

struct FunctionEntry {
  const char* name;
  std::int32_t code;
  std::int32_t arguments;
};

// The name table; "END" closes it and never matches.
constexpr std::array<FunctionEntry, 31> kFunctions = {{
    {"SIN", fcSin, 1},       {"COS", fcCos, 1},       {"EXP", fcExp, 1},
    {"ARCTAN", fcArctan, 1}, {"SQRT", fcSqrt, 1},     {"SQR", fcSqr, 1},
    {"LN", fcLn, 1},         {"ABS", fcAbs, 1},       {"ID", fcId, 1},
    {"JD", fcJd, 1},         {"DET", fcDet, 1},       {"INV", fcInv, 1},
    {"TRASE", fcTrase, 1},   {"SPECTR", fcSpectr, 1}, {"EVECTORS", fcEVectors, 1},
    {"COND2", fcCond2, 1},   {"T", fcTranspose, 1},   {"RANK", fcRank, 1},
    {"NORM1", fcNorm1, 1},   {"NORM2", fcNorm2, 1},   {"NORMINF", fcNormInf, 1},
    {"NORME", fcNormE, 1},   {"DIM", fcDim, 1},       {"DIAG", fcDiag, 1},
    {"ROW", fcRow, 2},       {"COL", fcCol, 2},       {"PEAK", fcPeak, 2},
    {"DLT", fcDlt, 2},       {"MATRIX", fcMatrix, 3}, {"SUM", fcSum, 3},
    {"END", fcNone, 0},
}};

// On upper-cased characters (the translator reads them so).
bool IsNameChar(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '!' || c == '%' || c == '{' || c == '}';
}

enum class Tok { Name, Number, Function, Symbol, End };

class Translator {
 public:
  Translator(const std::string& text, TFormula& formula) : text_(text + ";"), formula_(formula) {}

  void Run() {
    ReadChar();
    NextToken();
    Expression();
    if (tok_ != Tok::End) RaiseFormulaError(feSyntax);
  }

 private:
  // The cursor stops on the final ";" for ever. A run of "!" reads as one.
  void ReadChar() {
    if (cursor_ < text_.size()) ++cursor_;
    ch_ = UpperAsciiChar(text_[cursor_ - 1]);
    if (ch_ == '!')
      while (cursor_ < text_.size() && text_[cursor_] == '!') ++cursor_;
  }

  void Emit(std::string item) { formula_.Polish.push_back(std::move(item)); }
  void EmitConstant(Real value) { Emit(std::to_string(formula_.Consts.AddReal(value))); }

  void NextToken() {
    while (ch_ == ' ') ReadChar();
    if (IsAsciiLetter(ch_)) {
      ReadName();
    } else if (IsAsciiDigit(ch_)) {
      ReadNumber();
    } else if (ch_ == ';') {
      tok_ = Tok::End;  // the cursor stays on it
    } else if (std::string_view("+-*/&()[],^").find(ch_) != std::string_view::npos) {
      tok_ = Tok::Symbol;
      symbol_ = ch_;
      ReadChar();
    } else {
      RaiseFormulaError(feBadCharacter);
    }
  }

  void ReadName() {
    std::string id;
    int braces = 0, bangs = 0, percents = 0;
    while (IsNameChar(ch_)) {
      if (ch_ == '{' || ch_ == '}') ++braces;
      if (ch_ == '!') ++bangs;
      if (ch_ == '%') ++percents;
      id += ch_;
      ReadChar();
    }
    tok_ = Tok::Name;
    const char last = id.back();
    const char beforeLast = id.size() >= 2 ? id[id.size() - 2] : '\0';
    // A part marker ("{", "}" or "%") must be the last character, or stand just
    // before a final "!".
    auto partName = [&](auto isMarker) {
      if (bangs == 0 && isMarker(last)) {
        Emit(id);
      } else if (bangs == 1 && last == '!' && isMarker(beforeLast)) {
        id.pop_back();
        Emit(id);
        Emit("#20");
      } else {
        RaiseFormulaError(feBadIdentifier);
      }
    };
    if (braces > 0) {
      if (braces != 1) RaiseFormulaError(feBadIdentifier);
      partName([](char c) { return c == '{' || c == '}'; });
      return;
    }
    if (const std::int32_t code = FunctionCode(id); code < fcNone) {
      tok_ = Tok::Function;
      function_ = code;
      return;
    }
    if (id == "PI" || id == "EN") {
      tok_ = Tok::Number;
      EmitConstant(id == "PI" ? std::numbers::pi_v<Extended> : std::numbers::e_v<Extended>);
      return;
    }
    if (percents > 0) {
      if (percents != 1) RaiseFormulaError(feBadIdentifier);
      partName([](char c) { return c == '%'; });
      return;
    }
    if (bangs > 0) {
      if (bangs != 1 || last != '!') RaiseFormulaError(feBadIdentifier);
      id.pop_back();
      std::string item = IndexMatrix(id);
      const bool identity = item.starts_with("@I");
      Emit(std::move(item));
      if (!identity) Emit("#20");  // the identity is its own transpose
      return;
    }
    Emit(IndexMatrix(id));
  }

  // "I3" becomes "@I3" and "J3" "@J3": the identity of order 3 and the column of
  // three ones. The order is a 16-bit integer; a larger one is a range error.
  static std::string IndexMatrix(const std::string& id) {
    if (id.size() < 2 || (id[0] != 'I' && id[0] != 'J')) return id;
    std::int32_t value = 0;
    for (std::size_t k = 1; k < id.size(); ++k) {
      if (!IsAsciiDigit(id[k])) return id;
      value = value * 10 + (id[k] - '0');
      if (value > 32767) {
        // Only a text of digits is out of range; look at the rest first.
        for (std::size_t r = k + 1; r < id.size(); ++r)
          if (!IsAsciiDigit(id[r])) return id;
        throw ERangeError();
      }
    }
    return "@" + id;
  }

  // Digits accumulate in extended precision and are rounded to the element
  // format after every digit, as the value is kept in an element variable.
  void ReadNumber() {
    Real value;
    while (IsAsciiDigit(ch_)) {
      value = Real(Extended(value) * 10 + (ch_ - '0'));
      ReadChar();
    }
    if (ch_ == '.') {
      ReadChar();
      Real scale = Real(0.1L);
      while (IsAsciiDigit(ch_)) {
        value = Real(Extended(value) + Extended(scale) * (ch_ - '0'));
        scale = Real(Extended(scale) * 0.1L);
        ReadChar();
      }
    }
    tok_ = Tok::Number;
    EmitConstant(value);
  }

  bool IsSymbol(char c) const { return tok_ == Tok::Symbol && symbol_ == c; }

  void Expression() {
    Term();
    while (IsSymbol('+') || IsSymbol('-')) {
      const char op = symbol_;
      NextToken();
      Term();
      Emit(std::string(1, op));
    }
  }

  void Term() {
    Power();
    while (IsSymbol('*') || IsSymbol('/')) {
      const char op = symbol_;
      NextToken();
      Power();
      Emit(std::string(1, op));
    }
  }

  void Power() {
    Kron();
    while (IsSymbol('^')) {
      NextToken();
      Kron();
      Emit("^");
    }
  }

  void Kron() {
    Factor();
    while (IsSymbol('&')) {
      NextToken();
      Factor();
      Emit("&");
    }
  }

  void Factor() {
    switch (tok_) {
      case Tok::Name:
        NextToken();
        if (IsSymbol('[')) {
          NextToken();
          Expression();
          Emit("#28");
          if (IsSymbol(',')) {
            NextToken();
            Expression();
            Emit("#29");
          }
          if (!IsSymbol(']')) RaiseFormulaError(feBrackets);
          NextToken();
        }
        return;
      case Tok::Number:
        NextToken();
        return;
      case Tok::Function:
        FunctionCall();
        return;
      case Tok::Symbol:
        if (symbol_ == '(') {
          NextToken();
          Expression();
          if (!IsSymbol(')')) RaiseFormulaError(feBrackets);
          NextToken();
          return;
        }
        if (symbol_ == '-') {
          NextToken();
          Factor();
          Emit("_");
          return;
        }
        break;
      case Tok::End:
        break;
    }
    RaiseFormulaError(feSyntax);
  }

  void FunctionCall() {
    const std::int32_t code = function_;
    NextToken();
    if (!IsSymbol('(')) RaiseFormulaError(feSyntax);
    std::int32_t count = 0;
    for (;;) {
      if (count == 0 && (code == fcMatrix || code == fcSum)) {
        RawArgument();
      } else {
        NextToken();
        Expression();
      }
      ++count;
      if (IsSymbol(')')) break;
      if (!IsSymbol(',')) RaiseFormulaError(feBrackets);
    }
    if (count != ArgumentCount(code)) RaiseFormulaError(feParamCount);
    Emit("#" + std::to_string(code));
    NextToken();
  }

  // The first argument of MATRIX and SUM is kept as text (upper case, without
  // blanks) and translated anew whenever the function is evaluated. The current
  // character is the one after "(".
  void RawArgument() {
    std::string body;
    int parens = 0, brackets = 0;
    for (;;) {
      const char c = ch_;
      if (c == ';') RaiseFormulaError(feBrackets);
      if (c == ',' && parens == 0 && brackets == 0) break;
      if (c == '(') ++parens;
      if (c == ')' && --parens == -1 && brackets == 0) break;
      if (c == '[') ++brackets;
      if (c == ']') --brackets;
      if (c != ' ') body += c;
      ReadChar();
    }
    Emit("$" + body);
    tok_ = Tok::Symbol;
    symbol_ = ch_;
    ReadChar();
  }

  const std::string text_;
  TFormula& formula_;
  std::size_t cursor_ = 0;  // 1-based position of ch_
  char ch_ = ';';
  Tok tok_ = Tok::End;
  char symbol_ = 0;
  std::int32_t function_ = fcNone;
};

}  // namespace

std::int32_t FunctionCode(std::string_view name) {
  const std::string upper = UpperAscii(name);
  for (const FunctionEntry& f : kFunctions)
    if (upper == f.name) return f.code;
  return fcNone;
}

std::int32_t ArgumentCount(std::int32_t code) {
  for (const FunctionEntry& f : kFunctions)
    if (f.code == code) return f.arguments;
  return 0;
}

void RaiseFormulaError(std::int32_t code) {
  const bool known = code >= 0 && code < std::int32_t(msg::FormulaErrorText.size());
  RaiseMatrixError(msg::FormulaErrorText[known ? std::size_t(code) : std::size_t(feSyntax)]);
}

TFormula::TFormula(const std::string& text, TFormulaOperand* target) : Target(target) {
  if (text.size() > MaxFormulaLength) RaiseMatrixError(msg::FormulaTooLong);
  Translator(text, *this).Run();
}

void TFormula::RejectIndexNames() const {
  for (const std::string& item : Polish)
    if (item == "I" || item == "J") RaiseFormulaError(feUndefinedMatrix);
}

}  // namespace zv
