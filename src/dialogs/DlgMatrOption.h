#pragma once
// The matrix options dialog: renumbering of rows and columns, automatic column
// width, field width (characters) and height (pixels), and the recalculation
// mode of a matrix defined by a formula. Made for each use, prepared from the
// active document, and applied to it after OK.

#include <cstdint>
#include <string>

#include "Fund/Desktop.h"
#include "dialogs/NewWinDlg.h"

namespace zv {

class TMatrix;

namespace matropt {
inline constexpr const char* Caption = "Параметры работы с матрицей";
inline constexpr int ClientWidth = 410;
inline constexpr int ClientHeight = 277;
inline constexpr const char* Label1 = "Выполнять перенумерацию:";
inline constexpr const char* CheckBox1 = "строк";
inline constexpr const char* CheckBox2 = "столбцов";
inline constexpr const char* CheckBox3 = "Автоматический выбор ширины столбца";
inline constexpr const char* Label2 = "ширина поля (симв.)";
inline constexpr const char* Label3 = "высота поля (пикс.)";
// The largest field width (characters) and height (pixels) the dialog lets
// through.
inline constexpr std::int16_t MaxWidth = 20;
inline constexpr std::int16_t MaxHeight = 40;
}  // namespace matropt

class TDlgMatrOption : public TDialogModel {
 public:
  using TControl = TNewWinDlg::TControl;
  using TCheck = TNewWinDlg::TCheck;
  using TEdit = TNewWinDlg::TEdit;
  using TRadio = TNewWinDlg::TRadio;

  std::string DialogName() const override { return "TDlgMatrOption"; }

  TCheck CheckBox1;    // renumber rows
  TCheck CheckBox2;    // renumber columns
  TCheck CheckBox3;    // automatic column width
  TControl Label2;     // "ширина поля (симв.)"
  TEdit Edit1;         // field width in characters
  TEdit Edit2;         // field height in pixels
  TRadio RadioGroup1;  // recalculation mode; visible for a formula matrix only

  // Fills the controls from the document.
  void Prepare(const TMatrix& document);
  // The automatic-width box set or cleared (by the user or from code): the
  // width field and its label are enabled exactly when it is cleared.
  void ClickCheckBox3(bool checked);
  // The dialog is about to close, whatever button was used: both fields must
  // read as integers greater than 0, else the plain message "Неверный ввод!"
  // and the dialog stays open (false). Valid values are clipped to the
  // largest ones and written back into the fields.
  bool CloseQuery();
  // After OK: the choices become the document's settings, and its grid shows
  // them at once.
  void ApplyTo(TMatrix& document) const;
};

// "&Параметры..": the dialog for the document, shown modally and applied
// after OK.
void ShowMatrOptions(TMatrix& document);

}  // namespace zv
