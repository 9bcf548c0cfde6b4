/*
 * Carries out the core's desktop requests with Qt widgets, converting between std::string and
 * QString at the border. Message boxes, the input box and file dialogs are built on the stack and
 * run through RunModal, which hands the keyboard back afterwards; dialog models take their own
 * path in ShowModal but end the same way. A cancelled request comes back as false, an empty
 * optional or an empty list. The object keeps the parent window, the depth of busy sections and
 * the two file histories between calls.
 */
#include "QtDesktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "widgets/DialogHost.h"

namespace zv {

namespace {

// fromStdString reads the bytes as UTF-8, and toStdString writes UTF-8 on the way back.
QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void QtDesktop::ReturnKeyboard() const {
  // A modal window that is still open (the new-matrix dialog under its
  // message) takes the keyboard back, else the main window. Without a window
  // manager nobody else gives it back: the keys would go nowhere until a click.
  QWidget* next = QApplication::activeModalWidget();
  if (!next && parent_) next = parent_->window();
  if (next && next->isVisible() && !next->isActiveWindow()) next->activateWindow();
}

int QtDesktop::RunModal(QDialog& dialog) const {
  // A message box sizes itself to its text; a file dialog is resizable.
  UseDialogFrame(dialog, !qobject_cast<QFileDialog*>(&dialog) && !qobject_cast<QMessageBox*>(&dialog));
  // When exec returns the dialog is already hidden, so ReturnKeyboard finds the modal window
  // beneath it and not this one.
  const int result = dialog.exec();
  ReturnKeyboard();
  return result;
}

bool QtDesktop::ShowMessage(MessageKind kind, const std::string& caption, const std::string& text) {
  QMessageBox box(parent_);
  box.setWindowTitle(Q(caption));
  box.setText(Q(text));
  // The core's texts carry their own line breaks ("\r\n"); plain text keeps them.
  box.setTextFormat(Qt::PlainText);
  switch (kind) {
    case MessageKind::Error:
      box.setIcon(QMessageBox::Critical);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::Plain:
      box.setIcon(QMessageBox::NoIcon);
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageKind::Warning:
      box.setIcon(QMessageBox::Warning);
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case MessageKind::Confirmation:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MessageKind::Question:
      box.setIcon(QMessageBox::Question);
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      break;
  }
  const int answer = RunModal(box);
  // Only kinds that offer a choice can yield false: Cancel for Warning and Question, No for
  // Confirmation. Error and Plain have a single button, so they return true however the box was
  // closed.
  switch (kind) {
    case MessageKind::Warning:
    case MessageKind::Question:
      return answer == QMessageBox::Ok;
    case MessageKind::Confirmation:
      return answer == QMessageBox::Yes;
    default:
      return true;
  }
}

std::optional<std::string> QtDesktop::InputBox(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& initial) {
  QInputDialog dialog(parent_);
  dialog.setWindowTitle(Q(caption));
  dialog.setLabelText(Q(prompt));
  dialog.setTextValue(Q(initial));
  // Cancelling gives nullopt, while accepting an empty line gives an empty string; callers can
  // tell the two apart.
  if (RunModal(dialog) != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

void QtDesktop::StopSound() { QApplication::beep(); }

// busyDepth_ counts just the cursors pushed here, so an extra "off" cannot pop an override set by
// other code. After on, on, off the depth is 1 and the wait cursor still shows.
void QtDesktop::SetBusyCursor(bool busy) {
  // Nested busy sections stack the override cursor; an unmatched "off" is ignored.
  if (busy) {
    ++busyDepth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busyDepth_ > 0) {
    --busyDepth_;
    QApplication::restoreOverrideCursor();
  }
}

std::optional<std::string> QtDesktop::ClipboardText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return std::nullopt;
  const QMimeData* data = clipboard->mimeData();
  // A clipboard that holds something other than text, such as an image alone, gives nullopt and
  // not an empty string.
  if (!data || !data->hasText()) return std::nullopt;
  return data->text().toStdString();
}

void QtDesktop::SetClipboardText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(Q(text));
}

QString QtDesktop::QtFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (int k = 0; k + 1 < parts.size(); k += 2) {
    const QString description = parts[k];
    QString patterns = parts[k + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (description.trimmed().endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
      entries << description;
    else
      entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

// Several files may be chosen, and they must exist. The dialog opens in the process's current
// directory, so an earlier SetCurrentDirectory decides where the user starts.
std::vector<std::string> QtDesktop::OpenFiles(const std::string& title, const std::string& filter,
                                              const std::string& defaultExtension) {
  QFileDialog dialog(parent_, Q(title), QDir::currentPath(), QtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setDefaultSuffix(Q(defaultExtension));
  dialog.setHistory(openHistory_);
  std::vector<std::string> names;
  if (RunModal(dialog) != QDialog::Accepted) return names;
  for (const QString& name : dialog.selectedFiles()) {
    names.push_back(name.toStdString());
    // Removing before prepending keeps each name once with the latest in front: choosing a, then
    // b, leaves b ahead of a.
    openHistory_.removeAll(name);
    openHistory_.prepend(name);
  }
  return names;
}

std::optional<std::string> QtDesktop::SaveFile(const std::string& title, const std::string& filter,
                                               const std::string& defaultExtension,
                                               const std::string& initialName) {
  QFileDialog dialog(parent_, Q(title), QDir::currentPath(), QtFilter(filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile admits a name that does not exist yet; the default suffix is added when the user types
  // a name without one.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(Q(defaultExtension));
  dialog.setHistory(saveHistory_);
  if (!initialName.empty()) dialog.selectFile(Q(initialName));
  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  const QString name = dialog.selectedFiles().first();
  saveHistory_.removeAll(name);
  saveHistory_.prepend(name);
  return name.toStdString();
}

bool QtDesktop::ShowModal(TDialogModel& dialog) {
  // ShowDialogModel runs the dialog without going through RunModal, so the keyboard has to be
  // given back here.
  const bool ok = ShowDialogModel(dialog, parent_);
  ReturnKeyboard();
  return ok;
}

std::string QtDesktop::CurrentDirectory() { return QDir::currentPath().toStdString(); }

// Changes the directory of the whole process, so relative paths elsewhere follow it too. Returns
// false when the change fails.
bool QtDesktop::SetCurrentDirectory(const std::string& path) { return QDir::setCurrent(Q(path)); }

void BoundClipboardHandover(int status, std::chrono::milliseconds bound) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  // Without ownership of the clipboard there is nothing to hand over, so no time limit is set.
  if (!clipboard || !clipboard->ownsClipboard()) return;
  // _Exit neither flushes streams nor runs destructors or atexit handlers, so output is flushed
  // here, on the calling thread. Whatever is buffered after this point is lost if the limit
  // strikes.
  std::fflush(nullptr);
  // The thread is detached because nobody waits for it: if the process ends sooner, the thread
  // ends with it and `status` goes unused.
  std::thread([status, bound] {
    std::this_thread::sleep_for(bound);
    std::_Exit(status);
  }).detach();
}

}  // namespace zv
