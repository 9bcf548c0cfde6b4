// The grids' colours under the system palette: a light palette keeps every
// designed colour, whatever the palette holds; a dark one gives dark cells
// with readable texts, and the marks keep their meaning and stay distinct
// (yellow marked lines, red underlines of the basic variables, the
// structure view's four colours), in the painted grid as in the table.

#include <QMdiArea>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <memory>

#include "GridColours.h"
#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "MatrixWindow.h"

using namespace zv;

namespace {

// A dark palette of the usual kind, and variants the desktops have.
QPalette DarkPalette(const QColor& window, const QColor& base, const QColor& text,
                     const QColor& highlight, const QColor& highlightText) {
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, window);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, highlightText);
  return p;
}

double Lightness(const QColor& c) { return c.lightnessF(); }

// How far apart two colours are (0 ... about 1.7).
double Distance(const QColor& a, const QColor& b) {
  return std::hypot(a.redF() - b.redF(), a.greenF() - b.greenF(), a.blueF() - b.blueF());
}

bool IsRed(const QColor& c) { return c.red() >= 200 && c.green() <= 100 && c.blue() <= 100; }

}  // namespace

class GridColoursTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;
  QPalette saved_;

  Tsimply& Model() { return window_->Model(); }
  TMatrix* AddDocument(const char* caption, const std::vector<std::vector<double>>& rows,
                       std::int32_t rightCount = 0) {
    auto store = std::make_unique<TMassiv>(std::int32_t(rows.size()), std::int32_t(rows[0].size()),
                                           rightCount);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < rows[i].size(); ++j)
        store->SetElement(std::int32_t(i + 1), std::int32_t(j + 1), Real(Extended(rows[i][j])));
    TMatrix* doc = Model().CreateMatrixWindow(
        {.Mode = crPlanResult, .PlanResultCaption = caption, .PlanResultStore = std::move(store)});
    window_->SyncWithModel();
    return doc;
  }
  QImage Shot(TMatrix* doc) {
    window_->SyncWithModel();
    test::RunLoop();
    return window_->WindowOf(doc)->Grid()->viewport()->grab().toImage();
  }
  QColor Pixel(const QImage& image, const QPoint& at) const {
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(int(at.x() * ratio), int(at.y() * ratio));
  }

 private slots:
  void initTestCase() { saved_ = QApplication::palette(); }
  void init() { QVERIFY(test::StartProgram(desktop_, window_)); }
  void cleanup() {
    test::StopProgram(desktop_, window_);
    QApplication::setPalette(saved_);
  }

  void aLightPaletteKeepsEveryDesignedColour_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("the style's own") << QApplication::style()->standardPalette();
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QTest::newRow("Fusion") << fusion->standardPalette();
    QPalette blueish(QColor(200, 220, 255));
    QTest::newRow("a light tint") << blueish;
  }
  void aLightPaletteKeepsEveryDesignedColour() {
    QFETCH(QPalette, palette);
    QVERIFY(!IsDarkPalette(palette));
    const GridColours c = GridColoursFor(palette);
    QCOMPARE(c.cell, QColor(255, 255, 255));
    QCOMPARE(c.text, QColor(0, 0, 0));
    QCOMPARE(c.fixed, QColor(192, 192, 192));
    QCOMPARE(c.line, QColor(192, 192, 192));
    QCOMPARE(c.fixedLine, QColor(96, 96, 96));
    QCOMPARE(c.highlight, QColor(0, 0, 128));
    QCOMPARE(c.highlightText, QColor(255, 255, 255));
    QCOMPARE(c.marked, QColor(255, 255, 0));
    QCOMPARE(c.basicMark, QColor(255, 0, 0));
    QCOMPARE(c.structureZero, QColor(255, 255, 255));
    QCOMPARE(c.structureSelected, QColor(0, 0, 255));
    QCOMPARE(c.structureNonZero, QColor(0, 0, 0));
    QCOMPARE(c.documentArea, QColor(128, 128, 128));
  }

  void aDarkPaletteKeepsTheMeaningsDistinctAndReadable_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("dark grey, blue highlight") << DarkPalette(
        QColor(53, 53, 53), QColor(42, 42, 42), Qt::white, QColor(42, 130, 218), Qt::black);
    QTest::newRow("black base, pale highlight")
        << DarkPalette(QColor(30, 30, 30), Qt::black, QColor(220, 220, 220), QColor(90, 90, 90),
                       QColor(110, 110, 110));
    QTest::newRow("dark window, light base") << DarkPalette(
        QColor(40, 40, 40), QColor(200, 200, 200), Qt::white, QColor(0, 90, 160), Qt::white);
  }
  void aDarkPaletteKeepsTheMeaningsDistinctAndReadable() {
    QFETCH(QPalette, palette);
    QVERIFY(IsDarkPalette(palette));
    const GridColours c = GridColoursFor(palette);
    QVERIFY(Lightness(c.cell) < 0.35);
    // Every text reads on every ground it is written on.
    for (const QColor& ground : {c.cell, c.fixed, c.marked})
      QVERIFY2(std::abs(Lightness(c.text) - Lightness(ground)) >= 0.4, qPrintable(ground.name()));
    QVERIFY(std::abs(Lightness(c.highlightText) - Lightness(c.highlight)) >= 0.35);
    // The text view's grounds are told apart.
    QVERIFY(Distance(c.cell, c.fixed) > 0.15);
    QVERIFY(Distance(c.cell, c.marked) > 0.3);
    QVERIFY(Distance(c.fixed, c.marked) > 0.3);
    QVERIFY(Distance(c.line, c.fixedLine) > 0.2);
    // Marked lines still yellow, the basic variables still red.
    QVERIFY(c.marked.hueF() > 0.1 && c.marked.hueF() < 0.2 && c.marked.saturationF() > 0.8);
    QVERIFY(IsRed(c.basicMark));
    // The structure view's four colours stay four, non-zero light on dark.
    const QColor structure[] = {c.structureZero, c.structureSelected, c.marked, c.structureNonZero};
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) QVERIFY(Distance(structure[a], structure[b]) > 0.3);
    QVERIFY(Lightness(c.structureNonZero) > Lightness(c.structureZero) + 0.5);
    QVERIFY(c.structureSelected.blue() > 200);
  }

  void theGridAndTheDocumentAreaArePaintedInTheDarkColours() {
    QApplication::setPalette(DarkPalette(QColor(53, 53, 53), QColor(42, 42, 42), Qt::white,
                                         QColor(42, 130, 218), Qt::black));
    test::RunLoop();
    const GridColours& c = CurrentGridColours();
    QCOMPARE(window_->MdiArea()->background().color(), c.documentArea);
    // A simplex tableau whose column 1 is basic in row 2, with row 1 marked.
    TMatrix* doc = AddDocument("S", {{0, 1, 0, 4}, {1, 0, 0, 5}, {0, 2, 0, 0}}, 1);
    doc->SimplMet = true;
    doc->RefreshGrid(TGridRefresh::Texts);
    doc->ToggleMark(LineKind::Rows, 1);
    GridWidget* grid = window_->WindowOf(doc)->Grid();
    QImage shot = Shot(doc);
    const QRect marked = grid->CellRect(3, 1);
    const QRect plain = grid->CellRect(3, 3);
    QCOMPARE(Pixel(shot, marked.topLeft() + QPoint(marked.width() - 3, 1)), c.marked);
    QCOMPARE(Pixel(shot, plain.topLeft() + QPoint(plain.width() - 3, 1)), c.cell);
    QCOMPARE(Pixel(shot, grid->CellRect(0, 3).topLeft() + QPoint(2, 1)), c.fixed);
    // The double underline of the basic variable (column 1, row 2) is red.
    const QRect basic = grid->CellRect(1, 2);
    QVERIFY(IsRed(Pixel(shot, QPoint(basic.center().x(), basic.bottom() - 2))));
    // The texts are light: some pixel of the element's text in row 3.
    bool light = false;
    const QRect text = grid->CellRect(2, 3);
    for (int x = text.left(); x < text.right() && !light; ++x)
      for (int y = text.top(); y < text.bottom() && !light; ++y)
        light = Lightness(Pixel(shot, QPoint(x, y))) > 0.7;
    QVERIFY(light);

    // The structure view of the same matrix: non-zero light, zero dark, the
    // marked line dark yellow.
    doc->FildHeight = 4;
    doc->RefreshGrid(TGridRefresh::Reshape);
    shot = Shot(doc);
    QCOMPARE(Pixel(shot, grid->CellRect(2, 3).center()), c.structureNonZero);
    QCOMPARE(Pixel(shot, grid->CellRect(1, 3).center()), c.structureZero);
    QCOMPARE(Pixel(shot, grid->CellRect(3, 1).center()), c.marked);

    // Back to a light palette: the designed colours again.
    QApplication::setPalette(QApplication::style()->standardPalette());
    test::RunLoop();
    QCOMPARE(window_->MdiArea()->background().color(), QColor(128, 128, 128));
    shot = Shot(doc);
    QCOMPARE(Pixel(shot, grid->CellRect(2, 3).center()), kStructureNonZero);
    QCOMPARE(Pixel(shot, grid->CellRect(3, 1).center()), kMarkedLine);
  }
};

ZV_GUI_TEST_MAIN(GridColoursTest)

#include "GridColoursTest.moc"
