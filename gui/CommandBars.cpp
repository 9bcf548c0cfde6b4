#include "CommandBars.h"

#include "ButtonIcons.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWidget>

namespace zv {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QIcon ProgramIcon() {
  // A small matrix: a grid of cells with one marked line.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.fillRect(1, 1, 14, 14, Qt::white);
  p.fillRect(1, 6, 14, 4, QColor(255, 255, 0));
  p.setPen(QColor(0, 0, 128));
  p.drawRect(1, 1, 13, 13);
  for (int k = 5; k < 14; k += 5) {
    p.drawLine(k, 1, k, 14);
    p.drawLine(1, k, 14, k);
  }
  p.end();
  return QIcon(pixmap);
}

CommandBars::CommandBars(QMenuBar* menuBar, QWidget* panelParent, QObject* parent)
    : QObject(parent) {
  for (const TMenuInfo& m : MenuTable()) {
    QMenu* menu = menuBar->addMenu(Q(m.Caption));
    menu->setObjectName(Q(m.Name));
    menu->menuAction()->setData(m.Tag);
    menus_.insert(Q(m.Name), menu);
    WatchMenu(menu);
  }
  // The bar itself reports the top-level entry under the mouse while a popup is
  // open (moving from one menu to the next).
  connect(menuBar, &QMenuBar::hovered, this, [this](QAction* action) {
    if (MenuBrowsing() && action) emit MenuHint(action->data().toInt());
  });

  panelCom_ = new QWidget(panelParent);
  panelCom_->setObjectName(QStringLiteral("PanelCom"));
  panelCom_->setFixedHeight(29);
  panelTransforms_ = new QWidget(panelParent);
  panelTransforms_->setObjectName(QStringLiteral("PanelTransforms"));
  panelTransforms_->setFixedWidth(29);
  int comRight = 0;

  for (const TCommandInfo& info : CommandTable()) {
    QAction* action = nullptr;
    if (!info.Menu.empty()) {
      QMenu* menu = menus_.value(Q(info.Menu));
      if (!menu) continue;
      if (info.SeparatorBefore && !menu->isEmpty()) menu->addSeparator();
      action = MakeAction(info, menu);
      menu->addAction(action);
    } else {
      action = MakeAction(info, this);
    }
    actions_.insert(Q(info.Name), action);
    if (info.Button.empty()) continue;

    QWidget* panel = info.Panel == TPanel::Transforms ? panelTransforms_.data() : panelCom_.data();
    auto* button = new QToolButton(panel);
    button->setObjectName(Q(info.Button));
    // The button shows its action; the picture and hint belong to the action
    // so that the button keeps them when the action changes.
    action->setIcon(ButtonIcon(info.Picture));
    action->setToolTip(Q(info.ButtonHint));
    button->setDefaultAction(action);
    button->setAutoRaise(false);
    button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    if (panel == panelCom_) {
      button->setGeometry(info.ButtonPosition, 2, 25, 25);
      comRight = std::max(comRight, info.ButtonPosition + 25);
    } else {
      button->setGeometry(2, info.ButtonPosition, 25, 25);
    }
  }
  panelCom_->setMinimumWidth(comRight + 2);
  panelTransforms_->setMinimumHeight(240);
}

QAction* CommandBars::MakeAction(const TCommandInfo& info, QObject* owner) {
  auto* action = new QAction(Q(info.Caption), owner);
  action->setObjectName(Q(info.Name));
  action->setData(info.Tag);
  if (!info.Shortcut.empty()) {
    action->setShortcut(QKeySequence::fromString(Q(info.Shortcut), QKeySequence::PortableText));
  }
  // A button of a group stays down while its state says so.
  if (info.Checkable || info.ButtonGroup != 0) action->setCheckable(true);
  action->setChecked(info.InitiallyChecked);
  action->setEnabled(info.InitiallyEnabled);
  action->setIconVisibleInMenu(false);
  const QString name = Q(info.Name);
  connect(action, &QAction::triggered, this, [this, name, action] {
    // The model decides the check mark; the next idle pass sets it. Undo
    // Qt's own toggling so that the state shown is always the model's.
    if (action->isCheckable()) {
      const QSignalBlocker block(action);
      action->setChecked(!action->isChecked());
    }
    emit Triggered(name);
  });
  return action;
}

void CommandBars::WatchMenu(QMenu* menu) {
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    ++openMenus_;
    emit MenuHint(menu->menuAction()->data().toInt());
  });
  connect(menu, &QMenu::aboutToHide, this, [this] { openMenus_ = std::max(0, openMenus_ - 1); });
  connect(menu, &QMenu::hovered, this,
          [this](QAction* action) { emit MenuHint(action->data().toInt()); });
}

QAction* CommandBars::Action(const QString& name) const {
  if (QAction* a = actions_.value(name)) return a;
  // A button name of a command with an entry.
  if (const TCommandInfo* info = FindCommand(name.toStdString()))
    return actions_.value(Q(info->Name));
  return nullptr;
}

void CommandBars::Apply(const TCommandInfo& info, const TCommandState& state) {
  QAction* action = actions_.value(Q(info.Name));
  if (!action) return;
  if (action->isEnabled() != state.Enabled) action->setEnabled(state.Enabled);
  const bool checked = state.Checked || state.Down;
  if (action->isCheckable() && action->isChecked() != checked) {
    const QSignalBlocker block(action);
    action->setChecked(checked);
  }
  // Only the entries whose caption changes at run time take the state's caption
  // (the archive entries).
  if (!info.Menu.empty() && info.CaptionNow) {
    const QString caption = Q(state.Caption);
    if (action->text() != caption) action->setText(caption);
  }
}

}  // namespace zv
