/*
 * Turns a typed count and a chosen side into the line count and direction for an insert or delete.
 * Prepare sets the labels, start count and both side entries before the dialog is shown. Typing
 * and arrow steps change only the count text, which is parsed again whenever the count is needed,
 * so the text is the single source of the value.
 */
#include "dialogs/InsDelLinesDlg.h"

#include <algorithm>
#include <cstdio>

#include "Fund/Text.h"

namespace zv {

namespace {

std::string LineNumber(std::int32_t line) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", static_cast<int>(line));
  return text;
}

// The integer the field's text reads as, leading and trailing blanks allowed;
// nothing when it does not read.
std::optional<std::int64_t> ReadInteger(const std::string& text) {
  std::size_t k = text.find_first_not_of(' ');
  if (k == std::string::npos) return std::nullopt;
  bool negative = false;
  if (text[k] == '+' || text[k] == '-') negative = text[k++] == '-';
  const std::size_t digits = k;
  std::int64_t value = 0;
  // Stopping at 1'000'000'000 keeps the value far inside 64 bits. Digits left over make the text
  // unreadable: "12345678901" stops after ten digits, and the last "1" fails the end check below.
  while (k < text.size() && IsAsciiDigit(text[k]) && value < 1'000'000'000)
    value = value * 10 + (text[k++] - '0');
  if (k == digits) return std::nullopt;
  while (k < text.size() && text[k] == ' ') ++k;
  if (k != text.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

std::string InsDelAfterEntry(LineKind lines, std::int32_t line) {
  return "После " + LineNumber(line) +
         (lines == LineKind::Columns ? " -ого столбца" : " -той строки");
}

std::string InsDelBeforeEntry(LineKind lines, std::int32_t line) {
  return "Перед " + LineNumber(line) +
         (lines == LineKind::Columns ? " -ым столбцом" : " -той строкой");
}

void TDlgInsDelLines::Prepare(TLineEdit edit, LineKind lines, std::int32_t line) {
  Label1 = edit == TLineEdit::Insert ? insdel::InsertLabel : insdel::DeleteLabel;
  Label2 = lines == LineKind::Columns ? insdel::ColumnsLabel : insdel::RowsLabel;
  CountText = insdel::StartCount;
  // The order matters: After() takes index 0 to mean the "После" entry.
  Items = {InsDelAfterEntry(lines, line), InsDelBeforeEntry(lines, line)};
  ItemIndex = 0;
}

void TDlgInsDelLines::SetCountText(const std::string& text) {
  CountText = Utf8Prefix(text, insdel::CountDigits);
}

void TDlgInsDelLines::StepCount(std::int32_t delta) {
  // Unreadable text counts as 0, so an up step from "abc" gives "1"; at 999 an up step stays at
  // 999.
  const std::int32_t value = std::clamp(Count() + delta, insdel::MinCount, insdel::MaxCount);
  CountText = std::to_string(value);
}

void TDlgInsDelLines::SelectItem(std::int32_t index) {
  if (index >= 0 && index < static_cast<std::int32_t>(Items.size())) ItemIndex = index;
}

std::int32_t TDlgInsDelLines::Count() const {
  const auto value = ReadInteger(CountText);
  if (!value) return insdel::MinCount;
  // Clamped in 64 bits before narrowing, so "-5" gives 0.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(*value, insdel::MinCount, insdel::MaxCount));
}

std::function<bool(TDialogModel&)> InsDelLinesAnswer(std::string count, std::int32_t item,
                                                     bool ok) {
  return [count = std::move(count), item, ok](TDialogModel& model) {
    auto* dialog = dynamic_cast<TDlgInsDelLines*>(&model);
    // A dialog of another type is left untouched and answered as cancelled.
    if (!dialog) return false;
    dialog->SetCountText(count);
    dialog->SelectItem(item);
    return ok;
  };
}

std::optional<TLineCount> ShowInsDelLinesDialog(TLineEdit edit, LineKind lines, std::int32_t line) {
  TDlgInsDelLines dialog;
  dialog.Prepare(edit, lines, line);
  if (!Desktop().ShowModal(dialog)) return std::nullopt;
  return dialog.Result();
}

}  // namespace zv
