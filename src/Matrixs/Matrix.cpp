/*
 * Splits headers into name and formula, and keeps the document's matrix, option flags and
 * line-operation factors consistent. Both ways of attaching a matrix end in DropMarksOutside, so
 * marks follow the new shape. The setters settle flags that exclude or force one another, and a
 * line operation starts by pushing the old state to the archive before its transformation matrix
 * is replaced.
 */
#include "Matrixs/Matrix.h"

#include "Formulas/Formula.h"
#include "Fund/Text.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"

namespace zv {

namespace {

// Length of the leading identifier of a header.
std::size_t NameLength(std::string_view header) {
  if (header.empty() || !IsAsciiLetter(header[0])) return 0;
  std::size_t k = 1;
  while (k < header.size() && (IsAsciiLetter(header[k]) || IsAsciiDigit(header[k]))) ++k;
  return k;
}

// Position of the equals sign that makes a header a formula header, or npos.
std::size_t FormulaSign(std::string_view header) {
  // The name may be missing: "=X" gives 0, "A1 = B" gives 3, and "2A=B" gives npos because its
  // first character is neither a letter nor the sign.
  std::size_t k = NameLength(header);
  while (k < header.size() && header[k] == ' ') ++k;
  return k < header.size() && header[k] == '=' ? k : std::string_view::npos;
}

}  // namespace

std::string HeaderName(std::string_view header) {
  return std::string(header.substr(0, NameLength(header)));
}

bool HeaderNamed(std::string_view header, std::string_view name) {
  return SameIgnoringAsciiCase(header.substr(0, NameLength(header)), name);
}

bool DefinesFormula(std::string_view header) {
  return FormulaSign(header) != std::string_view::npos;
}

// Blanks after the sign stay: "A = B" yields " B". An empty result means either no sign or nothing
// after it.
std::string FormulaText(std::string_view header) {
  const std::size_t sign = FormulaSign(header);
  return sign == std::string_view::npos ? std::string() : std::string(header.substr(sign + 1));
}

TMatrix::TMatrix() = default;

TMatrix::~TMatrix() {
  // The archive goes first: its entries may share the stores freed below.
  Archive.reset();
}

void TMatrix::SetMassiv(std::shared_ptr<TMassiv> store) {
  ownMassiv_ = std::move(store);
  // Must precede DropMarksOutside, which measures the marks against Massiv().
  massiv_ = ownMassiv_.get();
  DropMarksOutside();
}

void TMatrix::ShowStore(TMassiv* store) {
  ownMassiv_.reset();
  massiv_ = store;
  DropMarksOutside();
}

void TMatrix::SetWaitingPlan(const std::string& plan) { WaitingPlan = Utf8Prefix(plan, 255); }

// With a formula attached, any other mode is ignored and the current one stays.
void TMatrix::SetRegCalc(TRegCalc v) {
  if ((v == rcNoCalc || v == rcQueryCalc || v == rcCalc) && DefinesFormula(Caption)) {
    // The formula is made before the mode is stored, so that a formula that
    // fails to translate leaves the document without formula and mode.
    if (!Formula) Formula = std::make_unique<TFormula>(FormulaText(Caption), this);
    RegCalc = v;
  }
  if (!Formula) RegCalc = rcNoFormula;
}

void TMatrix::SetSimilarity(bool v) {
  SimilarityTransform = v;
  if (v) CongruenceTransform = false;
}

void TMatrix::SetCongruence(bool v) {
  // In a symmetric document passing false still turns congruence on.
  CongruenceTransform = Simetric || v;
  if (CongruenceTransform) SimilarityTransform = false;
}

void TMatrix::SetMinimaze(bool v) {
  if (SimplMet) Minimaze = v;
}

void TMatrix::SetAutoWidth(bool v) {
  if (v == AutoWidth) return;
  AutoWidth = v;
  if (v)
    RefreshGrid(TGridRefresh::Texts);
  else
    SetColumnWidths(0, 0);
}

std::unique_ptr<TMassiv> TMatrix::NewFactor(LineKind lines) const {
  const bool left = lines == LineKind::Rows;
  // For a 3 x 6 matrix with LeftCount 4, rows give order 3 and columns order 4.
  const std::int32_t order = massiv_ ? (left ? massiv_->mRow() : massiv_->LeftCount()) : 0;
  auto factor = Identity(order);
  factor->LeftSide = left;
  return factor;
}

void TMatrix::BeginOperation(LineKind lines) {
  // Pushed first, while TrnsfMass still belongs to the previous operation.
  if (Archive) Archive->Push();
  TrnsfMass = NewFactor(lines);
}

void TMatrix::BeginOperationWithoutFactor() {
  if (Archive) Archive->Push();
  TrnsfMass.reset();
}

TCloseAction TMatrix::FormClose() {
  TCloseAction action = TCloseAction::caFree;
  if (Kind == mkBuffer) {
    WindowState = TWindowState::wsMinimized;
    action = TCloseAction::caMinimize;
  }
  Frame().ViewClosed(*this);
  return action;
}

}  // namespace zv
