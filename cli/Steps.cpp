#include "Steps.h"

#include <fstream>
#include <sstream>

#include "Fund/CodePage.h"
#include "MainUnit/Clipboard.h"
#include "MainUnit/MainWindow.h"
#include "Mass2D/Errors.h"
#include "Options.h"
#include "Plans/Plan.h"
#include "Plans/Step.h"
#include "Session.h"

namespace zv::cli {

void CheckStep(const std::string& step) {
  if (ParseStep(step).kind == TStep::Kind::NoName)
    throw UsageError{"шаг должен начинаться с имени матрицы: " + step};
}

void CheckPlanFile(const std::string& value) {
  const std::size_t eq = value.find('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == value.size() ||
      HeaderName(value.substr(0, eq)) != value.substr(0, eq))
    throw UsageError{"параметр --plan ждет ИМЯ=ФАЙЛ: " + value};
}

void CheckInitCount(const std::string& value) {
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != value.npos ||
      std::stoi(value) > 32767)
    throw UsageError{"число начальных пунктов 0 ... 32767, а не " + value};
}

std::vector<std::string> PlanFileSteps(const std::string& bytes) {
  std::vector<std::string> lines =
      SplitClipboardLines(TextFromUtf8Or1251(bytes), std::string::npos);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// One step, run by the plan executor as the next step of the tool's own plan
// (a plan that is no window of the frame). A step that writes a failure
// message fails the run: with the message box it showed, when nobody
// answered it, or else with the message written beside the step.
void Session::Step(const std::string& text) {
  TPlan& plan = *steps_;
  const std::int32_t row = plan.SGrid.RowCount() - 1;
  plan.SGridSetEditText(TPerGrid::StepColumn, row, text);
  plan.CurrentStep = static_cast<std::int16_t>(row);
  plan.Ready = true;
  plan.ExecuteStep();
  const std::string& message = plan.Message(row);
  if (message == planmsg::StepOk || message == planmsg::PlanDone || message == planmsg::StepError)
    return;
  desktop_.Fail(message);
}

// A plan made by the new-plan command, named NAME, its steps read from FILE,
// put to its beginning as a plan read from a file is.
void Session::OpenPlan(const std::string& value) {
  const std::size_t eq = value.find('=');
  const std::string name = value.substr(0, eq);
  const std::string path = value.substr(eq + 1);
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  if (!file || !(bytes << file.rdbuf())) RaiseMatrixError("Не удалось прочитать файл " + path);
  desktop_.Queue.push_front({Answer::Kind::Text, name});
  RunEnabledCommand("PlanCreate");
  TPlan* plan = frame_->ActivePlan();
  if (!plan) return;  // the name box's failure is the run's
  if (plan->Caption != name) throw ToolError{"имя плана " + name + " занято или недопустимо"};
  plan->SetSteps(PlanFileSteps(bytes.str()));
  plan->BeginPlan();
}

void Session::InitSteps(const std::string& count) {
  TPlan* plan = frame_->ActivePlan();
  if (!plan) throw ToolError{"активное окно - не план"};
  plan->SetInitItem(static_cast<std::int16_t>(std::stoi(count)));
}

}  // namespace zv::cli
