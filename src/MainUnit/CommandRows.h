#pragma once
// For the files that declare the command table's rows: the rows of each menu
// (each list defined in the file of its menu, put together in Commands.cpp),
// and the conditions the enabling rules are written in, so that a rule reads
// as the condition it is: "an ordinary document, not in edit mode, whose
// values may change".

#include <vector>

#include "MainUnit/Commands.h"
#include "Matrixs/Matrix.h"
#include "Plans/Plan.h"

namespace zv {

using Rows = std::vector<TCommandInfo>;

Rows FileCommands();        // CommandsFile.cpp
Rows EditCommands();        // CommandsEdit.cpp
Rows LineCommands();        // CommandsLines.cpp
Rows TransformCommands();   // CommandsTransforms.cpp
Rows MatrixCommands();      // CommandsMatrix.cpp
Rows WindowCommands();      // CommandsWindow.cpp
Rows HelpCommands();        // CommandsWindow.cpp
Rows ButtonOnlyCommands();  // CommandsWindow.cpp: tool buttons without an entry

// Any active document.
inline bool AnyDocument(const Tsimply&, const TMatrix&) { return true; }
// Any active plan (the commands that are always enabled, for a plan).
inline bool AnyPlan(const Tsimply&, const TPlan&) { return true; }
// An ordinary document or the buffer (not one of the three views).
inline bool OwnMatrix(const TMatrix& d) { return d.Kind == mkOrdinary || d.Kind == mkBuffer; }
// Its values may be changed: it has no formula, or a recurrent one.
inline bool ValuesChangeable(const TMatrix& d) {
  return d.RegCalc == rcNoFormula || d.RecurentFormula;
}
inline bool InEditMode(const TMatrix& d) { return d.SGrid.HasOption(GridOption::goEditing); }
// One line marked in a document whose shape may change (the insert and delete
// commands and their buttons).
bool OneLineToResize(const Tsimply&, const TMatrix& d);  // CommandsLines.cpp
// Real elements (not an integer matrix).
inline bool RealElements(const TMatrix& d) { return !d.IntMatrix; }
// A plan's steps are inserted outside input mode, and deleted there too but
// never the empty last row.
inline bool StepInsertAllowed(const Tsimply&, const TPlan& p) { return !p.InInputMode(); }
inline bool StepDeleteAllowed(const Tsimply&, const TPlan& p) {
  return !p.InInputMode() && !p.IsOnLastRow();
}

}  // namespace zv
