#include "MainUnit/DocumentFiles.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "Formulas/Formula.h"
#include "Fund/Desktop.h"
#include "Fund/Files.h"
#include "Fund/Text.h"
#include "MainUnit/MainWindow.h"
#include "Mass2D/Context.h"
#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"
#include "Plans/Plan.h"
#include "Plans/PlanState.h"

namespace zv {

namespace {

// The window's frame around its client area (borders and caption bar), so
// that the stored outer size and the client size the program keeps agree.
constexpr std::int32_t kFrameWidth = 8;
constexpr std::int32_t kFrameHeight = 27;
// The text height of the window's font ("System", 96 pixels per inch).
constexpr std::int32_t kTextHeight = 16;
// Window and grid sizes are 16-bit in the format's home; larger values are
// refused, which also keeps every sum of widths inside 32 bits.
constexpr std::int32_t kMaxSize = 32767;
// A grid of a file has at most this many cells (a matrix grid has at most
// about 22,000; plans far fewer), so that a lying count cannot allocate much.
constexpr std::int64_t kMaxGridCells = std::int64_t{1} << 18;

const char* const kRegCalcNames[] = {"rcNoFormula", "rcNoCalc", "rcQueryCalc", "rcCalc"};

std::int32_t ReadIntegerIn(TStreamReader& r, std::int32_t low, std::int32_t high) {
  const std::int32_t v = r.ReadInteger();
  if (v < low || v > high) throw EInvalidValue();
  return v;
}

// ---- writing ----

void WriteIntRecord(TStreamWriter& w, std::string_view name, std::int32_t v) {
  w.WritePropName(name);
  w.WriteInteger(v);
}

void WriteIdentRecord(TStreamWriter& w, std::string_view name, std::string_view v) {
  w.WritePropName(name);
  w.WriteIdent(v);
}

// A window's or its grid's size, within the sizes a reader accepts: a window
// grown beyond them (the automatic widths of many wide columns) is written at
// the largest.
void WriteSizeRecord(TStreamWriter& w, const char* name, std::int32_t size) {
  WriteIntRecord(w, name, std::clamp(size, 0, kMaxSize));
}

// The client area of a matrix window as its file carries it: the window's
// records hold it with the frame, so it stays that much below the largest
// size.
struct TClientSize {
  std::int32_t width, height;
};
TClientSize ClientSizeInFile(const TMatrix& d) {
  return {std::min(d.ClientWidth, kMaxSize - kFrameWidth),
          std::min(d.ClientHeight, kMaxSize - kFrameHeight)};
}

void WriteStringRecord(TStreamWriter& w, std::string_view name, std::string_view v) {
  w.WritePropName(name);
  w.WriteString(v);
}

void WriteTrueWhen(TStreamWriter& w, std::string_view name, bool set) {
  if (!set) return;
  w.WritePropName(name);
  w.WriteBoolean(true);
}

void WriteStore(TStreamWriter& w, std::string_view property, const TMassiv& store) {
  const std::string prefix = std::string(property) + ".";
  WriteIntRecord(w, prefix + "mRow", store.mRow());
  WriteIntRecord(w, prefix + "nCol", store.nCol());
  WriteIntRecord(w, prefix + "RPCount", store.RPCount());
  const std::int32_t count = store.BlockCount();
  if (count <= 0 || std::int64_t(store.mRow()) * store.nCol() <= 0) return;
  w.WritePropName(prefix + "mass");
  w.WriteListBegin();
  w.WriteExtendedList(std::span<const Real>(store.RowData(1), static_cast<std::size_t>(count)));
  w.WriteEndMark();
}

void WriteIntList(TStreamWriter& w, std::string_view name, const std::vector<std::int32_t>& v) {
  w.WritePropName(name);
  w.WriteListBegin();
  for (std::int32_t x : v) w.WriteInteger(x);
  w.WriteEndMark();
}

// The font, form and state records every child window has, up to its close
// and create handlers.
void WriteChildFormRecords(TStreamWriter& w, TWindowState state) {
  WriteIdentRecord(w, "Font.Color", "clWindowText");
  WriteIntRecord(w, "Font.Height", -13);
  WriteStringRecord(w, "Font.Name", "System");
  w.WritePropName("Font.Style");
  w.WriteSet({});
  WriteIdentRecord(w, "FormStyle", "fsMDIChild");
  WriteIntRecord(w, "PixelsPerInch", 96);
  WriteIdentRecord(w, "Position", "poDefault");
  WriteTrueWhen(w, "Visible", true);
  if (state == TWindowState::wsMinimized) WriteIdentRecord(w, "WindowState", "wsMinimized");
  if (state == TWindowState::wsMaximized) WriteIdentRecord(w, "WindowState", "wsMaximized");
  WriteIdentRecord(w, "OnClose", "FormClose");
  WriteIdentRecord(w, "OnCreate", "FormCreate");
}

void WriteMatrixWindow(TStreamWriter& w, const TMatrix& d) {
  WriteIntRecord(w, "Left", d.Left);
  WriteIntRecord(w, "Top", d.Top);
  const TClientSize client = ClientSizeInFile(d);
  WriteSizeRecord(w, "Width", client.width + kFrameWidth);
  WriteSizeRecord(w, "Height", client.height + kFrameHeight);
  if (!d.Caption.empty()) WriteStringRecord(w, "Caption", d.Caption);
  WriteChildFormRecords(w, d.WindowState);
  WriteIdentRecord(w, "OnResize", "FormResize");

  // The declared properties, in their declared order, defaults left out.
  WriteTrueWhen(w, "Simetric", d.Simetric);
  WriteTrueWhen(w, "AutoWidth", d.AutoWidth);
  WriteTrueWhen(w, "SimilarityTransform", d.SimilarityTransform);
  WriteTrueWhen(w, "CongruenceTransform", d.CongruenceTransform);
  WriteTrueWhen(w, "RowRenum", d.RowRenum);
  WriteTrueWhen(w, "ColRenum", d.ColRenum);
  WriteTrueWhen(w, "IntMatrix", d.IntMatrix);
  if (d.RegCalc != rcNoFormula && d.RegCalc <= rcCalc)
    WriteIdentRecord(w, "RegCalc", kRegCalcNames[d.RegCalc]);
  WriteTrueWhen(w, "SimplMet", d.SimplMet);
  WriteTrueWhen(w, "Protocol", d.Protocol);
  // Only a simplex tableau reads the sense of its objective back.
  if (d.SimplMet && !d.Minimaze) {
    w.WritePropName("Minimaze");
    w.WriteBoolean(false);
  }
  WriteTrueWhen(w, "RecurentFormula", d.RecurentFormula);
  if (d.Massiv()) WriteStore(w, "Massiv", *d.Massiv());
  if (d.LeftMass) WriteStore(w, "LeftMass", *d.LeftMass);
  if (d.RightMass) WriteStore(w, "RightMass", *d.RightMass);
  if (d.FildWidth != 64) WriteIntRecord(w, "FildWidth", d.FildWidth);
  if (d.FildHeight != 20) WriteIntRecord(w, "FildHeight", d.FildHeight);
  WriteIntRecord(w, "TextHeight", kTextHeight);
}

// The grid's sizes and options, each when it differs from the platform grid's.
void WriteGridSizes(TStreamWriter& w, const TStringGrid& g) {
  const TStringGrid platform;
  if (g.ColCount() != platform.ColCount()) WriteIntRecord(w, "ColCount", g.ColCount());
  if (g.DefaultColWidth() != platform.DefaultColWidth())
    WriteIntRecord(w, "DefaultColWidth", g.DefaultColWidth());
  if (g.DefaultRowHeight() != platform.DefaultRowHeight())
    WriteIntRecord(w, "DefaultRowHeight", g.DefaultRowHeight());
  if (g.Options() != platform.Options()) {
    std::vector<std::string_view> names;
    for (int k = 0; k < GridOptionCount; ++k)
      if (g.HasOption(GridOption(k))) names.push_back(GridOptionName(GridOption(k)));
    w.WritePropName("Options");
    w.WriteSet(names);
  }
  if (g.RowCount() != platform.RowCount()) WriteIntRecord(w, "RowCount", g.RowCount());
}

// The records both windows' grids begin with: class, name, placement over the
// whole client area, sizes and tab order.
void WriteGridHead(TStreamWriter& w, const char* className, const TStringGrid& g,
                   std::int32_t width, std::int32_t height) {
  w.WriteShortString(className);
  w.WriteShortString(g.Name);
  WriteIntRecord(w, "Left", 0);
  WriteIntRecord(w, "Top", 0);
  WriteSizeRecord(w, "Width", width);
  WriteSizeRecord(w, "Height", height);
  WriteIdentRecord(w, "Align", "alClient");
  WriteGridSizes(w, g);
  WriteIntRecord(w, "TabOrder", 0);
}

// Widths and heights set one by one.
void WriteLineSizes(TStreamWriter& w, const TStringGrid& g) {
  if (g.ColWidthsSet()) WriteIntList(w, "ColWidths", g.ColWidths());
  if (g.RowHeightsSet()) WriteIntList(w, "RowHeights", g.RowHeights());
}

void WriteMatrixGrid(TStreamWriter& w, const TMatrix& d) {
  const TStringGrid& g = d.SGrid;
  const TClientSize client = ClientSizeInFile(d);
  WriteGridHead(w, MatrixGridClassName, g, client.width, client.height);
  WriteIdentRecord(w, "OnColumnMoved", "SGridColumnMoved");
  WriteIdentRecord(w, "OnDblClick", "SGridDblClick");
  WriteIdentRecord(w, "OnDrawCell", "SGridDrawCell");
  WriteIdentRecord(w, "OnMouseDown", "SGridMouseDown");
  WriteIdentRecord(w, "OnMouseUp", "SGridMouseUp");
  WriteIdentRecord(w, "OnRowMoved", "SGridRowMoved");
  WriteIdentRecord(w, "OnSelectCell", "SGridSelectCell");
  WriteIdentRecord(w, "OnSetEditText", "SGridSetEditText");
  WriteLineSizes(w, g);
  w.WriteEndMark();  // the grid's records
  w.WriteEndMark();  // its children: none
}

// ---- reading ----

// The record name without its first part when that part is prefix
// (compared without case, as the format's readers do); empty otherwise.
std::string_view PathRest(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() + 1 || name[prefix.size()] != '.' ||
      !SameIgnoringAsciiCase(name.substr(0, prefix.size()), prefix))
    return {};
  return name.substr(prefix.size() + 1);
}

bool Is(std::string_view name, std::string_view record) {
  return SameIgnoringAsciiCase(name, record);
}

// A record of a store: the sizes through its writers, the elements row by row
// into the block those sizes gave. Anything else is skipped.
void ReadStoreRecord(TStreamReader& r, TMassiv& store, std::string_view field) {
  if (Is(field, "mRow") || Is(field, "nCol")) {
    // No store has more lines than elements; a size beyond that would only
    // make an empty block with a grid of that many lines.
    const std::int32_t v = r.ReadInteger();
    if (v < 0 || v > MaxElements) RaiseMatrixError(msg::BadArray);
    if (Is(field, "mRow"))
      store.SetmRow(v);
    else
      store.SetnCol(v);
  } else if (Is(field, "RPCount")) {
    store.SetRPCount(ReadIntegerIn(r, 0, std::numeric_limits<std::int32_t>::max()));
  } else if (Is(field, "mass")) {
    r.ReadListBegin();
    const std::int32_t count = store.BlockCount();
    if (count > 0) r.ReadExtendedList(store.RowData(1), static_cast<std::size_t>(count));
    r.ReadListEnd();
  } else {
    r.SkipValue();
  }
}

std::int32_t ReadSize(TStreamReader& r) { return ReadIntegerIn(r, 0, kMaxSize); }

// The window's own records that the program uses; every other is skipped.
void ReadWindowRecord(TStreamReader& r, TChildWindow& d, const std::string& name) {
  if (Is(name, "Left")) {
    d.Left = r.ReadInteger();
  } else if (Is(name, "Top")) {
    d.Top = r.ReadInteger();
  } else if (Is(name, "Width")) {
    d.ClientWidth = std::max(ReadSize(r) - kFrameWidth, 0);
  } else if (Is(name, "Height")) {
    d.ClientHeight = std::max(ReadSize(r) - kFrameHeight, 0);
  } else if (Is(name, "ClientWidth")) {
    d.ClientWidth = ReadSize(r);
  } else if (Is(name, "ClientHeight")) {
    d.ClientHeight = ReadSize(r);
  } else if (Is(name, "WindowState")) {
    const std::string ident = r.ReadIdent();
    if (SameIgnoringAsciiCase(ident, "wsNormal"))
      d.WindowState = TWindowState::wsNormal;
    else if (SameIgnoringAsciiCase(ident, "wsMinimized"))
      d.WindowState = TWindowState::wsMinimized;
    else if (SameIgnoringAsciiCase(ident, "wsMaximized"))
      d.WindowState = TWindowState::wsMaximized;
    else
      throw EInvalidValue();
  } else {
    r.SkipValue();  // platform records the program does not use, and unknown ones
  }
}

void ReadMatrixRecord(TStreamReader& r, TMatrix& d, const std::string& name) {
  for (const char* property : {"Massiv", "LeftMass", "RightMass"}) {
    const std::string_view field = PathRest(name, property);
    if (field.empty()) continue;
    TMassiv* store = property[0] == 'M'   ? d.Massiv()
                     : property[0] == 'L' ? d.LeftMass.get()
                                          : d.RightMass.get();
    if (store)
      ReadStoreRecord(r, *store, field);
    else
      r.SkipValue();
    return;
  }
  // Plain boolean stores, then those with writers of their own.
  struct Flag {
    const char* name;
    bool TMatrix::*field;
  };
  static const Flag kPlain[] = {
      {"Simetric", &TMatrix::Simetric},
      {"RowRenum", &TMatrix::RowRenum},
      {"ColRenum", &TMatrix::ColRenum},
      {"IntMatrix", &TMatrix::IntMatrix},
      {"SimplMet", &TMatrix::SimplMet},
      {"Protocol", &TMatrix::Protocol},
      {"RecurentFormula", &TMatrix::RecurentFormula},
  };
  for (const Flag& f : kPlain) {
    if (Is(name, f.name)) {
      d.*f.field = r.ReadBoolean();
      return;
    }
  }
  if (Is(name, "AutoWidth")) {
    d.SetAutoWidth(r.ReadBoolean());
  } else if (Is(name, "SimilarityTransform")) {
    d.SetSimilarity(r.ReadBoolean());
  } else if (Is(name, "CongruenceTransform")) {
    d.SetCongruence(r.ReadBoolean());
  } else if (Is(name, "Minimaze")) {
    d.SetMinimaze(r.ReadBoolean());
  } else if (Is(name, "RegCalc")) {
    const std::string ident = r.ReadIdent();
    for (std::uint8_t k = 0; k < 4; ++k) {
      if (SameIgnoringAsciiCase(ident, kRegCalcNames[k])) {
        d.SetRegCalc(TRegCalc(k));
        return;
      }
    }
    throw EInvalidValue();
  } else if (Is(name, "FildWidth")) {
    d.FildWidth = static_cast<std::int16_t>(ReadIntegerIn(r, -32768, 32767));
  } else if (Is(name, "FildHeight")) {
    d.FildHeight = static_cast<std::int16_t>(ReadIntegerIn(r, -32768, 32767));
  } else if (Is(name, "Caption")) {
    d.Caption = r.ReadString();
    if (d.Formula) {
      // A second caption after the mode: the formula is the new caption's,
      // so that the document keeps matching its header.
      const TRegCalc mode = d.RegCalc;
      d.Formula.reset();
      d.RegCalc = rcNoFormula;
      d.SetRegCalc(mode);
    }
  } else {
    ReadWindowRecord(r, d, name);
  }
}

void ReadIntListInto(TStreamReader& r, std::int32_t count,
                     const std::function<void(std::int32_t, std::int32_t)>& set) {
  r.ReadListBegin();
  for (std::int32_t k = 0; k < count; ++k) set(k, ReadIntegerIn(r, -kMaxSize - 1, kMaxSize));
  r.ReadListEnd();
}

void ReadGridRecord(TStreamReader& r, TStringGrid& g, const std::string& name) {
  if (Is(name, "ColCount") || Is(name, "RowCount")) {
    const bool cols = Is(name, "ColCount");
    const std::int32_t v = ReadIntegerIn(r, 1, kMaxSize);
    if (std::int64_t(v) * (cols ? g.RowCount() : g.ColCount()) > kMaxGridCells)
      throw EInvalidValue();
    if (cols)
      g.SetColCount(v);
    else
      g.SetRowCount(v);
  } else if (Is(name, "DefaultColWidth")) {
    g.SetDefaultColWidth(ReadIntegerIn(r, -kMaxSize - 1, kMaxSize));
  } else if (Is(name, "DefaultRowHeight")) {
    g.SetDefaultRowHeight(ReadIntegerIn(r, -kMaxSize - 1, kMaxSize));
  } else if (Is(name, "ColWidths")) {
    ReadIntListInto(r, g.ColCount(), [&g](std::int32_t k, std::int32_t v) { g.SetColWidth(k, v); });
  } else if (Is(name, "RowHeights")) {
    ReadIntListInto(r, g.RowCount(),
                    [&g](std::int32_t k, std::int32_t v) { g.SetRowHeight(k, v); });
  } else {
    r.SkipValue();
  }
}

// Reads an object's name and its record list up to the end mark; an error
// while a record is applied names the object (its class when the name is
// empty) and the record. Running out of data stays "Stream read error".
template <typename Apply>
void ReadRecords(TStreamReader& r, const std::string& className, Apply apply) {
  const std::string stored = r.ReadShortString();
  const std::string& objectName = stored.empty() ? className : stored;
  while (!r.EndOfList()) {
    const std::string name = r.ReadShortString();
    try {
      apply(name);
    } catch (const EStreamError&) {
      throw;
    } catch (const Exception& e) {
      // The cause becomes part of a stream error; a matrix error's silent
      // abandon does not apply to it.
      context().AbortAfterShow = false;
      throw EStreamError(FormatMessage(streammsg::RecordError, {objectName, name, e.Message()}));
    }
  }
  r.ReadListEnd();
}

[[noreturn]] void ClassNotFound(const std::string& name) {
  throw EStreamError(FormatMessage(streammsg::ClassNotFound, {name}));
}

// A record left out of the file holds the platform's default, not the
// document's: the sizes start from the platform grid's.
void StartFromPlatformSizes(TStringGrid& g) {
  const TStringGrid platform;
  g.SetColCount(platform.ColCount());
  g.SetRowCount(platform.RowCount());
  g.SetDefaultColWidth(platform.DefaultColWidth());
  g.SetDefaultRowHeight(platform.DefaultRowHeight());
}

void ReadMatrixGrid(TStreamReader& r, TMatrix& d) {
  const std::string className = r.ReadShortString();
  if (className != MatrixGridClassName) ClassNotFound(className);
  d.CreateGrid();
  StartFromPlatformSizes(d.SGrid);
  ReadRecords(r, className, [&](const std::string& name) { ReadGridRecord(r, d.SGrid, name); });
  // A grid has no children.
  if (!r.EndOfList()) ClassNotFound(r.ReadShortString());
  r.ReadListEnd();
}

// ---- plans ----

void WritePlanWindow(TStreamWriter& w, const TPlan& p) {
  WriteIntRecord(w, "Left", p.Left);
  WriteIntRecord(w, "Top", p.Top);
  WriteSizeRecord(w, "ClientHeight", p.ClientHeight);
  WriteSizeRecord(w, "ClientWidth", p.ClientWidth);
  WriteIdentRecord(w, "BorderStyle", "bsNone");
  // Written when it differs from the caption a plan window is made with (an
  // empty caption too), so that it reads back as it was.
  if (const TPlan designed(p.Host()); p.Caption != designed.Caption)
    WriteStringRecord(w, "Caption", p.Caption);
  WriteIdentRecord(w, "Color", "clActiveBorder");
  WriteChildFormRecords(w, p.WindowState);
  WriteIdentRecord(w, "OnDestroy", "FormDestroy");
  WriteIdentRecord(w, "OnResize", "FormResize");
  WriteIntRecord(w, "InitItem", p.InitItem);
  WriteIntRecord(w, "TextHeight", kTextHeight);
}

void WritePlanGrid(TStreamWriter& w, const TPlan& p) {
  const TPerGrid& g = p.SGrid;
  WriteGridHead(w, PlanGridClassName, g, p.ClientWidth, p.ClientHeight);
  WriteIdentRecord(w, "OnDrawCell", "SGridDrawCell");
  WriteIdentRecord(w, "OnMouseDown", "SGridMouseDown");
  WriteIdentRecord(w, "OnMouseUp", "SGridMouseUp");
  WriteIdentRecord(w, "OnSelectCell", "SGridSelectCell");
  WriteIdentRecord(w, "OnSetEditText", "SGridSetEditText");
  WriteLineSizes(w, g);
  if (g.RowCount() > 0) {
    w.WritePropName("PlanCalc");
    w.WriteListBegin();
    for (const std::string& step : g.PlanCalc()) w.WriteString(step);
    w.WriteEndMark();
  }
  w.WriteEndMark();  // the grid's records
  w.WriteEndMark();  // its children: none
}

void ReadPlanRecord(TStreamReader& r, TPlan& p, const std::string& name) {
  if (Is(name, "InitItem")) {
    p.InitItem = static_cast<std::int16_t>(ReadIntegerIn(r, -32768, 32767));
  } else if (Is(name, "Caption")) {
    p.Caption = r.ReadString();
  } else {
    ReadWindowRecord(r, p, name);
  }
}

void ReadPlanGrid(TStreamReader& r, TPlan& p) {
  const std::string className = r.ReadShortString();
  if (className != PlanGridClassName) ClassNotFound(className);
  // The plan's grid as a new plan has it, then the platform's sizes for the
  // records the file leaves out; the window keeps the size read before.
  const std::int32_t width = p.ClientWidth;
  const std::int32_t height = p.ClientHeight;
  p.CreateGrid();
  p.ClientWidth = width;
  p.ClientHeight = height;
  StartFromPlatformSizes(p.SGrid);
  ReadRecords(r, className, [&](const std::string& name) {
    if (Is(name, "PlanCalc")) {
      r.ReadListBegin();
      std::vector<std::string> steps;
      while (!r.EndOfList()) {
        if (static_cast<std::int32_t>(steps.size()) >= p.SGrid.RowCount() - 1)
          throw EInvalidValue();
        steps.push_back(r.ReadString());
      }
      r.ReadListEnd();
      p.SGrid.ReadPlanCalc(steps);
    } else {
      ReadGridRecord(r, p.SGrid, name);
    }
  });
  if (!r.EndOfList()) ClassNotFound(r.ReadShortString());
  r.ReadListEnd();
}

}  // namespace

namespace {

// Nearly all of a matrix's bytes are its elements: room for them at once.
std::size_t SizeHint(const TChildWindow& window) {
  const auto* d = dynamic_cast<const TMatrix*>(&window);
  if (!d) return 4096;
  std::size_t elements = 0;
  for (const TMassiv* store : {d->Massiv(), d->LeftMass.get(), d->RightMass.get()})
    if (store) elements += static_cast<std::size_t>(store->BlockCount());
  return 1024 + 11 * elements + 6 * std::size_t(d->SGrid.ColCount() + d->SGrid.RowCount());
}

}  // namespace

void WriteDocuments(TStreamWriter& w, const std::vector<const TChildWindow*>& documents) {
  std::size_t total = 0;
  for (const TChildWindow* d : documents) total += SizeHint(*d);
  w.Reserve(total);
  for (const TChildWindow* d : documents) WriteDocument(w, *d);
}

void WriteDocument(TStreamWriter& w, const TMatrix& document) {
  w.Reserve(SizeHint(document));
  w.WriteSignature();
  w.WriteShortString(MatrixClassName);
  w.WriteShortString("");
  WriteMatrixWindow(w, document);
  w.WriteEndMark();
  WriteMatrixGrid(w, document);
  w.WriteEndMark();
}

void WriteDocument(TStreamWriter& w, const TPlan& plan) {
  w.WriteSignature();
  w.WriteShortString(PlanClassName);
  w.WriteShortString("");
  WritePlanWindow(w, plan);
  w.WriteEndMark();
  WritePlanGrid(w, plan);
  w.WriteEndMark();
}

void WriteDocument(TStreamWriter& w, const TChildWindow& window) {
  if (const auto* plan = dynamic_cast<const TPlan*>(&window))
    WriteDocument(w, *plan);
  else
    WriteDocument(w, dynamic_cast<const TMatrix&>(window));
}

namespace {

// The children of a window, its grids, up to the end mark; a window whose file
// has none gets the grid a new window has.
template <class Window>
void ReadGridChildren(TStreamReader& r, Window& window, void (*readGrid)(TStreamReader&, Window&)) {
  bool gridRead = false;
  while (!r.EndOfList()) {
    readGrid(r, window);
    gridRead = true;
  }
  r.ReadListEnd();
  if (!gridRead) window.CreateGrid();
}

std::unique_ptr<TMatrix> ReadMatrix(TStreamReader& r, const std::string& className) {
  auto d = TMatrix::Create({.Loading = true});
  ReadRecords(r, className, [&](const std::string& name) { ReadMatrixRecord(r, *d, name); });
  // A right-hand count read before the column count is brought in line now.
  for (TMassiv* store : {d->Massiv(), d->LeftMass.get(), d->RightMass.get()})
    if (store) store->SetRPCount(store->RPCount());

  ReadGridChildren(r, *d, ReadMatrixGrid);
  // A formula matrix is not changed by dragging lines, as when it was created.
  if (d->RegCalc != rcNoFormula) {
    d->SGrid.ExcludeOption(GridOption::goRowMoving);
    d->SGrid.ExcludeOption(GridOption::goColMoving);
  }
  // Factors that the file did not fill were never there.
  if (d->LeftMass && d->LeftMass->mRow() == 0) d->LeftMass.reset();
  if (d->RightMass && d->RightMass->mRow() == 0) d->RightMass.reset();
  d->Kind = mkOrdinary;
  return d;
}

std::unique_ptr<TPlan> ReadPlan(TStreamReader& r, const std::string& className, PlanHost& host) {
  planState().PlanLoading = true;
  auto p = std::make_unique<TPlan>(host);
  p->FormCreate();  // the field defaults only, while loading
  ReadRecords(r, className, [&](const std::string& name) { ReadPlanRecord(r, *p, name); });
  ReadGridChildren(r, *p, ReadPlanGrid);
  return p;
}

}  // namespace

std::unique_ptr<TChildWindow> ReadDocument(TStreamReader& r, PlanHost& host) {
  r.ReadSignature();
  const std::string className = r.ReadShortString();
  if (className == MatrixClassName) return ReadMatrix(r, className);
  if (className == PlanClassName) return ReadPlan(r, className, host);
  ClassNotFound(className);
}

// ---- commands ----

void OpenDocumentFile(Tsimply& frame, const std::string& path) {
  TInputFile file(path);
  TStreamReader reader(file.Get(), file.Size());
  ReadDocuments(frame, reader);
}

void ReadDocuments(Tsimply& frame, TStreamReader& reader) {
  while (!reader.AtEnd()) {
    std::unique_ptr<TChildWindow> window = ReadDocument(reader, frame);
    if (dynamic_cast<TPlan*>(window.get())) {
      std::unique_ptr<TPlan> p(static_cast<TPlan*>(window.release()));
      if (frame.NameInUse(p.get(), p->Name()))
        Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, filemsg::DuplicateName);
      p->Modified = false;
      p->SetTitles();
      p->SetInitItem(p->InitItem);
      p->SGrid.ExcludeOption(GridOption::goRangeSelect);
      p->SGrid.SetEditorMode(false);
      p->SGrid.SetDefaultDrawing(true);
      p->BeginPlan();
      frame.AddPlan(std::move(p));
      continue;
    }
    std::unique_ptr<TMatrix> d(static_cast<TMatrix*>(window.release()));
    if (frame.NameInUse(d.get(), d->Name()))
      Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, filemsg::DuplicateName);
    d->RefreshGrid(true);
    d->Modified = false;
    frame.AddChild(std::move(d));
  }
}

void Open1Click(Tsimply& frame) {
  const std::vector<std::string> files = Desktop().OpenFiles("", frame.OpenFilter(), "mtx");
  if (files.empty()) return;
  OpenDocumentFile(frame, files.front());
}

std::string DocumentFileName(const TChildWindow& document) {
  const bool plan = dynamic_cast<const TPlan*>(&document) != nullptr;
  const std::string file =
      document.Name() + (plan ? filemsg::PlanExtension : filemsg::MatrixExtension);
  const std::string folder = Desktop().CurrentDirectory();
  return folder.empty() ? file : (std::filesystem::path(folder) / file).string();
}

namespace {

// Before writing: a matrix loses its marks (they are not part of its file).
void PrepareForSaving(TChildWindow& window) {
  if (auto* d = dynamic_cast<TMatrix*>(&window)) d->ClearMarks(true, true);
}

// After the file is safely written: nothing of the document is unsaved, and
// a matrix without formula keeps only its current state in its archive.
void Saved(TChildWindow& window) {
  if (auto* plan = dynamic_cast<TPlan*>(&window)) {
    plan->Modified = false;
    return;
  }
  auto& d = dynamic_cast<TMatrix&>(window);
  d.Modified = false;
  if (d.RegCalc == rcNoFormula && d.Archive) d.Archive->Clear();
}

}  // namespace

void SaveDocument(TChildWindow& document, const std::string& path) {
  PrepareForSaving(document);
  TStreamWriter writer;
  WriteDocument(writer, document);
  ReplaceFile(path, writer.Bytes());
  Saved(document);
}

void Save1Click(Tsimply& frame) {
  TChildWindow* window = frame.ActiveWindow();
  if (!window) return;
  if (const TMatrix* d = frame.ActiveChild(); d && d->Kind != mkOrdinary && d->Kind != mkBuffer)
    return;
  SaveDocument(*window, DocumentFileName(*window));
}

void SaveAllToFile(Tsimply& frame, const std::string& path) {
  std::vector<TChildWindow*> written;
  for (TChildWindow* window : frame.Windows()) {
    // The buffer and the views are not documents of their own.
    if (const auto* d = dynamic_cast<const TMatrix*>(window); d && d->Kind != mkOrdinary) continue;
    PrepareForSaving(*window);
    written.push_back(window);
  }
  TStreamWriter writer;
  WriteDocuments(writer, {written.begin(), written.end()});
  ReplaceFile(path, writer.Bytes());
  for (TChildWindow* window : written) Saved(*window);
}

void SaveAllClick(Tsimply& frame) {
  const std::optional<std::string> path = Desktop().SaveFile(
      filemsg::SaveAllTitle, filemsg::SaveAllFilter, filemsg::SaveAllExtension, "");
  if (path) SaveAllToFile(frame, *path);
}

}  // namespace zv
