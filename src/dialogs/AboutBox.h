#pragma once
// The about box: the program's name, what it is for, and an OK button. Made for
// each use and shown modally.

#include <string>
#include <vector>

#include "Fund/Desktop.h"
#include "Fund/Version.h"

namespace zv {

namespace about {
inline constexpr const char* Caption = "О программе";
inline constexpr const char* ProductName = "ZELVANOR";
inline constexpr const char* Description = "Учебная программа работы с матрицами";
inline constexpr const char* Version = "Версия " ZV_VERSION;
inline constexpr const char* Comments =
    "Элементарные преобразования строк и столбцов, формулы над матрицами, планы вычислений";
inline constexpr const char* OKButton = "OK";
inline constexpr int ClientWidth = 298;
inline constexpr int ClientHeight = 213;
}  // namespace about

class TAboutBox : public TDialogModel {
 public:
  std::string DialogName() const override { return "TAboutBox"; }

  std::string Caption = about::Caption;
  std::string ProductName = about::ProductName;
  std::string Description = about::Description;
  // The further lines under the description, top to bottom.
  std::vector<std::string> Lines = {about::Version, about::Comments};
};

// "О программе...": a fresh about box, shown modally until its button closes it.
void ShowAboutBox();

}  // namespace zv
