#include "MatrixWindow.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "ChildFrame.h"
#include "GridZoom.h"
#include "MatrixPaint.h"
#include "Matrixs/Matrix.h"

namespace zv {

namespace {

TMouseButton ToDocument(GridButton b) {
  switch (b) {
    case GridButton::Right:
      return TMouseButton::mbRight;
    case GridButton::Middle:
      return TMouseButton::mbMiddle;
    default:
      return TMouseButton::mbLeft;
  }
}

}  // namespace

MatrixWindow::MatrixWindow(TMatrix& document,
                           std::function<void(const std::function<void()>&)> guard,
                           std::function<void()> after, QWidget* parent)
    : ChildSubWindow(parent),
      document_(document),
      guard_(std::move(guard)),
      after_(std::move(after)),
      painter_(document) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  grid_ = new GridWidget(document_.SGrid, this, this);
  // The grid's border is 2 pixels, as the document's window fitting assumes.
  grid_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  grid_->setLineWidth(2);
  grid_->installEventFilter(this);
  // A window fitted to a small grid may be narrower than its title bar: the
  // document decides its size, not the title's length.
  grid_->setMinimumSize(1, 1);
  setWidget(grid_);
  setMinimumSize(1, 1);
  setWindowTitle(QString::fromStdString(document_.Caption));
}

MatrixWindow::~MatrixWindow() {
  detached_ = true;
  disconnect(this, nullptr, nullptr, nullptr);
  grid_->SetHandler(nullptr);
}

void MatrixWindow::BeginPaint() {
  if (!detached_) painter_.BeginPaint();
}

CellPaint MatrixWindow::PaintCell(std::int32_t col, std::int32_t row, bool selected, bool focused) {
  if (detached_) return {};
  return painter_.PaintCell(col, row, selected, focused);
}

void MatrixWindow::MouseDown(GridButton button, bool shift, std::int32_t col, std::int32_t row) {
  if (detached_) return;
  guard_([&] { document_.SGridMouseDown(ToDocument(button), shift, col, row); });
}

void MatrixWindow::MouseUp(GridButton button, bool shift, std::int32_t col, std::int32_t row) {
  if (detached_) return;
  guard_([&] { document_.SGridMouseUp(ToDocument(button), shift, col, row); });
}

bool MatrixWindow::SelectCell(std::int32_t col, std::int32_t row) {
  if (detached_) return false;
  // An error while the cell is stored (shown by the guard) keeps the focus.
  bool allowed = false;
  guard_([&] { allowed = document_.SGridSelectCell(col, row); });
  return allowed;
}

void MatrixWindow::SetEditText(std::int32_t col, std::int32_t row, const std::string& text) {
  if (detached_) return;
  guard_([&] { document_.SGridSetEditText(col, row, text); });
}

void MatrixWindow::ColumnMoved(std::int32_t from, std::int32_t to) {
  if (detached_) return;
  guard_([&] { document_.DragColumn(from, to); });
}

void MatrixWindow::RowMoved(std::int32_t from, std::int32_t to) {
  if (detached_) return;
  guard_([&] { document_.DragRow(from, to); });
}

void MatrixWindow::DblClick() {
  if (detached_) return;
  guard_([&] { document_.SGridDblClick(); });
}

bool MatrixWindow::CommitEdit() {
  if (detached_) return false;
  bool stored = false;
  guard_([&] {
    document_.CommitCellEdit();
    stored = true;
  });
  return stored;
}

void MatrixWindow::AfterGridEvent() {
  if (after_) after_();
}

void MatrixWindow::SyncFromModel() {
  if (detached_) return;
  applying_ = true;
  ApplyCaptionAndState(*this, document_);
  applying_ = false;
  ApplyClientSize();
  grid_->Sync();
  // A grid of another shape (a new matrix in the buffer, lines inserted) or
  // of other cell sizes (the options dialog's widths and heights, the
  // structure view and back) gets its window fitted again, larger or
  // smaller; a minimised window is fitted when it is shown.
  const QSize shape(document_.SGrid.ColCount(), document_.SGrid.RowCount());
  if (fittedShape_.isValid() && (shape != fittedShape_ || CellLook() != fittedLook_)) {
    fittedShape_ = shape;
    fittedLook_ = CellLook();
    if (!DocumentArea().isEmpty()) FitToGrid(DocumentArea());
  }
  if (fitPending_ && !isMinimized() && !DocumentArea().isEmpty()) FitToGrid(DocumentArea());
}

QSize MatrixWindow::FrameExtra() const { return zv::FrameExtra(*this, *grid_); }

void MatrixWindow::ApplyClientSize() {
  applying_ = true;
  zv::ApplyClientSize(*this, *grid_, document_);
  applying_ = false;
}

void MatrixWindow::FitToGrid(const QRect& area, std::optional<QPoint> at) {
  if (detached_) return;
  if (isMinimized() || isMaximized()) {
    // Fitted when it is shown again.
    fitPending_ = isMinimized();
    return;
  }
  fitPending_ = false;
  const QSize extra = FrameExtra();
  // The document's sizes are in the grid's pixels, the area's on the screen:
  // the room is the most whose zoomed size fits.
  const QSize screenRoom = (area.size() - extra).expandedTo(QSize(1, 1));
  const QSize room(std::max(1, UnzoomedWithin(screenRoom.width())),
                   std::max(1, UnzoomedWithin(screenRoom.height())));
  // As large as the whole grid with room for a scroll bar, within the area;
  // then the document's own fitting takes away what the grid does not need.
  const TStringGrid& grid = document_.SGrid;
  const int lines = 2 * grid.GridLineWidth() + 2;
  // The scroll bar is as wide at every zoom.
  const int bar =
      std::max(16, int(std::ceil(grid_->verticalScrollBar()->sizeHint().width() / GridZoom())));
  document_.ClientWidth = std::min(room.width(), grid.TotalWidth() + lines + bar);
  document_.ClientHeight = std::min(room.height(), grid.TotalHeight() + lines + bar);
  guard_([&] { document_.FormResize(); });
  KeepMinimumClient(room);
  ApplyClientSize();
  // Wholly within the area, moved up and left where it would reach past it.
  QPoint p = at.value_or(pos());
  p.setX(std::clamp(p.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
  p.setY(std::clamp(p.y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
  if (p != pos()) move(p);
  fittedShape_ = QSize(grid.ColCount(), grid.RowCount());
  fittedLook_ = CellLook();
}

std::array<int, 4> MatrixWindow::CellLook() const {
  return {document_.FildWidth, document_.FildHeight, document_.SGrid.GridLineWidth(),
          int(document_.AutoWidth)};
}

QSize MatrixWindow::MinimumClient() const {
  // The title with the title bar's icon and its three buttons beside it.
  const int button = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  const int title = fontMetrics().horizontalAdvance(windowTitle()) + 4 * button + 12;
  const int width = std::max(1, UnzoomedWithin(title - FrameExtra().width()));
  // The header row and two rows of the usual height.
  return QSize(width, 3 * 19);
}

void MatrixWindow::KeepMinimumClient(const QSize& room) {
  const QSize least = MinimumClient().boundedTo(room);
  document_.ClientWidth = std::max<int>(document_.ClientWidth, least.width());
  document_.ClientHeight = std::max<int>(document_.ClientHeight, least.height());
}

QRect MatrixWindow::DocumentArea() const {
  return parentWidget() ? parentWidget()->rect() : QRect();
}

void MatrixWindow::TakeClientSize() {
  if (detached_ || isMinimized()) return;
  // The screen's size back in the grid's pixels.
  const QSize now(Unzoomed(grid_->width()), Unzoomed(grid_->height()));
  if (now.width() == document_.ClientWidth && now.height() == document_.ClientHeight) return;
  document_.ClientWidth = now.width();
  document_.ClientHeight = now.height();
  if (isMaximized()) return;
  // The document's own resize handler fits the window to a smaller grid.
  guard_([&] { document_.FormResize(); });
  KeepMinimumClient(now.expandedTo(MinimumClient()));
  ApplyClientSize();
}

bool MatrixWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::Resize && !applying_) TakeClientSize();
  return ChildSubWindow::eventFilter(watched, event);
}

}  // namespace zv
