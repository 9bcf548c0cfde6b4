#include "MainWindowQt.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "CommandBars.h"
#include "ExportMenu.h"
#include "GridColours.h"
#include "GridZoom.h"
#include "HistoryDock.h"
#include "MatrixWindow.h"
#include "PlanWindow.h"
#include "PlanWindows.h"
#include "Plans/Plan.h"
#include "QtDesktop.h"
#include "StatusPanel.h"
#include "WindowListDialog.h"
#include "widgets/DialogHost.h"

namespace zv {

namespace {

TWindowState StateOf(Qt::WindowStates s) {
  if (s & Qt::WindowMinimized) return TWindowState::wsMinimized;
  if (s & Qt::WindowMaximized) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

// The list of open windows at the end of the window menu is marked with this
// property, so that the menu can be rebuilt.
constexpr const char* kWindowListEntry = "zvWindowListEntry";

}  // namespace

MainWindowQt::MainWindowQt(QtDesktop& desktop, QWidget* parent)
    : QMainWindow(parent), desktop_(desktop) {
  setObjectName(QStringLiteral("simply"));
  setWindowTitle(QString::fromUtf8(ApplicationTitle));
  desktop_.SetParentWindow(this);
  QApplication::setWindowIcon(ProgramIcon());

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bars_ = new CommandBars(menuBar(), central, this);
  column->addWidget(bars_->PanelCom());
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(bars_->PanelTransforms(), 0, Qt::AlignTop);
  mdi_ = new QMdiArea(central);
  mdi_->setBackground(CurrentGridColours().documentArea);
  // A palette of another kind (the desktop switched to dark): the document
  // area follows; the grids take their colours at every paint.
  FollowPalette(*this, [this] { mdi_->setBackground(CurrentGridColours().documentArea); });
  mdi_->setActivationOrder(QMdiArea::CreationOrder);
  row->addWidget(mdi_, 1);
  plans_ = new PlanWindows(
      model_, mdi_, [this](const std::function<void()>& work) { Guard(work); },
      [this] { SyncWithModel(); }, this);
  column->addLayout(row, 1);
  status_ = new StatusPanel(central);
  column->addWidget(status_);
  setCentralWidget(central);
  // The designed window is 501 x 370; a little larger so that the tool
  // buttons and the status fields are not cut off by the frame.
  resize(640, 480);

  connect(bars_, &CommandBars::Triggered, this, &MainWindowQt::RunCommand);
  connect(bars_, &CommandBars::MenuHint, this, [this](int tag) {
    model_.MenuSelectHint(tag);
    SyncStatus();
  });
  connect(status_, &StatusPanel::FractionModeChanged, this,
          [this](bool on) { model_.SetFractionMode(on); });
  connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindowQt::SubWindowActivated);
  // The projector zoom of the grids (keys no command uses).
  InstallZoomKeys(*this, [this] { SyncWithModel(); });
  // Alt+F4 quits, as the Exit entry says, also where no window manager
  // closes the window by it (one that does takes the key before the program).
  auto* quit = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
  connect(quit, &QShortcut::activated, this, &QWidget::close);
  if (QMenu* windowMenu = bars_->Menu(QStringLiteral("Window1")))
    connect(windowMenu, &QMenu::aboutToShow, this, &MainWindowQt::FillWindowList);
  // The step history beside the document area, toggled from the menu bar's
  // corner next to the window menu (the menus stay the command table's).
  history_ = new HistoryDock([this](const std::function<void()>& work) { Guard(work); },
                             [this] { SyncWithModel(); }, this);
  addDockWidget(Qt::RightDockWidgetArea, history_);
  history_->hide();
  menuBar()->setCornerWidget(history_->MakeToggleButton(menuBar()), Qt::TopRightCorner);

  // "Whenever the event queue is empty": just before the loop would block.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &MainWindowQt::IdlePass);
  qApp->installEventFilter(this);
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) ApplicationActivated();
          });
}

MainWindowQt::~MainWindowQt() {
  // The area reports every window taken down below as the next one
  // activated; nothing of the frame may hear it now (the plans' part is gone
  // before the matrix windows).
  disconnect(mdi_, nullptr, this, nullptr);
  // The windows go before the model frees the documents they show.
  delete plans_;
  plans_ = nullptr;
  for (auto& [document, window] : windows_)
    if (window) {
      window->Detach();
      delete window.data();
    }
  windows_.clear();
  desktop_.SetParentWindow(nullptr);
}

MatrixWindow* MainWindowQt::WindowOf(const TMatrix* document) const {
  const auto it = windows_.find(document);
  return it == windows_.end() ? nullptr : it->second.data();
}

void MainWindowQt::Guard(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    // The one error handler; it shows nothing for the silent abort (EAbort).
    try {
      model_.MyHandleException(error);
    } catch (const std::exception&) {
    }
  }
}

void MainWindowQt::RunCommand(const QString& name) {
  const std::string command = name.toStdString();
  const TCommandInfo* info = FindCommand(command);
  switch (info ? info->DesktopWork : TDesktopWork::None) {
    case TDesktopWork::Tile:
      TileWindows();
      break;
    case TDesktopWork::Cascade:
      CascadeWindows();
      break;
    case TDesktopWork::ArrangeIcons:
      ArrangeIcons();
      break;
    case TDesktopWork::Quit:
      close();
      break;
    case TDesktopWork::None:
      Guard([&] { model_.RunCommand(command); });
      break;
  }
  SyncWithModel();
}

void MainWindowQt::IdlePass() {
  // A menu being browsed runs its own loop without idle passes (the hint line
  // stays); a modal dialog holds the program until it closes.
  if (inIdle_ || bars_->MenuBrowsing() || QApplication::activeModalWidget()) return;
  inIdle_ = true;
  Guard([&] { model_.AppIdle(); });
  ++idlePasses_;
  SyncWithModel();
  inIdle_ = false;
}

void MainWindowQt::SyncWithModel() {
  if (syncing_) return;
  syncing_ = true;
  if (model_.FrameRevision() != seenFrame_) SyncFrame();
  for (auto& [document, window] : windows_)
    if (window) window->SyncFromModel();
  plans_->SyncAll();
  history_->Sync(model_.ActiveChild());
  SyncCommands();
  SyncStatus();
  syncing_ = false;
}

void MainWindowQt::SyncFrame() {
  seenFrame_ = model_.FrameRevision();
  const std::vector<TMatrix*> children = model_.Children();
  // Windows whose document the model dropped go first (walk a copy: removing
  // changes the map).
  const std::unordered_set<const TMatrix*> present(children.begin(), children.end());
  std::vector<MatrixWindow*> gone;
  for (auto& [document, window] : windows_)
    if (!present.count(document) && window) gone.push_back(window);
  // All of them are detached before the first goes: removing one makes the
  // area report on the others, whose documents are gone as well.
  for (MatrixWindow* w : gone) w->Detach();
  for (MatrixWindow* w : gone) RemoveWindow(w);
  for (auto it = windows_.begin(); it != windows_.end();)
    it = it->second ? std::next(it) : windows_.erase(it);
  std::erase_if(listed_, [&](const TMatrix* document) { return !present.count(document); });
  // A window shown here activates itself; the model's active child stays
  // what it is (a plan's run brings the plan back over the documents it made).
  // A new document gets its window while the area has room; past that it is
  // listed, and a listed one gets its window when it becomes the active one.
  activatingFromModel_ = true;
  const TMatrix* activeDocument = model_.ActiveChild();
  std::size_t held = windows_.size() + plans_->WindowCount();
  for (TMatrix* document : children) {
    if (windows_.count(document)) continue;
    if (document == activeDocument || (!listed_.count(document) && held < AreaWindowLimit)) {
      listed_.erase(document);
      AddWindow(document);
      ++held;
    } else {
      listed_.insert(document);
    }
  }
  plans_->SyncFrame(held < AreaWindowLimit ? AreaWindowLimit - held : 0);
  activatingFromModel_ = false;

  QMdiSubWindow* active = WindowOf(model_.ActiveChild());
  if (TPlan* plan = model_.ActivePlan()) active = plans_->WindowOf(plan);
  if (active) {
    if (mdi_->activeSubWindow() != active) {
      activatingFromModel_ = true;
      mdi_->setActiveSubWindow(active);
      activatingFromModel_ = false;
    }
  }
}

void MainWindowQt::AddWindow(TMatrix* document) {
  auto* window = new MatrixWindow(
      *document, [this](const std::function<void()>& work) { Guard(work); },
      [this] { SyncWithModel(); });
  window->setObjectName(QString::fromStdString(document->Caption));
  mdi_->addSubWindow(window);
  windows_[document] = window;
  InstallExportMenu(*window->Grid(), [w = QPointer<MatrixWindow>(window)]() -> TMatrix* {
    return w && !w->Detached() ? &w->Document() : nullptr;
  });
  connect(window, &MatrixWindow::CloseRequested, this, [this](MatrixWindow* w) {
    if (w->Detached()) return;
    TMatrix* doc = &w->Document();
    Guard([&] { model_.CloseAsked(doc); });
    SyncWithModel();
  });
  connect(window, &QMdiSubWindow::windowStateChanged, this,
          [this, window](Qt::WindowStates, Qt::WindowStates now) {
            if (window->Detached() || window->applying_) return;
            const TWindowState state = StateOf(now);
            if (window->Document().WindowState != state) {
              window->Document().WindowState = state;
              model_.FrameChanged();
            }
          });
  // The window is shown in the document's state and at the document's size;
  // the sizes it passes through while it is being shown are not the user's.
  window->applying_ = true;
  if (document->WindowState == TWindowState::wsMinimized) {
    window->showMinimized();
  } else {
    window->show();
  }
  window->applying_ = false;
  window->SyncFromModel();
  // The new window shows as much of its grid as the document area allows.
  window->FitToGrid(mdi_->viewport()->rect());
  PlaceNewWindow(window);
}

void MainWindowQt::RemoveWindow(MatrixWindow* window) {
  RemoveChildWindow(*mdi_, windows_, window);
}

void MainWindowQt::SubWindowActivated(QMdiSubWindow* sub) {
  // A null window only means that the frame lost the activation; the model's
  // active child stays.
  if (plans_->Activated(sub, activatingFromModel_)) {
    seenFrame_ = model_.FrameRevision();
    return;
  }
  auto* window = qobject_cast<MatrixWindow*>(sub);
  if (!window || window->Detached()) return;
  if (!activatingFromModel_ && model_.ActiveChild() != &window->Document()) {
    model_.Activate(&window->Document());
    seenFrame_ = model_.FrameRevision();
  }
  if (!window->isMinimized()) window->Grid()->setFocus(Qt::OtherFocusReason);
}

void MainWindowQt::SyncCommands() {
  const auto& table = CommandTable();
  for (std::size_t k = 0; k < table.size(); ++k) bars_->Apply(table[k], model_.CommandStates()[k]);
  if (bars_->PanelCom()->isVisibleTo(this) != model_.PanelComVisible())
    bars_->PanelCom()->setVisible(model_.PanelComVisible());
  if (bars_->PanelTransforms()->isVisibleTo(this) != model_.PanelTransformsVisible())
    bars_->PanelTransforms()->setVisible(model_.PanelTransformsVisible());
}

void MainWindowQt::SyncStatus() {
  const TStatusTexts& t = model_.StatusTexts();
  status_->SetStatusTexts({t.Label1, t.Label2, t.Label3, t.Label4, t.Label5, t.Label7});
  status_->SetHint(model_.HintLine());
  status_->ShowStatus(model_.StatusPanelShown());
  status_->SetFractionChecked(model_.FractionMode());
}

void MainWindowQt::FillWindowList() {
  QMenu* menu = bars_->Menu(QStringLiteral("Window1"));
  if (!menu) return;
  for (QAction* a : menu->actions())
    if (a->property(kWindowListEntry).toBool()) {
      menu->removeAction(a);
      a->deleteLater();
    }
  const std::vector<TChildWindow*> children = model_.Windows();
  if (children.empty()) return;
  QAction* separator = menu->addSeparator();
  separator->setProperty(kWindowListEntry, true);
  auto addEntry = [&](TChildWindow* document, std::size_t number) {
    QString text = QString::fromStdString(document->Caption);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* entry =
        menu->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(text) : text);
    entry->setProperty(kWindowListEntry, true);
    entry->setCheckable(true);
    entry->setChecked(document == model_.ActiveWindow());
    connect(entry, &QAction::triggered, this, [this, document] { BringChildToFront(document); });
  };
  const std::size_t named = std::min(children.size(), WindowMenuLimit);
  for (std::size_t k = 0; k < named; ++k) addEntry(children[k], k + 1);
  if (children.size() <= WindowMenuLimit) return;
  // A long list: the active window is named too, and the rest are in the
  // list of all windows.
  const auto active = std::find(children.begin() + named, children.end(), model_.ActiveWindow());
  if (active != children.end()) addEntry(*active, std::size_t(active - children.begin()) + 1);
  QAction* all = menu->addAction(QStringLiteral("&Все окна..."));
  all->setObjectName(QStringLiteral("WindowListAll"));
  all->setProperty(kWindowListEntry, true);
  connect(all, &QAction::triggered, this, &MainWindowQt::ChooseWindowFromList);
}

void MainWindowQt::BringChildToFront(TChildWindow* child) {
  const std::vector<TChildWindow*> now = model_.Windows();
  if (std::find(now.begin(), now.end(), child) == now.end()) return;
  if (child->WindowState == TWindowState::wsMinimized) {
    child->WindowState = TWindowState::wsNormal;
    model_.FrameChanged();
  }
  model_.Activate(child);
  SyncWithModel();
}

void MainWindowQt::ChooseWindowFromList() {
  const std::vector<TChildWindow*> children = model_.Windows();
  QStringList captions;
  captions.reserve(static_cast<qsizetype>(children.size()));
  int current = -1;
  for (TChildWindow* child : children) {
    if (child == model_.ActiveWindow()) current = static_cast<int>(captions.size());
    captions << QString::fromStdString(child->Caption);
  }
  WindowListDialog dialog(captions, current, this);
  UseDialogFrame(dialog, false);
  const bool chosen = dialog.exec() == QDialog::Accepted && dialog.Chosen() >= 0;
  desktop_.ReturnKeyboard();
  if (chosen) BringChildToFront(children[static_cast<std::size_t>(dialog.Chosen())]);
}

void MainWindowQt::TileWindows() {
  // The windows that are not minimised, matrices and plans, share the
  // document area in a grid of cells; each is fitted within its cell (a
  // matrix to its grid, a plan no larger than the cell), and they are laid
  // out in rows, each window beside the one before, so that the room a small
  // grid does not need is left to the others instead of standing empty.
  std::vector<QMdiSubWindow*> shown;
  for (TChildWindow* child : model_.Windows()) {
    QMdiSubWindow* w = nullptr;
    if (auto* document = dynamic_cast<TMatrix*>(child)) w = WindowOf(document);
    if (auto* plan = dynamic_cast<TPlan*>(child)) w = plans_->WindowOf(plan);
    if (w && !w->isMinimized()) shown.push_back(w);
  }
  if (shown.empty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int n = static_cast<int>(shown.size());
  int columns = 1;
  while (columns * columns < n) ++columns;
  const int rows = (n + columns - 1) / columns;
  const QSize cell(area.width() / columns, area.height() / rows);
  auto fit = [&](QMdiSubWindow* w, const QSize& room) {
    if (auto* matrix = qobject_cast<MatrixWindow*>(w))
      matrix->FitToGrid(QRect(area.topLeft(), room), area.topLeft());
    else
      w->resize(w->size().boundedTo(room));
  };
  for (QMdiSubWindow* w : shown) {
    if (w->isMaximized()) w->showNormal();
    fit(w, cell);
  }
  // Rows of windows side by side; the width a row leaves over goes to its
  // windows whose grids did not fit their cells.
  std::vector<std::vector<QMdiSubWindow*>> rowsOfWindows(1);
  int used = 0;
  for (QMdiSubWindow* w : shown) {
    if (used > 0 && used + w->width() > area.width()) {
      rowsOfWindows.emplace_back();
      used = 0;
    }
    rowsOfWindows.back().push_back(w);
    used += w->width();
  }
  int y = area.top();
  for (const std::vector<QMdiSubWindow*>& row : rowsOfWindows) {
    int left = area.width();
    for (QMdiSubWindow* w : row) left -= w->width();
    for (QMdiSubWindow* w : row) {
      if (left <= 0) break;
      if (!qobject_cast<MatrixWindow*>(w)) continue;
      const int before = w->width();
      fit(w, QSize(before + left, cell.height()));
      left -= w->width() - before;
    }
    int x = area.left();
    int rowHeight = 0;
    for (QMdiSubWindow* w : row) {
      w->move(x, y);
      x += w->width();
      rowHeight = std::max(rowHeight, w->height());
    }
    y += rowHeight;
  }
}

void MainWindowQt::PlaceNewWindow(QMdiSubWindow* window) {
  // A new window that would land exactly on another one (the area places a
  // window where one was, and a plan makes several in one step) goes where
  // cascading would put it: below and right of the active window, or of the
  // window it would cover, by one title bar; from the top left again where
  // that reaches past the area.
  const QList<QMdiSubWindow*> others = mdi_->subWindowList();
  auto covers = [&](const QPoint& at) {
    for (QMdiSubWindow* other : others)
      if (other != window && other->isVisible() && !other->isMinimized() && other->pos() == at)
        return other;
    return static_cast<QMdiSubWindow*>(nullptr);
  };
  QMdiSubWindow* under = covers(window->pos());
  if (!under) return;
  const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  QMdiSubWindow* from = mdi_->activeSubWindow();
  if (!from || from == window || from->isMinimized()) from = under;
  const QRect area = mdi_->viewport()->rect();
  QPoint at = from->pos() + QPoint(step, step);
  for (int k = 0; k < 64 && covers(at); ++k) at += QPoint(step, step);
  if (at.x() + window->width() > area.right() + 1 || at.y() + window->height() > area.bottom() + 1)
    at = area.topLeft();
  while (covers(at) && at.y() + window->height() + step <= area.bottom() + 1)
    at += QPoint(step, step);
  window->move(at);
}

void MainWindowQt::CascadeWindows() { mdi_->cascadeSubWindows(); }

void MainWindowQt::ArrangeIcons() {
  // The minimised windows in rows along the bottom of the frame, in child
  // order; a full row is followed by the next one above it.
  int x = 0;
  int bottom = mdi_->viewport()->height();  // of the row being filled
  int rowHeight = 0;
  for (TMatrix* document : model_.Children()) {
    MatrixWindow* w = WindowOf(document);
    if (!w || !w->isMinimized()) continue;
    if (x > 0 && x + w->width() > mdi_->viewport()->width()) {
      x = 0;
      bottom -= rowHeight;
      rowHeight = 0;
    }
    w->move(x, bottom - w->height());
    x += w->width();
    rowHeight = std::max(rowHeight, w->height());
  }
}

void MainWindowQt::ApplicationActivated() {
  Guard([&] { model_.FormActivate(); });
  SyncWithModel();
}

void MainWindowQt::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) ApplicationActivated();
}

bool MainWindowQt::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) &&
      !model_.ClipboardNotice().empty())
    model_.DropClipboardNotice();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindowQt::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The frame takes the keyboard as it appears: without a window manager no
  // one else would give it, and the shortcuts would wait for a click.
  if (!event->spontaneous()) activateWindow();
}

void MainWindowQt::closeEvent(QCloseEvent* event) {
  bool mayClose = true;
  Guard([&] { mayClose = model_.FormCloseQuery(); });
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

}  // namespace zv
