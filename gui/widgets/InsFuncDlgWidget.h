#pragma once
// The insert-function dialog on screen: not modal, stays on top of its owner.
// It mirrors the model TDlgInsFunc; an insertion reports itself through
// Inserted() so that the new-matrix dialog can show its new header.

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;

namespace zv {

class TDlgInsFunc;

class InsFuncDlgWidget : public QDialog {
  Q_OBJECT
 public:
  explicit InsFuncDlgWidget(TDlgInsFunc& model, QWidget* parent = nullptr);

  TDlgInsFunc& Model() const { return model_; }
  // Brings the list, its selection, the explanation and the visibility in line
  // with the model.
  void LoadFromModel();

 signals:
  void Inserted();

 public slots:
  // "Вставить" (also Enter and a double click): inserts, stays open.
  void accept() override;
  // "Закрыть" (also Esc): hides.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Beside the new-matrix dialog that owns it, within the screen.
  void PlaceBesideOwner();

  TDlgInsFunc& model_;
  bool loading_ = false;
  QListWidget* list_ = nullptr;
  QLabel* explanation_ = nullptr;
};

}  // namespace zv
