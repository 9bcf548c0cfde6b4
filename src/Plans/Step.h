#pragma once
// The syntax of one plan step: a stop point "//", a comment "/", or NAME
// followed by an optional part suffix ("{", "}" or "%") and either "=" and a
// formula, "/" and keys, or nothing. Blanks (every character up to code 32)
// are ignored at the start and removed everywhere after NAME.

#include <string>

namespace zv {

struct TStep {
  enum class Kind { StopPoint, Comment, NoName, Named };
  Kind kind = Kind::NoName;
  std::string name;         // NAME in upper case
  std::string typedName;    // NAME as typed
  bool upperFirst = false;  // NAME's first letter was upper case: show windows normally
  char suffix = 0;          // '{', '}', '%' or 0
  bool assignment = false;  // "=" follows (after the suffix)
  bool keys = false;        // the rest begins with "/" (no suffix)
  std::string formula;      // after "=", blanks removed
  std::string rest;         // everything after NAME, blanks removed
};

TStep ParseStep(const std::string& text);

// One key of a key list: its two characters in upper case.
struct TStepKey {
  char letter = 0;
  char option = 0;
};

// The keys of a rest that begins with "/": "/F+,/P-" or "/F+/P-". A key of
// fewer than two characters, or text that does not begin with "/", ends the
// list.
std::string::size_type NextKey(const std::string& rest, std::string::size_type at, TStepKey& key);

}  // namespace zv
