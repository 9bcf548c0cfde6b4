#pragma once
// A fresh workbench for the formula tests: documents are made through the
// creation request of a plan step (a caption and a store) or the new-matrix
// dialog as children of the main window, which looks them up by name, and a
// scripted desktop answers the questions.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Formulas/FormulaState.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/Matrix.h"

namespace zv::formula_test {

// A readable test name from a formula text: its letters and digits, operators
// spelled out, and the row number to keep names unique.
inline std::string CaseName(const std::string& text, std::size_t index) {
  std::string name;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      name += c;
    else if (c == '+')
      name += "_plus_";
    else if (c == '-')
      name += "_minus_";
    else if (c == '*')
      name += "_times_";
    else if (c == '^')
      name += "_pow_";
    else if (c == '!')
      name += "_bang_";
  }
  return name + "_" + std::to_string(index);
}

// "1 2; 3 4": elements by rows, shortest decimal form of each value.
inline std::string Rows(const TMassiv& m) {
  std::ostringstream s;
  s.precision(12);
  for (std::int32_t i = 1; i <= m.mRow(); ++i) {
    if (i > 1) s << "; ";
    for (std::int32_t j = 1; j <= m.nCol(); ++j)
      s << (j > 1 ? " " : "") << m.Element(i, j).AsDouble();
  }
  return s.str();
}

// A store from rows of values.
inline std::unique_ptr<TMassiv> Store(std::initializer_list<std::initializer_list<double>> rows,
                                      std::int32_t rightCount = 0) {
  const auto m = std::int32_t(rows.size());
  const auto n = std::int32_t(rows.begin()->size());
  auto s = std::make_unique<TMassiv>(m, n, rightCount);
  std::int32_t i = 0;
  for (const auto& row : rows) {
    ++i;
    std::int32_t j = 0;
    for (double v : row) s->SetElement(i, ++j, Extended(v));
  }
  return s;
}

class FormulaTest : public ::testing::Test {
 protected:
  // An ordinary document with the caption and matrix.
  TMatrix& Document(const std::string& caption, std::unique_ptr<TMassiv> store) {
    return bench.Document(caption, std::move(store));
  }

  // A document defined by the formula of its caption ("B = A*2"), with the
  // given mode and a matrix that is not yet its formula's value.
  TMatrix& FormulaDocument(const std::string& caption, TRegCalc mode,
                           std::unique_ptr<TMassiv> store = nullptr) {
    TMatrix& m = Document(caption, store ? std::move(store) : Store({{0}}));
    m.SetRegCalc(mode);
    return m;
  }

  // A document made as the new-matrix dialog makes it, with the header and
  // sizes typed there. Like a child window of the frame, it is listed while it
  // is built, so a formula that names it finds it.
  TMatrix& NewDocument(const std::string& header, TRegCalc mode = rcCalc, std::int16_t rows = 2,
                       std::int16_t cols = 2, bool symmetric = false) {
    TNewMatrixRequest request;
    request.Header = header;
    request.Rows = rows;
    request.Cols = cols;
    request.RegCalc = mode;
    request.Symmetric = symmetric;
    bench.AnswerNewMatrix(request);
    return *frame.CreateMatrixWindow(crNewMatrix);
  }

  void Close(TMatrix& doc) { frame.CloseChild(&doc); }

  // The value of a formula as a plan step computes it (no target), or the
  // message of its error.
  std::string Value(const std::string& text) {
    try {
      TFormula f(text, nullptr);
      f.CheckRecursion = false;
      f.RejectIndexNames();
      Calculate(f, cmResult);
      const auto r = TakeLastResult();
      return r ? Rows(*r) : "(none)";
    } catch (const Exception& e) {
      return e.what();
    }
  }

  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply& frame = bench.Main();
};

}  // namespace zv::formula_test
