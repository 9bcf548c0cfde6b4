/*
 * Lets the user set a number of lines and a side, and keeps the model up to date while this
 * happens. The constructor copies the model's values into the widgets before it connects them, so
 * the first filling does not come back as a change. Later edits go to the model one by one, and
 * accept hands over both values again before closing. Cancel closes without taking back what the
 * model has received; the dialog's result tells the two endings apart.
 */
#include "widgets/InsDelLinesDlgWidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/InsDelLinesDlg.h"

namespace zv {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

InsDelLinesDlgWidget::InsDelLinesDlgWidget(TDlgInsDelLines& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("DlgInsDelLines"));
  setWindowTitle(QString::fromUtf8(insdel::Caption));
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);

  auto* outer = new QVBoxLayout(this);
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Sunken);
  auto* row = new QHBoxLayout(frame);

  auto* label1 = new QLabel(Q(model.Label1));
  label1->setObjectName(QStringLiteral("Label1"));
  row->addWidget(label1);

  count_ = new QSpinBox;
  count_->setObjectName(QStringLiteral("SpinEdit1"));
  // The range must come before the value, as a spin box cuts its value to the current range. With
  // the default range of 0 to 99, a count of 150 would become 99.
  count_->setRange(insdel::MinCount, insdel::MaxCount);
  count_->setValue(model.Count());
  row->addWidget(count_);

  auto* label2 = new QLabel(Q(model.Label2));
  label2->setObjectName(QStringLiteral("Label2"));
  row->addWidget(label2);

  side_ = new QComboBox;
  side_->setObjectName(QStringLiteral("ComboBox1"));
  side_->setEditable(false);
  for (const std::string& item : model.Items) side_->addItem(Q(item));
  side_->setCurrentIndex(model.ItemIndex);
  side_->setMinimumWidth(169);
  row->addWidget(side_);
  outer->addWidget(frame);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  outer->addWidget(buttons);

  // The text is passed on rather than the number, so the model also gets what stands in the field
  // halfway through typing.
  connect(count_, &QSpinBox::textChanged, this,
          [this](const QString& text) { model_.SetCountText(text.toStdString()); });
  connect(side_, &QComboBox::currentIndexChanged, this,
          [this](int index) { model_.SelectItem(index); });

  resize(insdel::ClientWidth, insdel::ClientHeight);
  // With the number focused and selected, the first key typed replaces it.
  count_->setFocus();
  count_->selectAll();
}

void InsDelLinesDlgWidget::accept() {
  // The field's last text counts, also when no change was reported for it.
  model_.SetCountText(count_->text().toStdString());
  // An empty list has the current index -1, and that is what the model then receives.
  model_.SelectItem(side_->currentIndex());
  QDialog::accept();
}

}  // namespace zv
