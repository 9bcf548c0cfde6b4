/*
 * Offers a grid's matrix, or its step history, for copying as LaTeX and HTML together. An event
 * filter on the grid turns a context-menu request into a popup menu, whose entries build the
 * clipboard data only when chosen.
 */
#include "ExportMenu.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "GridWidget.h"
#include "Matrixs/Export.h"
#include "Matrixs/Matrix.h"

namespace zv {

namespace {

// The result has no parent: QClipboard::setMimeData takes ownership of it, while any other caller
// must delete it.
QMimeData* BothForms(const std::string& latex, const std::string& html) {
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(latex));
  data->setHtml(QString::fromStdString(html));
  return data;
}

// Catches the grid's context-menu requests (the viewport's for the mouse,
// the grid's own for the keyboard).
class ExportMenuFilter : public QObject {
 public:
  // Being a child of the grid, the filter is deleted with it, so grid_ does not outlive its
  // target.
  ExportMenuFilter(GridWidget& grid, std::function<TMatrix*()> document)
      : QObject(&grid), grid_(grid), document_(std::move(document)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu) return false;
    auto* e = static_cast<QContextMenuEvent*>(event);
    if (e->reason() == QContextMenuEvent::Mouse) {
      // Headers belong to marking (the right button marks a line there).
      const QPoint cell = grid_.CellAt(
          watched == grid_.viewport() ? e->pos() : grid_.viewport()->mapFrom(&grid_, e->pos()));
      // CellAt gives (-1, -1) outside the cells, so this turns away empty ground as well as column
      // 0 and row 0: (0, 3) is refused, (1, 1) passes.
      if (cell.x() < 1 || cell.y() < 1) return false;
    }
    // Asked anew at each request, since the document may be gone by now; without one, or without
    // its Massiv, the event goes on unhandled.
    TMatrix* d = document_();
    if (!d || !d->Massiv()) return false;
    QMenu* menu = MakeExportMenu(*d, &grid_);
    // popup returns at once, so the menu has to delete itself; otherwise each request would leave
    // one more child on the grid.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    return true;
  }

 private:
  GridWidget& grid_;
  std::function<TMatrix*()> document_;
};

}  // namespace

QMimeData* MatrixMimeData(const TMatrix& d) { return BothForms(DocumentLatex(d), DocumentHtml(d)); }

QMimeData* HistoryMimeData(const TMatrix& d) {
  return BothForms(HistoryLatexBody(d), HistoryHtmlBody(d));
}

QMenu* MakeExportMenu(TMatrix& document, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("ExportMenu"));
  // The entries keep this pointer, so the document must outlive the menu.
  TMatrix* d = &document;
  QAction* matrix = menu->addAction(QStringLiteral("Копировать как LaTeX"));
  matrix->setObjectName(QStringLiteral("CopyLatex"));
  QObject::connect(matrix, &QAction::triggered, menu,
                   [d] { QGuiApplication::clipboard()->setMimeData(MatrixMimeData(*d)); });
  QAction* history = menu->addAction(QStringLiteral("Копировать историю как LaTeX"));
  history->setObjectName(QStringLiteral("CopyHistoryLatex"));
  QObject::connect(history, &QAction::triggered, menu,
                   [d] { QGuiApplication::clipboard()->setMimeData(HistoryMimeData(*d)); });
  return menu;
}

void InstallExportMenu(GridWidget& grid, std::function<TMatrix*()> document) {
  auto* filter = new ExportMenuFilter(grid, std::move(document));
  grid.viewport()->installEventFilter(filter);
  grid.installEventFilter(filter);
}

}  // namespace zv
