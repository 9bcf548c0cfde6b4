// The command table is the one place a command is declared: these checks keep
// its rows consistent, so that a row missing a caption, a picture or a rule,
// or a name used twice, fails here instead of showing up as a dead entry.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "MainUnit/Commands.h"
#include "MainUnit/Workbench.h"

namespace zv {
namespace {

TEST(CommandTableTest, EveryRowIsComplete) {
  std::set<std::string> menus;
  for (const TMenuInfo& m : MenuTable()) menus.insert(m.Name);
  std::set<std::string> names;
  std::set<int> tags;
  for (const TMenuInfo& m : MenuTable()) tags.insert(m.Tag);
  for (const TCommandInfo& c : CommandTable()) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(names.insert(c.Name).second) << "name used twice";
    if (!c.Button.empty() && c.Button != c.Name) {
      EXPECT_TRUE(names.insert(c.Button).second) << "button name used twice";
    }
    // An entry of a menu that exists, with a caption; or a tool button.
    if (!c.Menu.empty()) {
      EXPECT_EQ(menus.count(c.Menu), 1u) << c.Menu;
      EXPECT_FALSE(c.Caption.empty());
    } else {
      EXPECT_FALSE(c.Button.empty()) << "neither an entry nor a button";
      EXPECT_EQ(c.CaptionNow, nullptr);
    }
    if (!c.Button.empty()) {
      EXPECT_NE(c.Panel, TPanel::None);
      EXPECT_FALSE(c.ButtonHint.empty());
      EXPECT_STRNE(c.Picture.Icon, "");
    }
    // A tag selects one hint.
    if (c.Tag != 0) {
      EXPECT_TRUE(tags.insert(c.Tag).second) << "tag used twice: " << c.Tag;
    }
    if (!c.Hint.empty()) {
      EXPECT_EQ(HintForTag(c.Tag), c.Hint);
    }
    // A command that does something says when it may be given.
    if (c.Built()) {
      EXPECT_NE(c.EnabledWhen, nullptr) << "built without an enabling rule";
    }
    EXPECT_LE(int(c.Run != nullptr) + int(c.RunOnDocument != nullptr) +
                  int(c.DesktopWork != TDesktopWork::None),
              1)
        << "more than one action";
    if (c.CheckedWhen) {
      EXPECT_TRUE(c.Checkable || c.ButtonGroup != 0);
    }
  }
}

TEST(CommandTableTest, NamesAreLookedUpByEntryOrButtonAndAMisspeltNameFailsLoudly) {
  ASSERT_NE(FindCommand("GaussSB"), nullptr);
  EXPECT_EQ(FindCommand("GaussSB")->Name, "ZeroByLine1");
  EXPECT_EQ(&CommandTable()[CommandIndex("UndoSB")], FindCommand("Undo"));
  EXPECT_EQ(FindCommand("Undo1"), nullptr);
  EXPECT_THROW(CommandIndex("Undo1"), std::out_of_range);
  EXPECT_EQ(HintForTag(0), "");
  EXPECT_EQ(HintForTag(604), "");
  EXPECT_EQ(HintForTag(300), "Линии - строки или столбцы матрицы");

  Workbench bench;
  EXPECT_THROW(bench.Main().CommandState("Undo1"), std::out_of_range);
  EXPECT_FALSE(bench.Main().RunCommand("Undo1"));
  EXPECT_FALSE(bench.Main().RunCommand("Tile1"));  // the desktop arranges its windows itself
}

// A row without an action stays disabled whatever its rule says; the list of
// those rows is what is still to be built.
TEST(CommandTableTest, CommandsNotBuiltStayDisabled) {
  Workbench bench;
  Tsimply& window = bench.Main();
  window.AppIdle();  // the buffer is the active document
  ASSERT_NE(window.ActiveChild(), nullptr);
  std::string notBuilt;
  for (const TCommandInfo& c : CommandTable()) {
    if (c.Built()) continue;
    notBuilt += (notBuilt.empty() ? "" : " ") + c.Name;
    EXPECT_FALSE(window.CommandState(c.Name).Enabled) << c.Name;
  }
  RecordProperty("NotBuilt", notBuilt);
}

}  // namespace
}  // namespace zv
