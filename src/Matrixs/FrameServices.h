#pragma once
// What a matrix document asks of the main window. The main window model
// implements this interface and installs itself with SetFrameServices; until
// it does (and in tests that need no frame) a do-nothing frame answers: no
// views, no buffer, no other documents, decimal status.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Formulas/FormulaOperand.h"
#include "Mass2D/LineKernels.h"
#include "Matrixs/MatrixKind.h"

namespace zv {

class TMassiv;
class TMatrix;

// Whether lines are inserted or deleted.
enum class TLineEdit : std::uint8_t { Insert, Delete };

// The answer of the insert/delete lines dialog: how many lines, and whether
// they lie after the anchor line (else before it).
struct TLineCount {
  std::int32_t Count = 1;
  bool After = true;
};

// How a store becomes the buffer's matrix: the line of a vector that gets the
// focus, the buffer's integer, symmetry and simplex flags and automatic
// widths, and whether its text also goes to the clipboard.
struct TBufferOptions {
  std::int32_t Focus = 1;
  bool Integer = false;
  bool Symmetric = false;
  bool Simplex = false;
  bool AutoWidth = false;
  bool ExportText = true;
};

class FrameServices : public TOperandLookup {
 public:
  virtual ~FrameServices() = default;

  // Formulas find their operands by FindMatrixByName.
  TFormulaOperand* FindOperand(const std::string& name) final;

  // A document's window is closing (after FormClose decided to free it): a
  // closing view clears the frame's reference to it; a closing buffer or
  // ordinary document closes the views that belong to it.
  virtual void ViewClosed(TMatrix& closing) { (void)closing; }
  // Refreshes the grid of the view of that kind (mkLeft, mkRight, mkTrnsf),
  // if there is one.
  virtual void RefreshView(TMatrixKind kind) { (void)kind; }
  // When the view of that kind belongs to the active document, it shows the
  // given store from now on (none for a transformation view without matrix).
  // The view never owns the store.
  virtual void SetViewStore(TMassiv* store, TMatrixKind kind) {
    (void)store;
    (void)kind;
  }
  // The first ordinary or buffer document, in child order, whose name is the
  // given one (one trailing "%", "{" or "}" dropped; compared in upper case).
  virtual TMatrix* FindMatrixByName(const std::string& name) {
    (void)name;
    return nullptr;
  }
  // Whether another open matrix or plan window than `window` has the name of
  // window's caption (of `name` when window is none).
  virtual bool NameInUse(const TMatrix* window, const std::string& name) {
    (void)window;
    (void)name;
    return false;
  }
  // The buffer document, none before the first idle pass.
  virtual TMatrix* BufferWindow() { return nullptr; }
  // The status panel shows elements as common fractions.
  virtual bool FractionMode() { return false; }
  // Makes the store the buffer's matrix (line editing and the clipboard use
  // it); the default frame has no buffer and drops the store.
  virtual void PutToBuffer(std::unique_ptr<TMassiv> store, TBufferOptions options);
  // Shows the insert/delete lines dialog for line `line` of the rows or the
  // columns; nothing when it was cancelled. The default frame has no dialog
  // and answers as a cancel.
  virtual std::optional<TLineCount> InsDelLinesDialog(TLineEdit edit, LineKind lines,
                                                      std::int32_t line);
};

// The installed frame, or the do-nothing one.
FrameServices& Frame();
// Installs the main window's frame (not owned), also as the formulas' lookup of
// operands; nullptr returns to the do-nothing frame. Kept in the document and
// formula layers' process-wide state, so ResetProcessState removes it.
void SetFrameServices(FrameServices* frame);

}  // namespace zv
