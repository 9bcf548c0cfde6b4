/*
 * Lets the user pick one window from a list of captions by typing part of its name. The captions
 * sit in a string model, and a proxy over it shows those that contain the typed text, ignoring
 * case. Each edit runs Narrow, which filters and then moves the selection; keys for moving in the
 * list are passed on from the text field, so the focus can stay there. After the dialog is
 * accepted, Chosen translates the selected row back to a position in the original captions.
 */
#include "WindowListDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QVBoxLayout>

namespace zv {

WindowListDialog::WindowListDialog(const QStringList& captions, int current, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("WindowList"));
  setWindowTitle(QStringLiteral("Окна"));
  captions_ = new QStringListModel(captions, this);
  shown_ = new QSortFilterProxyModel(this);
  shown_->setSourceModel(captions_);
  shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);

  auto* column = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Найти:"), this);
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("filter"));
  filter_->setClearButtonEnabled(true);
  filter_->installEventFilter(this);
  label->setBuddy(filter_);
  list_ = new QListView(this);
  list_->setObjectName(QStringLiteral("windows"));
  // Thousands of one-line entries: laid out by the first one's height.
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setModel(shown_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  column->addWidget(label);
  column->addWidget(filter_);
  column->addWidget(list_, 1);
  column->addWidget(buttons);
  resize(320, 400);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListView::activated, this, [this] { accept(); });
  connect(filter_, &QLineEdit::textChanged, this, &WindowListDialog::Narrow);

  // `current` counts in the full caption list, while the view works with proxy indexes, hence the
  // mapping. A value out of range, such as -1, preselects nothing.
  if (current >= 0 && current < captions.size()) {
    const QModelIndex at = shown_->mapFromSource(captions_->index(current));
    list_->setCurrentIndex(at);
    list_->scrollTo(at, QAbstractItemView::PositionAtCenter);
  }
  filter_->setFocus(Qt::OtherFocusReason);
}

void WindowListDialog::Narrow(const QString& text) {
  shown_->setFilterFixedString(text);
  // The window whose caption is the text typed, else the first one shown.
  QModelIndex choose = shown_->index(0, 0);
  // With captions "A10" and "A1", typing "a1" shows both; the exact match picks "A1" although
  // "A10" stands first.
  for (int row = 0; row < shown_->rowCount(); ++row) {
    const QModelIndex at = shown_->index(row, 0);
    if (at.data().toString().compare(text, Qt::CaseInsensitive) == 0) {
      choose = at;
      break;
    }
  }
  // Clearing the text brings back the full list, and the selection stays where it was instead of
  // jumping to the top.
  if (text.isEmpty() && list_->currentIndex().isValid()) choose = list_->currentIndex();
  // When no caption matches, the index is invalid; setting it clears the selection and Chosen
  // gives -1.
  list_->setCurrentIndex(choose);
  if (choose.isValid()) list_->scrollTo(choose);
}

int WindowListDialog::Chosen() const {
  const QModelIndex at = list_->currentIndex();
  // Rows shift under the filter: with A, B, C and the text "c", the selected row is 0 but the
  // result is 2. OK can be pressed with nothing selected, so callers must expect -1.
  return at.isValid() ? shown_->mapToSource(at).row() : -1;
}

bool WindowListDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The list handles the key as if it had the focus; returning true keeps the text field
        // from acting on it too.
        QApplication::sendEvent(list_, event);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zv
