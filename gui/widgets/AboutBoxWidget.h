#pragma once
// The about box on screen: a raised panel with the program's icon, name and
// description, and an OK button.

#include <QDialog>

namespace zv {

class TAboutBox;

class AboutBoxWidget : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBoxWidget(const TAboutBox& model, QWidget* parent = nullptr);
};

}  // namespace zv
