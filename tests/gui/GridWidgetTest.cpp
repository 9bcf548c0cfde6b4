// The grid widget on its own (a string-grid model and a recording handler) and
// the cell painting of matrix documents: painting only what is visible, header
// drags reported as moves, the cell editor, and the structure and text views.

#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <memory>

#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "Mass2D/Context.h"
#include "MatrixPaint.h"
#include "Matrixs/Matrix.h"

using namespace zv;

namespace {

// Records what the grid hands to its document.
struct Recorder : GridHandler {
  int paintedCells = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> rowMoves, colMoves;
  std::vector<std::string> edits;
  std::vector<std::pair<std::int32_t, std::int32_t>> ups;
  CellPaint PaintCell(std::int32_t, std::int32_t, bool, bool) override {
    ++paintedCells;
    return {};
  }
  void RowMoved(std::int32_t from, std::int32_t to) override { rowMoves.push_back({from, to}); }
  void ColumnMoved(std::int32_t from, std::int32_t to) override { colMoves.push_back({from, to}); }
  void SetEditText(std::int32_t, std::int32_t, const std::string& text) override {
    edits.push_back(text);
  }
  void MouseUp(GridButton, bool, std::int32_t col, std::int32_t row) override {
    ups.push_back({col, row});
  }
};

// A grid of cols x rows cells (headers included) whose cells read "c,r".
void Fill(TStringGrid& g, std::int32_t cols, std::int32_t rows) {
  g.SetColCount(cols);
  g.SetRowCount(rows);
  g.SetDefaultRowHeight(20);
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < cols; ++c)
      g.SetCells(c, r, std::to_string(c) + "," + std::to_string(r));
}

// A document made as a plan step's result: element (i, j) from f.
std::unique_ptr<TMatrix> Document(std::int32_t rows, std::int32_t cols,
                                  std::function<double(int, int)> f) {
  auto store = std::make_unique<TMassiv>(rows, cols);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) store->SetElement(i, j, Real(static_cast<Extended>(f(i, j))));
  return TMatrix::FromStore("A", std::move(store));
}

}  // namespace

class GridWidgetTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ResetProcessState(); }

  void paintsOnlyTheVisibleCellsAndScrollsToTheFocus() {
    TStringGrid model;
    Fill(model, 106, 105);  // a 104 x 105 matrix with its headers
    Recorder rec;
    GridWidget grid(model, &rec);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    rec.paintedCells = 0;
    grid.viewport()->repaint();
    // 400 x 300 shows at most 7 columns of 64 and 15 rows of 20.
    QVERIFY(rec.paintedCells > 0);
    QVERIFY(rec.paintedCells <= 8 * 16);
    QVERIFY(grid.verticalScrollBar()->isVisible());

    // The focus walks off the bottom: the grid scrolls by whole lines so that
    // it stays in view, and TopRow is the scroll position.
    for (int k = 0; k < 30; ++k) QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(model.Row(), 31);
    QVERIFY(model.TopRow() > 1);
    QVERIFY(!grid.CellRect(model.Col(), model.Row()).isEmpty());
    QVERIFY(grid.viewport()->rect().contains(grid.CellRect(model.Col(), model.Row())));
    QCOMPARE(grid.verticalScrollBar()->value(), model.TopRow() - 1);
    // No further than needed: the focused row is the last one wholly shown.
    QVERIFY(grid.CellRect(model.Col(), model.Row()).bottom() + 1 + 20 > grid.viewport()->height());
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(model.Row(), 1);
    QCOMPARE(model.TopRow(), 1);
    // Ctrl+End goes to the last cell and scrolls both ways to the ends.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(model.Row(), 104);
    QCOMPARE(model.Col(), 105);
    QVERIFY(grid.viewport()->rect().contains(grid.CellRect(105, 104)));
    QCOMPARE(grid.verticalScrollBar()->value(), grid.verticalScrollBar()->maximum());
    QCOMPARE(grid.horizontalScrollBar()->value(), grid.horizontalScrollBar()->maximum());
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(model.TopRow(), 1);
    QCOMPARE(model.LeftCol(), 1);

    // A small grid in a large widget needs no scroll bars at all.
    TStringGrid small;
    Fill(small, 4, 4);
    GridWidget fits(small, nullptr);
    fits.resize(small.TotalWidth() + 4, small.TotalHeight() + 4);
    fits.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fits));
    fits.Sync(true);
    QVERIFY(!fits.verticalScrollBar()->isVisible());
    QVERIFY(!fits.horizontalScrollBar()->isVisible());
  }

  void dragsSelectBlocksAndReportHeaderMoves() {
    TStringGrid model;
    Fill(model, 5, 6);
    GridOptions options = model.Options();
    options.Include(GridOption::goRowMoving);
    options.Include(GridOption::goColMoving);
    model.SetOptions(options);
    Recorder rec;
    GridWidget grid(model, &rec);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 2).center());
    QMouseEvent move(QEvent::MouseMove, QPointF(grid.CellRect(0, 4).center()),
                     grid.viewport()->mapToGlobal(QPointF(grid.CellRect(0, 4).center())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 4).center());
    QCOMPARE(rec.rowMoves.size(), std::size_t{1});
    QCOMPARE(rec.rowMoves[0], (std::pair<std::int32_t, std::int32_t>{2, 4}));
    QCOMPARE(model.Cells(1, 2), std::string("1,2"));  // the model decides; nothing moved
    // The release is still reported, where it happened.
    QCOMPARE(rec.ups.back(), (std::pair<std::int32_t, std::int32_t>{0, 4}));

    // A drag over the cells selects a block; the focus stays where it began.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 1).center());
    QMouseEvent over(QEvent::MouseMove, QPointF(grid.CellRect(3, 2).center()),
                     grid.viewport()->mapToGlobal(QPointF(grid.CellRect(3, 2).center())),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &over);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 2).center());
    QCOMPARE(model.Selection(), (GridRect{1, 1, 3, 2}));
    QCOMPARE(model.Col(), 1);
    QCOMPARE(model.Row(), 1);

    // A press and release on the same header is no move.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 0).center());
    QVERIFY(rec.colMoves.empty());
    // Without the moving options a header press starts no drag.
    model.ExcludeOption(GridOption::goRowMoving);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 1).center());
    QApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 4).center());
    QCOMPARE(rec.rowMoves.size(), std::size_t{1});
  }

  void editorFollowsTheModelAndReportsTheText() {
    TStringGrid model;
    Fill(model, 4, 4);
    Recorder rec;
    GridWidget grid(model, &rec);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Editing not allowed: typing does nothing.
    QTest::keyClicks(&grid, "7");
    QVERIFY(!grid.Editor()->isVisible());
    QVERIFY(rec.edits.empty());

    model.IncludeOption(GridOption::goEditing);
    model.FocusCell(2, 3);
    model.SetEditorMode(true);
    grid.Sync();
    QVERIFY(grid.Editor()->isVisible());
    QCOMPARE(grid.Editor()->text(), QStringLiteral("2,3"));
    QCOMPARE(grid.Editor()->geometry(), grid.CellRect(2, 3));
    grid.Editor()->selectAll();
    QTest::keyClicks(grid.Editor(), "=5");
    QCOMPARE(rec.edits.back(), std::string("=5"));
    QCOMPARE(model.Cells(2, 3), std::string("=5"));
    // A command's shortcut still reaches the command while the editor is
    // open; a key no enabled command takes stays the editor's.
    QAction markAll(QStringLiteral("mark all"), &grid);
    markAll.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    grid.addAction(&markAll);
    int marked = 0;
    connect(&markAll, &QAction::triggered, [&] { ++marked; });
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.Editor()->setFocus();
    QTest::keyClick(grid.Editor(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(marked, 1);
    markAll.setEnabled(false);
    grid.Editor()->deselect();
    QTest::keyClick(grid.Editor(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(marked, 1);
    QCOMPARE(grid.Editor()->selectedText(), QStringLiteral("=5"));

    // The model switches the editor off.
    model.SetEditorMode(false);
    grid.Sync();
    QVERIFY(!grid.Editor()->isVisible());
  }

  void documentPaintsTheStructureView() {
    // Elements: (1,1) non-zero, the rest zero; row 2 marked; (1..2, 3) selected.
    auto doc = Document(3, 3, [](int i, int j) { return i == 1 && j == 1 ? 4 : 0; });
    doc->FildHeight = 5;
    const std::vector<std::int32_t> none;
    struct Case {
      const char* name;
      std::int32_t col, row;
      bool selected;
      bool markRow2;
      QColor fill;
    };
    const Case cases[] = {
        {"non-zero, selected and marked, stays black", 1, 1, true, false, kStructureNonZero},
        {"zero element is white", 2, 1, false, false, kStructureZero},
        {"selected zero is blue", 3, 1, true, false, kStructureSelected},
        {"zero in a marked line is yellow", 2, 2, false, true, kMarkedLine},
        {"marked beats selected", 3, 2, true, true, kMarkedLine},
        {"header cells keep the header colour", 0, 2, false, true, kHeaderColor},
    };
    for (const Case& c : cases) {
      doc->ClearMarks();
      if (c.markRow2) doc->ToggleMark(LineKind::Rows, 2, {.Redraw = false});
      const CellPaint look = MatrixCellPaint(*doc, c.col, c.row, c.selected, false, none);
      QVERIFY2(look.painted, c.name);
      QVERIFY2(!look.text, c.name);
      QVERIFY2(look.fill == c.fill, c.name);
    }
  }

  void structureViewShowsColoursWithoutTheCellTexts() {
    // The cells hold their texts ("0" and so on) while the rows are 5 pixels
    // high; the document's fills must cover them entirely.
    auto doc = Document(6, 6, [](int i, int j) { return i == j ? 1 : 0; });
    doc->FildHeight = 5;
    doc->SetColumnWidths(0, 0);
    QVERIFY(!doc->SGrid.Cells(3, 2).empty());
    MatrixGridPainter painter(*doc);
    GridWidget grid(doc->SGrid, &painter);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage image = grid.viewport()->grab().toImage();
    auto darkPixels = [&](const QRect& cell) {
      int dark = 0;
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
          if (qGray(image.pixel(x, y)) < 160) ++dark;
      return dark;
    };
    const QRect zero = grid.CellRect(3, 2);
    QCOMPARE(zero.height(), 5);
    QCOMPARE(darkPixels(zero), 0);
    QCOMPARE(darkPixels(grid.CellRect(2, 5)), 0);
    QCOMPARE(darkPixels(grid.CellRect(0, 3)), 0);  // a header: grey, no label
    // A non-zero element is black all over.
    const QRect one = grid.CellRect(4, 4);
    QCOMPARE(darkPixels(one), one.width() * one.height());
  }

  void documentPaintsMarkedLinesAndBasicColumns() {
    // A simplex tableau of 4 rows: column 1 (0, 1, 0, 0) has basic row 2; column
    // 2 (0, 1, 0, 5) and column 3 (0, 0, 0, 1) have none.
    auto doc = Document(4, 3, [](int i, int j) {
      if (j == 1) return i == 2 ? 1.0 : 0.0;
      if (j == 2) return i == 2 ? 1.0 : i == 4 ? 5.0 : 0.0;
      return i == 4 ? 1.0 : 0.0;
    });
    doc->SimplMet = true;
    const std::vector<std::int32_t> basic = BasicRows(*doc);
    // Without marks the grid paints by itself.
    QVERIFY(!MatrixCellPaint(*doc, 1, 2, false, false, basic).painted);
    doc->ToggleMark(LineKind::Rows, 3, {.Redraw = false});
    QVERIFY(MatrixCellPaint(*doc, 1, 0, false, false, basic).doubleUnderline);
    QVERIFY(MatrixCellPaint(*doc, 1, 2, false, false, basic).doubleUnderline);
    QVERIFY(!MatrixCellPaint(*doc, 1, 1, false, false, basic).doubleUnderline);
    QVERIFY(!MatrixCellPaint(*doc, 2, 0, false, false, basic).doubleUnderline);
    QVERIFY(!MatrixCellPaint(*doc, 3, 0, false, false, basic).doubleUnderline);
    // Marked row 3 is yellow, its header too; others white or grey, with text.
    const CellPaint marked = MatrixCellPaint(*doc, 0, 3, false, false, basic);
    QVERIFY(marked.painted && marked.text && marked.fill == kMarkedLine);
    QVERIFY(MatrixCellPaint(*doc, 2, 1, true, false, basic).fill == kStructureZero);
    QVERIFY(MatrixCellPaint(*doc, 0, 1, false, false, basic).fill == kHeaderColor);
    QVERIFY(MatrixCellPaint(*doc, 2, 1, false, true, basic).focusRect);

    // On screen: two red lines 3 and 2 pixels above the bottom of cell (1, 2).
    MatrixGridPainter painter(*doc);
    GridWidget grid(doc->SGrid, &painter);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.CellRect(1, 2);
    const int x = cell.left() + cell.width() / 2;
    const int bottom = cell.bottom() + 1;
    QCOMPARE(image.pixelColor(x, bottom - 3), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(x, bottom - 2), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(x, bottom - 1), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(grid.CellRect(2, 3).topLeft() + QPoint(1, 1)), kMarkedLine);
  }
};

ZV_GUI_TEST_MAIN(GridWidgetTest)
#include "GridWidgetTest.moc"
