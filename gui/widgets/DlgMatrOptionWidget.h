#pragma once
// The matrix options dialog on screen: the renumbering and automatic-width
// boxes, the width and height fields and the recalculation mode of the model
// TDlgMatrOption, OK and Cancel. Both buttons close it only when the model's
// check of the fields lets it (the check clips them, which the fields show).

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace zv {

class TDlgMatrOption;

class DlgMatrOptionWidget : public QDialog {
  Q_OBJECT
 public:
  explicit DlgMatrOptionWidget(TDlgMatrOption& model, QWidget* parent = nullptr);

 public slots:
  void accept() override;
  void reject() override;

 private:
  // Hands the widgets' state to the model, asks it whether the dialog may
  // close, and shows the fields as the model left them.
  bool MayClose();
  void LoadFromModel();

  TDlgMatrOption& model_;
  QCheckBox* rows_ = nullptr;
  QCheckBox* cols_ = nullptr;
  QCheckBox* autoWidth_ = nullptr;
  QLabel* widthLabel_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QGroupBox* recalc_ = nullptr;
  QButtonGroup* recalcItems_ = nullptr;
};

}  // namespace zv
