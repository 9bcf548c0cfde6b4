/*
 * Keeps a grid's cell texts in one row-major vector and carries out the changes to its size, focus
 * and layout. Resize is the one place where the counts change, and it replaces the vector with a
 * new one. It and the setters of the fixed counts then call ClampFocus, which brings focus,
 * selection and scroll position back among the non-fixed lines. The cells own any long text
 * through a raw pointer, so resizing and line moves use moves, which hand over that pointer and
 * the value bits. Setters that accept their arguments end in Changed, even when the value stays
 * the same.
 */
#include "Fund/StringGrid.h"

#include <algorithm>
#include <array>

namespace zv {

namespace {

// Indexed by the enum's value, so the order must follow GridOption. A name left out at the end
// would still compile and read as an empty text.
constexpr std::array<std::string_view, GridOptionCount> kOptionNames = {
    "goFixedVertLine", "goFixedHorzLine",     "goVertLine",      "goHorzLine",
    "goRangeSelect",   "goDrawFocusSelected", "goRowSizing",     "goColSizing",
    "goRowMoving",     "goColMoving",         "goEditing",       "goTabs",
    "goRowSelect",     "goAlwaysShowEditor",  "goThumbTracking",
};

// Moves element `from` of v to position `to`, shifting the ones between.
template <typename T>
void MoveItem(std::vector<T>& v, std::size_t from, std::size_t to) {
  // With a b c d, moving 0 to 2 rotates the first three items and gives b c a d; moving 3 to 1
  // rotates the last three and gives a d b c.
  if (from < to)
    std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
  else if (from > to)
    std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
}

}  // namespace

// Without the self check, Release would delete the very string that CopyFrom reads next. Release
// also sets the size to 0, so CopyFrom doesn't take the old bytes for a live pointer.
TGridText& TGridText::operator=(const TGridText& other) {
  if (this != &other) {
    Release();
    CopyFrom(other);
  }
  return *this;
}

// Release has to come first: TakeFrom overwrites the bytes that hold the pointer to this cell's
// own string, which would then leak.
TGridText& TGridText::operator=(TGridText&& other) noexcept {
  if (this != &other) {
    Release();
    TakeFrom(other);
  }
  return *this;
}

void TGridText::CopyFrom(const TGridText& other) {
  // A long text gets a new string here; copying the bytes would leave two cells deleting the same
  // one.
  if (other.IsLong()) {
    Assign(other.View());
  } else {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    size_ = other.size_;
  }
  // Set last, because the one-argument Assign above resets the source to kNoSource.
  source_ = other.source_;
}

void TGridText::AssignOther(std::string_view text, std::uint64_t source) {
  source_ = source;
  if (text.size() <= kInPlace) {
    // The text may lie in this cell's own string: that goes only afterwards.
    std::string* own = IsLong() ? LongText() : nullptr;
    // The pointer was read before this line because the text now overwrites its bytes. memmove
    // allows the text to lie in those same bytes.
    std::memmove(bytes_, text.data(), text.size());
    size_ = static_cast<std::uint8_t>(text.size());
    delete own;
  } else if (IsLong()) {
    LongText()->assign(text);
  } else {
    auto* own = new std::string(text);
    std::memcpy(bytes_, &own, sizeof own);
    size_ = kLong;
  }
}

// A value outside the enum gives an empty text.
std::string_view GridOptionName(GridOption option) {
  const int k = static_cast<int>(option);
  return k >= 0 && k < GridOptionCount ? kOptionNames[static_cast<std::size_t>(k)] : "";
}

TStringGrid::TStringGrid()
    : options_{GridOption::goFixedVertLine, GridOption::goFixedHorzLine, GridOption::goVertLine,
               GridOption::goHorzLine, GridOption::goRangeSelect} {
  // The counts are still 0 here, so this call allocates the cells and fills the widths and heights
  // with the defaults.
  Resize(5, 5);
}

void TStringGrid::Resize(std::int32_t cols, std::int32_t rows) {
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  if (cols != colCount_ || rows != rowCount_) {
    std::vector<TGridText> cells(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
    const std::int32_t keepCols = std::min(cols, colCount_);
    const std::int32_t keepRows = std::min(rows, rowCount_);
    // Index still uses the old column count, so the counts may change only after this loop. Going
    // from 5 to 7 columns, cell (1, 2) moves from 2 * 5 + 1 = 11 to 2 * 7 + 1 = 15.
    for (std::int32_t r = 0; r < keepRows; ++r)
      for (std::int32_t c = 0; c < keepCols; ++c)
        cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
              static_cast<std::size_t>(c)] = std::move(cells_[Index(c, r)]);
    cells_ = std::move(cells);
    colWidths_.resize(static_cast<std::size_t>(cols), defaultColWidth_);
    rowHeights_.resize(static_cast<std::size_t>(rows), defaultRowHeight_);
    colCount_ = cols;
    rowCount_ = rows;
  }
  // A grid cut to one column ends with 0 fixed columns, and enlarging it later doesn't bring them
  // back. ClampFocus reads these counts, so they are settled first.
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  fixedRows_ = std::min(fixedRows_, rowCount_ - 1);
  ClampFocus();
  Changed();
}

void TStringGrid::SetColCount(std::int32_t count) { Resize(count, rowCount_); }
void TStringGrid::SetRowCount(std::int32_t count) { Resize(colCount_, count); }

void TStringGrid::SetFixedCols(std::int32_t count) {
  fixedCols_ = std::clamp(count, 0, colCount_ - 1);
  ClampFocus();
  Changed();
}

void TStringGrid::SetFixedRows(std::int32_t count) {
  fixedRows_ = std::clamp(count, 0, rowCount_ - 1);
  ClampFocus();
  Changed();
}

std::string TStringGrid::Cells(std::int32_t col, std::int32_t row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
  return std::string(cells_[Index(col, row)].View());
}

void TStringGrid::SetCells(std::int32_t col, std::int32_t row, std::string_view text) {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
  cells_[Index(col, row)].Assign(text);
  Changed();
}

void TStringGrid::SetElementWords(std::int32_t row, std::size_t count, const std::int32_t* cols,
                                  const std::uint64_t* words, const std::uint64_t* sizes,
                                  const std::uint64_t* bits) {
  if (row < 0 || row >= rowCount_) return;
  TGridText* cells = cells_.data() + Index(0, row);
  for (std::size_t k = 0; k < count; ++k) {
    // A column outside the grid is skipped like a size of 0; the rest of the row is still written.
    if (sizes[k] == 0 || cols[k] < 0 || cols[k] >= colCount_) continue;
    cells[cols[k]].AssignWord(words[k], static_cast<std::size_t>(sizes[k]), bits[k]);
  }
  Changed();
}

void TStringGrid::SetDefaultColWidth(std::int32_t width) {
  defaultColWidth_ = width;
  std::fill(colWidths_.begin(), colWidths_.end(), width);
  colWidthsSet_ = false;
  Changed();
}

void TStringGrid::SetDefaultRowHeight(std::int32_t height) {
  defaultRowHeight_ = height;
  std::fill(rowHeights_.begin(), rowHeights_.end(), height);
  rowHeightsSet_ = false;
  Changed();
}

std::int32_t TStringGrid::ColWidth(std::int32_t col) const {
  return col >= 0 && col < colCount_ ? colWidths_[static_cast<std::size_t>(col)] : 0;
}

std::int32_t TStringGrid::RowHeight(std::int32_t row) const {
  return row >= 0 && row < rowCount_ ? rowHeights_[static_cast<std::size_t>(row)] : 0;
}

void TStringGrid::SetColWidth(std::int32_t col, std::int32_t width) {
  if (col < 0 || col >= colCount_) return;
  colWidths_[static_cast<std::size_t>(col)] = width;
  colWidthsSet_ = true;
  Changed();
}

void TStringGrid::SetRowHeight(std::int32_t row, std::int32_t height) {
  if (row < 0 || row >= rowCount_) return;
  rowHeights_[static_cast<std::size_t>(row)] = height;
  rowHeightsSet_ = true;
  Changed();
}

void TStringGrid::SetGridLineWidth(std::int32_t width) {
  gridLineWidth_ = std::max(width, 0);
  Changed();
}

// A fresh grid gives 5 * (64 + 1) = 325.
std::int32_t TStringGrid::TotalWidth() const {
  std::int32_t total = 0;
  for (std::int32_t w : colWidths_) total += w + gridLineWidth_;
  return total;
}

std::int32_t TStringGrid::TotalHeight() const {
  std::int32_t total = 0;
  for (std::int32_t h : rowHeights_) total += h + gridLineWidth_;
  return total;
}

void TStringGrid::SetOptions(GridOptions options) {
  options_ = options;
  Changed();
}

void TStringGrid::IncludeOption(GridOption o) {
  options_.Include(o);
  Changed();
}

void TStringGrid::ExcludeOption(GridOption o) {
  options_.Exclude(o);
  Changed();
}

// Takes any coordinates and lets ClampFocus correct them: (0, 9) in a fresh grid becomes (1, 4).
// The selection is set here as well, since ClampFocus keeps one that still contains the focus.
void TStringGrid::FocusCell(std::int32_t col, std::int32_t row) {
  col_ = col;
  row_ = row;
  ClampFocus();
  selection_ = {col_, row_, col_, row_};
  Changed();
}

void TStringGrid::ClampFocus() {
  const std::int32_t firstCol = std::min(fixedCols_, colCount_ - 1);
  const std::int32_t firstRow = std::min(fixedRows_, rowCount_ - 1);
  const std::int32_t oldCol = col_;
  const std::int32_t oldRow = row_;
  col_ = std::clamp(col_, firstCol, colCount_ - 1);
  row_ = std::clamp(row_, firstRow, rowCount_ - 1);
  selection_.Left = std::clamp(selection_.Left, firstCol, colCount_ - 1);
  // Clamped from the new Left, so that the block can't turn inside out.
  selection_.Right = std::clamp(selection_.Right, selection_.Left, colCount_ - 1);
  selection_.Top = std::clamp(selection_.Top, firstRow, rowCount_ - 1);
  selection_.Bottom = std::clamp(selection_.Bottom, selection_.Top, rowCount_ - 1);
  // A focus that had to move, or that lies outside the block, collapses the selection. With the
  // focus on (4, 4), shrinking to 3 columns gives focus and selection (2, 4).
  if (col_ != oldCol || row_ != oldRow || !selection_.Contains(col_, row_))
    selection_ = {col_, row_, col_, row_};
  topRow_ = std::clamp(topRow_, firstRow, rowCount_ - 1);
  leftCol_ = std::clamp(leftCol_, firstCol, colCount_ - 1);
}

// The corners may come in either order: Left 3 and Right 0 in a fresh grid select columns 1 to 3.
// The block need not contain the focus, but the next ClampFocus then collapses it.
void TStringGrid::SetSelection(const GridRect& block) {
  const std::int32_t firstCol = std::min(fixedCols_, colCount_ - 1);
  const std::int32_t firstRow = std::min(fixedRows_, rowCount_ - 1);
  GridRect r;
  r.Left = std::clamp(std::min(block.Left, block.Right), firstCol, colCount_ - 1);
  r.Right = std::clamp(std::max(block.Left, block.Right), firstCol, colCount_ - 1);
  r.Top = std::clamp(std::min(block.Top, block.Bottom), firstRow, rowCount_ - 1);
  r.Bottom = std::clamp(std::max(block.Top, block.Bottom), firstRow, rowCount_ - 1);
  selection_ = r;
  Changed();
}

void TStringGrid::SetEditorMode(bool on) {
  editorMode_ = on;
  Changed();
}

void TStringGrid::SetDefaultDrawing(bool on) {
  defaultDrawing_ = on;
  Changed();
}

void TStringGrid::SetTopRow(std::int32_t row) {
  topRow_ = std::clamp(row, std::min(fixedRows_, rowCount_ - 1), rowCount_ - 1);
  Changed();
}

void TStringGrid::SetLeftCol(std::int32_t col) {
  leftCol_ = std::clamp(col, std::min(fixedCols_, colCount_ - 1), colCount_ - 1);
  Changed();
}

// A column isn't contiguous in the row-major vector, so each row is moved out, rotated and moved
// back. Focus, selection and scroll position keep their coordinates.
void TStringGrid::MoveColumn(std::int32_t from, std::int32_t to) {
  if (from < 0 || to < 0 || from >= colCount_ || to >= colCount_ || from == to) return;
  for (std::int32_t r = 0; r < rowCount_; ++r) {
    auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(0, r));
    std::vector<TGridText> row(std::make_move_iterator(first),
                               std::make_move_iterator(first + colCount_));
    MoveItem(row, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    std::move(row.begin(), row.end(), first);
  }
  MoveItem(colWidths_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  Changed();
}

void TStringGrid::MoveRow(std::int32_t from, std::int32_t to) {
  if (from < 0 || to < 0 || from >= rowCount_ || to >= rowCount_ || from == to) return;
  std::vector<std::vector<TGridText>> rows(static_cast<std::size_t>(rowCount_));
  for (std::int32_t r = 0; r < rowCount_; ++r) {
    auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(0, r));
    rows[static_cast<std::size_t>(r)].assign(std::make_move_iterator(first),
                                             std::make_move_iterator(first + colCount_));
  }
  // Rotates whole row vectors, so the cells themselves move only when taken out and put back.
  MoveItem(rows, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  for (std::int32_t r = 0; r < rowCount_; ++r)
    std::move(rows[static_cast<std::size_t>(r)].begin(), rows[static_cast<std::size_t>(r)].end(),
              cells_.begin() + static_cast<std::ptrdiff_t>(Index(0, r)));
  MoveItem(rowHeights_, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  Changed();
}

}  // namespace zv
