#include "GridWidget.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "GridColours.h"
#include "GridZoom.h"

namespace zv {

namespace {}  // namespace

// The columns or the rows of a grid, so that the walks along the lines are
// written once for both directions. Every line takes its size plus the grid
// line after it, in the pixels of the screen (the zoom applied).
struct GridWidget::Axis {
  const TStringGrid& grid;
  bool columns;
  // Where each line begins on the screen, all lines unscrolled, and where the
  // last one ends (GridWidget::Edges).
  const std::vector<int>& edges;

  std::int32_t Count() const { return columns ? grid.ColCount() : grid.RowCount(); }
  std::int32_t Fixed() const { return columns ? grid.FixedCols() : grid.FixedRows(); }
  // The first scrolled line shown (LeftCol, TopRow).
  std::int32_t Start() const { return columns ? grid.LeftCol() : grid.TopRow(); }
  // The first line that can scroll.
  std::int32_t FirstScrollable() const { return std::min(Fixed(), Count() - 1); }
  int Step(std::int32_t k) const { return edges[std::size_t(k) + 1] - edges[std::size_t(k)]; }
  int FixedExtent() const {
    int extent = 0;
    for (std::int32_t k = 0; k < Fixed(); ++k) extent += Step(k);
    return extent;
  }

  // The largest start that still fills `viewport` pixels.
  std::int32_t MaxStart(int viewport) const {
    const int avail = viewport - FixedExtent();
    const std::int32_t first = FirstScrollable();
    std::int32_t start = Count() - 1;
    int used = Step(start);
    while (start > first && used + Step(start - 1) <= avail) used += Step(--start);
    return std::max(start, first);
  }

  // The last line wholly inside `viewport` pixels (at least the start).
  std::int32_t LastVisible(int viewport) const {
    int edge = FixedExtent();
    std::int32_t k = std::max(Start(), FirstScrollable());
    std::int32_t last = k;
    for (; k < Count(); ++k) {
      edge += Step(k);
      if (edge > viewport) break;
      last = k;
    }
    return last;
  }

  // Where line `line` begins, -1 when it is scrolled away.
  int Position(std::int32_t line) const {
    int p = 0;
    if (line < Fixed()) {
      for (std::int32_t k = 0; k < line; ++k) p += Step(k);
      return p;
    }
    if (line < Start()) return -1;
    for (std::int32_t k = Start(); k < line; ++k) p += Step(k);
    return FixedExtent() + p;
  }

  // The line under pixel `pos`, -1 before the first and past the last one.
  std::int32_t LineAt(int pos) const {
    if (pos < 0) return -1;
    int edge = 0;
    for (std::int32_t k = 0; k < Fixed(); ++k)
      if (pos < (edge += Step(k))) return k;
    for (std::int32_t k = std::max(Start(), Fixed()); k < Count(); ++k)
      if (pos < (edge += Step(k))) return k;
    return -1;
  }

  // The start that shows `line` as the last line wholly inside `viewport`
  // pixels, found by walking back from it once; never before the present
  // start, never past maxStart.
  std::int32_t StartShowing(std::int32_t line, int viewport, std::int32_t maxStart) const {
    const int avail = viewport - FixedExtent();
    std::int32_t start = line;
    int used = Step(line);
    while (start - 1 > Start() && used + Step(start - 1) <= avail) used += Step(--start);
    return std::min(start, maxStart);
  }
};

GridWidget::Axis GridWidget::ColAxis() const { return {model_, true, Edges(LineKind::Columns)}; }
GridWidget::Axis GridWidget::RowAxis() const { return {model_, false, Edges(LineKind::Rows)}; }

QFont GridWidget::ZoomedCellFont() {
  QFont f = CellFont();
  f.setPixelSize(Zoomed(f.pixelSize()));
  return f;
}

QFont GridWidget::CellFont() {
  static const QFont font = [] {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    if (!QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    // The largest size whose characters leave room for the 2-pixel margin in
    // a column sized 8 pixels a character: a text of the column's full width
    // then fits without clipping.
    for (int px = 13; px >= 8; --px) {
      f.setPixelSize(px);
      if (QFontMetricsF(f).horizontalAdvance(QLatin1Char('0')) <= 7.5) break;
    }
    return f;
  }();
  return font;
}

QFont GridWidget::LabelFont() {
  static const QFont font = [] {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(CellFont().pixelSize());
    return f;
  }();
  return font;
}

GridWidget::GridWidget(TStringGrid& model, GridHandler* handler, QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), handler_(handler) {
  zoom_ = GridZoom();
  setFont(ZoomedCellFont());
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::StyledPanel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->setFont(font());
  editor_->hide();
  editor_->installEventFilter(this);
  connect(editor_, &QLineEdit::textEdited, this, &GridWidget::EditorTextChanged);
  Sync(true);
}

GridWidget::~GridWidget() = default;

QSize GridWidget::sizeHint() const {
  const int frame = 2 * frameWidth();
  return QSize(std::min(Edges(LineKind::Columns).back(), Zoomed(640)) + frame,
               std::min(Edges(LineKind::Rows).back(), Zoomed(400)) + frame);
}

std::int32_t GridWidget::FirstCol() const {
  return std::min(model_.FixedCols(), model_.ColCount() - 1);
}
std::int32_t GridWidget::FirstRow() const {
  return std::min(model_.FixedRows(), model_.RowCount() - 1);
}

QSize GridWidget::ViewportForScrolling() const {
  // Decided on the size without scroll bars, so that a bar that was needed at
  // an earlier size does not keep itself needed.
  const QSize full = maximumViewportSize();
  const int barWidth = verticalScrollBar()->sizeHint().width();
  const int barHeight = horizontalScrollBar()->sizeHint().height();
  const int w = Edges(LineKind::Columns).back();
  const int h = Edges(LineKind::Rows).back();
  bool horizontal = w > full.width();
  bool vertical = h > full.height() - (horizontal ? barHeight : 0);
  horizontal = w > full.width() - (vertical ? barWidth : 0);
  return QSize(full.width() - (vertical ? barWidth : 0),
               full.height() - (horizontal ? barHeight : 0));
}

std::int32_t GridWidget::MaxTopRow() const {
  return RowAxis().MaxStart(ViewportForScrolling().height());
}

std::int32_t GridWidget::MaxLeftCol() const {
  return ColAxis().MaxStart(ViewportForScrolling().width());
}

std::int32_t GridWidget::LastVisibleRow() const {
  return RowAxis().LastVisible(viewport()->height());
}

std::int32_t GridWidget::LastVisibleCol() const {
  return ColAxis().LastVisible(viewport()->width());
}

void GridWidget::UpdateScrollBars() {
  syncing_ = true;
  const std::int32_t maxTop = MaxTopRow();
  const std::int32_t maxLeft = MaxLeftCol();
  if (model_.TopRow() > maxTop) model_.SetTopRow(maxTop);
  if (model_.LeftCol() > maxLeft) model_.SetLeftCol(maxLeft);
  verticalScrollBar()->setRange(0, maxTop - FirstRow());
  verticalScrollBar()->setPageStep(std::max(1, LastVisibleRow() - model_.TopRow() + 1));
  verticalScrollBar()->setValue(model_.TopRow() - FirstRow());
  horizontalScrollBar()->setRange(0, maxLeft - FirstCol());
  horizontalScrollBar()->setPageStep(std::max(1, LastVisibleCol() - model_.LeftCol() + 1));
  horizontalScrollBar()->setValue(model_.LeftCol() - FirstCol());
  syncing_ = false;
}

void GridWidget::Sync(bool force) {
  if (zoom_ != GridZoom()) {
    // Another zoom: the font, the glyphs made with it and the lines' places.
    zoom_ = GridZoom();
    setFont(ZoomedCellFont());
    editor_->setFont(font());
    rawFont_ = QRawFont();
    textCache_.clear();
    edgesRevision_ = ~std::uint64_t{0};
    force = true;
  }
  if (!force && model_.Revision() == seenRevision_) return;
  UpdateScrollBars();
  UpdateEditor();
  seenRevision_ = model_.Revision();
  viewport()->update();
}

void GridWidget::scrollContentsBy(int, int) {
  if (syncing_) return;
  model_.SetTopRow(FirstRow() + verticalScrollBar()->value());
  model_.SetLeftCol(FirstCol() + horizontalScrollBar()->value());
  Sync();
}

void GridWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Sync(true);
}

const std::vector<int>& GridWidget::Edges(LineKind lines) const {
  if (edgesRevision_ != model_.Revision()) {
    // Each line's start in the grid's pixels, taken to the screen: the
    // rounding of the zoom never adds up along many lines, so the whole grid
    // is the zoomed size of the grid, as the window fitting takes it.
    auto fill = [&](std::vector<int>& edges, std::int32_t count, bool cols) {
      edges.assign(std::size_t(count) + 1, 0);
      long long at = 0;
      for (std::int32_t k = 0; k < count; ++k) {
        at += (cols ? model_.ColWidth(k) : model_.RowHeight(k)) + model_.GridLineWidth();
        edges[std::size_t(k) + 1] = int(std::llround(double(at) * zoom_));
      }
    };
    fill(colEdges_, model_.ColCount(), true);
    fill(rowEdges_, model_.RowCount(), false);
    edgesRevision_ = model_.Revision();
  }
  return lines == LineKind::Columns ? colEdges_ : rowEdges_;
}

int GridWidget::LineWidth() const {
  const int lw = model_.GridLineWidth();
  return lw > 0 ? std::max(1, Zoomed(lw)) : 0;
}

QRect GridWidget::CellRect(std::int32_t col, std::int32_t row) const {
  if (col < 0 || row < 0 || col >= model_.ColCount() || row >= model_.RowCount()) return {};
  const int x = ColAxis().Position(col);
  const int y = RowAxis().Position(row);
  if (x < 0 || y < 0) return {};
  return QRect(x, y, ColAxis().Step(col) - LineWidth(), RowAxis().Step(row) - LineWidth());
}

std::int32_t GridWidget::ColumnAt(int x) const { return ColAxis().LineAt(x); }

std::int32_t GridWidget::RowAt(int y) const { return RowAxis().LineAt(y); }

QPoint GridWidget::CellAt(const QPoint& pos) const {
  const std::int32_t c = ColumnAt(pos.x());
  const std::int32_t r = RowAt(pos.y());
  if (c < 0 || r < 0) return QPoint(-1, -1);
  return QPoint(c, r);
}

std::vector<GridWidget::Span> GridWidget::VisibleSpans(LineKind lines) const {
  const bool columns = lines == LineKind::Columns;
  const Axis axis = columns ? ColAxis() : RowAxis();
  const int extent = columns ? viewport()->width() : viewport()->height();
  const int lw = LineWidth();
  std::vector<Span> spans;
  int pos = 0;
  auto add = [&](std::int32_t k) {
    const int step = axis.Step(k);
    spans.push_back({k, pos, std::max(step - lw, 0)});
    pos += step;
  };
  for (std::int32_t k = 0; k < axis.Fixed() && pos < extent; ++k) add(k);
  for (std::int32_t k = std::max(axis.Start(), axis.Fixed()); k < axis.Count() && pos < extent; ++k)
    add(k);
  return spans;
}

// The texts that fit their cells are collected as glyphs, one run per ink,
// and drawn together after the cells: one call instead of one per cell. A text
// that does not fit (in width or height) is drawn at once, clipped to its
// cell, so that no text reaches into a neighbour painted later.
class GridWidget::TextBatch {
 public:
  TextBatch(GridWidget& grid, QPainter& p, const GridColours& colours)
      : grid_(grid), p_(p), colours_(colours), metrics_(grid.font()) {
    ascent_ = metrics_.ascent();
    textHeight_ = metrics_.ascent() + metrics_.descent();
  }

  void Write(const QRect& cell, int x, int top, const std::string& text, int ink) {
    if (text.empty()) return;
    const PreparedText& prepared = grid_.Prepare(text);
    if (!prepared.complex && x + prepared.width <= cell.right() + 1 &&
        top + textHeight_ <= cell.bottom() + 1) {
      const QPointF origin(x, top + ascent_);
      glyphs_[ink] += prepared.glyphs;
      for (const QPointF& offset : prepared.offsets) positions_[ink].append(origin + offset);
      return;
    }
    p_.save();
    p_.setClipRect(cell);
    p_.setPen(ink == 0 ? colours_.text : colours_.highlightText);
    p_.drawText(x, top + ascent_, QString::fromStdString(text));
    p_.restore();
  }

  // A text in the proportional label face of the grid's (zoomed) size,
  // drawn at once and clipped to its cell.
  void WriteLabel(const QRect& cell, int x, int top, const std::string& text) {
    if (text.empty()) return;
    QFont font = GridWidget::LabelFont();
    font.setPixelSize(grid_.font().pixelSize());
    p_.save();
    p_.setClipRect(cell);
    p_.setFont(font);
    p_.setPen(colours_.text);
    p_.drawText(x, top + QFontMetrics(font).ascent(), QString::fromStdString(text));
    p_.restore();
  }

  void Flush() {
    for (int ink = 0; ink < 2; ++ink) {
      if (glyphs_[ink].isEmpty()) continue;
      QGlyphRun run;
      run.setRawFont(grid_.rawFont_);
      run.setGlyphIndexes(glyphs_[ink]);
      run.setPositions(positions_[ink]);
      p_.setPen(ink == 0 ? colours_.text : colours_.highlightText);
      p_.drawGlyphRun(QPointF(0, 0), run);
      glyphs_[ink].clear();
      positions_[ink].clear();
    }
  }

 private:
  GridWidget& grid_;
  QPainter& p_;
  const GridColours& colours_;
  const QFontMetrics metrics_;
  int ascent_ = 0;
  int textHeight_ = 0;
  QVector<quint32> glyphs_[2];
  QVector<QPointF> positions_[2];
};

void GridWidget::paintEvent(QPaintEvent* event) {
  ++paintCount_;
  QPainter p(viewport());
  const QRect area = event->rect();
  // The grid's colours follow the palette (GridColours.h).
  const GridColours& colours = CurrentGridColours();
  p.fillRect(area, colours.cell);
  p.setFont(font());

  // The visible columns and rows: the fixed ones, then from LeftCol / TopRow on.
  const std::vector<Span> cols = VisibleSpans(LineKind::Columns);
  const std::vector<Span> rows = VisibleSpans(LineKind::Rows);
  TextBatch texts(*this, p, colours);
  PaintCells(p, area, cols, rows, texts, colours);
  texts.Flush();
  PaintGridLines(p, cols, rows, colours);
  PaintMoveMark(p);
}

void GridWidget::PaintCells(QPainter& p, const QRect& area, const std::vector<Span>& cols,
                            const std::vector<Span>& rows, TextBatch& texts,
                            const GridColours& colours) {
  const int lw = LineWidth();
  const GridRect& sel = model_.Selection();
  const bool defaultDrawing = model_.DefaultDrawing();
  const bool hasFocusNow = hasFocus() || (editor_->isVisible() && editor_->hasFocus());

  if (handler_) handler_->BeginPaint();
  for (const Span& row : rows) {
    if (row.start > area.bottom() || row.start + row.size + lw <= area.top()) continue;
    for (const Span& col : cols) {
      if (col.start > area.right() || col.start + col.size + lw <= area.left()) continue;
      const QRect cell(col.start, row.start, col.size, row.size);
      if (cell.width() <= 0 || cell.height() <= 0) continue;
      const bool fixed = col.index < model_.FixedCols() || row.index < model_.FixedRows();
      const bool selected = !fixed && sel.Contains(col.index, row.index);
      const bool current = !fixed && col.index == model_.Col() && row.index == model_.Row();
      const bool focused = current && hasFocusNow;
      if (current && editor_->isVisible()) continue;

      // The document's painting covers the whole cell, so where it paints the
      // cell the grid's own fill and text would only be painted over: they are
      // left out (the grid's text, drawn with the other texts at the end,
      // would otherwise show on top of the document's fill).
      const CellPaint look =
          handler_ ? handler_->PaintCell(col.index, row.index, selected, focused) : CellPaint{};
      if (defaultDrawing && !look.painted) {
        const bool highlight = selected && !current;
        // The viewport is white already; only other cells are filled.
        if (fixed || highlight) p.fillRect(cell, fixed ? colours.fixed : colours.highlight);
        texts.Write(cell, cell.left() + Zoomed(2), cell.top() + Zoomed(2),
                    model_.Cells(col.index, row.index), highlight ? 1 : 0);
      }
      if (look.painted) {
        // A white fill over the white viewport needs no pixels.
        if (look.fill != colours.cell) p.fillRect(cell, look.fill);
        if (look.text && look.labelFont)
          texts.WriteLabel(cell, cell.left() + Zoomed(2), cell.top() + Zoomed(2),
                           model_.Cells(col.index, row.index));
        else if (look.text)
          texts.Write(cell, cell.left(), cell.top() + Zoomed(2), model_.Cells(col.index, row.index),
                      0);
        if (look.doubleUnderline) {
          // Two red lines 3 and 2 pixels above the bottom edge, 2 pixels in
          // from either side (each pixel as large as the zoom makes it).
          const int x1 = cell.left() + Zoomed(2);
          const int x2 = cell.right() + 1 - Zoomed(2);
          const int bottom = cell.bottom() + 1;
          p.fillRect(x1, bottom - Zoomed(3), x2 - x1, Zoomed(2), colours.basicMark);
        }
      }
      if ((look.painted && look.focusRect) || (!look.painted && defaultDrawing && focused)) {
        // A dotted rectangle just inside the cell, as grids draw their focus.
        p.save();
        const int width = Zoomed(1);
        QPen pen(colours.text, width, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(cell.adjusted(width, width, -2 * width, -2 * width));
        p.restore();
      }
    }
  }
}

void GridWidget::PaintGridLines(QPainter& p, const std::vector<Span>& cols,
                                const std::vector<Span>& rows, const GridColours& colours) const {
  // The grid lines, one stroke per line: right of every column and below
  // every row, dark where they bound header cells.
  const int lw = LineWidth();
  if (lw <= 0 || cols.empty() || rows.empty()) return;
  const int vw = viewport()->width();
  const int vh = viewport()->height();
  // Where the header lines end: past the last fixed span, 0 without any.
  auto fixedEnd = [lw](const std::vector<Span>& spans, std::int32_t fixed) {
    if (fixed <= 0 || spans.size() < std::size_t(fixed)) return 0;
    const Span& last = spans[std::size_t(fixed) - 1];
    return last.start + last.size + lw;
  };
  const int fixedBottom = fixedEnd(rows, model_.FixedRows());
  const int fixedRight = fixedEnd(cols, model_.FixedCols());
  const int gridRight = std::min(cols.back().start + cols.back().size + lw, vw);
  const int gridBottom = std::min(rows.back().start + rows.back().size + lw, vh);
  const GridOptions options = model_.Options();
  const bool fixedVert = options.Has(GridOption::goFixedVertLine);
  const bool fixedHorz = options.Has(GridOption::goFixedHorzLine);
  const bool vert = options.Has(GridOption::goVertLine);
  const bool horz = options.Has(GridOption::goHorzLine);
  for (const Span& col : cols) {
    const int x = col.start + col.size;
    const bool fixedCol = col.index < model_.FixedCols();
    if (fixedVert) p.fillRect(x, 0, lw, fixedBottom, colours.fixedLine);
    if (fixedCol ? fixedVert : vert)
      p.fillRect(x, fixedBottom, lw, gridBottom - fixedBottom,
                 fixedCol ? colours.fixedLine : colours.line);
  }
  for (const Span& row : rows) {
    const int y = row.start + row.size;
    const bool fixedRow = row.index < model_.FixedRows();
    if (fixedHorz) p.fillRect(0, y, fixedRight, lw, colours.fixedLine);
    if (fixedRow ? fixedHorz : horz)
      p.fillRect(fixedRight, y, gridRight - fixedRight, lw,
                 fixedRow ? colours.fixedLine : colours.line);
  }
}

void GridWidget::PaintMoveMark(QPainter& p) const {
  // Where a dragged header line would land.
  if (state_ != State::MovingRow && state_ != State::MovingCol) return;
  const bool col = state_ == State::MovingCol;
  const QRect target = col ? CellRect(movePos_, 0) : CellRect(0, movePos_);
  if (target.isEmpty()) return;
  p.setPen(QPen(CurrentGridColours().text, Zoomed(2)));
  const bool after = movePos_ > moveFrom_;
  if (col) {
    const int x = after ? target.right() + 1 : target.left();
    p.drawLine(x, 0, x, viewport()->height());
  } else {
    const int y = after ? target.bottom() + 1 : target.top();
    p.drawLine(0, y, viewport()->width(), y);
  }
}

const GridWidget::PreparedText& GridWidget::Prepare(const std::string& text) {
  auto it = textCache_.find(text);
  if (it != textCache_.end()) return it->second;
  // The cache holds the texts of a few screens; it starts afresh when it grows
  // beyond that (a big matrix refreshed many times).
  if (textCache_.size() > 40000) textCache_.clear();
  if (!rawFont_.isValid()) rawFont_ = QRawFont::fromFont(font());
  PreparedText prepared;
  const QString s = QString::fromStdString(text);
  const QList<quint32> indexes = rawFont_.glyphIndexesForString(s);
  const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(indexes);
  prepared.complex = indexes.size() != s.size();
  qreal x = 0;
  for (qsizetype k = 0; k < indexes.size() && !prepared.complex; ++k) {
    const bool blank = k < s.size() && s.at(k) == QLatin1Char(' ');
    if (indexes[k] == 0 && !blank) prepared.complex = true;  // no glyph in this font
    if (!blank) {
      prepared.glyphs.append(indexes[k]);
      prepared.offsets.append(QPointF(x, 0));
    }
    x += advances[k].x();
  }
  prepared.width = x;
  return textCache_.emplace(text, std::move(prepared)).first->second;
}

void GridWidget::ScrollIntoView(std::int32_t col, std::int32_t row) {
  if (row >= FirstRow()) {
    if (row < model_.TopRow()) {
      model_.SetTopRow(row);
    } else if (row > LastVisibleRow()) {
      const std::int32_t top = RowAxis().StartShowing(row, viewport()->height(), MaxTopRow());
      if (top > model_.TopRow()) model_.SetTopRow(top);
    }
  }
  if (col >= FirstCol()) {
    if (col < model_.LeftCol()) {
      model_.SetLeftCol(col);
    } else if (col > LastVisibleCol()) {
      const std::int32_t left = ColAxis().StartShowing(col, viewport()->width(), MaxLeftCol());
      if (left > model_.LeftCol()) model_.SetLeftCol(left);
    }
  }
}

bool GridWidget::MoveFocus(std::int32_t col, std::int32_t row, bool extend) {
  col = std::clamp(col, FirstCol(), model_.ColCount() - 1);
  row = std::clamp(row, FirstRow(), model_.RowCount() - 1);
  if (extend && model_.HasOption(GridOption::goRangeSelect)) {
    ExtendTo(col, row);
    return true;
  }
  if (col == model_.Col() && row == model_.Row()) {
    anchorCol_ = col;
    anchorRow_ = row;
    if (model_.Selection() != GridRect{col, row, col, row})
      model_.SetSelection({col, row, col, row});
    return true;
  }
  if (handler_ && !handler_->SelectCell(col, row)) return false;
  const bool alwaysEditor =
      model_.HasOption(GridOption::goEditing) && model_.HasOption(GridOption::goAlwaysShowEditor);
  if (model_.EditorMode() && !alwaysEditor) model_.SetEditorMode(false);
  model_.FocusCell(col, row);
  if (alwaysEditor && !model_.EditorMode()) model_.SetEditorMode(true);
  anchorCol_ = model_.Col();
  anchorRow_ = model_.Row();
  ScrollIntoView(anchorCol_, anchorRow_);
  return true;
}

void GridWidget::ExtendTo(std::int32_t col, std::int32_t row) {
  anchorCol_ = std::clamp(col, FirstCol(), model_.ColCount() - 1);
  anchorRow_ = std::clamp(row, FirstRow(), model_.RowCount() - 1);
  const GridRect block{std::min(model_.Col(), anchorCol_), std::min(model_.Row(), anchorRow_),
                       std::max(model_.Col(), anchorCol_), std::max(model_.Row(), anchorRow_)};
  if (block != model_.Selection()) model_.SetSelection(block);
  ScrollIntoView(anchorCol_, anchorRow_);
}

GridButton GridWidget::ButtonOf(Qt::MouseButton b) const {
  switch (b) {
    case Qt::RightButton:
      return GridButton::Right;
    case Qt::MiddleButton:
      return GridButton::Middle;
    default:
      return GridButton::Left;
  }
}

void GridWidget::Finish() {
  if (handler_) handler_->AfterGridEvent();
  Sync();
}

void GridWidget::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const QPoint cell = CellAt(event->position().toPoint());
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (event->button() == Qt::LeftButton && cell.x() >= 0) {
    const std::int32_t c = cell.x();
    const std::int32_t r = cell.y();
    const bool rowHeader = c < model_.FixedCols() && r >= model_.FixedRows();
    const bool colHeader = r < model_.FixedRows() && c >= model_.FixedCols();
    if (c >= model_.FixedCols() && r >= model_.FixedRows()) {
      const bool wasCurrent = c == model_.Col() && r == model_.Row();
      state_ = State::Selecting;
      if (shift && model_.HasOption(GridOption::goRangeSelect)) {
        ExtendTo(c, r);
      } else {
        MoveFocus(c, r, false);
        // A click on the focused cell opens its editor where editing is allowed.
        if (wasCurrent && model_.HasOption(GridOption::goEditing) && !model_.EditorMode())
          model_.SetEditorMode(true);
      }
    } else if (rowHeader && model_.HasOption(GridOption::goRowMoving)) {
      state_ = State::MovingRow;
      moveFrom_ = movePos_ = r;
    } else if (colHeader && model_.HasOption(GridOption::goColMoving)) {
      state_ = State::MovingCol;
      moveFrom_ = movePos_ = c;
    }
  }
  if (handler_) handler_->MouseDown(ButtonOf(event->button()), shift, cell.x(), cell.y());
  Finish();
}

void GridWidget::mouseMoveEvent(QMouseEvent* event) {
  if (state_ == State::Normal) return;
  const QPoint pos = event->position().toPoint();
  if (state_ == State::Selecting) {
    if (!model_.HasOption(GridOption::goRangeSelect)) return;
    // Beyond an edge of the viewport the block grows by one line a move (the
    // grid scrolls to show it); inside, it reaches the cell under the mouse.
    const int vw = viewport()->width();
    const int vh = viewport()->height();
    std::int32_t c = ColumnAt(std::clamp(pos.x(), 0, vw - 1));
    std::int32_t r = RowAt(std::clamp(pos.y(), 0, vh - 1));
    if (c < 0) c = model_.ColCount() - 1;
    if (r < 0) r = model_.RowCount() - 1;
    if (pos.x() >= vw) c = std::max(c, LastVisibleCol() + 1);
    if (pos.x() < 0) c = std::min(c, model_.LeftCol() - 1);
    if (pos.y() >= vh) r = std::max(r, LastVisibleRow() + 1);
    if (pos.y() < 0) r = std::min(r, model_.TopRow() - 1);
    ExtendTo(std::max(c, FirstCol()), std::max(r, FirstRow()));
    Sync();
    return;
  }
  const QPoint cell = CellAt(pos);
  std::int32_t target = movePos_;
  if (state_ == State::MovingRow) {
    if (cell.y() >= 0)
      target = std::max(cell.y(), FirstRow());
    else if (pos.y() >= viewport()->height())
      target = LastVisibleRow();
  } else {
    if (cell.x() >= 0)
      target = std::max(cell.x(), FirstCol());
    else if (pos.x() >= viewport()->width())
      target = LastVisibleCol();
  }
  if (target != movePos_) {
    movePos_ = target;
    viewport()->update();
  }
}

void GridWidget::DragHeader(bool column, std::int32_t from, std::int32_t to) {
  if (from == to || !handler_) return;
  if (column)
    handler_->ColumnMoved(from, to);
  else
    handler_->RowMoved(from, to);
}

void GridWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint cell = CellAt(event->position().toPoint());
  const State finished = state_;
  state_ = State::Normal;
  if (finished == State::MovingRow || finished == State::MovingCol) {
    viewport()->update();
    DragHeader(finished == State::MovingCol, moveFrom_, movePos_);
  }
  if (handler_)
    handler_->MouseUp(ButtonOf(event->button()), event->modifiers() & Qt::ShiftModifier, cell.x(),
                      cell.y());
  Finish();
}

void GridWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click: the grid's double-click event, then the
  // press as usual.
  if (event->button() == Qt::LeftButton && handler_) handler_->DblClick();
  mousePressEvent(event);
}

void GridWidget::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const std::int32_t c = shift ? anchorCol_ : model_.Col();
  const std::int32_t r = shift ? anchorRow_ : model_.Row();
  const std::int32_t page = std::max(1, LastVisibleRow() - model_.TopRow());
  switch (event->key()) {
    case Qt::Key_Up:
      MoveFocus(c, r - 1, shift);
      break;
    case Qt::Key_Down:
      MoveFocus(c, r + 1, shift);
      break;
    case Qt::Key_Left:
      MoveFocus(c - 1, r, shift);
      break;
    case Qt::Key_Right:
      MoveFocus(c + 1, r, shift);
      break;
    case Qt::Key_PageUp:
      MoveFocus(c, r - page, shift);
      break;
    case Qt::Key_PageDown:
      MoveFocus(c, r + page, shift);
      break;
    case Qt::Key_Home:
      MoveFocus(FirstCol(), ctrl ? FirstRow() : r, shift);
      break;
    case Qt::Key_End:
      MoveFocus(model_.ColCount() - 1, ctrl ? model_.RowCount() - 1 : r, shift);
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      if (!model_.HasOption(GridOption::goTabs)) {
        event->ignore();
        return;
      }
      // Tab walks the cells row by row and wraps at the ends of a row.
      const bool back = event->key() == Qt::Key_Backtab || shift;
      std::int32_t col = model_.Col() + (back ? -1 : 1);
      std::int32_t row = model_.Row();
      if (col >= model_.ColCount()) {
        col = FirstCol();
        row = std::min(row + 1, model_.RowCount() - 1);
        if (row == model_.Row()) col = model_.Col();
      } else if (col < FirstCol()) {
        col = model_.ColCount() - 1;
        row = std::max(row - 1, FirstRow());
        if (row == model_.Row()) col = model_.Col();
      }
      MoveFocus(col, row, false);
      break;
    }
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!model_.HasOption(GridOption::goEditing)) {
        event->ignore();
        return;
      }
      model_.SetEditorMode(true);
      break;
    default: {
      const QString text = event->text();
      if (model_.HasOption(GridOption::goEditing) && !ctrl && !text.isEmpty() &&
          text.at(0).isPrint()) {
        // Typing into a cell replaces its text, as the editor opens with the key.
        model_.SetEditorMode(true);
        Sync();
        ShowEditor(&text);
        EditorTextChanged(text);
        break;
      }
      event->ignore();
      return;
    }
  }
  Finish();
}

bool GridWidget::focusNextPrevChild(bool next) {
  if (model_.HasOption(GridOption::goTabs)) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void GridWidget::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void GridWidget::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void GridWidget::UpdateEditor() {
  const bool want = model_.EditorMode() && model_.HasOption(GridOption::goEditing);
  if (!want) {
    HideEditor();
    return;
  }
  if (!editor_->isVisible() || editorCol_ != model_.Col() || editorRow_ != model_.Row()) {
    ShowEditor(nullptr);
  } else {
    editor_->setGeometry(CellRect(editorCol_, editorRow_));
    ShowModelText();
  }
}

void GridWidget::ShowEditor(const QString* initialText) {
  editorCol_ = model_.Col();
  editorRow_ = model_.Row();
  editorOriginal_ = QString::fromStdString(model_.Cells(editorCol_, editorRow_));
  ScrollIntoView(editorCol_, editorRow_);
  const QRect rect = CellRect(editorCol_, editorRow_);
  editorSyncing_ = true;
  editor_->setText(initialText ? *initialText
                               : QString::fromStdString(model_.Cells(editorCol_, editorRow_)));
  editorSyncing_ = false;
  editor_->setGeometry(rect);
  if (!editor_->isVisible()) editor_->show();
  if (!initialText) editor_->selectAll();
  if (hasFocus() || window()->isActiveWindow()) editor_->setFocus(Qt::OtherFocusReason);
}

void GridWidget::HideEditor() {
  if (!editor_->isVisible()) return;
  const bool hadFocus = editor_->hasFocus();
  editor_->hide();
  editorCol_ = editorRow_ = -1;
  if (hadFocus) setFocus(Qt::OtherFocusReason);
}

void GridWidget::EditorTextChanged(const QString& text) {
  if (editorSyncing_ || editorCol_ < 0) return;
  const std::string s = text.toStdString();
  model_.SetCells(editorCol_, editorRow_, s);
  if (handler_) handler_->SetEditText(editorCol_, editorRow_, s);
  ShowModelText();                    // a relation sign is shown as the document writes it
  seenRevision_ = model_.Revision();  // the editor already shows the text
  if (handler_) handler_->AfterGridEvent();
}

void GridWidget::ShowModelText() {
  if (editorCol_ < 0) return;
  const QString text = QString::fromStdString(model_.Cells(editorCol_, editorRow_));
  if (editor_->text() == text) return;
  editorSyncing_ = true;
  editor_->setText(text);
  editorSyncing_ = false;
  // The document's text (a stored value shown again, a relation sign) is
  // replaced by what the user types next.
  editor_->selectAll();
}

bool GridWidget::CommitEditor() {
  // A message shown while the text is stored takes the focus from the
  // editor; that must not store it once more.
  if (committing_ || !handler_ || editorCol_ < 0) return false;
  committing_ = true;
  const bool stored = handler_->CommitEdit();
  committing_ = false;
  Finish();
  return stored;
}

bool GridWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::ShortcutOverride) {
    // The frame's enabled commands keep their shortcuts while a cell is being
    // edited (Ctrl+A marks all lines); only keys no command takes are the
    // editor's own.
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (QAction* action : window()->findChildren<QAction*>())
      if (action->isEnabled() && action->shortcut() == pressed) {
        event->ignore();
        return true;
      }
    return false;
  }
  if (watched == editor_ && event->type() == QEvent::FocusOut) {
    // Leaving the cell for another widget stores it; a window or menu that
    // only comes in front (a message box, the menu bar) does not.
    // A click on another cell of this grid moves the focus through the
    // grid's own select-cell check instead, which may keep it in the cell.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    QWidget* now = QApplication::focusWidget();
    const bool withinGrid = now && (now == this || isAncestorOf(now));
    if (editor_->isVisible() && !withinGrid && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
      CommitEditor();
    return false;
  }
  if (watched != editor_ || event->type() != QEvent::KeyPress)
    return QAbstractScrollArea::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool forward = model_.HasOption(GridOption::goAlwaysShowEditor);
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      keyPressEvent(key);
      return true;
    case Qt::Key_Left:
      // At the start of the text the arrow leaves the cell, with the editor
      // always shown; otherwise it moves the caret.
      if (forward && editor_->cursorPosition() == 0 && !editor_->hasSelectedText()) {
        keyPressEvent(key);
        return true;
      }
      return false;
    case Qt::Key_Right:
      if (forward && editor_->cursorPosition() == editor_->text().size() &&
          !editor_->hasSelectedText()) {
        keyPressEvent(key);
        return true;
      }
      return false;
    case Qt::Key_Escape:
      // The cell gets back the text it had when its editor opened.
      if (editor_->text() != editorOriginal_) {
        editor_->setText(editorOriginal_);
        EditorTextChanged(editorOriginal_);
      }
      if (forward)
        editor_->selectAll();
      else
        model_.SetEditorMode(false);
      Finish();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      const bool stored = CommitEditor();
      ShowModelText();
      // A text that could not be stored (an expression whose error was
      // shown) stays for the user to mend, and Escape still brings back the
      // value the cell holds, so that the user is not held in the cell.
      if (stored) editorOriginal_ = editor_->text();
      editor_->selectAll();
      return true;
    }
    case Qt::Key_F2:
      // The editor is always open in edit mode, so F2 switches between the
      // whole text selected (typing replaces it) and the caret at its end
      // (typing adds to it).
      if (editor_->hasSelectedText() && editor_->selectedText() == editor_->text())
        editor_->end(false);
      else
        editor_->selectAll();
      return true;
    default:
      return false;
  }
}

}  // namespace zv
