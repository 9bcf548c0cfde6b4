/*
 * Splits a step line into a TStep, then walks its key list one key at a time. NextKey reads the
 * blank-free rest that ParseStep stored, and each position it returns is where the next call
 * starts.
 */
#include "Plans/Step.h"

#include "Fund/Text.h"
#include "Matrixs/Matrix.h"

namespace zv {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

TStep ParseStep(const std::string& line) {
  std::size_t k = 0;
  while (k < line.size() && IsBlank(line[k])) ++k;
  const std::string_view text = std::string_view(line).substr(k);
  TStep step;
  // Tested before the single slash, which would match a stop point too.
  if (text.starts_with("//")) {
    step.kind = TStep::Kind::StopPoint;
    return step;
  }
  if (text.starts_with("/")) {
    step.kind = TStep::Kind::Comment;
    return step;
  }
  const std::string name = HeaderName(text);
  if (name.empty()) return step;
  step.kind = TStep::Kind::Named;
  step.upperFirst = name[0] >= 'A' && name[0] <= 'Z';
  step.typedName = name;
  step.name = UpperAscii(name);
  for (const char c : text.substr(name.size()))
    if (!IsBlank(c)) step.rest += c;
  std::string_view rest = step.rest;
  if (!rest.empty() && (rest[0] == '{' || rest[0] == '}' || rest[0] == '%')) {
    step.suffix = rest[0];
    rest.remove_prefix(1);
  }
  if (rest.starts_with("=")) {
    step.assignment = true;
    step.formula = std::string(rest.substr(1));
  } else if (!step.suffix && rest.starts_with("/")) {
    step.keys = true;
  }
  return step;
}

// Returns npos and leaves key untouched when no key follows. For "/F+,/P-" the call at 0 gives F
// and + and returns 3; the call at 3 skips the comma and returns 7.
std::string::size_type NextKey(const std::string& rest, std::string::size_type at, TStepKey& key) {
  if (at < rest.size() && rest[at] == ',' && at > 0) ++at;
  if (at >= rest.size() || rest[at] != '/' || at + 2 >= rest.size()) return std::string::npos;
  key.letter = UpperAsciiChar(rest[at + 1]);
  key.option = UpperAsciiChar(rest[at + 2]);
  return at + 3;
}

}  // namespace zv
