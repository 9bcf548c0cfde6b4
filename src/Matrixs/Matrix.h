#pragma once
// The matrix document TMatrix: one child window of the frame that holds a
// matrix, shows it in its string grid SGrid, and carries the header, kind,
// option flags, formula, factors, transformation matrix, marks and undo
// archive of that matrix.
//
// The document's operations are spread over files named by topic:
//   Matrix.cpp        state, setters, factors, BeginOperation, closing
//   MatrixCreate.cpp  FormCreate and the content of a new document
//   MatrixGrid.cpp    RefreshGrid, widths, header labels, FormResize
//   Marking.cpp       marks and mouse marking
//   Conditions.cpp    whether each line operation applies
//   Transformations.cpp  the line transformations with their factor updates
//   LineEditing.cpp   inserting and deleting lines, two-line arithmetic, cut,
//                     copy and paste
//   Archiv.cpp        the undo archive
//   Protocol.cpp      the protocol file
//   CellEditing.cpp   edit mode, typed cells, dragged lines
//   FormulaHeader.cpp the formula path of a new document

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "Formulas/FormulaOperand.h"
#include "Fund/Desktop.h"
#include "Fund/Lists.h"
#include "Fund/StringGrid.h"
#include "Mass2D/LineKernels.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/ChildWindow.h"
#include "Matrixs/DocumentState.h"
#include "Matrixs/FrameServices.h"
#include "Matrixs/MatrixKind.h"

namespace zv {

class TArchiv;
class TFormula;
struct TNewMatrixRequest;

// Messages of the matrix document, spelled as the user sees them.
namespace matrixmsg {
// Creation of a new matrix was cancelled in the new-matrix dialog.
inline constexpr const char* CreationCancelled = "Отказ от создания матрицы";
// The only cell of a transformation view that has no matrix to show.
inline constexpr const char* NoMatrix = "Нет";
// A cell expression ("=...") whose value is not 1 x 1.
inline constexpr const char* NotScalar = "Это выражение должно быть скаляром";
// Inserting or deleting lines changes the order of a factor (Yes and No).
inline constexpr const char* FactorResize =
    "Операция требует изменения размера и содержимого матричного множителя. Выполнить изменение?";
// A document whose caption does not begin with a name has no protocol file
// (the file is named after the name).
std::string NoProtocolName(const std::string& caption);
}  // namespace matrixmsg

// The captions of the buffer and the three view prefixes (six characters each;
// the frame compares a view's caption from its seventh character with its
// source document's caption).
inline constexpr const char* BufferCaption = "Buffer";
inline constexpr const char* LeftPrefix = "Left  ";
inline constexpr const char* RightPrefix = "Right ";
inline constexpr const char* TrnsfPrefix = "Trnsf ";

// Header helpers (HeaderName is in Matrixs/ChildWindow.h). A header defines
// a formula when, after the name and any blanks, an equals sign follows; the
// formula text is everything after it.
// Whether the header's name is name, ASCII letters compared without their case
// (the frame's lookup rule); builds no strings.
bool HeaderNamed(std::string_view header, std::string_view name);
bool DefinesFormula(std::string_view header);
std::string FormulaText(std::string_view header);

// How PermuteLines rearranges two lines.
enum class TLinePermutation : std::uint8_t {
  Exchange,  // lines a and b change places
  Move,      // line a is taken out and reinserted at b; the lines between shift by one
};

// Two-line arithmetic: the vector of the two marked lines and the line the
// buffer's focus goes to (the ratio test's pivot row of a quotient of columns,
// else 1). No vector when two lines of one kind were not marked.
struct TLineResult {
  std::unique_ptr<TMassiv> Vector;
  std::int32_t Pivot = 1;
};

// A piece taken by cut or copy, with the flags the buffer takes over.
struct TCutPiece {
  std::unique_ptr<TMassiv> Piece;  // none when nothing could be taken
  bool Symmetric = false;
  bool Simplex = false;
};

// How ToggleMark marks a line: whether the grid is redrawn at once, and
// whether the line of the other kind with the same number (its twin in a
// symmetric matrix) changes with it.
struct TMarkOptions {
  bool Redraw = true;
  bool WithTwin = false;
};

// What RefreshGrid brings up to date besides the texts.
enum class TGridRefresh : std::uint8_t {
  Texts,    // the texts and the automatic widths; the grid keeps its shape
  Reshape,  // also the line counts and fixed lines anew, every width reset,
            // the editor off and the headers renumbered
};

enum class TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum class TCloseAction : std::uint8_t { caNone, caHide, caFree, caMinimize };

// How many lines an insertion or deletion takes: the one at the mark (the
// tool buttons), or as many as the user chooses in the lines dialog.
enum class TLineAmount : std::uint8_t { OneLine, AskTheUser };

class TMatrix : public TChildWindow, public TFormulaOperand {
 public:
  // An empty window, not built yet: FormCreate builds it from the creation
  // request it is given. Prefer Create, which does both.
  TMatrix();
  // Frees the archive, the own matrix (ordinary documents and the buffer), the
  // factors, the transformation matrix and the formula; never the store a view
  // shows.
  ~TMatrix() override;
  TMatrix(const TMatrix&) = delete;
  TMatrix& operator=(const TMatrix&) = delete;

  // A new window built from the creation request. When building fails the
  // half-built window is freed and the error propagates: no document remains.
  static std::unique_ptr<TMatrix> Create(TCreationRequest request = {});
  // A new ordinary document with the given header and matrix, built as a plan
  // step's result is (creation mode crPlanResult, not loading). The document
  // owns the store from the call on, also when building fails.
  static std::unique_ptr<TMatrix> FromStore(const std::string& caption,
                                            std::unique_ptr<TMassiv> store);

  // The window (TChildWindow): its Caption is the header, a name or
  // NAME = FORMULA.

  // ---- fields, in declaration order ----
  std::int16_t EditErrorPos = 0;     // first invalid character of the text typed, 0 when valid
  bool RowRenum = false;             // row headers renumbered on every refresh
  bool ColRenum = false;             // column headers renumbered on every refresh
  std::int16_t FildWidth = 64;       // default column width in pixels
  std::int16_t FildHeight = 20;      // row height; 5 or less gives the structure view
  bool Simetric = false;             // a typed element also goes to its mirror cell
  bool IntMatrix = false;            // typed elements are rounded down
  bool SimplMet = false;             // simplex tableau: the last row is the objective row
  bool Minimaze = true;              // "Min" objective, else "Max" (SetMinimaze)
  bool AutoWidth = false;            // columns as wide as their texts (SetAutoWidth)
  bool SimilarityTransform = false;  // (SetSimilarity)
  bool CongruenceTransform = false;  // (SetCongruence)
  bool RecurentFormula = false;      // the formula refers to this document
  bool Protocol = false;             // every refresh appends to the protocol file

  // Massiv: the matrix shown. An ordinary document and the buffer hold their
  // own (after an undo or redo step it is at the same time the archive's entry
  // at Position, hence the shared handle); a view shows its source's store and
  // owns nothing. None for a transformation view of a document without
  // transformation matrix, and for a window not built yet.
  TMassiv* Massiv() const { return massiv_; }
  // Gives an ordinary document (or the buffer) a matrix of its own; the
  // previous one is freed unless the archive still holds it.
  void SetMassiv(std::shared_ptr<TMassiv> store);
  // The main window's PutToBuffer hands the buffer its new matrix with this;
  // the buffer's previous matrix is freed here.
  void SetBufferStore(std::unique_ptr<TMassiv> store) { SetMassiv(std::move(store)); }
  // A view shows another document's store without owning it.
  void ShowStore(TMassiv* store);
  // The owning handle of Massiv (none for a view).
  const std::shared_ptr<TMassiv>& MassivHandle() const { return ownMassiv_; }

  // Factors and the transformation matrix of the last line operation, owned
  // by the document (shared with the archive after undo and redo). Views have
  // none of their own.
  std::shared_ptr<TMassiv> LeftMass;
  std::shared_ptr<TMassiv> RightMass;
  std::shared_ptr<TMassiv> TrnsfMass;

  TListik MarkedRows;  // marked row numbers, in marking order
  TListik MarkedCols;  // marked column numbers

  std::unique_ptr<TFormula> Formula;
  TRegCalc RegCalc = rcNoFormula;
  std::unique_ptr<TArchiv> Archive;
  std::string WaitingPlan;  // caption of the plan waiting for this matrix, at most 255
  bool LeftShown = false;
  bool RightShown = false;
  TMatrixKind Kind = mkOrdinary;
  bool Modified = false;
  TStringGrid SGrid;

  // ---- document (Matrix.cpp) ----
  bool LeftMassAble() const { return LeftMass != nullptr; }
  bool RightMassAble() const { return RightMass != nullptr; }
  bool HasRightPart() const { return massiv_ && massiv_->HasRightPart(); }
  bool HasArchive() const { return Archive != nullptr; }
  bool HasWaitingPlan() const { return !WaitingPlan.empty(); }
  void SetWaitingPlan(const std::string& plan);
  // LeftCount of the matrix (0 without one).
  std::int32_t LeftCount() const { return massiv_ ? massiv_->LeftCount() : 0; }

  // Attaches the header's formula (created when missing) and sets the mode;
  // without a formula the mode becomes rcNoFormula.
  void SetRegCalc(TRegCalc v);
  // true also switches congruence off.
  void SetSimilarity(bool v);
  // Stores Simetric or v; a stored true switches similarity off.
  void SetCongruence(bool v);
  // Only while SimplMet.
  void SetMinimaze(bool v);
  // Unchanged: nothing. Else true refreshes the grid (no resizing) and false
  // resets all column widths.
  void SetAutoWidth(bool v);

  // ---- as an operand of formulas (Formulas/FormulaOperand.h) ----
  std::string OperandName() const override { return Name(); }
  TFormula* OperandFormula() const override { return Formula.get(); }
  TRegCalc OperandRecalc() const override { return RegCalc; }
  void MarkRecurrent() override { RecurentFormula = true; }
  TMassiv* OperandMatrix() const override { return massiv_; }
  TMassiv* OperandLeft() const override { return LeftMass.get(); }
  TMassiv* OperandRight() const override { return RightMass.get(); }
  void TakeMatrix(std::unique_ptr<TMassiv> store) override { SetMassiv(std::move(store)); }
  void ShowRecalculated() override { RefreshGrid(TGridRefresh::Reshape); }

  // A new identity factor for an operation on those lines: of order m for
  // rows (a left factor, LeftSide set), of order LeftCount for columns (a
  // right factor).
  std::unique_ptr<TMassiv> NewFactor(LineKind lines) const;
  // Before every change by a line operation: records the state in the archive
  // (which takes over TrnsfMass), then TrnsfMass becomes a NewFactor for the
  // lines, or none for a change without a transformation matrix.
  void BeginOperation(LineKind lines);
  void BeginOperationWithoutFactor();

  // The buffer is only minimised; every other document is to be freed. Then
  // the frame's ViewClosed runs.
  TCloseAction FormClose();

  // ---- creation (MatrixCreate.cpp) ----
  // Builds the window from the request (the one place a request is made the
  // process-wide one).
  void FormCreate(TCreationRequest request);
  // Sets the grid up as a new document has it: 3 x 3 cells, one fixed row
  // and column, widths 64, heights 20, the document's options. The file
  // reader calls it before it reads the stored grid.
  void CreateGrid();
  // One cell reading "Нет": a transformation view without matrix.
  void ShowNone();

  // ---- grid (MatrixGrid.cpp) ----
  // Brings the grid up to date with Massiv, refreshes the frame's views,
  // sets Modified and appends to the protocol when it is on.
  void RefreshGrid(TGridRefresh what);
  // (0, 0): resets all widths and heights; (j, L): column j for a longest
  // text of L characters (not in the structure view).
  void SetColumnWidths(std::int16_t column, std::int16_t length);
  void RenumberHeaders(bool force);
  // Shrinks the window to a grid smaller than its client area.
  void FormResize();
  // The relation column's text of a relation value: " =", " >" or " <".
  static std::string RelationText(Real value);
  // The grid column of the relation (LeftCount + 1), 0 without right-hand part.
  std::int32_t RelationColumn() const { return HasRightPart() ? LeftCount() + 1 : 0; }

  // ---- protocol (Protocol.cpp) ----
  // The protocol file: the name followed by ".PTL" in the current directory;
  // "PRN" (exactly) is the printer. Empty when the caption does not begin
  // with a name: the file would be the hidden ".PTL" that every such
  // document shares, so there is none.
  std::string ProtocolFileName() const;
  // One record as it is appended: code page 1251, lines ended by CR LF.
  std::string ProtocolRecord() const;
  // Appends one record; RefreshGrid calls it when Protocol is on. A file that
  // cannot be written, or a document without protocol file, raises
  // EInOutError; the file is left as it was.
  void WriteProtocol();

  // ---- cell editing and line moving (CellEditing.cpp) ----
  // Edit mode: the grid allows editing.
  bool EditMode() const { return SGrid.HasOption(GridOption::goEditing); }
  // On: full-precision texts, one archive step for the whole stretch, the
  // editor on. Off: the focused cell is stored, the step is dropped again when
  // nothing changed, the grid refreshed.
  void ToggleEditMode();
  // ToggleEditMode when edit mode is on.
  void EndEdit();
  // Stores the text of the focused cell (edit mode only, not the relation
  // column): a number, or "=" and an expression with a scalar value.
  void CommitCellEdit();
  // Grid handlers. SetEditText: the editor's text of a cell changed.
  // SelectCell: before the focus moves to (col, row); false keeps it where it
  // is. ColumnMoved and RowMoved: after the grid moved a dragged line from
  // `from` to `to`.
  void SGridSetEditText(std::int32_t col, std::int32_t row, const std::string& text);
  bool SGridSelectCell(std::int32_t col, std::int32_t row);
  void SGridDblClick();
  void SGridColumnMoved(std::int32_t from, std::int32_t to);
  void SGridRowMoved(std::int32_t from, std::int32_t to);
  // What the grid does when the user drops a dragged header: it moves the
  // line, header label included, then reports the move to the document.
  void DragColumn(std::int32_t from, std::int32_t to);
  void DragRow(std::int32_t from, std::int32_t to);

  // ---- marks (Marking.cpp) ----
  // Grid handlers in grid coordinates (column, row).
  void SGridMouseDown(TMouseButton button, bool shift, std::int32_t col, std::int32_t row);
  void SGridMouseUp(TMouseButton button, bool shift, std::int32_t col, std::int32_t row);
  // Marks line `index` of that kind, or takes its mark off.
  void ToggleMark(LineKind lines, std::int32_t index, TMarkOptions options = {});
  void MarkAll();
  // Takes every mark off, or the marks of the rows or of the columns.
  void ClearMarks();
  void ClearMarks(LineKind lines);
  // Drops the marks of lines the store no longer has (all of them when there
  // is no store): every change of the store's shape calls it, so that the
  // marks always lie inside the store.
  void DropMarksOutside();
  bool AnyMarked() const { return MarkedRows.Count() > 0 || MarkedCols.Count() > 0; }
  bool OneMarked() const { return MarkedRows.Count() + MarkedCols.Count() == 1; }
  bool TwoOfOneKind() const;
  bool OneKindOnly() const;
  bool MarkInRightPart() const;

  // ---- command conditions (Conditions.cpp), on the marks and the focused
  // cell (row SGrid.Row(), column SGrid.Col()) ----
  bool LeftViewAllowed() const;
  bool RightViewAllowed() const;
  bool NegationAllowed() const;
  bool NormaliseAllowed() const;
  bool GaussAllowed() const;
  bool RotationAllowed() const;
  bool JacobiAllowed() const;
  bool ReflectionAllowed() const;
  bool TranspositionAllowed() const;
  bool SwapAllowed() const;

  // ---- line transformations (Transformations.cpp) ----
  // Each acts on the marks and the focused cell and does nothing at all when
  // its condition above does not hold. It records the state in the archive
  // first, keeps the starting matrix equal to LeftMass * Massiv * RightMass,
  // leaves the step's own matrix in TrnsfMass (with the similarity or
  // congruence mode, the paired step on the other side is not part of it),
  // hands it to the transformation view and refreshes the grid. A fault (a
  // zero divisor, a zero line to reflect, an element leaving the range) leaves
  // the matrix, the factors and TrnsfMass as they were, keeps the recorded
  // state in the archive, refreshes nothing and propagates.
  void NegateMarkedLines();
  // finish: refresh at the end (the simplex pivot refreshes after its
  // elimination instead).
  void NormaliseMarkedLines(bool finish);
  // record: the first elimination records the state (the simplex pivot's
  // elimination belongs to the state its normalisation recorded).
  void GaussElimination(bool record);
  void GivensRotation();
  void JacobiRotation();
  void HouseholderReflection();
  void SwapMarkedLines();
  void TransposeMatrix();
  // The commands "&Гауссово исключение" (the simplex pivot on a simplex
  // tableau whose marked row can be normalised, else a recorded elimination)
  // and "&Вращение" (Jacobi when JacobiAllowed, else Givens).
  void GaussCommand();
  void RotationCommand();
  // A line permutation as one step of a line operation, with its factor
  // updates: in Massiv and, for rows or for two columns of the main part,
  // in TrnsfMass, in the factor of the side (the columns of LeftMass for
  // rows, the rows of RightMass for columns) and, with a mode on, the same
  // permutation of the other direction in Massiv and in the other factor.
  // Records and refreshes nothing: BeginOperation comes before, RefreshGrid
  // after.
  void PermuteLines(LineKind lines, TLinePermutation how, std::int32_t a, std::int32_t b);

  // ---- line editing and the buffer (LineEditing.cpp) ----
  // Inserts or deletes lines next to the one marked line. With ask, the
  // insert/delete lines dialog gives the count and the side; without it one
  // line goes in front of the marked one, or the marked line itself goes.
  // Records one archive step; a factor whose order changes becomes an identity
  // (after the user agrees).
  void InsertDeleteLines(TLineEdit edit, TLineAmount amount = TLineAmount::OneLine);
  // The sum, difference, product or quotient of the first and the second
  // marked line, element by element; clears the marks.
  TLineResult CombineMarkedLines(TLineOperation op);
  // The marked lines (or, without marks, the selected block) as a new store;
  // a cut also sets them to 0 in the document.
  TCutPiece CutCopy(bool cut);
  // Copies source into the matrix with its element (1, 1) at the focused
  // cell; what falls outside is dropped.
  void Paste(const TMassiv& source);
  // A symmetric document is cut only along the same rows and columns, and
  // pasted into only at a diagonal cell.
  bool CutAllowed() const;
  bool PasteAllowed() const;

 private:
  void ClearMarkLists(std::initializer_list<TListik*> lists);
  void BuildContent();
  bool PairedMoves() const;
  void BuildNewMatrix();
  void FillNewMatrix(TMassiv& store, const TNewMatrixRequest& request, std::int32_t r);

  std::shared_ptr<TMassiv> ownMassiv_;
  TMassiv* massiv_ = nullptr;
};

}  // namespace zv
