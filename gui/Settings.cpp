#include "Settings.h"

#include "Matrixs/Archiv.h"

namespace zv {

void ApplySettings(const QSettings& settings) {
  const QVariant budget = settings.value(QLatin1String(ArchiveBudgetKey));
  if (!budget.isValid()) return;
  bool ok = false;
  const qlonglong mib = budget.toString().trimmed().toLongLong(&ok);
  // A setting that is no budget leaves the default.
  if (ok && mib >= 0 && mib <= MaxArchiveBudgetMiB) SetArchiveBudget(std::int64_t(mib) << 20);
}

}  // namespace zv
