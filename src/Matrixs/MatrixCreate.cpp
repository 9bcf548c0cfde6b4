// Building a matrix window from the creation request.

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

#include "Formulas/Formula.h"
#include "Fund/Desktop.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Mass2D/Operations.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/DocumentState.h"
#include "Matrixs/FormulaHeader.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/NewMatrixRequest.h"

namespace zv {

namespace {

std::mt19937& RandomEngine() { return documentState().Random; }

// One random element: a + R with 0 <= R < trunc(b - a + 1) for an integer
// matrix (R = 0 when that bound is not positive), else a + (b - a) U with U
// uniform in [0, 1).
Extended RandomElement(Real a, Real b, bool integer) {
  if (integer) {
    const Extended span = std::trunc(Extended(b) - Extended(a) + 1);
    if (!(span >= 2)) return Extended(a);
    const Extended limit = std::numeric_limits<std::int32_t>::max();
    const auto count = static_cast<std::int64_t>(span < limit ? span : limit);
    std::uniform_int_distribution<std::int64_t> draw(0, count - 1);
    return Extended(a) + Extended(draw(RandomEngine()));
  }
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  double u = draw(RandomEngine());
  if (u >= 1.0) u = 0.0;  // some library versions can return the upper bound
  return Extended(a) + (Extended(b) - Extended(a)) * u;
}

}  // namespace

NewMatrixDialogHook& NewMatrixDialog() {
  static TNewMatrixRequestDialog standIn;
  NewMatrixDialogHook* hook = documentState().NewMatrixDialog;
  return hook ? *hook : standIn;
}

std::unique_ptr<TMatrix> TMatrix::Create(TCreationRequest request) {
  auto doc = std::make_unique<TMatrix>();
  doc->FormCreate(std::move(request));
  return doc;
}

std::unique_ptr<TMatrix> TMatrix::FromStore(const std::string& caption,
                                            std::unique_ptr<TMassiv> store) {
  return Create(
      {.Mode = crPlanResult, .PlanResultCaption = caption, .PlanResultStore = std::move(store)});
}

void TMatrix::CreateGrid() {
  SGrid.Name = "SGrid";
  SGrid.SetColCount(3);
  SGrid.SetRowCount(3);
  SGrid.SetFixedCols(1);
  SGrid.SetFixedRows(1);
  SGrid.SetDefaultColWidth(64);
  SGrid.SetDefaultRowHeight(20);
  SGrid.SetGridLineWidth(1);
  SGrid.SetEditorMode(false);
  SGrid.FocusCell(1, 1);
  SGrid.SetOptions({GridOption::goFixedVertLine, GridOption::goFixedHorzLine,
                    GridOption::goVertLine, GridOption::goHorzLine, GridOption::goRangeSelect,
                    GridOption::goRowMoving, GridOption::goColMoving, GridOption::goTabs,
                    GridOption::goAlwaysShowEditor});
  SGrid.SetDefaultDrawing(true);
}

// Runs once on a new window: the fields start from their defaults in the class
// (no matrix, factors, marks, formula or archive; widths 64 and 20).
void TMatrix::FormCreate(TCreationRequest request) {
  // The request stays process-wide while the window is built (and after).
  documentState().request_ = std::move(request);
  if (documentState().Request().Loading) {
    // Empty stores for the file reader to fill; the reader also reads the grid.
    SetMassiv(std::make_shared<TMassiv>(0, 0, 0));
    RightMass = std::make_shared<TMassiv>(0, 0, 0);
    LeftMass = std::make_shared<TMassiv>(0, 0, 0);
  } else {
    CreateGrid();
    BuildContent();
    // Views and formula matrices are not changed by dragging lines.
    if (Kind == mkLeft || Kind == mkRight || Kind == mkTrnsf || RegCalc != rcNoFormula) {
      SGrid.ExcludeOption(GridOption::goRowMoving);
      SGrid.ExcludeOption(GridOption::goColMoving);
    }
    if (Kind == mkBuffer || Kind == mkLeft || Kind == mkRight || Kind == mkTrnsf) {
      FildHeight = 18;
      AutoWidth = true;
      SetColumnWidths(0, 0);
    }
    RefreshGrid(TGridRefresh::Reshape);
    SGrid.SetEditorMode(false);
    FormResize();
    if (Kind == mkBuffer) WindowState = TWindowState::wsMinimized;
  }
  if (RegCalc == rcNoFormula && Kind != mkTrnsf) Archive = std::make_unique<TArchiv>(*this);
}

void TMatrix::BuildContent() {
  TCreationRequest& request = documentState().request_;
  TMatrix* source = request.Source;
  switch (request.Mode) {
    case crBuffer:
      Caption = BufferCaption;
      Kind = mkBuffer;
      SetMassiv(TMassiv::FromScalar(0));
      break;
    case crLeftView:
      Caption = std::string(LeftPrefix) + (source ? source->Caption : "");
      Kind = mkLeft;
      ShowStore(source ? source->LeftMass.get() : nullptr);
      break;
    case crRightView:
      Caption = std::string(RightPrefix) + (source ? source->Caption : "");
      Kind = mkRight;
      ShowStore(source ? source->RightMass.get() : nullptr);
      break;
    case crTrnsfView:
      Caption = std::string(TrnsfPrefix) + (source ? source->Caption : "");
      Kind = mkTrnsf;
      ShowStore(source ? source->TrnsfMass.get() : nullptr);
      if (!Massiv()) ShowNone();
      break;
    case crPlanResult: {
      // The request's store belongs to this document from here on, also when
      // building fails later (the document frees it then).
      std::shared_ptr<TMassiv> store(std::move(request.PlanResultStore));
      Caption = request.PlanResultCaption;
      Kind = mkOrdinary;
      SetMassiv(std::move(store));
      break;
    }
    case crNewMatrix:
      BuildNewMatrix();
      break;
    default:
      throw std::invalid_argument("unknown matrix creation mode");
  }
}

void TMatrix::BuildNewMatrix() {
  NewMatrixDialogHook& dialog = NewMatrixDialog();
  if (!Desktop().ShowModal(dialog.Dialog())) RaiseMatrixError(matrixmsg::CreationCancelled);
  const TNewMatrixRequest request = dialog.Results();
  std::int32_t m = request.Rows;
  std::int32_t n = request.Cols;
  const std::int32_t r = std::max<std::int32_t>(request.RightCount, 0);
  Caption = request.Header;
  AutoWidth = request.AutoWidth;

  if (DefinesFormula(Caption) && RunFormulaPath(*this, request)) return;

  // Factors of the size entered, before the objective row is added.
  if (request.LeftFactor) {
    LeftMass = Identity(m);
    LeftMass->LeftSide = true;
  }
  if (request.RightFactor) RightMass = Identity(n);  // LeftSide false: the right side
  if (RecurentFormula) return;

  Simetric = request.Symmetric;
  CongruenceTransform = request.Symmetric;
  SimplMet = request.Simplex;
  if (SimplMet) ++m;
  IntMatrix = request.Integer;
  if (r > 0) n = n + 1 + r;

  auto store = std::make_shared<TMassiv>(m, n, r);
  FillNewMatrix(*store, request, r);
  SetMassiv(std::move(store));
  Kind = mkOrdinary;
}

void TMatrix::FillNewMatrix(TMassiv& store, const TNewMatrixRequest& request, std::int32_t r) {
  const std::int32_t m = store.mRow();
  const std::int32_t n = store.nCol();
  for (std::int32_t i = 1; i <= m; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) {
      switch (request.Contents) {
        case TInitialContents::IPlusJMinus1:
          store.SetElement(i, j, Extended(i + j - 1));
          break;
        case TInitialContents::Zeros:
          store.SetElement(i, j, 0);
          break;
        case TInitialContents::Random: {
          const Real v = RandomElement(request.Low, request.High, IntMatrix);
          if (!Simetric) {
            store.SetElement(i, j, v);
          } else if (i >= j) {
            // The upper triangle is the mirror of the lower one; a mirror cell
            // outside a non-square store is left out.
            store.SetElement(i, j, v);
            if (i > j && i <= n) store.SetElement(j, i, v);
          }
          break;
        }
      }
    }
    if (r > 0) store.SetElement(i, n - r, 0);
  }
}

void TMatrix::ShowNone() {
  SGrid.SetColCount(1);
  SGrid.SetRowCount(1);
  SGrid.SetCells(0, 0, matrixmsg::NoMatrix);
}

}  // namespace zv
