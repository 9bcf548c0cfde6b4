#pragma once
// The commands that move parts of a matrix document through the buffer: cut
// and copy put the piece into the buffer (and on the clipboard), paste takes
// the buffer's matrix, and two-line arithmetic puts its vector there.

#include "Mass2D/LineKernels.h"

namespace zv {

class TMatrix;

// Cut1 (cut) and Copy1: the piece with the document's integer and
// automatic-width flags and the piece's symmetric and simplex flags; focus 1.
void CutCopyToBuffer(TMatrix& document, bool cut);
// Paste1: the buffer's matrix at the document's focused cell.
void PasteFromBuffer(TMatrix& document);
// AddVect, SubtVect, MultiplyVect, PartitionVect: the vector with the buffer's
// focus on the pivot line, all flags off. The ratios of a simplex tableau are
// shown at once: the buffer window is restored from its icon.
void CombineIntoBuffer(TMatrix& document, TLineOperation op);

}  // namespace zv
