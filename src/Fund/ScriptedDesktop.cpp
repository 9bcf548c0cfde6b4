/*
 * Gives the program one desktop to ask for messages, inputs, files and dialogs: the installed one,
 * or else a scripted one that needs no screen. The scripted one records each question before it
 * answers from a queue for that sort of question, first in, first out. Where the queue is empty,
 * the answer is that of a user who cancels.
 */
#include "Fund/ScriptedDesktop.h"

#include "Mass2D/Context.h"

namespace zv {

namespace {

// The front end's desktop (not owned). A front end installs it once for the
// life of its screen, so it outlives ResetProcessState, which makes the
// documents' state afresh, not the screen.
DesktopServices*& Installed() {
  static DesktopServices* desktop = nullptr;
  return desktop;
}

// The scripted desktop that answers while none is installed, with what it
// recorded: process-wide state, made afresh by ResetProcessState.
struct DesktopState {
  ScriptedDesktop Fallback;
};

template <class T>
T TakeFront(std::deque<T>& queue, T otherwise) {
  if (queue.empty()) return otherwise;
  // Moved out first, since pop_front destroys the element.
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}

}  // namespace

// Chosen afresh at each call, so a reference kept by a caller would miss a later SetDesktop.
DesktopServices& Desktop() {
  DesktopServices* installed = Installed();
  return installed ? *installed : ProcessWide<DesktopState>().Fallback;
}

// Null brings the scripted desktop back.
void SetDesktop(DesktopServices* desktop) { Installed() = desktop; }

bool ScriptedDesktop::ShowMessage(MessageKind kind, const std::string& caption,
                                  const std::string& text) {
  Messages.push_back({kind, caption, text});
  // These kinds take nothing from Answers: with {true} queued, an Error leaves it for the next
  // question.
  if (kind == MessageKind::Error || kind == MessageKind::Plain) return true;
  return TakeFront(Answers, false);
}

std::optional<std::string> ScriptedDesktop::InputBox(const std::string& caption,
                                                     const std::string& prompt,
                                                     const std::string& initial) {
  InputBoxesShown.push_back({caption, prompt, initial});
  return TakeFront(Inputs, std::optional<std::string>());
}

void ScriptedDesktop::SetBusyCursor(bool busy) {
  if (busy) {
    ++BusyDepth;
    // Never lowered: on, on, off adds 2 here but 1 to BusyDepth.
    ++BusyShownCount;
  } else {
    --BusyDepth;
  }
}

std::vector<std::string> ScriptedDesktop::OpenFiles(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& defaultExtension) {
  FileDialogs.push_back({title, filter, defaultExtension});
  return TakeFront(OpenAnswers, std::vector<std::string>());
}

std::optional<std::string> ScriptedDesktop::SaveFile(const std::string& title,
                                                     const std::string& filter,
                                                     const std::string& defaultExtension,
                                                     const std::string&) {
  FileDialogs.push_back({title, filter, defaultExtension});
  // Shares the FileDialogs record with OpenFiles, but not its answers.
  return TakeFront(SaveAnswers, std::optional<std::string>());
}

bool ScriptedDesktop::ShowModal(TDialogModel& dialog) {
  DialogsShown.push_back(dialog.DialogName());
  // Off the queue before it runs, so a dialog opened by the answer itself gets the next one.
  auto answer = TakeFront(DialogAnswers, std::function<bool(TDialogModel&)>());
  return answer ? answer(dialog) : false;
}

bool ScriptedDesktop::SetCurrentDirectory(const std::string& path) {
  // Only noted; the process's own directory stays as it is.
  Directory = path;
  return true;
}

std::vector<std::string> ScriptedDesktop::MessageTexts() const {
  std::vector<std::string> texts;
  for (const auto& m : Messages) texts.push_back(m.text);
  return texts;
}

}  // namespace zv
