#pragma once
// A small frame of matrix documents for the formula tests: documents are made
// through the creation request of a plan step (a caption and a store), looked
// up by name in the order they were made, and a scripted desktop answers the
// questions.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Fund/ScriptedDesktop.h"
#include "Mass2D/Context.h"
#include "Mass2D/Eigen.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/FrameServices.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/NewMatrixRequest.h"

namespace zv::testing {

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

class TestFrame : public FrameServices {
 public:
  TMatrix* FindMatrixByName(const std::string& name) override {
    std::string_view key = name;
    if (!key.empty() && (key.back() == '%' || key.back() == '{' || key.back() == '}'))
      key.remove_suffix(1);
    for (const auto& d : Documents)
      if ((d->Kind == mkOrdinary || d->Kind == mkBuffer) && HeaderNamed(d->Caption, key))
        return d.get();
    return nullptr;
  }
  bool NameInUse(const TMatrix* window, const std::string& name) override {
    const std::string key = HeaderName(window ? window->Caption : name);
    for (const auto& d : Documents)
      if (d.get() != window && HeaderNamed(d->Caption, key)) return true;
    for (const std::string& plan : Plans)
      if (HeaderNamed(plan, key)) return true;
    return false;
  }

  std::vector<std::unique_ptr<TMatrix>> Documents;
  std::vector<std::string> Plans;  // captions of open plans
};

class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetContext();
    ComputeMachineConstants();
    SetDesktop(&desktop);
    SetFrameServices(&frame);
  }
  void TearDown() override {
    frame.Documents.clear();
    SetFrameServices(nullptr);
    SetDesktop(nullptr);
    ResetContext();
  }

  // An ordinary document with the caption and matrix.
  TMatrix& Document(const std::string& caption, std::unique_ptr<TMassiv> store) {
    frame.Documents.push_back(TMatrix::FromStore(caption, std::move(store)));
    return *frame.Documents.back();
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
    desktop.DialogAnswers.push_back([request](TDialogModel& dialog) {
      dynamic_cast<TNewMatrixRequestDialog&>(dialog).Request = request;
      return true;
    });
    Context& c = context();
    c.Loading = false;
    c.CreateMode = crNewMatrix;
    frame.Documents.push_back(std::make_unique<TMatrix>());
    TMatrix& doc = *frame.Documents.back();
    try {
      doc.FormCreate();
    } catch (...) {
      frame.Documents.pop_back();
      throw;
    }
    return doc;
  }

  void Close(const TMatrix& doc) {
    std::erase_if(frame.Documents, [&doc](const auto& d) { return d.get() == &doc; });
  }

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

  ScriptedDesktop desktop;
  TestFrame frame;
};

}  // namespace zv::testing
