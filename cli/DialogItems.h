#pragma once
// The items of `--dialog`: controls of the new-matrix dialog set as a user
// sets them, so that the dialog's rules between its controls apply.
//   rows=N cols=N rhs=N          the three count fields (rhs=0: no right part)
//   square symmetric simplex auto left right int
//                                 check boxes: alone for on, NAME=0 for off
//   start=ij|zero|random         the initial matrix
//   a=X b=X                      bounds of a random matrix
//   recalc=0|1|2                 recalculation mode of a formula header

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zv {
class TNewWinDlg;
}

namespace zv::cli {

struct DialogItem {
  std::string key;
  std::string value;  // "1"/"0" for check boxes, else the text after "="
};

// Throws UsageError naming the item that is not one of the above.
std::vector<DialogItem> ParseDialogItems(const std::string& items);

// Sets one item's control as the user would. A disabled or hidden control
// takes no gesture: the result is the text saying so ("" when it was set).
std::string ApplyDialogItem(TNewWinDlg& dialog, const DialogItem& item);

// The value of `--lines`: COUNT, COUNT,after or COUNT,before. The count is
// typed into the dialog's number field as it stands (the field decides what
// it reads); the side is the list entry, 0 after the marked line, 1 before
// it. Throws UsageError for another side.
std::pair<std::string, std::int32_t> ParseLinesAnswer(const std::string& value);

}  // namespace zv::cli
