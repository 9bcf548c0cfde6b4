#include "HistoryDock.h"

#include <QListWidget>
#include <QToolButton>

#include "Matrixs/Archiv.h"
#include "Matrixs/Matrix.h"
#include "Matrixs/StepHistory.h"

namespace zv {

namespace {

// What the panel shows depends on the archive and on edit mode (no move in
// it); one number for both, cheap to compare in every idle pass.
std::uint64_t Signature(const TMatrix* d) {
  if (!d) return 0;
  const std::uint64_t archive = d->Archive ? d->Archive->Revision() + 1 : 0;
  return (archive << 1) | (d->EditMode() ? 1 : 0);
}

}  // namespace

HistoryDock::HistoryDock(std::function<void(const std::function<void()>&)> guard,
                         std::function<void()> after, QWidget* parent)
    : QDockWidget(QStringLiteral("История шагов"), parent),
      guard_(std::move(guard)),
      after_(std::move(after)),
      list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("HistoryDock"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  list_->setObjectName(QStringLiteral("HistoryList"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The panel does not take the keyboard from the grid: arrow keys stay
  // with the document.
  list_->setFocusPolicy(Qt::NoFocus);
  setFocusPolicy(Qt::NoFocus);
  setWidget(list_);
  toggleViewAction()->setObjectName(QStringLiteral("HistoryToggle"));
  toggleViewAction()->setToolTip(QStringLiteral("Показать или скрыть историю шагов матрицы"));
  connect(list_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { Clicked(list_->row(item)); });
  // Shown again: the lines may be old.
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (visible) {
      seen_ = ~std::uint64_t{0};
      Sync(document_);
    }
  });
}

QToolButton* HistoryDock::MakeToggleButton(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QStringLiteral("HistoryToggleButton"));
  button->setDefaultAction(toggleViewAction());
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

void HistoryDock::Sync(TMatrix* active) {
  if (active != document_) seen_ = ~std::uint64_t{0};
  document_ = active;
  // A hidden panel costs nothing; it catches up when shown.
  if (!isVisible()) return;
  const std::uint64_t now = Signature(active);
  if (now == seen_) return;
  seen_ = now;
  rebuilding_ = true;
  list_->clear();
  if (active) {
    const THistory h = History(*active);
    for (std::int32_t k = 0; k < std::int32_t(h.States.size()); ++k) {
      auto* item = new QListWidgetItem(QString::fromStdString(HistoryLine(h, k)), list_);
      // Long lines are cut by the panel's width; the whole line on hovering.
      item->setToolTip(item->text());
    }
    if (h.Current >= 0 && h.Current < list_->count()) {
      QListWidgetItem* current = list_->item(h.Current);
      list_->setCurrentItem(current);
      QFont bold = current->font();
      bold.setBold(true);
      current->setFont(bold);
      list_->scrollToItem(current);
    }
    list_->setEnabled(HistoryMovable(*active));
    // The title stays: it is the text of the toggle action as well.
    list_->setToolTip(QString::fromStdString(active->Caption));
  } else {
    list_->setToolTip(QString());
  }
  rebuilding_ = false;
}

void HistoryDock::Clicked(int row) {
  if (rebuilding_ || !document_) return;
  TMatrix* d = document_;
  guard_([&] { GoToHistoryState(*d, row); });
  after_();
}

}  // namespace zv
