#pragma once
// The dense matrix store TMassiv and the work vector TVector.
//
// Elements are 1-based and row-major. When RPCount > 0 the last RPCount columns
// are the right-hand part, after one relation column (0 for =, positive for >,
// negative for <); the first LeftCount columns are the coefficient part.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Mass2D/ExactValue.h"
#include "Mass2D/Real.h"

namespace zv {

// The two kinds of lines of a store.
enum class LineKind : std::uint8_t { Rows, Columns };
// The lines that cross lines of the given kind: columns cross rows.
constexpr LineKind Crossing(LineKind lines) {
  return lines == LineKind::Rows ? LineKind::Columns : LineKind::Rows;
}

// Element positions that can be read or written: 1 ... MaxElements.
inline constexpr std::int32_t MaxElements = 10920;
// The element block of a store, 6 bytes an element, is at most this large.
inline constexpr std::int64_t MaxBlockBytes = 65535;

// The rounding of one narrowing to the element format, relative: an element
// lies within this share of its value of the Extended value it was narrowed
// from (half a unit of the 40th bit, at the bottom of a binade).
inline constexpr double ElementRounding = 0x1p-40;

class TMassiv {
 public:
  // The states of an element's exact value (see "Exact values" below):
  // NotDerived only for a non-zero value (a zero set by hand is Zero), the
  // value only counts while Known (non-zero), so that whether an element is
  // exactly 0 can be read from its state alone.
  enum class ExactState : std::uint8_t { NotDerived, Unknown, Known, Zero };
  static ExactState StateOf(const TExactValue& v) {
    return !v.Known() ? ExactState::Unknown : v.IsZero() ? ExactState::Zero : ExactState::Known;
  }
  // An exact value with its state, as moves carry it.
  struct TExactSlot {
    TExactSlot(const TExactValue& v = {})  // NOLINT(google-explicit-constructor)
        : value(v), state(StateOf(v)) {}
    TExactSlot(const TExactValue& v, ExactState s) : value(v), state(s) {}
    TExactValue value;
    ExactState state;
  };

  // Create: zero elements; RPCount becomes 0 when rightCount > cols - 2.
  // Raises "Неверный массив" when the block would fall outside 0 ... 65,535 bytes.
  TMassiv(std::int32_t rows, std::int32_t cols, std::int32_t rightCount = 0);
  TMassiv(const TMassiv&) = delete;  // copies are explicit: Clone
  TMassiv& operator=(const TMassiv&) = delete;

  static std::unique_ptr<TMassiv> FromScalar(Real x);

  std::int32_t mRow() const { return mRow_; }
  std::int32_t nCol() const { return nCol_; }
  std::int32_t RPCount() const { return RPCount_; }
  // The writers used while a store is read from a file: a change of either size
  // gives a fresh zero block (or none while the other size is not positive).
  void SetmRow(std::int32_t v);
  void SetnCol(std::int32_t v);
  void SetRPCount(std::int32_t v);

  // Set on a store that records a transformation acting on rows; not stored.
  bool LeftSide = false;

  // Checked access: the linear position (i - 1) * nCol + j must lie in
  // 1 ... 10,920 and inside the block, else ERangeError.
  Real Element(std::int32_t i, std::int32_t j) const { return data_[Position(i, j)]; }
  void SetElement(std::int32_t i, std::int32_t j, Real x) {
    const std::size_t p = Position(i, j);
    data_[p] = x;
    if (!errors_.empty()) errors_[p] = InputError(x);
    if (!exactState_.empty()) {
      exactState_[p] = x.IsZero() ? ExactState::Zero : ExactState::NotDerived;
      Unsettle(p);
    }
  }

  // Error bounds. Beside its elements a store may keep, for each, a bound of
  // how far it may lie from the value that exact arithmetic would give for
  // the same steps: the line kernels keep them up to date and decide by them
  // which combined elements are cancelled zeros (ElementKernels.h explains
  // the rule). A store that keeps none, and an element set in any other way
  // (typed, pasted, computed by a formula, read from a file), counts as
  // exact up to its own rounding, InputError; a zero counts as exact. The
  // bounds are a working aid: they are not compared, stored in files or
  // shown, and an undo state keeps those of its copy.
  static double InputError(Real x) { return ElementRounding * std::fabs(x.AsDouble()); }
  bool KeepsErrors() const { return !errors_.empty(); }
  // From now on the store keeps bounds, each starting at InputError, and
  // exact values (KeepExact).
  void KeepErrors();
  double ElementError(std::int32_t i, std::int32_t j) const {
    const std::size_t p = Position(i, j);
    return errors_.empty() ? InputError(data_[p]) : errors_[p];
  }
  // An element with a bound of its own (KeepErrors first, unless the bound
  // is InputError(x)): a computed element, whose exact value is unknown
  // unless given.
  void SetElement(std::int32_t i, std::int32_t j, Real x, double error,
                  const TExactSlot& exact = {}) {
    const std::size_t p = Position(i, j);
    data_[p] = x;
    if (!errors_.empty()) errors_[p] = x.IsZero() ? 0 : error;
    if (!exactState_.empty()) {
      exactState_[p] =
          exact.state == ExactState::NotDerived && x.IsZero() ? ExactState::Zero : exact.state;
      if (exact.state == ExactState::Known) SetExactValue(p, exact.value);
      if (exact.state != ExactState::Unknown) Unsettle(p);
    }
  }
  // The bounds of RowData(i), laid out alike; only while KeepsErrors().
  double* ErrorRow(std::int32_t i) {
    return errors_.data() + std::size_t(i - 1) * std::size_t(nCol_);
  }
  const double* ErrorRow(std::int32_t i) const {
    return errors_.data() + std::size_t(i - 1) * std::size_t(nCol_);
  }
  // The bounds and exact values of another store of the same sizes (none
  // when it keeps none).
  void CopyErrors(const TMassiv& from);

  // Exact values. A store that keeps bounds may also keep, for each element,
  // the exact rational that the steps taken give (ExactValue.h): an element
  // set by hand has not been derived yet and stands for the decimal of its
  // value (ExactOfElement) once a step needs it; a combining step computes
  // the exact result beside the rounded one and, where it is known, lets it
  // decide what the rounded result cannot: a cancelled zero is stored as 0,
  // and a true value is kept however near to 0 it came. Steps whose exact
  // result is not rational (rotations, reflections) leave it unknown. Like
  // the bounds, the exact values are a working aid: undo states keep them,
  // files never hold them, and a store allocates them only when a step first
  // needs them (KeepErrors starts them too).
  bool KeepsExact() const { return !exactState_.empty(); }
  // From now on the store keeps exact values, none derived yet.
  void KeepExact();
  // The exact value of an element, derived now if it was not (every element
  // of a store that keeps none was set by hand: its decimal).
  TExactValue ElementExact(std::int32_t i, std::int32_t j) const {
    const std::size_t p = Position(i, j);
    return exactState_.empty() ? ExactOfElement(data_[p]) : ExactAt(p);
  }
  // ElementExact, kept as derived (when the store keeps exact values).
  TExactValue DerivedExact(std::int32_t i, std::int32_t j) {
    const std::size_t p = Position(i, j);
    if (exactState_.empty()) return ExactOfElement(data_[p]);
    if (exactState_[p] == ExactState::NotDerived) {
      const TExactValue e = ExactOfElement(data_[p]);
      exactState_[p] = StateOf(e);
      if (exactState_[p] == ExactState::Known) SetExactValue(p, e);
    }
    return ExactAt(p);
  }
  // The exact values of RowData(i) and their states, laid out alike; only
  // while KeepsExact(). The values themselves are allocated only when a
  // first one is known (KeepExactValues; before, ExactRow is null): stores
  // of computed values never need them.
  void KeepExactValues();
  bool KeepsExactValues() const { return !exact_.empty(); }
  TExactValue* ExactRow(std::int32_t i) {
    return exact_.empty() ? nullptr : exact_.data() + std::size_t(i - 1) * std::size_t(nCol_);
  }
  ExactState* ExactStateRow(std::int32_t i) {
    return exactState_.data() + std::size_t(i - 1) * std::size_t(nCol_);
  }
  // The exact value of an element as it is kept, not derived (not derived
  // in a store that keeps none): what a move carries along.
  TExactSlot ExactSlot(std::int32_t i, std::int32_t j) const {
    const std::size_t p = Position(i, j);
    if (exactState_.empty()) return {TExactValue(), ExactState::NotDerived};
    const ExactState s = exactState_[p];
    return {s == ExactState::Known ? exact_[p] : TExactValue(), s};
  }
  // Whole lines whose exact values are all unknown, which a step with an
  // unknown multiple need not touch: one flag for each row (first) and each
  // column (after them), set by the kernels when they made a line unknown
  // and cleared by every write of a state that is not Unknown. Only while
  // KeepsExact(). A row's flag leaves out the relation column, which the
  // row kernels never combine.
  std::uint8_t* UnknownLines() { return lineUnknown_.data(); }
  std::uint8_t* UnknownRow(std::int32_t i) { return lineUnknown_.data() + (i - 1); }
  std::uint8_t* UnknownColumn(std::int32_t j) {
    return lineUnknown_.data() + std::size_t(mRow_) + (j - 1);
  }
  // Marks an element's exact value unknown (a rotated or reflected one).
  void ForgetExact(std::int32_t i, std::int32_t j) {
    const std::size_t p = Position(i, j);
    if (!exactState_.empty()) exactState_[p] = ExactState::Unknown;
  }
  // Unchecked access for the numerical kernels: element (i, j) is
  // RowData(i)[j - 1], i in 1 ... mRow. The caller keeps the positions within
  // 1 ... MaxElements (see BlockCount) where the checked access would refuse.
  const Real* RowData(std::int32_t i) const {
    return data_.data() + std::size_t(i - 1) * std::size_t(nCol_);
  }
  Real* RowData(std::int32_t i) { return data_.data() + std::size_t(i - 1) * std::size_t(nCol_); }

  std::int32_t LeftCount() const { return RPCount_ > 0 ? nCol_ - RPCount_ - 1 : nCol_; }
  bool HasRightPart() const { return RPCount_ > 0; }
  bool IsScalar() const { return mRow_ == 1 && LeftCount() == 1; }
  bool IsSquare() const { return LeftCount() == mRow_; }
  // Number of elements in the block (0 when there is none).
  std::int32_t BlockCount() const { return static_cast<std::int32_t>(data_.size()); }
  // True when the checked access reaches every element (in a store of more
  // than MaxElements elements it refuses the last ones), so that the
  // unchecked rows may stand in for it.
  bool WithinReach() const { return BlockCount() <= MaxElements; }

  void Clear();
  void MakeIdentity();
  void FillOnes();
  std::unique_ptr<TMassiv> Clone() const;
  std::unique_ptr<TMassiv> LeftPart() const;
  // Columns LeftCount + 2 ... nCol; no store when RPCount <= 0.
  std::unique_ptr<TMassiv> RightPart() const;
  // Same sizes and equal elements; RPCount and LeftSide are not compared.
  bool SameAs(const TMassiv& other) const;

 private:
  std::size_t Position(std::int32_t i, std::int32_t j) const;
  // New sizes with a fresh zero block (none when a size is not positive). A
  // size no block can hold raises "Неверный массив" and changes nothing, so
  // that the sizes always match the block.
  void Resize(std::int32_t rows, std::int32_t cols);
  // Forgets the error bounds and exact values (none kept from now on).
  void DropWorkingAids();

  std::vector<Real> data_;
  TExactValue ExactAt(std::size_t p) const {
    switch (exactState_[p]) {
      case ExactState::Known:
        return exact_[p];
      case ExactState::Zero:
        return TExactValue::Of(0);
      case ExactState::NotDerived:
        return ExactOfElement(data_[p]);
      case ExactState::Unknown:
        break;
    }
    return {};
  }

  std::vector<double> errors_;  // empty, or one bound for each element
  // Both empty, or one exact value and its state for each element.
  std::vector<TExactValue> exact_;
  std::vector<ExactState> exactState_;
  std::vector<std::uint8_t> lineUnknown_;  // mRow + nCol flags (UnknownLines)
  void SetExactValue(std::size_t p, const TExactValue& e) {
    if (exact_.empty()) KeepExactValues();
    exact_[p] = e;
  }
  // The element at p has a state that is not Unknown: its lines are no
  // longer wholly unknown.
  void Unsettle(std::size_t p) {
    lineUnknown_[p / std::size_t(nCol_)] = 0;
    lineUnknown_[std::size_t(mRow_) + p % std::size_t(nCol_)] = 0;
  }
  std::int32_t mRow_ = 0;
  std::int32_t nCol_ = 0;
  std::int32_t RPCount_ = 0;
};

// Copies into destination the source block of rows sourceRow ... sourceRow + r
// and columns sourceCol ... sourceCol + c, r = min(rowCount - 1, dest.mRow -
// destRow), c = min(colCount - 1, dest.nCol - destCol). Clipped to the
// destination only; nothing is copied when r or c is negative. A destination
// that keeps error bounds gets the source's (or InputError where it keeps
// none): a copied value is as exact as it was.
void CopyBlock(const TMassiv& source, TMassiv& destination, std::int32_t sourceCol,
               std::int32_t sourceRow, std::int32_t destCol, std::int32_t destRow,
               std::int32_t colCount, std::int32_t rowCount);

// A rows x cols store from tab-separated text lines (line 1 is row 1). A field
// that is no number, also with its first "," read as ".", ends the filling.
std::unique_ptr<TMassiv> BuildClipboardMatrix(const std::vector<std::string>& lines,
                                              std::int32_t rows, std::int32_t cols);

class TVector {
 public:
  // At most 6,553 elements (10 bytes each within 65,535); else " Bad vector ".
  explicit TVector(std::int32_t count);
  TVector(const TVector&) = delete;
  TVector& operator=(const TVector&) = delete;

  std::int32_t Count() const { return count_; }
  Extended Element(std::int32_t i) const { return data_[Position(i)]; }
  void SetElement(std::int32_t i, Extended x) { data_[Position(i)] = x; }
  void Clear();
  // Unchecked access for the numerical kernels: Data()[i - 1] is element i,
  // i in 1 ... Count. The caller keeps i within that range.
  Real* Data() { return data_.data(); }
  const Real* Data() const { return data_.data(); }

 private:
  std::size_t Position(std::int32_t i) const;

  std::vector<Real> data_;
  std::int32_t count_ = 0;
};

}  // namespace zv
