#include "ChildFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <algorithm>

#include "GridZoom.h"
#include "Matrixs/ChildWindow.h"

namespace zv {

void ApplyCaptionAndState(QMdiSubWindow& w, const TChildWindow& model) {
  const QString caption = QString::fromStdString(model.Caption);
  if (w.windowTitle() != caption) w.setWindowTitle(caption);
  switch (model.WindowState) {
    case TWindowState::wsMinimized:
      if (!w.isMinimized()) w.showMinimized();
      break;
    case TWindowState::wsMaximized:
      if (!w.isMaximized()) w.showMaximized();
      break;
    case TWindowState::wsNormal:
      if (w.isMinimized() || w.isMaximized()) w.showNormal();
      break;
  }
}

QSize FrameExtra(const QMdiSubWindow& w, const QWidget& grid) {
  QSize extra = w.size() - grid.size();
  if (!w.isVisible() || extra.width() <= 0 || extra.height() <= 0) {
    const int border = w.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &w);
    const int title = w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w);
    // Borders left and right, but title bar and one border vertically: border 4 and title 20 give
    // 8 by 24.
    extra = QSize(2 * border, title + border);
  }
  return extra;
}

void ApplyClientSize(QMdiSubWindow& w, const QWidget& grid, const TChildWindow& model) {
  if (w.isMinimized() || w.isMaximized()) return;
  // The model's size is in the grid's pixels; the screen shows it zoomed.
  const QSize want(std::max<int>(Zoomed(model.ClientWidth), 1),
                   std::max<int>(Zoomed(model.ClientHeight), 1));
  if (grid.size() == want) return;
  w.resize(want + FrameExtra(w, grid));
  // A visible window lays its grid out at once; correct an estimate that was off.
  if (w.isVisible() && grid.size() != want) w.resize(w.size() + (want - grid.size()));
}

ChildSubWindow::ChildSubWindow(QWidget* parent) : QMdiSubWindow(parent) {
  // The sub-window's system menu binds the platform's close keys (Ctrl+F4,
  // Ctrl+W) to its own actions, while the frame's command rows own those keys
  // (close the window, swap two lines); Qt runs neither action of a key bound
  // twice. The entries stay in the menu and close through closeEvent.
  if (QMenu* menu = systemMenu())
    for (QAction* action : menu->actions()) action->setShortcuts({});
}

void ChildSubWindow::closeEvent(QCloseEvent* event) {
  if (detached_) {
    event->accept();
    return;
  }
  // Ignored first, so the window stays open whatever the model decides; only a detached one
  // accepts the event.
  event->ignore();
  RequestClose();
}

}  // namespace zv
