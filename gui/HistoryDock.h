#pragma once
// The step history of the active matrix document in a dock panel beside the
// document area: a line per state of its undo archive with the step that led
// to it, the state shown highlighted. A click on a line goes to that state
// through the archive's own undo and redo, as the archive commands do. The
// panel is shown and hidden by its own toggle action (HistoryToggle), which
// the frame puts beside its menus; the command table is not touched.

#include <QDockWidget>
#include <cstdint>
#include <functional>

class QListWidget;
class QToolButton;

namespace zv {

class TMatrix;

class HistoryDock : public QDockWidget {
  Q_OBJECT
 public:
  // guard runs work of the model and hands errors to the one error handler;
  // after brings the frame in line with the model.
  HistoryDock(std::function<void(const std::function<void()>&)> guard, std::function<void()> after,
              QWidget* parent = nullptr);

  // Shows the history of this document (none: an empty panel). Cheap when
  // neither the document nor its archive changed.
  void Sync(TMatrix* active);
  QListWidget* List() const { return list_; }
  // A check button for the corner of the menu bar with the dock's toggle
  // action.
  QToolButton* MakeToggleButton(QWidget* parent);

 private:
  void Clicked(int row);

  std::function<void(const std::function<void()>&)> guard_;
  std::function<void()> after_;
  QListWidget* list_;
  TMatrix* document_ = nullptr;
  std::uint64_t seen_ = ~std::uint64_t{0};
  bool rebuilding_ = false;
};

}  // namespace zv
