#pragma once
// The main window Tsimply as data: the frame's ordered child windows with the
// active one, the buffer, the three views, the status panel and hint line,
// the command states of the idle pass, the error handler and the quit
// question. The desktop program mirrors this model; the terminal tool and the
// tests drive it directly.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainUnit/Commands.h"
#include "Matrixs/FrameServices.h"
#include "Matrixs/Matrix.h"
#include "Plans/Plan.h"
#include "Plans/PlanHost.h"

namespace zv {

namespace mainmsg {
inline constexpr const char* QuitUnsaved =
    "Информация некоторых матриц несохранена.\r\nЗакончить работу без сохранения?";
// Closing one modified window asks in the quit question's style; %s is the name.
inline constexpr const char* CloseUnsavedMatrix =
    "Матрица %s несохранена.\r\nЗакрыть окно без сохранения?";
inline constexpr const char* CloseUnsavedPlan =
    "План %s несохранен.\r\nЗакрыть окно без сохранения?";
// The open dialog's filters: with only the buffer open, and otherwise.
inline constexpr const char* OpenFilterAll =
    "файл с матрицами (*.mxs)|*.mxs|файл с матрицей (*.mtx)|*.mtx|файл с планом (*.pln)|*.pln";
inline constexpr const char* OpenFilterSingle =
    "файл с матрицей (*.mtx)|*.mtx|файл с планом (*.pln)|*.pln";
}  // namespace mainmsg

// The six texts of the status panel.
struct TStatusTexts {
  std::string Label1;  // focused cell "row,col"
  std::string Label2;  // matrix size "rows,cols"
  std::string Label3;  // buffer size
  std::string Label4;  // focused element's value
  std::string Label5;  // state letters E I M f/ф/F P
  std::string Label7;  // mode letters S П K
  bool operator==(const TStatusTexts&) const = default;
};

// The bevel hints of the status panel, left to right (Label5, Label7, Label1,
// Label2, Label3, Label4) and the "p/q:" check box's hint.
const std::array<const char*, 6>& StatusBevelHints();
inline constexpr const char* FractionCheckCaption = "p/q:";
inline constexpr const char* FractionCheckHint = "Отображение в виде обыкновенной дроби";

class Tsimply : public FrameServices, public PlanHost {
 public:
  // FormCreate: installs itself as the documents' frame.
  Tsimply();
  ~Tsimply() override;
  Tsimply(const Tsimply&) = delete;
  Tsimply& operator=(const Tsimply&) = delete;

  // ---- frame ----
  // The matrix documents among the child windows, in the frame's child order
  // (creation order).
  std::vector<TMatrix*> Children() const;
  // Every child window, documents and plans, in child order, and their count.
  std::vector<TChildWindow*> Windows() const;
  std::size_t ChildCount() const { return children_.size(); }
  std::vector<TPlan*> Plans() const;
  // The active child window, and the same as a matrix document or a plan
  // (none when it is of the other kind).
  TChildWindow* ActiveWindow() const { return active_; }
  TMatrix* ActiveChild() const { return dynamic_cast<TMatrix*>(active_); }
  TPlan* ActivePlan() const { return dynamic_cast<TPlan*>(active_); }
  void Activate(TChildWindow* child);
  // Creates a matrix window from a creation request and makes it the active
  // child. Errors propagate; no window remains.
  TMatrix* CreateMatrixWindow(TCreationRequest request);
  // The same for a request of that mode and source (not loading).
  TMatrix* CreateMatrixWindow(TCreateMode mode, TMatrix* source = nullptr);
  // Adds a window built elsewhere (a document read from a file) and activates it.
  TMatrix* AddChild(std::unique_ptr<TMatrix> child);
  // Closes a child as its close box does: the buffer only minimises.
  void CloseChild(TMatrix* child);
  // The new-plan command: PlanLoading off, the name asked, the plan active.
  // Cancelling raises "Отказ от создания плана"; no window remains.
  TPlan* CreatePlanWindow();
  // Adds a plan built elsewhere (read from a file) and activates it.
  TPlan* AddPlan(std::unique_ptr<TPlan> plan);
  void ClosePlan(TPlan* plan);
  // Closes any child window as its close box does.
  void CloseWindow(TChildWindow* child);
  // A close the user asked for (the close command, a window's close button or
  // its system menu): a window whose unsaved work would be lost asks first,
  // and Cancel leaves it as it was. Closes made by the program (views going
  // with their document, a plan's "MD" key, quitting) use CloseChild or
  // ClosePlan and never ask.
  void CloseAsked(TChildWindow* child);
  // Whether closing the window would lose unsaved work: a modified plan, or a
  // modified ordinary document that its header cannot simply recompute.
  static bool LosesWorkOnClose(const TChildWindow& child);
  // Grows with every change of the child list, the active child or a window state.
  std::uint64_t FrameRevision() const { return frameRevision_; }
  void FrameChanged() { ++frameRevision_; }

  // ---- services for the documents (FrameServices) ----
  void ViewClosed(TMatrix& closing) override;
  void RefreshView(TMatrixKind kind) override;
  void SetViewStore(TMassiv* store, TMatrixKind kind) override;
  TMatrix* FindMatrixByName(const std::string& name) override;
  bool NameInUse(const TMatrix* window, const std::string& name) override;
  // The same for a plan window (none: the name alone).
  bool NameInUse(const TPlan* window, const std::string& name) const;
  // The first plan window whose caption's name is the name's, in upper case.
  TPlan* FindPlanByName(const std::string& name) const;
  TMatrix* BufferWindow() override { return buffer_; }
  bool FractionMode() override { return fractionMode_; }
  void PutToBuffer(std::unique_ptr<TMassiv> store, TBufferOptions options) override;
  std::optional<TLineCount> InsDelLinesDialog(TLineEdit edit, LineKind lines,
                                              std::int32_t line) override;

  // ---- services for the plans (PlanHost) ----
  TMatrix* AddStepResult(std::unique_ptr<TMatrix> document, bool minimised) override;
  void ShowDocument(TMatrix& document, bool minimised) override;
  // Only a child window comes to the front (the terminal tool's own plan of
  // steps is none).
  void BringToFront(TMatrix& document) override { ActivateChild(&document); }
  void BringToFront(TPlan& plan) override { ActivateChild(&plan); }
  void CloseDocument(TMatrix& document) override { CloseChild(&document); }
  void LeaveInputModes() override;
  // The desktop's hook between two steps of a run (none: runs go on).
  std::function<bool(TPlan&)> RunHook;
  bool ContinueRun(TPlan& plan) override { return !RunHook || RunHook(plan); }

  // ---- the plan commands ----
  // F7: one step of the plan (the next iteration first when it is finished).
  void PlanStep(TPlan& plan);
  // F8 on a plan: the next iteration when it is finished, then the run.
  void RunPlan(TPlan& plan);
  // F8 on the document a plan waits for: that plan goes on.
  void ResumePlan(TMatrix& waiting);

  void SetFractionMode(bool on) { fractionMode_ = on; }
  bool AnyUnsaved() const;

  // ---- views ----
  TMatrix* View(TMatrixKind kind) const;
  bool ViewBelongsToActive(TMatrixKind kind) const;
  void CloseView(TMatrixKind kind);
  void TransfMatrix();
  void LeftFactor();
  void RightFactor();
  // F9: the document's formula again; matrix errors in a plain box.
  void CalcFormula(TMatrix& document);

  // ---- idle pass and activation ----
  // The first pass creates the buffer, imports the clipboard and fills the
  // header list; every pass recomputes the commands and the status panel.
  void AppIdle();
  // Clipboard import: a table of numbers on the clipboard becomes the buffer.
  // A text that is not taken leaves the buffer as it was; the hint line then
  // says why (once for each new text), until DropClipboardNotice.
  void FormActivate();
  const std::string& ClipboardNotice() const { return clipboardNotice_; }
  // The user did something after the notice (a key, a click, a command).
  void DropClipboardNotice() { clipboardNotice_.clear(); }
  TStatusTexts FillStatusTexts(const TMatrix& document) const;
  // The status panel Panel1 (true) or the hint line Panel2 (false) is shown.
  bool StatusPanelShown() const { return statusPanelShown_; }
  const TStatusTexts& StatusTexts() const { return status_; }
  const std::string& HintLine() const { return hintLine_; }  // Label6
  // The menu entry of that tag is selected in the menu.
  void MenuSelectHint(int tag);
  // The new-matrix dialog's header list.
  std::vector<std::string>& HeaderList();
  // Whether a pass met a fault. A fault there is a programming error: it is
  // reported once, on the standard error stream, never in an error box (the
  // pass runs whenever the program waits, and the box would come back at
  // every pass); the pass goes on with the rest, and a command whose rule
  // failed is disabled.
  bool IdleFaultReported() const { return idleFaultReported_; }

  // ---- commands ----
  // Every command's state from its row's rules and the active document.
  void UpdateCommands();
  // The state of the command of that entry or button name; throws
  // std::out_of_range for a name that is no command.
  const TCommandState& CommandState(const std::string& name) const;
  // The states in the order of CommandTable().
  const std::vector<TCommandState>& CommandStates() const { return states_; }
  const std::string& OpenFilter() const { return openFilter_; }
  bool PanelComVisible() const { return panelComVisible_; }
  bool PanelTransformsVisible() const { return panelTransformsVisible_; }
  void TogglePanelCom();
  void TogglePanelTransforms();
  // Runs a command of the core by its entry or button name; every error goes
  // to MyHandleException. Returns false for an unknown name and for a command
  // the core does not carry out itself (window arrangement, quitting: the
  // desktop's own, TCommandInfo::DesktopWork).
  bool RunCommand(const std::string& name);

  // ---- errors and quitting ----
  // The application error box with the message and a full stop; a matrix
  // error raised with AbortAfterShow then abandons the command silently.
  void MyHandleException(const std::exception& error);
  // Asks before quitting with unsaved documents; true: the program may close.
  bool FormCloseQuery();

 private:
  // One child window: a matrix document or a plan.
  struct Child {
    std::unique_ptr<TMatrix> document;
    std::unique_ptr<TPlan> plan;
    TChildWindow* Window() const {
      return document ? static_cast<TChildWindow*>(document.get()) : plan.get();
    }
  };
  void Forget(TChildWindow* child);
  void ActivateChild(TChildWindow* child);
  // Activates a child just added, which is in no activation order yet: no
  // search of the order, so that adding many children costs each the same.
  void ActivateNew(TChildWindow* child);
  // Whether a child window other than `except` has the name.
  bool NameTaken(const TChildWindow* except, const std::string& wanted) const;
  void UpdateCommandsForPlan(const TPlan& plan);
  TMatrix*& ViewSlot(TMatrixKind kind);
  void ToggleFactorView(TMatrixKind kind);
  TCommandState& State(const std::string& name) { return states_[CommandIndex(name)]; }

  std::vector<Child> children_;
  std::vector<TChildWindow*> activation_;  // most recently active last
  TChildWindow* active_ = nullptr;
  TMatrix* buffer_ = nullptr;
  TMatrix* leftView_ = nullptr;
  TMatrix* rightView_ = nullptr;
  TMatrix* trnsfView_ = nullptr;
  bool fractionMode_ = false;
  bool statusPanelShown_ = true;
  bool idleFaultReported_ = false;
  void ReportIdleFault(const std::exception& fault);
  bool panelComVisible_ = true;
  bool panelTransformsVisible_ = true;
  TStatusTexts status_;
  std::string hintLine_;
  std::string clipboardNotice_;
  // The last clipboard text that was not taken, so that coming back to the
  // program with it still there says nothing new.
  std::string refusedClipboard_;
  std::string openFilter_ = mainmsg::OpenFilterAll;
  std::vector<TCommandState> states_;  // by the row in CommandTable()
  std::uint64_t frameRevision_ = 0;
};

}  // namespace zv
