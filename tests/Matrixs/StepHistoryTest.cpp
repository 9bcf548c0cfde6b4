/*
 * Runs matrix commands on small documents and compares the text line the history shows for the
 * recorded step, then checks moving between recorded states. A test builds a document with
 * WithRows, sets modes, marks and focus, calls the command and reads the result through History
 * and HistoryLine. Marks and focus have to be in place before the command, since the commands take
 * no line numbers and find their lines from them. A table of cases covers the wording step by
 * step; the separate tests after it cover undo, redo, failed steps, a full archive and a document
 * without one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/MatrixFixture.h"
#include "Matrixs/StepHistory.h"

namespace zv::matrix_test {
namespace {

using Rows = std::vector<std::vector<double>>;
using Lines = std::vector<std::int32_t>;

// The helpers are static and work on the document passed in, so the fixture keeps nothing of its
// own between two calls in a test.
class StepHistoryTest : public MatrixTest {
 protected:
  // Replaces the marks instead of adding to them: after the call exactly the given lines are
  // marked, whatever an earlier command or call left behind. Line numbers start at 1, and an empty
  // list marks nothing of that kind.
  static void Mark(TMatrix& d, const Lines& rows, const Lines& cols) {
    d.ClearMarks();
    for (std::int32_t r : rows) d.ToggleMark(LineKind::Rows, r, {.Redraw = false});
    for (std::int32_t c : cols) d.ToggleMark(LineKind::Columns, c, {.Redraw = false});
  }
  // Gives one string per state, oldest first, with "> " in front of the state the document is in.
  // After one Gauss step the result is two strings, "0. начало" and "> 1. R2 := R2 − 2·R1".
  static std::vector<std::string> Lines(const TMatrix& d) {
    // One snapshot serves both the strings and the marker, so Current and States belong together.
    const THistory h = History(d);
    std::vector<std::string> lines;
    for (std::int32_t k = 0; k < std::int32_t(h.States.size()); ++k)
      lines.push_back((k == h.Current ? "> " : "") + HistoryLine(h, k));
    return lines;
  }
  // Takes the newest state, not the current one; the two differ after an undo. Step is the bare
  // wording, without the number and marker that Lines adds. The history must have at least one
  // state, since back() on an empty vector is undefined.
  static std::string LastStep(const TMatrix& d) { return History(d).States.back().Step; }
};

// ---- one step of each kind: its line ----

struct StepCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  Rows rows;
  // Number of right-hand columns at the end of each row. With 1, the row {1, 1, 0, 4} is two main
  // columns, the relation column holding 0, and the right-hand side 4.
  std::int32_t rightCount;
  // Counted from 1; the order in the list is the order of marking.
  Lines markedRows, markedCols;
  // Row before column here, while FocusCell takes the column first.
  std::int32_t focusRow, focusCol;
  // Switches on a mode or flag before the lines are marked; nullptr when the case needs none.
  std::function<void(TMatrix&)> setup;
  // Has to record exactly one state, or the case fails before its text is compared.
  std::function<void(TMatrix&)> run;
  std::string expected;
};

// Adds GetParam to the fixture that the plain tests below use too, so both kinds share Mark and
// LastStep.
class StepLineTest : public StepHistoryTest, public ::testing::WithParamInterface<StepCase> {};

// The order is setup, marks, focus, command: the modes are set before anything is selected, and
// the selection is complete when the command reads it.
TEST_P(StepLineTest, DescribesTheStep) {
  const StepCase& c = GetParam();
  auto d = WithRows(c.rows, c.rightCount);
  if (c.setup) c.setup(*d);
  Mark(*d, c.markedRows, c.markedCols);
  // Column first, then row: a case with focusRow 2 and focusCol 1 focuses the cell of A(2,1).
  d->SGrid.FocusCell(c.focusCol, c.focusRow);
  c.run(*d);
  // The archive counts the state saved before the step, while History also lists the live matrix
  // after it; one step therefore gives a count of 1 but two lines. Without this check a command
  // that did nothing would be compared by the text of the starting state.
  ASSERT_EQ(d->Archive->Count(), 1);
  EXPECT_EQ(LastStep(*d), c.expected);
}

// The marked line is the pivot line and the focus picks the target: on another line only that line
// is cleared, on the pivot itself the whole column is.
const auto kGauss = [](TMatrix& d) { d.GaussCommand(); };
// One command for two rotations. With a marked line it is a Givens rotation of that line and the
// focused one; without marks on a symmetric matrix it is a Jacobi rotation of both rows and
// columns.
const auto kRotation = [](TMatrix& d) { d.RotationCommand(); };
// In this mode a row step is repeated on the columns with the same numbers, A becoming T·A·Tᵀ, so
// R2 − 2·R1 brings C2 − 2·C1 with it.
const auto kCongruence = [](TMatrix& d) { d.SetCongruence(true); };
// Here the columns get the inverse step, A becoming T·A·T⁻¹. For R2 − 2·R1 the inverse adds twice
// column 2 to column 1, which is why the line reads C1 + 2·C2.
const auto kSimilarity = [](TMatrix& d) { d.SetSimilarity(true); };

// The expected factors follow from the elements. In GaussClearsTheColumn the ratios to the pivot 1
// are 2 and −1, giving "− 2·R1" and "+ R1": the sign moves into the operator and a factor of 1 is
// not written. Ratios 1/3 and 7/3 stay fractions, while the divisor −0.5 is a decimal and gets
// parentheses because of its sign. Givens on (3, 4) has length 5, so c = 3/5 and s = −4/5. Equal
// diagonal elements in Jacobi mean a turn by 45 degrees, with c = s = 0.707107.
INSTANTIATE_TEST_SUITE_P(Steps, StepLineTest,
                         ::testing::Values(
                             StepCase{"GaussRow",
                                      {{1, 2}, {2, 1}},
                                      0,
                                      {1},
                                      {},
                                      2,
                                      1,
                                      nullptr,
                                      kGauss,
                                      "R2 := R2 − 2·R1"},
                             StepCase{"GaussClearsTheColumn",
                                      {{1, 2}, {2, 1}, {-1, 0}},
                                      0,
                                      {1},
                                      {},
                                      1,
                                      1,
                                      nullptr,
                                      kGauss,
                                      "R2 := R2 − 2·R1; R3 := R3 + R1"},
                             StepCase{"GaussFractionRatio",
                                      {{3, 1}, {1, 1}},
                                      0,
                                      {1},
                                      {},
                                      2,
                                      1,
                                      nullptr,
                                      kGauss,
                                      "R2 := R2 − 1/3·R1"},
                             StepCase{"GaussMixedFractionInParentheses",
                                      {{3, 1}, {7, 1}},
                                      0,
                                      {1},
                                      {},
                                      2,
                                      1,
                                      nullptr,
                                      kGauss,
                                      "R2 := R2 − 7/3·R1"},
                             StepCase{"GaussColumns",
                                      {{1, 3}, {0, 1}},
                                      0,
                                      {},
                                      {1},
                                      1,
                                      2,
                                      nullptr,
                                      kGauss,
                                      "C2 := C2 − 3·C1"},
                             StepCase{"GaussCongruencePairsTheColumn",
                                      {{1, 2}, {2, 1}},
                                      0,
                                      {1},
                                      {},
                                      2,
                                      1,
                                      kCongruence,
                                      kGauss,
                                      "R2 := R2 − 2·R1, C2 := C2 − 2·C1"},
                             StepCase{"GaussSimilarityPairsTheInverse",
                                      {{1, 2}, {2, 1}},
                                      0,
                                      {1},
                                      {},
                                      2,
                                      1,
                                      kSimilarity,
                                      kGauss,
                                      "R2 := R2 − 2·R1, C1 := C1 + 2·C2"},
                             StepCase{"Swap",
                                      {{1}, {2}, {3}},
                                      0,
                                      {1, 3},
                                      {},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) { d.SwapMarkedLines(); },
                                      "R1 ↔ R3"},
                             StepCase{"SwapCongruence",
                                      {{1, 2}, {2, 1}},
                                      0,
                                      {1, 2},
                                      {},
                                      1,
                                      1,
                                      kCongruence,
                                      [](TMatrix& d) { d.SwapMarkedLines(); },
                                      "R1 ↔ R2, C1 ↔ C2"},
                             StepCase{"Negate",
                                      {{1, 2}, {3, 4}},
                                      0,
                                      {2},
                                      {},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) { d.NegateMarkedLines(); },
                                      "−R2"},
                             StepCase{"Normalise",
                                      {{4, 8}, {1, 1}},
                                      0,
                                      {1},
                                      {},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) { d.NormaliseMarkedLines(true); },
                                      "R1 := R1 / 4"},
                             StepCase{"NormaliseByANegativeFraction",
                                      {{0, -0.5}, {1, 1}},
                                      0,
                                      {1},
                                      {},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) { d.NormaliseMarkedLines(true); },
                                      "R1 := R1 / (−0.5)"},
                             StepCase{"NormaliseSimilarity",
                                      {{4, 8}, {1, 1}},
                                      0,
                                      {1},
                                      {},
                                      1,
                                      1,
                                      kSimilarity,
                                      [](TMatrix& d) { d.NormaliseMarkedLines(true); },
                                      "R1 := R1 / 4, C1 := C1 · 4"},
                             StepCase{"Givens",
                                      {{3, 1}, {4, 2}},
                                      0,
                                      {1},
                                      {},
                                      2,
                                      1,
                                      nullptr,
                                      kRotation,
                                      "вращение R1, R2 (c = 0.6, s = −0.8)"},
                             StepCase{
                                 "Jacobi",
                                 {{2, 1}, {1, 2}},
                                 0,
                                 {},
                                 {},
                                 1,
                                 2,
                                 [](TMatrix& d) { d.Simetric = true; },
                                 kRotation,
                                 "вращение Якоби R1, R2 и C1, C2 (c = 0.707107, s = 0.707107)"},
                             StepCase{"Reflection",
                                      {{3, 1}, {4, 2}},
                                      0,
                                      {},
                                      {1},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) { d.HouseholderReflection(); },
                                      "отражение по столбцу 1"},
                             StepCase{"Transposition",
                                      {{1, 2, 3}, {4, 5, 6}},
                                      0,
                                      {},
                                      {},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) { d.TransposeMatrix(); },
                                      "транспонирование"},
                             StepCase{"SimplexPivot",
                                      {{1, 1, 0, 4}, {2, 1, 0, 6}, {-3, -2, 0, 0}},
                                      1,
                                      {2},
                                      {},
                                      2,
                                      1,
                                      [](TMatrix& d) { d.SimplMet = true; },
                                      kGauss,
                                      "шаг симплекс-метода: ведущий элемент (2,1)"},
                             StepCase{"InsertAfter",
                                      {{1, 2}, {3, 4}, {5, 6}},
                                      0,
                                      {2},
                                      {},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) {
                                        // The tool button inserts one line in front of the marked
                                        // one.
                                        d.InsertDeleteLines(TLineEdit::Insert);
                                      },
                                      "вставка 1 строки перед R2"},
                             StepCase{"DeleteTheMarkedColumn",
                                      {{1, 2, 3}},
                                      0,
                                      {},
                                      {2},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) { d.InsertDeleteLines(TLineEdit::Delete); },
                                      "удаление 1 столбца перед C3"},
                             StepCase{"DragRow",
                                      {{1}, {2}, {3}},
                                      0,
                                      {},
                                      {},
                                      1,
                                      1,
                                      nullptr,
                                      [](TMatrix& d) { d.DragRow(1, 3); },
                                      "перенос R1 на место R3"},
                             StepCase{
                                 "Edit",
                                 {{1, 2}, {3, 4}},
                                 0,
                                 {},
                                 {},
                                 1,
                                 2,
                                 nullptr,
                                 [](TMatrix& d) {
                                   // Opens the edit stretch; the second toggle closes it, and the
                                   // whole stretch has to come out as a single step.
                                   d.ToggleEditMode();
                                   // Column before row, so (2, 1) is the element the line reports
                                   // as A(1,2).
                                   d.SGridSetEditText(2, 1, "0.25");
                                   // The handler call above passes the typed text on, and this
                                   // line puts the same text into the grid's cell.
                                   d.SGrid.SetCells(2, 1, "0.25");
                                   // Leaving the mode ends the stretch. The step is recorded by
                                   // the time this call returns, as the count is read right
                                   // afterwards.
                                   d.ToggleEditMode();
                                 },
                                 "правка A(1,2) = 0.25"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- moving through the history ----

TEST_F(StepHistoryTest, UndoAndRedoMoveThroughTheLines) {
  // Row 2 minus twice row 1 is (2 − 2, 1 − 4) = (0, −3), and the swap then puts that row on top.
  // The three states of this test are therefore {1,2},{2,1}, then {1,2},{0,−3}, then {0,−3},{1,2}.
  auto d = WithRows({{1, 2}, {2, 1}});
  Mark(*d, {1}, {});
  d->SGrid.FocusCell(1, 2);
  d->GaussCommand();
  // Row 1 is still the pivot mark from the Gauss step; the helper clears it and marks the two
  // lines the swap needs.
  Mark(*d, {1, 2}, {});
  d->SwapMarkedLines();
  EXPECT_EQ(Lines(*d),
            (std::vector<std::string>{"0. начало", "1. R2 := R2 − 2·R1", "> 2. R1 ↔ R2"}));
  // A step of −1 goes back one state, so two calls lead from state 2 to the start.
  d->Archive->Step(-1);
  d->Archive->Step(-1);
  // Undo moves only the marker. The undone steps keep their lines because they can still be
  // redone.
  EXPECT_EQ(Lines(*d),
            (std::vector<std::string>{"> 0. начало", "1. R2 := R2 − 2·R1", "2. R1 ↔ R2"}));
  // The states are the archive's: state 1 is the matrix after the Gauss step.
  const THistory h = History(*d);
  EXPECT_EQ(Elements(*h.States[1].State), (Rows{{1, 2}, {0, -3}}));
  EXPECT_EQ(Elements(*h.States[2].State), (Rows{{0, -3}, {1, 2}}));

  // Goes from state 0 to state 2 in one call, over the state between them.
  ASSERT_TRUE(GoToHistoryState(*d, 2));
  EXPECT_EQ(History(*d).Current, 2);
  // Massiv() is the live matrix, so this shows that the document itself moved and not just the
  // marker.
  EXPECT_EQ(Elements(*d->Massiv()), (Rows{{0, -3}, {1, 2}}));
  ASSERT_TRUE(GoToHistoryState(*d, 1));
  EXPECT_EQ(Elements(*d->Massiv()), (Rows{{1, 2}, {0, -3}}));
  // The states are numbered 0 to 2, so 3 is past the end and the call reports false instead of
  // stopping at the last state.
  EXPECT_FALSE(GoToHistoryState(*d, 3));

  // A new step from state 1 replaces the steps after it.
  Mark(*d, {2}, {});
  d->NegateMarkedLines();
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"0. начало", "1. R2 := R2 − 2·R1", "> 2. −R2"}));
}

// In edit mode the history refuses any move, even to state 0, which is the state the document is
// already in. Going in and out without typing changes no element, so no state is recorded.
TEST_F(StepHistoryTest, EditModeIsNotAMoveAndAnUnchangedStretchLeavesNoLine) {
  auto d = WithRows({{1, 2}, {3, 4}});
  d->ToggleEditMode();
  EXPECT_FALSE(HistoryMovable(*d));
  EXPECT_FALSE(GoToHistoryState(*d, 0));
  d->ToggleEditMode();
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"> 0. начало"}));
}

// The matrix is symmetric, so its transpose is equal to it and there would be nothing to undo.
TEST_F(StepHistoryTest, AnUnchangedTranspositionLeavesNoLine) {
  auto d = WithRows({{1, 2}, {2, 1}});
  d->TransposeMatrix();
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"> 0. начало"}));
}

// The pivot A(1,1) is 0, so the ratio 2/0 for row 2 cannot be formed and the command throws. The
// state saved before the attempt stays in the archive, and its line tells that the matrix did not
// change.
TEST_F(StepHistoryTest, AFailedStepSaysSo) {
  auto d = WithRows({{0, 1}, {2, 1}});
  Mark(*d, {1}, {});
  d->SGrid.FocusCell(1, 2);
  EXPECT_ANY_THROW(d->GaussCommand());
  EXPECT_EQ(LastStep(*d), "ошибка: матрица не изменилась");
}

TEST_F(StepHistoryTest, DroppedOldestStateTakesItsLine) {
  // Three negations give states 0 to 3, the last of them live. The archive then holds three copies
  // of the matrix but two transformation matrices, since none existed at the start.
  auto d = WithRows({{1, 2}, {2, 1}});
  Mark(*d, {1}, {});
  for (int k = 0; k < 3; ++k) {
    d->SGrid.FocusCell(1, 2);
    d->NegateMarkedLines();
  }
  d->SGrid.FocusCell(1, 2);
  Mark(*d, {1, 2}, {});
  // The next state (a copy of the matrix and the last step's transformation
  // matrix) fits only when the oldest state (a copy of the matrix) goes.
  documentState().ArchiveBudgetBytes =
      documentState().ArchiveBytesInUse + ArchivedBytes(d->TrnsfMass.get());
  // The new state needs one matrix copy and one transformation matrix, but the budget has room for
  // the latter alone. Dropping state 0 frees one matrix copy, and the rest then fits exactly. The
  // budget is lowered after the negations so that they are archived undisturbed.
  d->SwapMarkedLines();
  // Two dropped states would shift the expected lines as well, so the number is settled before the
  // texts are compared.
  ASSERT_EQ(d->Archive->DroppedStates(), 1);
  // The numbering does not restart: state 1 keeps its number, but its step is replaced by the note
  // because the state it started from is gone.
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"1. (предыдущие шаги выброшены из архива)",
                                                 "2. −R1", "3. −R1", "> 4. R1 ↔ R2"}));
  // An emptied archive starts the count again, and the live matrix becomes state 0.
  d->Archive->Clear();
  EXPECT_EQ(Lines(*d), (std::vector<std::string>{"> 0. начало"}));
}

// The history still lists one state here, so a caller can show it without testing for an archive
// first.
TEST_F(StepHistoryTest, DocumentWithoutArchiveHasItsLiveStateAlone) {
  auto d = WithRows({{1}});
  d->Archive.reset();
  const THistory h = History(*d);
  ASSERT_EQ(h.States.size(), 1u);
  // Compares pointers: the single state refers to the live matrix itself and is not a copy of it.
  EXPECT_EQ(h.States[0].State, d->Massiv());
  // State 0 exists and is current, yet the move is refused because there is no archive to move in.
  EXPECT_FALSE(GoToHistoryState(*d, 0));
}

}  // namespace
}  // namespace zv::matrix_test
