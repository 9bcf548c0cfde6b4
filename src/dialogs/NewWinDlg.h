#pragma once
// The new-matrix dialog: header, shape, size, right-hand part, column width,
// factors, integer elements, initial contents and the bounds of a random
// matrix. A matrix document shows it while it is being created from a new-matrix
// request. The one dialog lives as long as the program (NewWinDlg()) and keeps
// its contents between uses; each fresh activation prepares it from the shape of
// the buffer matrix so that a matrix of the buffer's shape is offered.
//
// The model holds every control's state; the Qt widget mirrors it and passes
// the user's gestures to the event methods below, which apply the rules between
// the controls exactly as clicks and typing do.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Fund/Desktop.h"
#include "Mass2D/Context.h"
#include "Mass2D/Real.h"
#include "Matrixs/NewMatrixRequest.h"
#include "dialogs/InsFuncDlg.h"

namespace zv {

// A count typed into a dialog field: optional leading blanks, an optional sign
// and decimal digits, within 16 bits. Nothing when the text does not read so.
std::optional<std::int16_t> ReadCount(const std::string& text);

// Captions, items and messages of the new-matrix dialog, as the user sees them.
namespace newwin {
inline constexpr const char* Caption = "Определение матрицы";
inline constexpr int ClientWidth = 496;
inline constexpr int ClientHeight = 323;
inline constexpr const char* Label3 = "Заголовок      матрицы";
inline constexpr const char* RadioGroup1 = "Режим перевычисления формулы как операнда другой";
inline constexpr const char* RadioGroup1Items[3] = {
    "не производить перевычисление", "производить по запросу", "производить перевычисление"};
inline constexpr const char* BitBtn1 = "Вставить функцию";
inline constexpr const char* CheckBox1 = "квадратная матрица";
inline constexpr const char* CheckBox2 = "симметрическая";
inline constexpr const char* Label1 = "Число строк:";
inline constexpr const char* Label2 = "Число столбцов:";
inline constexpr const char* CheckBox3 = "Правая часть";
inline constexpr const char* CheckBox4 = "Симплекс-метод";
inline constexpr const char* Label6 = "Число столбцов в правой части";
inline constexpr const char* CheckBox8 = "Автоматический";
inline constexpr const char* Label7 = " выбор ширины столбца";
inline constexpr const char* Label4 = "Матрицы-сомножители :";
inline constexpr const char* CheckBox5 = "Левая";
inline constexpr const char* CheckBox6 = "Правая";
inline constexpr const char* Label5 = "Элементы матрицы";
inline constexpr const char* CheckBox7 = "целые";
inline constexpr const char* RadioGroup2 = "Начальная матрица";
inline constexpr const char* RadioGroup2Items[3] = {"i + j - 1", "нули", "случайная"};
inline constexpr const char* Label8 = "a:";
inline constexpr const char* Label9 = "b:";

// The lines the main window's first idle pass puts into the header list.
inline constexpr const char* StartHeaders[3] = {"{ Список заголовков матриц }",
                                                "{Матрица-формула имеет заголовок такого вида :}",
                                                "{ИМЯ = ФОРМУЛА}"};

// Closing refused: the header names a matrix that cannot be made.
inline constexpr const char* RenameMessage = " Надо изменить имя матрицы! ";
// Closing refused: a size, count or bound is wrong.
inline constexpr const char* BadInputMessage = "Неверный ввод!";

// Start items of RadioGroup2.
inline constexpr std::int32_t StartIPlusJ = 0;
inline constexpr std::int32_t StartZeros = 1;
inline constexpr std::int32_t StartRandom = 2;
}  // namespace newwin

// The shape and flags of the buffer matrix from which a fresh activation
// prepares the dialog. Before the buffer exists it is a 1 x 1 matrix.
struct TBufferShape {
  std::int32_t Rows = 1;       // all rows, the objective row of a simplex tableau included
  std::int32_t LeftCount = 1;  // the main part's columns
  std::int32_t RPCount = 0;    // right-hand columns, 0 without a right-hand part
  bool Simetric = false;
  bool SimplMet = false;
  bool IntMatrix = false;
};

// The dialog is also the document's source of new-matrix requests: NewWinDlg()
// installs it as the documents' NewMatrixDialog hook (DocumentState).
class TNewWinDlg : public TDialogModel, public NewMatrixDialogHook {
 public:
  // Where the dialog finds the buffer matrix. The default asks the installed
  // frame (Matrixs/FrameServices.h); tests may offer a shape of their own.
  // Names in use and the header rules always come from the frame and
  // Matrixs/FormulaHeader.h.
  class Services {
   public:
    virtual ~Services() = default;
    // The buffer matrix's shape (a 1 x 1 matrix while there is no buffer).
    virtual TBufferShape BufferShape();
  };

  struct TControl {
    bool Enabled = true;
    bool Visible = true;
  };
  struct TCheck : TControl {
    bool Checked = false;
  };
  struct TEdit : TControl {
    std::string Text;
  };
  struct TRadio : TControl {
    std::int32_t ItemIndex = 0;
  };
  // The editable drop-down list of the header. Selection positions count
  // characters (UTF-8 code points).
  struct THeaderBox : TControl {
    std::string Text;
    std::int32_t SelStart = 0;
    std::int32_t SelLength = 0;
    std::int32_t ItemIndex = -1;  // selected line of the list, -1 when none
    bool DroppedDown = false;
  };

  // services: not owned; nullptr uses the frame's.
  explicit TNewWinDlg(Services* services = nullptr);
  TNewWinDlg(const TNewWinDlg&) = delete;
  TNewWinDlg& operator=(const TNewWinDlg&) = delete;

  std::string DialogName() const override { return "TNewWinDlg"; }
  TDialogModel& Dialog() override { return *this; }

  // --- controls ---
  THeaderBox ComboBox1;
  std::vector<std::string> HeaderList;  // ComboBox1's list
  TRadio RadioGroup1;                   // recalculation mode of a formula header
  TControl BitBtn1;                     // "Вставить функцию"
  TCheck CheckBox1;                     // square
  TCheck CheckBox2;                     // symmetric
  TEdit Edit1;                          // rows
  TEdit Edit2;                          // columns
  TCheck CheckBox3;                     // right-hand part
  TCheck CheckBox4;                     // simplex tableau
  TControl Label6;                      // "Число столбцов в правой части"
  TEdit Edit4;                          // right-hand columns
  TCheck CheckBox8;                     // automatic column width
  TCheck CheckBox5;                     // left factor
  TCheck CheckBox6;                     // right factor
  TCheck CheckBox7;                     // integer elements
  TRadio RadioGroup2;                   // initial contents
  TControl Label8;                      // "a:"
  TEdit Edit5;                          // lower bound of a random matrix
  TControl Label9;                      // "b:"
  TEdit Edit6;                          // upper bound
  std::string Focused;                  // name of the control with the focus

  // The insert-function dialog that BitBtn1 shows; it appends to the header.
  TDlgInsFunc InsFunc;

  // --- dialog-wide values ---
  bool DlgFresh = true;  // the next activation prepares the dialog afresh
  bool FormulaControlsShown = false;

  // --- results, stored by a valid closing ---
  std::int16_t DlgRows = 0;
  std::int16_t DlgCols = 0;
  std::int16_t DlgRightCount = 0;
  Real DlgLow = 0.0L;   // a
  Real DlgHigh = 1.0L;  // b
  std::string DlgHeader;

  // --- the main window's header list ---
  // The first idle pass: the three start lines; the first one is selected.
  void FillStartHeaders();
  // Adds the text unless the list holds that exact text; true when added.
  bool AddHeader(const std::string& text);

  // --- gestures and events ---
  // The dialog becomes active (shown, or returned to from another window).
  void Activate();
  // A click on check box 1 ... 8 toggles it and runs its rule; a disabled box
  // ignores clicks.
  void ClickCheckBox(int number);
  // Sets check box number from code; when its state changes, its rule runs
  // as a click's does.
  void SetCheckBox(int number, bool checked);
  // The user types into Edit1, Edit2, Edit4, Edit5 or Edit6 (number 1, 2, 4,
  // 5, 6); the field's rule runs when the text changes. A disabled field takes
  // no typing.
  void SetEditText(int number, const std::string& text);
  // The header's text changes (typing or code).
  void SetHeaderText(const std::string& text);
  // The header's selection, as the widget reports it.
  void SetHeaderSelection(std::int32_t start, std::int32_t length);
  // The header list is about to drop down.
  void HeaderDropDown();
  // The list closes up.
  void HeaderCloseUp() { ComboBox1.DroppedDown = false; }
  // A line of the header list is chosen: the header takes its text.
  void SelectHeaderLine(std::int32_t index);
  void ClickRadioGroup1(std::int32_t item);
  void ClickRadioGroup2(std::int32_t item);
  // "Вставить функцию": shows the insert-function dialog.
  void ClickInsertFunction();
  // The dialog is about to close with OK (ok) or Cancel. Reads and checks the
  // input, stores the results when it is valid, and tells whether the dialog
  // may close; a refused OK shows its plain message. Cancel always closes.
  bool CloseQuery(bool ok);

  // Choices the caller reads after OK.
  bool Symmetric() const { return CheckBox2.Checked; }
  bool Simplex() const { return CheckBox4.Checked; }
  bool LeftFactor() const { return CheckBox5.Checked; }
  bool RightFactor() const { return CheckBox6.Checked; }
  bool IntegerElements() const { return CheckBox7.Checked; }
  bool AutoWidth() const { return CheckBox8.Checked; }
  std::int32_t RecalcItem() const { return RadioGroup1.ItemIndex; }
  std::int32_t StartItem() const { return RadioGroup2.ItemIndex; }

  // The results and choices of the last valid closing, in the form the
  // matrix document reads them.
  TNewMatrixRequest Results() const override;

  // The check box CheckBoxN (1 ... 8) and the field EditN (1, 2, 4, 5, 6;
  // nullptr for other numbers), for a view that walks them by number.
  const TCheck& Check(int number) const { return const_cast<TNewWinDlg*>(this)->Check(number); }
  const TEdit* EditField(int number) const {
    return const_cast<TNewWinDlg*>(this)->EditField(number);
  }

 private:
  Services& services() const;
  TCheck& Check(int number);
  TEdit* EditField(int number);
  void CheckBoxRule(int number);
  // Sets the box and runs its rule, also when the state does not change.
  void ApplyCheckBox(int number, bool checked);
  void Edit1Changed();
  void Edit4Changed();
  void HeaderChanged();
  void ShowBounds();
  // Changes an edit's text; its rule runs only when the text differs.
  void PutEdit(int number, const std::string& text);

  Services* services_;
};

// The dialogs' process-wide values: the counter of the default names "NN1",
// "NN2", ... (only grows), and the new-matrix dialog, which lives as long as
// the program and keeps its contents between uses.
struct DialogState {
  std::int16_t NewNameCounter = 1;
  std::unique_ptr<TNewWinDlg> NewWinDlg;
};

inline DialogState& dialogState() { return ProcessWide<DialogState>(); }

// The program's new-matrix dialog, made on first use (and installed as the
// documents' new-matrix dialog then); made afresh after ResetProcessState.
TNewWinDlg& NewWinDlg();
// The program's insert-function dialog (it belongs to the new-matrix dialog).
TDlgInsFunc& DlgInsFunc();

// For scripted desktops (tests, the terminal tool): an answer for
// ScriptedDesktop::DialogAnswers that plays one use of the new-matrix dialog:
// activation, then fill (the user's gestures), then OK. When OK is refused the
// dialog is cancelled and the answer is false.
std::function<bool(TDialogModel&)> NewWinDlgAnswer(std::function<void(TNewWinDlg&)> fill);

}  // namespace zv
