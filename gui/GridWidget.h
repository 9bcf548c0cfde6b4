#pragma once
// The widget that shows one headless string grid (Fund/StringGrid.h): fixed
// row and column, per-line widths and heights, texts, the selected block and
// the focused cell, the cell editor; it forwards presses and releases in grid
// coordinates, cell selection, edited text, double clicks and dragged header
// moves to a handler, which is the document the grid belongs to. The grid
// scrolls by whole lines, like the grid the documents were designed for, so the
// model's TopRow and LeftCol are the scroll position.

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRawFont>
#include <QVector>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Fund/StringGrid.h"
#include "Mass2D/Massiv.h"

class QLineEdit;
class QPainter;

namespace zv {

struct GridColours;

enum class GridButton { Left, Right, Middle };

// How the document paints one cell itself. When painted is false the cell keeps
// the grid's own painting.
struct CellPaint {
  bool painted = false;
  QColor fill;
  bool text = true;              // write the cell's text (black, at the left edge)
  bool doubleUnderline = false;  // two red lines near the bottom (basic simplex columns)
  bool focusRect = false;        // a focus rectangle around the cell
  // The text in the grid's proportional face (LabelFont), for a label that
  // was made for a proportional font and is wider in the fixed-pitch one.
  bool labelFont = false;
};

// Receives the grid's events; every call is in grid coordinates (column, row).
class GridHandler {
 public:
  virtual ~GridHandler() = default;
  // Called once before the visible cells of one paint pass are asked for.
  virtual void BeginPaint() {}
  // Called for every visible cell; a cell the handler does not paint gets the
  // grid's own painting when the model's DefaultDrawing is on. focused: the
  // current cell of a focused grid.
  virtual CellPaint PaintCell(std::int32_t col, std::int32_t row, bool selected, bool focused) {
    (void)col, (void)row, (void)selected, (void)focused;
    return {};
  }
  virtual void MouseDown(GridButton button, bool shift, std::int32_t col, std::int32_t row) {
    (void)button, (void)shift, (void)col, (void)row;
  }
  virtual void MouseUp(GridButton button, bool shift, std::int32_t col, std::int32_t row) {
    (void)button, (void)shift, (void)col, (void)row;
  }
  // Asked before the focus moves to a cell; false keeps it where it is.
  virtual bool SelectCell(std::int32_t col, std::int32_t row) {
    (void)col, (void)row;
    return true;
  }
  // The editor's text changed; the grid has already stored it in the cell.
  virtual void SetEditText(std::int32_t col, std::int32_t row, const std::string& text) {
    (void)col, (void)row, (void)text;
  }
  // A header was dragged: the line at `from` is to go to `to`. The grid itself
  // has not moved anything; the handler moves the line (or does not).
  virtual void ColumnMoved(std::int32_t from, std::int32_t to) { (void)from, (void)to; }
  virtual void RowMoved(std::int32_t from, std::int32_t to) { (void)from, (void)to; }
  virtual void DblClick() {}
  // The editor's text is to be stored now (Enter, the editor losing the
  // focus to another widget); the cell may show another text afterwards.
  // False when storing failed (an expression whose error was shown): the
  // cell still holds its earlier value.
  virtual bool CommitEdit() { return true; }
  // After every event the grid forwarded: the program brings its widgets in line.
  virtual void AfterGridEvent() {}
};

class GridWidget : public QAbstractScrollArea {
  Q_OBJECT
 public:
  GridWidget(TStringGrid& model, GridHandler* handler, QWidget* parent = nullptr);
  ~GridWidget() override;

  TStringGrid& Model() { return model_; }
  void SetHandler(GridHandler* handler) { handler_ = handler; }

  // Brings the widget in line with the model when its revision changed (or
  // always with force): scroll bars, editor, repaint. Cheap when nothing changed.
  void Sync(bool force = false);

  // The cell under a point of the viewport; (-1, -1) outside every cell.
  QPoint CellAt(const QPoint& viewportPos) const;
  // The column (row) under a viewport position, -1 past the last one.
  std::int32_t ColumnAt(int x) const;
  std::int32_t RowAt(int y) const;
  // The rectangle of a cell in viewport coordinates (empty when scrolled away).
  QRect CellRect(std::int32_t col, std::int32_t row) const;

  // The line moves a header drag would make, exposed because offscreen tests
  // cannot start a drag with mouse moves.
  void DragHeader(bool column, std::int32_t from, std::int32_t to);

  // Number of paint passes so far (tests and the timing tool read it).
  std::uint64_t PaintCount() const { return paintCount_; }
  QLineEdit* Editor() const { return editor_; }

  // The font the cells are written in: fixed pitch, less than 8 pixels a
  // character, since the documents size columns as 8 pixels a character and
  // align labels with blanks.
  static QFont CellFont();
  // A proportional face of the cell font's size, for labels (CellPaint).
  static QFont LabelFont();
  // The cell font at the present zoom (GridZoom.h).
  static QFont ZoomedCellFont();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class State { Normal, Selecting, MovingRow, MovingCol };
  // One visible line (column or row): its index, start and size in pixels.
  struct Span {
    std::int32_t index;
    int start;
    int size;
  };
  class TextBatch;

  // Where each column (row) begins on the screen, unscrolled, and where the
  // last one ends; remade when the model or the zoom changed.
  const std::vector<int>& Edges(LineKind lines) const;
  struct Axis;
  Axis ColAxis() const;
  Axis RowAxis() const;
  // The grid lines' width on the screen (at least a pixel where there are lines).
  int LineWidth() const;

  // The steps of one paint pass.
  std::vector<Span> VisibleSpans(LineKind lines) const;
  void PaintCells(QPainter& p, const QRect& area, const std::vector<Span>& cols,
                  const std::vector<Span>& rows, TextBatch& texts, const GridColours& colours);
  void PaintGridLines(QPainter& p, const std::vector<Span>& cols, const std::vector<Span>& rows,
                      const GridColours& colours) const;
  void PaintMoveMark(QPainter& p) const;

  std::int32_t FirstCol() const;
  std::int32_t FirstRow() const;
  // The viewport's size once the scroll bars the content needs are shown.
  QSize ViewportForScrolling() const;
  // The largest TopRow (LeftCol) that still fills the viewport.
  std::int32_t MaxTopRow() const;
  std::int32_t MaxLeftCol() const;
  std::int32_t LastVisibleRow() const;
  std::int32_t LastVisibleCol() const;
  void UpdateScrollBars();
  void ScrollIntoView(std::int32_t col, std::int32_t row);
  // Moves the focus (asking the handler); extend keeps the anchor and extends
  // the block with range selection.
  bool MoveFocus(std::int32_t col, std::int32_t row, bool extend);
  void ExtendTo(std::int32_t col, std::int32_t row);
  void UpdateEditor();
  void ShowEditor(const QString* initialText);
  void HideEditor();
  void EditorTextChanged(const QString& text);
  // The editor shows the cell's text again where the handler changed it.
  void ShowModelText();
  // False when the text was not stored (see GridHandler::CommitEdit).
  bool CommitEditor();
  void Finish();
  GridButton ButtonOf(Qt::MouseButton b) const;
  // A cell text as glyphs of the cell font, made once per distinct text: the
  // glyphs that are not blanks with their offsets from the text's left edge,
  // and its width. complex: the font lacks a glyph (another font must
  // stand in), so the text is drawn the ordinary way.
  struct PreparedText {
    QVector<quint32> glyphs;
    QVector<QPointF> offsets;
    qreal width = 0;
    bool complex = false;
  };
  const PreparedText& Prepare(const std::string& text);

  TStringGrid& model_;
  GridHandler* handler_;
  QLineEdit* editor_ = nullptr;
  std::uint64_t seenRevision_ = ~std::uint64_t{0};
  std::uint64_t paintCount_ = 0;
  State state_ = State::Normal;
  // The moving corner of the selected block; the focused cell is the fixed one.
  std::int32_t anchorCol_ = 1;
  std::int32_t anchorRow_ = 1;
  std::int32_t moveFrom_ = -1;
  std::int32_t movePos_ = -1;
  bool syncing_ = false;
  bool editorSyncing_ = false;
  bool committing_ = false;
  // The cell's text when its editor opened or its text was last stored, for
  // Escape.
  QString editorOriginal_;
  std::int32_t editorCol_ = -1;
  std::int32_t editorRow_ = -1;
  double zoom_ = 1;
  mutable std::vector<int> colEdges_, rowEdges_;
  mutable std::uint64_t edgesRevision_ = ~std::uint64_t{0};
  QRawFont rawFont_;
  std::unordered_map<std::string, PreparedText> textCache_;
};

}  // namespace zv
