// The projector zoom of the grids, at a device pixel ratio of 2
// (QT_SCALE_FACTOR=2, as on a high-resolution screen): the keys change what
// the screen shows (fonts, cells, lines, window sizes) and never the
// document, its file or its sizes; windows fitted under a zoom are fitted to
// the zoomed grid; the zoom is remembered in the settings; screenshots have
// the device's pixels, with lines in proportion.

#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>

#include "GridWidget.h"
#include "GridZoom.h"
#include "GuiTestSupport.h"
#include "MainUnit/DocumentFiles.h"
#include "MatrixWindow.h"

using namespace zv;

namespace {

std::vector<std::uint8_t> FileBytes(const TMatrix& d) {
  TStreamWriter writer;
  WriteDocument(writer, d);
  const auto bytes = writer.Bytes();
  return {bytes.begin(), bytes.end()};
}

// The widths of the runs of one colour along a row of pixels of an image.
std::vector<int> RunsOf(const QImage& image, int y, const QColor& colour) {
  std::vector<int> runs;
  int run = 0;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixelColor(x, y) == colour) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  if (run > 0) runs.push_back(run);
  return runs;
}

}  // namespace

class GridZoomTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  Tsimply& Model() { return window_->Model(); }
  TMatrix* AddDocument(const char* caption, std::int32_t rows, std::int32_t cols) {
    auto store = std::make_unique<TMassiv>(rows, cols, 0);
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j) store->SetElement(i, j, Real(Extended(i * 10 + j)));
    TMatrix* doc = Model().CreateMatrixWindow(
        {.Mode = crPlanResult, .PlanResultCaption = caption, .PlanResultStore = std::move(store)});
    window_->SyncWithModel();
    return doc;
  }
  GridWidget* GridOf(const TMatrix* doc) { return window_->WindowOf(doc)->Grid(); }
  void Key(Qt::Key key) {
    QTest::keyClick(window_.get(), key, Qt::ControlModifier);
    test::RunLoop();
  }

 private slots:
  void initTestCase() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }
  void init() {
    SetGridZoomPercent(100);
    QVERIFY(test::StartProgram(desktop_, window_));
  }
  void cleanup() {
    test::StopProgram(desktop_, window_);
    SetGridZoomPercent(100);
  }

  void noCommandUsesTheZoomKeys() {
    QList<QKeySequence> keys = ZoomInKeys() + ZoomOutKeys();
    keys << ZoomResetKeys();
    for (const TCommandInfo& row : CommandTable()) {
      if (row.Shortcut.empty()) continue;
      const QKeySequence shortcut = QKeySequence::fromString(QString::fromStdString(row.Shortcut));
      QVERIFY2(!shortcut.isEmpty(), row.Shortcut.c_str());
      QVERIFY2(!keys.contains(shortcut), row.Name.c_str());
    }
  }

  void theKeysChangeTheScreenAndNeverTheDocumentOrItsFile() {
    TMatrix* doc = AddDocument("A", 6, 4);
    GridWidget* grid = GridOf(doc);
    const std::vector<std::uint8_t> bytes = FileBytes(*doc);
    const QSize client(doc->ClientWidth, doc->ClientHeight);
    const QSize shown = grid->size();
    const QRect cell = grid->CellRect(2, 3);
    const int pixels = grid->font().pixelSize();
    QCOMPARE(shown, client);

    Key(Qt::Key_Plus);
    QCOMPARE(GridZoomPercent(), 125);
    Key(Qt::Key_Equal);  // the plus key without Shift
    QCOMPARE(GridZoomPercent(), 150);
    // The screen: cells, font and the window, half as large again.
    QCOMPARE(grid->size(), QSize(Zoomed(client.width()), Zoomed(client.height())));
    const QRect zoomed = grid->CellRect(2, 3);
    QVERIFY(std::abs(zoomed.width() - 1.5 * cell.width()) <= 1);
    QVERIFY(std::abs(zoomed.height() - 1.5 * cell.height()) <= 1);
    QVERIFY(std::abs(zoomed.left() - 1.5 * (cell.left() + 1)) <= 2);
    QCOMPARE(grid->font().pixelSize(), int(std::lround(1.5 * pixels)));
    // The window fitted to its grid is still fitted: no scroll bar.
    QVERIFY(!grid->verticalScrollBar()->isVisible());
    QVERIFY(!grid->horizontalScrollBar()->isVisible());
    // The document: the same sizes and the same file.
    QCOMPARE(QSize(doc->ClientWidth, doc->ClientHeight), client);
    QCOMPARE(doc->SGrid.ColWidth(2), 64);
    QCOMPARE(FileBytes(*doc), bytes);

    // A right click where the screen shows row header 4 marks row 4.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, grid->CellRect(0, 4).center());
    test::RunLoop();
    QCOMPARE(doc->MarkedRows.Count(), 1);
    QCOMPARE(doc->MarkedRows.Items(0), 4);
    doc->ClearMarks();

    Key(Qt::Key_Minus);
    QCOMPARE(GridZoomPercent(), 125);
    Key(Qt::Key_0);
    QCOMPARE(GridZoomPercent(), 100);
    QCOMPARE(grid->size(), shown);
    QCOMPARE(grid->CellRect(2, 3), cell);
    QCOMPARE(grid->font().pixelSize(), pixels);
    QCOMPARE(FileBytes(*doc), bytes);
    // The ends of the levels hold.
    Key(Qt::Key_Minus);
    QCOMPARE(GridZoomPercent(), 100);
    for (int k = 0; k < 10; ++k) Key(Qt::Key_Plus);
    QCOMPARE(GridZoomPercent(), GridZoomLevels.back());
  }

  void aWindowMadeUnderAZoomIsFittedToTheZoomedGrid() {
    TMatrix* plain = AddDocument("B", 3, 3);
    Key(Qt::Key_Plus);
    Key(Qt::Key_Plus);
    Key(Qt::Key_Plus);
    Key(Qt::Key_Plus);
    QCOMPARE(GridZoomPercent(), 200);
    TMatrix* zoomed = AddDocument("C", 3, 3);
    // Fitted in the grid's own pixels as at 100 %: the same document sizes,
    // twice as large on the screen, all of the grid shown.
    QCOMPARE(zoomed->ClientWidth, plain->ClientWidth);
    QCOMPARE(zoomed->ClientHeight, plain->ClientHeight);
    GridWidget* grid = GridOf(zoomed);
    QCOMPARE(grid->size(), QSize(2 * zoomed->ClientWidth, 2 * zoomed->ClientHeight));
    QVERIFY(!grid->verticalScrollBar()->isVisible());
    const QRect last = grid->CellRect(3, 3);
    QVERIFY(!last.isEmpty());
    QVERIFY(last.right() < grid->viewport()->width());
    QVERIFY(last.bottom() < grid->viewport()->height());
    // A matrix too large for the area is cut to it, in the grid's pixels.
    TMatrix* large = AddDocument("D", 40, 30);
    const QSize area = window_->MdiArea()->viewport()->size();
    QVERIFY(window_->WindowOf(large)->width() <= area.width());
    QVERIFY(window_->WindowOf(large)->height() <= area.height());
    QVERIFY(Zoomed(large->ClientWidth) == GridOf(large)->width());
  }

  void windowsGrownByTheZoomStayInTheAreaWhereTheyFit() {
    TMatrix* doc = AddDocument("F", 3, 3);
    MatrixWindow* w = window_->WindowOf(doc);
    const QRect room = window_->MdiArea()->viewport()->rect();
    w->move(room.width() - w->width(), room.height() - w->height());  // the bottom right corner
    Key(Qt::Key_Plus);
    Key(Qt::Key_Plus);
    QVERIFY(w->width() < room.width() && w->height() < room.height());
    QVERIFY(room.contains(w->geometry()));
  }

  void theZoomIsRememberedInTheSettings() {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("zelvanor.ini"));
    {
      QSettings settings(file, QSettings::IniFormat);
      RememberGridZoom(&settings);
      QCOMPARE(GridZoomPercent(), 100);
      Key(Qt::Key_Plus);
      QCOMPARE(settings.value(QLatin1String(GridZoomKey)).toInt(), 125);
      RememberGridZoom(nullptr);
    }
    SetGridZoomPercent(100);
    {
      QSettings settings(file, QSettings::IniFormat);
      RememberGridZoom(&settings);
      QCOMPARE(GridZoomPercent(), 125);
      // A value between levels goes to the nearest; one that is no number
      // leaves the zoom.
      settings.setValue(QLatin1String(GridZoomKey), 240);
      RememberGridZoom(&settings);
      QCOMPARE(GridZoomPercent(), 250);
      settings.setValue(QLatin1String(GridZoomKey), QStringLiteral("large"));
      RememberGridZoom(&settings);
      QCOMPARE(GridZoomPercent(), 250);
      RememberGridZoom(nullptr);
    }
  }

  void screenshotsHaveTheDevicesPixelsAndLinesInProportion() {
    TMatrix* doc = AddDocument("E", 3, 3);
    doc->ToggleMark(LineKind::Rows, 2);  // painted by the document: yellow cells
    window_->SyncWithModel();
    GridWidget* grid = GridOf(doc);
    for (int percent : {100, 200}) {
      SetGridZoomPercent(percent);
      window_->SyncWithModel();
      test::RunLoop();
      const QImage shot = grid->viewport()->grab().toImage();
      // Two device pixels to a pixel of the program.
      QCOMPARE(shot.devicePixelRatio(), 2.0);
      QCOMPARE(shot.size(), grid->viewport()->size() * 2);
      // Along the marked row: yellow cells between silver grid lines, the
      // lines one pixel of the grid wide at 100 %, two at 200 %, in device
      // pixels twice that; the cells 64 pixels wide, times the zoom.
      const QRect cell = grid->CellRect(1, 2);
      const int y = 2 * cell.bottom() + 1;  // below the digits
      const std::vector<int> yellow = RunsOf(shot, y, QColor(255, 255, 0));
      QVERIFY(yellow.size() >= 3);
      QCOMPARE(yellow[1], 2 * Zoomed(64));
      int lines = 0;
      for (int x = 2 * cell.right() + 2; shot.pixelColor(x, y) != QColor(255, 255, 0); ++x) ++lines;
      QCOMPARE(lines, 2 * Zoomed(1));
    }
  }
};

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A high-resolution screen: two device pixels to a pixel of the program.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  zv::InstallToolkitTexts(app, false);
  GridZoomTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "GridZoomTest.moc"
