#pragma once
// What the sub-windows of matrix documents and of plans share: their model's
// caption and window state applied to the sub-window, the frame a sub-window
// has around its grid, and the model's client size given to the grid.

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSize>

class QCloseEvent;
class QWidget;

namespace zv {

class TChildWindow;

// The sub-window of one child of the frame. Closing it is the model's
// decision: a close asked for by the user goes to RequestClose, and the
// window really closes only when the frame removes it.
class ChildSubWindow : public QMdiSubWindow {
 public:
  explicit ChildSubWindow(QWidget* parent = nullptr);
  // The model dropped the child: from now on the window must not touch it.
  void Detach() { detached_ = true; }
  bool Detached() const { return detached_; }

 protected:
  // The user asked to close the window (close box, system menu).
  virtual void RequestClose() = 0;
  void closeEvent(QCloseEvent* event) override;

  bool detached_ = false;
};

// Takes a window whose child the model dropped out of the frame's list and
// the document area, and deletes it once its events are done.
template <class Windows>
void RemoveChildWindow(QMdiArea& area, Windows& windows, ChildSubWindow* window) {
  window->Detach();
  for (auto it = windows.begin(); it != windows.end(); ++it)
    if (it->second == window) {
      windows.erase(it);
      break;
    }
  area.removeSubWindow(window);
  window->hide();
  window->deleteLater();
}

// The caption and the normal, minimised or maximised state of the model.
void ApplyCaptionAndState(QMdiSubWindow& window, const TChildWindow& model);
// What the window has beyond its grid now (title bar, borders); estimated
// before the first layout.
QSize FrameExtra(const QMdiSubWindow& window, const QWidget& grid);
// Resizes a window in the normal state so that its grid gets the model's
// client size (zoomed, GridZoom.h).
void ApplyClientSize(QMdiSubWindow& window, const QWidget& grid, const TChildWindow& model);

}  // namespace zv
