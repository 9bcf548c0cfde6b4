#pragma once
// The menus and the two tool-button panels, built from the core's command
// table: captions with their access letters, shortcuts, tags (for the hint
// line), button hints and pictures, check marks and button groups. The states
// come from the main-window model's idle pass through Apply; a triggered entry
// or button is reported by its command name.

#include <QAction>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include "MainUnit/Commands.h"

class QMenuBar;
class QMenu;
class QWidget;

namespace zv {

class CommandBars : public QObject {
  Q_OBJECT
 public:
  // Fills the menu bar and makes the two panels (PanelCom above the frame,
  // PanelTransforms at its left); the panels are owned by their parent widget.
  CommandBars(QMenuBar* menuBar, QWidget* panelParent, QObject* parent = nullptr);

  QWidget* PanelCom() const { return panelCom_; }
  QWidget* PanelTransforms() const { return panelTransforms_; }
  QMenu* Menu(const QString& name) const { return menus_.value(name); }
  // The action of an entry or of a button without entry (by command name or
  // button name); nullptr when there is none.
  QAction* Action(const QString& name) const;

  // Brings one command's entry and button in line with its state; touches a
  // widget only when something differs, so a steady idle pass posts no events.
  void Apply(const TCommandInfo& info, const TCommandState& state);

  // A popup menu is open (the hint line shows the selected entry's hint).
  bool MenuBrowsing() const { return openMenus_ > 0; }

 signals:
  void Triggered(const QString& name);
  // An entry (or a top-level menu) was selected while browsing the menu.
  void MenuHint(int tag);

 private:
  QAction* MakeAction(const TCommandInfo& info, QObject* owner);
  void WatchMenu(QMenu* menu);

  QPointer<QWidget> panelCom_;
  QPointer<QWidget> panelTransforms_;
  QHash<QString, QMenu*> menus_;
  QHash<QString, QAction*> actions_;  // by command name
  int openMenus_ = 0;
};

// The program's icon (frame and child windows).
QIcon ProgramIcon();

}  // namespace zv
