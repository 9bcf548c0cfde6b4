#include "Steps.h"

#include <cerrno>

#include "Fund/CodePage.h"
#include "Fund/Files.h"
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

// One step, run by the plan executor as the last step of the tool's own plan
// (a plan that is no window of the frame). The plan holds that one step and
// its empty last row, whatever number of steps came before, so the ten
// thousandth step costs what the first did. A step that writes a failure
// message fails the run: with the message box it showed, when nobody
// answered it, or else with the message written beside the step.
void Session::Step(const std::string& text) {
  TPlan& plan = *steps_;
  constexpr std::int32_t row = 1;
  plan.SGrid.SetCells(TPerGrid::StepColumn, row, text);
  plan.SGrid.SetCells(1, row, "");
  plan.CurrentStep = row;
  plan.Ready = true;
  plan.ExecuteStep();
  const std::string message = plan.Message(row);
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
  // The longest plan, MaxPlanSteps steps of a formula's 254 characters, fits.
  constexpr std::size_t kMaxPlanFileBytes = std::size_t{8} << 20;
  std::string bytes;
  if (int error = 0; !ReadWholeFile(path, kMaxPlanFileBytes, bytes, error))
    RaiseMatrixError(error == EFBIG ? "Файл " + path + " слишком велик (больше 8 МБ)"
                                    : "Не удалось прочитать файл " + path + ": " +
                                          FileErrorReason(error, FileUse::Reading));
  const std::vector<std::string> steps = PlanFileSteps(bytes);
  // Refused before the plan is made, as a plan too long for its file.
  if (steps.size() > static_cast<std::size_t>(MaxPlanSteps))
    RaiseMatrixError(planmsg::TooManySteps);
  desktop_.Queue.push_front({Answer::Kind::Text, name});
  RunEnabledCommand("PlanCreate");
  TPlan* plan = frame_->ActivePlan();
  if (!plan) return;  // the name box's failure is the run's
  if (plan->Caption != name) throw ToolError{"имя плана " + name + " занято или недопустимо"};
  plan->SetSteps(steps);
  plan->BeginPlan();
}

void Session::InitSteps(const std::string& count) {
  TPlan* plan = frame_->ActivePlan();
  if (!plan) throw ToolError{"активное окно - не план"};
  plan->SetInitItem(static_cast<std::int16_t>(std::stoi(count)));
}

}  // namespace zv::cli
