#pragma once
// The command set: every menu entry and tool button, declared once as a row of
// one table with its caption, tag, shortcut, hint, button and picture, its
// enabling rule and its action. The main-window model computes each command's
// state in its idle pass and runs commands by name; the desktop program builds
// its menus and tool bars from this table, the terminal tool runs commands by
// name. How to add a command: see the top of Commands.cpp.

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

class Tsimply;
class TMatrix;
class TPlan;

struct TMenuInfo {
  std::string Name;     // "File1", ...
  std::string Caption;  // with "&" before the access letter
  int Tag;
  std::string Hint;  // shown on the hint line while the menu is open
};

// The two tool-button panels: PanelCom above the frame, PanelTransforms at its
// left.
enum class TPanel : std::uint8_t { None, Com, Transforms };

// Work the desktop program carries out itself (window arrangement, quitting).
enum class TDesktopWork : std::uint8_t { None, Tile, Cascade, ArrangeIcons, Quit };

// A tool button's picture: the name of the program's own icon (a vector
// picture of the desktop program), and the name of the standard icon of the
// desktop's icon theme that stands for the same command, where one exists
// ("" where none does); the theme's icon is shown where the theme has it.
struct TPicture {
  const char* Icon = "";
  const char* ThemeIcon = "";
};

// Whether a command can be given now, with the active document.
using TEnablingRule = bool (*)(const Tsimply& frame, const TMatrix& active);
// The check mark (and, for a grouped button, whether it stays down).
using TCheckRule = bool (*)(const TMatrix& active);
// The caption of an entry whose caption changes at run time.
using TCaptionRule = std::string (*)(const TMatrix& active);
// The work of a command that needs no document, and of one that works on the
// active document (skipped when there is none).
using TFrameAction = void (*)(Tsimply& frame);
using TDocumentAction = void (*)(Tsimply& frame, TMatrix& active);
// The same while a plan is the active child.
using TPlanRule = bool (*)(const Tsimply& frame, const TPlan& active);
using TPlanCheckRule = bool (*)(const TPlan& active);
using TPlanAction = void (*)(Tsimply& frame, TPlan& active);

struct TCommandInfo {
  std::string Name{};            // "ZeroByLine1", "AutoWidthSB", ...
  std::string Menu{};            // name of its top-level menu, empty for a button only
  int Tag = 0;                   // selects the hint
  std::string Caption{};         // as designed (the archive captions change at run time)
  std::string Shortcut{};        // "Ctrl+G", "F9", empty when none
  std::string Hint{};            // the hint line's text while the entry is selected
  bool SeparatorBefore = false;  // a menu separator stands before the entry
  bool Checkable = false;        // the entry carries a check mark
  bool InitiallyEnabled = true;
  bool InitiallyChecked = false;

  std::string Button{};      // tool button repeating the command, empty when none
  std::string ButtonHint{};  // the button's hint
  TPanel Panel = TPanel::None;
  int ButtonPosition = 0;  // x (PanelCom) or y (PanelTransforms) as designed
  int ButtonGroup = 0;     // 0 none, else the group (at most one button down)
  TPicture Picture{};

  // With an active document the idle pass sets the state from these; a
  // command without an enabling rule keeps the state it starts with.
  TEnablingRule EnabledWhen = nullptr;
  TCheckRule CheckedWhen = nullptr;
  TCaptionRule CaptionNow = nullptr;
  // What the command does. A command with none of the three is not built yet
  // and stays disabled.
  TFrameAction Run = nullptr;
  TDocumentAction RunOnDocument = nullptr;
  TDesktopWork DesktopWork = TDesktopWork::None;

  // While a plan is active: the command is enabled by EnabledForPlan (a
  // command with a document rule but none for plans is disabled then; one
  // without any rule keeps its state), checked by CheckedForPlan, and works
  // on the plan by RunOnPlan (else by Run). The captions that change with a
  // document are empty.
  TPlanRule EnabledForPlan = nullptr;
  TPlanCheckRule CheckedForPlan = nullptr;
  TPlanAction RunOnPlan = nullptr;

  // Whether the command does something with a document (or a plan) active.
  bool BuiltForDocument() const {
    return Run || RunOnDocument || DesktopWork != TDesktopWork::None;
  }
  bool BuiltForPlan() const { return Run || RunOnPlan || DesktopWork != TDesktopWork::None; }
  bool Built() const { return BuiltForDocument() || BuiltForPlan(); }
};

// The top-level menus in order.
const std::vector<TMenuInfo>& MenuTable();
// Every command in menu order; commands that are only buttons come last.
const std::vector<TCommandInfo>& CommandTable();
// The command of that entry or button name, or nullptr.
const TCommandInfo* FindCommand(const std::string& name);
// The row's position in CommandTable() of that entry or button name; throws
// std::out_of_range for a name that is no command.
std::size_t CommandIndex(const std::string& name);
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
