#pragma once
// The new-matrix dialog on screen. It mirrors the dialog model TNewWinDlg: every
// gesture goes to the model's event methods, and after each one every widget
// is brought in line with the model (texts, checks, items, enabled and visible
// states). The model also decides whether the dialog may close.

#include <QDialog>
#include <QPointer>

#include "widgets/InsFuncDlgWidget.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zv {

class TNewWinDlg;
class HeaderComboBox;

class NewWinDlgWidget : public QDialog {
  Q_OBJECT
 public:
  explicit NewWinDlgWidget(TNewWinDlg& model, QWidget* parent = nullptr);
  ~NewWinDlgWidget() override;

  TNewWinDlg& Model() const { return model_; }
  InsFuncDlgWidget* InsFuncWindow() const { return insFunc_; }

  // Brings every widget in line with the model.
  void LoadFromModel();

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The dialog is built one area at a time, top to bottom.
  void Build();
  QFrame* BuildHeaderArea();
  QHBoxLayout* BuildShapeAndSize();
  QHBoxLayout* BuildRightPartAndWidth();
  QHBoxLayout* BuildLowerAreas();
  QHBoxLayout* BuildButtons();
  QFrame* BuildBoundsArea();
  void ConnectGestures();
  // A check box or edit field that reports its gestures under its number.
  QCheckBox* MakeCheck(int number, const char* caption);
  QLineEdit* MakeEdit(int number, int width);
  // Runs a gesture on the model unless the widgets are being loaded, then
  // reloads them.
  template <class F>
  void Gesture(F&& work);
  // The model becomes active: a fresh preparation or a return to the dialog.
  void ActivateModel();
  // Hands texts the model may have missed (typed while loading, say) to it.
  void PushTexts();

  TNewWinDlg& model_;
  bool loading_ = false;
  // The show already activated the model; the window activation that follows
  // it must not do so a second time (that would collapse the name's selection).
  bool skipActivation_ = false;

  HeaderComboBox* header_ = nullptr;
  QGroupBox* radioGroup1_ = nullptr;
  QButtonGroup* radios1_ = nullptr;
  QPushButton* bitBtn1_ = nullptr;
  QCheckBox* checks_[9] = {};  // CheckBox1 ... CheckBox8 at their numbers
  QLineEdit* edits_[7] = {};   // Edit1, Edit2, Edit4, Edit5, Edit6 at their numbers
  QLabel* label6_ = nullptr;
  QLabel* label8_ = nullptr;
  QLabel* label9_ = nullptr;
  QGroupBox* radioGroup2_ = nullptr;
  QButtonGroup* radios2_ = nullptr;
  QPointer<InsFuncDlgWidget> insFunc_;
};

}  // namespace zv
