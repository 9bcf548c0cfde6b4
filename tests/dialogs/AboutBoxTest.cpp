/*
 * Opens the about box on a scripted desktop whose queued answer reads the product name, then
 * checks the texts of a fresh box.
 */
#include <gtest/gtest.h>

#include "Fund/ScriptedDesktop.h"
#include "dialogs/AboutBox.h"

namespace zv {
namespace {

TEST(AboutBox, ShownModallyWithTheProgramsName) {
  ScriptedDesktop desk;
  SetDesktop(&desk);
  std::string product;
  desk.DialogAnswers.push_back([&product](TDialogModel& model) {
    product = dynamic_cast<TAboutBox&>(model).ProductName;
    return true;
  });
  ShowAboutBox();
  // The desktop is a local variable, so it is unregistered before it goes out of scope.
  SetDesktop(nullptr);
  EXPECT_EQ(desk.DialogsShown, std::vector<std::string>{"TAboutBox"});
  EXPECT_EQ(product, "ZELVANOR");
  TAboutBox box;
  EXPECT_EQ(box.Caption, "О программе");
  EXPECT_EQ(box.Description, "Учебная программа работы с матрицами");
}

}  // namespace
}  // namespace zv
