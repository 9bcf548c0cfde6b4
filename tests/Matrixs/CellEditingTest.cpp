#include <gtest/gtest.h>

#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/MatrixFixture.h"

namespace zv::matrix_test {
namespace {

using Rows = std::vector<std::vector<double>>;
using Texts = std::vector<std::string>;

class CellEditingTest : public MatrixTest {
 protected:
  // Types `text` into cell (col, row) as the grid's editor does (the grid
  // keeps the text, then reports it), then tries to leave the cell for the
  // cell below (or above in the last row). Returns whether the focus may go.
  static bool TypeAndLeave(TMatrix& doc, std::int32_t col, std::int32_t row,
                           const std::string& text) {
    doc.SGrid.FocusCell(col, row);
    doc.SGrid.SetCells(col, row, text);
    doc.SGridSetEditText(col, row, text);
    // Row 0 holds the headers, so a 2 x 2 matrix has RowCount() 3: leaving row 1 asks for row 2,
    // and leaving row 2 asks for row 1. With a single data row this would ask for the header row.
    const std::int32_t next = row < doc.SGrid.RowCount() - 1 ? row + 1 : row - 1;
    return doc.SGridSelectCell(col, next);
  }
};

// What typing a text into element (1, 2) of the 2 x 2 matrix 1 2 / 3 4 gives.
struct TypedCase {
  // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string text;
  bool leaves;          // the focus may leave the cell
  double stored;        // element (1, 2) afterwards
  std::string shown;    // the cell's text afterwards
  std::string message;  // a plain message shown, "" for none
};
// googletest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedTextTest : public CellEditingTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTextTest, CellAndStoreBecome) {
  const TypedCase& c = GetParam();
  // The case "=A[2,1]/4" reads this very document as A: element (2, 1) is 3, so 0.75 is stored.
  TMatrix* doc = ChildWithRows({{1, 2}, {3, 4}});
  doc->ToggleEditMode();
  EXPECT_EQ(TypeAndLeave(*doc, 2, 1, c.text), c.leaves);
  EXPECT_EQ(doc->Massiv()->Element(1, 2).AsDouble(), c.stored);
  EXPECT_EQ(doc->SGrid.Cells(2, 1), c.shown);
  // A text that is no number is refused without a message; the one case that expects a message is
  // the formula whose value is a matrix.
  EXPECT_EQ(desktop.MessageTexts(), c.message.empty() ? Texts{} : Texts{c.message});
  EXPECT_TRUE(doc->EditMode());
}

const std::string k300(300, '7');

// Three outcomes are told apart here. A good text is stored and the cell keeps it as typed, except
// that a formula is replaced by its result, "=2*3" by "6". A malformed text stores nothing and
// holds the focus. A matrix-valued formula and 1e5000 also store nothing, yet let the focus go, so
// the old 2 is back in the cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedTextTest,
    ::testing::Values(TypedCase{"Decimal", "2.5", true, 2.5, "2.5", ""},
                      // Read more leniently than the standard conversion, on purpose
                      // (CommitCellEdit says why): a decimal comma, trailing blanks.
                      TypedCase{"DecimalComma", "2,5", true, 2.5, "2,5", ""},
                      TypedCase{"BlanksSignExponent", " -1.5e3 ", true, -1500, " -1.5e3 ", ""},
                      TypedCase{"Expression", "=2*3", true, 6, "6", ""},
                      TypedCase{"ExpressionOnItsOwnMatrix", "=A[2,1]/4", true, 0.75, "7.5E-1", ""},
                      TypedCase{"MatrixValuedExpression", "=ID(2)", true, 2, "2",
                                matrixmsg::NotScalar},
                      // An invalid text keeps the focus once; the cell shows the stored
                      // value again and the next try leaves.
                      TypedCase{"Empty", "", false, 2, "2", ""},
                      TypedCase{"NotANumber", "12a", false, 2, "2", ""},
                      TypedCase{"TwoSeparators", "1,5.2", false, 2, "2", ""},
                      TypedCase{"OtherCodePageBytes", "\xCC\xE0", false, 2, "2", ""},
                      TypedCase{"LongGarbage", k300 + "x", false, 2, "2", ""},
                      // Beyond even the extended range: not a number that can be stored.
                      TypedCase{"BeyondExtendedRange", "1e5000", true, 2, "2", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The refusal works once: the first attempt puts the stored "1" back into the cell, so the second
// finds a valid text and may leave.
TEST_F(CellEditingTest, InvalidCellShowsTheStoredValueAndThenLetsGo) {
  auto doc = WithRows({{1, 2}, {3, 4}});
  doc->ToggleEditMode();
  EXPECT_FALSE(TypeAndLeave(*doc, 1, 1, ""));
  EXPECT_EQ(doc->SGrid.Cells(1, 1), "1");
  EXPECT_TRUE(doc->SGridSelectCell(1, 2));
}

// These texts raise an exception out of the attempt to leave, unlike malformed ones, which only
// make it return false. The typed text then stays in the cell instead of being replaced by the
// stored value.
TEST_F(CellEditingTest, FailuresRaisedWhileStoringKeepTheElementAndTheEditMode) {
  struct Case {
    std::string text;
    // An empty message means that only the exception's type is checked.
    std::string message;
  };
  const std::vector<Case> cases = {
      {"1e100", "Floating point overflow"},  // beyond the element range
      {k300, "Floating point overflow"},     // 300 digits
      {"=1/0", "Floating point division by zero"},
      {"=INV(A)*0+", ""},                 // no formula: a translation error
      {"=" + std::string(260, '1'), ""},  // too long for a formula
      {"=", ""},
      {"=I", ""},  // the running index outside MATRIX
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto doc = WithRows({{1, 2}, {3, 4}});
    doc->ToggleEditMode();
    const std::int16_t archived = doc->Archive->Count();
    try {
      TypeAndLeave(*doc, 2, 1, c.text);
      // Records the failure without leaving the loop body, so the state checks below still run for
      // this text.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      if (!c.message.empty()) {
        EXPECT_EQ(e.Message(), c.message);
      }
    }
    EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2}, {3, 4}}));
    EXPECT_EQ(doc->SGrid.Cells(2, 1), c.text);  // the user can correct it
    // Leaving edit mode stores the cell first, so it fails the same way and
    // edit mode stays on.
    EXPECT_THROW(doc->ToggleEditMode(), Exception);
    EXPECT_TRUE(doc->EditMode());
    EXPECT_EQ(doc->Archive->Count(), archived);
  }
}

// Integer matrices round down, not towards zero: 2.7 gives 2, -0.5 gives -1 and -5/2 gives -3. In
// a symmetric matrix each stored element is mirrored, so the 7 typed at row 1, column 3 also lands
// at row 3, column 1.
TEST_F(CellEditingTest, IntegerAndSymmetricRules) {
  auto doc = WithRows({{1, 2, 3}, {2, 4, 5}, {3, 5, 6}});
  doc->IntMatrix = true;
  doc->Simetric = true;
  doc->ToggleEditMode();
  EXPECT_TRUE(TypeAndLeave(*doc, 1, 1, "2.7"));
  EXPECT_TRUE(TypeAndLeave(*doc, 2, 2, "-0.5"));
  EXPECT_TRUE(TypeAndLeave(*doc, 3, 1, "7"));
  EXPECT_TRUE(TypeAndLeave(*doc, 2, 3, "=-5/2"));
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{2, 2, 7}, {2, -1, -3}, {7, -3, 6}}));
  EXPECT_EQ(doc->SGrid.Cells(1, 1), "2.7");  // the typed text until the refresh
  doc->ToggleEditMode();
  EXPECT_EQ(RowTexts(doc->SGrid, 1), (Texts{"   1", "2", "2", "7"}));
}

// Relations are stored as -1 for <, 1 for > and 0 for =, as soon as the edit is reported and
// without leaving the cell. The last character decides, so " <>" gives >; a text without a sign,
// even an empty one, gives =.
TEST_F(CellEditingTest, RelationColumnTakesTheLastTypedSign) {
  auto doc = WithRows({{1, 0, 5}, {2, 0, 6}}, 1);
  doc->ToggleEditMode();
  const std::vector<std::pair<std::string, std::pair<double, std::string>>> cases = {
      {"<", {-1, " <"}}, {" <>", {1, " >"}}, {"x", {0, " ="}}, {"", {0, " ="}}};
  for (const auto& [typed, result] : cases) {
    doc->SGrid.SetCells(2, 1, typed);
    doc->SGridSetEditText(2, 1, typed);
    EXPECT_EQ(doc->Massiv()->Element(1, 2).AsDouble(), result.first) << typed;
    EXPECT_EQ(doc->SGrid.Cells(2, 1), result.second) << typed;
  }
}

TEST_F(CellEditingTest, EditModeShowsFullPrecisionAndLeavesWithTheNormalTexts) {
  auto doc = WithRows({{1.0 / 3, 2}}, 0);
  EXPECT_EQ(doc->SGrid.Cells(1, 1), "0.333333");
  doc->ToggleEditMode();
  EXPECT_TRUE(doc->EditMode());
  EXPECT_TRUE(doc->SGrid.EditorMode());
  const std::string full = doc->SGrid.Cells(1, 1);
  // The normal text "0.333333" has 8 characters, so more than 12 shows that edit mode uses
  // another, longer form.
  EXPECT_GT(full.size(), 12u);
  // Leaving stores the focused cell's full-precision text: the value stays
  // the same to the last bit.
  const Real before = doc->Massiv()->Element(1, 1);
  doc->ToggleEditMode();
  EXPECT_FALSE(doc->EditMode());
  EXPECT_FALSE(doc->SGrid.EditorMode());
  EXPECT_EQ(doc->Massiv()->Element(1, 1).Bytes(), before.Bytes());
  EXPECT_EQ(doc->SGrid.Cells(1, 1), "0.333333");
}

// Entering and leaving without typing adds no step, although leaving stores the focused cell. Two
// typed cells share one step, so a single step back restores both.
TEST_F(CellEditingTest, OneArchiveStepPerStretchOfEditing) {
  auto doc = WithRows({{1, 2}, {3, 4}});
  const std::int16_t start = doc->Archive->Count();
  doc->ToggleEditMode();
  doc->ToggleEditMode();
  EXPECT_EQ(doc->Archive->Count(), start);

  doc->ToggleEditMode();
  TypeAndLeave(*doc, 1, 1, "9");
  TypeAndLeave(*doc, 2, 2, "8");
  doc->ToggleEditMode();
  EXPECT_EQ(doc->Archive->Count(), start + 1);
  doc->Archive->Step(-1);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2}, {3, 4}}));
}

// The relation column gives way to the next column when edit mode ends: the focus moves from 2 to
// 3 and the 9 waiting there is stored.
TEST_F(CellEditingTest, LeavingEditModeInTheRelationColumnStoresTheNextCell) {
  auto doc = WithRows({{1, 0, 5}, {2, 0, 6}}, 1);
  doc->ToggleEditMode();
  doc->SGrid.SetCells(3, 1, "9");
  doc->SGridSetEditText(3, 1, "9");
  doc->SGrid.FocusCell(2, 1);  // the relation column
  doc->ToggleEditMode();
  EXPECT_EQ(doc->SGrid.Col(), 3);
  EXPECT_EQ(doc->Massiv()->Element(1, 3).AsDouble(), 9);
}

// Column 3 is the relation. Asking for it from a neighbour returns false, yet the focus has
// already been moved to the far side: from 2 to 4 and from 4 back to 2.
TEST_F(CellEditingTest, KeysStepOverTheRelationColumnOutsideEditMode) {
  auto doc = WithRows({{1, 2, 0, 5}, {3, 4, 0, 6}}, 1);
  doc->SGrid.FocusCell(2, 1);
  EXPECT_FALSE(doc->SGridSelectCell(3, 1));
  EXPECT_EQ(doc->SGrid.Col(), 4);
  EXPECT_FALSE(doc->SGridSelectCell(3, 1));
  EXPECT_EQ(doc->SGrid.Col(), 2);
  doc->SGrid.FocusCell(1, 1);  // a click from further away: refused, no jump
  EXPECT_FALSE(doc->SGridSelectCell(3, 1));
  EXPECT_EQ(doc->SGrid.Col(), 1);
  doc->ToggleEditMode();  // the relations are typed in edit mode
  EXPECT_TRUE(doc->SGridSelectCell(3, 1));
}

TEST_F(CellEditingTest, DoubleClick) {
  auto doc = WithRows({{1, 2}, {3, 4}});
  doc->SGridMouseDown(TMouseButton::mbLeft, false, 1, 1);
  doc->SGridDblClick();
  EXPECT_TRUE(doc->EditMode());
  EXPECT_EQ(documentState().MouseDownCol, -1);
  doc->SGridMouseDown(TMouseButton::mbLeft, false, 2, 2);
  doc->SGridDblClick();
  EXPECT_FALSE(doc->EditMode());
  doc->SGridMouseDown(TMouseButton::mbLeft, false, 0, 1);  // a header: nothing
  doc->SGridDblClick();
  EXPECT_FALSE(doc->EditMode());

  // Views are not edited.
  doc->BeginOperation(LineKind::Rows);
  auto view = Window(crTrnsfView, doc.get());
  view->SGridMouseDown(TMouseButton::mbLeft, false, 1, 1);
  view->SGridDblClick();
  EXPECT_FALSE(view->EditMode());

  // The objective row's header swaps Min and Max.
  auto simplex = WithRows({{1, 2, 0, 3}, {4, 5, 0, 6}}, 1);
  simplex->SimplMet = true;
  simplex->RefreshGrid(TGridRefresh::Reshape);
  EXPECT_EQ(simplex->SGrid.Cells(0, 2), "Min");
  simplex->SGridMouseDown(TMouseButton::mbLeft, false, 0, 2);
  simplex->SGridDblClick();
  EXPECT_EQ(simplex->SGrid.Cells(0, 2), "Max");
  EXPECT_FALSE(simplex->Minimaze);
}

// ---- dragged lines ----

std::unique_ptr<TMassiv> Identity3Swapped() {
  // Multiplying a matrix by this one from the right swaps its columns 1 and 2: the ones at (2, 1)
  // and (1, 2) pick column 2 first and column 1 second.
  auto t = std::make_unique<TMassiv>(3, 3);
  t->SetElement(2, 1, 1);
  t->SetElement(1, 2, 1);
  t->SetElement(3, 3, 1);
  return t;
}

// The drag is kept as a transformation matrix as well as applied to the elements. LeftSide is
// false because column moves multiply from the right.
TEST_F(CellEditingTest, DraggedColumnIsALinePermutationRecordedForUndo) {
  auto doc = WithRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  const std::int16_t start = doc->Archive->Count();
  doc->DragColumn(2, 1);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{2, 1, 3}, {5, 4, 6}, {8, 7, 9}}));
  ASSERT_TRUE(doc->TrnsfMass);
  EXPECT_TRUE(doc->TrnsfMass->SameAs(*Identity3Swapped()));
  EXPECT_FALSE(doc->TrnsfMass->LeftSide);
  EXPECT_EQ(RowTexts(doc->SGrid, 1), (Texts{"   1", "2", "1", "3"}));
  // The labels travel with their columns (renumbering is off).
  EXPECT_EQ(RowTexts(doc->SGrid, 0), (Texts{"", "   2", "   1", "   3"}));
  ASSERT_EQ(frame.ViewStores.size(), 1u);
  EXPECT_EQ(frame.ViewStores[0], std::make_pair(doc->TrnsfMass.get(), mkTrnsf));
  EXPECT_EQ(doc->Archive->Count(), start + 1);
  doc->Archive->Step(-1);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
}

// Columns 1 and 2 are main, 3 is the relation, 4 and 5 are right-hand. The four refused drags
// cross the relation, move it or drop onto it, and must leave no trace in the grid, the archive or
// the Modified flag.
TEST_F(CellEditingTest, ColumnsDoNotCrossTheRelationColumn) {
  auto doc = WithRows({{1, 2, 0, 5, 6}, {3, 4, 0, 7, 8}}, 2);
  // Cleared first so that a set flag afterwards can only come from the drags.
  doc->Modified = false;
  const Texts header = RowTexts(doc->SGrid, 0);
  const Texts first = RowTexts(doc->SGrid, 1);
  const std::int16_t start = doc->Archive->Count();
  for (auto [from, to] : {std::pair{1, 4}, {4, 2}, {3, 1}, {2, 3}}) {
    doc->DragColumn(from, to);
    EXPECT_EQ(RowTexts(doc->SGrid, 0), header);
    EXPECT_EQ(RowTexts(doc->SGrid, 1), first);
  }
  EXPECT_EQ(doc->Archive->Count(), start);
  EXPECT_FALSE(doc->Modified);
  EXPECT_EQ(doc->SGrid.ColWidth(3), 24);

  // Between two right-hand columns: moved, and T stays the identity.
  doc->DragColumn(5, 4);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2, 0, 6, 5}, {3, 4, 0, 8, 7}}));
  // T has the order of the main part, 2, so a move among right-hand columns cannot show in it.
  EXPECT_TRUE(doc->TrnsfMass->SameAs(*Identity(2)));
}

TEST_F(CellEditingTest, ObjectiveRowOfASimplexTableauStaysLast) {
  auto doc = WithRows({{1, 0, 1}, {2, 0, 2}, {3, 0, 3}}, 1);
  doc->SimplMet = true;
  doc->RefreshGrid(TGridRefresh::Reshape);
  doc->DragRow(3, 1);
  doc->DragRow(1, 3);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 0, 1}, {2, 0, 2}, {3, 0, 3}}));
  EXPECT_EQ(doc->SGrid.Cells(0, 3), "Min");
  doc->DragRow(2, 1);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{2, 0, 2}, {1, 0, 1}, {3, 0, 3}}));
}

// Under congruence, dragging row 3 to 1 also drags column 3 to 1: the rows become 7 8 10 / 1 2 3 /
// 4 5 6, then the last column goes first, giving 10 7 8 / 3 1 2 / 6 4 5.
TEST_F(CellEditingTest, CongruenceMovesTheTwinLineAndTheFactorsKeepTheProduct) {
  const Rows start = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
  auto doc = WithRows(start);
  doc->LeftMass = Identity(3);
  doc->RightMass = Identity(3);
  doc->SetCongruence(true);
  doc->DragRow(3, 1);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{10, 7, 8}, {3, 1, 2}, {6, 4, 5}}));
  EXPECT_EQ(RowTexts(doc->SGrid, 0), (Texts{"", "   3", "   1", "   2"}));
  EXPECT_EQ(doc->SGrid.Cells(0, 1), "   3");
  EXPECT_TRUE(doc->TrnsfMass->LeftSide);
  doc->DragColumn(1, 2);
  doc->SetCongruence(false);
  doc->DragRow(2, 3);
  doc->DragColumn(3, 1);
  // Each move is balanced in the factors, so left factor times matrix times right factor still
  // gives the starting matrix after all four drags.
  const auto product = Multiply(*Multiply(*doc->LeftMass, *doc->Massiv()), *doc->RightMass);
  EXPECT_EQ(Elements(*product), start);
}

TEST_F(CellEditingTest, NoLineMovesInViewsFormulaMatricesOrEditMode) {
  auto doc = WithRows({{1, 2}, {3, 4}});
  doc->ToggleEditMode();
  doc->DragRow(1, 2);
  doc->DragColumn(1, 2);
  EXPECT_EQ(Elements(*doc->Massiv()), (Rows{{1, 2}, {3, 4}}));
  doc->ToggleEditMode();
  doc->LeftMass = Identity(2);
  // The view shows the left factor itself, so a row moved here would destroy the identity.
  auto view = Window(crLeftView, doc.get());
  view->DragRow(1, 2);
  EXPECT_TRUE(view->Massiv()->SameAs(*Identity(2)));
}

}  // namespace
}  // namespace zv::matrix_test
