#pragma once
// The frame of the desktop program: a QMainWindow with a QMdiArea that mirrors
// the main-window model Tsimply. The model owns the documents and decides
// everything (commands and their states, status texts, the buffer, views,
// errors, quitting); this window shows the model and passes the user's
// gestures to it. The idle pass runs whenever the event queue empties.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <unordered_set>

#include "MainUnit/MainWindow.h"

class QMdiArea;
class QMdiSubWindow;

namespace zv {

class CommandBars;
class HistoryDock;
class MatrixWindow;
class PlanWindows;
class QtDesktop;
class StatusPanel;

class MainWindowQt : public QMainWindow {
  Q_OBJECT
 public:
  // The most child windows the document area holds as windows of their own.
  // The area's cost of each window it adds grows with the windows it holds
  // already (its placement, raising and activation go over all of them), and
  // among more than a couple of hundred overlapping windows a user finds none
  // by eye. Past this number the documents of a workspace stay in the window
  // list without a window; the one made active gets its window then. Every
  // document is open in the model all the same, saved, asked about on
  // closing and quitting.
  static constexpr std::size_t AreaWindowLimit = 200;
  // The most windows the window menu names; a longer list ends in an entry
  // that opens the list of them all (WindowListDialog).
  static constexpr std::size_t WindowMenuLimit = 40;

  explicit MainWindowQt(QtDesktop& desktop, QWidget* parent = nullptr);
  ~MainWindowQt() override;

  Tsimply& Model() { return model_; }
  QMdiArea* MdiArea() const { return mdi_; }
  CommandBars* Bars() const { return bars_; }
  StatusPanel* Status() const { return status_; }
  // The child window of a document, or nullptr (also for a document kept in
  // the window list only, see AreaWindowLimit).
  MatrixWindow* WindowOf(const TMatrix* document) const;
  // The plan windows (each plan's window, and the runs of plans).
  PlanWindows* PlanWindowList() const { return plans_; }
  // The step history panel of the active document (hidden at start).
  HistoryDock* History() const { return history_; }

  // Runs a command by its entry or button name, as its menu entry does.
  void RunCommand(const QString& name);
  // Runs work of the model and hands every error to the model's one error
  // handler (the silent abort ends there too).
  void Guard(const std::function<void()>& work);
  // The idle pass: the model's AppIdle, then the widgets brought in line.
  void IdlePass();
  // Brings every widget in line with the model (no idle work of the model).
  void SyncWithModel();
  // Number of idle passes run so far.
  std::uint64_t IdlePasses() const { return idlePasses_; }

  // Window arrangement of the window menu.
  void TileWindows();
  void CascadeWindows();
  void ArrangeIcons();
  // The window menu's last entry for a long list: every window listed, the
  // one chosen brought to the front.
  void ChooseWindowFromList();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The user's keys and clicks end the hint line's word on a clipboard text
  // that was not taken.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SyncFrame();
  void SyncCommands();
  void SyncStatus();
  void AddWindow(TMatrix* document);
  void PlaceNewWindow(QMdiSubWindow* window);
  void RemoveWindow(MatrixWindow* window);
  void SubWindowActivated(QMdiSubWindow* window);
  void FillWindowList();
  // The child (still open) made the active one, shown again if minimised.
  void BringChildToFront(TChildWindow* child);
  void ApplicationActivated();

  QtDesktop& desktop_;
  Tsimply model_;
  QMdiArea* mdi_ = nullptr;
  CommandBars* bars_ = nullptr;
  StatusPanel* status_ = nullptr;
  PlanWindows* plans_ = nullptr;
  HistoryDock* history_ = nullptr;
  std::map<const TMatrix*, QPointer<MatrixWindow>> windows_;
  // Documents that came when the area was full: open, listed, no window yet.
  std::unordered_set<const TMatrix*> listed_;
  std::uint64_t seenFrame_ = ~std::uint64_t{0};
  std::uint64_t idlePasses_ = 0;
  bool inIdle_ = false;
  bool syncing_ = false;
  bool activatingFromModel_ = false;
};

}  // namespace zv
