/*
 * Turns the text of --dialog into key and value pairs and plays such pairs on the dialog one at a
 * time. Parsing checks the form alone and touches no dialog; applying meets the dialog's current
 * state, where a control may be disabled or hidden. Both halves look keys up in the same two
 * tables, and applying relies on parsing having let through no other key or value.
 */
#include "DialogItems.h"

#include <array>
#include <utility>

#include "Options.h"
#include "dialogs/NewWinDlg.h"

namespace zv::cli {

namespace {

struct CheckItem {
  const char* key;
  int box;  // CheckBoxN of the dialog
};
constexpr std::array<CheckItem, 7> kChecks = {{{"square", 1},
                                               {"symmetric", 2},
                                               {"simplex", 4},
                                               {"auto", 8},
                                               {"left", 5},
                                               {"right", 6},
                                               {"int", 7}}};

struct FieldItem {
  const char* key;
  int edit;  // EditN of the dialog
};
// ParseDialogItems takes an edit number of 4 or less for a count field, so the number given to a
// new entry also decides how its value is checked.
constexpr std::array<FieldItem, 5> kFields = {
    {{"rows", 1}, {"cols", 2}, {"rhs", 4}, {"a", 5}, {"b", 6}}};

const CheckItem* FindCheck(const std::string& key) {
  for (const auto& c : kChecks)
    if (key == c.key) return &c;
  return nullptr;
}

const FieldItem* FindField(const std::string& key) {
  for (const auto& f : kFields)
    if (key == f.key) return &f;
  return nullptr;
}

int StartItem(const std::string& value) {
  return value == "ij"       ? newwin::StartIPlusJ
         : value == "zero"   ? newwin::StartZeros
         : value == "random" ? newwin::StartRandom
                             : -1;
}

// Five digits at most, so 99999 is the largest count that passes; an empty value is refused.
bool IsCount(const std::string& value) {
  if (value.empty() || value.size() > 5) return false;
  for (char c : value)
    if (c < '0' || c > '9') return false;
  return true;
}

[[noreturn]] void Bad(const std::string& item) {
  throw UsageError{"неверный элемент --dialog: " + item +
                   " (rows=N, cols=N, rhs=N, square, symmetric, simplex, auto, left, right, int, "
                   "start=ij|zero|random, a=X, b=X, recalc=0|1|2)"};
}

}  // namespace

std::vector<DialogItem> ParseDialogItems(const std::string& items) {
  std::vector<DialogItem> parsed;
  std::size_t k = 0;
  // The bound is <= so that an empty last item is read too: for "rows=3," the second round starts
  // at 7, the size, finds an empty item and refuses it. When no comma is left, k becomes size + 1
  // and the loop ends.
  while (k <= items.size()) {
    const std::size_t comma = std::min(items.find(',', k), items.size());
    const std::string item = items.substr(k, comma - k);
    k = comma + 1;
    const std::size_t eq = item.find('=');
    const std::string key = item.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
    if (FindCheck(key)) {
      if (eq != std::string::npos && value != "0" && value != "1") Bad(item);
      parsed.push_back({key, eq == std::string::npos ? "1" : value});
    } else if (eq == std::string::npos) {
      Bad(item);
    } else if (const FieldItem* f = FindField(key)) {
      // Counts are typed as digits; the bounds may be any text, which the
      // dialog itself checks on OK.
      if (f->edit <= 4 && !IsCount(value)) Bad(item);
      parsed.push_back({key, value});
    } else if ((key == "start" && StartItem(value) >= 0) ||
               (key == "recalc" && (value == "0" || value == "1" || value == "2"))) {
      parsed.push_back({key, value});
    } else {
      Bad(item);
    }
  }
  return parsed;
}

std::string ApplyDialogItem(TNewWinDlg& d, const DialogItem& item) {
  const std::string unavailable =
      "элемент --dialog " + item.key + ": поле диалога сейчас недоступно";
  if (const CheckItem* c = FindCheck(item.key)) {
    const TNewWinDlg::TCheck& box = std::as_const(d).Check(c->box);
    const bool wanted = item.value == "1";
    // Tested before availability, so an item asking for the state the box already has succeeds
    // even when the box is disabled or hidden.
    if (box.Checked == wanted) return {};
    if (!box.Enabled || !box.Visible) return unavailable;
    d.ClickCheckBox(c->box);
    return {};
  }
  if (const FieldItem* f = FindField(item.key)) {
    const TNewWinDlg::TEdit* field = std::as_const(d).EditField(f->edit);
    if (!field->Enabled || !field->Visible) return unavailable;
    d.SetEditText(f->edit, item.value);
    return {};
  }
  // Only start and recalc get this far, since ParseDialogItems admits no other key; its checks
  // also keep StartItem from giving -1 here and make value[0] a digit from 0 to 2.
  const TNewWinDlg::TRadio& group = item.key == "start" ? d.RadioGroup2 : d.RadioGroup1;
  if (!group.Enabled || !group.Visible) return unavailable;
  if (item.key == "start")
    d.ClickRadioGroup2(StartItem(item.value));
  else
    d.ClickRadioGroup1(item.value[0] - '0');
  return {};
}

// The last comma splits: "2,before" gives {"2", 1}, and "2" alone gives {"2", 0}.
std::pair<std::string, std::int32_t> ParseLinesAnswer(const std::string& value) {
  const std::size_t comma = value.rfind(',');
  if (comma == std::string::npos) return {value, 0};
  const std::string side = value.substr(comma + 1);
  if (side != "after" && side != "before")
    throw UsageError{"сторона --lines after или before, а не " + side};
  return {value.substr(0, comma), side == "after" ? 0 : 1};
}

}  // namespace zv::cli
