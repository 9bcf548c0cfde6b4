/*
 * Builds short texts that describe changes to a matrix, such as "R2 := R2 − 2·R1", with the words
 * in Russian. The row and column operations are put together from line names and formatted
 * numbers, so signs, fractions and parentheses are settled here. An edit is described differently,
 * by comparing the matrix before and after it. The functions keep no state and leave the matrices
 * unchanged.
 */
#include "Matrixs/StepText.h"

#include <cmath>

#include "Fund/FractionValue.h"
#include "Fund/NumberText.h"
#include "Matrixs/Matrix.h"

namespace zv::steptext {

namespace {

constexpr const char* kMinus = "\u2212";
constexpr const char* kDot = "\u00B7";

// The text of |x| (no sign).
std::string Magnitude(Extended x) { return Number(std::fabs(x)); }

// A factor written before a line needs parentheses when it is more than one
// plain number ("(1/3)·" reads well without, "1E-7" too).
std::string Factor(Extended x) {
  const std::string t = Magnitude(x);
  return t.find_first_of("+(") == std::string::npos ? t : "(" + t + ")";
}

// The genitive after a count: "1 строки", "2 строк", "21 столбца".
std::string Lines(LineKind lines, std::int32_t count) {
  // The last digit decides, except for numbers ending in 11: 21 takes the singular form, 11 and
  // 111 the plural.
  const bool one = count % 10 == 1 && count % 100 != 11;
  if (lines == LineKind::Rows) return one ? "строки" : "строк";
  return one ? "столбца" : "столбцов";
}

}  // namespace

std::string Line(LineKind lines, std::int32_t k) {
  return (lines == LineKind::Rows ? "R" : "C") + std::to_string(k);
}

std::string Number(Extended x) {
  // The element format reaches about 1.7E38; the description of a step whose
  // factor lies beyond it (the step then fails) still gets a number.
  std::string t;
  // NaN fails every comparison, so the magnitude test alone would let it through to the element
  // format.
  if (!std::isfinite(x) || std::fabs(x) >= 1e38L)
    t = NormalizeHead(ExponentText(x, ElementDigits()));
  else
    t = FractionOrGridText(Real(x));
  // The typographic minus takes several bytes in UTF-8, so callers test the sign of the value, not
  // the first character of the text.
  if (!t.empty() && t[0] == '-') t = kMinus + t.substr(1);
  return t;
}

std::string Combination(LineKind lines, std::int32_t target, std::int32_t source, Extended factor) {
  const std::string t = Line(lines, target);
  std::string s = t + " := " + t + (factor < 0 ? " " + std::string(kMinus) + " " : " + ");
  // The sign is already written as the operator, so only the magnitude follows, and a factor of 1
  // or -1 is left out: -1 gives "R2 := R2 − R1".
  if (std::fabs(factor) != 1) s += Factor(factor) + kDot;
  return s + Line(lines, source);
}

std::string Division(LineKind lines, std::int32_t k, Extended divisor) {
  const std::string t = Line(lines, k);
  std::string d = Number(divisor);
  // A fraction needs parentheses here, unlike in Product: "R1 / 1/3" would read as dividing twice.
  if (divisor < 0 || d.find_first_of("+/(") != std::string::npos) d = "(" + d + ")";
  return t + " := " + t + " / " + d;
}

std::string Product(LineKind lines, std::int32_t k, Extended factor) {
  const std::string t = Line(lines, k);
  std::string f = Number(factor);
  if (factor < 0 || f.find_first_of("+(") != std::string::npos) f = "(" + f + ")";
  return t + " := " + t + " " + kDot + " " + f;
}

std::string Negation(LineKind lines, std::int32_t k) { return kMinus + Line(lines, k); }

std::string Exchange(LineKind lines, std::int32_t a, std::int32_t b) {
  return Line(lines, a) + " \u2194 " + Line(lines, b);
}

std::string InsertDelete(bool insert, LineKind lines, std::int32_t count, bool after,
                         std::int32_t anchor) {
  return std::string(insert ? "вставка " : "удаление ") + std::to_string(count) + " " +
         Lines(lines, count) + (after ? " после " : " перед ") + Line(lines, anchor);
}

std::string Edit(const std::string& name, const TMassiv& before, const TMassiv& after) {
  if (before.mRow() != after.mRow() || before.nCol() != after.nCol()) return "правка";
  // Columns count from 1, so 0 matches none.
  const std::int32_t relation = after.HasRightPart() ? after.LeftCount() + 1 : 0;
  std::vector<std::string> cells;
  std::int32_t changed = 0;
  for (std::int32_t i = 1; i <= after.mRow(); ++i)
    for (std::int32_t j = 1; j <= after.nCol(); ++j) {
      const Real v = after.Element(i, j);
      if (v.AsDouble() == before.Element(i, j).AsDouble()) continue;
      // Counting goes on past the four cells listed, because the total is printed: six changes
      // give four cells and "всего 6".
      if (++changed > 4) continue;
      // Relation texts start with a blank, which is dropped here.
      const std::string value = j == relation ? TMatrix::RelationText(v).substr(1) : Number(v);
      cells.push_back(name + "(" + std::to_string(i) + "," + std::to_string(j) + ") = " + value);
    }
  if (changed == 0) return "правка";
  std::string s = "правка " + Join(cells, ", ");
  if (changed > 4) s += ", \u2026 (всего " + std::to_string(changed) + ")";
  return s;
}

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string s;
  for (const std::string& p : parts) {
    if (!s.empty()) s += separator;
    s += p;
  }
  return s;
}

}  // namespace zv::steptext
