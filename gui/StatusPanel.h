#pragma once
// The two bottom panels of the frame: the status panel Panel1 with its six
// text fields in framed bevels (state letters, mode letters, focused cell,
// matrix size, buffer size, focused value) and the "p/q:" check box, and the
// hint line Panel2 with Label6. Exactly one of the two is visible.

#include <QWidget>
#include <array>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;

namespace zv {

class StatusPanel : public QWidget {
  Q_OBJECT
 public:
  explicit StatusPanel(QWidget* parent = nullptr);

  // Label1 ... Label5 and Label7 in this order: focused cell, matrix size,
  // buffer size, value, state letters, mode letters.
  void SetStatusTexts(const std::array<std::string, 6>& texts);
  // Panel1 visible (true) or Panel2 (false).
  void ShowStatus(bool statusPanel);
  void SetHint(const std::string& text);
  void SetFractionChecked(bool on);

  bool StatusVisible() const;
  QString LabelText(const QString& labelName) const;
  QCheckBox* FractionBox() const { return fraction_; }

 signals:
  void FractionModeChanged(bool on);

 private:
  QLabel* AddField(const char* labelName, int x, int width, const char* hint, bool rightAligned);

  QWidget* panel1_;
  QWidget* panel2_;
  std::array<QLabel*, 6> labels_{};  // Label1, Label2, Label3, Label4, Label5, Label7
  QLabel* label6_;
  QCheckBox* fraction_;
};

}  // namespace zv
