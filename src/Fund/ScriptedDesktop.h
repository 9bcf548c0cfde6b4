#pragma once
// A desktop without a screen: records everything shown and answers questions,
// input boxes, file dialogs and modal dialogs from queues. Used by the tests and
// the terminal tool. An empty queue answers "cancel" (false, nothing).

#include <deque>
#include <functional>

#include "Fund/Desktop.h"

namespace zv {

class ScriptedDesktop : public DesktopServices {
 public:
  struct Shown {
    MessageKind kind;
    std::string caption;
    std::string text;
  };

  // What was shown, in order.
  std::vector<Shown> Messages;
  std::vector<std::string> DialogsShown;  // DialogName of every modal dialog
  struct InputShown {
    std::string caption;
    std::string prompt;
    std::string initial;
  };
  std::vector<InputShown> InputBoxesShown;
  int StopSounds = 0;
  int BusyDepth = 0;       // > 0 while the busy cursor is on
  int BusyShownCount = 0;  // how often it was switched on

  // Answers, taken from the front.
  std::deque<bool> Answers;                       // question boxes
  std::deque<std::optional<std::string>> Inputs;  // input boxes
  std::deque<std::vector<std::string>> OpenAnswers;
  // Every file dialog shown: its title, filter and default extension.
  struct FileDialog {
    std::string title;
    std::string filter;
    std::string defaultExtension;
  };
  std::vector<FileDialog> FileDialogs;
  std::deque<std::optional<std::string>> SaveAnswers;
  // Each fills the dialog it is given and returns whether it was closed with OK.
  std::deque<std::function<bool(TDialogModel&)>> DialogAnswers;

  std::optional<std::string> Clipboard;
  std::string Directory = ".";

  bool ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& initial) override;
  void StopSound() override { ++StopSounds; }
  void SetBusyCursor(bool busy) override;
  std::optional<std::string> ClipboardText() override { return Clipboard; }
  void SetClipboardText(const std::string& text) override { Clipboard = text; }
  std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                     const std::string& defaultExtension) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                      const std::string& defaultExtension,
                                      const std::string& initialName) override;
  bool ShowModal(TDialogModel& dialog) override;
  std::string CurrentDirectory() override { return Directory; }
  bool SetCurrentDirectory(const std::string& path) override;

  // The texts of all messages shown, in order (for compact test assertions).
  std::vector<std::string> MessageTexts() const;
};

}  // namespace zv
