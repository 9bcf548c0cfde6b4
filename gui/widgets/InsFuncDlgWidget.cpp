/*
 * Mirrors the function list of a model in a floating window that stays open after an insertion.
 * The user's focus and selection go to the model as they change, and LoadFromModel brings the
 * model's state back, including whether the window is shown at all. The loading_ flag keeps that
 * second direction from being reported as the user's doing. Closing by any route hides the model
 * before the window, since a visible model would make the next LoadFromModel show the window
 * again.
 */
#include "widgets/InsFuncDlgWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/InsFuncDlg.h"

namespace zv {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The model is held by reference and must outlive the window. Its list of functions is read here
// once; LoadFromModel later updates selection and focus, not the lines.
InsFuncDlgWidget::InsFuncDlgWidget(TDlgInsFunc& model, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), model_(model) {
  setObjectName(QStringLiteral("DlgInsFunc"));
  setModal(false);
  setWindowTitle(QString::fromUtf8(insfunc::Caption));
  // The system font, not the new-matrix dialog's bold one.
  setFont(QApplication::font());

  auto* grid = new QGridLayout(this);
  auto* srcLabel = new QLabel(QStringLiteral("&Выбери функцию :"));
  srcLabel->setObjectName(QStringLiteral("SrcLabel"));
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("SrcList"));
  // Several lines can be selected while one is current. The model keeps the two apart, as the
  // flags in Selected and as ItemIndex.
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const std::string& entry : model_.SrcList) list_->addItem(Q(entry));
  srcLabel->setBuddy(list_);

  auto* dstLabel = new QLabel(QString::fromUtf8(insfunc::DstLabel));
  dstLabel->setObjectName(QStringLiteral("DstLabel"));
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Sunken);
  auto* inFrame = new QVBoxLayout(frame);
  explanation_ = new QLabel;
  explanation_->setObjectName(QStringLiteral("Label1"));
  explanation_->setWordWrap(true);
  explanation_->setTextFormat(Qt::PlainText);
  explanation_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // As designed, but a long explanation may take more lines than fit.
  explanation_->setFixedWidth(193);
  explanation_->setMinimumHeight(97);
  inFrame->addWidget(explanation_);

  auto* insert = new QPushButton(QStringLiteral("В&ставить"));
  insert->setObjectName(QStringLiteral("OKBtn"));
  insert->setDefault(true);
  auto* close = new QPushButton(QStringLiteral("&Закрыть"));
  close->setObjectName(QStringLiteral("CancelBtn"));
  // An auto-default button would take over Enter when it gets the focus; this way Enter keeps
  // inserting.
  close->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(insert);
  buttons->addWidget(close);

  grid->addWidget(srcLabel, 0, 0);
  grid->addWidget(list_, 1, 0, 2, 1);
  grid->addWidget(dstLabel, 0, 1);
  grid->addWidget(frame, 1, 1);
  grid->addLayout(buttons, 2, 1, Qt::AlignBottom);
  list_->setMinimumWidth(130);

  connect(insert, &QPushButton::clicked, this, &InsFuncDlgWidget::accept);
  connect(close, &QPushButton::clicked, this, &InsFuncDlgWidget::reject);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (loading_) return;
    model_.FocusEntry(row);
    explanation_->setText(Q(model_.Explanation()));
  });
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (loading_) return;
    // The flags are built anew with one for each entry of SrcList, so a line that lost its
    // selection needs no separate handling.
    model_.Selected.assign(model_.SrcList.size(), false);
    for (int i = 0; i < list_->count() && i < static_cast<int>(model_.Selected.size()); ++i) {
      model_.Selected[static_cast<std::size_t>(i)] = list_->item(i)->isSelected();
    }
  });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

  // Shows the window already during construction if the model is visible at this point.
  LoadFromModel();
}

// The selection is restored before the current row, and the window is shown or hidden last, when
// its content is right. The loop stops at the shorter of the list and the flags, so an empty
// Selected changes nothing.
void InsFuncDlgWidget::LoadFromModel() {
  loading_ = true;
  for (int i = 0; i < list_->count() && i < static_cast<int>(model_.Selected.size()); ++i) {
    list_->item(i)->setSelected(model_.Selected[static_cast<std::size_t>(i)]);
  }
  if (list_->currentRow() != model_.ItemIndex) {
    // NoUpdate moves the current row alone. A plain setCurrentRow would also select that row and
    // drop the selection just restored.
    list_->setCurrentRow(model_.ItemIndex, QItemSelectionModel::NoUpdate);
  }
  explanation_->setText(Q(model_.Explanation()));
  loading_ = false;
  if (model_.Visible && !isVisible()) {
    // Placed before it is shown, so that the window does not jump.
    PlaceBesideOwner();
    show();
    raise();
  } else if (!model_.Visible && isVisible()) {
    hide();
  }
}

// Without a visible owner there is nothing to stand beside, and the window system chooses the
// place.
void InsFuncDlgWidget::PlaceBesideOwner() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner || !owner->isVisible()) return;
  const QRect screen = owner->screen()->availableGeometry();
  const QRect beside = owner->frameGeometry();
  // The frame this window will have: as its owner's, beyond the client area.
  const QSize frame = beside.size() - owner->geometry().size();
  // The window has not been shown yet, so its size is worked out from the size hint. An owner of
  // 506 by 540 with a client area of 500 by 510 adds 6 by 30 for the frame.
  const QSize size = sizeHint().expandedTo(minimumSize()) + frame;
  // QRect::right() is the last pixel inside, hence the + 1 below: an owner at 100 and 500 wide
  // ends at 599, and the window to its right starts at 604. To the left, a window 300 wide would
  // start at -204 and fail on a screen that begins at 0.
  constexpr int gap = 4;
  // To the right, to the left, below, above: the first place wholly on the
  // screen that leaves the owner uncovered.
  const QPoint candidates[] = {
      {beside.right() + 1 + gap, beside.top()},
      {beside.left() - gap - size.width(), beside.top()},
      {beside.left(), beside.bottom() + 1 + gap},
      {beside.left(), beside.top() - gap - size.height()},
  };
  for (const QPoint& at : candidates) {
    if (screen.contains(QRect(at, size))) {
      move(at);
      return;
    }
  }
  // No room beside it: at the screen's right and bottom edges, over the
  // owner's lower part, so that its header and the recalculation choice under
  // it stay in sight.
  move(std::max(screen.left(), screen.right() + 1 - size.width()),
       std::max(screen.top(), screen.bottom() + 1 - size.height()));
}

// Does not call QDialog::accept, which would close the window. An empty result from the model
// means there is nothing to report.
void InsFuncDlgWidget::accept() {
  if (!model_.InsertFocused().empty()) emit Inserted();
}

// The model must be hidden first. QDialog::reject emits rejected, on which the new-matrix dialog
// reloads; with the model still visible, that reload would show this window again.
void InsFuncDlgWidget::reject() {
  model_.Hide();
  QDialog::reject();
}

// For a visible dialog the base handler calls reject, so the model's Hide can run twice on this
// path.
void InsFuncDlgWidget::closeEvent(QCloseEvent* event) {
  model_.Hide();
  QDialog::closeEvent(event);
}

}  // namespace zv
