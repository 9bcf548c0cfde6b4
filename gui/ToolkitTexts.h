#pragma once
// The toolkit's own texts in Russian: the texts of the standard buttons
// (message boxes, input and file dialogs) come from the program itself, so that
// they read "Отмена", "Да", "Нет" whether or not the system's translations of
// the toolkit are installed; the rest of the toolkit's texts (file dialog
// labels) come from those translations when they are there.

class QCoreApplication;

namespace zv {

// Loads the system's Russian translation of the toolkit if there is one (and
// systemTranslation is on), and the program's texts of the standard buttons
// over it.
void InstallToolkitTexts(QCoreApplication& app, bool systemTranslation = true);

}  // namespace zv
