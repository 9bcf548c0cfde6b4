// The desktop program driven through its real widgets on the offscreen
// platform: start-up, the clipboard exchange of the buffer, mouse marking on
// the grid and its painting, the status panel, the hint line, the views, the
// error box of a cancelled creation and the quit question.

#include <QCheckBox>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "CommandBars.h"
#include "Fund/NumberText.h"
#include "GridWidget.h"
#include "GuiTestSupport.h"
#include "MainWindowQt.h"
#include "Mass2D/Context.h"
#include "MatrixPaint.h"
#include "MatrixWindow.h"
#include "QtDesktop.h"
#include "StatusPanel.h"
#include "widgets/NewWinDlgWidget.h"

using namespace zv;
using zv::test::ShownBox;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QtDesktop> desktop_;
  std::unique_ptr<MainWindowQt> window_;

  Tsimply& Model() { return window_->Model(); }

  // An ordinary document with element (i, j) = i + j - 1 (or f(i, j)), made as
  // a plan step's result is, and its window.
  TMatrix* AddDocument(const char* caption, std::int32_t rows, std::int32_t cols,
                       std::int32_t rightCount = 0, std::function<double(int, int)> f = nullptr) {
    auto store = std::make_unique<TMassiv>(rows, cols, rightCount);
    for (int i = 1; i <= rows; ++i)
      for (int j = 1; j <= cols; ++j)
        store->SetElement(i, j, Real(static_cast<Extended>(f ? f(i, j) : i + j - 1)));
    TMatrix* doc = Model().CreateMatrixWindow(
        {.Mode = crPlanResult, .PlanResultCaption = caption, .PlanResultStore = std::move(store)});
    window_->SyncWithModel();
    return doc;
  }

  GridWidget* GridOf(const TMatrix* doc) {
    MatrixWindow* w = window_->WindowOf(doc);
    return w ? w->Grid() : nullptr;
  }

  static void Click(GridWidget* grid, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                    std::int32_t pressCol, std::int32_t pressRow, std::int32_t releaseCol,
                    std::int32_t releaseRow) {
    QTest::mousePress(grid->viewport(), button, mods, grid->CellRect(pressCol, pressRow).center());
    QTest::mouseRelease(grid->viewport(), button, mods,
                        grid->CellRect(releaseCol, releaseRow).center());
  }

  static QColor FillOf(GridWidget* grid, const QImage& image, std::int32_t col, std::int32_t row) {
    // Above the text, inside the cell.
    return image.pixelColor(grid->CellRect(col, row).topLeft() + QPoint(1, 1));
  }

  static std::vector<std::int32_t> Values(const TListik& list) { return list.Values(); }

 private slots:
  void init() {
    QGuiApplication::clipboard()->clear();
    QVERIFY(zv::test::StartProgram(desktop_, window_));
  }

  void cleanup() { zv::test::StopProgram(desktop_, window_); }

  void startUpCreatesTheMinimisedBuffer() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("Zelvanor"));
    TMatrix* buffer = Model().BufferWindow();
    QVERIFY(buffer);
    QCOMPARE(buffer->Kind, mkBuffer);
    const QList<QMdiSubWindow*> subs = window_->MdiArea()->subWindowList();
    QCOMPARE(subs.size(), 1);
    QCOMPARE(subs[0], window_->WindowOf(buffer));
    QCOMPARE(subs[0]->windowTitle(), QStringLiteral("Buffer"));
    QVERIFY(subs[0]->isMinimized());
    // The buffer only minimises when it is closed.
    subs[0]->showNormal();
    QVERIFY(zv::test::RunLoopUntil([&] { return buffer->WindowState == TWindowState::wsNormal; }));
    QCOMPARE(buffer->WindowState, TWindowState::wsNormal);
    subs[0]->close();
    QVERIFY(zv::test::RunLoopUntil([&] { return subs[0]->isMinimized(); }));
    QCOMPARE(window_->MdiArea()->subWindowList().size(), 1);
    QCOMPARE(Model().BufferWindow(), buffer);
    // Later idle passes do not make a second buffer.
    zv::test::RunLoop(50);
    QCOMPARE(Model().Children().size(), std::size_t{1});
  }

  void tableOnTheClipboardAtStartUpBecomesTheBuffer() {
    window_.reset();
    ResetProcessState();
    QGuiApplication::clipboard()->setText(QStringLiteral("7\t8\r9\t10\r"));
    window_ = std::make_unique<MainWindowQt>(*desktop_);
    window_->show();
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->IdlePasses() > 0; }));
    TMatrix* buffer = Model().BufferWindow();
    QVERIFY(buffer);
    QCOMPARE(buffer->Massiv()->mRow(), 2);
    QCOMPARE(static_cast<double>(buffer->Massiv()->Element(2, 2)), 10.0);
    QVERIFY(window_->WindowOf(buffer)->isMinimized());
  }

  void clipboardTableBecomesTheBufferOnActivation() {
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QGuiApplication::clipboard()->setText(QStringLiteral("1,5\t2\t3\r\n4\t5.0\t6,25\r\n"));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    TMatrix* buffer = Model().BufferWindow();
    QVERIFY(zv::test::RunLoopUntil([&] { return buffer->Massiv()->mRow() == 2; }));
    QCOMPARE(buffer->Massiv()->mRow(), 2);
    QCOMPARE(buffer->Massiv()->nCol(), 3);
    QCOMPARE(static_cast<double>(buffer->Massiv()->Element(1, 1)), 1.5);
    QCOMPARE(static_cast<double>(buffer->Massiv()->Element(2, 3)), 6.25);
    // The buffer's window shows it (its grid was refreshed) and the status
    // panel shows the buffer's size.
    QCOMPARE(GridOf(buffer)->Model().RowCount(), 3);
    QVERIFY(zv::test::RunLoopUntil(
        [&] { return window_->Status()->LabelText("Label3") == QStringLiteral("2,3"); }));
    QCOMPARE(window_->Status()->LabelText("Label3"), QStringLiteral("2,3"));

    // Exporting the buffer writes the exact text: tabs, decimal commas and a
    // carriage return after every row, no line feed.
    Model().PutToBuffer(buffer->Massiv()->Clone(), {});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1,5\t2\t3\r4\t5\t6,25\r"));
    // Reading the program's own export back changes nothing.
    const TMassiv* exported = buffer->Massiv();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    zv::test::RunLoop(20);
    QCOMPARE(buffer->Massiv(), exported);

    // Whatever else the clipboard holds leaves the buffer as it was, without
    // a message box; the hint line says why until the user goes on: rows of
    // different lengths, megabytes of binary, a table too large for a store.
    auto comeBackWith = [&](const QString& text) {
      QGuiApplication::clipboard()->setText(text);
      other.activateWindow();
      if (!QTest::qWaitForWindowActive(&other)) return false;
      window_->activateWindow();
      if (!QTest::qWaitForWindowActive(window_.get())) return false;
      zv::test::RunLoop(20);
      return QApplication::activeModalWidget() == nullptr;
    };
    QVERIFY(comeBackWith(QStringLiteral("1\t2\r3\r")));
    QCOMPARE(buffer->Massiv(), exported);
    QVERIFY(!window_->Status()->StatusVisible());
    QCOMPARE(window_->Status()->LabelText("Label6"),
             QStringLiteral("Буфер обмена: не таблица чисел — строка 2 короче первой"));
    QTest::keyClick(GridOf(buffer), Qt::Key_Right);
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->Status()->StatusVisible(); }));
    QString binary;
    for (int k = 0; k < 3'000'000; ++k)
      binary.append(QChar(char16_t((unsigned(k) * 7919u) % 0x2FFu)));
    QVERIFY(comeBackWith(binary));
    QCOMPARE(buffer->Massiv(), exported);
    const QString row = QStringLiteral("1\t").repeated(199) + QStringLiteral("1\r");
    QVERIFY(comeBackWith(row.repeated(100)));  // 100 x 200 elements do not fit
    QCOMPARE(buffer->Massiv(), exported);
    QCOMPARE(window_->Status()->LabelText("Label6"),
             QStringLiteral("Буфер обмена: в таблице больше 10920 чисел"));
    // A thousand columns in one row, a line of 2,000 characters: all of them
    // arrive, and the buffer's window shows them.
    QVERIFY(comeBackWith(QStringLiteral("2\t").repeated(999) + QStringLiteral("2")));
    QCOMPARE(buffer->Massiv()->nCol(), 1000);
    QCOMPARE(GridOf(buffer)->Model().ColCount(), 1001);
    QVERIFY(window_->Status()->StatusVisible());
  }

  void marksOutsideASmallerBufferAreDropped() {
    // The buffer restored, holding a 3 x 2 table, with its row 3 marked.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\r3\t4\r5\t0\r"));
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    TMatrix* buffer = Model().BufferWindow();
    QVERIFY(zv::test::RunLoopUntil([&] { return buffer->Massiv()->mRow() == 3; }));
    window_->WindowOf(buffer)->showNormal();
    zv::test::RunLoop(20);
    Click(GridOf(buffer), Qt::RightButton, {}, 0, 3, 0, 3);
    QCOMPARE(Values(buffer->MarkedRows), (std::vector<std::int32_t>{3}));

    // A 1 x 2 table copied in another program, and back: the buffer takes
    // it, the mark goes, and the idle passes go on without a box.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QGuiApplication::clipboard()->setText(QStringLiteral("7\t8"));
    ShownBox box;
    zv::test::AnswerNextBox(&box, QMessageBox::Ok, 500);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QVERIFY(zv::test::RunLoopUntil([&] { return buffer->Massiv()->mRow() == 1; }));
    const auto passes = window_->IdlePasses();
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->IdlePasses() > passes + 2; }));
    zv::test::RunLoop(600);
    QVERIFY(!box.seen);
    QCOMPARE(buffer->MarkedRows.Count(), 0);
    QVERIFY(buffer->SGrid.DefaultDrawing());
    QVERIFY(!Model().IdleFaultReported());
    QCOMPARE(window_->Status()->LabelText("Label3"), QStringLiteral("1,2"));
    QCOMPARE(GridOf(buffer)->Model().RowCount(), 2);
  }

  void rightDragAlongRowHeadersTogglesTheRange() {
    TMatrix* doc = AddDocument("A", 6, 4);
    GridWidget* grid = GridOf(doc);
    QVERIFY(grid);
    Click(grid, Qt::RightButton, {}, 0, 2, 0, 5);
    QCOMPARE(Values(doc->MarkedRows), (std::vector<std::int32_t>{2, 3, 4, 5}));
    QVERIFY(doc->MarkedCols.Count() == 0);

    // The marked rows, their headers included, are painted yellow; the others
    // keep white cells and grey headers.
    const QImage image = grid->viewport()->grab().toImage();
    QCOMPARE(FillOf(grid, image, 2, 3), kMarkedLine);
    QCOMPARE(FillOf(grid, image, 0, 2), kMarkedLine);
    QCOMPARE(FillOf(grid, image, 3, 1), QColor(Qt::white));
    QCOMPARE(FillOf(grid, image, 0, 1), kHeaderColor);

    // The same gesture again unmarks them, and the grid paints by itself again.
    Click(grid, Qt::RightButton, {}, 0, 5, 0, 2);
    QCOMPARE(doc->MarkedRows.Count(), 0);
    QVERIFY(doc->SGrid.DefaultDrawing());
    const QImage clean = grid->viewport()->grab().toImage();
    QCOMPARE(FillOf(grid, clean, 0, 2), kHeaderColor);

    // Pressing on a column header and releasing on a row header toggles only
    // the release row.
    Click(grid, Qt::RightButton, {}, 2, 0, 0, 4);
    QCOMPARE(Values(doc->MarkedRows), (std::vector<std::int32_t>{4}));
    // A left click on the corner clears every mark.
    Click(grid, Qt::LeftButton, {}, 0, 0, 0, 0);
    QCOMPARE(doc->MarkedRows.Count(), 0);
  }

  void shiftRightClickMarksTheTwinLine() {
    TMatrix* doc = AddDocument("B", 5, 5);
    GridWidget* grid = GridOf(doc);
    Click(grid, Qt::RightButton, Qt::ShiftModifier, 3, 0, 3, 0);
    QCOMPARE(Values(doc->MarkedCols), (std::vector<std::int32_t>{3}));
    QCOMPARE(Values(doc->MarkedRows), (std::vector<std::int32_t>{3}));

    // The relation column has no twin: Shift on row header 4 marks row 4 only.
    TMatrix* system = AddDocument("C", 4, 5, 1);
    QCOMPARE(system->RelationColumn(), 4);
    GridWidget* g = GridOf(system);
    Click(g, Qt::RightButton, Qt::ShiftModifier, 0, 4, 0, 4);
    QCOMPARE(Values(system->MarkedRows), (std::vector<std::int32_t>{4}));
    QCOMPARE(system->MarkedCols.Count(), 0);
    // Right-clicking the corner marks everything but the relation column.
    Click(g, Qt::RightButton, {}, 0, 0, 0, 0);
    QCOMPARE(Values(system->MarkedCols), (std::vector<std::int32_t>{1, 2, 3, 5}));
    QCOMPARE(system->MarkedRows.Count(), 4);
  }

  void statusTextsFollowTheFocus() {
    Model().PutToBuffer(std::make_unique<TMassiv>(1, 5), {.ExportText = false});
    TMatrix* doc =
        AddDocument("D", 3, 4, 0, [](int i, int j) { return i == 2 && j == 3 ? 1.0 / 3 : 0; });
    GridWidget* grid = GridOf(doc);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(doc->SGrid.Row(), 2);
    QCOMPARE(doc->SGrid.Col(), 3);
    StatusPanel* status = window_->Status();
    QVERIFY(zv::test::RunLoopUntil(
        [&] { return status->LabelText("Label1") == QStringLiteral("2,3"); }));
    QCOMPARE(status->LabelText("Label1"), QStringLiteral("2,3"));
    QCOMPARE(status->LabelText("Label2"), QStringLiteral("3,4"));
    QCOMPARE(status->LabelText("Label3"), QStringLiteral("1,5"));
    QCOMPARE(status->LabelText("Label4"), QStringLiteral(" 3.33333333333E-0001"));
    QVERIFY(status->StatusVisible());

    // The p/q box switches the value to a common fraction, and leaves the
    // keyboard with the grid: the arrows that follow move in the matrix.
    QVERIFY(grid->hasFocus());
    QTest::mouseClick(status->FractionBox(), Qt::LeftButton);
    QVERIFY(Model().FractionMode());
    QVERIFY(grid->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(doc->SGrid.Row(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(doc->SGrid.Row(), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(Model().ActiveChild(), doc);
    QCOMPARE(FractionText(Real(1.0 / 3)), std::string("1/3"));
    QVERIFY(zv::test::RunLoopUntil(
        [&] { return status->LabelText("Label4") == QStringLiteral("1/3"); }));

    // Tab walks along the row and wraps to the next one.
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(doc->SGrid.Col(), 4);
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(doc->SGrid.Col(), 1);
    QCOMPARE(doc->SGrid.Row(), 3);
    // Shift with arrows selects a block and keeps the focus where it was.
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(doc->SGrid.Selection(), (GridRect{1, 2, 2, 3}));
    QCOMPARE(doc->SGrid.Row(), 3);
    QVERIFY(zv::test::RunLoopUntil(
        [&] { return status->LabelText("Label1") == QStringLiteral("3,1"); }));
    QCOMPARE(status->LabelText("Label1"), QStringLiteral("3,1"));
  }

  void browsingTheMenuShowsTheHintLine() {
    AddDocument("E", 2, 2);
    QMenu* lines = window_->Bars()->Menu(QStringLiteral("Lines1"));
    lines->popup(window_->mapToGlobal(QPoint(40, 40)));
    QVERIFY(zv::test::RunLoopUntil([&] { return lines->isVisible(); }));
    lines->setActiveAction(window_->Bars()->Action(QStringLiteral("MarkHorLine")));
    StatusPanel* status = window_->Status();
    QCOMPARE(status->LabelText("Label6"), QStringLiteral("Отметить текущую строку"));
    QVERIFY(!status->StatusVisible());
    // The idle passes while the menu is open keep the hint line.
    zv::test::RunLoop(30);
    QVERIFY(!status->StatusVisible());
    lines->hide();
    QVERIFY(zv::test::RunLoopUntil([&] { return status->StatusVisible(); }));
  }

  void viewsToggleAndCloseWithTheirDocument() {
    TMatrix* doc = AddDocument("A", 3, 3);
    QAction* transf = window_->Bars()->Action(QStringLiteral("TransfMatrix"));
    QVERIFY(zv::test::RunLoopUntil([&] { return transf->isEnabled(); }));
    transf->trigger();
    TMatrix* view = Model().View(mkTrnsf);
    QVERIFY(view);
    MatrixWindow* viewWindow = window_->WindowOf(view);
    QVERIFY(viewWindow);
    QCOMPARE(viewWindow->windowTitle(), QStringLiteral("Trnsf A"));
    // No line operation yet: the view's only cell reads "Нет".
    QCOMPARE(viewWindow->Grid()->Model().Cells(0, 0), std::string("Нет"));

    // The left factor's view comes and goes with its command.
    doc->LeftMass = std::shared_ptr<TMassiv>(doc->NewFactor(LineKind::Rows));
    Model().Activate(doc);
    window_->SyncWithModel();
    QAction* left = window_->Bars()->Action(QStringLiteral("LeftFactor"));
    QVERIFY(zv::test::RunLoopUntil([&] { return left->isEnabled(); }));
    left->trigger();
    TMatrix* leftView = Model().View(mkLeft);
    QVERIFY(leftView);
    QCOMPARE(window_->WindowOf(leftView)->windowTitle(), QStringLiteral("Left  A"));
    QCOMPARE(leftView->Massiv(), doc->LeftMass.get());
    QVERIFY(left->isChecked());
    QPointer<QMdiSubWindow> leftPtr = window_->WindowOf(leftView);
    Model().Activate(doc);
    window_->SyncWithModel();
    left->trigger();
    QVERIFY(zv::test::RunLoopUntil([&] { return leftPtr.isNull(); }));
    QVERIFY(!left->isChecked());
    QVERIFY(doc->LeftMass);  // the view never owned the factor

    // Closing the document closes its view as well (once its unsaved work
    // may go).
    QPointer<QMdiSubWindow> viewPtr = viewWindow;
    ShownBox box;
    zv::test::AnswerNextBox(&box, QMessageBox::Ok);
    window_->WindowOf(doc)->close();
    QVERIFY(box.seen);
    QVERIFY(zv::test::RunLoopUntil([&] { return viewPtr.isNull(); }));
    QCOMPARE(Model().View(mkTrnsf), nullptr);
    QCOMPARE(window_->MdiArea()->subWindowList().size(), 1);  // the buffer
  }

  // Ctrl+F4 and the window's close button ask before unsaved work goes;
  // Cancel keeps the window, OK closes it.
  void closingAModifiedWindowAsksFirst() {
    TMatrix* doc = AddDocument("A", 2, 2);
    QVERIFY(doc->Modified);
    QPointer<MatrixWindow> w = window_->WindowOf(doc);
    QVERIFY(zv::test::RunLoopUntil([&] { return window_->MdiArea()->activeSubWindow() == w; }));
    ShownBox cancelled;
    zv::test::AnswerNextBox(&cancelled, QMessageBox::Cancel);
    QTest::keyClick(w->Grid(), Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(zv::test::RunLoopUntil([&] { return cancelled.seen; }));
    QCOMPARE(cancelled.text,
             QString::fromUtf8("Матрица A несохранена.\r\nЗакрыть окно без сохранения?"));
    QCOMPARE(cancelled.icon, QMessageBox::Warning);
    QCOMPARE(cancelled.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    zv::test::RunLoop(50);
    QVERIFY(!w.isNull());
    QCOMPARE(Model().FindMatrixByName("A"), doc);

    ShownBox confirmed;
    zv::test::AnswerNextBox(&confirmed, QMessageBox::Ok);
    w->close();  // the close button's way
    QVERIFY(confirmed.seen);
    QVERIFY(zv::test::RunLoopUntil([&] { return w.isNull(); }));
    QCOMPARE(Model().FindMatrixByName("A"), nullptr);

    // A saved document goes at once.
    TMatrix* saved = AddDocument("S", 2, 2);
    saved->Modified = false;
    QPointer<MatrixWindow> s = window_->WindowOf(saved);
    ShownBox none;
    zv::test::AnswerNextBox(&none, QMessageBox::Cancel, 200);
    s->close();
    QVERIFY(zv::test::RunLoopUntil([&] { return s.isNull(); }));
    QVERIFY(!none.seen);
    zv::test::RunLoop(250);
  }

  // Whether the window shows its whole grid without scroll bars and without
  // more than the document's fitting margin beside it.
  static bool ShowsWholeGrid(MatrixWindow* w) {
    GridWidget* grid = w->Grid();
    const QSize view = grid->viewport()->size();
    const TStringGrid& model = grid->Model();
    // No more room than the grid needs, unless the window is at the least
    // size it keeps (its title readable, a few rows).
    const QSize least = w->MinimumClient();
    return view.width() >= model.TotalWidth() && view.height() >= model.TotalHeight() &&
           (view.width() - model.TotalWidth() <= 4 || grid->width() <= least.width()) &&
           (view.height() - model.TotalHeight() <= 4 || grid->height() <= least.height()) &&
           !grid->horizontalScrollBar()->isVisible() && !grid->verticalScrollBar()->isVisible();
  }
  QRect Area() const { return window_->MdiArea()->viewport()->rect(); }

  // A new matrix made through the new-matrix dialog, its fields typed as the
  // user types them, closed with OK.
  TMatrix* NewMatrixThroughDialog(const QString& rows, const QString& cols, const QString& right) {
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<NewWinDlgWidget*>(QApplication::activeModalWidget());
      if (!dialog) return;
      answer.stop();
      const std::pair<const char*, QString> fields[] = {
          {"Edit1", rows}, {"Edit2", cols}, {"Edit4", right}};
      for (const auto& [name, text] : fields) {
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
        edit->selectAll();
        QTest::keyClicks(edit, text);
      }
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
    });
    answer.start(10);
    window_->RunCommand(QStringLiteral("New2"));
    return Model().ActiveChild();
  }

  void windowsAreFittedToTheirGridsWithinTheArea() {
    // A 4 x 5 matrix with two right-hand columns and a 1 x 1 one with a long
    // caption: whole grids.
    TMatrix* made = NewMatrixThroughDialog("4", "5", "2");
    QVERIFY(made && made->Massiv() && made->Massiv()->nCol() == 8);
    MatrixWindow* wide = window_->WindowOf(made);
    MatrixWindow* tiny = window_->WindowOf(AddDocument("A_RATHER_LONG_CAPTION", 1, 1));
    zv::test::RunLoop(20);
    for (MatrixWindow* w : {wide, tiny}) {
      QVERIFY2(ShowsWholeGrid(w), qPrintable(w->windowTitle()));
      QVERIFY(Area().contains(w->geometry()));
    }
    // The small one keeps a width that shows its caption.
    QVERIFY(tiny->width() > QFontMetrics(tiny->font()).horizontalAdvance(tiny->windowTitle()));

    // A grid larger than the area: as much of it as the area holds.
    MatrixWindow* big = window_->WindowOf(AddDocument("BIG", 40, 30));
    QVERIFY(Area().contains(big->geometry()));
    QVERIFY(big->Grid()->verticalScrollBar()->isVisible());
    QVERIFY(big->width() > Area().width() * 3 / 4);

    // A view opened where the next window goes lies within the area as well.
    TMatrix* doc = AddDocument("R", 6, 6);
    doc->RightMass = std::shared_ptr<TMassiv>(doc->NewFactor(LineKind::Columns));
    Model().Activate(doc);
    window_->SyncWithModel();
    QAction* right = window_->Bars()->Action(QStringLiteral("RightFactor"));
    QVERIFY(zv::test::RunLoopUntil([&] { return right->isEnabled(); }));
    right->trigger();
    MatrixWindow* view = window_->WindowOf(Model().View(mkRight));
    QVERIFY(view);
    zv::test::RunLoop(20);
    QVERIFY(Area().contains(view->geometry()));
    QVERIFY(ShowsWholeGrid(view));
  }

  void restoredBufferShowsItsNewTable() {
    // A 2 x 3 table from a spreadsheet arrives while the buffer is minimised.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5\t2\t3\r\n4\t5\t6,25\r\n"));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    TMatrix* buffer = Model().BufferWindow();
    QVERIFY(zv::test::RunLoopUntil([&] { return buffer->Massiv()->mRow() == 2; }));
    MatrixWindow* w = window_->WindowOf(buffer);
    QVERIFY(w->isMinimized());
    w->showNormal();
    QVERIFY(zv::test::RunLoopUntil([&] { return ShowsWholeGrid(w); }));
    QVERIFY(Area().contains(w->geometry()));
  }

  void tileLeavesNoGapsBetweenFittedWindows() {
    std::vector<MatrixWindow*> windows;
    for (auto [rows, cols] : {std::pair{2, 2}, std::pair{8, 3}, std::pair{3, 12}, std::pair{1, 1}})
      windows.push_back(window_->WindowOf(AddDocument("T", rows, cols)));
    window_->RunCommand(QStringLiteral("Tile1"));
    zv::test::RunLoop(50);
    for (MatrixWindow* w : windows) {
      QVERIFY(Area().contains(w->geometry()));
      for (MatrixWindow* other : windows)
        if (other != w) QVERIFY(!w->geometry().intersects(other->geometry()));
    }
    // Side by side from the left edge, each beside the one before in its row;
    // small grids are shown whole, and the windows stay as tiled.
    QCOMPARE(windows[0]->x(), Area().left());
    for (std::size_t k = 1; k < windows.size(); ++k)
      if (windows[k]->y() == windows[k - 1]->y())
        QCOMPARE(windows[k]->x(), windows[k - 1]->geometry().right() + 1);
      else
        QCOMPARE(windows[k]->x(), Area().left());
    QVERIFY(ShowsWholeGrid(windows[0]));
    QVERIFY(ShowsWholeGrid(windows[3]));
    QList<QRect> tiled;
    for (MatrixWindow* w : windows) tiled << w->geometry();
    zv::test::RunLoop(50);
    for (std::size_t k = 0; k < windows.size(); ++k) QCOMPARE(windows[k]->geometry(), tiled[k]);
  }

  void arrangedIconsFillRowsFromTheBottomUp() {
    // More minimised windows than one row along the bottom holds.
    MatrixWindow* buffer = window_->WindowOf(Model().BufferWindow());
    QVERIFY(buffer->isMinimized());
    const int perRow = window_->MdiArea()->viewport()->width() / buffer->width();
    QVERIFY(perRow >= 1);
    std::vector<MatrixWindow*> icons{buffer};
    for (int k = 0; k < perRow + 1; ++k) {
      TMatrix* doc = AddDocument("D", 2, 2);
      doc->WindowState = TWindowState::wsMinimized;
      window_->SyncWithModel();
      icons.push_back(window_->WindowOf(doc));
      QVERIFY(icons.back()->isMinimized());
    }
    window_->Bars()->Action(QStringLiteral("ArrangeAll1"))->trigger();
    zv::test::RunLoop();
    const int bottom = window_->MdiArea()->viewport()->height();
    const int height = buffer->height();
    // The first row from the left edge at the bottom, the rest in a row above.
    for (std::size_t k = 0; k < icons.size(); ++k) {
      const bool firstRow = k < std::size_t(perRow);
      const int column = firstRow ? int(k) : int(k) - perRow;
      QCOMPARE(icons[k]->geometry().topLeft(),
               QPoint(column * buffer->width(), bottom - (firstRow ? 1 : 2) * height));
    }
  }

  void statusBevelsShowTheirHints() {
    StatusPanel* status = window_->Status();
    QList<QFrame*> bevels;
    for (QFrame* f : status->findChildren<QFrame*>())
      if (!qobject_cast<QLabel*>(f) && !f->toolTip().isEmpty()) bevels << f;
    std::sort(bevels.begin(), bevels.end(), [](QFrame* a, QFrame* b) { return a->x() < b->x(); });
    QStringList hints;
    for (QFrame* f : bevels) hints << f->toolTip();
    QCOMPARE(hints, (QStringList{
                        QStringLiteral("(E-Редактирование, I-Целая, M-Модифицировалась, "
                                       "F(ф,f)-Формула, P-Протокол)"),
                        QStringLiteral("(S-Симметрия,  П-Подобие, К-Конгруэнтность)"),
                        QStringLiteral("Текущий элемент"),
                        QStringLiteral("Размер матрицы"),
                        QStringLiteral("Размер буфера"),
                        QStringLiteral("Текущий элемент равен"),
                    }));
    QCOMPARE(status->FractionBox()->text(), QStringLiteral("p/q:"));
    QCOMPARE(status->FractionBox()->toolTip(),
             QStringLiteral("Отображение в виде обыкновенной дроби"));
  }

  // Every entry of the menu bar and every tool button is a row of the command
  // table, in the table's order, and every row has its entry or button.
  void menusAndButtonsAreTheCommandTable() {
    QStringList shown, designed;
    for (QAction* top : window_->menuBar()->actions()) {
      QMenu* menu = top->menu();
      QVERIFY(menu);
      bool separator = false;
      for (QAction* a : menu->actions()) {
        if (a->property("zvWindowListEntry").toBool()) continue;
        if (a->isSeparator()) {
          separator = true;
          continue;
        }
        const TCommandInfo* info = FindCommand(a->objectName().toStdString());
        QVERIFY2(info, qPrintable(a->objectName()));
        QCOMPARE(a->text(), QString::fromStdString(Model().CommandState(info->Name).Caption));
        QCOMPARE(a->shortcut(), QKeySequence::fromString(QString::fromStdString(info->Shortcut),
                                                         QKeySequence::PortableText));
        shown << QStringLiteral("%1%2/%3").arg(separator ? QStringLiteral("-") : QString(),
                                               menu->objectName(), a->objectName());
        separator = false;
      }
    }
    for (const TCommandInfo& info : CommandTable()) {
      if (info.Menu.empty()) continue;
      const bool first =
          designed.isEmpty() || !designed.back().contains(QString::fromStdString(info.Menu + "/"));
      designed << QStringLiteral("%1%2/%3").arg(
          info.SeparatorBefore && !first ? QStringLiteral("-") : QString(),
          QString::fromStdString(info.Menu), QString::fromStdString(info.Name));
    }
    QCOMPARE(shown, designed);

    QStringList buttons, rows;
    for (QWidget* panel : {window_->Bars()->PanelCom(), window_->Bars()->PanelTransforms()})
      for (QToolButton* b : panel->findChildren<QToolButton*>()) {
        const TCommandInfo* info = FindCommand(b->objectName().toStdString());
        QVERIFY2(info, qPrintable(b->objectName()));
        QCOMPARE(b->defaultAction()->objectName(), QString::fromStdString(info->Name));
        QCOMPARE(b->toolTip(), QString::fromStdString(info->ButtonHint));
        QCOMPARE(panel == window_->Bars()->PanelCom() ? b->x() : b->y(), info->ButtonPosition);
        buttons << b->objectName();
      }
    for (const TCommandInfo& info : CommandTable())
      if (!info.Button.empty()) rows << QString::fromStdString(info.Button);
    buttons.sort();
    rows.sort();
    QCOMPARE(buttons, rows);
  }

  void checkMarksAndGroupedButtonsAreCheckable() {
    QStringList checkable;
    for (const TCommandInfo& info : CommandTable())
      if (window_->Bars()->Action(QString::fromStdString(info.Name))->isCheckable())
        checkable << QString::fromStdString(info.Name);
    checkable.sort();
    // The entries with a check mark, and the buttons of a group (one stays down).
    QCOMPARE(checkable.join(QLatin1Char(' ')),
             QStringLiteral("AutoWidthSB CongrTransf InputRegim LeftFactor MnPanelCom Protocol1 "
                            "RightFactor SimTransf"));
  }

  // The buttons of group 1 show their modes: automatic widths, edit mode;
  // at most one of them is down.
  void groupedButtonsShowTheirModes() {
    TMatrix* doc = AddDocument("W", 2, 2);
    auto button = [&](const char* name) {
      for (QToolButton* b : window_->Bars()->PanelCom()->findChildren<QToolButton*>())
        if (b->objectName() == QLatin1String(name)) return b;
      return static_cast<QToolButton*>(nullptr);
    };
    QToolButton* autoWidth = button("AutoWidthSB");
    QToolButton* editMode = button("EditRegSB");
    QVERIFY(autoWidth && editMode);
    QVERIFY(!doc->AutoWidth);
    // Down for the buffer (its widths are automatic), up for the new document.
    QVERIFY(zv::test::RunLoopUntil([&] { return !autoWidth->isChecked(); }));
    QTest::mouseClick(autoWidth, Qt::LeftButton);
    QVERIFY(zv::test::RunLoopUntil([&] { return autoWidth->isChecked(); }));
    QVERIFY(doc->AutoWidth);
    QVERIFY(!editMode->isChecked());
    // In edit mode its own button is the one down.
    doc->SGrid.IncludeOption(GridOption::goEditing);
    QVERIFY(zv::test::RunLoopUntil([&] { return editMode->isChecked(); }));
    QVERIFY(!autoWidth->isChecked());
    doc->SGrid.ExcludeOption(GridOption::goEditing);
    QVERIFY(zv::test::RunLoopUntil([&] { return autoWidth->isChecked(); }));
    QVERIFY(!editMode->isChecked());
    QTest::mouseClick(autoWidth, Qt::LeftButton);
    QVERIFY(zv::test::RunLoopUntil([&] { return !autoWidth->isChecked(); }));
    QVERIFY(!doc->AutoWidth);
  }

  void fileFiltersInQtForm() {
    struct Case {
      const char* filter;
      const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"matrices|*.mxs", "matrices (*.mxs)"},
        // A description that names its pattern already is kept as it stands.
        {"файл с матрицей (*.mtx)|*.mtx|файл с планом (*.pln)|*.pln",
         "файл с матрицей (*.mtx);;файл с планом (*.pln)"},
        {"texts|*.txt;*.csv", "texts (*.txt *.csv)"},
        {"tables (*.txt *.csv)|*.txt;*.csv", "tables (*.txt *.csv)"},
        // A description without its pattern is left out.
        {"matrices|*.mxs|all", "matrices (*.mxs)"},
    };
    for (const Case& c : cases)
      QCOMPARE(QtDesktop::QtFilter(c.filter), QString::fromUtf8(c.expected));
  }

  void cancelledNewMatrixShowsOneErrorBox() {
    QString dialogClass;
    ShownBox box;
    zv::test::CancelNextDialog(&dialogClass);
    zv::test::AnswerNextBox(&box, QMessageBox::Ok);
    window_->Bars()->Action(QStringLiteral("New2"))->trigger();
    QCOMPARE(dialogClass, QStringLiteral("zv::NewWinDlgWidget"));  // the new-matrix dialog
    QVERIFY(box.seen);
    QCOMPARE(box.text, QStringLiteral("Отказ от создания матрицы."));
    QCOMPARE(box.title, QStringLiteral("Zelvanor"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(!context().AbortAfterShow);
    // No second box, and no window was made.
    ShownBox second;
    zv::test::AnswerNextBox(&second, QMessageBox::Ok, 200);
    zv::test::RunLoop(300);
    QVERIFY(!second.seen);
    QCOMPARE(Model().Children().size(), std::size_t{1});
    QCOMPARE(window_->MdiArea()->subWindowList().size(), 1);
  }

  // The program's own texts, whether or not the system's translations of the
  // toolkit are installed (the tests run without them).
  void standardButtonsReadRussian() {
    struct Case {
      MessageKind kind;
      QMessageBox::StandardButton answer;
      QStringList texts;
    };
    const Case cases[] = {
        {MessageKind::Error, QMessageBox::Ok, {"OK"}},
        {MessageKind::Warning, QMessageBox::Cancel, {"OK", "Отмена"}},
        {MessageKind::Question, QMessageBox::Cancel, {"OK", "Отмена"}},
        {MessageKind::Confirmation, QMessageBox::No, {"&Да", "&Нет"}},
    };
    for (const Case& c : cases) {
      ShownBox shown;
      zv::test::AnswerNextBox(&shown, c.answer);
      desktop_->ShowMessage(c.kind, "Zelvanor", "?");
      QVERIFY(shown.seen);
      QStringList texts = shown.buttonTexts;
      texts.sort();
      QStringList expected = c.texts;
      expected.sort();
      QCOMPARE(texts, expected);
    }
    QStringList inputTexts;
    QTimer::singleShot(50, [&] {
      auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!input) return;
      for (QPushButton* b : input->findChildren<QPushButton*>()) inputTexts << b->text();
      input->reject();
    });
    QVERIFY(!desktop_->InputBox("Zelvanor", "?", "").has_value());
    inputTexts.sort();
    QCOMPARE(inputTexts, (QStringList{QStringLiteral("OK"), QStringLiteral("Отмена")}));
  }

  void quitAsksOnlyWithUnsavedDocuments() {
    // Only the buffer: the program closes at once.
    {
      ShownBox none;
      zv::test::AnswerNextBox(&none, QMessageBox::Cancel, 200);
      QVERIFY(window_->close());
      QVERIFY(!none.seen);
      zv::test::RunLoop(250);
      QVERIFY(!none.seen);
    }
    window_->show();
    TMatrix* doc = AddDocument("F", 2, 2);
    QVERIFY(doc->Modified);

    ShownBox box;
    zv::test::AnswerNextBox(&box, QMessageBox::Cancel);
    QVERIFY(!window_->close());
    QVERIFY(box.seen);
    QCOMPARE(box.text, QString::fromUtf8(mainmsg::QuitUnsaved));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.buttonTexts, (QStringList{QStringLiteral("OK"), QStringLiteral("Отмена")}));
    QVERIFY(window_->isVisible());

    ShownBox again;
    zv::test::AnswerNextBox(&again, QMessageBox::Ok);
    QVERIFY(window_->close());
    QVERIFY(again.seen);
    QVERIFY(!window_->isVisible());
  }
};

ZV_GUI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
