#include "MainUnit/DocumentFiles.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Formulas/Formula.h"
#include "Fund/Text.h"
#include "MainUnit/RecordTable.h"
#include "Mass2D/Errors.h"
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

std::int16_t ReadInt16(TStreamReader& r) {
  return static_cast<std::int16_t>(ReadIntegerIn(r, -32768, 32767));
}

std::int32_t ReadSize(TStreamReader& r) { return ReadIntegerIn(r, 0, kMaxSize); }

// A window's or its grid's size, within the sizes a reader accepts: a window
// grown beyond them (the automatic widths of many wide columns) is written at
// the largest.
void WriteSize(TStreamWriter& w, std::int32_t size) {
  w.WriteInteger(std::clamp(size, 0, kMaxSize));
}

void WriteIntList(TStreamWriter& w, const std::vector<std::int32_t>& v) {
  w.WriteListBegin();
  for (std::int32_t x : v) w.WriteInteger(x);
  w.WriteEndMark();
}

// A list of `count` sizes, each given to `set` with its index as it is read.
template <class Set>
void ReadIntListInto(TStreamReader& r, std::int32_t count, Set set) {
  r.ReadListBegin();
  for (std::int32_t k = 0; k < count; ++k) set(k, ReadIntegerIn(r, -kMaxSize - 1, kMaxSize));
  r.ReadListEnd();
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

// ---- the kinds of rows ----

// A record every object writes with the same value, as the platform does, and
// no reader uses.
template <class Object>
TRecord<Object> FixedInt(std::string_view name, std::int32_t v) {
  return {name, {}, [v](TStreamWriter& w, const Object&) { w.WriteInteger(v); }, {}};
}
template <class Object>
TRecord<Object> FixedIdent(std::string_view name, std::string_view ident) {
  return {name, {}, [ident](TStreamWriter& w, const Object&) { w.WriteIdent(ident); }, {}};
}
template <class Object>
TRecord<Object> FixedString(std::string_view name, std::string_view text) {
  return {name, {}, [text](TStreamWriter& w, const Object&) { w.WriteString(text); }, {}};
}
// An event binding: the event and the name of its handler, which the
// platform's reader connects; this program's reader skips it.
template <class Object>
TRecord<Object> Event(std::string_view event, std::string_view handler) {
  return FixedIdent<Object>(event, handler);
}

// A boolean store: written (as true) when it is set; read into the field, or
// through the setter where the class has one.
template <class Object>
TRecord<Object> Flag(std::string_view name, bool Object::*field,
                     void (Object::*setter)(bool) = nullptr) {
  return {name, [field](const Object& o) { return !(o.*field); },
          [](TStreamWriter& w, const Object&) { w.WriteBoolean(true); },
          [field, setter](TStreamReader& r, Object& o, std::string_view) {
            const bool v = r.ReadBoolean();
            if (setter)
              (o.*setter)(v);
            else
              o.*field = v;
          }};
}

// ---- the records of every child window ----

// Left and Top, the position in the frame.
template <class Window>
TRecordTable<Window> PositionRecords() {
  return {
      {"Left",
       {},
       [](TStreamWriter& w, const Window& d) { w.WriteInteger(d.Left); },
       [](TStreamReader& r, Window& d, std::string_view) { d.Left = r.ReadInteger(); }},
      {"Top",
       {},
       [](TStreamWriter& w, const Window& d) { w.WriteInteger(d.Top); },
       [](TStreamReader& r, Window& d, std::string_view) { d.Top = r.ReadInteger(); }},
  };
}

// Width and Height, the outer size with the frame, and ClientHeight and
// ClientWidth: a reader takes either. Each pair is written from the client
// size that `written` gives, and only read where it is none.
template <class Window>
using TClientSizeOf = TClientSize (*)(const Window&);

template <class Window>
TRecordTable<Window> OuterSizeRecords(TClientSizeOf<Window> written) {
  using Write = std::function<void(TStreamWriter&, const Window&)>;
  return {
      {"Width",
       {},
       written ? Write([written](TStreamWriter& w, const Window& d) {
         WriteSize(w, written(d).width + kFrameWidth);
       })
               : Write(),
       [](TStreamReader& r, Window& d, std::string_view) {
         d.ClientWidth = std::max(ReadSize(r) - kFrameWidth, 0);
       }},
      {"Height",
       {},
       written ? Write([written](TStreamWriter& w, const Window& d) {
         WriteSize(w, written(d).height + kFrameHeight);
       })
               : Write(),
       [](TStreamReader& r, Window& d, std::string_view) {
         d.ClientHeight = std::max(ReadSize(r) - kFrameHeight, 0);
       }},
  };
}

template <class Window>
TRecordTable<Window> ClientSizeRecords(TClientSizeOf<Window> written) {
  using Write = std::function<void(TStreamWriter&, const Window&)>;
  return {
      {"ClientHeight",
       {},
       written ? Write([written](TStreamWriter& w, const Window& d) {
         WriteSize(w, written(d).height);
       })
               : Write(),
       [](TStreamReader& r, Window& d, std::string_view) { d.ClientHeight = ReadSize(r); }},
      {"ClientWidth",
       {},
       written
           ? Write([written](TStreamWriter& w, const Window& d) { WriteSize(w, written(d).width); })
           : Write(),
       [](TStreamReader& r, Window& d, std::string_view) { d.ClientWidth = ReadSize(r); }},
  };
}

// The font, form and state records every child window has, up to its close
// and create handlers.
template <class Window>
TRecordTable<Window> ChildFormRecords() {
  return {
      FixedIdent<Window>("Font.Color", "clWindowText"),
      FixedInt<Window>("Font.Height", -13),
      FixedString<Window>("Font.Name", "System"),
      {"Font.Style", {}, [](TStreamWriter& w, const Window&) { w.WriteSet({}); }, {}},
      FixedIdent<Window>("FormStyle", "fsMDIChild"),
      FixedInt<Window>("PixelsPerInch", 96),
      FixedIdent<Window>("Position", "poDefault"),
      {"Visible", {}, [](TStreamWriter& w, const Window&) { w.WriteBoolean(true); }, {}},
      {"WindowState", [](const Window& d) { return d.WindowState == TWindowState::wsNormal; },
       [](TStreamWriter& w, const Window& d) {
         w.WriteIdent(d.WindowState == TWindowState::wsMinimized ? "wsMinimized" : "wsMaximized");
       },
       [](TStreamReader& r, Window& d, std::string_view) {
         const std::string ident = r.ReadIdent();
         if (SameIgnoringAsciiCase(ident, "wsNormal"))
           d.WindowState = TWindowState::wsNormal;
         else if (SameIgnoringAsciiCase(ident, "wsMinimized"))
           d.WindowState = TWindowState::wsMinimized;
         else if (SameIgnoringAsciiCase(ident, "wsMaximized"))
           d.WindowState = TWindowState::wsMaximized;
         else
           throw EInvalidValue();
       }},
      Event<Window>("OnClose", "FormClose"),
      Event<Window>("OnCreate", "FormCreate"),
  };
}

// ---- the matrix window ----

// A store's records: its sizes, then its elements row by row.
void WriteStore(TStreamWriter& w, std::string_view property, const TMassiv& store) {
  const std::string prefix = std::string(property) + ".";
  w.WritePropName(prefix + "mRow");
  w.WriteInteger(store.mRow());
  w.WritePropName(prefix + "nCol");
  w.WriteInteger(store.nCol());
  w.WritePropName(prefix + "RPCount");
  w.WriteInteger(store.RPCount());
  const std::int32_t count = store.BlockCount();
  if (count <= 0 || std::int64_t(store.mRow()) * store.nCol() <= 0) return;
  w.WritePropName(prefix + "mass");
  w.WriteListBegin();
  w.WriteExtendedList(std::span<const Real>(store.RowData(1), static_cast<std::size_t>(count)));
  w.WriteEndMark();
}

// A record of a store: the sizes through its writers, the elements row by row
// into the block those sizes gave. Anything else is skipped.
void ReadStoreRecord(TStreamReader& r, TMassiv& store, std::string_view field) {
  if (SameIgnoringAsciiCase(field, "mRow") || SameIgnoringAsciiCase(field, "nCol")) {
    // No store has more lines than elements; a size beyond that would only
    // make an empty block with a grid of that many lines.
    const std::int32_t v = r.ReadInteger();
    if (v < 0 || v > MaxElements) RaiseMatrixError(msg::BadArray);
    if (SameIgnoringAsciiCase(field, "mRow"))
      store.SetmRow(v);
    else
      store.SetnCol(v);
  } else if (SameIgnoringAsciiCase(field, "RPCount")) {
    store.SetRPCount(ReadIntegerIn(r, 0, std::numeric_limits<std::int32_t>::max()));
  } else if (SameIgnoringAsciiCase(field, "mass")) {
    r.ReadListBegin();
    const std::int32_t count = store.BlockCount();
    if (count > 0) r.ReadExtendedList(store.RowData(1), static_cast<std::size_t>(count));
    r.ReadListEnd();
  } else {
    r.SkipValue();
  }
}

// The matrix, a factor: a group of records when the document has the store;
// read into the store it has (skipped without one).
TRecord<TMatrix> StoreRecords(std::string_view name, TMassiv* (*store)(const TMatrix&)) {
  return {name, [store](const TMatrix& d) { return store(d) == nullptr; },
          [name, store](TStreamWriter& w, const TMatrix& d) { WriteStore(w, name, *store(d)); },
          [store](TStreamReader& r, TMatrix& d, std::string_view field) {
            if (TMassiv* s = store(d))
              ReadStoreRecord(r, *s, field);
            else
              r.SkipValue();
          },
          /*group=*/true};
}

const TRecordTable<TMatrix>& MatrixWindowRecords() {
  static const TRecordTable<TMatrix> table = JoinRecords<TMatrix>({
      PositionRecords<TMatrix>(),
      OuterSizeRecords<TMatrix>(ClientSizeInFile),
      ClientSizeRecords<TMatrix>(nullptr),
      {{"Caption", [](const TMatrix& d) { return d.Caption.empty(); },
        [](TStreamWriter& w, const TMatrix& d) { w.WriteString(d.Caption); },
        [](TStreamReader& r, TMatrix& d, std::string_view) {
          d.Caption = r.ReadString();
          if (d.Formula) {
            // A second caption after the mode: the formula is the new
            // caption's, so that the document keeps matching its header.
            const TRegCalc mode = d.RegCalc;
            d.Formula.reset();
            d.RegCalc = rcNoFormula;
            d.SetRegCalc(mode);
          }
        }}},
      ChildFormRecords<TMatrix>(),
      {Event<TMatrix>("OnResize", "FormResize")},
      // The declared properties, in their declared order, defaults left out.
      {
          Flag<TMatrix>("Simetric", &TMatrix::Simetric),
          Flag<TMatrix>("AutoWidth", &TMatrix::AutoWidth, &TMatrix::SetAutoWidth),
          Flag<TMatrix>("SimilarityTransform", &TMatrix::SimilarityTransform,
                        &TMatrix::SetSimilarity),
          Flag<TMatrix>("CongruenceTransform", &TMatrix::CongruenceTransform,
                        &TMatrix::SetCongruence),
          Flag<TMatrix>("RowRenum", &TMatrix::RowRenum),
          Flag<TMatrix>("ColRenum", &TMatrix::ColRenum),
          Flag<TMatrix>("IntMatrix", &TMatrix::IntMatrix),
          {"RegCalc",
           [](const TMatrix& d) { return d.RegCalc == rcNoFormula || d.RegCalc > rcCalc; },
           [](TStreamWriter& w, const TMatrix& d) { w.WriteIdent(kRegCalcNames[d.RegCalc]); },
           [](TStreamReader& r, TMatrix& d, std::string_view) {
             const std::string ident = r.ReadIdent();
             for (std::uint8_t k = 0; k < 4; ++k) {
               if (SameIgnoringAsciiCase(ident, kRegCalcNames[k])) {
                 d.SetRegCalc(TRegCalc(k));
                 return;
               }
             }
             throw EInvalidValue();
           }},
          Flag<TMatrix>("SimplMet", &TMatrix::SimplMet),
          Flag<TMatrix>("Protocol", &TMatrix::Protocol),
          // Only a simplex tableau reads the sense of its objective back.
          {"Minimaze", [](const TMatrix& d) { return !d.SimplMet || d.Minimaze; },
           [](TStreamWriter& w, const TMatrix&) { w.WriteBoolean(false); },
           [](TStreamReader& r, TMatrix& d, std::string_view) { d.SetMinimaze(r.ReadBoolean()); }},
          Flag<TMatrix>("RecurentFormula", &TMatrix::RecurentFormula),
          StoreRecords("Massiv", [](const TMatrix& d) { return d.Massiv(); }),
          StoreRecords("LeftMass", [](const TMatrix& d) { return d.LeftMass.get(); }),
          StoreRecords("RightMass", [](const TMatrix& d) { return d.RightMass.get(); }),
          {"FildWidth", [](const TMatrix& d) { return d.FildWidth == 64; },
           [](TStreamWriter& w, const TMatrix& d) { w.WriteInteger(d.FildWidth); },
           [](TStreamReader& r, TMatrix& d, std::string_view) { d.FildWidth = ReadInt16(r); }},
          {"FildHeight", [](const TMatrix& d) { return d.FildHeight == 20; },
           [](TStreamWriter& w, const TMatrix& d) { w.WriteInteger(d.FildHeight); },
           [](TStreamReader& r, TMatrix& d, std::string_view) { d.FildHeight = ReadInt16(r); }},
          FixedInt<TMatrix>("TextHeight", kTextHeight),
      },
  });
  return table;
}

// ---- the grids ----

// The grid a file's records start from: a record left out holds the
// platform's default, not the document's.
const TStringGrid& PlatformGrid() {
  static const TStringGrid platform;
  return platform;
}

// The records both windows' grids begin with: placement over the whole client
// area (of the given size), sizes and options (each when it differs from the
// platform grid's) and tab order.
template <class Window>
TRecordTable<Window> GridHeadRecords(TClientSizeOf<Window> client) {
  return {
      FixedInt<Window>("Left", 0),
      FixedInt<Window>("Top", 0),
      {"Width",
       {},
       [client](TStreamWriter& w, const Window& d) { WriteSize(w, client(d).width); },
       {}},
      {"Height",
       {},
       [client](TStreamWriter& w, const Window& d) { WriteSize(w, client(d).height); },
       {}},
      FixedIdent<Window>("Align", "alClient"),
      {"ColCount", [](const Window& d) { return d.SGrid.ColCount() == PlatformGrid().ColCount(); },
       [](TStreamWriter& w, const Window& d) { w.WriteInteger(d.SGrid.ColCount()); },
       [](TStreamReader& r, Window& d, std::string_view) {
         const std::int32_t v = ReadIntegerIn(r, 1, kMaxSize);
         if (std::int64_t(v) * d.SGrid.RowCount() > kMaxGridCells) throw EInvalidValue();
         d.SGrid.SetColCount(v);
       }},
      {"DefaultColWidth",
       [](const Window& d) {
         return d.SGrid.DefaultColWidth() == PlatformGrid().DefaultColWidth();
       },
       [](TStreamWriter& w, const Window& d) { w.WriteInteger(d.SGrid.DefaultColWidth()); },
       [](TStreamReader& r, Window& d, std::string_view) {
         d.SGrid.SetDefaultColWidth(ReadIntegerIn(r, -kMaxSize - 1, kMaxSize));
       }},
      {"DefaultRowHeight",
       [](const Window& d) {
         return d.SGrid.DefaultRowHeight() == PlatformGrid().DefaultRowHeight();
       },
       [](TStreamWriter& w, const Window& d) { w.WriteInteger(d.SGrid.DefaultRowHeight()); },
       [](TStreamReader& r, Window& d, std::string_view) {
         d.SGrid.SetDefaultRowHeight(ReadIntegerIn(r, -kMaxSize - 1, kMaxSize));
       }},
      {"Options",
       [](const Window& d) { return d.SGrid.Options() == PlatformGrid().Options(); },
       [](TStreamWriter& w, const Window& d) {
         std::vector<std::string_view> names;
         for (int k = 0; k < GridOptionCount; ++k)
           if (d.SGrid.HasOption(GridOption(k))) names.push_back(GridOptionName(GridOption(k)));
         w.WriteSet(names);
       },
       {}},
      {"RowCount", [](const Window& d) { return d.SGrid.RowCount() == PlatformGrid().RowCount(); },
       [](TStreamWriter& w, const Window& d) { w.WriteInteger(d.SGrid.RowCount()); },
       [](TStreamReader& r, Window& d, std::string_view) {
         const std::int32_t v = ReadIntegerIn(r, 1, kMaxSize);
         if (std::int64_t(v) * d.SGrid.ColCount() > kMaxGridCells) throw EInvalidValue();
         d.SGrid.SetRowCount(v);
       }},
      FixedInt<Window>("TabOrder", 0),
  };
}

// Widths and heights set one by one.
template <class Window>
TRecordTable<Window> LineSizeRecords() {
  return {
      {"ColWidths", [](const Window& d) { return !d.SGrid.ColWidthsSet(); },
       [](TStreamWriter& w, const Window& d) { WriteIntList(w, d.SGrid.ColWidths()); },
       [](TStreamReader& r, Window& d, std::string_view) {
         ReadIntListInto(r, d.SGrid.ColCount(),
                         [&d](std::int32_t k, std::int32_t v) { d.SGrid.SetColWidth(k, v); });
       }},
      {"RowHeights", [](const Window& d) { return !d.SGrid.RowHeightsSet(); },
       [](TStreamWriter& w, const Window& d) { WriteIntList(w, d.SGrid.RowHeights()); },
       [](TStreamReader& r, Window& d, std::string_view) {
         ReadIntListInto(r, d.SGrid.RowCount(),
                         [&d](std::int32_t k, std::int32_t v) { d.SGrid.SetRowHeight(k, v); });
       }},
  };
}

// The matrix window's grid, written and read with the window that owns it.
const TRecordTable<TMatrix>& MatrixGridRecords() {
  static const TRecordTable<TMatrix> table = JoinRecords<TMatrix>({
      GridHeadRecords<TMatrix>(ClientSizeInFile),
      {
          Event<TMatrix>("OnColumnMoved", "SGridColumnMoved"),
          Event<TMatrix>("OnDblClick", "SGridDblClick"),
          Event<TMatrix>("OnDrawCell", "SGridDrawCell"),
          Event<TMatrix>("OnMouseDown", "SGridMouseDown"),
          Event<TMatrix>("OnMouseUp", "SGridMouseUp"),
          Event<TMatrix>("OnRowMoved", "SGridRowMoved"),
          Event<TMatrix>("OnSelectCell", "SGridSelectCell"),
          Event<TMatrix>("OnSetEditText", "SGridSetEditText"),
      },
      LineSizeRecords<TMatrix>(),
  });
  return table;
}

// ---- the plan window and its grid ----

TClientSize PlanClientSize(const TPlan& p) { return {p.ClientWidth, p.ClientHeight}; }

const TRecordTable<TPlan>& PlanWindowRecords() {
  static const TRecordTable<TPlan> table = JoinRecords<TPlan>({
      PositionRecords<TPlan>(),
      ClientSizeRecords<TPlan>(PlanClientSize),
      OuterSizeRecords<TPlan>(nullptr),
      {FixedIdent<TPlan>("BorderStyle", "bsNone"),
       // Written when it differs from the caption a plan window is made with
       // (an empty caption too), so that it reads back as it was.
       {"Caption", [](const TPlan& p) { return p.Caption == TPlan(p.Host()).Caption; },
        [](TStreamWriter& w, const TPlan& p) { w.WriteString(p.Caption); },
        [](TStreamReader& r, TPlan& p, std::string_view) { p.Caption = r.ReadString(); }},
       FixedIdent<TPlan>("Color", "clActiveBorder")},
      ChildFormRecords<TPlan>(),
      {
          Event<TPlan>("OnDestroy", "FormDestroy"),
          Event<TPlan>("OnResize", "FormResize"),
          {"InitItem",
           {},
           [](TStreamWriter& w, const TPlan& p) { w.WriteInteger(p.InitItem); },
           [](TStreamReader& r, TPlan& p, std::string_view) { p.InitItem = ReadInt16(r); }},
          FixedInt<TPlan>("TextHeight", kTextHeight),
      },
  });
  return table;
}

const TRecordTable<TPlan>& PlanGridRecords() {
  static const TRecordTable<TPlan> table = JoinRecords<TPlan>({
      GridHeadRecords<TPlan>(PlanClientSize),
      {
          Event<TPlan>("OnDrawCell", "SGridDrawCell"),
          Event<TPlan>("OnMouseDown", "SGridMouseDown"),
          Event<TPlan>("OnMouseUp", "SGridMouseUp"),
          Event<TPlan>("OnSelectCell", "SGridSelectCell"),
          Event<TPlan>("OnSetEditText", "SGridSetEditText"),
      },
      LineSizeRecords<TPlan>(),
      {{"PlanCalc", [](const TPlan& p) { return p.SGrid.RowCount() <= 0; },
        [](TStreamWriter& w, const TPlan& p) {
          w.WriteListBegin();
          for (const std::string& step : p.SGrid.PlanCalc()) w.WriteString(step);
          w.WriteEndMark();
        },
        [](TStreamReader& r, TPlan& p, std::string_view) {
          r.ReadListBegin();
          std::vector<std::string> steps;
          while (!r.EndOfList()) {
            if (static_cast<std::int32_t>(steps.size()) >= p.SGrid.RowCount() - 1)
              throw EInvalidValue();
            steps.push_back(r.ReadString());
          }
          r.ReadListEnd();
          p.SGrid.ReadPlanCalc(steps);
        }}},
  });
  return table;
}

// ---- writing and reading objects ----

// An object: its class and name, its records by the table, the end mark.
template <class Object>
void WriteObject(TStreamWriter& w, std::string_view className, std::string_view objectName,
                 const TRecordTable<Object>& table, const Object& o) {
  w.WriteShortString(className);
  w.WriteShortString(objectName);
  WriteRecords(w, table, o);
  w.WriteEndMark();
}

// A window's grid, a child object without children of its own.
template <class Window>
void WriteGrid(TStreamWriter& w, std::string_view className, const TRecordTable<Window>& table,
               const Window& d) {
  WriteObject(w, className, d.SGrid.Name, table, d);
  w.WriteEndMark();  // its children: none
}

// A name of a file as a message shows it: a control character (a zero
// byte would end the text where it stands) as \xNN.
std::string Printable(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      shown += c;
      continue;
    }
    constexpr char kHex[] = "0123456789ABCDEF";
    shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
  }
  return shown;
}

// Reads an object's name and its records by the table up to the end mark; an
// error while a record is applied names the object (its class when the name
// is empty) and the record. Running out of data stays "Stream read error".
// Returns the object's name as the messages give it.
template <class Object>
std::string ReadObjectRecords(TStreamReader& r, const std::string& className,
                              const TRecordTable<Object>& table, Object& o) {
  const std::string stored = r.ReadShortString();
  const std::string& objectName = stored.empty() ? className : stored;
  while (!r.EndOfList()) {
    const std::string name = r.ReadShortString();
    try {
      ReadRecord(r, table, o, name);
    } catch (const EStreamError&) {
      throw;
    } catch (const Exception& e) {
      // The cause becomes part of a stream error; a matrix error's silent
      // abandon does not apply to it.
      MatrixErrorHandled();
      throw EStreamError(FormatMessage(streammsg::RecordError,
                                       {Printable(objectName), Printable(name), e.Message()}));
    }
  }
  r.ReadListEnd();
  return objectName;
}

[[noreturn]] void ClassNotFound(const std::string& name) {
  throw EStreamError(FormatMessage(streammsg::ClassNotFound, {Printable(name)}));
}

// The grid sizes a file's records start from.
void StartFromPlatformSizes(TStringGrid& g) {
  const TStringGrid& platform = PlatformGrid();
  g.SetColCount(platform.ColCount());
  g.SetRowCount(platform.RowCount());
  g.SetDefaultColWidth(platform.DefaultColWidth());
  g.SetDefaultRowHeight(platform.DefaultRowHeight());
}

// A window's grid of the class: its records, and no children.
template <class Window>
void ReadGrid(TStreamReader& r, const char* gridClass, const TRecordTable<Window>& table,
              Window& d) {
  const std::string className = r.ReadShortString();
  if (className != gridClass) ClassNotFound(className);
  ReadObjectRecords(r, className, table, d);
  if (!r.EndOfList()) ClassNotFound(r.ReadShortString());
  r.ReadListEnd();
}

void ReadMatrixGrid(TStreamReader& r, TMatrix& d) {
  d.CreateGrid();
  StartFromPlatformSizes(d.SGrid);
  ReadGrid(r, MatrixGridClassName, MatrixGridRecords(), d);
}

void ReadPlanGrid(TStreamReader& r, TPlan& p) {
  // The plan's grid as a new plan has it, then the platform's sizes for the
  // records the file leaves out; the window keeps the size read before.
  const std::int32_t width = p.ClientWidth;
  const std::int32_t height = p.ClientHeight;
  p.CreateGrid();
  p.ClientWidth = width;
  p.ClientHeight = height;
  StartFromPlatformSizes(p.SGrid);
  ReadGrid(r, PlanGridClassName, PlanGridRecords(), p);
}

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
  WriteObject(w, MatrixClassName, "", MatrixWindowRecords(), document);
  WriteGrid(w, MatrixGridClassName, MatrixGridRecords(), document);
  w.WriteEndMark();
}

void WriteDocument(TStreamWriter& w, const TPlan& plan) {
  w.WriteSignature();
  WriteObject(w, PlanClassName, "", PlanWindowRecords(), plan);
  WriteGrid(w, PlanGridClassName, PlanGridRecords(), plan);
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

// The factors of a matrix without formula keep L * A * R equal to the
// starting matrix, so each is square, the left one of the order of the rows
// and the right one of the order of the coefficient columns; a factor of
// another shape would make every later step's factor meaningless or fail in
// the middle of a step. A simplex tableau's may differ by its objective row
// (the left factor made before that row was added) and, after the tableau
// was transposed, by its right-hand columns. A formula matrix takes the
// shape of its value, its factors stay: it is not checked. The record named
// is the size that does not fit.
void CheckFactorShapes(const TMatrix& d, const std::string& objectName) {
  if (d.RegCalc != rcNoFormula || !d.Massiv()) return;
  const std::int32_t rows = d.Massiv()->mRow();
  const std::int32_t cols = d.LeftCount();
  const std::int32_t slack = d.SimplMet ? std::max(d.Massiv()->RPCount(), 1) : 0;
  const auto refuse = [&](const char* record) {
    throw EStreamError(FormatMessage(streammsg::RecordError,
                                     {Printable(objectName), record, streammsg::InvalidValue}));
  };
  if (const TMassiv* L = d.LeftMass.get()) {
    if (L->mRow() < rows - slack || L->mRow() > rows) refuse("LeftMass.mRow");
    if (L->nCol() != L->mRow()) refuse("LeftMass.nCol");
  }
  if (const TMassiv* R = d.RightMass.get()) {
    if (R->mRow() < cols || R->mRow() > cols + (d.SimplMet ? 1 : 0)) refuse("RightMass.mRow");
    if (R->nCol() != R->mRow()) refuse("RightMass.nCol");
  }
}

std::unique_ptr<TMatrix> ReadMatrix(TStreamReader& r, const std::string& className) {
  auto d = TMatrix::Create({.Loading = true});
  const std::string objectName = ReadObjectRecords(r, className, MatrixWindowRecords(), *d);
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
  CheckFactorShapes(*d, objectName);
  d->Kind = mkOrdinary;
  return d;
}

std::unique_ptr<TPlan> ReadPlan(TStreamReader& r, const std::string& className, PlanHost& host) {
  planState().PlanLoading = true;
  auto p = std::make_unique<TPlan>(host);
  p->FormCreate();  // the field defaults only, while loading
  ReadObjectRecords(r, className, PlanWindowRecords(), *p);
  ReadGridChildren(r, *p, ReadPlanGrid);
  return p;
}

}  // namespace

std::int64_t CountDocuments(TStreamReader& r, std::int64_t most) {
  std::int64_t count = 0;
  try {
    while (count < most && !r.AtEnd()) {
      r.ReadSignature();
      r.ReadShortString();  // the class
      // The object and its children to any depth, without recursion: the
      // objects whose child lists are open.
      std::int64_t open = 0;
      do {
        r.ReadShortString();  // the object's name
        while (!r.EndOfList()) {
          r.ReadShortString();
          r.SkipValue();
        }
        r.ReadListEnd();
        ++open;
        while (open > 0 && r.EndOfList()) {
          r.ReadListEnd();
          --open;
        }
        if (open > 0) r.ReadShortString();  // the next child's class
      } while (open > 0);
      ++count;
    }
  } catch (const Exception&) {
    // Counted as far as the stream goes.
  }
  return count;
}

std::unique_ptr<TChildWindow> ReadDocument(TStreamReader& r, PlanHost& host) {
  r.ReadSignature();
  const std::string className = r.ReadShortString();
  if (className == MatrixClassName) return ReadMatrix(r, className);
  if (className == PlanClassName) return ReadPlan(r, className, host);
  ClassNotFound(className);
}

}  // namespace zv
