#pragma once
// The plan windows of the frame: one PlanWindow per plan of the main-window
// model, added and removed as the model's plans come and go, and the run of a
// plan kept alive on the desktop.
//
// A run (F8) executes steps one after another inside one command. Between two
// steps the model asks ContinueRun: the windows are brought in line with the
// model now and then and the event queue is worked off, so the program stays
// painted; meanwhile the user's input is held back, except Escape, F8 and a
// press of the run button, each of which ends the run after the step in hand.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <unordered_set>

class QMdiArea;
class QMdiSubWindow;

namespace zv {

class PlanWindow;
class TPlan;
class Tsimply;

class PlanWindows : public QObject {
  Q_OBJECT
 public:
  PlanWindows(Tsimply& model, QMdiArea* mdi,
              std::function<void(const std::function<void()>&)> guard, std::function<void()> sync,
              QObject* parent = nullptr);
  ~PlanWindows() override;

  PlanWindow* WindowOf(const TPlan* plan) const;
  // Windows for new plans, at most `room` of them (the rest are listed, and
  // the active plan always gets its window), none for plans the model dropped.
  void SyncFrame(std::size_t room);
  // The plan windows the document area holds.
  std::size_t WindowCount() const { return windows_.size(); }
  // Every plan window in line with its plan; after a run, the input is let
  // through again.
  void SyncAll();
  // A sub-window became active: when it is a plan's, the model's active child
  // follows (unless the model made it active); true when it was a plan's.
  bool Activated(QMdiSubWindow* sub, bool fromModel);
  // A run is going on (the model is between two of its steps).
  bool Running() const { return depth_ > 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ContinueRun(TPlan& plan);
  void Add(TPlan* plan);
  void Remove(PlanWindow* window);

  Tsimply& model_;
  QMdiArea* mdi_;
  std::function<void(const std::function<void()>&)> guard_;
  std::function<void()> sync_;
  std::map<const TPlan*, QPointer<PlanWindow>> windows_;
  // Plans that came when the area was full: listed, no window until active.
  std::unordered_set<const TPlan*> listed_;
  int depth_ = 0;          // > 0 inside ContinueRun
  bool holding_ = false;   // the input filter is installed (a run began)
  bool stop_ = false;      // the user asked the run to end
  QElapsedTimer painted_;  // since the windows were last brought in line
};

}  // namespace zv
