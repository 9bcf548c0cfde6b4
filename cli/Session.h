#pragma once
// One run of the terminal tool: the main-window model with the tool's
// desktop, and one method per option. Every method does what the desktop
// program does for the same gesture or command, through the same model
// calls, after the same idle pass.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DialogItems.h"
#include "MainUnit/Workbench.h"
#include "Options.h"
#include "ToolDesktop.h"

namespace zv::cli {

// A failure of the tool itself (not a message of the program): the run ends
// with exit status 1 and the text on standard error.
struct ToolError {
  std::string message;
};

// The largest protocol file --protocol-html reads.
inline constexpr std::size_t MaxProtocolBytes = std::size_t{64} << 20;

enum class PrintFormat { Grid, Tsv, Fraction, Protocol, Latex, Html };

class Session {
 public:
  Session(std::ostream& out, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Runs the actions in order; the exit status.
  int Run(const std::vector<Action>& actions);

  Tsimply& Frame() { return *frame_; }
  ToolDesktop& Desk() { return desktop_; }

  // ---- documents and steps ----
  void OpenTable(const std::string& nameAndFile);  // -m NAME=FILE
  void Clipboard(const std::string& path);         // --clipboard FILE
  void Step(const std::string& step);              // -e STEP
  void OpenPlan(const std::string& nameAndFile);   // --plan NAME=FILE
  void InitSteps(const std::string& count);        // --init N
  void PrintFormula(const std::string& formula);   // -p
  void Expect(const std::string& nameAndFile);     // --expect NAME=FILE
  void PrintWindow(const std::string& name);       // -s NAME, -s . (the active window)
  void SetFormat(const std::string& format);       // --format
  void SetArchiveBudget(const std::string& mib);   // --archive-budget MIB

  // ---- document files ----
  void OpenFile(const std::string& path);  // -o FILE: the open command with FILE chosen
  void Save(const std::string& name);      // --save NAME: the save command on NAME
  void SaveAll(const std::string& path);   // --save-all FILE: save all with FILE chosen
  // --recover FOLDER: the workspaces programs that went down left in the
  // recovery folder, read as the desktop program restores them
  void Recover(const std::string& folder);

  // ---- the new-matrix dialog ----
  void Dialog(const std::string& items);  // --dialog ITEMS
  void New(const std::string& header);    // --new HEADER
  // ---- the insert/delete lines dialog ----
  void Lines(const std::string& countAndSide);  // --lines COUNT[,after|before]

  // ---- windows and gestures ----
  void ActivateWindow(const std::string& name);  // -a NAME
  void View(const std::string& kind);            // --view left|right|trnsf
  void Focus(const std::string& cell);           // --focus ROW,COL
  void DoubleClick(const std::string& cell);     // --double-click ROW,COL (0: a header)
  void Select(const std::string& block);         // --select LEFT,TOP,RIGHT,BOTTOM
  void MarkRow(const std::string& lines);        // --mark-row N, N+, A-B, A-B+
  void MarkCol(const std::string& lines);        // --mark-col
  void Unmark(const std::string&);               // --unmark
  void Type(const std::string& text);            // --type TEXT
  void MoveRow(const std::string& fromTo);       // --move-row FROM,TO
  void MoveCol(const std::string& fromTo);       // --move-col FROM,TO

  // ---- commands and answers ----
  void Command(const std::string& name);       // -c NAME
  void QueueAnswers(const std::string& list);  // --answer LIST

  // ---- what the desktop shows ----
  void PrintStatus(const std::string&);             // --status
  void PrintCaptions(const std::string&);           // --captions
  void PrintCommands(const std::string&);           // --commands
  void PrintMarks(const std::string&);              // --marks
  void PrintMessages(const std::string&);           // --messages
  void PrintHistory(const std::string&);            // --history
  void GoToHistoryState(const std::string& state);  // --history-go N
  void PrintProtocolHtml(const std::string& path);  // --protocol-html FILE

  // The active window, which must hold a matrix (else a ToolError).
  TMatrix& ActiveMatrix();

 private:
  void Do(const Action& action);
  void Mark(LineKind kind, const std::string& lines);
  void MoveLine(LineKind lines, const std::string& fromTo);
  void RunEnabledCommand(const std::string& name);
  TMatrix* NewDocument(const std::string& caption, std::unique_ptr<TMassiv> store);
  // A new document's name must pass the rule every document's name passes
  // (NameAllowed): "Имя NAME занято или недопустимо" otherwise.
  static void RefuseNewName(const std::string& name);
  void PrintStore(const TMassiv& a);

  std::ostream& out_;
  std::ostream& err_;
  ToolDesktop desktop_;
  Workbench bench_{desktop_};
  Tsimply* frame_ = &bench_.Main();
  std::unique_ptr<TPlan> steps_ = std::make_unique<TPlan>(*frame_);  // the steps of -e
  PrintFormat format_ = PrintFormat::Grid;
  std::vector<DialogItem> dialogItems_;  // for the next new-matrix dialog
  // For the next insert/delete lines dialog: the count as typed and the side
  // entry (0 after, 1 before); none: the dialog as it is offered.
  std::optional<std::pair<std::string, std::int32_t>> linesAnswer_;
  bool quit_ = false;  // Exit1 closed the main window
};

}  // namespace zv::cli
