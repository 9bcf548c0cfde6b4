#pragma once
// The insert-function dialog: a list of the built-in functions and operators of
// the formula language with an explanation of each; "Вставить" appends the
// template of the focused entry to the header of the new-matrix dialog. It is
// not modal, stays on top, lives as long as the program (it belongs to the
// new-matrix dialog, see NewWinDlg.h) and keeps its selection between uses.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Fund/Desktop.h"

namespace zv {

namespace insfunc {
inline constexpr const char* Caption = "Вставка функции в формулу";
inline constexpr const char* SrcLabel = "Выбери функцию :";
inline constexpr const char* DstLabel = "Пояснения :";
inline constexpr const char* OKBtn = "Вставить";
inline constexpr const char* CancelBtn = "Закрыть";
inline constexpr int ClientWidth = 364;
inline constexpr int ClientHeight = 175;
}  // namespace insfunc

// The number of entries of the function list.
inline constexpr std::int32_t InsFuncEntryCount = 43;

// The list text of entry index (0-based); empty outside the list.
std::string InsFuncEntry(std::int32_t index);

// The text the entry puts into a header: the entry itself when it has no "(",
// else everything up to the first "(" followed by the rest without the
// argument letters x, n, k, A and f ("row(A, n)" gives "row(, )").
std::string InsFuncTemplate(const std::string& entry);

// The program's string table: the explanation of list entry number - 1, as
// stored (an "&&" stands for one "&" when shown). Empty when there is no text
// of that number.
std::string StringTableText(std::int32_t number);

// A stored caption text as a label shows it: "&&" is one "&", a single "&"
// (an access-letter mark) is dropped.
std::string ShownCaption(const std::string& text);

class TDlgInsFunc : public TDialogModel {
 public:
  TDlgInsFunc();
  std::string DialogName() const override { return "TDlgInsFunc"; }

  // Receives each inserted template (the new-matrix dialog appends it to its
  // header); nothing is inserted while it is empty.
  std::function<void(const std::string&)> InsertTarget;

  // --- state of the controls ---
  bool Visible = false;
  std::vector<std::string> SrcList;  // the 43 entries
  std::vector<bool> Selected;        // multiple selection, one flag per entry
  std::int32_t ItemIndex = -1;       // the focused entry, -1 when none
  std::string Label1;                // the explanation, as stored in the string table

  // The explanation as the field shows it.
  std::string Explanation() const { return ShownCaption(Label1); }

  // --- gestures ---
  void Show() { Visible = true; }
  // "Закрыть" and the new-matrix dialog's closing.
  void Hide() { Visible = false; }
  // A click on entry index: it becomes the focused and the only selected entry
  // (extend keeps the other selections, as Ctrl+click does), and its
  // explanation is shown when the string table has one.
  void ClickEntry(std::int32_t index, bool extend = false);
  // Entry index gets the focus (a click, or the arrow keys in the list): its
  // explanation is shown when the string table has one; the selection stays.
  void FocusEntry(std::int32_t index);
  // "Вставить" or a double click: appends the focused entry's template to the
  // target. The dialog stays open. Returns the inserted text (empty when no
  // entry is focused).
  std::string InsertFocused();
};

}  // namespace zv
