#include "Formulas/Evaluate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "Formulas/Calculation.h"
#include "Formulas/FormulaState.h"
#include "Mass2D/Eigen.h"
#include "Mass2D/ElementKernels.h"
#include "Mass2D/Errors.h"
#include "Mass2D/LU.h"
#include "Mass2D/Norms.h"
#include "Mass2D/Operations.h"

namespace zv {

namespace {

// One entry of the evaluation stack. A named operand keeps its item and points
// at the document's own store; a raw-text entry keeps the "$" item and no
// store; a temporary has an empty text and owns its store. A named "A%" owns
// the right-hand part made for it as well, so nothing is left behind.
struct Entry {
  std::string text;
  const TMassiv* matrix = nullptr;
  std::unique_ptr<TMassiv> owned;
};

// Work accounting: one unit is about one element operation. An evaluation
// costs as much as some hundred of them; a result as many as its elements;
// the products, powers, factorisations and eigenvalues what they really do,
// charged before they run.
constexpr std::int64_t kEvaluationCost = 100;

void Charge(std::int64_t units) {
  FormulaState& c = formulaState();
  c.WorkDone += units;
  if (c.WorkDone > c.WorkLimit) RaiseMatrixError(msg::TooMuchWork);
}

// The square coefficient part's order cubed.
std::int64_t Cube(const TMassiv& a) {
  const std::int64_t n = std::max<std::int64_t>(a.mRow(), 1);
  return n * n * n;
}

// An elimination of the coefficient part, m x n: m * n * min(m, n).
std::int64_t EliminationWork(const TMassiv& a) {
  const std::int64_t m = a.mRow(), n = a.LeftCount();
  return std::max<std::int64_t>(m * n * std::min(m, n), 1);
}

// The 2-norm and the condition number: the product A * A^T (m x n by n x m)
// and the eigenvalues of the m x m result.
std::int64_t GramWork(const TMassiv& a) {
  const std::int64_t m = a.mRow(), n = a.LeftCount();
  return std::max<std::int64_t>(m * n * m + 4 * m * m * m, 1);
}

// Counts the nesting of evaluations; an evaluation outside any calculation
// (a caller of Evaluate itself) starts its own work count.
class DepthGuard {
 public:
  DepthGuard() {
    FormulaState& c = formulaState();
    if (c.EvaluationDepth++ == 0 && !c.Calculating) c.WorkDone = 0;
  }
  ~DepthGuard() { --formulaState().EvaluationDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

Entry Temporary(std::unique_ptr<TMassiv> store) {
  if (!store) RaiseFormulaError(feBadOperand);  // "no result": the operands do not fit
  Charge(store->BlockCount());
  Entry e;
  e.matrix = store.get();
  e.owned = std::move(store);
  return e;
}

// The floor of an element as a 32-bit integer. Like the integer store of the
// extended arithmetic, a value outside the 32-bit range is an invalid operation.
std::int32_t FloorInt(Real x) {
  const Extended f = std::floor(Extended(x));
  if (f < Extended(std::numeric_limits<std::int32_t>::min()) ||
      f > Extended(std::numeric_limits<std::int32_t>::max()))
    throw EInvalidOp();
  return static_cast<std::int32_t>(f);
}

Real Scalar(const TMassiv& m) {
  if (!m.IsScalar()) RaiseFormulaError(feBadOperand);
  return m.Element(1, 1);
}

// The functions of one number, in extended precision; the faults of the
// floating-point unit are detected here.
Extended NumberFunction(std::int32_t code, Extended x) {
  switch (code) {
    case fcSin:
      return std::sin(x);
    case fcCos:
      return std::cos(x);
    case fcExp:
      return std::exp(x);  // an infinite value overflows when it is narrowed
    case fcArctan:
      return std::atan(x);
    case fcSqrt:
      if (x < 0) throw EInvalidOp();
      return std::sqrt(x);
    case fcSqr:
      return x * x;
    case fcLn:
      if (x < 0) throw EInvalidOp();
      if (x == 0) throw EZeroDivide();
      return std::log(x);
    default:  // fcAbs
      return std::fabs(x);
  }
}

// The running indices of MATRIX and SUM are 16-bit in the evaluator.
std::int32_t IndexArgument(std::int32_t v) {
  if (v > std::numeric_limits<std::int16_t>::max()) throw ERangeError();
  return v;
}

// A MATRIX or SUM body of numbers only: the running indices, constants, the
// operators + - * /, the unary minus and the functions of one number. It is
// translated once into steps on element values, so that an element costs its
// arithmetic and not the making of 1 x 1 stores, the reading of item texts and
// a stack of entries. Each step computes the Extended expression that the
// store operations compute for 1 x 1 operands and narrows it in the same way,
// charges the same work at the same moment and raises the same errors, so
// that every value, every error and the work count are those of the
// evaluation item by item. Any other body is evaluated item by item.
class NumberBody {
 public:
  // The translation, or none when the body has other items (or is no
  // well-formed item list, whose error the evaluation item by item raises).
  static std::optional<NumberBody> Translate(const TFormula& body) {
    NumberBody b;
    std::size_t depth = 0;
    for (const std::string& item : body.Polish) {
      Step s{};
      const char c = item[0];
      std::size_t operands = 0;
      if (item == "I" || item == "J") {
        s.op = item == "I" ? Op::I : Op::J;
      } else if (c >= '0' && c <= '9') {
        if (item.size() > 5 || item.find_first_not_of("0123456789") != std::string::npos)
          return std::nullopt;
        s.op = Op::Constant;
        s.value = body.Consts.GetReal(std::stoi(item));
      } else if (item.size() == 1 && std::string_view("+-*/_").find(c) != std::string_view::npos) {
        static constexpr Op kOps[] = {Op::Add, Op::Subtract, Op::Multiply, Op::Divide, Op::Negate};
        s.op = kOps[std::string_view("+-*/_").find(c)];
        operands = c == '_' ? 1 : 2;
      } else if (c == '#') {
        if (item.size() > 3 || item.find_first_not_of("0123456789", 1) != std::string::npos)
          return std::nullopt;
        s.code = std::stoi(item.substr(1));
        if (s.code < fcSin || s.code > fcAbs) return std::nullopt;
        s.op = Op::Function;
        s.memo = b.memos_.size();
        b.memos_.push_back(std::make_unique<Memo>());
        operands = 1;
      } else {
        return std::nullopt;
      }
      if (depth < operands) return std::nullopt;
      depth = depth - operands + 1;
      if (depth > kMaxDepth) return std::nullopt;
      b.steps_.push_back(s);
    }
    if (depth != 1) return std::nullopt;
    return b;
  }

  // The value at (i, j), as Evaluate of the body gives it (Evaluator::Run
  // with its charges; the body names no document, so there are no operands
  // to recalculate).
  Real Value(std::int32_t i, std::int32_t j) {
    const Real ri = NarrowInline(Extended(IndexArgument(i)));
    const Real rj = NarrowInline(Extended(IndexArgument(j)));
    const DepthGuard depth;
    Charge(kEvaluationCost);
    Real* stack = stack_.data();
    std::size_t top = 0;
    // Every operation's result is a new 1 x 1 store, charged one unit when it
    // is pushed (after it is computed); the product charges its own work
    // before it runs.
    for (const Step& s : steps_) {
      Real& a = stack[top == 0 ? 0 : top - 1];  // the top entry
      switch (s.op) {
        case Op::I:
          stack[top++] = ri;
          continue;
        case Op::J:
          stack[top++] = rj;
          continue;
        case Op::Constant:
          stack[top++] = s.value;
          break;
        case Op::Negate:  // the Kronecker product with -1
          a = NarrowInline(Extended(Real(-1.0L)) * Extended(a));
          break;
        case Op::Function:
          a = Remembered(s, a);
          break;
        default: {
          Real& l = stack[top - 2];
          const Extended x = l, y = a;
          --top;
          if (s.op == Op::Add) {
            l = NarrowInline(x + y);
          } else if (s.op == Op::Subtract) {
            l = NarrowInline(x - y);
          } else if (s.op == Op::Multiply) {
            Charge(1);
            // The running sum of the product, from zero.
            l = NarrowInline(y * x + Extended(Real()));
          } else {
            l = NarrowInline(CheckedDivide(x, y));
          }
        }
      }
      Charge(1);
    }
    return stack[0];
  }

 private:
  enum class Op : std::uint8_t {
    I,
    J,
    Constant,
    Add,
    Subtract,
    Multiply,
    Divide,
    Negate,
    Function
  };
  struct Step {
    Op op;
    std::int32_t code;
    Real value;
    std::size_t memo;  // of a function: its table of values
  };

  // The values of one function step for the arguments it met last, by the
  // bits of the argument. The functions of one number are pure, and their
  // extended forms cost some hundred nanoseconds, many times the rest of an
  // element: a body such as SIN(I)*COS(J) meets each argument again in every
  // row or column. A value is kept only when the function gave one (a fault
  // is raised again when the argument comes back).
  // An argument has a place of its own among kProbes in a row, taken while
  // one is free; when none is, the first is overwritten.
  static constexpr std::size_t kMemoSize = 512, kProbes = 4;
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};  // no element has these bits
  struct Memo {
    std::array<std::uint64_t, kMemoSize + kProbes> arguments;
    std::array<Real, kMemoSize + kProbes> values;
    Memo() { arguments.fill(kFree); }
  };

  Real Remembered(const Step& s, Real x) {
    const auto bits = std::bit_cast<std::uint64_t>(x.AsDouble());
    std::uint64_t h = bits ^ (bits >> 31);
    h *= 0x9E3779B97F4A7C15u;
    const std::size_t first = (h ^ (h >> 32)) % kMemoSize;
    Memo& memo = *memos_[s.memo];
    std::size_t place = first;
    for (std::size_t p = first; p < first + kProbes; ++p) {
      if (memo.arguments[p] == bits) return memo.values[p];
      if (memo.arguments[p] == kFree) {
        place = p;
        break;
      }
    }
    const Real v = NarrowInline(NumberFunction(s.code, x));
    memo.arguments[place] = bits;
    memo.values[place] = v;
    return v;
  }

  // A formula of at most 254 characters needs far fewer entries.
  static constexpr std::size_t kMaxDepth = 64;
  std::vector<Step> steps_;
  std::vector<std::unique_ptr<Memo>> memos_;
  std::vector<Real> stack_ = std::vector<Real>(kMaxDepth);
};

class Evaluator {
 public:
  // recalcOperands is false for the second and later elements of a MATRIX or
  // SUM body: its operands were brought up to date (or the user declined) for
  // the first element, and asking again for every element would repeat the
  // questions and the lookups as often as there are elements.
  Evaluator(TFormula& formula, std::int32_t i, std::int32_t j, bool recalcOperands = true)
      : formula_(formula),
        I_(TMassiv::FromScalar(Extended(i))),
        J_(TMassiv::FromScalar(Extended(j))),
        recalcOperands_(recalcOperands) {}

  std::unique_ptr<TMassiv> Run() {
    const DepthGuard depth;
    Charge(kEvaluationCost);
    NoteEvaluated(formula_.Target);
    if (recalcOperands_) RecalcOperands(formula_);
    for (const std::string& item : formula_.Polish) Step(item);
    formula_.PassStamp = formulaState().PassCounter;
    if (stack_.size() != 1 || !stack_.front().matrix) RaiseFormulaError(feSyntax);
    Entry& bottom = stack_.front();
    // A formula that is just a name yields the coefficient part of its matrix.
    if (!bottom.text.empty()) return bottom.matrix->LeftPart();
    if (bottom.owned) return std::move(bottom.owned);
    return bottom.matrix->Clone();
  }

 private:
  void Need(std::size_t count) const {
    if (stack_.size() < count) RaiseFormulaError(feSyntax);
  }

  const TMassiv& MatrixAt(std::size_t fromTop) const {
    const Entry& e = stack_[stack_.size() - 1 - fromTop];
    if (!e.matrix) RaiseFormulaError(feBadArgument);  // a raw text where a matrix must be
    return *e.matrix;
  }

  void Replace(std::size_t popCount, std::unique_ptr<TMassiv> result) {
    Entry e = Temporary(std::move(result));
    stack_.resize(stack_.size() - popCount);
    stack_.push_back(std::move(e));
  }

  void Step(const std::string& item) {
    const char c = item[0];
    if (c >= 'A' && c <= 'Z') {
      Entry e;
      e.text = item;
      if (item == "I") {
        e.matrix = I_.get();
      } else if (item == "J") {
        e.matrix = J_.get();
      } else {
        TOperandStore operand = OperandStore(item);
        e.matrix = operand.store;
        e.owned = std::move(operand.made);
      }
      stack_.push_back(std::move(e));
    } else if (c == '$') {
      Entry e;
      e.text = item;
      stack_.push_back(std::move(e));
    } else if (c == '@') {
      const std::int32_t n = std::stoi(item.substr(2));
      stack_.push_back(Temporary(item[1] == 'I' ? Identity(n) : Ones(n)));
    } else if (c >= '0' && c <= '9') {
      stack_.push_back(Temporary(TMassiv::FromScalar(formula_.Consts.GetReal(std::stoi(item)))));
    } else if (c == '_') {
      Need(1);
      const auto minusOne = TMassiv::FromScalar(-1.0L);
      Replace(1, Kronecker(*minusOne, MatrixAt(0)));
    } else if (c == '#') {
      Function(std::stoi(item.substr(1)));
    } else {
      Binary(c);
    }
  }

  void Binary(char op) {
    Need(2);
    const TMassiv& l = MatrixAt(1);
    const TMassiv& r = MatrixAt(0);
    std::unique_ptr<TMassiv> result;
    switch (op) {
      case '+':
        result = Arithmetic(acAdd, l, r);
        break;
      case '-':
        result = Arithmetic(acSubtract, l, r);
        break;
      case '*':
        if (l.LeftCount() == r.mRow())
          Charge(std::int64_t(l.mRow()) * l.LeftCount() * r.LeftCount());
        result = Arithmetic(acMultiply, l, r);
        break;
      case '/':
        result = Arithmetic(acDivide, l, r);
        break;
      case '&':
        result = Kronecker(l, r);
        break;
      case '^':
        if (r.IsScalar() && l.IsSquare()) {
          // Repeated squaring: a product and a square for every bit.
          const Extended e = std::fabs(Extended(r.Element(1, 1)));
          const int bits = e < 2 ? 1 : std::min(std::ilogb(e) + 1, 64);
          Charge(2 * bits * Cube(l));
        }
        result = Power(l, r);
        break;
      default:
        RaiseFormulaError(feSyntax);
    }
    Replace(2, std::move(result));
  }

  void Function(std::int32_t code) {
    if (code < fcRow) {
      Need(1);
      Replace(1, OneArgument(code, MatrixAt(0)));
      return;
    }
    Need(code >= fcMatrix ? 3 : 2);
    const TMassiv& l = MatrixAt(1);
    const std::int32_t k = FloorInt(Scalar(MatrixAt(0)));
    if (k < 1 && code != fcPeak) RaiseFormulaError(feBadArgument);
    if (code == fcRow) return Replace(2, RowOf(k, l));
    if (code == fcCol) return Replace(2, ColumnOf(k, l));
    const std::int32_t n = FloorInt(Scalar(l));
    if (n < 1) RaiseFormulaError(feBadArgument);
    if (code == fcPeak) {
      auto peak = std::make_unique<TMassiv>(n, 1, 0);
      const std::int64_t remainder = ((std::int64_t(k) - 1) % n + n) % n;
      peak->SetElement(std::int32_t(remainder) + 1, 1, 1.0L);
      return Replace(2, std::move(peak));
    }
    if (code == fcDlt) return Replace(2, TMassiv::FromScalar(n == k ? 1.0L : 0.0L));
    const Entry& raw = stack_[stack_.size() - 3];
    if (raw.matrix || raw.text.empty() || raw.text[0] != '$') RaiseFormulaError(feBadArgument);
    // The body is translated once for the whole call.
    TFormula body(raw.text.substr(1), formula_.Target);
    if (auto numbers = NumberBody::Translate(body)) {
      // Each element notes the body's target as evaluated, which the
      // evaluation of this formula has already done.
      NoteEvaluated(body.Target);
      body.PassStamp = formulaState().PassCounter;
      Replace(3, code == fcMatrix ? Generate(*numbers, n, k) : Sum(*numbers, n, k));
      return;
    }
    Replace(3, code == fcMatrix ? Generate(body, n, k) : Sum(body, n, k));
  }

  static std::unique_ptr<TMassiv> Generate(NumberBody& body, std::int32_t n, std::int32_t k) {
    auto result = std::make_unique<TMassiv>(n, k, 0);
    Real* element = result->RowData(1);
    const bool reach = result->WithinReach();
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= k; ++j) {
        const Real v = body.Value(i, j);
        if (reach)
          *element++ = v;
        else
          result->SetElement(i, j, v);
      }
    return result;
  }

  // Add of two 1 x 1 stores, from a zero store.
  static std::unique_ptr<TMassiv> Sum(NumberBody& body, std::int32_t n, std::int32_t k) {
    Real total;
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= k; ++j) total = Extended(total) + Extended(body.Value(i, j));
    return TMassiv::FromScalar(total);
  }

  // The body's value for the element (i, j); only the first element
  // recalculates the body's operands.
  static std::unique_ptr<TMassiv> Element(TFormula& body, std::int32_t i, std::int32_t j) {
    return Evaluator(body, IndexArgument(i), IndexArgument(j), i == 1 && j == 1).Run();
  }

  static std::unique_ptr<TMassiv> Generate(TFormula& body, std::int32_t n, std::int32_t k) {
    auto result = std::make_unique<TMassiv>(n, k, 0);
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= k; ++j) {
        const auto v = Element(body, i, j);
        result->SetElement(i, j, Scalar(*v));
      }
    return result;
  }

  static std::unique_ptr<TMassiv> Sum(TFormula& body, std::int32_t n, std::int32_t k) {
    std::unique_ptr<TMassiv> total;
    for (std::int32_t i = 1; i <= n; ++i)
      for (std::int32_t j = 1; j <= k; ++j) {
        const auto v = Element(body, i, j);
        if (!total) total = std::make_unique<TMassiv>(v->mRow(), v->LeftCount(), 0);
        total = Add(*total, *v);
        if (!total) RaiseFormulaError(feBadOperand);
      }
    return total;
  }

  static std::unique_ptr<TMassiv> OneArgument(std::int32_t code, const TMassiv& a) {
    if (code < fcDet) {
      const Real x = Scalar(a);
      if (code == fcId || code == fcJd) {
        const std::int32_t n = FloorInt(x);
        if (n < 1) RaiseFormulaError(feBadArgument);
        return code == fcId ? Identity(n) : Ones(n);
      }
      return TMassiv::FromScalar(NumberFunction(code, x));
    }
    if (code <= fcCond2 && !a.IsSquare()) RaiseFormulaError(feBadOperand);
    if (code == fcSpectr || code == fcEVectors)
      Charge(4 * Cube(a));
    else if (code == fcDet || code == fcInv)
      Charge(Cube(a));
    else if (code == fcRank)
      Charge(EliminationWork(a));
    else if (code == fcCond2 || code == fcNorm2)
      Charge(GramWork(a));
    switch (code) {
      case fcDet:
        return TMassiv::FromScalar(Determinant(a));
      case fcInv:
        return Inverse(a);
      case fcTrase:
        return TMassiv::FromScalar(Trace(a));
      case fcSpectr:
        return Spectrum(a);
      case fcEVectors:
        return EigenVectors(a);
      case fcCond2:
        return TMassiv::FromScalar(Cond2(a));
      case fcTranspose:
        return Transpose(a);
      case fcRank:
        return TMassiv::FromScalar(Extended(Rank(a)));
      case fcNorm1:
        return TMassiv::FromScalar(Norm1(a));
      case fcNorm2:
        return TMassiv::FromScalar(Norm2(a));
      case fcNormInf:
        return TMassiv::FromScalar(NormInf(a));
      case fcNormE:
        return TMassiv::FromScalar(NormE(a));
      case fcDim:
        return TMassiv::FromScalar(Extended(a.mRow()));
      case fcDiag:
        return Diagonal(a);
      default:
        RaiseFormulaError(feSyntax);
    }
  }

  TFormula& formula_;
  // The index matrices; declared before the stack, so the stack, which may
  // point at them, goes first.
  std::unique_ptr<TMassiv> I_;
  std::unique_ptr<TMassiv> J_;
  bool recalcOperands_;
  std::vector<Entry> stack_;
};

}  // namespace

std::unique_ptr<TMassiv> Evaluate(TFormula& formula, std::int32_t i, std::int32_t j) {
  return Evaluator(formula, i, j).Run();
}

}  // namespace zv
