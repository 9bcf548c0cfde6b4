/*
 * Builds two fixed-height strips in one vertical layout and shows one of them at a time. The
 * constructor places bevels and labels at absolute pixel positions; the setters afterwards change
 * texts, the check mark or visibility, and first compare with the present value so that repeated
 * calls cost no repaint. Changes of the check box leave through FractionModeChanged. The child
 * widgets belong to their Qt parents, which delete them.
 */
#include "StatusPanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "GridWidget.h"
#include "MainUnit/MainWindow.h"

namespace zv {

namespace {

// The parent owns the frame. Siblings stack in order of creation, so a label meant to lie over the
// bevel has to be created after it.
QFrame* Bevel(QWidget* parent, int x, int y, int width, int height) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameShape(QFrame::Panel);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setLineWidth(1);
  bevel->setGeometry(x, y, width, height);
  return bevel;
}

// Caps the cell font at 12 pixels: 16 becomes 12, while 10 stays 10.
QFont PanelFont() {
  QFont f = GridWidget::CellFont();
  f.setPixelSize(std::min(f.pixelSize(), 12));
  return f;
}

}  // namespace

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  panel1_ = new QWidget(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setFixedHeight(31);
  // The last field ends at 268 + 237 = 505; 4 pixels stay free to its right.
  panel1_->setMinimumWidth(505 + 4);
  layout->addWidget(panel1_);

  // The fields left to right, at their designed places (x, width) with the
  // bevel's hint.
  const std::array<const char*, 6>& hints = StatusBevelHints();
  // The index follows the order of SetStatusTexts, not the place on the panel: the leftmost field
  // is number 4.
  labels_[4] = AddField("Label5", 8, 49, hints[0], false);
  labels_[5] = AddField("Label7", 60, 25, hints[1], false);
  labels_[0] = AddField("Label1", 88, 56, hints[2], true);
  labels_[0]->setToolTip(QString());  // its own hint "(сфокусир.эл-т) " is not shown
  labels_[1] = AddField("Label2", 148, 56, hints[3], true);
  labels_[2] = AddField("Label3", 208, 56, hints[4], true);
  labels_[3] = AddField("Label4", 268, 237, hints[5], false);

  // "p/q:" sits inside the last bevel, left of the value.
  fraction_ = new QCheckBox(QString::fromUtf8(FractionCheckCaption), panel1_);
  fraction_->setObjectName(QStringLiteral("CheckBox1"));
  fraction_->setToolTip(QString::fromUtf8(FractionCheckHint));
  // A click on the box must leave the keyboard with the matrix: the arrows
  // that follow still move in its grid.
  fraction_->setFocusPolicy(Qt::NoFocus);
  QFont bold = font();
  bold.setBold(true);
  fraction_->setFont(bold);
  QPalette grey = fraction_->palette();
  grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
  fraction_->setPalette(grey);
  // The size depends on the bold font, so it is taken after setFont and before the positions that
  // use it.
  fraction_->adjustSize();
  fraction_->move(272, (31 - fraction_->height()) / 2);
  const int valueX = 272 + fraction_->width() + 4;
  // Replaces the geometry from AddField. With a box 40 wide, valueX is 316 and the width 502 - 316
  // = 186, which ends 3 pixels inside the bevel.
  labels_[3]->setGeometry(valueX, 7, 268 + 237 - 3 - valueX, 17);
  connect(fraction_, &QCheckBox::toggled, this, &StatusPanel::FractionModeChanged);

  panel2_ = new QWidget(this);
  panel2_->setObjectName(QStringLiteral("Panel2"));
  panel2_->setFixedHeight(29);
  QFrame* hintBevel = Bevel(panel2_, 8, 3, 465, 23);
  label6_ = new QLabel(panel2_);
  label6_->setObjectName(QStringLiteral("Label6"));
  label6_->setGeometry(hintBevel->geometry().adjusted(4, 2, -4, -2));
  layout->addWidget(panel2_);
  panel2_->hide();
}

// The label sits 3 pixels inside its bevel on both sides: x 88 and width 56 give a label at 91, 50
// wide. With rightAligned set the text is centred, otherwise it starts at the left.
QLabel* StatusPanel::AddField(const char* labelName, int x, int width, const char* hint,
                              bool rightAligned) {
  QFrame* bevel = Bevel(panel1_, x, 4, width, 23);
  bevel->setToolTip(QString::fromUtf8(hint));
  auto* label = new QLabel(panel1_);
  label->setObjectName(QString::fromLatin1(labelName));
  label->setFont(PanelFont());
  label->setGeometry(x + 3, 7, width - 6, 17);
  label->setAlignment((rightAligned ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  // The hint belongs to the bevel; the label lets the mouse through to it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

void StatusPanel::SetStatusTexts(const std::array<std::string, 6>& texts) {
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const QString text = QString::fromStdString(texts[k]);
    if (labels_[k]->text() != text) labels_[k]->setText(text);
  }
}

void StatusPanel::ShowStatus(bool statusPanel) {
  // isVisibleTo(this) ignores whether the frame itself is on the screen; isVisible() would be
  // false for both panels until then and spoil the comparison.
  if (panel1_->isVisibleTo(this) != statusPanel) panel1_->setVisible(statusPanel);
  if (panel2_->isVisibleTo(this) == statusPanel) panel2_->setVisible(!statusPanel);
}

void StatusPanel::SetHint(const std::string& text) {
  const QString t = QString::fromStdString(text);
  if (label6_->text() != t) label6_->setText(t);
}

void StatusPanel::SetFractionChecked(bool on) {
  // A real change emits toggled and so FractionModeChanged, just as a click does; an equal value
  // emits nothing.
  if (fraction_->isChecked() != on) fraction_->setChecked(on);
}

bool StatusPanel::StatusVisible() const { return panel1_->isVisibleTo(this); }

// Looks fields up by object name. An unknown name gives an empty string, as does a field without
// text.
QString StatusPanel::LabelText(const QString& labelName) const {
  if (labelName == QLatin1String("Label6")) return label6_->text();
  for (QLabel* l : labels_)
    if (l->objectName() == labelName) return l->text();
  return {};
}

}  // namespace zv
