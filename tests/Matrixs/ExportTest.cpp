/*
 * Compares the exported text forms of steps and matrices with exact strings or telling fragments.
 * Step descriptions go through StepLatex from a table; matrices are built directly as stores and
 * passed to MatrixLatex or MatrixHtml.
 */
#include <gtest/gtest.h>

#include "Mass2D/Massiv.h"
#include "Matrixs/Export.h"

namespace zv {
namespace {

struct StepCase {
  const char* name;
  const char* step;
  // Compared character by character, spaces included, as with the double space after the exchange
  // arrow.
  const char* latex;
};

class StepLatexTest : public ::testing::TestWithParam<StepCase> {};

// Words with Cyrillic letters stay text; the notation between them goes to
// math, with indices, the course's signs and LaTeX's special characters
// escaped.
TEST_P(StepLatexTest, SplitsWordsFromNotation) {
  EXPECT_EQ(StepLatex(GetParam().step), GetParam().latex);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StepLatexTest,
    ::testing::Values(
        StepCase{"Combination", "R2 := R2 − 2·R1", "$R_{2} \\mathrel{:=} R_{2} - 2\\cdot R_{1}$"},
        StepCase{"Exchange", "C1 ↔ C3", "$C_{1} \\leftrightarrow  C_{3}$"},
        StepCase{"WordsAroundNumbers", "вставка 2 строк после R2",
                 "вставка $2$ строк после $R_{2}$"},
        StepCase{"Rotation", "вращение R1, R2 (c = 0.6, s = −0.8)",
                 "вращение $R_{1}, R_{2} (c = 0.6, s = -0.8)$"},
        StepCase{"SpecialCharacters", "план P: A% = B_1#", "план $P: A\\% = B\\_1\\#$"},
        StepCase{"WordsOnly", "ошибка: матрица не изменилась", "ошибка: матрица не изменилась"}),
    [](const auto& info) { return std::string(info.param.name); });

// Eleven columns is the first width that gets an array; ten still fit bmatrix.
TEST(MatrixLatex, WideMatricesAndTableauxUseAnArrayWithRules) {
  TMassiv wide(1, 11);
  EXPECT_TRUE(MatrixLatex(wide).starts_with("\\left[\\begin{array}{rrrrrrrrrrr}"));
  TMassiv narrow(1, 10);
  EXPECT_TRUE(MatrixLatex(narrow).starts_with("\\begin{bmatrix}"));
  // Two rows with one main column, the relation column and one right-hand column. An untouched
  // relation element is 0 and prints as the equals sign, and the rule sets off the last row.
  TMassiv tableau(2, 3, 1);
  EXPECT_EQ(MatrixLatex(tableau, {.Simplex = true, .Minimize = false}),
            "\\left[\\begin{array}{r|c|r}\n0 & = & 0 \\\\\n\\hline\n0 & = & 0\n"
            "\\end{array}\\right] \\to \\max");
}

TEST(MatrixHtml, EscapesAndMarksTheRules) {
  TMassiv a(1, 3, 1);
  // With three columns and one on the right, column 2 holds the relation, so the 1 must come out
  // as an escaped sign.
  a.SetElement(1, 2, 1);  // the relation ">"
  const std::string html = MatrixHtml(a);
  EXPECT_NE(html.find("&gt;"), std::string::npos);
  EXPECT_NE(html.find("border-left:1px solid;border-right:1px solid"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace zv
