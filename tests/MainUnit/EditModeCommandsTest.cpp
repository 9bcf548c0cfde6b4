/*
 * Runs edit-mode and protocol commands by name against a 2 by 2 document in a scripted workbench.
 * Each test changes state through RunCommand or directly on the document, then checks the
 * document's fields, the commands' states or the messages collected by the desktop. Command states
 * are read only after AppIdle has followed the change.
 */
#include <gtest/gtest.h>

#include "MainUnit/Workbench.h"
#include "Matrixs/Archiv.h"

namespace zv {
namespace {

class EditModeCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->AppIdle();
    auto store = std::make_unique<TMassiv>(2, 2);
    store->SetElement(1, 1, 1);
    doc = &bench.Document("A", std::move(store));
    window->AppIdle();
  }
  const TCommandState& State(const char* name) { return window->CommandState(name); }

  // Must stay declared before desktop and window, whose initialisers call into it.
  Workbench bench;
  ScriptedDesktop& desktop = bench.Desk();
  Tsimply* window = &bench.Main();
  TMatrix* doc = nullptr;
};

TEST_F(EditModeCommandsTest, EditModeCommandAndItsButtonGroup) {
  window->RunCommand("AutoWidthSB");
  window->AppIdle();
  EXPECT_TRUE(State("AutoWidthSB").Down);
  EXPECT_FALSE(State("InputRegim").Checked);

  window->RunCommand("EditRegSB");  // the button runs the entry's command
  window->AppIdle();
  EXPECT_TRUE(doc->EditMode());
  EXPECT_TRUE(State("InputRegim").Checked);
  EXPECT_TRUE(State("InputRegim").Down);
  EXPECT_FALSE(State("AutoWidthSB").Down);  // at most one button of the group
  // Other ways of changing the matrix wait until edit mode ends.
  EXPECT_FALSE(State("Copy1").Enabled);

  // The test plays both halves of typing: the text in the cell, then the grid's edit handler.
  doc->SGrid.SetCells(1, 1, "5");
  doc->SGridSetEditText(1, 1, "5");
  // The same command that reports edit mode also ends it; the typed 5 then replaces the stored 1.
  window->RunCommand("InputRegim");
  window->AppIdle();
  EXPECT_FALSE(doc->EditMode());
  EXPECT_EQ(doc->Massiv()->Element(1, 1).AsDouble(), 5);
  EXPECT_EQ(State("Undo").Caption, "&Архив <= (1)");
  // The button comes back down without its command being run again.
  EXPECT_TRUE(State("AutoWidthSB").Down);
}

TEST_F(EditModeCommandsTest, ProtocolCommandCarriesTheCheckMark) {
  window->RunCommand("Protocol1");
  window->AppIdle();
  EXPECT_TRUE(doc->Protocol);
  EXPECT_TRUE(State("Protocol1").Checked);
  window->RunCommand("Protocol1");
  window->AppIdle();
  EXPECT_FALSE(doc->Protocol);
  EXPECT_FALSE(State("Protocol1").Checked);
}

// A document whose caption has no name has no protocol file to switch on.
TEST_F(EditModeCommandsTest, TheProtocolOfANamelessCaptionIsRefused) {
  doc->Caption = "(1)";
  window->RunCommand("Protocol1");
  window->AppIdle();
  EXPECT_FALSE(doc->Protocol);
  EXPECT_FALSE(State("Protocol1").Checked);
  // ASSERT stops the test here, so an empty list is never indexed below.
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].text,
            "Протокол документа \"(1)\" невозможен: его заголовок не начинается с имени.");
}

TEST_F(EditModeCommandsTest, AFailingProtocolIsShownOnceAndTheMatrixKeepsItsChange) {
  desktop.Directory = "/nonexistent-zelvanor-dir";
  // Set directly, so the command's own checks play no part.
  doc->Protocol = true;
  window->RunCommand("InputRegim");
  doc->SGrid.SetCells(1, 1, "7");
  doc->SGridSetEditText(1, 1, "7");
  window->RunCommand("InputRegim");
  EXPECT_FALSE(doc->EditMode());
  EXPECT_EQ(doc->Massiv()->Element(1, 1).AsDouble(), 7);
  // One message covers both runs of InputRegim.
  ASSERT_EQ(desktop.Messages.size(), 1u);
  EXPECT_EQ(desktop.Messages[0].kind, MessageKind::Error);
  EXPECT_EQ(desktop.Messages[0].text, "Протокол не записан в файл A.PTL: нет такого каталога.");
}

}  // namespace
}  // namespace zv
