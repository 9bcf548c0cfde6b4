/*
 * The document does the matrix work here, while these functions check that there is something to
 * move and pass it to or from the frame's buffer.
 */
#include "MainUnit/BufferCommands.h"

#include "Matrixs/Matrix.h"

namespace zv {

// Without a piece the buffer keeps its content; otherwise the piece's ownership moves to it.
void CutCopyToBuffer(TMatrix& document, bool cut) {
  TCutPiece piece = document.CutCopy(cut);
  if (!piece.Piece) return;
  Frame().PutToBuffer(std::move(piece.Piece), {.Integer = document.IntMatrix,
                                               .Symmetric = piece.Symmetric,
                                               .Simplex = piece.Simplex,
                                               .AutoWidth = document.AutoWidth});
}

// Does nothing when the buffer has no matrix or is itself the target.
void PasteFromBuffer(TMatrix& document) {
  TMatrix* buffer = Frame().BufferWindow();
  if (!buffer || buffer == &document || !buffer->Massiv()) return;
  document.Paste(*buffer->Massiv());
}

// No result vector leaves the buffer untouched.
void CombineIntoBuffer(TMatrix& document, TLineOperation op) {
  TLineResult result = document.CombineMarkedLines(op);
  if (!result.Vector) return;
  Frame().PutToBuffer(std::move(result.Vector), {.Focus = result.Pivot});
  if (op == loQuotient && document.SimplMet)
    if (TMatrix* buffer = Frame().BufferWindow()) buffer->WindowState = TWindowState::wsNormal;
}

}  // namespace zv
