#pragma once
// The grid of a calculation plan: a string grid that keeps its step column
// (column 2, rows 1 ... RowCount - 1, the empty last row included) as the
// stored property "PlanCalc". Titles, row labels and messages are not stored;
// the plan rebuilds them after reading.

#include <string>
#include <vector>

#include "Fund/StringGrid.h"

namespace zv {

class TPerGrid : public TStringGrid {
 public:
  // The column that holds the step texts.
  static constexpr std::int32_t StepColumn = 2;

  // The step texts of rows 1 ... RowCount - 1, in order; empty when RowCount
  // is 0 or 1.
  std::vector<std::string> PlanCalc() const;
  // Fills the step column of rows 1, 2, ... from the list (after RowCount has
  // been read); texts beyond the last row are dropped.
  void ReadPlanCalc(const std::vector<std::string>& steps);
};

}  // namespace zv
