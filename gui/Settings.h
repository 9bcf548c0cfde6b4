#pragma once
// The desktop program's settings, kept by the toolkit for the user
// (organisation and program "Zelvanor"). One so far: "ArchiveBudgetMiB", how
// many MiB the undo archives of all matrices may hold (512 when the setting
// is absent or not a whole number of 0 ... 1,048,576).

#include <QSettings>

namespace zv {

inline constexpr const char* ArchiveBudgetKey = "ArchiveBudgetMiB";

// Gives the core the settings' values (SetArchiveBudget).
void ApplySettings(const QSettings& settings);

}  // namespace zv
