#pragma once
// A fresh workbench without a screen, for the tests, the benchmarks, the fuzz
// drivers and the terminal tool: the process state made afresh, a scripted
// desktop installed, the machine constants computed and the main window
// (frame) over them. When it ends, the frame goes, the desktop is taken back
// and the process state is made afresh again, so the next one starts clean.
// The process state is one, so one workbench is alive at a time: making a
// second while one lives raises std::logic_error (WorkbenchAlive) and
// leaves the first as it was.

#include <functional>
#include <memory>
#include <string>

#include "Fund/ScriptedDesktop.h"
#include "MainUnit/MainWindow.h"
#include "Matrixs/NewMatrixRequest.h"

namespace zv {

inline constexpr const char* WorkbenchAlive =
    "Workbench: another workbench is alive; the process state is one, so end it first";

class Workbench {
 public:
  // Makes the frame; a test may give a frame of a class derived from the main
  // window (one that records what the documents ask of it).
  using FrameMaker = std::function<std::unique_ptr<Tsimply>()>;

  explicit Workbench(const FrameMaker& makeFrame = nullptr);
  // With a desktop of the caller's (a scripted desktop of its own kind, not
  // owned; it must outlive the workbench).
  explicit Workbench(ScriptedDesktop& desktop, const FrameMaker& makeFrame = nullptr);
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  ScriptedDesktop& Desk() { return *desk_; }
  Tsimply& Main() { return *frame_; }

  // An ordinary document with the caption and matrix, made as a plan step's
  // result is, as the frame's active child.
  TMatrix& Document(const std::string& caption, std::unique_ptr<TMassiv> store);
  // The next new matrix takes this request: the plain request dialog becomes
  // the documents' new-matrix dialog and is answered with OK once.
  void AnswerNewMatrix(const TNewMatrixRequest& request);

 private:
  // Holds the process for this workbench from first to last: a refused one
  // touches nothing, and one whose making fails gives the process back.
  class ProcessClaim {
   public:
    ProcessClaim();
    ~ProcessClaim();
    ProcessClaim(const ProcessClaim&) = delete;
    ProcessClaim& operator=(const ProcessClaim&) = delete;
  };

  ProcessClaim claim_;
  ScriptedDesktop ownDesktop_;
  ScriptedDesktop* desk_;
  TNewMatrixRequestDialog requestDialog_;
  std::unique_ptr<Tsimply> frame_;
};

}  // namespace zv
