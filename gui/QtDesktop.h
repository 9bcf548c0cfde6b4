#pragma once
// The desktop services of the core, carried out with Qt: real message boxes,
// the input box, the system clipboard, file dialogs, the busy cursor and modal
// dialogs of the dialog models.

#include <chrono>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QDialog;

#include "Fund/Desktop.h"

namespace zv {

class QtDesktop : public DesktopServices {
 public:
  // Boxes and dialogs are shown over this window (the main window once it exists).
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

  bool ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& initial) override;
  void StopSound() override;
  void SetBusyCursor(bool busy) override;
  std::optional<std::string> ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                     const std::string& defaultExtension) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                      const std::string& defaultExtension,
                                      const std::string& initialName) override;
  bool ShowModal(TDialogModel& dialog) override;
  std::string CurrentDirectory() override;
  bool SetCurrentDirectory(const std::string& path) override;

  // "desc|pattern|desc|pattern" (patterns separated by ";") to Qt's
  // "desc (pattern);;desc (pattern)" form. A description that already ends in
  // its pattern in parentheses is kept as it stands.
  static QString QtFilter(const std::string& filter);

  // After a modal window closed: the window below it becomes the active one.
  void ReturnKeyboard() const;

 private:
  // Runs a dialog modally, then gives the keyboard back (ReturnKeyboard).
  int RunModal(QDialog& dialog) const;

  QPointer<QWidget> parent_;
  int busyDepth_ = 0;
  // The file name histories of the open and the save dialog.
  QStringList openHistory_;
  QStringList saveHistory_;
};

// The end of the program after its window has gone. Qt hands what the
// program put on the clipboard to the desktop's clipboard manager as the
// application object goes, and waits up to 5 s for the manager's answer;
// the process would live on that long with no window. When the program
// owns the clipboard, the process ends with `status` after `bound` at the
// latest, whether or not the manager has taken the text by then.
void BoundClipboardHandover(int status, std::chrono::milliseconds bound);

}  // namespace zv
