// The rows of the File menu (see "How to add a command" in Commands.cpp).

#include "MainUnit/CommandRows.h"
#include "MainUnit/FileCommands.h"
#include "MainUnit/MainWindow.h"
#include "Mass2D/Errors.h"
#include "Matrixs/Matrix.h"
#include "dialogs/ChDir.h"

namespace zv {

// Protocol1 is the only row here that works through RunOnDocument and the only one without a plan
// rule, so it is off while a plan is active. The others act through the frame, or, for Exit1,
// through DesktopWork, which alone is enough to make the row count as built.
Rows FileCommands() {
  // Rows that are open to both kinds of child pair AnyDocument with AnyPlan: with the document
  // rule alone they would be disabled for a plan.
  return {
      {.Name = "Open1",
       .Menu = "File1",
       .Tag = 101,
       .Caption = "&Открыть...",
       .Hint = "Открыть файл с матрицами и/или планами",
       .Button = "LoadSB",
       .ButtonHint = "Открыть",
       .Panel = TPanel::Com,
       .ButtonPosition = 52,
       .Picture = {"document-open", "document-open"},
       .EnabledWhen = AnyDocument,
       .Run = Open1Click,
       .EnabledForPlan = AnyPlan},
      {.Name = "Save1",
       .Menu = "File1",
       .Tag = 102,
       .Caption = "Со&хранить",
       .Hint = "Сохранить текущую матрицу (план) в файле",
       .EnabledWhen =
           [](const Tsimply& w, const TMatrix& d) {
             // More than one child is required: with ChildCount() 1 the entry stays off even if
             // the document is modified, with 2 it follows Modified. The plan rule below has no
             // counterpart of OwnMatrix, which only sorts out the matrix views.
             return w.ChildCount() > 1 && OwnMatrix(d) && d.Modified;
           },
       .Run = Save1Click,
       .EnabledForPlan = [](const Tsimply& w,
                            const TPlan& p) { return w.ChildCount() > 1 && p.Modified; }},
      {.Name = "SaveAll",
       .Menu = "File1",
       .Tag = 103,
       .Caption = "Сохранить &все...",
       .Hint = "Сохранить все матрицы и планы в файле",
       .Button = "SaveAllSB",
       .ButtonHint = "Сохранить как..",
       .Panel = TPanel::Com,
       .ButtonPosition = 77,
       .Picture = {"document-save-all", "document-save"},
       .EnabledWhen = [](const Tsimply& w, const TMatrix&) { return w.AnyUnsaved(); },
       .Run = SaveAllClick,
       .EnabledForPlan = [](const Tsimply& w, const TPlan&) { return w.AnyUnsaved(); }},
      {.Name = "ChDirect",
       .Menu = "File1",
       .Tag = 104,
       .Caption = "Смена &директории...",
       .Hint = "Сменить директорию",
       .EnabledWhen = AnyDocument,
       .Run = [](Tsimply&) { ShowChDirDialog(); },
       .EnabledForPlan = AnyPlan},
      {.Name = "Protocol1",
       .Menu = "File1",
       .Tag = 106,
       .Caption = "&Протокол работы",
       .Hint = "Вкл/выкл запись состояний матрицы в файл протокола",
       .SeparatorBefore = true,
       .Checkable = true,
       .InitiallyEnabled = false,
       .EnabledWhen = [](const Tsimply&, const TMatrix& d) { return OwnMatrix(d); },
       .CheckedWhen = [](const TMatrix& d) { return d.Protocol; },
       .RunOnDocument =
           [](Tsimply&, TMatrix& d) {
             // The file name is needed only for switching on, so a protocol already running can be
             // switched off without one. The test precedes the toggle so that an exception leaves
             // Protocol false.
             if (!d.Protocol && d.ProtocolFileName().empty())
               RaiseMatrixError(matrixmsg::NoProtocolName(d.Caption));
             // CheckedWhen reads this same flag, so the check mark follows at the next idle pass.
             d.Protocol = !d.Protocol;
           }},
      {.Name = "Exit1",
       .Menu = "File1",
       .Tag = 108,
       .Caption = " &Выход     Alt+F4",
       .Hint = "Конец работы программы",
       .SeparatorBefore = true,
       .EnabledWhen = AnyDocument,
       .DesktopWork = TDesktopWork::Quit,
       .EnabledForPlan = AnyPlan},
  };
}

}  // namespace zv
