#pragma once
// The document layer's process-wide values: the creation request of the
// window being built, the hooks to the new-matrix dialog and the main window,
// the mouse shared by all grids, the undo archives' memory budget, the
// printer's time limit and the random engine of new random matrices.

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "Fund/Printer.h"
#include "Mass2D/Context.h"
#include "Mass2D/Massiv.h"
#include "Matrixs/MatrixKind.h"

namespace zv {

class TMatrix;
class FrameServices;
class NewMatrixDialogHook;

// What a new matrix window is built from (TMatrix::FormCreate): the mode, the
// document a view shows, the caption and matrix of a plan step's result, and
// whether a document file is being read.
struct TCreationRequest {
  TCreateMode Mode = crNewMatrix;
  TMatrix* Source = nullptr;
  std::string PlanResultCaption{};
  std::unique_ptr<TMassiv> PlanResultStore{};  // the new document takes it
  bool Loading = false;
};

class DocumentState {
 public:
  // The request of the window being built, or of the last one built; only
  // TMatrix::FormCreate sets it.
  const TCreationRequest& Request() const { return request_; }

  // Where a new matrix gets the new-matrix dialog's results (not owned; none
  // gives the plain request dialog of Matrixs/NewMatrixRequest.h).
  NewMatrixDialogHook* NewMatrixDialog = nullptr;
  // The main window as the documents see it (not owned; none: a frame that
  // does nothing).
  FrameServices* MainFrame = nullptr;

  // The mouse, shared by all grids: the cell of the last button press and the
  // header cell of the last right-button press (-1 when not set).
  std::int32_t MouseDownCol = -1;
  std::int32_t MouseDownRow = -1;
  std::int32_t RightDownCol = -1;
  std::int32_t RightDownRow = -1;

  // The undo archives together keep at most this many bytes of element blocks
  // (6 per element); reaching it counts as running out of memory.
  std::int64_t ArchiveBudgetBytes = std::int64_t{512} * 1024 * 1024;
  std::int64_t ArchiveBytesInUse = 0;

  // How long the print spooler may take with one protocol record of a
  // document named PRN before the record goes to its file instead.
  std::chrono::milliseconds PrintTimeLimit = DefaultPrintTimeLimit;

  // Draws the elements of new random matrices; seeded from the system's
  // random source, or by SeedRandom (tests, a lesson that must repeat).
  std::mt19937 Random{std::random_device{}()};

 private:
  friend class TMatrix;
  TCreationRequest request_;
};

inline DocumentState& documentState() { return ProcessWide<DocumentState>(); }

// From now on new random matrices draw the same elements after the same seed.
inline void SeedRandom(std::uint32_t seed) { documentState().Random.seed(seed); }

}  // namespace zv
