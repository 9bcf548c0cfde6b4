#pragma once
// The child window of one matrix document: a QMdiSubWindow around the grid
// widget. It renders what the document holds (caption, window state, client
// size, grid) and hands the grid's gestures to the document's handlers. The
// document belongs to the main-window model; the window only points at it and
// is closed by the frame when the model drops the document.

#include <array>
#include <functional>
#include <optional>

#include "ChildFrame.h"
#include "GridWidget.h"
#include "MatrixPaint.h"

namespace zv {

class TMatrix;

class MatrixWindow : public ChildSubWindow, public GridHandler {
  Q_OBJECT
 public:
  // guard runs a gesture's work and sends any error to the one error handler;
  // after runs when a gesture has been handled (the frame's idle pass and sync).
  MatrixWindow(TMatrix& document, std::function<void(const std::function<void()>&)> guard,
               std::function<void()> after, QWidget* parent = nullptr);

  // The base window still reports state changes while it is taken down; no
  // one may hear them then.
  ~MatrixWindow() override;

  TMatrix& Document() const { return document_; }
  GridWidget* Grid() const { return grid_; }

  // Brings caption, state, size and grid in line with the document.
  void SyncFromModel();
  // Fits the window to its grid within area (in its parent's coordinates):
  // as large as shows the whole grid, as far as the area allows, then as the
  // document's own fitting (FormResize) shrinks it; placed at `at` (or where
  // it is) and moved up and left where it would reach past the area. A
  // minimised window is fitted when it is shown again.
  void FitToGrid(const QRect& area, std::optional<QPoint> at = std::nullopt);
  // The visible document area the window lives in (its parent's rectangle).
  QRect DocumentArea() const;
  // The least client size (in the grid's pixels) a window is fitted to.
  QSize MinimumClient() const;

  // GridHandler: the document's grid handlers.
  void BeginPaint() override;
  CellPaint PaintCell(std::int32_t col, std::int32_t row, bool selected, bool focused) override;
  void MouseDown(GridButton button, bool shift, std::int32_t col, std::int32_t row) override;
  void MouseUp(GridButton button, bool shift, std::int32_t col, std::int32_t row) override;
  bool SelectCell(std::int32_t col, std::int32_t row) override;
  void SetEditText(std::int32_t col, std::int32_t row, const std::string& text) override;
  void ColumnMoved(std::int32_t from, std::int32_t to) override;
  void RowMoved(std::int32_t from, std::int32_t to) override;
  void DblClick() override;
  bool CommitEdit() override;
  void AfterGridEvent() override;

 signals:
  // The user asked to close the window (close box, system menu); the frame
  // asks the model, which decides (the buffer only minimises).
  void CloseRequested(MatrixWindow* window);

 protected:
  void RequestClose() override { emit CloseRequested(this); }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyClientSize();
  // What the window has beyond its grid (title bar and borders).
  QSize FrameExtra() const;
  // The document's window handler for a size given by the user.
  void TakeClientSize();
  // The least client size (in the grid's pixels) a window is fitted to: its
  // title readable, and room for a few rows, however small its grid (a 1 x 1
  // result, a view, the structure view of low rows); KeepMinimumClient
  // raises the document's client size to it, within room.
  void KeepMinimumClient(const QSize& room);
  // What of the document's settings decides the cells' sizes.
  std::array<int, 4> CellLook() const;

  TMatrix& document_;
  std::function<void(const std::function<void()>&)> guard_;
  std::function<void()> after_;
  GridWidget* grid_;
  MatrixGridPainter painter_;
  bool applying_ = false;
  bool fitPending_ = false;
  // The grid's columns and rows when the window was last fitted (invalid
  // before the first fitting).
  QSize fittedShape_;
  std::array<int, 4> fittedLook_{};
  friend class MainWindowQt;
};

}  // namespace zv
