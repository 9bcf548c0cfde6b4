#include "MainUnit/MainWindow.h"

#include <algorithm>
#include <set>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Fund/Desktop.h"
#include "Fund/NumberText.h"
#include "MainUnit/Clipboard.h"
#include "Mass2D/Context.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Archiv.h"
#include "dialogs/DlgNew.h"
#include "dialogs/Frmabout.h"

namespace zv {

namespace {

// A view shows the document whose caption its own caption names from the
// seventh character on ("Left  ", "Right " and "Trnsf " are six long).
bool ShowsDocument(const TMatrix* view, const TMatrix* document) {
  return view && document && view->Caption.size() >= 6 &&
         view->Caption.compare(6, std::string::npos, document->Caption) == 0;
}

std::string SizeText(const TMassiv* m) {
  return m ? std::to_string(m->mRow()) + "," + std::to_string(m->nCol()) : "0,0";
}

// The commands whose work exists so far; the others stay disabled.
bool Built(const std::string& name) {
  static const std::set<std::string> built = {
      "New2",         "MarkHorLine", "MarkVertLine", "MarkAll",    "PutMatrCap",
      "TransfMatrix", "LeftFactor",  "RightFactor",  "MnPanelCom", "AutoWidthSB",
      "TransPanSB",   "Exit1",       "Tile1",        "Cascade1",   "Close1",
      "ArrangeAll1",  "About1",      "Undo",         "Redo",       "CalcFormula"};
  return built.count(name) > 0;
}

bool InEditMode(const TMatrix& d) { return d.SGrid.HasOption(GridOption::goEditing); }

}  // namespace

const std::array<const char*, 6>& StatusBevelHints() {
  static const std::array<const char*, 6> hints = {
      "(E-Редактирование, I-Целая, M-Модифицировалась, F(ф,f)-Формула, P-Протокол)",
      "(S-Симметрия,  П-Подобие, К-Конгруэнтность)",
      "Текущий элемент",
      "Размер матрицы",
      "Размер буфера",
      "Текущий элемент равен",
  };
  return hints;
}

Tsimply::Tsimply() {
  for (const auto& c : CommandTable()) {
    TCommandState s;
    // Commands whose work is not there yet stay disabled.
    s.Enabled = c.InitiallyEnabled && Built(c.Name);
    s.Checked = c.InitiallyChecked;
    s.Caption = c.Caption;
    states_[c.Name] = s;
  }
  SetFrameServices(this);
  // The new-matrix dialog lives as long as the program; new matrices take
  // their sizes and choices from it.
  context().NewMatrixDialog = &NewWinDlg();
}

Tsimply::~Tsimply() {
  // Views go first: they show stores of the documents.
  for (TMatrixKind kind : {mkLeft, mkRight, mkTrnsf}) ViewSlot(kind) = nullptr;
  children_.clear();
  if (&Frame() == this) SetFrameServices(nullptr);
}

// ---- frame ----

std::vector<TMatrix*> Tsimply::Children() const {
  std::vector<TMatrix*> list;
  for (const auto& c : children_) list.push_back(c.document.get());
  return list;
}

void Tsimply::Activate(TMatrix* child) {
  if (child == active_) return;
  active_ = child;
  if (child) {
    activation_.erase(std::remove(activation_.begin(), activation_.end(), child),
                      activation_.end());
    activation_.push_back(child);
  }
  FrameChanged();
}

TMatrix* Tsimply::CreateMatrixWindow(TCreateMode mode, TMatrix* source) {
  Context& c = context();
  c.CreateMode = mode;
  c.CreateSource = source;
  c.Loading = false;
  // The window is a child of the frame while it is built, as an MDI child is
  // while its creation handler runs: a formula header that names its own
  // document finds it there and is marked recurrent.
  children_.push_back({std::make_unique<TMatrix>()});
  TMatrix* raw = children_.back().document.get();
  try {
    raw->FormCreate();
  } catch (...) {
    children_.erase(std::find_if(children_.begin(), children_.end(), [raw](const Child& child) {
      return child.document.get() == raw;
    }));
    throw;
  }
  Activate(raw);
  FrameChanged();
  return raw;
}

TMatrix* Tsimply::AddChild(std::unique_ptr<TMatrix> child) {
  TMatrix* raw = child.get();
  children_.push_back({std::move(child)});
  Activate(raw);
  FrameChanged();
  return raw;
}

void Tsimply::CloseChild(TMatrix* child) {
  const auto it = std::find_if(children_.begin(), children_.end(),
                               [&](const Child& c) { return c.document.get() == child; });
  if (it == children_.end()) return;
  if (child->FormClose() != TCloseAction::caFree) {
    FrameChanged();
    return;
  }
  // FormClose may have closed views, so look the child up again.
  const auto at = std::find_if(children_.begin(), children_.end(),
                               [&](const Child& c) { return c.document.get() == child; });
  std::unique_ptr<TMatrix> closing = std::move(at->document);
  children_.erase(at);
  activation_.erase(std::remove(activation_.begin(), activation_.end(), child), activation_.end());
  if (active_ == child) active_ = activation_.empty() ? nullptr : activation_.back();
  FrameChanged();
}

// ---- services ----

TMatrix*& Tsimply::ViewSlot(TMatrixKind kind) {
  return kind == mkLeft ? leftView_ : kind == mkRight ? rightView_ : trnsfView_;
}

TMatrix* Tsimply::View(TMatrixKind kind) const {
  return kind == mkLeft    ? leftView_
         : kind == mkRight ? rightView_
         : kind == mkTrnsf ? trnsfView_
                           : nullptr;
}

void Tsimply::ViewClosed(TMatrix& closing) {
  for (TMatrixKind kind : {mkLeft, mkRight, mkTrnsf})
    if (ViewSlot(kind) == &closing) ViewSlot(kind) = nullptr;
  if (closing.Kind != mkOrdinary && closing.Kind != mkBuffer) return;
  // The views of the closing document go with it: they show its stores. (They
  // are recognised by their caption, which names the document they show.)
  for (TMatrixKind kind : {mkLeft, mkRight, mkTrnsf}) {
    TMatrix* view = ViewSlot(kind);
    if (ShowsDocument(view, &closing)) {
      ViewSlot(kind) = nullptr;
      CloseChild(view);
    }
  }
}

void Tsimply::RefreshView(TMatrixKind kind) {
  if (TMatrix* view = View(kind)) view->RefreshGrid(true);
}

void Tsimply::SetViewStore(TMassiv* store, TMatrixKind kind) {
  if (!ViewBelongsToActive(kind)) return;
  TMatrix* view = View(kind);
  view->ShowStore(store);
  if (!store) view->ShowNone();
}

TMatrix* Tsimply::FindMatrixByName(const std::string& name) {
  std::string_view wanted = name;
  if (!wanted.empty() && (wanted.back() == '%' || wanted.back() == '{' || wanted.back() == '}'))
    wanted.remove_suffix(1);
  for (const auto& c : children_) {
    TMatrix* d = c.document.get();
    if ((d->Kind == mkOrdinary || d->Kind == mkBuffer) && HeaderNamed(d->Caption, wanted)) return d;
  }
  return nullptr;
}

bool Tsimply::NameInUse(const TMatrix* window, const std::string& name) {
  const std::string wanted = window ? window->Name() : HeaderName(name);
  for (const auto& c : children_)
    if (c.document.get() != window && HeaderNamed(c.document->Caption, wanted)) return true;
  return false;
}

void Tsimply::PutToBuffer(std::unique_ptr<TMassiv> store, std::int32_t focus, bool integer,
                          bool symmetric, bool noExport, bool simplex, bool autoWidth) {
  if (!buffer_ || !store) return;
  TMassiv& s = *store;
  buffer_->SetBufferStore(std::move(store));
  buffer_->IntMatrix = integer;
  buffer_->Simetric = symmetric;
  buffer_->SimplMet = simplex;
  buffer_->SetAutoWidth(autoWidth);
  buffer_->RefreshGrid(true);
  if (s.nCol() == 1) buffer_->SGrid.SetRow(focus);
  if (s.mRow() == 1) buffer_->SGrid.SetCol(focus);
  if (!noExport) Desktop().SetClipboardText(ClipboardExportText(s));
}

bool Tsimply::AnyUnsaved() const {
  return std::any_of(children_.begin(), children_.end(), [](const Child& c) {
    return c.document->Kind == mkOrdinary && c.document->Modified;
  });
}

// ---- views ----

bool Tsimply::ViewBelongsToActive(TMatrixKind kind) const {
  return ShowsDocument(View(kind), active_);
}

void Tsimply::CloseView(TMatrixKind kind) {
  if (TMatrix* view = View(kind)) CloseChild(view);
}

void Tsimply::TransfMatrix() {
  if (ViewBelongsToActive(mkTrnsf)) {
    CloseView(mkTrnsf);
    return;
  }
  CloseView(mkTrnsf);
  TMatrix* source = active_;
  trnsfView_ = CreateMatrixWindow(crTrnsfView, source);
}

void Tsimply::ToggleFactorView(TMatrixKind kind) {
  const bool left = kind == mkLeft;
  bool& shown = left ? active_->LeftShown : active_->RightShown;
  shown = !shown;
  states_[left ? "LeftFactor" : "RightFactor"].Checked = shown;
  if (!shown) {
    CloseView(kind);
    return;
  }
  if (ViewBelongsToActive(kind)) return;
  CloseView(kind);
  TMatrix* source = active_;
  TMatrix* view = CreateMatrixWindow(left ? crLeftView : crRightView, source);
  ViewSlot(kind) = view;
}

void Tsimply::LeftFactor() { ToggleFactorView(mkLeft); }
void Tsimply::RightFactor() { ToggleFactorView(mkRight); }

// ---- idle pass ----

std::vector<std::string>& Tsimply::HeaderList() { return NewWinDlg().HeaderList; }

void Tsimply::AppIdle() {
  if (!buffer_) {
    buffer_ = CreateMatrixWindow(crBuffer);
    FormActivate();
    NewWinDlg().FillStartHeaders();
  }
  UpdateCommands();
  if (active_) {
    status_ = FillStatusTexts(*active_);
    statusPanelShown_ = true;
  } else {
    status_ = TStatusTexts{};
  }
}

void Tsimply::FormActivate() {
  if (!buffer_) return;
  const auto text = Desktop().ClipboardText();
  // An empty clipboard holds no table (not even the empty one): the buffer
  // keeps its matrix.
  if (!text || text->empty()) return;
  auto store = ClipboardMatrix(*text);
  if (!store) return;
  if (buffer_->Massiv() && store->SameAs(*buffer_->Massiv())) return;
  PutToBuffer(std::move(store), 1, false, false, true, false, true);
}

TStatusTexts Tsimply::FillStatusTexts(const TMatrix& d) const {
  TStatusTexts t;
  const std::int32_t r = d.SGrid.Row(), c = d.SGrid.Col();
  t.Label1 = std::to_string(r) + "," + std::to_string(c);
  t.Label2 = SizeText(d.Massiv());
  t.Label3 = SizeText(buffer_ ? buffer_->Massiv() : nullptr);
  Real v;
  if (const TMassiv* m = d.Massiv(); m && r >= 1 && r <= m->mRow() && c >= 1 && c <= m->nCol())
    v = m->Element(r, c);
  std::string fraction = fractionMode_ ? FractionText(v) : std::string();
  t.Label4 = fraction.empty() ? ExponentText(v, ElementDigits()) : fraction;
  t.Label5 += InEditMode(d) ? "E" : " ";
  t.Label5 += d.IntMatrix ? "I" : " ";
  t.Label5 += d.Modified ? "M" : " ";
  if (d.Formula) {
    if (d.RegCalc == rcNoCalc) t.Label5 += "f";
    if (d.RegCalc == rcQueryCalc) t.Label5 += "ф";
    if (d.RegCalc == rcCalc) t.Label5 += "F";
  }
  t.Label5 += d.Protocol ? "P" : " ";
  if (d.Simetric) t.Label7 += "S";
  if (d.SimilarityTransform) t.Label7 += "П";
  if (d.CongruenceTransform) t.Label7 += "K";
  return t;
}

void Tsimply::MenuSelectHint(int tag) {
  statusPanelShown_ = false;
  hintLine_ = HintForTag(tag);
}

// ---- commands ----

const TCommandState& Tsimply::CommandState(const std::string& name) const {
  static const TCommandState none;
  const TCommandInfo* info = FindCommand(name);
  if (!info) return none;
  const auto it = states_.find(info->Name);
  return it == states_.end() ? none : it->second;
}

void Tsimply::SetState(const std::string& name, bool enabled) {
  states_[name].Enabled = Built(name) && enabled;
}

void Tsimply::UpdateCommands() {
  openFilter_ = children_.size() > 1 ? mainmsg::OpenFilterSingle : mainmsg::OpenFilterAll;
  if (!active_) return;
  const TMatrix& d = *active_;
  const bool O = d.Kind == mkOrdinary || d.Kind == mkBuffer;
  const bool W = d.RegCalc == rcNoFormula || d.RecurentFormula;
  const bool N = !InEditMode(d);
  const bool R = !d.IntMatrix;

  for (const char* name :
       {"MarkHorLine", "MarkVertLine", "MarkAll", "PutMatrCap", "DrawMatrParam", "AutoWidthSB"})
    SetState(name, true);  // any matrix document
  SetState("LeftFactor", d.LeftViewAllowed());
  SetState("RightFactor", d.RightViewAllowed());
  SetState("TransfMatrix", O);
  SetState("Protocol1", O);
  SetState("InputRegim", O && W);
  SetState("SaveAll", AnyUnsaved());
  SetState("Save1", children_.size() > 1 && O && d.Modified);
  SetState("CalcFormula", d.RegCalc != rcNoFormula);
  SetState("RunPlan", d.RegCalc == rcNoFormula && !d.WaitingPlan.empty());
  SetState("PlanStep", false);
  SetState("PlanBeg", false);
  SetState("Copy1", N && d.Kind != mkBuffer);
  SetState("NegationLine", O && d.NegationAllowed() && N && W);
  SetState("Normline1", O && d.NormaliseAllowed() && N && R && W);
  SetState("Insertlines1", N && d.OneMarked() && O && W);
  SetState("Deletelines1", N && d.OneMarked() && O && W);
  SetState("ZeroByLine1", O && d.GaussAllowed() && N && W);
  for (const char* name : {"AddVect", "SubtVect", "MultiplyVect", "PartitionVect"})
    SetState(name, N && d.TwoOfOneKind() && O);
  SetState("Rotation", N && O && R && (d.RotationAllowed() || d.JacobiAllowed()) && W);
  SetState("Reflection", N && O && R && d.ReflectionAllowed() && W);
  SetState("SwapLines", N && d.SwapAllowed());
  SetState("Transposition", N && O && d.TranspositionAllowed());
  const bool modes =
      d.RegCalc == rcNoFormula && !d.Simetric && O && d.Massiv() && d.Massiv()->IsSquare();
  SetState("SimTransf", modes);
  SetState("CongrTransf", modes);

  states_["Protocol1"].Checked = d.Protocol;
  states_["InputRegim"].Checked = InEditMode(d);
  states_["SimTransf"].Checked = d.SimilarityTransform;
  states_["CongrTransf"].Checked = d.CongruenceTransform;

  auto& undo = states_["Undo"];
  auto& redo = states_["Redo"];
  if (d.Archive) {
    const int position = d.Archive->Position;
    const int later = d.Archive->RedoCount();
    undo.Caption = "&Архив <= (" + std::to_string(position) + ")";
    redo.Caption = "Ар&хив => (" + std::to_string(later) + ")";
    SetState("Undo", N && position > 0);
    SetState("Redo", N && position < d.Archive->Count() - 1);
  } else {
    undo.Caption.clear();
    redo.Caption.clear();
    undo.Enabled = redo.Enabled = false;
  }
  // Tool buttons of a group show whether their mode is on.
  states_["CongrTransf"].Down = d.CongruenceTransform;
  states_["SimTransf"].Down = d.SimilarityTransform;
  states_["InputRegim"].Down = InEditMode(d);
}

bool Tsimply::IsDesktopCommand(const std::string& name) {
  return name == "Tile1" || name == "Cascade1" || name == "ArrangeAll1" || name == "Exit1";
}

bool Tsimply::RunCommand(const std::string& name) {
  const TCommandInfo* info = FindCommand(name);
  if (!info) return false;
  if (IsDesktopCommand(info->Name)) return false;
  try {
    RunCoreCommand(info->Name);
  } catch (const std::exception& e) {
    MyHandleException(e);
  }
  return true;
}

void Tsimply::RunCoreCommand(const std::string& name) {
  if (name == "New2") {
    CreateMatrixWindow(crNewMatrix);
  } else if (name == "MnPanelCom") {
    panelComVisible_ = !panelComVisible_;
    states_["MnPanelCom"].Checked = panelComVisible_;
  } else if (name == "TransPanSB") {
    panelTransformsVisible_ = !panelTransformsVisible_;
  } else if (name == "About1") {
    ShowAboutBox();
  } else if (!active_) {
    return;
  } else if (name == "MarkHorLine") {
    active_->ToggleMark(false, active_->SGrid.Row(), true, false);
  } else if (name == "MarkVertLine") {
    active_->ToggleMark(true, active_->SGrid.Col(), true, false);
  } else if (name == "MarkAll") {
    active_->MarkAll();
  } else if (name == "PutMatrCap") {
    NewWinDlg().AddHeader(active_->Caption);
  } else if (name == "TransfMatrix") {
    TransfMatrix();
  } else if (name == "LeftFactor") {
    LeftFactor();
  } else if (name == "RightFactor") {
    RightFactor();
  } else if (name == "AutoWidthSB") {
    active_->SetAutoWidth(!active_->AutoWidth);
  } else if (name == "Close1") {
    CloseChild(active_);
  } else if (name == "CalcFormula") {
    CalcFormula();
  } else if (name == "Undo" || name == "Redo") {
    if (active_->Archive) active_->Archive->Step(name == "Undo" ? -1 : 1);
  }
}

void Tsimply::CalcFormula() {
  if (!active_->Formula) return;
  try {
    Calculate(*active_->Formula, cmMatrix);
  } catch (const EMatrixError& e) {
    // Shown here in a plain box; the document keeps its matrix and its grid.
    context().AbortAfterShow = false;
    Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, e.what());
    return;
  }
  active_->RefreshGrid(true);
}

// ---- errors and quitting ----

void Tsimply::MyHandleException(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error)) return;  // the silent abort shows nothing
  Desktop().ShowMessage(MessageKind::Error, ApplicationTitle, std::string(error.what()) + ".");
  if (dynamic_cast<const EMatrixError*>(&error) && context().AbortAfterShow)
    context().AbortAfterShow = false;  // the command is abandoned; nothing else is shown
}

bool Tsimply::FormCloseQuery() {
  if (!AnyUnsaved()) return true;
  return Desktop().ShowMessage(MessageKind::Warning, ApplicationTitle, mainmsg::QuitUnsaved);
}

}  // namespace zv
