#include "PlanWindow.h"

#include <QCloseEvent>
#include <QPainter>
#include <QToolButton>
#include <algorithm>

#include "ChildFrame.h"
#include "GridZoom.h"
#include "GridColours.h"
#include "Plans/Plan.h"

namespace zv {

namespace {

TMouseButton ToPlan(GridButton b) {
  switch (b) {
    case GridButton::Right:
      return TMouseButton::mbRight;
    case GridButton::Middle:
      return TMouseButton::mbMiddle;
    default:
      return TMouseButton::mbLeft;
  }
}

// A width button as the step column's title shows it: a red frame with a red
// triangle pointing left (narrow) or right (widen), 10 pixels in from the
// sides and 2 and 3 pixels from the top and the bottom (in the grid's pixels,
// as large as the zoom makes them).
class WidthButton : public QToolButton {
 public:
  WidthButton(QWidget* parent, bool widen) : QToolButton(parent), widen_(widen) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRectF r = rect();
    const QColor face = CurrentGridColours().fixed;
    p.fillRect(rect(), isDown() ? face.darker(115) : face);
    p.setPen(QPen(Qt::red, 1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // The design's button is 38 pixels wide; its margins scale with it.
    const qreal unit = r.width() / 38.0;
    const qreal left = 10 * unit, right = r.width() - 10 * unit;
    const qreal top = 2 * unit, bottom = r.height() - 3 * unit, middle = (top + bottom) / 2;
    QPolygonF triangle;
    if (widen_)
      triangle << QPointF(left, top) << QPointF(right, middle) << QPointF(left, bottom);
    else
      triangle << QPointF(right, top) << QPointF(left, middle) << QPointF(right, bottom);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawPolygon(triangle);
  }

 private:
  bool widen_;
};

QToolButton* MakeWidthButton(QWidget* parent, bool widen, const char* name) {
  auto* b = new WidthButton(parent, widen);
  b->setObjectName(QString::fromLatin1(name));
  b->setFocusPolicy(Qt::NoFocus);
  b->hide();
  return b;
}

}  // namespace

PlanWindow::PlanWindow(TPlan& plan, std::function<void(const std::function<void()>&)> guard,
                       std::function<void()> after, QWidget* parent)
    : ChildSubWindow(parent), plan_(plan), guard_(std::move(guard)), after_(std::move(after)) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  grid_ = new GridWidget(plan_.SGrid, this, this);
  grid_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  grid_->setLineWidth(2);
  grid_->setMinimumSize(1, 1);
  grid_->installEventFilter(this);
  setWidget(grid_);
  setMinimumSize(1, 1);
  narrow_ = MakeWidthButton(grid_->viewport(), false, "NarrowButton");
  widen_ = MakeWidthButton(grid_->viewport(), true, "WidenButton");
  connect(narrow_, &QToolButton::clicked, this, [this] { WidthButton(false); });
  connect(widen_, &QToolButton::clicked, this, [this] { WidthButton(true); });
  setWindowTitle(QString::fromStdString(plan_.Caption));
}

PlanWindow::~PlanWindow() {
  detached_ = true;
  disconnect(this, nullptr, nullptr, nullptr);
  grid_->SetHandler(nullptr);
}

CellPaint PlanWindow::PaintCell(std::int32_t col, std::int32_t row, bool, bool) {
  CellPaint look;
  if (detached_ || row != 0) return look;
  // " Iter: 1" was made for a proportional font; in the cells' fixed-pitch
  // face it is wider than its column.
  if (col == 0) {
    look.painted = true;
    look.fill = CurrentGridColours().fixed;
    look.labelFont = true;
  }
  // The width buttons stand in the title cell instead of the title.
  if (col == TPerGrid::StepColumn && plan_.InInputMode()) {
    look.painted = true;
    look.fill = CurrentGridColours().fixed;
    look.text = false;
  }
  return look;
}

void PlanWindow::MouseDown(GridButton button, bool, std::int32_t col, std::int32_t row) {
  if (detached_) return;
  guard_([&] { plan_.SGridMouseDown(ToPlan(button), col, row); });
}

void PlanWindow::MouseUp(GridButton button, bool, std::int32_t col, std::int32_t row) {
  if (detached_) return;
  // The width buttons take their own clicks; a release elsewhere in the
  // title cell is no button's.
  guard_([&] { plan_.SGridMouseUp(ToPlan(button), col, row, -1); });
}

bool PlanWindow::SelectCell(std::int32_t col, std::int32_t row) {
  if (detached_) return false;
  bool allowed = false;
  guard_([&] { allowed = plan_.SGridSelectCell(col, row); });
  return allowed;
}

void PlanWindow::SetEditText(std::int32_t col, std::int32_t row, const std::string& text) {
  if (detached_) return;
  guard_([&] { plan_.SGridSetEditText(col, row, text); });
}

void PlanWindow::AfterGridEvent() {
  if (after_) after_();
}

void PlanWindow::WidthButton(bool widen) {
  if (detached_) return;
  const TPixelRect& r = widen ? plan_.WidenButton : plan_.NarrowButton;
  guard_([&] {
    plan_.SGridMouseUp(TMouseButton::mbLeft, TPerGrid::StepColumn, 0, (r.Left + r.Right) / 2);
  });
  if (after_) after_();
}

void PlanWindow::SyncFromModel() {
  if (detached_) return;
  applying_ = true;
  ApplyCaptionAndState(*this, plan_);
  applying_ = false;
  ApplyClientSize();
  grid_->Sync();
  PlaceButtons();
}

void PlanWindow::PlaceButtons() {
  // The buttons sit in the step column's title cell, where the plan computed
  // them, and show only in input mode within the column's width limits.
  const bool input = plan_.InInputMode();
  const QRect cell = grid_->CellRect(TPerGrid::StepColumn, 0);
  auto place = [&](QToolButton* b, const TPixelRect& r, bool shown) {
    shown = shown && input && !cell.isEmpty();
    if (shown) {
      // The rectangles are in the grid's pixels from the left of its first
      // column; the cell's rectangle tells where that column is now.
      // Both are in the grid's pixels, shown zoomed.
      const int origin =
          cell.left() - Zoomed(plan_.SGrid.ColWidth(0) + plan_.SGrid.GridLineWidth() +
                               plan_.SGrid.ColWidth(1) + plan_.SGrid.GridLineWidth());
      b->setGeometry(origin + Zoomed(r.Left), Zoomed(r.Top), Zoomed(r.Right - r.Left + 1),
                     Zoomed(r.Bottom - r.Top + 1));
    }
    if (b->isVisible() != shown) b->setVisible(shown);
  };
  place(narrow_, plan_.NarrowButton, plan_.NarrowShown());
  place(widen_, plan_.WidenButton, plan_.WidenShown());
}

void PlanWindow::ApplyClientSize() {
  applying_ = true;
  zv::ApplyClientSize(*this, *grid_, plan_);
  applying_ = false;
}

bool PlanWindow::eventFilter(QObject* watched, QEvent* event) {
  // A size the user gave: the plan fits the window to its grid again.
  if (watched == grid_ && event->type() == QEvent::Resize && !applying_ && !detached_ &&
      !isMinimized()) {
    const QSize now(Unzoomed(grid_->width()), Unzoomed(grid_->height()));
    if (now.width() != plan_.ClientWidth || now.height() != plan_.ClientHeight) {
      plan_.ClientWidth = now.width();
      plan_.ClientHeight = now.height();
      if (!isMaximized()) guard_([&] { plan_.FormResize(); });
      ApplyClientSize();
    }
  }
  return ChildSubWindow::eventFilter(watched, event);
}

}  // namespace zv
