/*
 * Keeps one zoom percentage for the whole program, converts lengths between grid and screen pixels
 * by it, and binds the zoom keys. A key press picks a neighbouring level or 100, stores it, runs
 * the caller's callback and then pulls child windows back into their area. Screen lengths computed
 * before a change are stale after it.
 */
#include "GridZoom.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zv {

namespace {

int zoomPercent = 100;
QSettings* zoomSettings = nullptr;

}  // namespace

int GridZoomPercent() { return zoomPercent; }

double GridZoom() { return zoomPercent / 100.0; }

bool SetGridZoomPercent(int percent) {
  int level = 100;
  // The strict comparison keeps the lower level on a tie: 225 is 25 away from both 200 and 250 and
  // becomes 200.
  for (int candidate : GridZoomLevels)
    if (std::abs(candidate - percent) < std::abs(level - percent)) level = candidate;
  if (level == zoomPercent) return false;
  zoomPercent = level;
  if (zoomSettings) zoomSettings->setValue(QLatin1String(GridZoomKey), level);
  return true;
}

int SteppedGridZoom(int step) {
  if (step == 0) return 100;
  // k stops at the present level: at 150 it is 2, so +1 gives 175 and -1 gives 125. At either end
  // the level stays.
  std::size_t k = 0;
  while (k + 1 < GridZoomLevels.size() && GridZoomLevels[k] < zoomPercent) ++k;
  if (step > 0 && k + 1 < GridZoomLevels.size()) ++k;
  if (step < 0 && k > 0) --k;
  return GridZoomLevels[k];
}

void RememberGridZoom(QSettings* settings) {
  // Cleared while reading, so that the rounded level is not written back: a stored 160 gives 150
  // here and stays 160 in the settings.
  zoomSettings = nullptr;
  if (settings) {
    bool ok = false;
    const int stored = settings->value(QLatin1String(GridZoomKey)).toInt(&ok);
    // A value that is no zoom leaves 100 %.
    if (ok) SetGridZoomPercent(stored);
  }
  zoomSettings = settings;
}

int Zoomed(int gridPixels) { return int(std::lround(gridPixels * GridZoom())); }

// At 125 %, 3 grid pixels become 4 on the screen (3.75), and 4 come back as 3 (3.2).
int Unzoomed(int screenPixels) { return int(std::lround(screenPixels / GridZoom())); }

int UnzoomedWithin(int screenPixels) {
  int grid = int(std::floor(screenPixels / GridZoom()));
  while (grid > 0 && Zoomed(grid) > screenPixels) --grid;
  return grid;
}

QList<QKeySequence> ZoomInKeys() {
  // Plus is Shift and the equals key on many keyboards: both are taken.
  return {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)};
}

QList<QKeySequence> ZoomOutKeys() { return {QKeySequence(Qt::CTRL | Qt::Key_Minus)}; }

QKeySequence ZoomResetKeys() { return QKeySequence(Qt::CTRL | Qt::Key_0); }

namespace {

// Windows grown by the zoom are moved up and left as far as they reach past
// the document area (their sizes are the documents').
void KeepWithinArea(QWidget& window) {
  for (QMdiArea* area : window.findChildren<QMdiArea*>()) {
    const QRect room = area->viewport()->rect();
    for (QMdiSubWindow* sub : area->subWindowList()) {
      if (sub->isMinimized() || sub->isMaximized() || !sub->isVisible()) continue;
      QPoint p = sub->pos();
      // The inner max keeps the upper bound from falling below the lower, which std::clamp
      // requires; a window wider than the area goes to its left edge.
      p.setX(
          std::clamp(p.x(), room.left(), std::max(room.left(), room.right() + 1 - sub->width())));
      p.setY(
          std::clamp(p.y(), room.top(), std::max(room.top(), room.bottom() + 1 - sub->height())));
      if (p != sub->pos()) sub->move(p);
    }
  }
}

}  // namespace

void InstallZoomKeys(QWidget& window, std::function<void()> changed) {
  auto add = [&](const QKeySequence& keys, int step) {
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [&window, changed, step] {
      if (!SetGridZoomPercent(SteppedGridZoom(step))) return;
      // Runs before the windows are moved, since it may resize them.
      if (changed) changed();
      KeepWithinArea(window);
    });
  };
  for (const QKeySequence& keys : ZoomInKeys()) add(keys, +1);
  for (const QKeySequence& keys : ZoomOutKeys()) add(keys, -1);
  add(ZoomResetKeys(), 0);
}

}  // namespace zv
