/*
 * Shows a directory model and passes the user's moves straight to it. Opening a line or choosing a
 * drive calls the model first, then Fill rebuilds the label, the list and the selector from what
 * the model now says. The widgets hold no state of their own: a list row or selector index is the
 * position of the entry in the model's sequence, and filling_ marks the time in which Fill itself
 * changes the selector.
 */
#include "widgets/ChDirWidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dialogs/ChDir.h"

namespace zv {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Keeps a reference to the model, which must therefore outlive the dialog.
ChDirWidget::ChDirWidget(TChDir& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName(QStringLiteral("ChDir"));
  setWindowTitle(Q(model.Caption));
  resize(chdir::ClientWidth, chdir::ClientHeight);

  auto* layout = new QVBoxLayout(this);
  label_ = new QLabel;
  label_->setObjectName(QStringLiteral("Label1"));
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label_);

  directories_ = new QListWidget;
  directories_->setObjectName(QStringLiteral("DirectoryListBox1"));
  layout->addWidget(directories_, 1);

  drives_ = new QComboBox;
  drives_->setObjectName(QStringLiteral("DriveComboBox1"));
  layout->addWidget(drives_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  layout->addWidget(buttons);
  // Both buttons only close the dialog: the directory changed as the user moved.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(directories_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // Fill clears the list and so deletes the activated item; nothing may use item after it. When
    // the model refuses the directory, the list stays as it is.
    if (model_.OpenDirectory(directories_->row(item))) Fill();
  });
  // A drive that cannot be entered leaves the selector on the current one.
  connect(drives_, &QComboBox::activated, this, [this](int index) {
    if (filling_) return;
    model_.SelectDrive(index);
    Fill();
  });
  Fill();
}

// Rebuilds both lists from nothing, in the model's order, because the handlers take row numbers as
// model indexes.
void ChDirWidget::Fill() {
  filling_ = true;
  label_->setText(Q(model_.Label1()));
  directories_->clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  for (const auto& item : model_.Directories()) {
    // The tree's indentation: two blanks per level.
    const QString indent(item.Level * 2, QLatin1Char(' '));
    // An entry at level 3 gets six blanks before its name. The full path is put in the tooltip.
    auto* line = new QListWidgetItem(item.Open ? open : closed, indent + Q(item.Name));
    line->setToolTip(Q(item.Path));
    directories_->addItem(line);
  }
  // The current row can be set only once the lines exist; on an empty list it would have no
  // effect.
  directories_->setCurrentRow(model_.DirectoryIndex());
  drives_->clear();
  for (const std::string& drive : model_.Drives()) drives_->addItem(Q(drive));
  drives_->setCurrentIndex(model_.DriveIndex());
  filling_ = false;
}

}  // namespace zv
