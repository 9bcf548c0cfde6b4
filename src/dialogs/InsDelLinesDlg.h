#pragma once
// The insert/delete lines dialog: how many rows or columns to insert or
// delete, and whether after or before the marked line. Made for each use by
// the insert and delete commands and shown modally; the labels and the two
// entries of the side list name the direction and the marked line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Fund/Desktop.h"
#include "Matrixs/FrameServices.h"

namespace zv {

namespace insdel {
inline constexpr const char* Caption = "Изменяем размер матрицы";
inline constexpr int ClientWidth = 419;
inline constexpr int ClientHeight = 158;
// Label1 as designed, and as the commands set it.
inline constexpr const char* DesignedLabel1 = "Вставить ";
inline constexpr const char* InsertLabel = "Вставить";
inline constexpr const char* DeleteLabel = " Убрать ";
// Label2.
inline constexpr const char* ColumnsLabel = "столбцов";
inline constexpr const char* RowsLabel = " строк  ";
// The count field: its range, its longest text and its start value.
inline constexpr std::int32_t MinCount = 0;
inline constexpr std::int32_t MaxCount = 999;
inline constexpr std::size_t CountDigits = 3;
inline constexpr const char* StartCount = "1";
}  // namespace insdel

// The side list's entries for line `line`: "После" (after) and "Перед"
// (before), the number right-aligned in four places.
std::string InsDelAfterEntry(LineKind lines, std::int32_t line);
std::string InsDelBeforeEntry(LineKind lines, std::int32_t line);

class TDlgInsDelLines : public TDialogModel {
 public:
  // A dialog as designed; Prepare fills it for one use.
  TDlgInsDelLines() = default;
  std::string DialogName() const override { return "TDlgInsDelLines"; }

  // Labels, count and side list for inserting (insert) or deleting lines of
  // the rows or the columns next to line `line`; the first entry is selected.
  void Prepare(TLineEdit edit, LineKind lines, std::int32_t line);

  // --- controls ---
  std::string Label1 = insdel::DesignedLabel1;
  std::string Label2 = insdel::ColumnsLabel;
  // SpinEdit1, a number field with arrows: its text as typed (at most
  // CountDigits characters).
  std::string CountText = insdel::StartCount;
  // ComboBox1, a drop-down list without typing.
  std::vector<std::string> Items;
  std::int32_t ItemIndex = 0;

  // --- gestures ---
  // Typing into the count field; characters past the field's length are not
  // taken.
  void SetCountText(const std::string& text);
  // The up (+1) and down (-1) arrows: the value moves within the range.
  void StepCount(std::int32_t delta);
  // Chooses an entry of the side list; an index outside the list is ignored.
  void SelectItem(std::int32_t index);

  // --- results ---
  // The count as the number field reads it: its text as an integer, the
  // lowest value when the text is no integer, kept within 0 ... 999.
  std::int32_t Count() const;
  // The first entry ("После") was chosen.
  bool After() const { return ItemIndex == 0; }
  TLineCount Result() const { return {Count(), After()}; }
};

// For scripted desktops (tests, the terminal tool): an answer for
// ScriptedDesktop::DialogAnswers that types the count, chooses the side entry
// (0 after, 1 before) and closes the dialog with OK (ok) or Cancel.
std::function<bool(TDialogModel&)> InsDelLinesAnswer(std::string count, std::int32_t item,
                                                     bool ok = true);

// The insert and delete commands' dialog: a fresh one, prepared and shown
// modally; the count and the side, or nothing when it was cancelled.
std::optional<TLineCount> ShowInsDelLinesDialog(TLineEdit edit, LineKind lines, std::int32_t line);

}  // namespace zv
