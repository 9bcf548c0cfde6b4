#pragma once
// A string grid without a screen: the cell texts, sizes, options, focus,
// selection and editor state that a document writes and reads back, and that a
// widget renders. Every change bumps Revision() so a view can tell when to
// repaint. Plan grids extend it, hence the virtual destructor.
//
// Coordinates are (column, row) from 0; row 0 and column 0 are the fixed
// (header) lines when FixedRows/FixedCols are 1.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The grid options, in the order of the option set stored in document files.
enum class GridOption : int {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goRangeSelect,
  goDrawFocusSelected,
  goRowSizing,
  goColSizing,
  goRowMoving,
  goColMoving,
  goEditing,
  goTabs,
  goRowSelect,
  goAlwaysShowEditor,
  goThumbTracking,
};
inline constexpr int GridOptionCount = 15;

// The option's name as document files spell it ("goFixedVertLine", ...).
std::string_view GridOptionName(GridOption option);

// A set of grid options.
class GridOptions {
 public:
  constexpr GridOptions() = default;
  constexpr GridOptions(std::initializer_list<GridOption> options) {
    for (GridOption o : options) bits_ |= Bit(o);
  }
  constexpr bool Has(GridOption o) const { return (bits_ & Bit(o)) != 0; }
  constexpr void Include(GridOption o) { bits_ |= Bit(o); }
  constexpr void Exclude(GridOption o) { bits_ &= ~Bit(o); }
  constexpr std::uint32_t Bits() const { return bits_; }
  constexpr bool operator==(const GridOptions&) const = default;

 private:
  static constexpr std::uint32_t Bit(GridOption o) { return std::uint32_t{1} << int(o); }
  std::uint32_t bits_ = 0;
};

// A block of cells, inclusive on all sides.
struct GridRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  bool Contains(std::int32_t col, std::int32_t row) const {
    return col >= Left && col <= Right && row >= Top && row <= Bottom;
  }
  bool operator==(const GridRect&) const = default;
};

// A cell's text as the grid keeps it: up to 15 bytes in the cell itself (the
// numbers and labels of a matrix), a longer one in a string of its own. Less
// than a string, which a grid of ten thousand cells feels. A text made from
// an element value keeps the value's bits with it (SetElementCell).
class TGridText {
 public:
  TGridText() = default;
  TGridText(const TGridText& other) { CopyFrom(other); }
  TGridText(TGridText&& other) noexcept { TakeFrom(other); }
  TGridText& operator=(const TGridText& other);
  TGridText& operator=(TGridText&& other) noexcept;
  ~TGridText() { Release(); }

  std::string_view View() const {
    return IsLong() ? std::string_view(*LongText()) : std::string_view(bytes_, size_);
  }
  // Any text; it was made from no element value.
  void Assign(std::string_view text) { Assign(text, kNoSource); }
  // A text made from the element value with these bits.
  void Assign(std::string_view text, std::uint64_t source) {
    if (text.size() <= kInPlace && !IsLong()) {
      CopyInPlace(text.data(), text.size());
      source_ = source;
    } else {
      AssignOther(text, source);
    }
  }
  // A text of at most 8 bytes given in a word, its first byte the lowest,
  // made from the element value with these bits.
  void AssignWord(std::uint64_t word, std::size_t size, std::uint64_t source) {
    if (IsLong()) {
      char text[8];
      std::memcpy(text, &word, sizeof text);
      AssignOther(std::string_view(text, size), source);
      return;
    }
    std::memcpy(bytes_, &word, sizeof word);
    size_ = static_cast<std::uint8_t>(size);
    source_ = source;
  }
  bool MadeFrom(std::uint64_t source) const { return source_ == source; }
  std::size_t Size() const { return IsLong() ? LongText()->size() : size_; }

  // No element value has these bits (a not-a-number).
  static constexpr std::uint64_t kNoSource = ~std::uint64_t{0};

 private:
  static constexpr std::size_t kInPlace = 15;
  static constexpr std::uint8_t kLong = 0xFF;  // size_ of a text of its own

  bool IsLong() const { return size_ == kLong; }
  std::string* LongText() const {
    std::string* text;
    std::memcpy(&text, bytes_, sizeof text);
    return text;
  }
  void CopyFrom(const TGridText& other);
  // Assign where the text or the cell's present one is a string of its own.
  void AssignOther(std::string_view text, std::uint64_t source);
  // Copies a short text into the cell, which holds no string of its own (a
  // refresh writes ten thousand of them): two overlapping word copies, or
  // half-word ones, instead of a call of the library's copy.
  void CopyInPlace(const char* text, std::size_t n) {
    if (n >= 8) {
      std::memcpy(bytes_, text, 8);
      std::memcpy(bytes_ + n - 8, text + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(bytes_, text, 4);
      std::memcpy(bytes_ + n - 4, text + n - 4, 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) bytes_[i] = text[i];
    }
    size_ = static_cast<std::uint8_t>(n);
  }
  void TakeFrom(TGridText& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    size_ = other.size_;
    source_ = other.source_;
    other.size_ = 0;
    other.source_ = kNoSource;
  }
  void Release() noexcept {
    if (IsLong()) delete LongText();
    size_ = 0;
  }

  // The bytes of the text, or the pointer to its string.
  alignas(std::string*) char bytes_[kInPlace] = {};
  std::uint8_t size_ = 0;
  std::uint64_t source_ = kNoSource;
};

class TStringGrid {
 public:
  // A fresh grid: 5 x 5 cells, one fixed row and column, widths 64, heights
  // 24, grid lines 1 pixel, focus on (1, 1), the platform's default options
  // (fixed and normal lines both ways, range selection), default painting on.
  TStringGrid();
  virtual ~TStringGrid() = default;
  TStringGrid(const TStringGrid&) = default;
  TStringGrid& operator=(const TStringGrid&) = default;

  std::string Name = "SGrid";

  // Sizes. A count is at least 1; the fixed counts shrink to stay below it.
  // Texts of the cells that remain are kept, new cells are empty, new columns
  // and rows get the default width and height.
  std::int32_t ColCount() const { return colCount_; }
  std::int32_t RowCount() const { return rowCount_; }
  void SetColCount(std::int32_t count);
  void SetRowCount(std::int32_t count);
  std::int32_t FixedCols() const { return fixedCols_; }
  std::int32_t FixedRows() const { return fixedRows_; }
  // Clamped to 0 ... count - 1.
  void SetFixedCols(std::int32_t count);
  void SetFixedRows(std::int32_t count);

  // Texts. Reading outside the grid gives ""; writing outside is ignored.
  std::string Cells(std::int32_t col, std::int32_t row) const;
  void SetCells(std::int32_t col, std::int32_t row, std::string_view text);
  // The text of an element value, written with the bits of the value: a
  // refresh that finds a cell still showing the same value need not make its
  // text again (ElementCellLength). Any other writing of the cell forgets the
  // value; texts moved with their lines keep it.
  void SetElementCell(std::int32_t col, std::int32_t row, std::string_view text,
                      std::uint64_t valueBits) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
    cells_[Index(col, row)].Assign(text, valueBits);
    Changed();
  }
  // The texts of one row, columns 0 ... ColCount() - 1, for reading many of
  // them without the checks of each access; none outside the grid. Valid
  // until the next change of the grid's size.
  const TGridText* RowTexts(std::int32_t row) const {
    return row >= 0 && row < rowCount_ ? cells_.data() + Index(0, row) : nullptr;
  }
  // SetElementCell for the cells (cols[k], row) of one row, k < count, whose
  // sizes[k] is not 0 (the others are left as they are): texts of at most 8
  // bytes given in words[k], the first byte the lowest (WordNumberTexts), the
  // value bits in bits[k]; one change counted for them all. A refresh writes
  // ten thousand.
  void SetElementWords(std::int32_t row, std::size_t count, const std::int32_t* cols,
                       const std::uint64_t* words, const std::uint64_t* sizes,
                       const std::uint64_t* bits);
  // The length of the cell's text when SetElementCell wrote it from the value
  // with these bits and nothing has written the cell since; otherwise -1.
  std::int32_t ElementCellLength(std::int32_t col, std::int32_t row,
                                 std::uint64_t valueBits) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return -1;
    const TGridText& cell = cells_[Index(col, row)];
    return cell.MadeFrom(valueBits) ? static_cast<std::int32_t>(cell.View().size()) : -1;
  }

  // Widths and heights in pixels. Setting a default resets every column (row)
  // to it and forgets that widths (heights) were set one by one; setting one
  // column (row) records that they were (document files store them then).
  std::int32_t DefaultColWidth() const { return defaultColWidth_; }
  std::int32_t DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultColWidth(std::int32_t width);
  void SetDefaultRowHeight(std::int32_t height);
  std::int32_t ColWidth(std::int32_t col) const;
  std::int32_t RowHeight(std::int32_t row) const;
  void SetColWidth(std::int32_t col, std::int32_t width);
  void SetRowHeight(std::int32_t row, std::int32_t height);
  bool ColWidthsSet() const { return colWidthsSet_; }
  bool RowHeightsSet() const { return rowHeightsSet_; }
  const std::vector<std::int32_t>& ColWidths() const { return colWidths_; }
  const std::vector<std::int32_t>& RowHeights() const { return rowHeights_; }
  std::int32_t GridLineWidth() const { return gridLineWidth_; }
  void SetGridLineWidth(std::int32_t width);
  // The content's size: every column's (row's) width (height) plus one grid
  // line each.
  std::int32_t TotalWidth() const;
  std::int32_t TotalHeight() const;

  GridOptions Options() const { return options_; }
  void SetOptions(GridOptions options);
  bool HasOption(GridOption o) const { return options_.Has(o); }
  void IncludeOption(GridOption o);
  void ExcludeOption(GridOption o);

  // The focused cell. Setting it clamps to the non-fixed cells (to the grid
  // when everything is fixed) and collapses the selection to it.
  std::int32_t Col() const { return col_; }
  std::int32_t Row() const { return row_; }
  void SetCol(std::int32_t col) { FocusCell(col, row_); }
  void SetRow(std::int32_t row) { FocusCell(col_, row); }
  void FocusCell(std::int32_t col, std::int32_t row);
  // The selected block (range selection); at least the focused cell. Setting
  // it clamps it to the grid and leaves the focus where it is.
  const GridRect& Selection() const { return selection_; }
  void SetSelection(const GridRect& block);

  // The cell editor: on while a cell's text is being typed.
  bool EditorMode() const { return editorMode_; }
  void SetEditorMode(bool on);

  // Whether the widget paints the cells itself (texts only); the document
  // switches it off while it paints marked lines.
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool on);

  // First visible non-fixed row and column (scroll position).
  std::int32_t TopRow() const { return topRow_; }
  std::int32_t LeftCol() const { return leftCol_; }
  void SetTopRow(std::int32_t row);
  void SetLeftCol(std::int32_t col);

  // Moves line `from` to position `to`, shifting the lines between; texts and
  // the width (height) travel with the line.
  void MoveColumn(std::int32_t from, std::int32_t to);
  void MoveRow(std::int32_t from, std::int32_t to);

  // Asks the view to repaint everything without another change.
  void Invalidate() { ++revision_; }
  // Grows by one with every change of anything above.
  std::uint64_t Revision() const { return revision_; }

 private:
  void Resize(std::int32_t cols, std::int32_t rows);
  void ClampFocus();
  std::size_t Index(std::int32_t col, std::int32_t row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_) +
           static_cast<std::size_t>(col);
  }
  void Changed() { ++revision_; }

  std::vector<TGridText> cells_;  // row-major, colCount_ x rowCount_
  std::int32_t colCount_ = 0;
  std::int32_t rowCount_ = 0;
  std::int32_t fixedCols_ = 1;
  std::int32_t fixedRows_ = 1;
  std::int32_t defaultColWidth_ = 64;
  std::int32_t defaultRowHeight_ = 24;
  std::vector<std::int32_t> colWidths_;
  std::vector<std::int32_t> rowHeights_;
  bool colWidthsSet_ = false;
  bool rowHeightsSet_ = false;
  std::int32_t gridLineWidth_ = 1;
  GridOptions options_;
  std::int32_t col_ = 1;
  std::int32_t row_ = 1;
  GridRect selection_{1, 1, 1, 1};
  bool editorMode_ = false;
  bool defaultDrawing_ = true;
  std::int32_t topRow_ = 1;
  std::int32_t leftCol_ = 1;
  std::uint64_t revision_ = 0;
};

}  // namespace zv
