// Filling the grid from the matrix: texts, widths, header labels, and fitting
// the window to the grid.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Fund/NumberText.h"
#include "Fund/NumberTextWord.h"
#include "Fund/Text.h"
#include "Matrixs/Matrix.h"

namespace zv {

namespace {

// The number a column header shows: its text without a trailing "." read as
// an integer, leading blanks skipped; 0 when it does not read.
std::int32_t HeaderNumber(std::string text) {
  if (!text.empty() && text.back() == '.') text.pop_back();
  std::size_t k = text.find_first_not_of(' ');
  if (k == std::string::npos) return 0;
  bool negative = false;
  if (text[k] == '+' || text[k] == '-') negative = text[k++] == '-';
  if (k == text.size()) return 0;
  std::int64_t value = 0;
  for (; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return 0;
    value = value * 10 + (text[k] - '0');
    if (value > 2147483647) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// i right-aligned in 4 characters (wider when it has more digits), as
// printf's "%4d" writes it; a refresh writes one per row.
std::string RowLabel(std::int32_t i) {
  char digits[12];
  char* end = std::to_chars(digits, digits + sizeof digits, i).ptr;
  std::string label(static_cast<std::size_t>(std::max<std::ptrdiff_t>(4 - (end - digits), 0)), ' ');
  label.append(digits, end);
  return label;
}

// Room the grid's border takes on each side of the window's client area.
constexpr std::int32_t kGridBorder = 2;
// Width of a scroll bar.
constexpr std::int32_t kScrollBar = 16;

}  // namespace

std::string TMatrix::RelationText(Real value) {
  if (value.IsZero()) return " =";
  return Extended(value) > 0 ? " >" : " <";
}

void TMatrix::RefreshGrid(TGridRefresh what) {
  const bool resize = what == TGridRefresh::Reshape;
  if (Kind == mkTrnsf && !Massiv()) ShowNone();
  // Operations that change the shape in place end here.
  DropMarksOutside();
  TMassiv* A = Massiv();
  if (!A) return;
  const std::int32_t m = A->mRow();
  const std::int32_t n = A->nCol();
  // The widths the window was fitted to. A resizing refresh resets every
  // column to FildWidth first; measuring the automatic widths against the
  // reset widths would narrow the window again on every such refresh, so they
  // are measured against the widths the columns had before.
  const std::vector<std::int32_t> fittedWidths = SGrid.ColWidths();
  if (resize) {
    SGrid.SetColCount(n + 1);
    SGrid.SetRowCount(m + 1);
    SGrid.SetFixedCols(1);
    SGrid.SetFixedRows(1);
    SetColumnWidths(0, 0);
    SGrid.SetEditorMode(false);
  }

  std::int32_t widthChange = 0;
  const std::int32_t relation = RelationColumn();
  // Number texts are ASCII: their length in characters is their size.
  auto length = [](const std::string& text) { return static_cast<std::int32_t>(text.size()); };
  // The longest text of each column, its number's included.
  std::vector<std::int32_t> longest(static_cast<std::size_t>(n) + 1, 0);
  for (std::int32_t j = 1; j <= n; ++j)
    if (j != relation) longest[static_cast<std::size_t>(j)] = length(NumberText(Extended(j), 6, 0));
  auto fill = [&](std::int32_t i, std::int32_t j, Real value) {
    if (j == relation) {
      SGrid.SetCells(j, i, RelationText(value));
      return;
    }
    std::int32_t& l = longest[static_cast<std::size_t>(j)];
    // A cell that still shows this very value keeps its text: the text is a
    // function of the value alone, and most refreshes follow a change of a
    // few lines.
    const auto bits = std::bit_cast<std::uint64_t>(value.AsDouble());
    if (const std::int32_t shown = SGrid.ElementCellLength(j, i, bits); shown >= 0) {
      l = std::max(l, shown);
      return;
    }
    // No string is made for the cell: the text is written into a buffer.
    char text[kNumberTextRoom];
    const std::size_t n = WriteNumberText(value, 8, 1, text);
    l = std::max(l, static_cast<std::int32_t>(n));
    SGrid.SetElementCell(j, i, std::string_view(text, n), bits);
  };
  auto fitWidth = [&](std::int32_t j) {
    if (j == relation || !AutoWidth) return;
    const std::int32_t before = static_cast<std::size_t>(j) < fittedWidths.size()
                                    ? fittedWidths[static_cast<std::size_t>(j)]
                                    : SGrid.ColWidth(j);
    const std::int32_t l = longest[static_cast<std::size_t>(j)];
    widthChange += before - (8 * l + 4);
    SetColumnWidths(static_cast<std::int16_t>(j), static_cast<std::int16_t>(l));
  };
  if (A->WithinReach()) {
    // Row by row, in the order the elements and the cells lie in memory. The
    // values of a row whose cells no longer show them are gathered, and their
    // common texts made all at once (in vector lanes where the processor has
    // them); the others take the general route.
    std::vector<Real> changedStore(static_cast<std::size_t>(n));
    std::vector<std::uint64_t> bitsStore(static_cast<std::size_t>(n));
    std::vector<std::int32_t> columnsStore(static_cast<std::size_t>(n));
    std::vector<std::uint64_t> wordsStore(static_cast<std::size_t>(n));
    std::vector<std::uint64_t> sizesStore(static_cast<std::size_t>(n));
    // Plain pointers: the stores into the arrays need not reload them.
    Real* const changed = changedStore.data();
    std::uint64_t* const bitsOf = bitsStore.data();
    std::int32_t* const columns = columnsStore.data();
    std::uint64_t* const words = wordsStore.data();
    std::uint64_t* const sizes = sizesStore.data();
    std::int32_t* const longestOf = longest.data();
    // A refresh without resizing may find the grid smaller than the store:
    // the cells it has are written one by one then, as every other cell.
    const bool gridFits = SGrid.ColCount() > n && SGrid.RowCount() > m;
    for (std::int32_t i = 1; i <= m; ++i) {
      const Real* row = A->RowData(i);
      if (!gridFits) {
        for (std::int32_t j = 1; j <= n; ++j) fill(i, j, row[j - 1]);
        continue;
      }
      const TGridText* shownTexts = SGrid.RowTexts(i);
      std::size_t count = 0;
      for (std::int32_t j = 1; j <= n; ++j) {
        const Real value = row[j - 1];
        if (j == relation) {
          fill(i, j, value);
          continue;
        }
        const auto bits = std::bit_cast<std::uint64_t>(value.AsDouble());
        if (const TGridText& shown = shownTexts[j]; shown.MadeFrom(bits)) {
          longestOf[j] = std::max(longestOf[j], static_cast<std::int32_t>(shown.Size()));
          continue;
        }
        changed[count] = value;
        bitsOf[count] = bits;
        columns[count++] = j;
      }
      if (count == 0) continue;
      WordNumberTexts(changed, count, 8, 1, words, sizes);
      SGrid.SetElementWords(i, count, columns, words, sizes, bitsOf);
      for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t j = columns[k];
        if (sizes[k] != 0)
          longestOf[j] = std::max(longestOf[j], static_cast<std::int32_t>(sizes[k]));
        else
          fill(i, j, changed[k]);
      }
    }
    for (std::int32_t j = 1; j <= n; ++j) fitWidth(j);
  } else {
    // The checked access refuses the last elements of this store with a range
    // error: column by column, so that the error leaves the cells and widths
    // it always left.
    for (std::int32_t j = 1; j <= n; ++j) {
      for (std::int32_t i = 1; i <= m; ++i) fill(i, j, A->Element(i, j));
      fitWidth(j);
    }
  }
  if (AutoWidth) ClientWidth = std::max(ClientWidth - widthChange, 0);

  RenumberHeaders(resize);
  if (SimplMet && m > 0) SGrid.SetCells(0, m, Minimaze ? "Min" : "Max");

  if (LeftMass) Frame().RefreshView(mkLeft);
  if (RightMass) Frame().RefreshView(mkRight);
  if (Kind != mkTrnsf) Frame().RefreshView(mkTrnsf);

  Modified = true;
  SGrid.Invalidate();
  if (Protocol) WriteProtocol();
}

void TMatrix::SetColumnWidths(std::int16_t column, std::int16_t length) {
  const bool editorOn = SGrid.EditorMode();
  SGrid.IncludeOption(GridOption::goColSizing);
  if (column == 0 && length == 0) {
    SGrid.SetDefaultColWidth(FildWidth);
    for (std::int32_t j = 1; j < SGrid.ColCount(); ++j) SGrid.SetColWidth(j, FildWidth);
    for (std::int32_t i = 1; i < SGrid.RowCount(); ++i) SGrid.SetRowHeight(i, FildHeight);
    SGrid.SetColWidth(0, 32);
  }
  if (column > 0 && length > 0 && FildHeight > 5) SGrid.SetColWidth(column, 8 * length + 4);
  if (HasRightPart()) SGrid.SetColWidth(RelationColumn(), 24);
  SGrid.ExcludeOption(GridOption::goColSizing);
  SGrid.SetEditorMode(editorOn);
}

void TMatrix::RenumberHeaders(bool force) {
  const TMassiv* A = Massiv();
  if (!A) return;
  const std::int32_t m = A->mRow();
  const std::int32_t n = A->nCol();
  const std::int32_t left = A->LeftCount();
  const bool rightPart = A->HasRightPart();

  if (force || RowRenum)
    for (std::int32_t i = 1; i <= m; ++i) SGrid.SetCells(0, i, RowLabel(i));

  if (force || ColRenum || AutoWidth) {
    for (std::int32_t j = 1; j <= n; ++j) {
      const bool rightColumn = rightPart && j > left + 1;
      std::int32_t k;
      if (force || ColRenum)
        k = rightColumn ? j - left - 1 : j;
      else
        k = HeaderNumber(SGrid.Cells(j, 0));
      std::string label = NumberText(Extended(k), 5, 0);
      const std::int32_t pad = (SGrid.ColWidth(j) / 8 - Utf8Length(label)) / 2;
      if (pad > 0) label.insert(0, static_cast<std::size_t>(pad), ' ');
      if (rightColumn) label += ".";
      SGrid.SetCells(j, 0, label);
    }
  }
  if (rightPart) SGrid.SetCells(RelationColumn(), 0, "");
  if (Kind == mkTrnsf) SGrid.SetCells(0, 0, A->LeftSide ? " Л." : " Пр.");
}

void TMatrix::FormResize() {
  if (WindowState == TWindowState::wsMinimized) return;
  const std::int32_t W = SGrid.TotalWidth();
  const std::int32_t H = SGrid.TotalHeight();
  const std::int32_t line = SGrid.GridLineWidth();
  // The grid fills the client area inside its border.
  const std::int32_t gridWidth = ClientWidth - 2 * kGridBorder;
  const std::int32_t gridHeight = ClientHeight - 2 * kGridBorder;
  const bool widthFits = gridWidth > W;
  const bool heightFits = gridHeight > H;
  if (widthFits) ClientWidth = W + 2 * line + (heightFits ? 2 : 2 + kScrollBar);
  if (heightFits) ClientHeight = H + 2 * line + (widthFits ? 2 : 2 + kScrollBar);
}

}  // namespace zv
