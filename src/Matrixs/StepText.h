#pragma once
// The one-line descriptions of the step history, in the notation of a
// linear-algebra course: "R2 := R2 − 2·R1", "R1 ↔ R3", "R1 := R1 / 4",
// "−R2", "C1 := C1 · 4". Numbers are written as the grid shows them, or as
// p/q where the fraction text finds a fraction; a minus sign is "−".

#include <cstdint>
#include <string>
#include <vector>

#include "Mass2D/Massiv.h"
#include "Mass2D/Real.h"

namespace zv::steptext {

// "R2" or "C2".
std::string Line(LineKind lines, std::int32_t k);
// A number as the grid shows it (p/q where there is a fraction), with "−"
// for the sign; values beyond the element format in exponent form.
std::string Number(Extended x);
// target := target + factor · source, as "R2 := R2 − 2·R1" (no factor for ±1).
std::string Combination(LineKind lines, std::int32_t target, std::int32_t source, Extended factor);
// "R1 := R1 / 4"; a divisor that is not a plain positive number in parentheses.
std::string Division(LineKind lines, std::int32_t k, Extended divisor);
// "C1 := C1 · 4".
std::string Product(LineKind lines, std::int32_t k, Extended factor);
// "−R2".
std::string Negation(LineKind lines, std::int32_t k);
// "R1 ↔ R3".
std::string Exchange(LineKind lines, std::int32_t a, std::int32_t b);
// "вставка 2 строк после R2", "удаление 1 столбца перед C4".
std::string InsertDelete(bool insert, LineKind lines, std::int32_t count, bool after,
                         std::int32_t anchor);
// "правка A(1,2) = 0.25, A(2,1) = 0.25": the elements of `after` that differ
// from `before` (at most four named, then the count); "правка" alone when
// nothing differs or the shapes differ.
std::string Edit(const std::string& name, const TMassiv& before, const TMassiv& after);

// Joins the parts of one command ("; ").
std::string Join(const std::vector<std::string>& parts, const char* separator = "; ");

// Texts of the steps that have no parameters.
inline constexpr const char* Transposition = "транспонирование";
inline constexpr const char* CutToBuffer = "вырезание в буфер";
inline constexpr const char* Unchanged = "без изменений";
inline constexpr const char* Failed = "ошибка: матрица не изменилась";
inline constexpr const char* Undescribed = "изменение";
inline constexpr const char* Start = "начало";
inline constexpr const char* StepDropped = "(предыдущие шаги выброшены из архива)";

}  // namespace zv::steptext
