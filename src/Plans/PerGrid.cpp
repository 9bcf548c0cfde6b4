/*
 * Copies the step column out of the grid as a list and back, list index k standing for row k + 1.
 */
#include "Plans/PerGrid.h"

namespace zv {

std::vector<std::string> TPerGrid::PlanCalc() const {
  std::vector<std::string> steps;
  for (std::int32_t row = 1; row < RowCount(); ++row) steps.push_back(Cells(StepColumn, row));
  return steps;
}

void TPerGrid::ReadPlanCalc(const std::vector<std::string>& steps) {
  for (std::size_t k = 0; k < steps.size(); ++k)
    SetCells(StepColumn, static_cast<std::int32_t>(k + 1), steps[k]);
}

}  // namespace zv
