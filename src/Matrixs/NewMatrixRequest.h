#pragma once
// The results of the new-matrix dialog that a new matrix document is built
// from, and the hook through which the document obtains them.
//
// FormCreate (mode 0) asks the hook in DocumentState::NewMatrixDialog for its dialog
// model, shows it with Desktop().ShowModal and, after OK, reads Results(). The
// dialog subsystem connects its TNewWinDlg by implementing the hook; until it
// does, the plain TNewMatrixRequestDialog below is shown, whose request a test
// (or the terminal tool) fills in the modal answer.

#include <cstdint>
#include <string>

#include "Fund/Desktop.h"
#include "Mass2D/Real.h"
#include "Matrixs/MatrixKind.h"

namespace zv {

// Initial contents of a new matrix (the dialog's "Начальная матрица" group).
enum class TInitialContents : std::uint8_t {
  IPlusJMinus1 = 0,  // "i + j - 1"
  Zeros = 1,         // "нули"
  Random = 2,        // "случайная"
};

struct TNewMatrixRequest {
  std::int16_t Rows = 3;        // m
  std::int16_t Cols = 3;        // n, main columns
  std::int16_t RightCount = 0;  // r, right-hand columns; 0 without a right-hand part
  std::string Header;           // the caption, maybe NAME = FORMULA
  bool LeftFactor = false;      // keep the left factor (identity of order m)
  bool RightFactor = false;     // keep the right factor (identity of order n)
  bool AutoWidth = false;
  bool Symmetric = false;
  bool Simplex = false;  // adds the objective row
  bool Integer = false;
  TInitialContents Contents = TInitialContents::IPlusJMinus1;
  Real Low = 0;   // a, lower bound of random elements
  Real High = 1;  // b, upper bound
  // Recalculation mode of a formula header: rcNoCalc, rcQueryCalc or rcCalc
  // (the dialog's three choices).
  TRegCalc RegCalc = rcCalc;
};

class NewMatrixDialogHook {
 public:
  virtual ~NewMatrixDialogHook() = default;
  // The dialog model to show modally.
  virtual TDialogModel& Dialog() = 0;
  // What the dialog holds after it was closed with OK.
  virtual TNewMatrixRequest Results() const = 0;
};

// The stand-in dialog: its model is the request itself.
class TNewMatrixRequestDialog : public TDialogModel, public NewMatrixDialogHook {
 public:
  std::string DialogName() const override { return "TNewWinDlg"; }
  TDialogModel& Dialog() override { return *this; }
  TNewMatrixRequest Results() const override { return Request; }

  TNewMatrixRequest Request;
};

// The hook installed in DocumentState, or the stand-in dialog.
NewMatrixDialogHook& NewMatrixDialog();

}  // namespace zv
