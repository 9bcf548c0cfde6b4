#pragma once
// What the sub-windows of matrix documents and of plans share: their model's
// caption and window state applied to the sub-window, the frame a sub-window
// has around its grid, and the model's client size given to the grid.

#include <QSize>

class QMdiSubWindow;
class QWidget;

namespace zv {

class TChildWindow;

// The caption and the normal, minimised or maximised state of the model.
void ApplyCaptionAndState(QMdiSubWindow& window, const TChildWindow& model);
// What the window has beyond its grid now (title bar, borders); estimated
// before the first layout.
QSize FrameExtra(const QMdiSubWindow& window, const QWidget& grid);
// Resizes a window in the normal state so that its grid gets the model's
// client size.
void ApplyClientSize(QMdiSubWindow& window, const QWidget& grid, const TChildWindow& model);

}  // namespace zv
