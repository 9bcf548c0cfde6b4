#pragma once
// The child window of one calculation plan: a QMdiSubWindow around a grid
// widget that shows the plan's grid (row labels, messages, steps) and hands
// its gestures to the plan's handlers, with the two buttons that narrow and
// widen the step column in input mode. The plan belongs to the main-window
// model; the window only points at it and is closed by the frame when the
// model drops the plan.

#include <functional>

#include "ChildFrame.h"
#include "GridWidget.h"

class QToolButton;

namespace zv {

class TPlan;

class PlanWindow : public ChildSubWindow, public GridHandler {
  Q_OBJECT
 public:
  // guard runs a gesture's work and sends any error to the one error handler;
  // after runs when a gesture has been handled (the frame's idle pass and sync).
  PlanWindow(TPlan& plan, std::function<void(const std::function<void()>&)> guard,
             std::function<void()> after, QWidget* parent = nullptr);
  ~PlanWindow() override;

  TPlan& Plan() const { return plan_; }
  GridWidget* Grid() const { return grid_; }
  QToolButton* NarrowButton() const { return narrow_; }
  QToolButton* WidenButton() const { return widen_; }

  // Brings caption, state, size, grid and the width buttons in line with the
  // plan; the grid is scrolled where the plan's current step put it.
  void SyncFromModel();

  // GridHandler: the plan's grid handlers; the plan's own painting of the
  // corner cell and, in input mode, of the step column's title cell, where
  // the width buttons stand instead of the title.
  CellPaint PaintCell(std::int32_t col, std::int32_t row, bool selected, bool focused) override;
  void MouseDown(GridButton button, bool shift, std::int32_t col, std::int32_t row) override;
  void MouseUp(GridButton button, bool shift, std::int32_t col, std::int32_t row) override;
  bool SelectCell(std::int32_t col, std::int32_t row) override;
  void SetEditText(std::int32_t col, std::int32_t row, const std::string& text) override;
  void AfterGridEvent() override;

 signals:
  // The user asked to close the window; the frame asks the model.
  void CloseRequested(PlanWindow* window);

 protected:
  void RequestClose() override { emit CloseRequested(this); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyClientSize();
  void PlaceButtons();
  // A press of a width button is the plan's release of the left button at
  // that horizontal position of the step column's title cell.
  void WidthButton(bool widen);

  TPlan& plan_;
  std::function<void(const std::function<void()>&)> guard_;
  std::function<void()> after_;
  GridWidget* grid_;
  QToolButton* narrow_;
  QToolButton* widen_;
  bool applying_ = false;
  friend class PlanWindows;
};

}  // namespace zv
