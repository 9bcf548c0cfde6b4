#pragma once
// The terminal tool: opens tab-separated tables as matrix documents, runs
// assignment steps as a calculation plan does, and prints values and
// documents. The options run in the order given.

#include <iosfwd>
#include <string>
#include <vector>

namespace zv::cli {

// Exit status: 0 done, 1 a step or print failed (the program's message went
// to err) or out could not be written, 2 the command line was not understood.
inline constexpr int ExitOk = 0;
inline constexpr int ExitError = 1;
inline constexpr int ExitUsage = 2;

// Runs the tool with the arguments after the program name.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zv::cli
