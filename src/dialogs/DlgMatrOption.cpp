#include "dialogs/DlgMatrOption.h"

#include <algorithm>

#include "Matrixs/Matrix.h"

namespace zv {

void TDlgMatrOption::Prepare(const TMatrix& d) {
  // Widths are stored at 8 pixels per character, so 80 shows as 10. A width below 8, such as
  // ApplyTo leaves for low rows, would divide to 0 and is offered as 8 characters.
  Edit1.Text = std::to_string(d.FildWidth < 8 ? 8 : d.FildWidth / 8);
  Edit2.Text = std::to_string(d.FildHeight);
  CheckBox1.Checked = d.RowRenum;
  CheckBox2.Checked = d.ColRenum;
  ClickCheckBox3(d.AutoWidth);
  RadioGroup1.Visible = d.RegCalc != rcNoFormula;
  if (RadioGroup1.Visible) RadioGroup1.ItemIndex = static_cast<std::int32_t>(d.RegCalc) - 1;
}

void TDlgMatrOption::ClickCheckBox3(bool checked) {
  CheckBox3.Checked = checked;
  Edit1.Enabled = !checked;
  Label2.Enabled = !checked;
}

bool TDlgMatrOption::CloseQuery() {
  const auto width = ReadCount(Edit1.Text);
  const auto height = ReadCount(Edit2.Text);
  if (!width || !height || *width <= 0 || *height <= 0) {
    Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, newwin::BadInputMessage);
    return false;
  }
  Edit1.Text = std::to_string(std::min(*width, matropt::MaxWidth));
  Edit2.Text = std::to_string(std::min(*height, matropt::MaxHeight));
  return true;
}

void TDlgMatrOption::ApplyTo(TMatrix& d) const {
  const auto width = ReadCount(Edit1.Text);
  const auto height = ReadCount(Edit2.Text);
  if (!width || !height || *width <= 0 || *height <= 0) return;
  // The settings the dialog gives, worked out before anything changes.
  std::int16_t fieldWidth = static_cast<std::int16_t>(std::min(*width, matropt::MaxWidth) * 8);
  std::int16_t fieldHeight = std::min(*height, matropt::MaxHeight);
  TRegCalc regCalc = d.RegCalc;
  if (d.Formula && RadioGroup1.ItemIndex >= 0 && RadioGroup1.ItemIndex <= 2)
    regCalc = static_cast<TRegCalc>(RadioGroup1.ItemIndex + 1);
  // Low rows show the structure of the matrix: square cells without lines
  // between them.
  std::int32_t lineWidth = 1;
  if (fieldHeight <= 15) {
    if (fieldHeight > 5) fieldHeight = 3;
    fieldWidth = fieldHeight;
    lineWidth = 0;
  }
  // An OK that changes nothing changes nothing: the refresh below would mark
  // the document modified (so that quitting asks to save it) and append a
  // record to its protocol.
  if (d.RowRenum == CheckBox1.Checked && d.ColRenum == CheckBox2.Checked &&
      d.FildWidth == fieldWidth && d.FildHeight == fieldHeight && d.RegCalc == regCalc &&
      d.AutoWidth == CheckBox3.Checked && d.SGrid.GridLineWidth() == lineWidth)
    return;
  const bool wasAuto = d.AutoWidth;
  d.RowRenum = CheckBox1.Checked;
  d.ColRenum = CheckBox2.Checked;
  d.FildWidth = fieldWidth;
  d.FildHeight = fieldHeight;
  d.RegCalc = regCalc;
  d.SGrid.SetGridLineWidth(lineWidth);
  // The new width and height show at once, not only at the next refresh
  // that resets the sizes.
  d.SetColumnWidths(0, 0);
  d.SetAutoWidth(CheckBox3.Checked);
  if (wasAuto && d.AutoWidth) d.RefreshGrid(TGridRefresh::Texts);
  d.FormResize();
}

void ShowMatrOptions(TMatrix& document) {
  TDlgMatrOption dialog;
  dialog.Prepare(document);
  if (Desktop().ShowModal(dialog)) dialog.ApplyTo(document);
}

}  // namespace zv
