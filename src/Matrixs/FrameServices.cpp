/*
 * Supplies the answers given while no main window is installed, and routes documents and formulas
 * to the one that is.
 */
#include "Matrixs/FrameServices.h"

#include "Mass2D/Massiv.h"
#include "Matrixs/DocumentState.h"
#include "Matrixs/Matrix.h"

namespace zv {

TFormulaOperand* FrameServices::FindOperand(const std::string& name) {
  return FindMatrixByName(name);
}

void FrameServices::PutToBuffer(std::unique_ptr<TMassiv> store, TBufferOptions options) {
  (void)store;
  (void)options;
}

std::optional<TLineCount> FrameServices::InsDelLinesDialog(TLineEdit edit, LineKind lines,
                                                           std::int32_t line) {
  (void)edit;
  (void)lines;
  (void)line;
  return std::nullopt;
}

FrameServices& Frame() {
  static FrameServices idle;
  // Looked up on each call, so a newly installed frame answers from the next call on.
  FrameServices* installed = documentState().MainFrame;
  return installed ? *installed : idle;
}

void SetFrameServices(FrameServices* frame) {
  documentState().MainFrame = frame;
  // Both are set together, or formulas would search another frame than documents use.
  SetOperandLookup(frame);
}

}  // namespace zv
