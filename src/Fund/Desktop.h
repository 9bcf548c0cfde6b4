#pragma once
// What the core asks of the desktop: message boxes, the input box, the stop
// sound, the busy cursor, the clipboard, file dialogs, modal dialogs and the
// current directory. The Qt program implements it; tests and the terminal tool
// use ScriptedDesktop, which records what was shown and answers from a queue.

#include <optional>
#include <string>
#include <vector>

namespace zv {

// The application's title: the main window's caption and the caption of every
// plain message box.
inline constexpr const char* ApplicationTitle = "Zelvanor";

// Base of every dialog model (the dialog's controls and rules, without widgets).
class TDialogModel {
 public:
  virtual ~TDialogModel() = default;
  // The dialog's class name, e.g. "TNewWinDlg".
  virtual std::string DialogName() const = 0;
};

enum class MessageKind {
  Error,         // the application error box: stop icon, OK
  Plain,         // no icon, OK
  Warning,       // warning icon, OK and Cancel
  Confirmation,  // question icon, Yes and No
  Question,      // question icon, OK and Cancel
};

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;

  // Shows a message box. Returns true for OK or Yes, false for Cancel or No
  // (and true for the boxes that have only OK).
  virtual bool ShowMessage(MessageKind kind, const std::string& caption,
                           const std::string& text) = 0;
  // The text input box; nothing when cancelled.
  virtual std::optional<std::string> InputBox(const std::string& caption,
                                              const std::string& prompt,
                                              const std::string& initial) = 0;
  virtual void StopSound() = 0;
  // The busy cursor on (true) or back to normal (false); see BusyCursor below.
  virtual void SetBusyCursor(bool busy) = 0;

  // Plain-text clipboard; nothing when it holds no text.
  virtual std::optional<std::string> ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;

  // File dialogs. filter is in the "description|pattern|..." form.
  virtual std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                             const std::string& defaultExtension) = 0;
  virtual std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                              const std::string& defaultExtension,
                                              const std::string& initialName) = 0;

  // Shows a dialog model modally; true when it was closed with OK.
  virtual bool ShowModal(TDialogModel& dialog) = 0;

  virtual std::string CurrentDirectory() = 0;
  virtual bool SetCurrentDirectory(const std::string& path) = 0;
};

// The desktop the core talks to; never null (a scripted one until a front end
// installs its own).
DesktopServices& Desktop();
// Installs a front end's desktop (not owned); nullptr returns to the default.
void SetDesktop(DesktopServices* desktop);

// Shows the busy cursor for the lifetime of the object, also when an error
// leaves the scope.
class BusyCursor {
 public:
  BusyCursor() { Desktop().SetBusyCursor(true); }
  ~BusyCursor() { Desktop().SetBusyCursor(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace zv
