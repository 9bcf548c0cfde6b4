// How to add a command
// --------------------
// A command is one row in the file of its menu (CommandsFile.cpp,
// CommandsEdit.cpp, CommandsLines.cpp, CommandsTransforms.cpp,
// CommandsMatrix.cpp, CommandsWindow.cpp), placed where its entry stands in
// the menu; a tool button without an entry goes to ButtonOnlyCommands in
// CommandsWindow.cpp. BuildTable below puts the menus together in order. Fill in
// by name what it has: .Name, .Menu, .Tag, .Caption, .Shortcut, .Hint,
// .SeparatorBefore, .Checkable, .InitiallyEnabled/.InitiallyChecked, and for a
// tool button .Button, .ButtonHint, .Panel, .ButtonPosition, .ButtonGroup and
// .Picture. Then its behaviour:
//   .EnabledWhen   bool(const Tsimply&, const TMatrix& active): the idle pass
//                  enables the command by it while a document is active;
//   .CheckedWhen   bool(const TMatrix&): the check mark (a grouped button also
//                  stays down by it);
//   .CaptionNow    std::string(const TMatrix&): a caption that changes;
//   .RunOnDocument void(Tsimply&, TMatrix& active): the work on the active
//                  document (not called when there is none);
//   .Run           void(Tsimply&): work that needs no document.
// Rules and actions are plain functions or captureless lambdas; the work
// itself belongs in the file of its topic (a TMatrix or Tsimply member, or a
// free function declared in that topic's header), the row only calls it. The
// conditions rules are written in are in CommandRows.h. A row without an
// action is "not built": it stays disabled whatever its rule says, so a rule
// may stand before its work exists. Nothing else names a command: the menus,
// the tool bars, the hint line, the idle pass, the terminal tool and the tests
// all read this table (tests/MainUnit/CommandTableTest.cpp checks its rows).

#include "MainUnit/Commands.h"

#include <stdexcept>

#include "MainUnit/CommandRows.h"

namespace zv {

namespace {

Rows BuildTable() {
  Rows table;
  for (Rows (*part)() : {FileCommands, EditCommands, LineCommands, TransformCommands,
                         MatrixCommands, WindowCommands, HelpCommands, ButtonOnlyCommands})
    for (TCommandInfo& row : part()) table.push_back(std::move(row));
  return table;
}

}  // namespace

const std::vector<TMenuInfo>& MenuTable() {
  static const std::vector<TMenuInfo> menus = {
      {"File1", "&Файл", 100, "Работа с файлами"},
      {"Edit1", "&Правка", 200, "Правка и пр."},
      {"Lines1", "&Линии", 300, "Линии - строки или столбцы матрицы"},
      {"Transforms1", "Прео&бразования", 400, "Преобразования текущей матрицы"},
      {"Matrix1", "&Матрица", 500, "Работа с матрицей или планом"},
      {"Window1", "&Окно", 600, "Работа с окнами"},
      {"Help1", "?", 700, ""},
  };
  return menus;
}

const std::vector<TCommandInfo>& CommandTable() {
  static const std::vector<TCommandInfo> table = BuildTable();
  return table;
}

const TCommandInfo* FindCommand(const std::string& name) {
  for (const auto& c : CommandTable())
    if (c.Name == name || (!c.Button.empty() && c.Button == name)) return &c;
  return nullptr;
}

std::size_t CommandIndex(const std::string& name) {
  const TCommandInfo* info = FindCommand(name);
  if (!info) throw std::out_of_range("no command named \"" + name + "\"");
  return static_cast<std::size_t>(info - CommandTable().data());
}

std::string HintForTag(int tag) {
  if (tag == 0) return {};
  for (const auto& m : MenuTable())
    if (m.Tag == tag) return m.Hint;
  for (const auto& c : CommandTable())
    if (c.Tag == tag) return c.Hint;
  return {};
}

}  // namespace zv
