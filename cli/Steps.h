#pragma once
// Plan steps and plans as the tool's `-e`, `--plan` and `--init` give them.

#include <string>
#include <vector>

namespace zv::cli {

// Throws UsageError for a text that starts with no name, comment or stop
// point (the plan executor would only write "    -" beside it).
void CheckStep(const std::string& step);
// "NAME=FILE" with a name and a file; throws UsageError otherwise.
void CheckPlanFile(const std::string& value);
// A count of initial steps: 0 ... 32767.
void CheckInitCount(const std::string& value);

// The steps of a plan file, UTF-8 or code page 1251, one a line (CR, LF or
// CR LF), without the empty lines at its end.
std::vector<std::string> PlanFileSteps(const std::string& bytes);

}  // namespace zv::cli
