/*
 * Keeps at most one window for each plan of the model and lets a long run stay painted and
 * stoppable. SyncFrame compares the window map with the model's plans and adds or removes windows;
 * SyncAll refreshes those that stand. During a run the model calls ContinueRun through RunHook,
 * which raises depth_ while it works off events, and eventFilter holds input back only while
 * depth_ is above zero. stop_ carries the user's wish from the filter to ContinueRun's result.
 */
#include "PlanWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <algorithm>

#include "MainUnit/MainWindow.h"
#include "PlanWindow.h"

namespace zv {

namespace {

// How often a run brings the windows in line (milliseconds).
constexpr int kRunPaintInterval = 40;

}  // namespace

PlanWindows::PlanWindows(Tsimply& model, QMdiArea* mdi,
                         std::function<void(const std::function<void()>&)> guard,
                         std::function<void()> sync, QObject* parent)
    : QObject(parent), model_(model), mdi_(mdi), guard_(std::move(guard)), sync_(std::move(sync)) {
  model_.RunHook = [this](TPlan& plan) { return ContinueRun(plan); };
}

PlanWindows::~PlanWindows() {
  // The hook captures this object, so it is cleared first; a later call from the model would reach
  // a destroyed object.
  model_.RunHook = nullptr;
  if (holding_) qApp->removeEventFilter(this);
  // The windows go before the model frees the plans they show.
  for (auto& [plan, window] : windows_)
    if (window) {
      window->Detach();
      delete window.data();
    }
}

PlanWindow* PlanWindows::WindowOf(const TPlan* plan) const {
  const auto it = windows_.find(plan);
  return it == windows_.end() ? nullptr : it->second.data();
}

void PlanWindows::SyncFrame(std::size_t room) {
  const std::vector<TPlan*> plans = model_.Plans();
  const std::unordered_set<const TPlan*> present(plans.begin(), plans.end());
  std::vector<PlanWindow*> gone;
  // Remove is handed windows_ itself, so the windows to drop are collected first and the map stays
  // unchanged under this loop.
  for (auto& [plan, window] : windows_)
    if (window && !present.count(plan)) gone.push_back(window);
  for (PlanWindow* w : gone) w->Detach();
  for (PlanWindow* w : gone) Remove(w);
  // A window destroyed elsewhere leaves a null QPointer. Its entry must go, or the count test
  // below would take the plan for one that still has a window.
  for (auto it = windows_.begin(); it != windows_.end();)
    it = it->second ? std::next(it) : windows_.erase(it);
  std::erase_if(listed_, [&](const TPlan* plan) { return !present.count(plan); });
  const TPlan* active = model_.ActivePlan();
  for (TPlan* plan : plans) {
    if (windows_.count(plan)) continue;
    // With room 1, new plans A and B and an active C, A gets a window, B is listed and C gets one
    // although room is 0. B stays listed, even when room returns, until it is active.
    if (plan == active || (!listed_.count(plan) && room > 0)) {
      listed_.erase(plan);
      Add(plan);
      if (room > 0) --room;
    } else {
      listed_.insert(plan);
    }
  }
}

void PlanWindows::SyncAll() {
  for (auto& [plan, window] : windows_)
    if (window) window->SyncFromModel();
  // A sync made from inside ContinueRun has depth_ above zero and must leave the filter in place
  // for the rest of the run.
  if (holding_ && depth_ == 0) {
    // The run is over: the user's input goes through again.
    qApp->removeEventFilter(this);
    holding_ = false;
  }
}

void PlanWindows::Add(TPlan* plan) {
  auto* window = new PlanWindow(*plan, guard_, sync_);
  window->setObjectName(QString::fromStdString(plan->Caption));
  mdi_->addSubWindow(window);
  windows_[plan] = window;
  connect(window, &PlanWindow::CloseRequested, this, [this](PlanWindow* w) {
    // A plan between two steps of its run is not freed under it.
    if (w->Detached() || Running()) return;
    TPlan* p = &w->Plan();
    guard_([&] { model_.CloseAsked(p); });
    sync_();
  });
  window->applying_ = true;
  window->show();
  window->applying_ = false;
  window->SyncFromModel();
}

void PlanWindows::Remove(PlanWindow* window) { RemoveChildWindow(*mdi_, windows_, window); }

bool PlanWindows::Activated(QMdiSubWindow* sub, bool fromModel) {
  auto* window = qobject_cast<PlanWindow*>(sub);
  if (!window) return false;
  if (window->Detached()) return true;
  if (!fromModel && model_.ActiveWindow() != &window->Plan()) model_.Activate(&window->Plan());
  if (!window->isMinimized()) window->Grid()->setFocus(Qt::OtherFocusReason);
  return true;
}

bool PlanWindows::ContinueRun(TPlan& plan) {
  (void)plan;
  if (!holding_) {
    qApp->installEventFilter(this);
    holding_ = true;
    stop_ = false;
    painted_.start();
  }
  // The timer starts at the first call, so steps pass without painting until 40 ms have gone by.
  // Events then get up to 10 ms, and the restart afterwards keeps painting time out of the next
  // interval.
  if (painted_.elapsed() >= kRunPaintInterval) {
    ++depth_;
    sync_();
    QCoreApplication::processEvents(QEventLoop::AllEvents, kRunPaintInterval / 4);
    --depth_;
    painted_.restart();
  }
  const bool goOn = !stop_;
  stop_ = false;
  return goOn;
}

bool PlanWindows::eventFilter(QObject* watched, QEvent* event) {
  if (depth_ == 0) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape || key == Qt::Key_F8) stop_ = true;
      return true;
    }
    case QEvent::MouseButtonPress:
      if (auto* b = qobject_cast<QAbstractButton*>(watched);
          b && b->objectName() == QLatin1String("RunPlanSB"))
        stop_ = true;
      return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    // A close event starts out accepted, so swallowing it alone would let the close proceed;
    // ignore() makes it fail.
    case QEvent::Close:
      // Nothing closes while a step is half done; the run can be stopped first.
      event->ignore();
      return true;
    default:
      return false;
  }
}

}  // namespace zv
