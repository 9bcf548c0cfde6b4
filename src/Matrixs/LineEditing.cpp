// Changing the shape of a matrix document and moving parts of it through the
// buffer: inserting and deleting whole lines next to the marked one, two-line
// arithmetic, cut, copy and paste.

#include <algorithm>
#include <numeric>
#include <vector>

#include "Fund/Desktop.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/StepText.h"

namespace zv {

namespace {

// The numbers 1 ... count.
std::vector<std::int32_t> AllLines(std::int32_t count) {
  std::vector<std::int32_t> lines(static_cast<std::size_t>(std::max(count, 0)));
  std::iota(lines.begin(), lines.end(), 1);
  return lines;
}

// The marked lines that lie in 1 ... count, in order of position.
std::vector<std::int32_t> MarkedInOrder(const TListik& marks, std::int32_t count) {
  std::vector<std::int32_t> lines;
  for (std::int32_t v : marks.Values())
    if (v >= 1 && v <= count) lines.push_back(v);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Copies lines first ... first + count - 1 of one direction from A to the
// same number of lines starting at `to` in B; the other direction is copied
// whole, as far as both stores reach.
void CopyLines(const TMassiv& A, TMassiv& B, LineKind lines, std::int32_t first, std::int32_t to,
               std::int32_t count) {
  if (count <= 0) return;
  if (lines == LineKind::Columns)
    CopyBlock(A, B, first, 1, to, 1, count, A.mRow());
  else
    CopyBlock(A, B, 1, first, 1, to, A.nCol(), count);
}

}  // namespace

void TMatrix::InsertDeleteLines(TLineEdit edit, TLineAmount amount) {
  const bool insert = edit == TLineEdit::Insert;
  TMassiv* A = Massiv();
  if (!A || !OneMarked()) return;
  const bool columns = MarkedRows.Count() == 0;
  const LineKind lines = columns ? LineKind::Columns : LineKind::Rows;
  std::int32_t L = columns ? MarkedCols.Items(0) : MarkedRows.Items(0);
  const std::int32_t N = columns ? A->nCol() : A->mRow();
  const std::int32_t M = A->LeftCount();
  const std::int32_t r = A->RPCount();
  // The relation column is never inserted, deleted or an anchor.
  const std::int32_t relation = columns && A->HasRightPart() ? M + 1 : 0;
  if (L < 1 || L > N || L == relation) return;

  std::int32_t K = 1;
  bool after = false;
  if (amount == TLineAmount::AskTheUser) {
    const auto answer = Frame().InsDelLinesDialog(edit, lines, L);
    if (!answer) return;
    K = std::max(answer->Count, 0);
    after = answer->After;
  } else if (!insert) {
    // The marked line itself goes: it is the line before the next one, or,
    // for the last line, the line after the one before it.
    if (L + 1 <= N && L + 1 != relation) {
      L = L + 1;
      after = false;
    } else {
      L = L - 1;
      after = true;
      if (L < 1 || L == relation) K = 0;  // the only line of its part stays
    }
  }

  const bool inRightPart = relation > 0 && L > M + 1;
  if (!insert) {
    // The anchor itself is never deleted, and deleted columns stay in the
    // anchor's part.
    K = std::min(K, after ? N - L : L - 1);
    if (relation > 0)
      K = std::min(K, inRightPart ? (after ? N - L : L - M - 2) : (after ? M - L : L - 1));
  }
  if (K <= 0) return;

  const std::int32_t delta = insert ? K : -K;
  const std::int32_t rows = A->mRow() + (columns ? 0 : delta);
  const std::int32_t cols = A->nCol() + (columns ? delta : 0);
  const std::int32_t rightCount = inRightPart ? r + delta : r;
  // The store limit: a matrix beyond it is refused before anything changes.
  if (std::int64_t(rows) * cols > MaxElements) RaiseMatrixError(msg::BadArray);
  auto B = std::make_unique<TMassiv>(rows, cols, rightCount);
  // The lines that stay keep their error bounds and exact values, so that an elimination
  // continued after the edit still recognises its leftovers.
  if (A->KeepsErrors()) B->KeepErrors();
  if (A->KeepsExact()) B->KeepExact();
  if (insert) {
    const std::int32_t P = after ? L : L - 1;  // the new lines follow line P
    CopyLines(*A, *B, lines, 1, 1, P);
    CopyLines(*A, *B, lines, P + 1, P + K + 1, N - P);
  } else {
    const std::int32_t D = after ? L : L - K - 1;  // lines D + 1 ... D + K go
    CopyLines(*A, *B, lines, 1, 1, D);
    CopyLines(*A, *B, lines, D + K + 1, D + 1, N - D - K);
  }

  // A factor whose order changes becomes the identity of the new order. It is
  // made before anything changes too: a factor beyond the store limit (the
  // left factor of a matrix of 105 rows, say) refuses the whole operation.
  std::shared_ptr<TMassiv> newRight, newLeft;
  if (columns && !inRightPart && RightMass) newRight = Identity(B->LeftCount());
  if (!columns && LeftMass) {
    newLeft = Identity(B->mRow());
    newLeft->LeftSide = true;
  }
  if ((newRight || newLeft) &&
      !Desktop().ShowMessage(MessageKind::Confirmation, ApplicationTitle, matrixmsg::FactorResize))
    return;

  BeginOperationWithoutFactor();
  if (Archive) Archive->Describe(steptext::InsertDelete(insert, lines, K, after, L));
  const bool editor = SGrid.EditorMode();
  SetMassiv(std::move(B));
  // The factors of the old shape stay in the archive.
  if (newRight) {
    RightMass = std::move(newRight);
    Frame().SetViewStore(RightMass.get(), mkRight);
  }
  if (newLeft) {
    LeftMass = std::move(newLeft);
    Frame().SetViewStore(LeftMass.get(), mkLeft);
  }
  if (LeftCount() != Massiv()->mRow()) {
    Simetric = false;
    SimilarityTransform = false;
    CongruenceTransform = false;
  }
  ClearMarks();
  Frame().SetViewStore(TrnsfMass.get(), mkTrnsf);
  RefreshGrid(TGridRefresh::Reshape);
  SGrid.SetEditorMode(editor);
  Modified = true;
}

TLineResult TMatrix::CombineMarkedLines(TLineOperation op) {
  const TMassiv* A = Massiv();
  if (!A || !TwoOfOneKind()) return {};
  const bool columns = MarkedRows.Count() == 0;
  const TListik& marks = columns ? MarkedCols : MarkedRows;
  auto vector =
      columns ? std::make_unique<TMassiv>(A->mRow(), 1) : std::make_unique<TMassiv>(1, A->nCol());
  const std::int32_t pivot = LineArithmetic(*A, *vector, op, marks.Items(0), marks.Items(1),
                                            columns ? LineKind::Columns : LineKind::Rows);
  ClearMarks();
  return {std::move(vector), pivot};
}

bool TMatrix::CutAllowed() const {
  if (!Simetric) return true;
  if (MarkedRows.Count() != MarkedCols.Count()) return false;
  const auto& rows = MarkedRows.Values();
  return std::all_of(rows.begin(), rows.end(),
                     [this](std::int32_t i) { return MarkedCols.IndexOf(i) >= 0; });
}

bool TMatrix::PasteAllowed() const { return !Simetric || SGrid.Row() == SGrid.Col(); }

TCutPiece TMatrix::CutCopy(bool cut) {
  TMassiv* A = Massiv();
  if (!A) return {};
  const std::int32_t m = A->mRow();
  const std::int32_t n = A->nCol();
  const std::int32_t M = A->LeftCount();
  const std::int32_t s = M + 1;
  const std::int32_t relation = A->HasRightPart() ? s : 0;

  TCutPiece result;
  std::vector<std::int32_t> rows, cols;
  std::int32_t R = 0;
  bool changes = cut;
  if (AnyMarked()) {
    rows = MarkedRows.Count() > 0 ? MarkedInOrder(MarkedRows, m) : AllLines(m);
    if (MarkedCols.Count() == 0) {
      cols = AllLines(n);
      R = A->RPCount();
    } else {
      cols = MarkedInOrder(MarkedCols, n);
      std::erase(cols, relation);
      R = static_cast<std::int32_t>(
          std::count_if(cols.begin(), cols.end(), [s](std::int32_t j) { return j > s; }));
      const bool mainToo = !cols.empty() && cols.front() <= M;
      // A piece of both parts keeps the relation column between them; a piece
      // of right-hand columns alone is a plain matrix.
      if (R > 0 && mainToo)
        cols.insert(std::lower_bound(cols.begin(), cols.end(), s), s);
      else
        R = 0;
    }
    // A piece of a symmetric matrix is symmetric when it takes the same rows
    // as columns (the copy of any other lines is not).
    result.Symmetric = Simetric && rows == cols;
    result.Simplex = SimplMet && ((MarkedRows.Count() == 0 && R > 0) ||
                                  (MarkedRows.Count() >= 2 && MarkedRows.IndexOf(m) >= 0));
  } else {
    const GridRect& b = SGrid.Selection();
    std::int32_t left = std::max(b.Left, 1), right = std::min(b.Right, n);
    const std::int32_t top = std::max(b.Top, 1), bottom = std::min(b.Bottom, m);
    const bool diagonal = top == left && bottom == right;
    result.Symmetric = Simetric && diagonal;
    // Cutting off the diagonal of a symmetric matrix would break its symmetry:
    // such a cut only copies.
    changes = cut && (diagonal || !Simetric);
    result.Simplex = SimplMet && top < m && bottom == m && left <= M && right >= s;
    if (relation > 0) {
      if (left == s) ++left;
      if (right == s) --right;
      if (left <= M && right > s) R = right - s;
    }
    for (std::int32_t i = top; i <= bottom; ++i) rows.push_back(i);
    for (std::int32_t j = left; j <= right; ++j) cols.push_back(j);
  }
  // Nothing to take: only the relation column was selected, or the marks lie
  // outside the matrix.
  if (rows.empty() || cols.empty()) return {};

  result.Piece = std::make_unique<TMassiv>(static_cast<std::int32_t>(rows.size()),
                                           static_cast<std::int32_t>(cols.size()), R);
  if (changes && !RecurentFormula && Archive) {
    Archive->Push();
    Archive->Describe(steptext::CutToBuffer);
  }
  for (std::size_t p = 0; p < rows.size(); ++p) {
    Real* from = A->RowData(rows[p]);
    Real* to = result.Piece->RowData(static_cast<std::int32_t>(p + 1));
    for (std::size_t q = 0; q < cols.size(); ++q) {
      const std::int32_t j = cols[q];
      to[q] = from[j - 1];
      // The relations stay: only the numbers of the cut lines become 0.
      if (changes && j != relation) from[j - 1] = Real();
    }
  }
  if (cut) RefreshGrid(TGridRefresh::Texts);
  return result;
}

void TMatrix::Paste(const TMassiv& source) {
  TMassiv* A = Massiv();
  if (!A) return;
  if (!RecurentFormula && Archive) {
    Archive->Push();
    Archive->Describe("вставка из буфера в (" + std::to_string(SGrid.Row()) + "," +
                      std::to_string(SGrid.Col()) + ")");
  }
  // A symmetric matrix takes the symmetric part of the piece, pasted on its
  // diagonal, so that it stays symmetric.
  std::unique_ptr<TMassiv> symmetric;
  if (Simetric) symmetric = SymmetricPart(source);
  const TMassiv& piece = symmetric ? *symmetric : source;
  CopyBlock(piece, *A, 1, 1, SGrid.Col(), SGrid.Row(), piece.nCol(), piece.mRow());
  if (IntMatrix) FloorAll(*A);
  RefreshGrid(TGridRefresh::Texts);
}

}  // namespace zv
