#pragma once
// The command set: every menu entry and tool button with its caption, tag,
// shortcut, button and hint. The main-window model computes each command's
// state in its idle pass and runs commands by name; the desktop program builds
// its menus and tool bars from this table, the terminal tool runs commands by
// name.

#include <string>
#include <vector>

namespace zv {

struct TMenuInfo {
  std::string Name;     // "File1", ...
  std::string Caption;  // with "&" before the access letter
  int Tag;
};

struct TCommandInfo {
  std::string Name;        // "ZeroByLine1", "AutoWidthSB", ...
  std::string Menu;        // name of its top-level menu, empty for a button only
  int Tag;                 // selects the hint
  std::string Caption;     // as designed (the archive captions change at run time)
  std::string Shortcut;    // "Ctrl+G", "F9", empty when none
  std::string Button;      // tool button repeating the command, empty when none
  std::string ButtonHint;  // the button's hint
  std::string Panel;       // "PanelCom", "PanelTransforms" or empty
  int ButtonPosition;      // x (PanelCom) or y (PanelTransforms) as designed
  int ButtonGroup;         // 0 none, else the group (at most one button down)
  bool InitiallyEnabled;
  bool InitiallyChecked;
  bool SeparatorBefore;    // a menu separator stands before the entry
  bool Checkable = false;  // the entry carries a check mark
};

// The top-level menus in order.
const std::vector<TMenuInfo>& MenuTable();
// Every command in menu order; commands that are only buttons come last.
const std::vector<TCommandInfo>& CommandTable();
// The command of that entry or button name, or nullptr.
const TCommandInfo* FindCommand(const std::string& name);
// The hint of a tag ("" for 0, 604, 700 and unknown tags).
std::string HintForTag(int tag);

// The state the idle pass computes for one command.
struct TCommandState {
  bool Enabled = false;
  bool Checked = false;
  bool Down = false;    // a grouped tool button stays down
  std::string Caption;  // the entry's current caption
};

}  // namespace zv
