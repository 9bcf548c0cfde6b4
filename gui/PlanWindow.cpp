#include "PlanWindow.h"

#include <QCloseEvent>
#include <QToolButton>
#include <algorithm>

#include "ChildFrame.h"
#include "GridZoom.h"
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

QToolButton* MakeWidthButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setArrowType(arrow);
  b->setAutoRaise(false);
  b->setFocusPolicy(Qt::NoFocus);
  // A red frame and a red triangle, as the step column's title shows them.
  b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid red; color: red; }"));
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
  narrow_ = MakeWidthButton(grid_->viewport(), Qt::LeftArrow, "NarrowButton");
  widen_ = MakeWidthButton(grid_->viewport(), Qt::RightArrow, "WidenButton");
  connect(narrow_, &QToolButton::clicked, this, [this] { WidthButton(false); });
  connect(widen_, &QToolButton::clicked, this, [this] { WidthButton(true); });
  setWindowTitle(QString::fromStdString(plan_.Caption));
}

PlanWindow::~PlanWindow() {
  detached_ = true;
  disconnect(this, nullptr, nullptr, nullptr);
  grid_->SetHandler(nullptr);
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
