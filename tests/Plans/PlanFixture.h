#pragma once
// A fresh workbench with the real frame for the tests of the calculation
// plans: plans are made by the new-plan command and driven by the plan
// commands, as the desktop does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Fund/ScriptedDesktop.h"
#include "MainUnit/MainWindow.h"
#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "Plans/Plan.h"
#include "Plans/PlanState.h"
#include "support/StoreBuilders.h"

namespace zv::plan_testing {

using test_support::Rows;

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Protocol keys write their files into a folder of the test's own.
    folder = std::filesystem::temp_directory_path() /
             ("zv-plans-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    desktop.Directory = folder.string();
    frame->AppIdle();  // the buffer, as at start-up
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // A new plan through the new-plan command, named by the name box's answer
  // (a name in use gives the default name), with the steps and ready to run.
  TPlan* NewPlan(const std::vector<std::string>& steps, const std::string& name = "Plan1") {
    desktop.Inputs.push_back(name);
    frame->RunCommand("PlanCreate");
    TPlan* plan = frame->ActivePlan();
    if (!plan) return nullptr;
    if (!steps.empty()) plan->SetSteps(steps);
    plan->ToggleInput();
    plan->ToggleInput();  // leaving input mode makes it ready
    return plan;
  }

  TMatrix* AddMatrix(const std::string& caption, const Rows& rows) {
    TMatrix* m = frame->AddChild(TMatrix::FromStore(caption, test_support::Make(rows)));
    m->RefreshGrid(TGridRefresh::Reshape);
    return m;
  }
  TMatrix* Find(const std::string& name) { return frame->FindMatrixByName(name); }

  // A plan command on the given window, made active first.
  void Command(TChildWindow* window, const std::string& name) {
    frame->Activate(window);
    frame->AppIdle();
    ASSERT_TRUE(frame->CommandState(name).Enabled) << name << " is disabled";
    frame->RunCommand(name);
  }
  bool Enabled(TChildWindow* window, const std::string& name) {
    frame->Activate(window);
    frame->AppIdle();
    return frame->CommandState(name).Enabled;
  }

  static std::vector<std::string> Messages(const TPlan& plan) {
    std::vector<std::string> texts;
    for (std::int32_t row = 1; row <= plan.StepCount(); ++row) texts.push_back(plan.Message(row));
    return texts;
  }
  static std::vector<std::vector<double>> Elements(const TMatrix& m) {
    std::vector<std::vector<double>> rows;
    for (std::int32_t i = 1; i <= m.Massiv()->mRow(); ++i) {
      rows.emplace_back();
      for (std::int32_t j = 1; j <= m.Massiv()->nCol(); ++j)
        rows.back().push_back(m.Massiv()->Element(i, j).AsDouble());
    }
    return rows;
  }

  std::filesystem::path folder;
  ScriptedDesktop desktop;
  Workbench bench{desktop};
  Tsimply* frame = &bench.Main();
};

}  // namespace zv::plan_testing
