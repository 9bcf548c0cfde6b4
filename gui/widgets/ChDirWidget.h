#pragma once
// The change-directory dialog on screen: the current directory's label over
// the directory list, the drive selector under it, and OK and Cancel. Opening
// a line of the list or choosing a drive changes the directory at once.

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;

namespace zv {

class TChDir;

class ChDirWidget : public QDialog {
  Q_OBJECT
 public:
  explicit ChDirWidget(TChDir& model, QWidget* parent = nullptr);

 private:
  // Brings the label and both lists in line with the model.
  void Fill();

  TChDir& model_;
  QLabel* label_ = nullptr;
  QListWidget* directories_ = nullptr;
  QComboBox* drives_ = nullptr;
  bool filling_ = false;
};

}  // namespace zv
