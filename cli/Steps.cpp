#include "Steps.h"

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "MainUnit/MainWindow.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Archiv.h"
#include "Options.h"
#include "Session.h"

namespace zv::cli {

namespace {

// Messages of the tool itself.
constexpr const char* kNoMatrix = "Нет матрицы";  // a step names no open document

std::string WithoutControls(const std::string& text) {
  std::string s;
  for (char c : text)
    if (static_cast<unsigned char>(c) > 32) s += c;
  return s;
}

std::string DropLeadingControls(const std::string& text) {
  std::size_t k = 0;
  while (k < text.size() && static_cast<unsigned char>(text[k]) <= 32) ++k;
  return text.substr(k);
}

}  // namespace

// Keys and comments of plan steps are not steps of this tool, and a part
// suffix needs a formula to write.
StepParts ParseStep(const std::string& step) {
  const std::string text = DropLeadingControls(step);
  StepParts parts;
  parts.name = HeaderName(text);
  if (parts.name.empty()) throw UsageError{"шаг должен начинаться с имени матрицы: " + step};
  std::string rest = WithoutControls(text.substr(parts.name.size()));
  if (!rest.empty() && (rest[0] == '{' || rest[0] == '}' || rest[0] == '%')) {
    parts.suffix = rest[0];
    rest.erase(0, 1);
  }
  parts.assignment = !rest.empty() && rest[0] == '=';
  if (!parts.assignment && (!rest.empty() || parts.suffix))
    throw UsageError{"шаг должен иметь вид \"ИМЯ = ФОРМУЛА\": " + step};
  if (parts.assignment) parts.formula = rest.substr(1);
  return parts;
}

// One step as a calculation plan runs it.
void Session::Step(const std::string& text) {
  const StepParts step = ParseStep(text);
  const char suffix = step.suffix;
  const bool assignment = step.assignment;
  TMatrix* m = frame_->FindMatrixByName(step.name);
  // The formula is translated whenever there is one, also where it is not
  // used afterwards, so a wrong formula fails the step.
  std::unique_ptr<TFormula> f;
  if (assignment) {
    f = std::make_unique<TFormula>(step.formula, m);
    f->CheckRecursion = false;
    f->RejectIndexNames();
  }
  if (!m) {
    if (!assignment || suffix) RaiseMatrixError(kNoMatrix);
    RefuseNewName(step.name);
    Calculate(*f, cmResult);
    NewDocument(step.name, TakeLastResult());
    return;
  }
  const bool hasFormula = m->RegCalc != rcNoFormula;
  if (hasFormula && !suffix) {
    Calculate(*m->Formula, cmMatrix);
    m->RefreshGrid(true);
  } else if (suffix) {
    const bool exists = suffix == '{'   ? m->LeftMassAble()
                        : suffix == '}' ? m->RightMassAble()
                                        : m->HasRightPart();
    if (exists) {
      if (m->Archive) m->Archive->Push();
      Calculate(*f, suffix == '{' ? cmLeftFactor : suffix == '}' ? cmRightFactor : cmRightPart);
    }
    m->RefreshGrid(true);
  } else if (!hasFormula && assignment) {
    Calculate(*f, cmResult);
    const std::unique_ptr<TMassiv> r = TakeLastResult();
    if (m->Archive) m->Archive->Push();
    if (r && m->Massiv()) CopyBlock(*r, *m->Massiv(), 1, 1, 1, 1, r->nCol(), r->mRow());
    m->RefreshGrid(true);
  }
}

}  // namespace zv::cli
