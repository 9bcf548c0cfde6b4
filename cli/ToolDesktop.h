#pragma once
// The terminal tool's desktop: records every message box and dialog like the
// scripted desktop of the tests, and answers them from the queue that
// `--answer` fills. Nothing is ever answered by default: a box, question,
// input box or dialog that no queued answer meets is recorded as the run's
// failure (the first one counts), and the core gets the cautious reply
// (Cancel, No, nothing) so that it stops what it was doing.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Fund/ScriptedDesktop.h"

namespace zv::cli {

struct Answer {
  enum class Kind { Ok, Cancel, Yes, No, Text };
  Kind kind = Kind::Ok;
  std::string text;  // of Text
};

// "ok,no,text:A1" → its answers; a "text:" item takes the rest of the list,
// commas included. Throws std::invalid_argument naming the bad item.
std::vector<Answer> ParseAnswers(const std::string& list);

class ToolDesktop : public ScriptedDesktop {
 public:
  // Plays one modal dialog closed with OK: fills the model as the user's
  // gestures would and returns whether the dialog closed with OK.
  using DialogPlayer = std::function<bool(TDialogModel&)>;

  std::deque<Answer> Queue;
  // The next dialog of that class name is closed with OK by its player before
  // the queue is asked (the tool's `--new` uses it for the new-matrix dialog).
  std::map<std::string, DialogPlayer> NextDialog;
  // How OK is played for a dialog class; a dialog without a player is closed
  // with OK as it stands.
  std::map<std::string, DialogPlayer> Players;

  // How often each record of Messages was shown in a row: a message shown
  // again right after itself is counted, not kept again, so that a plan that
  // shows the same box in every iteration holds one record however long it
  // runs.
  std::vector<std::uint64_t> MessageRepeats;

  // The first failure of the run, as the user would have seen it.
  std::optional<std::string> Failure;
  void Fail(const std::string& text) {
    if (!Failure) Failure = text;
  }

  bool ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) override;
  std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                      const std::string& initial) override;
  std::vector<std::string> OpenFiles(const std::string& title, const std::string& filter,
                                     const std::string& defaultExtension) override;
  std::optional<std::string> SaveFile(const std::string& title, const std::string& filter,
                                      const std::string& defaultExtension,
                                      const std::string& initialName) override;
  bool ShowModal(TDialogModel& dialog) override;

 private:
  // The next queued answer, or nothing after recording `unanswered`.
  std::optional<Answer> Take(const std::string& unanswered);
  std::optional<std::string> TakeText(const std::string& what);
};

// The texts of the tool's own failures.
namespace toolmsg {
std::string Unanswered(const std::string& question);
std::string Unfit(const Answer& answer, const std::string& question);
std::string AnswerName(const Answer& answer);
}  // namespace toolmsg

}  // namespace zv::cli
