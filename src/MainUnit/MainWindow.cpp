#include "MainUnit/MainWindow.h"

#include <algorithm>
#include <iostream>

#include "Formulas/Calculation.h"
#include "Formulas/Formula.h"
#include "Fund/Desktop.h"
#include "Fund/NumberText.h"
#include "Fund/Text.h"
#include "MainUnit/Clipboard.h"
#include "MainUnit/CommandRows.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Archiv.h"
#include "Plans/PlanState.h"
#include "dialogs/AboutBox.h"
#include "dialogs/InsDelLinesDlg.h"
#include "dialogs/NewWinDlg.h"

namespace zv {

namespace {

// A view shows the document whose caption its own caption names from the
// seventh character on ("Left  ", "Right " and "Trnsf " are six long).
bool ShowsDocument(const TMatrix* view, const TMatrix* document) {
  // The size test must come before compare, which throws out_of_range for a start past the end.
  // "Left  A" matches a document captioned "A"; a null on either side is simply no match, and
  // ViewBelongsToActive relies on that.
  return view && document && view->Caption.size() >= 6 &&
         view->Caption.compare(6, std::string::npos, document->Caption) == 0;
}

std::string SizeText(const TMassiv* m) {
  return m ? std::to_string(m->mRow()) + "," + std::to_string(m->nCol()) : "0,0";
}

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
  // One state is pushed per table row, in table order, because UpdateCommands and CommandState use
  // a command's table index directly as the index into states_.
  for (const auto& c : CommandTable()) {
    TCommandState s;
    // Commands whose work is not there yet stay disabled.
    s.Enabled = c.InitiallyEnabled && c.Built();
    s.Checked = c.InitiallyChecked;
    s.Caption = c.Caption;
    states_.push_back(s);
  }
  SetFrameServices(this);
  // The new-matrix dialog lives as long as the program; new matrices take
  // their sizes and choices from it.
  documentState().NewMatrixDialog = &NewWinDlg();
}

Tsimply::~Tsimply() {
  // Views go first: they show stores of the documents.
  for (TMatrixKind kind : {mkLeft, mkRight, mkTrnsf}) ViewSlot(kind) = nullptr;
  children_.clear();
  // Unregisters only itself: if another frame has been registered since, that one stays in
  // service.
  if (&Frame() == this) SetFrameServices(nullptr);
}

// ---- frame ----

std::vector<TMatrix*> Tsimply::Children() const {
  // Views and the buffer are included, plans are not. The pointers are borrowed and die with their
  // windows.
  std::vector<TMatrix*> list;
  for (const auto& c : children_)
    if (c.document) list.push_back(c.document.get());
  return list;
}

// Keeps activation_ ordered from least to most recently used, each window once. With A, B, C
// listed, activating A gives B, C, A, so closing A makes C active again. A null child clears the
// active window but leaves the history alone.
void Tsimply::Activate(TChildWindow* child) {
  if (child == active_) return;
  active_ = child;
  if (child) {
    activation_.erase(std::remove(activation_.begin(), activation_.end(), child),
                      activation_.end());
    activation_.push_back(child);
  }
  FrameChanged();
}

void Tsimply::ActivateNew(TChildWindow* child) {
  active_ = child;
  activation_.push_back(child);
  FrameChanged();
}

TMatrix* Tsimply::CreateMatrixWindow(TCreateMode mode, TMatrix* source) {
  return CreateMatrixWindow({.Mode = mode, .Source = source});
}

TMatrix* Tsimply::CreateMatrixWindow(TCreationRequest request) {
  // The window is a child of the frame while it is built, as an MDI child is
  // while its creation handler runs: a formula header that names its own
  // document finds it there and is marked recurrent.
  children_.push_back({std::make_unique<TMatrix>(), nullptr});
  TMatrix* raw = children_.back().document.get();
  try {
    raw->FormCreate(std::move(request));
  } catch (...) {
    // The half-built window is looked up by pointer, so the removal does not depend on its entry
    // still being the last one. Activate has not run yet at this point.
    children_.erase(std::find_if(children_.begin(), children_.end(), [raw](const Child& child) {
      return child.document.get() == raw;
    }));
    throw;
  }
  Activate(raw);
  // Activate returns early, without a notification, when the window is already active; this call
  // makes sure the frame hears of the new child anyway.
  FrameChanged();
  return raw;
}

TMatrix* Tsimply::AddChild(std::unique_ptr<TMatrix> child) {
  TMatrix* raw = child.get();
  children_.push_back({std::move(child), nullptr});
  ActivateNew(raw);
  return raw;
}

// Closes a window if it agrees: any answer other than caFree from FormClose leaves it in the list.
// A pointer that is not a current child is ignored.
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
  // Ownership moves to a local, so the entry can leave the list while the window itself lives
  // until the method returns; its name and waiting plan are still read below, and Forget still
  // receives a valid address.
  std::unique_ptr<TMatrix> closing = std::move(at->document);
  children_.erase(at);
  // A plan waiting for this document could never go on.
  if (closing->HasWaitingPlan() && planState().StopMarker == UpperAscii(closing->Name()))
    planState().StopMarker.clear();
  Forget(child);
}

// Drops the window from the history before choosing a successor, so back() cannot return the
// window being closed. If another window was active, it stays active; with an empty history the
// active pointer becomes null.
void Tsimply::Forget(TChildWindow* child) {
  activation_.erase(std::remove(activation_.begin(), activation_.end(), child), activation_.end());
  if (active_ == child) active_ = activation_.empty() ? nullptr : activation_.back();
  FrameChanged();
}

// ---- services ----

TMatrix*& Tsimply::ViewSlot(TMatrixKind kind) {
  // Returns a reference so that callers can assign the slot. Any kind other than mkLeft and
  // mkRight lands on the transposed slot, so pass only the three view kinds; View, in contrast,
  // answers null for other kinds.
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
  // Closing a view ends here, which also stops the recursion when the loop below closes views
  // through CloseChild.
  if (closing.Kind != mkOrdinary && closing.Kind != mkBuffer) return;
  // The views of the closing document go with it: they show its stores. (They
  // are recognised by their caption, which names the document they show.)
  for (TMatrixKind kind : {mkLeft, mkRight, mkTrnsf}) {
    TMatrix* view = ViewSlot(kind);
    if (ShowsDocument(view, &closing)) {
      // The slot is emptied before the close, so View no longer hands out this window while it is
      // being destroyed.
      ViewSlot(kind) = nullptr;
      CloseChild(view);
    }
  }
}

void Tsimply::RefreshView(TMatrixKind kind) {
  if (TMatrix* view = View(kind)) view->RefreshGrid(TGridRefresh::Reshape);
}

void Tsimply::SetViewStore(TMassiv* store, TMatrixKind kind) {
  // Also serves as the null check: it is false when the slot is empty, so the view can be used
  // below without another test.
  if (!ViewBelongsToActive(kind)) return;
  TMatrix* view = View(kind);
  view->ShowStore(store);
  if (!store) view->ShowNone();
}

// Finds the first ordinary matrix or buffer, in child order, whose caption carries the name; views
// and plans are passed over. Just one trailing mark is dropped: "A%" looks for "A", but "A%{"
// looks for "A%".
TMatrix* Tsimply::FindMatrixByName(const std::string& name) {
  std::string_view wanted = name;
  if (!wanted.empty() && (wanted.back() == '%' || wanted.back() == '{' || wanted.back() == '}'))
    wanted.remove_suffix(1);
  for (const auto& c : children_) {
    TMatrix* d = c.document.get();
    if (d && (d->Kind == mkOrdinary || d->Kind == mkBuffer) && HeaderNamed(d->Caption, wanted))
      return d;
  }
  return nullptr;
}

// With a window given, its own name is tested against the other children and the name argument is
// ignored. Without one, the name is taken from the argument and no child is exempt.
bool Tsimply::NameInUse(const TMatrix* window, const std::string& name) {
  return NameTaken(window, window ? window->Name() : HeaderName(name));
}

// Unlike FindMatrixByName, this compares every child, plans and views included.
bool Tsimply::NameTaken(const TChildWindow* except, const std::string& wanted) const {
  for (const auto& c : children_)
    if (c.Window() != except && HeaderNamed(c.Window()->Caption, wanted)) return true;
  return false;
}

void Tsimply::PutToBuffer(std::unique_ptr<TMassiv> store, TBufferOptions options) {
  if (!buffer_ || !store) return;
  TMassiv& s = *store;
  buffer_->SetBufferStore(std::move(store));
  buffer_->IntMatrix = options.Integer;
  buffer_->Simetric = options.Symmetric;
  buffer_->SimplMet = options.Simplex;
  buffer_->SetAutoWidth(options.AutoWidth);
  buffer_->RefreshGrid(TGridRefresh::Reshape);
  if (s.nCol() == 1) buffer_->SGrid.SetRow(options.Focus);
  if (s.mRow() == 1) buffer_->SGrid.SetCol(options.Focus);
  if (options.ExportText) Desktop().SetClipboardText(ClipboardExportText(s));
}

std::optional<TLineCount> Tsimply::InsDelLinesDialog(TLineEdit edit, LineKind lines,
                                                     std::int32_t line) {
  return ShowInsDelLinesDialog(edit, lines, line);
}

bool Tsimply::AnyUnsaved() const {
  return std::any_of(children_.begin(), children_.end(), [](const Child& c) {
    // Changes in views and the buffer do not count as unsaved. An entry without a matrix must hold
    // a plan, since it is dereferenced unchecked.
    return c.document ? c.document->Kind == mkOrdinary && c.document->Modified : c.plan->Modified;
  });
}

// ---- views ----

bool Tsimply::ViewBelongsToActive(TMatrixKind kind) const {
  return ShowsDocument(View(kind), ActiveChild());
}

void Tsimply::CloseView(TMatrixKind kind) {
  if (TMatrix* view = View(kind)) CloseChild(view);
}

// Works as a toggle for the active matrix: its own transposed view is closed, while one belonging
// to another document is replaced.
void Tsimply::TransfMatrix() {
  if (ViewBelongsToActive(mkTrnsf)) {
    CloseView(mkTrnsf);
    return;
  }
  CloseView(mkTrnsf);
  // Asked only after the close, because the closed view may itself have been the active window,
  // and Forget then picks another.
  TMatrix* source = ActiveChild();
  trnsfView_ = CreateMatrixWindow(crTrnsfView, source);
}

// The shown flag belongs to the document, but the view slot is shared by the whole frame, so
// switching a factor on may have to replace another document's view. An active matrix is a
// precondition.
void Tsimply::ToggleFactorView(TMatrixKind kind) {
  const bool left = kind == mkLeft;
  TMatrix* source = ActiveChild();
  bool& shown = left ? source->LeftShown : source->RightShown;
  shown = !shown;
  State(left ? "LeftFactor" : "RightFactor").Checked = shown;
  if (!shown) {
    CloseView(kind);
    return;
  }
  if (ViewBelongsToActive(kind)) return;
  CloseView(kind);
  TMatrix* view = CreateMatrixWindow(left ? crLeftView : crRightView, source);
  ViewSlot(kind) = view;
}

void Tsimply::LeftFactor() { ToggleFactorView(mkLeft); }
void Tsimply::RightFactor() { ToggleFactorView(mkRight); }

// ---- idle pass ----

std::vector<std::string>& Tsimply::HeaderList() { return NewWinDlg().HeaderList; }

void Tsimply::AppIdle() {
  try {
    if (!buffer_) {
      buffer_ = CreateMatrixWindow(crBuffer);
      FormActivate();
      NewWinDlg().FillStartHeaders();
    }
  } catch (const std::exception& e) {
    ReportIdleFault(e);
  }
  UpdateCommands();
  try {
    if (const TMatrix* d = ActiveChild()) {
      status_ = FillStatusTexts(*d);
      statusPanelShown_ = true;
    } else if (const TPlan* plan = ActivePlan()) {
      statusPanelShown_ = false;
      hintLine_ = plan->StatusLine();
    } else {
      status_ = TStatusTexts{};
    }
    // A clipboard text that was not taken is told on the hint line, over the
    // status panel, until the user goes on.
    if (!clipboardNotice_.empty()) {
      statusPanelShown_ = false;
      hintLine_ = clipboardNotice_;
    }
  } catch (const std::exception& e) {
    ReportIdleFault(e);
  }
}

void Tsimply::ReportIdleFault(const std::exception& fault) {
  // A matrix error would otherwise leave its abandon flag for the next command.
  MatrixErrorHandled();
  if (idleFaultReported_) return;
  idleFaultReported_ = true;
  std::cerr << "zelvanor: ошибка фонового прохода (сообщается один раз): " << fault.what() << "\n";
}

void Tsimply::FormActivate() {
  if (!buffer_) return;
  const auto text = Desktop().ClipboardText();
  // An empty clipboard holds no table (not even the empty one): the buffer
  // keeps its matrix.
  if (!text || text->empty()) return;
  TClipboardReading reading = ReadClipboardMatrix(*text);
  if (!reading.Store) {
    if (*text != refusedClipboard_) {
      refusedClipboard_ = *text;
      clipboardNotice_ = reading.Refusal;
    }
    return;
  }
  refusedClipboard_.clear();
  clipboardNotice_.clear();
  auto store = std::move(reading.Store);
  if (buffer_->Massiv() && store->SameAs(*buffer_->Massiv())) return;
  PutToBuffer(std::move(store), {.AutoWidth = true, .ExportText = false});
}

TStatusTexts Tsimply::FillStatusTexts(const TMatrix& d) const {
  TStatusTexts t;
  const std::int32_t r = d.SGrid.Row(), c = d.SGrid.Col();
  t.Label1 = std::to_string(r) + "," + std::to_string(c);
  t.Label2 = SizeText(d.Massiv());
  t.Label3 = SizeText(buffer_ ? buffer_->Massiv() : nullptr);
  Real v;
  // Grid cells count from 1 here; a cursor outside the matrix, or a missing store, leaves v as
  // constructed.
  if (const TMassiv* m = d.Massiv(); m && r >= 1 && r <= m->mRow() && c >= 1 && c <= m->nCol())
    v = m->Element(r, c);
  std::string fraction = fractionMode_ ? FractionText(v) : std::string();
  // An empty fraction text, whether from the mode being off or from FractionText itself, falls
  // back to the exponent form.
  t.Label4 = fraction.empty() ? ExponentText(v, ElementDigits()) : fraction;
  // Unset flags add a space to hold their place, but the formula letter is added only when there
  // is a formula. Edit mode, integer, unmodified, formula at rcCalc and no protocol give "EI F ".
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

// The hint replaces the status panel until an idle pass with an active matrix shows the panel
// again.
void Tsimply::MenuSelectHint(int tag) {
  statusPanelShown_ = false;
  hintLine_ = HintForTag(tag);
}

// ---- commands ----

const TCommandState& Tsimply::CommandState(const std::string& name) const {
  return states_[CommandIndex(name)];
}

// A plan goes by its own rules; with neither plan nor matrix active only the open filter is
// updated and the command states keep their last values. A command without a given rule likewise
// keeps that part of its state.
void Tsimply::UpdateCommands() {
  openFilter_ = children_.size() > 1 ? mainmsg::OpenFilterSingle : mainmsg::OpenFilterAll;
  if (const TPlan* plan = ActivePlan()) return UpdateCommandsForPlan(*plan);
  if (!ActiveChild()) return;
  const TMatrix& d = *ActiveChild();
  const auto& table = CommandTable();
  for (std::size_t k = 0; k < table.size(); ++k) {
    const TCommandInfo& c = table[k];
    TCommandState& s = states_[k];
    // The try sits inside the loop, so one failing rule disables its own command and the remaining
    // ones are still updated.
    try {
      if (c.EnabledWhen) s.Enabled = c.BuiltForDocument() && c.EnabledWhen(*this, d);
      if (c.CheckedWhen) {
        s.Checked = c.CheckedWhen(d);
        // Tool buttons of a group show whether their mode is on.
        if (c.ButtonGroup != 0) s.Down = s.Checked;
      }
      if (c.CaptionNow) s.Caption = c.CaptionNow(d);
    } catch (const std::exception& e) {
      if (c.EnabledWhen) s.Enabled = false;
      ReportIdleFault(e);
    }
  }
}

void Tsimply::TogglePanelCom() {
  panelComVisible_ = !panelComVisible_;
  State("MnPanelCom").Checked = panelComVisible_;
}

void Tsimply::TogglePanelTransforms() { panelTransformsVisible_ = !panelTransformsVisible_; }

bool Tsimply::RunCommand(const std::string& name) {
  const TCommandInfo* info = FindCommand(name);
  if (!info || info->DesktopWork != TDesktopWork::None) return false;
  DropClipboardNotice();
  try {
    if (TPlan* plan = ActivePlan(); plan && info->RunOnPlan) {
      info->RunOnPlan(*this, *plan);
      // The command's own check mark changes at once, not at the next pass.
      if (info->CheckedForPlan && ActivePlan() == plan) {
        TCommandState& s = State(info->Name);
        s.Checked = info->CheckedForPlan(*plan);
        if (info->ButtonGroup != 0) s.Down = s.Checked;
      }
    } else if (info->Run)
      info->Run(*this);
    else if (info->RunOnDocument && ActiveChild() &&
             // A rule that no longer holds (a button not brought up to date
             // yet) makes the command do nothing, silently.
             (!info->EnabledWhen || info->EnabledWhen(*this, *ActiveChild())))
      info->RunOnDocument(*this, *ActiveChild());
  } catch (const std::exception& e) {
    MyHandleException(e);
  }
  return true;
}

void Tsimply::CalcFormula(TMatrix& document) {
  if (!document.Formula) return;
  try {
    Calculate(*document.Formula, cmMatrix);
  } catch (const EMatrixError& e) {
    // Shown here in a plain box; the document keeps its matrix and its grid.
    MatrixErrorHandled();
    Desktop().ShowMessage(MessageKind::Plain, ApplicationTitle, e.what());
    return;
  }
  document.RefreshGrid(TGridRefresh::Reshape);
}

// ---- errors and quitting ----

void Tsimply::MyHandleException(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error)) return;  // the silent abort shows nothing
  Desktop().ShowMessage(MessageKind::Error, ApplicationTitle, std::string(error.what()) + ".");
  // The command is abandoned; nothing else is shown.
  if (dynamic_cast<const EMatrixError*>(&error)) MatrixErrorHandled();
}

// Quitting is allowed at once when nothing is unsaved; otherwise the answer to the warning
// decides.
bool Tsimply::FormCloseQuery() {
  if (!AnyUnsaved()) return true;
  return Desktop().ShowMessage(MessageKind::Warning, ApplicationTitle, mainmsg::QuitUnsaved);
}

}  // namespace zv
