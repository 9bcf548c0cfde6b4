// The transformation commands of the main window: their enabling with the
// window's own conditions, their actions, the modes' check marks and buttons,
// the views that follow T and the factors, and the one error box of a fault.

#include <gtest/gtest.h>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"

namespace zv {
namespace {

using Rows = std::vector<std::vector<double>>;

// Each test drives the window as a user would: it adds a document, marks a row, focuses a cell,
// and runs commands by name. AppIdle recomputes command states and captions, so it has to run
// between a change and any check of them. Results are then read from the document's matrix,
// factors and archive, from the linked views, and from the scripted desktop's messages.
class TransformCommandsTest : public testing::Test {
 protected:
  void SetUp() override { window->AppIdle(); }

  // An active document holding the rows, with both factors.
  TMatrix* Document(const Rows& rows) {
    // The column count comes from the first row, so the rows must be non-empty and no longer than
    // that one.
    auto store = std::make_unique<TMassiv>(std::int32_t(rows.size()), std::int32_t(rows[0].size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        store->SetElement(std::int32_t(i + 1), std::int32_t(j + 1), rows[i][j]);
    TMatrix* d = window->AddChild(TMatrix::FromStore("A", std::move(store)));
    // The left factor takes the order of the rows and the right one that of the columns: a 2 x 3
    // matrix gets identities of order 2 and 3.
    d->LeftMass = Identity(d->Massiv()->mRow());
    d->RightMass = Identity(d->Massiv()->nCol());
    return d;
  }
  // Copies the 1-based store into 0-based rows; exact comparison works because the tests use small
  // integers.
  static Rows Elements(const TMassiv& A) {
    Rows rows(A.mRow());
    for (std::int32_t i = 1; i <= A.mRow(); ++i)
      for (std::int32_t j = 1; j <= A.nCol(); ++j)
        rows[i - 1].push_back(A.Element(i, j).AsDouble());
    return rows;
  }
  // Runs the idle pass first, so the answer reflects marks, focus and flags changed just before
  // the call.
  bool Enabled(const std::string& name) {
    window->AppIdle();
    return window->CommandState(name).Enabled;
  }

  // Must stay declared before desktop and window, which are initialised from it.
  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply* window = &bench.Main();
};

TEST_F(TransformCommandsTest, GaussByNameWithTheViewsFollowing) {
  TMatrix* a = Document({{2, 1}, {4, 3}});
  window->RunCommand("TransfMatrix");
  // Opening a view takes the activation away from the document, so it is activated again before
  // the next command.
  window->Activate(a);
  window->RunCommand("LeftFactor");
  window->Activate(a);
  a->ToggleMark(LineKind::Rows, 1);
  // Grid coordinates are column, then row: this is element (2,1), the 4 to be cleared, which the
  // status label shows as "2,1".
  a->SGrid.FocusCell(1, 2);
  ASSERT_TRUE(Enabled("ZeroByLine1"));
  window->RunCommand("GaussSB");

  // The multiplier is 4 / 2 = 2, and row 2 minus twice row 1 gives (0, 1).
  EXPECT_EQ(Elements(*a->Massiv()), (Rows{{2, 1}, {0, 1}}));
  TMatrix* trnsf = window->View(mkTrnsf);
  ASSERT_NE(trnsf, nullptr);
  EXPECT_EQ(trnsf->Massiv(), a->TrnsfMass.get());
  EXPECT_EQ(trnsf->SGrid.Cells(1, 2), "-2");
  EXPECT_EQ(trnsf->SGrid.Cells(0, 0), " Л.");
  // The left factor takes the inverse step, +2 where T has -2, so {{1,0},{2,1}} times
  // {{2,1},{0,1}} is still the original matrix.
  EXPECT_EQ(window->View(mkLeft)->SGrid.Cells(1, 2), "2");
  window->AppIdle();
  EXPECT_EQ(window->CommandState("Undo").Caption, "&Архив <= (1)");
  EXPECT_TRUE(window->CommandState("Undo").Enabled);
  EXPECT_EQ(window->StatusTexts().Label1, "2,1");
  EXPECT_NE(window->StatusTexts().Label5.find('M'), std::string::npos);

  // Undo gives the view the step matrix recorded with the earlier state
  // (none: the document had made no step before).
  window->RunCommand("Undo");
  EXPECT_EQ(Elements(*a->Massiv()), (Rows{{2, 1}, {4, 3}}));
  EXPECT_EQ(trnsf->Massiv(), nullptr);
  EXPECT_EQ(trnsf->SGrid.Cells(0, 0), "Нет");
  window->AppIdle();
  EXPECT_EQ(window->CommandState("Redo").Caption, "Ар&хив => (1)");
  window->RunCommand("Redo");
  EXPECT_EQ(trnsf->Massiv(), a->TrnsfMass.get());
  EXPECT_TRUE(desktop.Messages.empty());
}

TEST_F(TransformCommandsTest, TranspositionGivesTheViewsTheExchangedFactors) {
  TMatrix* a = Document({{1, 2, 3}, {4, 5, 6}});
  // An off-diagonal 7 makes the exchange visible: the new left factor is the transposed right one,
  // so the 7 moves from (1,3) to (3,1).
  a->RightMass->SetElement(1, 3, 7);
  window->RunCommand("LeftFactor");
  window->Activate(a);
  window->RunCommand("Transposition");
  TMatrix* left = window->View(mkLeft);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->Massiv(), a->LeftMass.get());
  // Three rows of the new factor plus the heading row; the old left factor had only two.
  EXPECT_EQ(left->SGrid.RowCount(), 4);
  EXPECT_EQ(left->SGrid.Cells(1, 3), "7");
}

TEST_F(TransformCommandsTest, AFaultShowsOneErrorBoxAndChangesNothing) {
  TMatrix* a = Document({{0, 1}, {4, 3}});
  a->ToggleMark(LineKind::Rows, 1);
  a->SGrid.FocusCell(1, 2);
  // A zero pivot does not disable the command; the fault arises only when it runs and divides 4 by
  // 0.
  ASSERT_TRUE(Enabled("ZeroByLine1"));
  window->RunCommand("ZeroByLine1");
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Error);
  EXPECT_EQ(desktop.Messages[0].text, "Floating point division by zero.");
  EXPECT_EQ(Elements(*a->Massiv()), (Rows{{0, 1}, {4, 3}}));
  EXPECT_EQ(Elements(*a->LeftMass), (Rows{{1, 0}, {0, 1}}));
  // The failed step still leaves one archive entry, unlike a command refused before it starts.
  EXPECT_EQ(a->Archive->Count(), 1);
}

TEST_F(TransformCommandsTest, ModesAreCheckedAndTheirButtonsDown) {
  TMatrix* a = Document({{1, 2}, {3, 4}});
  ASSERT_TRUE(Enabled("CongrTransf"));
  window->RunCommand("CongrTransfSB");
  window->AppIdle();
  EXPECT_TRUE(a->CongruenceTransform);
  EXPECT_TRUE(window->CommandState("CongrTransf").Checked);
  EXPECT_TRUE(window->CommandState("CongrTransf").Down);
  // Switching on similarity clears congruence, as the two modes exclude each other.
  window->RunCommand("SimTransf");
  window->AppIdle();
  EXPECT_FALSE(a->CongruenceTransform);
  EXPECT_TRUE(a->SimilarityTransform);
  EXPECT_FALSE(window->CommandState("CongrTransf").Down);
  EXPECT_TRUE(window->CommandState("SimTransf").Down);
  EXPECT_EQ(window->StatusTexts().Label7, "П");
  // Running the active mode's command again switches it off and leaves neither mode set.
  window->RunCommand("SimTransf");
  window->AppIdle();
  EXPECT_FALSE(window->CommandState("SimTransf").Down);
  EXPECT_FALSE(window->CommandState("CongrTransf").Down);
}

// Each command with the main window's own condition that turns it off.
TEST_F(TransformCommandsTest, WindowConditionsTurnCommandsOff) {
  TMatrix* a = Document({{2, 1}, {4, 3}});
  a->ToggleMark(LineKind::Rows, 1);
  a->SGrid.FocusCell(1, 2);
  for (const char* name : {"NegationLine", "Rotation", "ZeroByLine1", "Transposition"})
    EXPECT_TRUE(Enabled(name)) << name;
  // The integer flag turns off Rotation but leaves elimination by a row available.
  a->IntMatrix = true;
  EXPECT_FALSE(Enabled("Rotation"));
  EXPECT_TRUE(Enabled("ZeroByLine1"));
  a->IntMatrix = false;
  a->SGrid.IncludeOption(GridOption::goEditing);
  for (const char* name : {"NegationLine", "Rotation", "ZeroByLine1", "Transposition", "Undo"})
    EXPECT_FALSE(Enabled(name)) << name;
  a->SGrid.ExcludeOption(GridOption::goEditing);

  // Two marked rows of a view: no exchange of another document's factor.
  window->RunCommand("LeftFactor");
  TMatrix* left = window->View(mkLeft);
  left->ToggleMark(LineKind::Rows, 1);
  left->ToggleMark(LineKind::Rows, 2);
  EXPECT_FALSE(Enabled("SwapLines"));
  window->Activate(a);
  // Row 1 is still marked from the start of the test, so this makes the two marked rows that the
  // exchange needs.
  a->ToggleMark(LineKind::Rows, 2);
  EXPECT_TRUE(Enabled("SwapLines"));
}

TEST_F(TransformCommandsTest, AStaleCommandDoesNothingAndSaysNothing) {
  TMatrix* a = Document({{2, 1}, {4, 3}});
  a->ToggleMark(LineKind::Rows, 1);
  a->SGrid.FocusCell(1, 2);
  ASSERT_TRUE(Enabled("Rotation"));
  // The document changed after the idle pass enabled the command.
  a->IntMatrix = true;
  // No idle pass runs in between, so the command itself has to check the condition again before it
  // archives or changes anything.
  window->RunCommand("RotationSB");
  EXPECT_EQ(Elements(*a->Massiv()), (Rows{{2, 1}, {4, 3}}));
  EXPECT_EQ(a->Archive->Count(), 0);
  EXPECT_TRUE(desktop.Messages.empty());
}

}  // namespace
}  // namespace zv
