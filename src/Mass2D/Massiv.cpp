/*
 * Keeps a matrix in one row-major block, beside it optional arrays of error bounds and exact-value
 * states that use the same linear positions. NewBlock limits and allocates every new block, and
 * checked access turns (i, j) into an index through Position. KeepErrors and KeepExact start the
 * side arrays on demand; Resize and Clear drop them, so they never describe elements that are
 * gone. Clone and CopyErrors carry them over, while LeftPart and RightPart give stores without
 * them.
 */
#include "Mass2D/Massiv.h"

#include <algorithm>
#include <new>

#include "Mass2D/Errors.h"
#include "Mass2D/NumberReading.h"

namespace zv {

namespace {

// The count is checked against the limit before it is multiplied: the count
// of two 32-bit sizes reaches 2^62, and its byte size would overflow.
bool BlockFits(std::int64_t count, std::int64_t bytesPerElement) {
  // For 6-byte elements the quotient is 10922, so 10922 elements pass and 10923 (65,538 bytes) do
  // not. That is two more than MaxElements, which is why Position has a limit of its own.
  return count >= 0 && count <= MaxBlockBytes / bytesPerElement;
}

std::int32_t EffectiveRightCount(std::int32_t rightCount, std::int32_t cols) {
  // A right-hand part needs a relation column and at least one coefficient column beside it: with
  // 5 columns a count of 3 stays and leaves LeftCount 1, while 4 becomes 0.
  return rightCount > cols - 2 ? 0 : rightCount;
}

// A zero block of count elements, or "Неверный массив".
std::vector<Real> NewBlock(std::int64_t count) {
  if (!BlockFits(count, 6)) RaiseMatrixError(msg::BadArray);
  try {
    return std::vector<Real>(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    RaiseMatrixError(msg::BadArray);
  }
}

}  // namespace

TMassiv::TMassiv(std::int32_t rows, std::int32_t cols, std::int32_t rightCount)
    : data_(NewBlock(std::int64_t(rows) * cols)),
      mRow_(rows),
      nCol_(cols),
      RPCount_(EffectiveRightCount(rightCount, cols)) {}

void TMassiv::Resize(std::int32_t rows, std::int32_t cols) {
  // The new block is made before any member changes, so when NewBlock raises, the old elements and
  // sizes are still in place.
  std::vector<Real> block;
  if (rows > 0 && cols > 0) block = NewBlock(std::int64_t(rows) * cols);
  data_.swap(block);
  DropWorkingAids();
  mRow_ = rows;
  nCol_ = cols;
}

std::unique_ptr<TMassiv> TMassiv::FromScalar(Real x) {
  auto m = std::make_unique<TMassiv>(1, 1, 0);
  m->SetElement(1, 1, x);
  return m;
}

void TMassiv::SetmRow(std::int32_t v) {
  if (v != mRow_) Resize(v, nCol_);
}

void TMassiv::SetnCol(std::int32_t v) {
  if (v != nCol_) Resize(mRow_, v);
}

// The count is checked against the present nCol_, so the column count has to be set first; with no
// columns yet, any positive count would become 0.
void TMassiv::SetRPCount(std::int32_t v) { RPCount_ = EffectiveRightCount(v, nCol_); }

std::size_t TMassiv::Position(std::int32_t i, std::int32_t j) const {
  // Computed in 64 bits so that large indices cannot wrap into the valid range. With 4 columns (2,
  // 3) gives p = 7, index 6. Only p is checked, not j by itself: (1, 5) is the same place as (2,
  // 1).
  const std::int64_t p = (std::int64_t(i) - 1) * nCol_ + j;
  if (p < 1 || p > MaxElements || p > std::int64_t(data_.size())) throw ERangeError();
  return static_cast<std::size_t>(p - 1);
}

void TMassiv::DropWorkingAids() {
  errors_.clear();
  exact_.clear();
  exactState_.clear();
  lineUnknown_.clear();
}

void TMassiv::Clear() {
  std::fill(data_.begin(), data_.end(), Real());
  DropWorkingAids();
}

void TMassiv::KeepErrors() {
  // Bounds already kept stay as they are: starting again at InputError would lose the error
  // gathered by earlier steps.
  if (!errors_.empty() || data_.empty()) return KeepExact();
  errors_.resize(data_.size());
  for (std::size_t p = 0; p < data_.size(); ++p) errors_[p] = InputError(data_[p]);
  KeepExact();
}

void TMassiv::KeepExact() {
  if (!exactState_.empty() || data_.empty()) return;
  // Only the states and line flags are allocated here; exact_ waits for KeepExactValues. Flags
  // start at 0 because no state is Unknown yet.
  exactState_.resize(data_.size());
  lineUnknown_.assign(std::size_t(mRow_) + std::size_t(nCol_), 0);
  for (std::size_t p = 0; p < data_.size(); ++p)
    exactState_[p] = data_[p].IsZero() ? ExactState::Zero : ExactState::NotDerived;
}

void TMassiv::CopyErrors(const TMassiv& from) {
  // With a different element count the store keeps its own aids. With the same count, a source
  // that keeps none empties them.
  if (from.data_.size() != data_.size()) return;
  errors_ = from.errors_;
  exact_ = from.exact_;
  exactState_ = from.exactState_;
  lineUnknown_ = from.lineUnknown_;
  // The same count in another shape: its line flags do not fit.
  if (from.mRow_ != mRow_ && !exactState_.empty())
    lineUnknown_.assign(std::size_t(mRow_) + std::size_t(nCol_), 0);
}

void TMassiv::KeepExactValues() {
  if (exact_.empty() && !exactState_.empty()) exact_.resize(data_.size());
}

void TMassiv::MakeIdentity() {
  Clear();
  // LeftCount keeps the diagonal out of the relation and right-hand columns, which stay zero after
  // Clear.
  const std::int32_t n = std::min(mRow_, LeftCount());
  for (std::int32_t k = 1; k <= n; ++k) SetElement(k, k, 1.0L);
}

void TMassiv::FillOnes() {
  const std::int32_t left = LeftCount();
  for (std::int32_t i = 1; i <= mRow_; ++i)
    for (std::int32_t j = 1; j <= left; ++j) SetElement(i, j, 1.0L);
}

std::unique_ptr<TMassiv> TMassiv::Clone() const {
  // LeftSide is not copied; the clone starts with false.
  auto m = std::make_unique<TMassiv>(mRow_, nCol_, RPCount_);
  m->data_ = data_;
  m->errors_ = errors_;
  m->exact_ = exact_;
  m->exactState_ = exactState_;
  m->lineUnknown_ = lineUnknown_;
  return m;
}

std::unique_ptr<TMassiv> TMassiv::LeftPart() const {
  const std::int32_t left = LeftCount();
  auto m = std::make_unique<TMassiv>(mRow_, left, 0);
  if (WithinReach()) {
    for (std::int32_t i = 1; i <= mRow_ && left > 0; ++i)
      std::copy(RowData(i), RowData(i) + left, m->RowData(i));
    return m;
  }
  // Element by element, so that what the checked access refuses is refused.
  for (std::int32_t i = 1; i <= mRow_; ++i)
    for (std::int32_t j = 1; j <= left; ++j) m->SetElement(i, j, Element(i, j));
  return m;
}

std::unique_ptr<TMassiv> TMassiv::RightPart() const {
  if (RPCount_ <= 0) return nullptr;
  // With 6 columns and RPCount 2, LeftCount is 3 and first is 4, the relation column, so columns 5
  // and 6 are copied.
  const std::int32_t first = LeftCount() + 1;  // the relation column is skipped
  auto m = std::make_unique<TMassiv>(mRow_, RPCount_, 0);
  for (std::int32_t i = 1; i <= mRow_; ++i)
    for (std::int32_t j = 1; j <= RPCount_; ++j) m->SetElement(i, j, Element(i, first + j));
  return m;
}

bool TMassiv::SameAs(const TMassiv& other) const {
  if (mRow_ != other.mRow_ || nCol_ != other.nCol_) return false;
  return std::equal(data_.begin(), data_.end(), other.data_.begin(), other.data_.end(),
                    [](Real a, Real b) { return a.AsDouble() == b.AsDouble(); });
}

void CopyBlock(const TMassiv& source, TMassiv& destination, std::int32_t sourceCol,
               std::int32_t sourceRow, std::int32_t destCol, std::int32_t destRow,
               std::int32_t colCount, std::int32_t rowCount) {
  // r and c are the last offsets, not counts: 3 rows wanted at destRow 4 of a 5-row destination
  // give min(2, 1) = 1, so two rows are copied.
  const std::int64_t r = std::min<std::int64_t>(std::int64_t(rowCount) - 1,
                                                std::int64_t(destination.mRow()) - destRow);
  const std::int64_t c = std::min<std::int64_t>(std::int64_t(colCount) - 1,
                                                std::int64_t(destination.nCol()) - destCol);
  for (std::int64_t a = 0; a <= r; ++a)
    for (std::int64_t b = 0; b <= c; ++b) {
      const auto i = static_cast<std::int32_t>(sourceRow + a);
      const auto j = static_cast<std::int32_t>(sourceCol + b);
      const auto di = static_cast<std::int32_t>(destRow + a);
      const auto dj = static_cast<std::int32_t>(destCol + b);
      destination.SetElement(di, dj, source.Element(i, j), source.ElementError(i, j),
                             source.ExactSlot(i, j));
    }
}

std::unique_ptr<TMassiv> BuildClipboardMatrix(const std::vector<std::string>& lines,
                                              std::int32_t rows, std::int32_t cols) {
  auto m = std::make_unique<TMassiv>(rows, cols, 0);
  for (std::int32_t i = 1; i <= rows && std::size_t(i) <= lines.size(); ++i) {
    std::string_view rest = lines[i - 1];
    for (std::int32_t k = 1; !rest.empty(); ++k) {
      const auto tab = rest.find('\t');
      const std::string field(rest.substr(0, tab));
      // Without the npos test, tab + 1 would wrap to 0 and the last field would be read again
      // without end. A tab at the end of a line adds no empty field.
      rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
      const auto value = ReadTableField(field);
      // Rows and fields filled so far are kept, the rest stay zero. The test comes before the
      // column limit, so a bad field beyond cols also ends the filling.
      if (!value) return m;
      if (k <= cols) m->SetElement(i, k, *value);
    }
  }
  return m;
}

TVector::TVector(std::int32_t count) : count_(count) {
  if (!BlockFits(count, 10)) RaiseMatrixError(msg::BadVector);
  try {
    data_.assign(static_cast<std::size_t>(count), Real());
  } catch (const std::bad_alloc&) {
    RaiseMatrixError(msg::BadVector);
  }
}

std::size_t TVector::Position(std::int32_t i) const {
  if (i < 1 || i > MaxElements || i > count_) throw ERangeError();
  return static_cast<std::size_t>(i - 1);
}

void TVector::Clear() { std::fill(data_.begin(), data_.end(), Real()); }

}  // namespace zv
