#pragma once
// Texts of the calculation plans, spelled exactly as the user sees them.

#include <string>

namespace zv::planmsg {

// Messages written beside a step after it ran.
inline constexpr const char* StepOk = "  OK";
inline constexpr const char* NoName = "    -";  // the line starts with no name
inline constexpr const char* NoMatrix = "Нет матрицы";
inline constexpr const char* BadKey = "неверн. ключ";
inline constexpr const char* StepError = " Ошибка";
inline constexpr const char* PlanDone = "OK-план";  // replaces the last step's message

// Titles of the grid: the corner cell in the first iteration and in the later
// ones (the iteration number follows), the message and the step column.
inline constexpr const char* IterFirst = " Iter: ";
inline constexpr const char* IterLater = " Iter-";
inline constexpr const char* MessageTitle = " Сообщ.";
inline constexpr const char* StepTitle = " Матрица";

// The name box of a new plan, and what cancelling it raises.
inline constexpr const char* NameBoxCaption = "Название плана счета";
inline constexpr const char* NameBoxPrompt = "Введите название плана";
inline constexpr const char* CreationCancelled = "Отказ от создания плана";
inline constexpr const char* DefaultNamePrefix = "Plan";

// A plan that would get more steps than its file can keep.
inline constexpr const char* TooManySteps = "В плане не может быть больше 32765 пунктов";

// The plan's state line in the main window's hint line.
inline std::string StatusWaiting(const std::string& name) {
  return "Надо завершить работу с матрицей " + name + " и нажать F8!";
}
inline constexpr const char* StatusEditing = "Редактирование плана.";
inline constexpr const char* StatusReady =
    " F6-сначала; F7-выполнить пункт плана; F8-выполнить план";
inline constexpr const char* StatusNotReady = "План не готов к выполнению. Начни сначала.";

}  // namespace zv::planmsg
