#include "GridZoom.h"

#include <QSettings>
#include <QShortcut>
#include <QWidget>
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
  for (int candidate : GridZoomLevels)
    if (std::abs(candidate - percent) < std::abs(level - percent)) level = candidate;
  if (level == zoomPercent) return false;
  zoomPercent = level;
  if (zoomSettings) zoomSettings->setValue(QLatin1String(GridZoomKey), level);
  return true;
}

int SteppedGridZoom(int step) {
  if (step == 0) return 100;
  std::size_t k = 0;
  while (k + 1 < GridZoomLevels.size() && GridZoomLevels[k] < zoomPercent) ++k;
  if (step > 0 && k + 1 < GridZoomLevels.size()) ++k;
  if (step < 0 && k > 0) --k;
  return GridZoomLevels[k];
}

void RememberGridZoom(QSettings* settings) {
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

void InstallZoomKeys(QWidget& window, std::function<void()> changed) {
  auto add = [&](const QKeySequence& keys, int step) {
    auto* shortcut = new QShortcut(keys, &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, [changed, step] {
      if (SetGridZoomPercent(SteppedGridZoom(step)) && changed) changed();
    });
  };
  for (const QKeySequence& keys : ZoomInKeys()) add(keys, +1);
  for (const QKeySequence& keys : ZoomOutKeys()) add(keys, -1);
  add(ZoomResetKeys(), 0);
}

}  // namespace zv
