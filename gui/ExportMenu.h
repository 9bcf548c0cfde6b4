#pragma once
// The grid's context menu of a matrix window: "Копировать как LaTeX" and
// "Копировать историю как LaTeX" put the matrix, or the worked exercise of
// its step history, on the clipboard both as LaTeX (text/plain) and as an
// HTML table (text/html). The menu opens over the cells and from the
// keyboard; a right click on a header still marks its line.

#include <functional>

class QMenu;
class QMimeData;
class QWidget;

namespace zv {

class GridWidget;
class TMatrix;

// The menu's entries for the document (the caller owns the menu).
QMenu* MakeExportMenu(TMatrix& document, QWidget* parent);
// What each entry puts on the clipboard.
QMimeData* MatrixMimeData(const TMatrix& document);
QMimeData* HistoryMimeData(const TMatrix& document);
// Opens the menu on the grid's context-menu requests for the document that
// `document` gives (none once the window has let go of it).
void InstallExportMenu(GridWidget& grid, std::function<TMatrix*()> document);

}  // namespace zv
