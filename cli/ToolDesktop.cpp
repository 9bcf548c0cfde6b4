/*
 * Answers the message boxes, questions and dialogs of a run from a queue of answers parsed from
 * one text. Each answer is used up front to back by the request that takes it, even when its kind
 * turns out not to fit. A request that finds no answer, or one of the wrong kind, goes through
 * Fail, which keeps the first failure, and the caller gets a negative or empty reply. An error or
 * plain box with an empty queue differs: it fails the run with its own text yet returns true.
 */
#include "ToolDesktop.h"

#include <stdexcept>

namespace zv::cli {

namespace {

std::string Quoted(const std::string& text) { return "«" + text + "»"; }

}  // namespace

std::vector<Answer> ParseAnswers(const std::string& list) {
  std::vector<Answer> answers;
  std::size_t k = 0;
  // `<=` lets an empty item at the end be seen and refused: "ok," leaves k at 3, the size, and
  // throws, as does an empty list. After the last item k is size + 1 and the loop ends.
  while (k <= list.size()) {
    // Tested before the comma search, so "ok,text:a,b" gives Ok and then the text "a,b".
    if (list.compare(k, 5, "text:") == 0) {
      answers.push_back({Answer::Kind::Text, list.substr(k + 5)});
      break;
    }
    const std::size_t comma = std::min(list.find(',', k), list.size());
    const std::string item = list.substr(k, comma - k);
    if (item == "ok") {
      answers.push_back({Answer::Kind::Ok, {}});
    } else if (item == "cancel") {
      answers.push_back({Answer::Kind::Cancel, {}});
    } else if (item == "yes") {
      answers.push_back({Answer::Kind::Yes, {}});
    } else if (item == "no") {
      answers.push_back({Answer::Kind::No, {}});
    } else {
      throw std::invalid_argument("ответ ok, cancel, yes, no или text:ТЕКСТ, а не " + Quoted(item));
    }
    k = comma + 1;
  }
  return answers;
}

namespace toolmsg {

std::string AnswerName(const Answer& answer) {
  switch (answer.kind) {
    case Answer::Kind::Ok:
      return "ok";
    case Answer::Kind::Cancel:
      return "cancel";
    case Answer::Kind::Yes:
      return "yes";
    case Answer::Kind::No:
      return "no";
    case Answer::Kind::Text:
      return "text:" + answer.text;
  }
  return {};
}

std::string Unanswered(const std::string& question) {
  return "нет ответа (--answer) на " + Quoted(question);
}

std::string Unfit(const Answer& answer, const std::string& question) {
  return "ответ " + AnswerName(answer) + " не подходит к " + Quoted(question);
}

}  // namespace toolmsg

std::optional<Answer> ToolDesktop::Take(const std::string& unanswered) {
  if (Queue.empty()) {
    Fail(toolmsg::Unanswered(unanswered));
    return std::nullopt;
  }
  Answer a = std::move(Queue.front());
  Queue.pop_front();
  return a;
}

bool ToolDesktop::ShowMessage(MessageKind kind, const std::string& caption,
                              const std::string& text) {
  // Only the last record is compared: boxes A, A, B, A leave records A, B, A with repeats 2, 1, 1.
  // Messages and MessageRepeats must grow together, since the back of one counts the back of the
  // other.
  if (!Messages.empty() && Messages.back().kind == kind && Messages.back().caption == caption &&
      Messages.back().text == text) {
    ++MessageRepeats.back();
  } else {
    Messages.push_back({kind, caption, text});
    MessageRepeats.push_back(1);
  }
  using K = Answer::Kind;
  const bool onlyOk = kind == MessageKind::Error || kind == MessageKind::Plain;
  if (onlyOk && Queue.empty()) {
    // An error or a caught error nobody expected: the run fails with it.
    Fail(text);
    return true;
  }
  const std::optional<Answer> a = Take(text);
  if (!a) return false;
  if (onlyOk) {
    if (a->kind == K::Ok) return true;
  } else if (kind == MessageKind::Confirmation) {
    if (a->kind == K::Yes || a->kind == K::No) return a->kind == K::Yes;
  } else if (a->kind == K::Ok || a->kind == K::Cancel) {
    return a->kind == K::Ok;
  }
  Fail(toolmsg::Unfit(*a, text));
  return false;
}

std::optional<std::string> ToolDesktop::TakeText(const std::string& what) {
  const std::optional<Answer> a = Take(what);
  // Cancel is a fitting answer and records no failure; the caller gets nothing either way, and
  // only Failure tells the cases apart.
  if (!a || a->kind == Answer::Kind::Cancel) return std::nullopt;
  if (a->kind == Answer::Kind::Text) return a->text;
  Fail(toolmsg::Unfit(*a, what));
  return std::nullopt;
}

std::optional<std::string> ToolDesktop::InputBox(const std::string& caption,
                                                 const std::string& prompt, const std::string&) {
  return TakeText(prompt.empty() ? caption : prompt);
}

std::vector<std::string> ToolDesktop::OpenFiles(const std::string& title, const std::string&,
                                                const std::string&) {
  const std::optional<std::string> path = TakeText(title);
  if (!path) return {};
  return {*path};
}

std::optional<std::string> ToolDesktop::SaveFile(const std::string& title, const std::string&,
                                                 const std::string&, const std::string&) {
  return TakeText(title);
}

bool ToolDesktop::ShowModal(TDialogModel& dialog) {
  const std::string name = dialog.DialogName();
  DialogsShown.push_back(name);
  if (const auto next = NextDialog.find(name); next != NextDialog.end()) {
    // The player is moved out and its entry erased before it runs, so it serves one dialog only,
    // and the queue keeps its answers.
    const DialogPlayer player = std::move(next->second);
    NextDialog.erase(next);
    return player(dialog);
  }
  const std::optional<Answer> a = Take(name);
  if (!a) return false;
  if (a->kind == Answer::Kind::Cancel) return false;
  if (a->kind != Answer::Kind::Ok) {
    Fail(toolmsg::Unfit(*a, name));
    return false;
  }
  const auto player = Players.find(name);
  return player == Players.end() ? true : player->second(dialog);
}

}  // namespace zv::cli
