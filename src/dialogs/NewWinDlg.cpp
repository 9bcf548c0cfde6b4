#include "dialogs/NewWinDlg.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Fund/NumberText.h"
#include "Fund/Text.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Massiv.h"
#include "Mass2D/NumberReading.h"
#include "Matrixs/DocumentState.h"
#include "Matrixs/FormulaHeader.h"
#include "Matrixs/FrameServices.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/NewMatrixRequest.h"

namespace zv {

std::optional<std::int16_t> ReadCount(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (!IsAsciiDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

namespace {

bool ReadsPositive(const std::string& text) {
  const auto v = ReadCount(text);
  return v && *v > 0;
}

// A bound as the dialog offers it.
std::string BoundText(Real x) { return NumberText(x, 5, 1); }

// A bound typed by the user; nothing when the text is no number or its value
// lies outside the element format (it could not be stored).
std::optional<Extended> ReadBound(const std::string& text) {
  const auto v = ReadNumber(text);
  if (!v) return std::nullopt;
  try {
    (void)Real(*v);
  } catch (const EOverflow&) {
    return std::nullopt;
  }
  return v;
}

}  // namespace

// --- services ---

TBufferShape TNewWinDlg::Services::BufferShape() {
  TBufferShape shape;
  const TMatrix* buffer = Frame().BufferWindow();
  if (!buffer) return shape;
  if (const TMassiv* store = buffer->Massiv()) {
    shape.Rows = store->mRow();
    shape.LeftCount = store->LeftCount();
    shape.RPCount = store->RPCount();
  } else {
    shape.Rows = shape.LeftCount = 0;
  }
  shape.Simetric = buffer->Simetric;
  shape.SimplMet = buffer->SimplMet;
  shape.IntMatrix = buffer->IntMatrix;
  return shape;
}

namespace {

bool NameInUse(const std::string& name) { return Frame().NameInUse(nullptr, name); }

}  // namespace

// --- the dialog ---

TNewWinDlg::TNewWinDlg(Services* services) : services_(services) {
  RadioGroup1.ItemIndex = 2;
  RadioGroup1.Visible = false;
  BitBtn1.Visible = false;
  RadioGroup2.ItemIndex = newwin::StartIPlusJ;
  Label8.Visible = Edit5.Visible = Label9.Visible = Edit6.Visible = false;
  InsFunc.InsertTarget = [this](const std::string& text) { SetHeaderText(ComboBox1.Text + text); };
}

TNewWinDlg::Services& TNewWinDlg::services() const {
  static Services frame;
  return services_ ? *services_ : frame;
}

void TNewWinDlg::FillStartHeaders() {
  for (const char* line : newwin::StartHeaders) HeaderList.emplace_back(line);
  SelectHeaderLine(static_cast<std::int32_t>(HeaderList.size()) - 3);
}

bool TNewWinDlg::AddHeader(const std::string& text) {
  if (std::find(HeaderList.begin(), HeaderList.end(), text) != HeaderList.end()) return false;
  HeaderList.push_back(text);
  return true;
}

void TNewWinDlg::Activate() {
  if (!DlgFresh) {
    ComboBox1.SelLength = 0;
    return;
  }
  DlgFresh = false;
  const TBufferShape buffer = services().BufferShape();

  for (const int number : {1, 4, 5, 6, 8}) ApplyCheckBox(number, false);

  PutEdit(1, std::to_string(buffer.Rows - (buffer.SimplMet ? 1 : 0)));
  PutEdit(2, std::to_string(buffer.LeftCount));
  PutEdit(4, std::to_string(buffer.RPCount));
  PutEdit(5, BoundText(DlgLow));
  PutEdit(6, BoundText(DlgHigh));

  // The rules of these boxes run whatever state the boxes had, so that the
  // locks they set follow the buffer's flags.
  ApplyCheckBox(2, buffer.Simetric);
  ApplyCheckBox(3, buffer.RPCount > 0);
  ApplyCheckBox(4, buffer.SimplMet);
  ApplyCheckBox(7, buffer.IntMatrix);

  // The first "NN<counter>" from the last one offered on that no open window
  // has. The counter only grows; a bounded walk keeps a frame that claims every
  // name from hanging the dialog.
  std::int16_t& counter = dialogState().NewNameCounter;
  --counter;
  std::string name;
  for (int tries = 0; tries < 65536; ++tries) {
    ++counter;
    name = "NN" + std::to_string(counter);
    if (!NameInUse(name)) break;
  }
  SetHeaderText(name);
  Focused = "ComboBox1";
  ComboBox1.SelStart = 0;
  ComboBox1.SelLength = Utf8Length(ComboBox1.Text);

  ShowBounds();
}

TNewWinDlg::TCheck& TNewWinDlg::Check(int number) {
  switch (number) {
    case 1:
      return CheckBox1;
    case 2:
      return CheckBox2;
    case 3:
      return CheckBox3;
    case 4:
      return CheckBox4;
    case 5:
      return CheckBox5;
    case 6:
      return CheckBox6;
    case 7:
      return CheckBox7;
    default:
      return CheckBox8;
  }
}

TNewWinDlg::TEdit* TNewWinDlg::EditField(int number) {
  switch (number) {
    case 1:
      return &Edit1;
    case 2:
      return &Edit2;
    case 4:
      return &Edit4;
    case 5:
      return &Edit5;
    case 6:
      return &Edit6;
    default:
      return nullptr;
  }
}

void TNewWinDlg::ClickCheckBox(int number) {
  if (number < 1 || number > 8) return;
  TCheck& box = Check(number);
  if (!box.Enabled || !box.Visible) return;
  SetCheckBox(number, !box.Checked);
}

void TNewWinDlg::SetCheckBox(int number, bool checked) {
  if (number < 1 || number > 8) return;
  // A box whose state does not change does not click: the count field's rule
  // sets the right-part box on every change of the count, and the box's
  // cleared rule would put "0" back into a count the user is still typing.
  if (Check(number).Checked == checked) return;
  ApplyCheckBox(number, checked);
}

void TNewWinDlg::ApplyCheckBox(int number, bool checked) {
  if (number < 1 || number > 8) return;
  Check(number).Checked = checked;
  CheckBoxRule(number);
}

// Each rule first changes values (which runs the rules of the changed
// controls), then sets the enabled states it names, so that its own states
// are the ones that remain.
void TNewWinDlg::CheckBoxRule(int number) {
  switch (number) {
    case 1:  // square
      if (CheckBox1.Checked) {
        PutEdit(2, Edit1.Text);
        Edit2.Enabled = false;
      } else {
        Edit2.Enabled = true;
      }
      break;
    case 2:  // symmetric: square, without right-hand part or simplex row
      if (CheckBox2.Checked) {
        SetCheckBox(1, true);
        PutEdit(2, Edit1.Text);
        SetCheckBox(3, false);
        SetCheckBox(4, false);
        PutEdit(4, "0");
        CheckBox1.Enabled = false;
        Edit2.Enabled = false;
        CheckBox3.Enabled = false;
        CheckBox4.Enabled = false;
        Edit4.Enabled = false;
        Label6.Enabled = false;
      } else {
        CheckBox1.Enabled = CheckBox3.Enabled = CheckBox4.Enabled = true;
        Edit4.Enabled = Label6.Enabled = true;
      }
      break;
    case 3:  // right-hand part
      if (CheckBox3.Checked) {
        if (!ReadsPositive(Edit4.Text)) PutEdit(4, "1");
        Edit4.Enabled = true;
      } else {
        PutEdit(4, "0");
      }
      break;
    case 4:  // simplex tableau: one right-hand column, no factors
      if (CheckBox4.Checked) {
        SetCheckBox(3, true);
        SetCheckBox(5, false);
        SetCheckBox(6, false);
        PutEdit(4, "1");
        CheckBox3.Enabled = false;
        CheckBox5.Enabled = CheckBox6.Enabled = false;
        Edit4.Enabled = false;
        Label6.Enabled = false;
      } else {
        // The right-hand part stays locked while the symmetric box holds it
        // (a fresh activation clears this box after setting that one).
        Edit4.Enabled = CheckBox3.Enabled = Label6.Enabled = !CheckBox2.Checked;
        CheckBox5.Enabled = CheckBox6.Enabled = true;
      }
      break;
    default:
      break;
  }
}

void TNewWinDlg::SetEditText(int number, const std::string& text) {
  const TEdit* edit = EditField(number);
  if (edit && edit->Enabled) PutEdit(number, text);
}

void TNewWinDlg::PutEdit(int number, const std::string& text) {
  TEdit* edit = EditField(number);
  if (!edit || edit->Text == text) return;
  edit->Text = text;
  if (number == 1) Edit1Changed();
  if (number == 4) Edit4Changed();
}

void TNewWinDlg::Edit1Changed() {
  if (!Edit2.Enabled) PutEdit(2, Edit1.Text);
}

void TNewWinDlg::Edit4Changed() {
  // The symmetric and simplex boxes set the count themselves and keep the
  // right-part box locked.
  CheckBox3.Enabled = !CheckBox2.Checked && !CheckBox4.Checked;
  SetCheckBox(3, ReadsPositive(Edit4.Text));
}

void TNewWinDlg::SetHeaderText(const std::string& text) {
  ComboBox1.Text = text;
  HeaderChanged();
}

void TNewWinDlg::HeaderChanged() {
  const bool formula = DefinesFormula(ComboBox1.Text);
  if (formula != FormulaControlsShown) {
    RadioGroup1.Visible = BitBtn1.Visible = formula;
    FormulaControlsShown = formula;
  }
  ComboBox1.SelStart = std::clamp(ComboBox1.SelStart, 0, Utf8Length(ComboBox1.Text));
  ComboBox1.SelLength = 0;
}

void TNewWinDlg::SetHeaderSelection(std::int32_t start, std::int32_t length) {
  const std::int32_t size = Utf8Length(ComboBox1.Text);
  ComboBox1.SelStart = std::clamp(start, 0, size);
  ComboBox1.SelLength = std::clamp(length, 0, size - ComboBox1.SelStart);
}

void TNewWinDlg::HeaderDropDown() {
  const std::int32_t index = ComboBox1.ItemIndex;
  if (ComboBox1.DroppedDown) {
    if (index >= 0 && index < static_cast<std::int32_t>(HeaderList.size())) {
      SetHeaderText(HeaderList[static_cast<std::size_t>(index)]);
    }
  } else if (!HeaderName(ComboBox1.Text).empty()) {
    AddHeader(ComboBox1.Text);
  }
  ComboBox1.DroppedDown = true;
}

void TNewWinDlg::SelectHeaderLine(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(HeaderList.size())) return;
  ComboBox1.ItemIndex = index;
  SetHeaderText(HeaderList[static_cast<std::size_t>(index)]);
}

void TNewWinDlg::ClickRadioGroup1(std::int32_t item) {
  if (item >= 0 && item < 3) RadioGroup1.ItemIndex = item;
}

void TNewWinDlg::ClickRadioGroup2(std::int32_t item) {
  if (item >= 0 && item < 3) RadioGroup2.ItemIndex = item;
  ShowBounds();
}

void TNewWinDlg::ShowBounds() {
  const bool random = RadioGroup2.ItemIndex == newwin::StartRandom;
  Label8.Visible = Edit5.Visible = Label9.Visible = Edit6.Visible = random;
}

void TNewWinDlg::ClickInsertFunction() { InsFunc.Show(); }

bool TNewWinDlg::CloseQuery(bool ok) {
  const auto rows = ReadCount(Edit1.Text);
  const auto cols = ReadCount(Edit2.Text);
  const auto right = ReadCount(Edit4.Text);
  const auto low = ReadBound(Edit5.Text);
  const auto high = ReadBound(Edit6.Text);

  std::string header = ComboBox1.Text;
  const bool rejected =
      NormaliseHeader(header, "NN" + std::to_string(dialogState().NewNameCounter));
  DlgHeader = Utf8Prefix(header, 255);

  const bool valid = rows.value_or(0) >= 1 && cols.value_or(0) >= 1 && right && *right >= 0 &&
                     low && high && *low <= *high && !rejected;
  if (valid) {
    DlgRows = *rows;
    DlgCols = *cols;
    DlgRightCount = *right;
    DlgLow = Real(*low);
    DlgHigh = Real(*high);
    if (CheckBox7.Checked) {
      DlgLow = std::floor(Extended(DlgLow));
      DlgHigh = std::floor(Extended(DlgHigh));
    }
  }
  const bool canClose = valid || !ok;
  if (!canClose) {
    Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle,
                          rejected ? newwin::RenameMessage : newwin::BadInputMessage);
  }

  InsFunc.Hide();
  if (DefinesFormula(ComboBox1.Text) && !HeaderName(ComboBox1.Text).empty()) {
    AddHeader(ComboBox1.Text);
  }
  // A refused closing keeps the dialog as the user left it, typing mistake
  // included, so that only the mistake needs mending: the dialog is not
  // prepared again when it becomes active after the message.
  if (!canClose) return false;
  DlgFresh = true;
  RadioGroup1.Visible = BitBtn1.Visible = false;
  FormulaControlsShown = false;
  return true;
}

TNewMatrixRequest TNewWinDlg::Results() const {
  TNewMatrixRequest r;
  r.Rows = DlgRows;
  r.Cols = DlgCols;
  r.RightCount = DlgRightCount;
  r.Header = DlgHeader;
  r.LeftFactor = LeftFactor();
  r.RightFactor = RightFactor();
  r.AutoWidth = AutoWidth();
  r.Symmetric = Symmetric();
  r.Simplex = Simplex();
  r.Integer = IntegerElements();
  r.Contents = static_cast<TInitialContents>(std::clamp(StartItem(), 0, 2));
  r.Low = DlgLow;
  r.High = DlgHigh;
  r.RegCalc = static_cast<TRegCalc>(std::clamp(RecalcItem(), 0, 2) + 1);
  return r;
}

TNewWinDlg& NewWinDlg() {
  std::unique_ptr<TNewWinDlg>& owner = dialogState().NewWinDlg;
  if (!owner) {
    owner = std::make_unique<TNewWinDlg>();
    documentState().NewMatrixDialog = owner.get();
  }
  return *owner;
}

TDlgInsFunc& DlgInsFunc() { return NewWinDlg().InsFunc; }

std::function<bool(TDialogModel&)> NewWinDlgAnswer(std::function<void(TNewWinDlg&)> fill) {
  return [fill = std::move(fill)](TDialogModel& model) {
    auto* dialog = dynamic_cast<TNewWinDlg*>(&model);
    if (!dialog) return false;
    dialog->Activate();
    if (fill) fill(*dialog);
    if (dialog->CloseQuery(true)) return true;
    dialog->CloseQuery(false);
    return false;
  };
}

}  // namespace zv
