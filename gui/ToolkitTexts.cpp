/*
 * Answers the toolkit's requests for button texts from a built-in table and leaves other texts to
 * the system's translation. InstallToolkitTexts stacks the two translators: "Cancel" is found in
 * the table, while a file dialog label falls through to qtbase_ru or, without it, stays in the
 * source language.
 */
#include "ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace zv {

namespace {

// Context and source together form the key and must match the toolkit's strings exactly, "&"
// included.
struct Text {
  const char* context;
  const char* source;
  const char* russian;
};

// The standard button texts as the toolkit asks for them (context and source
// text), with their Russian texts.
constexpr Text kTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Сохранить"},
    {"QPlatformTheme", "Save All", "Сохранить все"},
    {"QPlatformTheme", "Open", "Открыть"},
    {"QPlatformTheme", "&Yes", "&Да"},
    {"QPlatformTheme", "Yes to &All", "Да для &всех"},
    {"QPlatformTheme", "&No", "&Нет"},
    {"QPlatformTheme", "N&o to All", "Н&ет для всех"},
    {"QPlatformTheme", "Abort", "Прервать"},
    {"QPlatformTheme", "Retry", "Повторить"},
    {"QPlatformTheme", "Ignore", "Пропустить"},
    {"QPlatformTheme", "Close", "Закрыть"},
    {"QPlatformTheme", "Cancel", "Отмена"},
    {"QPlatformTheme", "Discard", "Не сохранять"},
    {"QPlatformTheme", "Help", "Справка"},
    {"QPlatformTheme", "Apply", "Применить"},
    {"QPlatformTheme", "Reset", "Сбросить"},
    {"QPlatformTheme", "Restore Defaults", "По умолчанию"},
    {"QFileDialog", "&Open", "&Открыть"},
    {"QFileDialog", "&Save", "&Сохранить"},
    {"QFileDialog", "&Choose", "&Выбрать"},
};

class StandardButtonTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (!context || !source) return {};
    for (const Text& t : kTexts)
      if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0)
        return QString::fromUtf8(t.russian);
    // A null string means "not found", and Qt then asks the next translator; returning the source
    // text here would stop that search.
    return {};
  }
  // No translation file is loaded, so the base class would report an empty translator.
  bool isEmpty() const override { return false; }
};

}  // namespace

void InstallToolkitTexts(QCoreApplication& app, bool systemTranslation) {
  // The translator installed last is asked first: the program's button texts
  // stand over the system's translation.
  auto* system = new QTranslator(&app);
  // With systemTranslation off no file is looked for. If loading fails, the translator is not
  // installed and just stays with the application, its owner.
  if (systemTranslation &&
      system->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(system);
  QCoreApplication::installTranslator(new StandardButtonTexts(&app));
}

}  // namespace zv
