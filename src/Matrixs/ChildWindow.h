#pragma once
// What the frame knows of every child window, matrix document or plan: its
// caption, window state and client size, and the name its caption begins with.

#include <cstdint>
#include <string>
#include <string_view>

#include "Matrixs/MatrixKind.h"

namespace zv {

// The name of a header: its leading identifier, an ASCII letter followed by
// ASCII letters and digits ("" when the header does not start with a letter).
std::string HeaderName(std::string_view header);

class TChildWindow {
 public:
  virtual ~TChildWindow() = default;

  std::string Caption;
  TWindowState WindowState = TWindowState::wsNormal;
  std::int32_t Left = 0;  // position in the frame, as a document file keeps it
  std::int32_t Top = 0;
  std::int32_t ClientWidth = 400;
  std::int32_t ClientHeight = 250;
  std::string Name() const { return HeaderName(Caption); }

 protected:
  TChildWindow() = default;
  TChildWindow(const TChildWindow&) = default;
  TChildWindow& operator=(const TChildWindow&) = default;
};

}  // namespace zv
