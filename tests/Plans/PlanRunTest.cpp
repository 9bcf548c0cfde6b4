#include <gtest/gtest.h>

#include <set>

#include "MainUnit/FileCommands.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/DocumentState.h"
#include "Plans/PlanFixture.h"

namespace zv::plan_testing {
namespace {

using Matrix = std::vector<std::vector<double>>;
const std::string kOk = planmsg::StepOk;
const std::string kDone = planmsg::PlanDone;

TEST_F(PlanTest, ThreeStepPlanCreatesShowsAndMinimisesByTheNamesFirstLetter) {
  // ID(2) is the 2 by 2 unit matrix, so X is 1, Y is 3 and the last step makes X 1 + 3 = 4 on the
  // diagonal. Y stays 3, as a later change of X does not reach back to it.
  TPlan* plan = NewPlan({"X = ID(2)", "Y = X*3", "x = X+Y"});
  Command(plan, "RunPlan");
  EXPECT_EQ(Messages(*plan), (std::vector<std::string>{kOk, kOk, kDone}));
  EXPECT_EQ(desktop.StopSounds, 1);
  TMatrix* X = Find("X");
  TMatrix* Y = Find("Y");
  ASSERT_TRUE(X && Y);
  EXPECT_EQ(X->Caption, "X");
  EXPECT_EQ(Elements(*X), (Matrix{{4, 0}, {0, 4}}));
  EXPECT_EQ(Elements(*Y), (Matrix{{3, 0}, {0, 3}}));
  EXPECT_EQ(X->WindowState, TWindowState::wsMinimized);  // "x" found X again
  EXPECT_EQ(Y->WindowState, TWindowState::wsNormal);
  EXPECT_EQ(frame->ActiveWindow(), plan);  // the plan came back to the front
  EXPECT_TRUE(plan->IsFinished());
  // The lower-case name wrote into the existing X; a separate document would make four windows.
  EXPECT_EQ(frame->Children().size(), 3u);  // the buffer, X and Y
}

// One step, followed by a comment so that its message is its own (the last
// step's message reads "OK-план").
struct StepCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string step;
  std::string message;
  bool ready;              // the plan is still ready afterwards
  // Empty means that no message box may appear at all.
  const char* shown = "";  // the plain box's text, if any
};

// Joins the workbench fixture with the parameter, so every case starts from a fresh frame and no
// documents of an earlier case remain.
class StepMessages : public PlanTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepMessages, WriteTheMessageAndSetReadiness) {
  const StepCase& c = GetParam();
  // The sizes differ on purpose: a product of the 2 by 2 A and the 3 by 3 B must fail. F is the
  // one document with a formula, which decides how some keys are treated.
  AddMatrix("A", {{1, 2}, {3, 4}});
  AddMatrix("B", {{5, 6, 7}, {8, 9, 10}, {11, 12, 13}});
  TMatrix* F = AddMatrix("F = A*2", {{0}});
  F->SetRegCalc(rcCalc);
  TPlan* plan = NewPlan({c.step, "/ end"});
  Command(plan, "PlanStep");
  EXPECT_EQ(plan->Message(1), c.message);
  EXPECT_EQ(plan->Ready, c.ready);
  // A failed step stays current, so it is the one to run again after it has been mended.
  EXPECT_EQ(plan->CurrentStep, c.ready ? 2 : 1);
  if (*c.shown) {
    ASSERT_EQ(desktop.Messages.size(), 1u);
    EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Plain);
    EXPECT_EQ(desktop.Messages[0].text, c.shown);
    EXPECT_FALSE(context().AbortAfterShow);
  } else {
    // The streamed text is evaluated only when the expectation fails, and then the list has at
    // least one entry to read.
    EXPECT_TRUE(desktop.Messages.empty()) << desktop.Messages[0].text;
  }
}

// With 300 characters the formula exceeds the limit of 254 by itself.
const std::string kLong(300, 'Q');

// The cases fall into three groups. A wrong key, or a line without a usable name, leaves its
// message in the row and the plan ready. A missing document makes the plan not ready but shows no
// box. A formula that fails makes it not ready and shows the reason in a box as well. A key
// without its second character just ends the list: in "A /P+/F" the first key is accepted, the
// lone F is dropped and the step still counts as successful.
INSTANTIATE_TEST_SUITE_P(
    Plans, StepMessages,
    ::testing::Values(
        StepCase{"Assignment", "C = A*B", " Ошибка", false, "Неверный формат операнда"},
        StepCase{"NewDocument", "C = A*2", kOk, true},
        StepCase{"LeftFactorMissing", "A{ = INV(A)", kOk, true},
        StepCase{"KeyWithoutFormula", "A /F+", kOk, true},
        StepCase{"UnknownFormulaKey", "F /FX", "неверн. ключ", true},
        StepCase{"UnknownLetter", "A /Z+", "неверн. ключ", true},
        StepCase{"UnknownProtocolKey", "F /P?", "неверн. ключ", true},
        StepCase{"SimilarityKeyOnFormulaIgnored", "F /SX", kOk, true},
        StepCase{"ShortKeyEndsTheList", "A /P+/F", kOk, true},
        StepCase{"NoSlashEndsTheList", "A /P+ x", kOk, true},
        StepCase{"KeysOfMissingDocument", "Z /P+", "Нет матрицы", false},
        StepCase{"PartOfMissingDocument", "Z{ = 1", "Нет матрицы", false},
        StepCase{"BareMissingName", "Z", "Нет матрицы", false},
        StepCase{"BareNameWithoutFormula", "A", kOk, true},
        StepCase{"PartWithoutFormula", "A{", kOk, true},
        StepCase{"NoName", "12 = A", "    -", true}, StepCase{"Empty", "", "    -", true},
        StepCase{"OnlyBlanks", " \t  ", "    -", true}, StepCase{"Comment", "/ A = B", kOk, true},
        StepCase{"UndefinedOperand", "A = Q", " Ошибка", false, "Неопределенная матрица"},
        StepCase{"UnusedWrongFormula", "F = (A", " Ошибка", false, "Не закрыты скобки"},
        StepCase{"RunningIndexInFormula", "A = I", " Ошибка", false, "Неопределенная матрица"},
        StepCase{"RunningIndexAsName", "I = 5", kOk, true},
        StepCase{"Singular", "A = INV(A-A)", " Ошибка", false, "   Вырожденная матрица!  "},
        StepCase{"LongStep", "A = " + kLong, " Ошибка", false, "Формула длиннее 254 символов"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlanTest, AssignmentToAPlainDocumentCopiesTheTopLeftBlockAndRecordsIt) {
  TMatrix* A = AddMatrix("A", {{1, 2}, {3, 4}});
  AddMatrix("B", {{5, 6, 7}, {8, 9, 10}, {11, 12, 13}});
  TPlan* plan = NewPlan({"a = B", "/"});
  Command(plan, "PlanStep");
  // The target keeps its 2 by 2 size, so the third row and column of B are cut off.
  EXPECT_EQ(Elements(*A), (Matrix{{5, 6}, {8, 9}}));
  EXPECT_EQ(A->WindowState, TWindowState::wsMinimized);
  ASSERT_TRUE(A->Archive);
  EXPECT_EQ(A->Archive->Count(), 1);
  // One step back in the archive restores the elements from before the assignment, so the plan's
  // change can be undone.
  A->Archive->Step(-1);
  EXPECT_EQ(Elements(*A), (Matrix{{1, 2}, {3, 4}}));
}

TEST_F(PlanTest, PartsAndRecalculation) {
  TMatrix* A = AddMatrix("A", {{2, 0}, {0, 4}});
  // The left part starts as a unit matrix, so the inverse written into it is visible: diag(2, 4)
  // gives 0.5 and 0.25.
  A->LeftMass = test_support::Make({{1, 0}, {0, 1}});
  TMatrix* F = AddMatrix("F = A*2", {{0}});
  F->SetRegCalc(rcNoCalc);
  TPlan* plan = NewPlan({"A{ = INV(A)", "F", "F = anything(", "/"});
  Command(plan, "PlanStep");
  EXPECT_EQ(A->LeftMass->Element(1, 1).AsDouble(), 0.5);
  EXPECT_EQ(A->LeftMass->Element(2, 2).AsDouble(), 0.25);
  Command(plan, "PlanStep");  // a bare name recalculates its formula
  // F is recalculated although its mode is rcNoCalc. The values 2*2 and 4*2 also show that step 1
  // changed only the left part of A and not A itself.
  EXPECT_EQ(Elements(*F), (Matrix{{4, 0}, {0, 8}}));
  Command(plan, "PlanStep");  // the step's formula must translate even though D ignores it
  EXPECT_EQ(plan->Message(3), " Ошибка");
}

TEST_F(PlanTest, KeysChangeTheDocumentsOptions) {
  TMatrix* A = AddMatrix("A", {{1, 2}, {3, 4}});
  TMatrix* F = AddMatrix("F = A*2", {{0}});
  F->SetRegCalc(rcCalc);
  // Keys are read in either case and may be divided by a comma. Order matters: P- in step 3 comes
  // after p+ in step 1, and f- in step 4 after FQ in step 2, so the later key decides the final
  // state.
  TPlan* plan = NewPlan({"A /p+,/s+", "F /FQ/S+", "A /K+ /P-", "F /f-", "/"});
  Command(plan, "RunPlan");
  EXPECT_EQ(Messages(*plan), (std::vector<std::string>{kOk, kOk, kOk, kOk, kDone}));
  EXPECT_FALSE(A->Protocol);
  EXPECT_TRUE(A->CongruenceTransform);
  EXPECT_FALSE(A->SimilarityTransform);  // congruence switched it off
  EXPECT_EQ(F->RegCalc, rcNoCalc);
  EXPECT_FALSE(F->SimilarityTransform);  // S does not apply to a formula document
}

TEST_F(PlanTest, WaitingForADocumentAndResumingByF8There) {
  TMatrix* A = AddMatrix("A", {{1, 2}, {3, 4}});
  TPlan* plan = NewPlan({"A /MN", "B = A*2", "/"});
  Command(plan, "RunPlan");
  // The pausing step counts as done, so resuming goes on with step 2 and does not pause again.
  EXPECT_EQ(plan->CurrentStep, 2);
  EXPECT_EQ(planState().StopMarker, "A");
  // The marker names the document and this field names the plan; both are needed to lead from the
  // document back to the plan that waits.
  EXPECT_EQ(A->WaitingPlan, "Plan1");
  EXPECT_EQ(frame->ActiveWindow(), A);  // the document came to the front
  EXPECT_EQ(Find("B"), nullptr);
  frame->Activate(plan);
  frame->AppIdle();
  EXPECT_EQ(frame->HintLine(), "Надо завершить работу с матрицей A и нажать F8!");
  EXPECT_FALSE(frame->StatusPanelShown());
  EXPECT_FALSE(frame->CommandState("PlanStep").Enabled);
  EXPECT_FALSE(frame->CommandState("RunPlan").Enabled);

  // Run from the document's window, the command ends the wait and carries the plan on to its end.
  Command(A, "RunPlan");
  EXPECT_EQ(planState().StopMarker, "");
  EXPECT_EQ(A->WaitingPlan, "");
  EXPECT_EQ(Messages(*plan), (std::vector<std::string>{kOk, kOk, kDone}));
  ASSERT_TRUE(Find("B"));
  EXPECT_FALSE(Enabled(A, "RunPlan"));  // nothing waits for A any more
}

TEST_F(PlanTest, EditingPauseSwitchesEditModeOnAndResumingEndsIt) {
  TMatrix* A = AddMatrix("A", {{1, 2}, {3, 4}});
  TPlan* plan = NewPlan({"A /ME", "/"});
  Command(plan, "RunPlan");
  EXPECT_TRUE(A->EditMode());
  EXPECT_EQ(planState().StopMarker, "A");
  Command(A, "RunPlan");
  // Resuming also closes the edit mode that the key had opened, so the following steps do not meet
  // a document still being edited.
  EXPECT_FALSE(A->EditMode());
  EXPECT_EQ(plan->Message(2), kDone);
  EXPECT_EQ(frame->ActiveWindow(), plan);
}

TEST_F(PlanTest, StopPointEndsTheRunAndTheNextRunGoesOn) {
  TPlan* plan = NewPlan({"X = ID(1)", "// stop here", "Y = X", "/"});
  Command(plan, "RunPlan");
  // The run ends behind the stop point, so the next run starts at step 3 and does not stop at the
  // same place again.
  EXPECT_EQ(plan->CurrentStep, 3);
  EXPECT_EQ(planState().StopMarker, "");  // the run's check cleared it
  EXPECT_EQ(Find("Y"), nullptr);
  Command(plan, "RunPlan");
  EXPECT_TRUE(Find("Y"));
  EXPECT_TRUE(plan->IsFinished());
  // A single step over the stop point does not leave it pending.
  Command(plan, "PlanBeg");
  Command(plan, "PlanStep");
  // The second single step is the stop point itself. A marker left behind here would disable the
  // plan's commands.
  Command(plan, "PlanStep");
  EXPECT_EQ(planState().StopMarker, "");
}

TEST_F(PlanTest, InitialStepsRunInTheFirstIterationOnly) {
  TPlan* plan = NewPlan({"A = ID(1)", "B = A", "a = A+ID(1)", "b = B*2"});
  // Steps 1 and 2 become initial. The first iteration gives A = 1, B = 1, then A = 1 + 1 = 2 and B
  // = 1 * 2 = 2.
  plan->SetInitItem(2);
  EXPECT_EQ(plan->SGrid.Cells(0, 2), "    -2");
  EXPECT_EQ(plan->SGrid.Cells(0, 3), "     3");
  Command(plan, "RunPlan");
  EXPECT_EQ(plan->SGrid.Cells(0, 0), " Iter: 1");
  EXPECT_EQ(Elements(*Find("A")), (Matrix{{2}}));
  EXPECT_EQ(Elements(*Find("B")), (Matrix{{2}}));
  Command(plan, "RunPlan");
  EXPECT_EQ(plan->SGrid.Cells(0, 0), " Iter-2");
  EXPECT_EQ(plan->IterCount, 2);
  // The second iteration begins at step 3 with the values left by the first: A = 2 + 1 = 3 and B =
  // 2 * 2 = 4. Running step 1 again would have reset A and ended at 2.
  EXPECT_EQ(Elements(*Find("A")), (Matrix{{3}}));
  EXPECT_EQ(Elements(*Find("B")), (Matrix{{4}}));
  // The messages of the initial steps stay from the first iteration.
  EXPECT_EQ(Messages(*plan), (std::vector<std::string>{kOk, kOk, kOk, kDone}));
  // Beginning again returns to iteration 1 and empties every message, those of the initial steps
  // included.
  Command(plan, "PlanBeg");
  EXPECT_EQ(plan->SGrid.Cells(0, 0), " Iter: 1");
  EXPECT_EQ(Messages(*plan), (std::vector<std::string>(4, "")));
}

TEST_F(PlanTest, ErrorOnStepTwoNeedsBeginOrInputModeToGoOn) {
  TPlan* plan = NewPlan({"X = ID(2)", "Y = X*Q", "Z = X"});
  Command(plan, "RunPlan");
  EXPECT_EQ(plan->CurrentStep, 2);
  EXPECT_EQ(Messages(*plan), (std::vector<std::string>{kOk, " Ошибка", ""}));
  EXPECT_EQ(desktop.MessageTexts(), (std::vector<std::string>{"Неопределенная матрица"}));
  // Neither command is offered after a failure; the plan has to pass through input mode or begin
  // again first.
  EXPECT_FALSE(Enabled(plan, "PlanStep"));
  EXPECT_FALSE(Enabled(plan, "RunPlan"));
  EXPECT_EQ(frame->HintLine(), "План не готов к выполнению. Начни сначала.");

  // Input mode in and out continues at step 2, where the mended step runs.
  Command(plan, "InputRegim");
  frame->AppIdle();
  EXPECT_EQ(frame->HintLine(), "Редактирование плана.");
  plan->SGridSetEditText(2, 2, "Y = X*3");
  Command(plan, "InputRegim");
  EXPECT_EQ(plan->CurrentStep, 2);
  frame->AppIdle();
  EXPECT_EQ(frame->HintLine(), " F6-сначала; F7-выполнить пункт плана; F8-выполнить план");
  Command(plan, "RunPlan");
  // Step 1 was not run again; its message is still the one from the failed run.
  EXPECT_EQ(Messages(*plan), (std::vector<std::string>{kOk, kOk, kDone}));

  // Begin restarts at step 1.
  Command(plan, "PlanBeg");
  EXPECT_EQ(plan->CurrentStep, 1);
  EXPECT_TRUE(Enabled(plan, "PlanStep"));
}

TEST_F(PlanTest, LastStepReadsPlanDoneUnlessItFailed) {
  for (const auto& [step, message] :
       std::vector<std::pair<std::string, std::string>>{{"X = ID(1)", kDone},
                                                        {"/ comment", kDone},
                                                        {"X = Q", " Ошибка"},
                                                        {"Q /P+", "Нет матрицы"},
                                                        {"X /Q1", "неверн. ключ"},
                                                        {"12", kDone}}) {
    desktop.StopSounds = 0;
    TPlan* plan = NewPlan({step});
    Command(plan, "PlanStep");
    EXPECT_EQ(plan->Message(1), message) << step;
    EXPECT_EQ(desktop.StopSounds, message == kDone ? 1 : 0) << step;
    frame->ClosePlan(plan);
  }
}

// A new document takes the step's name as typed, however long, also LEFT or
// an open plan's; a later step finds it by that name. Only a name that a
// formula reads as something else is refused.
TEST_F(PlanTest, StepNamesANewDocumentAsTyped) {
  TPlan* plan = NewPlan(
      {"LONGNAME9 = ID(2)", "Left = LONGNAME9*3", "Plan1 = ID(1)", "LONGNAME9 = Left", "/"});
  Command(plan, "RunPlan");
  EXPECT_EQ(Messages(*plan), (std::vector<std::string>{kOk, kOk, kOk, kOk, kDone}));
  EXPECT_EQ(Elements(*Find("LONGNAME9")), (Matrix{{3, 0}, {0, 3}}));
  ASSERT_NE(Find("LEFT"), nullptr);
  ASSERT_NE(Find("PLAN1"), nullptr);
  EXPECT_TRUE(desktop.Messages.empty());

  for (const char* refused : {"DET = ID(2)", "pi = ID(2)", "EN = ID(2)", "J10 = ID(2)"}) {
    TPlan* other = NewPlan({refused, "/"}, "Other");
    Command(other, "PlanStep");
    EXPECT_EQ(other->Message(1), " Ошибка") << refused;
    EXPECT_EQ(Find(std::string(refused).substr(0, std::string(refused).find(' '))), nullptr);
    frame->ClosePlan(other);
  }
}

TEST_F(PlanTest, FailingFormulaInTheMiddleOfAnIterationKeepsEarlierChanges) {
  AddMatrix("A", {{1}});
  // A - A is zero and has no inverse. Step 2 fails before B exists, while the doubling done by
  // step 1 is not taken back.
  TPlan* plan = NewPlan({"a = A*2", "B = INV(A-A)", "/"});
  Command(plan, "RunPlan");
  EXPECT_EQ(Elements(*Find("A")), (Matrix{{2}}));
  EXPECT_EQ(plan->Message(2), " Ошибка");
  EXPECT_EQ(plan->CurrentStep, 2);
  EXPECT_EQ(Find("B"), nullptr);
}

TEST_F(PlanTest, TwoPlansShareOneStopMarker) {
  TMatrix* A = AddMatrix("A", {{1}});
  TPlan* first = NewPlan({"A /MN", "/"}, "First");
  TPlan* second = NewPlan({"X = ID(1)", "/"}, "Second");
  Command(first, "RunPlan");
  EXPECT_FALSE(Enabled(second, "RunPlan"));  // every plan waits with it
  // Checking the second plan made it the active window, so this hint is the one shown for a plan
  // that did not cause the wait.
  frame->AppIdle();
  EXPECT_EQ(frame->HintLine(), "Надо завершить работу с матрицей A и нажать F8!");
  Command(second, "PlanBeg");  // another plan's wait survives its beginning
  EXPECT_EQ(planState().StopMarker, "A");
  Command(first, "PlanBeg");  // the waiting plan's own beginning ends it
  EXPECT_EQ(planState().StopMarker, "");
  EXPECT_EQ(A->WaitingPlan, "");
  Command(second, "RunPlan");
  EXPECT_TRUE(Find("X"));
}

TEST_F(PlanTest, ClosingTheDocumentAPlanWaitsForEndsTheWait) {
  TMatrix* A = AddMatrix("A", {{1}});
  TPlan* plan = NewPlan({"A /MN", "X = ID(1)", "/"});
  Command(plan, "RunPlan");
  frame->CloseChild(A);
  EXPECT_EQ(planState().StopMarker, "");
  EXPECT_TRUE(Enabled(plan, "RunPlan"));
  // The pausing step was already done when the document closed, so only steps 2 and 3 are left.
  Command(plan, "RunPlan");  // goes on with the next step
  EXPECT_EQ(plan->Message(3), kDone);
}

TEST_F(PlanTest, ClosingKeyClosesTheWindowAfterItsKeys) {
  ASSERT_TRUE(AddMatrix("A", {{1}})->Modified);
  TPlan* plan = NewPlan({"A /MN/MD/P+", "A = ID(2)", "/"});
  Command(plan, "RunPlan");
  // The plan closed an unsaved document without a question: its author asked for it.
  EXPECT_TRUE(desktop.Messages.empty());
  // The window went, nobody waits for it, and the next step made A anew.
  EXPECT_EQ(planState().StopMarker, "");
  ASSERT_TRUE(Find("A"));
  EXPECT_EQ(Elements(*Find("A")), (Matrix{{1, 0}, {0, 1}}));
  EXPECT_FALSE(Find("A")->Protocol);
}

TEST_F(PlanTest, PlanCreatingTwoHundredDocuments) {
  std::vector<std::string> steps;
  for (int k = 1; k <= 200; ++k)
    steps.push_back("m" + std::to_string(k) + " = ID(2)*" + std::to_string(k));
  TPlan* plan = NewPlan(steps);
  Command(plan, "RunPlan");
  // Each step makes one window, 200 in all.
  EXPECT_EQ(frame->Children().size(), 201u);  // and the buffer
  EXPECT_EQ(Elements(*Find("M200")), (Matrix{{200, 0}, {0, 200}}));
  // A lower-case first letter minimises a document that the step has just created, too.
  EXPECT_EQ(Find("M7")->WindowState, TWindowState::wsMinimized);
  EXPECT_EQ(plan->Message(200), kDone);
}

TEST_F(PlanTest, ArchivesStayWithinTheirBudgetOverManySteps) {
  TMatrix* A = AddMatrix("A", {{1, 2}, {3, 4}});
  AddMatrix("B", {{1, 1}, {1, 1}});
  // Room for some hundred states of A.
  SetArchiveBudget(64 * 1024);
  TPlan* plan = NewPlan({"A = A+B"});
  frame->Activate(plan);
  // The command is run directly on the plan activated once, without the activation and idle pass
  // that the fixture's helper adds to every call.
  for (int k = 0; k < 50000; ++k) frame->RunCommand("RunPlan");
  const std::int16_t full = A->Archive->Count();
  EXPECT_GT(full, 100);
  for (int k = 0; k < 50000; ++k) frame->RunCommand("RunPlan");
  // Each run adds 1 to every element, so 100000 runs turn 1 into 100001. Making room in the
  // archive must not touch the current values.
  EXPECT_EQ(Elements(*A), (Matrix{{100001, 100002}, {100003, 100004}}));
  EXPECT_LE(documentState().ArchiveBytesInUse, documentState().ArchiveBudgetBytes);
  EXPECT_LE(A->Archive->Count(), full + 1);  // the oldest states made room
  EXPECT_EQ(plan->IterCount, 100000);
  EXPECT_EQ(plan->Message(1), kDone);
}

TEST_F(PlanTest, RunHookCanStopARunBetweenSteps) {
  TPlan* plan = NewPlan({"A = ID(1)", "a = A*2", "a = A*2", "/"});
  int calls = 0;
  frame->RunHook = [&](TPlan& running) {
    EXPECT_EQ(&running, plan);
    // True lets the run go on. The first call returns true and the second false, by which time two
    // steps are done and A is 1 * 2 = 2.
    return ++calls < 2;
  };
  Command(plan, "RunPlan");
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(plan->CurrentStep, 3);
  EXPECT_EQ(Elements(*Find("A")), (Matrix{{2}}));
  EXPECT_TRUE(plan->CanRun());  // stopped, not broken: the next F8 goes on
}

TEST_F(PlanTest, ScrollToCurrentKeepsTheCurrentStepVisible) {
  TPlan* plan = NewPlan(std::vector<std::string>(30, "/"));
  // The height leaves room for the heading and five rows, which fixes the arithmetic of the
  // scrolling below.
  plan->ClientHeight = 4 + 19 + 5 * 19;  // five step rows
  EXPECT_EQ(plan->VisibleRows(), 5);
  plan->CurrentStep = 12;
  plan->ScrollToCurrent();
  // Scrolling down puts the current step at the bottom of the five rows: 12 - 5 + 1 = 8.
  EXPECT_EQ(plan->SGrid.TopRow(), 8);
  plan->CurrentStep = 3;
  plan->ScrollToCurrent();
  // Scrolling up puts the current step at the top.
  EXPECT_EQ(plan->SGrid.TopRow(), 3);
  Command(plan, "RunPlan");
  // Thirty steps and the empty row make 31 rows, so rows 27 to 31 are in view.
  EXPECT_EQ(plan->SGrid.TopRow(), 31 - 4);  // the empty last row is at the bottom
}

// Every letter with a few second characters, on a document without formula
// and on one with a formula: the listed keys do their work, the letters that
// do not apply to the document are passed over, everything else is
// "неверн. ключ".
TEST_F(PlanTest, KeysOfEveryLetter) {
  // These are the keys that do work on a document without a formula; the second set is for one
  // with a formula. A key in neither the matching set nor a skipped letter must be reported as
  // wrong.
  const std::set<std::string> plainKeys = {"P-", "P+", "PP", "S-", "S+",
                                           "K-", "K+", "ME", "MN", "MD"};
  const std::set<std::string> formulaKeys = {"F-", "FQ", "F+", "P-", "P+", "PP"};
  for (const bool withFormula : {false, true}) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      for (const char option : std::string("+-QPENDX")) {
        const std::string key{letter, option};
        TMatrix* A = AddMatrix("A", {{1}});
        TMatrix* F = AddMatrix("F = A*2", {{0}});
        F->SetRegCalc(rcCalc);
        TPlan* plan = NewPlan({std::string(withFormula ? "F" : "A") + " /" + key, "/"});
        Command(plan, "PlanStep");
        // For a skipped letter the second character is not looked at: "FX" on A and "SX" on F both
        // succeed without effect.
        const bool applies =
            withFormula ? std::string("SKM").find(letter) != std::string::npos : letter == 'F';
        const bool known = (withFormula ? formulaKeys : plainKeys).count(key) > 0;
        EXPECT_EQ(plan->Message(1), known || applies ? kOk : "неверн. ключ") << key << withFormula;
        // The pausing keys leave the marker set, and with it the next round's PlanStep would be
        // disabled.
        planState().StopMarker.clear();
        for (TPlan* p : frame->Plans()) frame->ClosePlan(p);
        // The MD key may have closed A already. Looking the name up and comparing pointers closes
        // only a window that is still there, without reading through the old pointer.
        for (TMatrix* m : {A, F})
          if (Find(m == A ? "A" : "F") == m) frame->CloseChild(m);
      }
    }
  }
}

// While a plan is active the commands of matrix documents are off, and the
// archive entries have no captions.
TEST_F(PlanTest, DocumentCommandsAreOffWhileAPlanIsActive) {
  AddMatrix("A", {{1}});
  TPlan* plan = NewPlan({"/"});
  // The active window decides which commands are on, and the idle pass brings their states up to
  // date before they are read.
  frame->Activate(plan);
  frame->AppIdle();
  for (const char* name : {"CalcFormula", "Undo", "Redo", "MarkHorLine", "PutMatrCap",
                           "TransfMatrix", "ZeroByLine1", "Copy1"})
    EXPECT_FALSE(frame->CommandState(name).Enabled) << name;
  EXPECT_EQ(frame->CommandState("Undo").Caption, "");
  EXPECT_EQ(frame->CommandState("Redo").Caption, "");
  for (const char* name : {"PlanCreate", "New2", "Close1", "PlanBeg", "RunPlan", "InputRegim"})
    EXPECT_TRUE(frame->CommandState(name).Enabled) << name;
  // A matrix document has no plan commands but F8 where a plan waits for it.
  EXPECT_FALSE(Enabled(Find("A"), "PlanBeg"));
  EXPECT_FALSE(Enabled(Find("A"), "PlanStep"));
  EXPECT_FALSE(Enabled(Find("A"), "RunPlan"));
}

// The longest plan its file can keep runs to its end, saves and opens again;
// no plan of one step more can be made, by a text of steps, by typing or by
// inserting.
TEST_F(PlanTest, ThePlanOfTheMostStepsRunsSavesAndOpensAndNoneLongerIsMade) {
  TPlan* plan = NewPlan({});
  ASSERT_NE(plan, nullptr);
  std::vector<std::string> steps(MaxPlanSteps, "/ comment");
  steps.front() = "X = ID(1)";
  steps.back() = "X = X+ID(1)";
  plan->SetSteps(steps);
  Command(plan, "RunPlan");
  EXPECT_TRUE(plan->IsFinished());
  EXPECT_EQ(plan->CurrentStep, MaxPlanSteps + 1);
  EXPECT_EQ(plan->Message(MaxPlanSteps), planmsg::PlanDone);
  EXPECT_EQ(Elements(*Find("X")), (Matrix{{2}}));

  const std::string file = (folder / "Plan1.pln").string();
  SaveDocument(*plan, file);
  frame->ClosePlan(plan);
  OpenDocumentFile(*frame, file);
  plan = frame->ActivePlan();
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->StepCount(), MaxPlanSteps);
  EXPECT_EQ(plan->StepText(MaxPlanSteps), "X = X+ID(1)");

  const auto refused = [&](const auto& make) {
    try {
      make();
      ADD_FAILURE() << "no error";
    } catch (const EMatrixError& e) {
      EXPECT_EQ(e.Message(), "В плане не может быть больше 32765 пунктов");
    }
    context().AbortAfterShow = false;
    EXPECT_EQ(plan->StepCount(), MaxPlanSteps);
  };
  refused([&] { plan->SetSteps(std::vector<std::string>(MaxPlanSteps + 1, "/")); });
  EXPECT_EQ(plan->StepText(1), "X = ID(1)");
  plan->ToggleInput();
  const std::int32_t last = plan->SGrid.RowCount() - 1;
  refused([&] { plan->SGridSetEditText(TPerGrid::StepColumn, last, "Y = ID(2)"); });
  EXPECT_EQ(plan->StepText(last), "");
  plan->SGrid.FocusCell(TPerGrid::StepColumn, 1);
  refused([&] { plan->InsertDeleteStep(true); });
  EXPECT_EQ(plan->StepText(1), "X = ID(1)");
}

}  // namespace
}  // namespace zv::plan_testing
