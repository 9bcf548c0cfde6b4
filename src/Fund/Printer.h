#pragma once
// The system's print spooler: a text handed to `lp` as one print job, within
// a time limit, so that a spooler that hangs never holds the program.

#include <chrono>
#include <string_view>

namespace zv {

// How long the spooler may take to accept one job: long enough for a local
// queue (a few hundredths of a second) or a slow network one, short enough
// that a spooler that hangs costs the user a pause, not the program.
inline constexpr std::chrono::milliseconds DefaultPrintTimeLimit{5000};

// Sends the UTF-8 text to `lp` on its standard input, as plain text in UTF-8
// (what the spooler's text filter reads). True when `lp` took all of it and
// ended without error within the limit. A spooler that is missing, refuses,
// or is still running at the limit gives false; one still running is killed
// with everything it started, so nothing of it lingers.
bool PrintText(std::string_view utf8Text, std::chrono::milliseconds limit);

}  // namespace zv
