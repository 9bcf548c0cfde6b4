#pragma once
// Plan steps as the tool's `-e` runs them: NAME, an optional part suffix,
// then "=" and a formula; or a bare NAME.

#include <string>

namespace zv::cli {

struct StepParts {
  std::string name;
  char suffix = 0;  // '{', '}' or '%', or 0 for the matrix itself
  bool assignment = false;
  std::string formula;  // after the "=", controls removed
};

// Throws UsageError for a text that is not a step.
StepParts ParseStep(const std::string& step);

}  // namespace zv::cli
