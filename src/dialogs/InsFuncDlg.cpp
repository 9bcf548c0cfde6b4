/*
 * Serves a fixed table of formula functions and operators and turns the chosen entry into text for
 * a formula header. Clicking or moving to an entry sets the focus and looks up its explanation;
 * InsertFocused then strips the placeholder letters from the focused entry and hands the result to
 * InsertTarget. Focus and selection are separate states, and insertion follows the focus alone.
 * List position ties everything together: entry i of the list has explanation number i + 1.
 */
#include "dialogs/InsFuncDlg.h"

#include <array>

namespace zv {

namespace {

// Keeping both texts in one row means that reordering the table cannot separate an entry from its
// explanation, though it does change the explanation numbers.
struct FunctionLine {
  const char* entry;
  const char* explanation;  // string table text number position + 1
};

// The list of the dialog and the program's string table texts 1 ... 43, in
// list order. Blanks inside the texts are the program's own.
constexpr std::array<FunctionLine, InsFuncEntryCount> kLines = {{
    {"sin(x)", "Вычисление синуса числа x"},
    {"cos(x)", "Вычисление косинуса числа x"},
    {"exp(x)", "Вычисление экспоненты числа x"},
    {"arctan(x)", "Вычисление арктангенса числа x"},
    {"sqrt(x)", "Вычисление квадратного корня из числа x"},
    {"sqr(x)", "Вычисление квадрата числа x"},
    {"ln(x)", "Вычисление натурального логарифма числа x"},
    {"abs(x)", "Вычисление абсолютной величины числа x"},
    {"id(n)", "Единичная матрица размера n. n - положительное целое"},
    {"jd(n)", "Вектор-столбец составленный из единиц размера n."},
    {"det(A)", "Определитель квадратной матрицы A."},
    {"inv(A)", "Вычисление обратной к матрице A. A - квадратная"},
    {"trase(A)", "Вычисление следа матрицы A."},
    {"t(A)", "Транспонирование матрицы A."},
    {"rank(A)", "Ранг матрицы A."},
    {"norm1(A)", "1 - норма матрицы A."},
    {"norm2(A)", "2 - норма матрицы A."},
    {"normInf(A)", "Равномерная  норма матрицы A."},
    {"normE(A)", "Евклидова норма матрицы A."},
    {"cond2(A)", "Число обусловленности квадратной матрицы A по 2-норме"},
    {"Spectr(A)",
     "Результат - вектор столбец содержит собственные числа матрицы A. Мнимые части во втором "
     "столбце."},
    {"EVectors(A)", "Результат - собственные векторы матрицы A, собственные числа в правой части"},
    {"dim(A)", "Число строк матрицы A."},
    {"diag(A)",
     "Создает диагональную матрицу содержащую диагональ матрицы A. Если A -вектор, то "
     "диагональ содержит этот вектор."},
    {"row(A, n)", "Результат - строка номер n матрицы A."},
    {"col(A, n)", "Результат - столбец номер n матрицы A."},
    {"peak(n, k)",
     "Результат - вектор столбец размера n из нулей во всех позициях кроме позиции   (k mod "
     "n), содержащей единицу."},
    {"dlt(n, k)", "Результат равен 0 всегда, кроме случая n = k, когда результат единица. "},
    {"matrix(f, n, k)",
     "Результат - матрица, в которой j-ый элемент i-ой строки задается формулой f = f(i, j). "
     "n, k - число строк и столбцов, соответственно, матрицы - результата."},
    {"sum(f, n, k)",
     "Результат - сумма матриц, задаваемых формулой - f (f = f(i, j) ).   n, k - пределы "
     "изменения индексов i, j."},
    {"In", "In - единичная матрица размера n (например : I3)."},
    {"Jn", "Jn - вектор-столбец составленный из единиц, размера n (например : J3)."},
    {"+", "Сумма двух матриц одного размера."},
    {"-", "Разность двух матриц одного размера."},
    {"*",
     "Матричное произведение двух матриц. Кроме того, один из сомножителей может быть "
     "скаляром."},
    {"/", "Делимое может быть матрицей, делитель должен быть скаляром."},
    {"&", "A&&B - Кронекерово произведение двух произвольных матриц."},
    {"^",
     "A^n - возведение в степень. Если A - матрица, или отрицательное число, то n- целое. A - "
     "квадратная матрица, n - число."},
    {"!", "A! - транспонированная матрица к матрице A. "},
    {"{", "A{ - левый сомножитель матрицы A"},
    {"}", "A} - правый сомножитель матрицы A."},
    {"[]", "A[i] - строка номер i матрицы A. A[i, j] - j-ый элемент в i-ой строке."},
    {"%", "A% - правая часть системы задаваемой матрицей A."},
}};

// The array is declared with this same count. Too many rows would not compile, but too few would
// leave null pointers at the end that pass this check and cannot be turned into strings, so the
// count and the table must change together.
bool InRange(std::int32_t index) { return index >= 0 && index < InsFuncEntryCount; }

}  // namespace

std::string InsFuncEntry(std::int32_t index) {
  return InRange(index) ? kLines[static_cast<std::size_t>(index)].entry : "";
}

std::string InsFuncTemplate(const std::string& entry) {
  const auto open = entry.find('(');
  // Operators and entries such as "In" and "[]" leave here whole, so the "n" of "In" is kept for
  // the user to replace.
  if (open == std::string::npos) return entry;
  std::string result = entry.substr(0, open + 1);
  for (std::size_t i = open + 1; i < entry.size(); ++i) {
    const char c = entry[i];
    // Only text after the parenthesis is filtered, which keeps the "x" in "exp(x)" and gives
    // "exp()". Commas and blanks survive, so "matrix(f, n, k)" becomes "matrix(, , )". A new entry
    // whose arguments use other letters would keep them in its template.
    if (c != 'x' && c != 'n' && c != 'k' && c != 'A' && c != 'f') result += c;
  }
  return result;
}

// Numbers start at 1, so 1 reads row 0 and 43 reads row 42, while 0 and 44 give an empty text.
std::string StringTableText(std::int32_t number) {
  return InRange(number - 1) ? kLines[static_cast<std::size_t>(number - 1)].explanation : "";
}

std::string ShownCaption(const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      shown += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      shown += '&';
      ++i;
    }
  }
  return shown;
}

// Fills the list and gives each entry a cleared flag. No entry has the focus yet, so InsertFocused
// returns an empty text until one is clicked or focused.
TDlgInsFunc::TDlgInsFunc() {
  for (std::int32_t i = 0; i < InsFuncEntryCount; ++i) SrcList.push_back(InsFuncEntry(i));
  Selected.assign(SrcList.size(), false);
}

void TDlgInsFunc::ClickEntry(std::int32_t index, bool extend) {
  // The index must lie within both the table and SrcList, since the list is a public member whose
  // length may differ from the table's.
  if (!InRange(index) || static_cast<std::size_t>(index) >= SrcList.size()) return;
  // Brings the flags to the list's length before one is indexed, keeping the existing ones for an
  // extended click.
  Selected.resize(SrcList.size(), false);
  if (!extend) Selected.assign(SrcList.size(), false);
  // An extended click toggles, so a second one on the same entry clears its flag, yet the entry
  // still receives the focus below.
  Selected[static_cast<std::size_t>(index)] =
      extend ? !Selected[static_cast<std::size_t>(index)] : true;
  FocusEntry(index);
}

void TDlgInsFunc::FocusEntry(std::int32_t index) {
  if (!InRange(index) || static_cast<std::size_t>(index) >= SrcList.size()) return;
  ItemIndex = index;
  // A missing text leaves the explanation as it was.
  const std::string text = StringTableText(index + 1);
  if (!text.empty()) Label1 = text;
}

std::string TDlgInsFunc::InsertFocused() {
  // Covers both the initial -1 and a focus left beyond the end of a shortened list.
  if (ItemIndex < 0 || static_cast<std::size_t>(ItemIndex) >= SrcList.size()) return "";
  const std::string text = InsFuncTemplate(SrcList[static_cast<std::size_t>(ItemIndex)]);
  // Calling an empty std::function would throw, hence the test. The template is returned even when
  // no target received it.
  if (InsertTarget) InsertTarget(text);
  return text;
}

}  // namespace zv
