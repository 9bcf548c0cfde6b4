/*
 * Checks the insert-function dialog first alone and then joined to the header field of the
 * new-matrix dialog. A click focuses an entry and shows its explanation; InsertFocused then passes
 * the focused entry's template to InsertTarget, which in the joined case appends it to the header.
 * The table of rows ties each list position to its entry, template and explanation. Other tests
 * click entries by number, so changing the order of the list affects them as well.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MainUnit/Workbench.h"
#include "Mass2D/Context.h"
#include "dialogs/NewWinDlg.h"
#include "dialogs/InsFuncDlg.h"

namespace zv {
namespace {

// One list entry with what it inserts and explains. The template drops the argument names and
// keeps brackets and commas, so "row(A, n)" becomes "row(, )"; operators and names without
// brackets are inserted unchanged.
struct FunctionRow {
  const char* entry;
  const char* templ;
  const char* explanation;  // string table text, "&&" as stored
};

// The list of the insert-function dialog, in list order.
const FunctionRow kRows[] = {
    {"sin(x)", "sin()", "Вычисление синуса числа x"},
    {"cos(x)", "cos()", "Вычисление косинуса числа x"},
    {"exp(x)", "exp()", "Вычисление экспоненты числа x"},
    {"arctan(x)", "arctan()", "Вычисление арктангенса числа x"},
    {"sqrt(x)", "sqrt()", "Вычисление квадратного корня из числа x"},
    {"sqr(x)", "sqr()", "Вычисление квадрата числа x"},
    {"ln(x)", "ln()", "Вычисление натурального логарифма числа x"},
    {"abs(x)", "abs()", "Вычисление абсолютной величины числа x"},
    {"id(n)", "id()", "Единичная матрица размера n. n - положительное целое"},
    {"jd(n)", "jd()", "Вектор-столбец составленный из единиц размера n."},
    {"det(A)", "det()", "Определитель квадратной матрицы A."},
    {"inv(A)", "inv()", "Вычисление обратной к матрице A. A - квадратная"},
    {"trase(A)", "trase()", "Вычисление следа матрицы A."},
    {"t(A)", "t()", "Транспонирование матрицы A."},
    {"rank(A)", "rank()", "Ранг матрицы A."},
    {"norm1(A)", "norm1()", "1 - норма матрицы A."},
    {"norm2(A)", "norm2()", "2 - норма матрицы A."},
    {"normInf(A)", "normInf()", "Равномерная  норма матрицы A."},
    {"normE(A)", "normE()", "Евклидова норма матрицы A."},
    {"cond2(A)", "cond2()", "Число обусловленности квадратной матрицы A по 2-норме"},
    {"Spectr(A)", "Spectr()",
     "Результат - вектор столбец содержит собственные числа матрицы A. Мнимые части во втором "
     "столбце."},
    {"EVectors(A)", "EVectors()",
     "Результат - собственные векторы матрицы A, собственные числа в правой части"},
    {"dim(A)", "dim()", "Число строк матрицы A."},
    {"diag(A)", "diag()",
     "Создает диагональную матрицу содержащую диагональ матрицы A. Если A -вектор, то "
     "диагональ содержит этот вектор."},
    {"row(A, n)", "row(, )", "Результат - строка номер n матрицы A."},
    {"col(A, n)", "col(, )", "Результат - столбец номер n матрицы A."},
    {"peak(n, k)", "peak(, )",
     "Результат - вектор столбец размера n из нулей во всех позициях кроме позиции   (k mod "
     "n), содержащей единицу."},
    {"dlt(n, k)", "dlt(, )",
     "Результат равен 0 всегда, кроме случая n = k, когда результат единица. "},
    {"matrix(f, n, k)", "matrix(, , )",
     "Результат - матрица, в которой j-ый элемент i-ой строки задается формулой f = f(i, j). "
     "n, k - число строк и столбцов, соответственно, матрицы - результата."},
    {"sum(f, n, k)", "sum(, , )",
     "Результат - сумма матриц, задаваемых формулой - f (f = f(i, j) ).   n, k - пределы "
     "изменения индексов i, j."},
    {"In", "In", "In - единичная матрица размера n (например : I3)."},
    {"Jn", "Jn", "Jn - вектор-столбец составленный из единиц, размера n (например : J3)."},
    {"+", "+", "Сумма двух матриц одного размера."},
    {"-", "-", "Разность двух матриц одного размера."},
    {"*", "*",
     "Матричное произведение двух матриц. Кроме того, один из сомножителей может быть "
     "скаляром."},
    {"/", "/", "Делимое может быть матрицей, делитель должен быть скаляром."},
    {"&", "&", "A&&B - Кронекерово произведение двух произвольных матриц."},
    {"^", "^",
     "A^n - возведение в степень. Если A - матрица, или отрицательное число, то n- целое. A - "
     "квадратная матрица, n - число."},
    {"!", "!", "A! - транспонированная матрица к матрице A. "},
    {"{", "{", "A{ - левый сомножитель матрицы A"},
    {"}", "}", "A} - правый сомножитель матрицы A."},
    {"[]", "[]", "A[i] - строка номер i матрицы A. A[i, j] - j-ый элемент в i-ой строке."},
    {"%", "%", "A% - правая часть системы задаваемой матрицей A."},
};

// The parameter is an index into kRows, which has to stay in step with the dialog's own list.
class InsFuncTable : public ::testing::TestWithParam<int> {};

TEST_P(InsFuncTable, EntryTemplateAndExplanation) {
  const int i = GetParam();
  const FunctionRow& row = kRows[i];
  TDlgInsFunc dialog;
  // A fatal check, because a shorter list would make the indexing below read past its end.
  ASSERT_EQ(dialog.SrcList.size(), 43u);
  EXPECT_EQ(dialog.SrcList[i], row.entry);
  EXPECT_EQ(InsFuncTemplate(row.entry), row.templ);
  // String table numbers start at 1, so entry 0 has text 1 and entry 42 has text 43.
  EXPECT_EQ(StringTableText(i + 1), row.explanation);

  std::string inserted;
  // Appending instead of assigning lets a double call show: "sin()" inserted twice would read
  // "sin()sin()".
  dialog.InsertTarget = [&](const std::string& text) { inserted += text; };
  dialog.ClickEntry(i);
  // The label holds the stored text, with "&&" still doubled; Explanation() gives the form the
  // user sees.
  EXPECT_EQ(dialog.Label1, row.explanation);
  EXPECT_EQ(dialog.InsertFocused(), row.templ);
  EXPECT_EQ(inserted, row.templ);
}

// Range leaves out its end, so the indexes run from 0 to 42. A new entry needs this bound and the
// size check in the test raised together.
INSTANTIATE_TEST_SUITE_P(AllEntries, InsFuncTable, ::testing::Range(0, 43),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Test names may hold only letters, digits and underscores, so an entry
                           // such as "sin(x)" can't serve as one and its number is used.
                           return "Entry" + std::to_string(info.param + 1);
                         });

TEST(InsFuncDlg, CaptionsAndStartState) {
  TDlgInsFunc dialog;
  EXPECT_EQ(dialog.DialogName(), "TDlgInsFunc");
  EXPECT_STREQ(insfunc::Caption, "Вставка функции в формулу");
  EXPECT_STREQ(insfunc::SrcLabel, "Выбери функцию :");
  EXPECT_STREQ(insfunc::DstLabel, "Пояснения :");
  EXPECT_STREQ(insfunc::OKBtn, "Вставить");
  EXPECT_STREQ(insfunc::CancelBtn, "Закрыть");
  EXPECT_FALSE(dialog.Visible);
  // -1 means that no entry has the focus yet.
  EXPECT_EQ(dialog.ItemIndex, -1);
  EXPECT_EQ(dialog.Label1, "");
}

TEST(InsFuncDlg, KroneckerExplanationShowsOneAmpersand) {
  TDlgInsFunc dialog;
  // Entry 36 is "&", the one whose stored explanation contains a doubled ampersand.
  dialog.ClickEntry(36);
  EXPECT_EQ(dialog.Explanation(), "A&B - Кронекерово произведение двух произвольных матриц.");
  // A single ampersand marks the shortcut letter and is dropped, while a doubled one is shown as
  // one: "&Файл" gives "Файл" and "&&x" gives "&x".
  EXPECT_EQ(ShownCaption("&Файл && &&x"), "Файл & &x");
}

TEST(InsFuncDlg, NoTextOrNoEntryChangesNothing) {
  TDlgInsFunc dialog;
  // Texts are numbered 1 to 43, so 0 and 44 are the nearest numbers outside and give an empty
  // string.
  EXPECT_EQ(StringTableText(0), "");
  EXPECT_EQ(StringTableText(44), "");
  dialog.ClickEntry(2);
  const std::string shown = dialog.Label1;
  dialog.ClickEntry(43);  // outside the list
  dialog.ClickEntry(-1);
  // Clicks outside the list leave both the explanation and the focus on entry 2.
  EXPECT_EQ(dialog.Label1, shown);
  EXPECT_EQ(dialog.ItemIndex, 2);

  TDlgInsFunc fresh;
  int calls = 0;
  fresh.InsertTarget = [&](const std::string&) { ++calls; };
  EXPECT_EQ(fresh.InsertFocused(), "");  // nothing focused yet
  // The target isn't called at all, not even with an empty string.
  EXPECT_EQ(calls, 0);
}

TEST(InsFuncDlg, MultipleSelectionFollowsClicks) {
  TDlgInsFunc dialog;
  dialog.ClickEntry(1);
  // With true as second argument a click toggles its entry and keeps the others, so 1 and 4 are
  // both selected now, and the same click again takes 4 out.
  dialog.ClickEntry(4, true);
  EXPECT_TRUE(dialog.Selected[1]);
  EXPECT_TRUE(dialog.Selected[4]);
  EXPECT_EQ(dialog.ItemIndex, 4);  // the template of the focused entry is inserted
  dialog.ClickEntry(4, true);
  EXPECT_FALSE(dialog.Selected[4]);
  // A plain click clears the selection first: entry 1 is dropped and only 7 is left.
  dialog.ClickEntry(7);
  EXPECT_EQ(std::count(dialog.Selected.begin(), dialog.Selected.end(), true), 1);
}

// The tests don't name the workbench; the fixture holds it so that one exists while the dialogs
// run.
class InsFuncIntoHeader : public ::testing::Test {
 protected:
  Workbench bench;
};

TEST_F(InsFuncIntoHeader, AppendsToTheNewMatrixHeaderAndStaysOpen) {
  TNewWinDlg dlg;
  dlg.SetHeaderText("A = ");
  EXPECT_TRUE(dlg.BitBtn1.Visible);
  // The function dialog stays open beside the new-matrix dialog, so several entries can be
  // inserted in a row until Hide closes it.
  dlg.ClickInsertFunction();
  ASSERT_TRUE(dlg.InsFunc.Visible);
  dlg.InsFunc.ClickEntry(28);  // matrix(f, n, k)
  dlg.InsFunc.InsertFocused();
  EXPECT_EQ(dlg.ComboBox1.Text, "A = matrix(, , )");
  EXPECT_TRUE(dlg.InsFunc.Visible);
  dlg.InsFunc.ClickEntry(32);  // +
  dlg.InsFunc.InsertFocused();
  // Text goes to the end of the header, not between the brackets of the template inserted before.
  EXPECT_EQ(dlg.ComboBox1.Text, "A = matrix(, , )+");
  dlg.InsFunc.Hide();  // "Закрыть"
  EXPECT_FALSE(dlg.InsFunc.Visible);
}

TEST_F(InsFuncIntoHeader, InsertingMakesAHeaderAFormula) {
  TNewWinDlg dlg;
  dlg.SetHeaderText("B");
  EXPECT_FALSE(dlg.FormulaControlsShown);
  // The function dialog is never opened here; its target is already connected when the new-matrix
  // dialog is constructed.
  dlg.InsFunc.ClickEntry(0);
  dlg.InsFunc.InsertFocused();  // "Bsin()" is still no formula
  EXPECT_FALSE(dlg.FormulaControlsShown);
  dlg.SetHeaderText("B=");
  // Entry 0 still has the focus from the earlier click, so "sin()" is inserted again without
  // another one, this time after the equals sign that makes the header a formula.
  dlg.InsFunc.InsertFocused();
  EXPECT_EQ(dlg.ComboBox1.Text, "B=sin()");
  EXPECT_TRUE(dlg.FormulaControlsShown);
  EXPECT_TRUE(dlg.RadioGroup1.Visible);
}

TEST_F(InsFuncIntoHeader, ProgramDialogBelongsToTheNewMatrixDialog) {
  // The program-wide function dialog is a member of the program-wide new-matrix dialog, so what is
  // inserted through this reference lands in that dialog's header and not in a local one's.
  TDlgInsFunc& ins = DlgInsFunc();
  EXPECT_EQ(&ins, &NewWinDlg().InsFunc);
  NewWinDlg().SetHeaderText("X = ");
  // Entry 10 is "det(A)".
  ins.ClickEntry(10);
  ins.InsertFocused();
  EXPECT_EQ(NewWinDlg().ComboBox1.Text, "X = det()");
}

}  // namespace
}  // namespace zv
