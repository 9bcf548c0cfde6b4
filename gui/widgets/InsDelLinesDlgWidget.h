#pragma once
// The insert/delete lines dialog on screen: the two labels, the number field
// with arrows and the side list of the model TDlgInsDelLines, OK and Cancel.
// Typing and the arrows go to the model; OK hands it the field's text last.

#include <QDialog>

class QComboBox;
class QSpinBox;

namespace zv {

class TDlgInsDelLines;

class InsDelLinesDlgWidget : public QDialog {
  Q_OBJECT
 public:
  explicit InsDelLinesDlgWidget(TDlgInsDelLines& model, QWidget* parent = nullptr);

 public slots:
  void accept() override;

 private:
  TDlgInsDelLines& model_;
  QSpinBox* count_ = nullptr;
  QComboBox* side_ = nullptr;
};

}  // namespace zv
