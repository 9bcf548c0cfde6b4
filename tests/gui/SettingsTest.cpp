// The desktop program's settings reach the core.

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "Mass2D/Context.h"
#include "Matrixs/DocumentState.h"
#include "Settings.h"

namespace zv {

// Runs raw ini values through ApplySettings and checks the archive budget in the process-wide
// document state: 0 to 1048576 is taken as mebibytes, while an absent, negative, larger or
// unreadable value gives 512 MiB.
class SettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void archiveBudgetComesFromTheSettings() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // For example, 64 becomes 64 << 20 bytes; blanks around a number are ignored.
    const struct {
      const char* value;  // nullptr: the setting is absent
      std::int64_t budget;
    } cases[] = {
        {nullptr, std::int64_t{512} << 20},
        {"64", std::int64_t{64} << 20},
        {" 0 ", 0},
        {"1048576", std::int64_t{1} << 40},
        {"1048577", std::int64_t{512} << 20},
        {"-1", std::int64_t{512} << 20},
        {"much", std::int64_t{512} << 20},
    };
    for (const auto& c : cases) {
      // The cases share one ini file and one process state, so both are emptied first.
      ResetProcessState();
      QSettings settings(dir.filePath(QStringLiteral("zelvanor.ini")), QSettings::IniFormat);
      settings.clear();
      if (c.value) settings.setValue(QLatin1String(ArchiveBudgetKey), QString::fromUtf8(c.value));
      ApplySettings(settings);
      QCOMPARE(documentState().ArchiveBudgetBytes, c.budget);
    }
    ResetProcessState();
  }
};

}  // namespace zv

QTEST_GUILESS_MAIN(zv::SettingsTest)
#include "SettingsTest.moc"
