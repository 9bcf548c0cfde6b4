/*
 * Copies the matrix options between a model and its widgets in both directions. LoadFromModel
 * shows the model's state, and MayClose writes the fields back, lets the model check them and
 * shows the outcome. OK and Cancel both go through MayClose, so neither ends the dialog while the
 * check fails. The automatic-width box is the exception to this late hand-over: its click reaches
 * the model at once, because other controls depend on it.
 */
#include "widgets/DlgMatrOptionWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/DlgMatrOption.h"

namespace zv {

namespace {
QString Q(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// The model is held by reference and must outlive the dialog. The widgets are built first and
// filled by LoadFromModel at the end, which needs all of them.
DlgMatrOptionWidget::DlgMatrOptionWidget(TDlgMatrOption& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("DlgMatrOption"));
  setWindowTitle(Q(matropt::Caption));
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  auto* label1 = new QLabel(Q(matropt::Label1));
  label1->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(label1, 0, 0);
  rows_ = new QCheckBox(Q(matropt::CheckBox1));
  rows_->setObjectName(QStringLiteral("CheckBox1"));
  grid->addWidget(rows_, 0, 1);
  cols_ = new QCheckBox(Q(matropt::CheckBox2));
  cols_->setObjectName(QStringLiteral("CheckBox2"));
  grid->addWidget(cols_, 0, 2);
  autoWidth_ = new QCheckBox(Q(matropt::CheckBox3));
  autoWidth_->setObjectName(QStringLiteral("CheckBox3"));
  grid->addWidget(autoWidth_, 1, 0, 1, 3);

  widthLabel_ = new QLabel(Q(matropt::Label2));
  widthLabel_->setObjectName(QStringLiteral("Label2"));
  width_ = new QLineEdit;
  width_->setObjectName(QStringLiteral("Edit1"));
  widthLabel_->setBuddy(width_);
  grid->addWidget(widthLabel_, 2, 0);
  grid->addWidget(width_, 2, 1);
  auto* label3 = new QLabel(Q(matropt::Label3));
  label3->setObjectName(QStringLiteral("Label3"));
  height_ = new QLineEdit;
  height_->setObjectName(QStringLiteral("Edit2"));
  label3->setBuddy(height_);
  grid->addWidget(label3, 3, 0);
  grid->addWidget(height_, 3, 1);
  outer->addLayout(grid);

  recalc_ = new QGroupBox(Q(newwin::RadioGroup1));
  recalc_->setObjectName(QStringLiteral("RadioGroup1"));
  auto* items = new QVBoxLayout(recalc_);
  recalcItems_ = new QButtonGroup(this);
  for (int k = 0; k < 3; ++k) {
    auto* item = new QRadioButton(Q(newwin::RadioGroup1Items[k]));
    items->addWidget(item);
    // The ids 0 to 2 are the values of the model's ItemIndex, so the checked button's id can be
    // copied to and from it directly.
    recalcItems_->addButton(item, k);
  }
  outer->addWidget(recalc_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  // The clicked signal comes from the user's action and not from setChecked, so the reload below
  // cannot call this handler again.
  connect(autoWidth_, &QCheckBox::clicked, this, [this](bool checked) {
    model_.ClickCheckBox3(checked);
    LoadFromModel();
  });

  LoadFromModel();
  resize(matropt::ClientWidth, matropt::ClientHeight);
}

// Overwrites the widgets with the model's values, including which of them are enabled or visible.
// Text typed since the last hand-over is replaced, so MayClose stores the fields before it calls
// this.
void DlgMatrOptionWidget::LoadFromModel() {
  rows_->setChecked(model_.CheckBox1.Checked);
  cols_->setChecked(model_.CheckBox2.Checked);
  autoWidth_->setChecked(model_.CheckBox3.Checked);
  widthLabel_->setEnabled(model_.Label2.Enabled);
  width_->setEnabled(model_.Edit1.Enabled);
  width_->setText(QString::fromStdString(model_.Edit1.Text));
  height_->setText(QString::fromStdString(model_.Edit2.Text));
  recalc_->setVisible(model_.RadioGroup1.Visible);
  // An index without a button, such as -1, gives null here and leaves the choice as it was.
  if (QAbstractButton* item = recalcItems_->button(model_.RadioGroup1.ItemIndex))
    item->setChecked(true);
}

// CheckBox3 is not copied back because its click has already reached the model.
bool DlgMatrOptionWidget::MayClose() {
  model_.CheckBox1.Checked = rows_->isChecked();
  model_.CheckBox2.Checked = cols_->isChecked();
  model_.Edit1.Text = width_->text().toStdString();
  model_.Edit2.Text = height_->text().toStdString();
  // The id is -1 while no radio button is checked; the model then keeps its own index.
  if (recalcItems_->checkedId() >= 0) model_.RadioGroup1.ItemIndex = recalcItems_->checkedId();
  const bool may = model_.CloseQuery();
  // Runs whether or not closing is allowed, so that values changed by the check are visible if the
  // dialog stays open.
  LoadFromModel();
  return may;
}

// The base method ends the modal loop, so it is called only after the model agrees; otherwise the
// dialog simply goes on.
void DlgMatrOptionWidget::accept() {
  if (MayClose()) QDialog::accept();
}

void DlgMatrOptionWidget::reject() {
  // A field that does not read keeps the dialog open even on Cancel.
  if (MayClose()) QDialog::reject();
}

}  // namespace zv
