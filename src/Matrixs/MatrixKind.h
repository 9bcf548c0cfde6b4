#pragma once
// Small enumerations of the matrix document, in a header of their own so that
// the main window's interface and the file reader can use them without the
// whole document.

#include <cstdint>

#include "Formulas/FormulaOperand.h"  // TRegCalc

namespace zv {

// What a matrix window shows (stored in one byte; the value 4 is not used).
enum TMatrixKind : std::uint8_t {
  mkOrdinary = 0,  // its own matrix
  mkBuffer = 1,    // the buffer matrix, put in by the main window
  mkLeft = 2,      // a view of another document's left factor
  mkRight = 3,     // a view of another document's right factor
  mkTrnsf = 5,     // a view of another document's transformation matrix
};

// The modes of the creation request (TCreationRequest::Mode).
enum TCreateMode : std::uint8_t {
  crNewMatrix = 0,   // new matrix from the new-matrix dialog
  crBuffer = 1,      // the buffer
  crLeftView = 2,    // left-factor view of the request's Source
  crRightView = 3,   // right-factor view of the request's Source
  crPlanResult = 4,  // result of a plan step (PlanResultCaption, PlanResultStore)
  crTrnsfView = 5,   // transformation view of the request's Source
};

// Window state of a child window, as the frame model lists it.
enum class TWindowState : std::uint8_t { wsNormal, wsMinimized, wsMaximized };

}  // namespace zv
