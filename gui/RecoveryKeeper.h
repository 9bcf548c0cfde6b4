#pragma once
// Keeps the frame's recovery workspace (MainUnit/Recovery.h) for the desktop
// program: after a change of the workspace, a second later, the documents are
// written into a workspace file of the program's own in the recovery folder
// (the bytes made on the program's thread, the file written and flushed on a
// thread of its own); when nothing is unsaved the file goes; a normal end
// removes the program's files. At start, the workspaces left by programs
// that went down are offered for restoring.
//
// The program makes one over its main window; tests make one with a
// temporary folder, and without it a main window keeps no recovery files.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zv {

class MainWindowQt;
class TRecoverySession;
class TRecoveryWriter;

class RecoveryKeeper : public QObject {
  Q_OBJECT
 public:
  // The recovery folder in the user's data folder (QStandardPaths::AppDataLocation).
  static QString DefaultFolder();
  // How long after a change the workspace is written.
  static constexpr int kDelayMs = 1000;

  // Takes the program's lock in the folder. Without a folder that can be made
  // the program runs without recovery (said once on the standard error).
  RecoveryKeeper(MainWindowQt& window, const QString& folder);
  // Without Finish the files stay, as after a crash.
  ~RecoveryKeeper() override;

  // Offers each workspace left behind (the newest first) with the question of
  // recoverymsg::Offer: Yes reads it into the frame, No drops it. A workspace
  // that cannot be read is kept for a later start; the error is shown.
  void OfferRestore();
  // The normal end: waits for a write under way, then removes the files.
  void Finish();

  bool Active() const { return session_ != nullptr; }
  QString WorkspacePath() const;
  // Writes made so far (tests wait for them).
  std::uint64_t Writes() const;
  // Makes and hands over the workspace now, and waits until it is written.
  void WriteNow();

 private:
  // After every pass of the program's loop: a change noticed starts the delay.
  void Notice();
  // The delay is over: the workspace bytes, when they differ from the last.
  void Snapshot();
  std::uint64_t Fingerprint() const;

  MainWindowQt& window_;
  std::unique_ptr<TRecoverySession> session_;
  std::unique_ptr<TRecoveryWriter> writer_;
  QTimer delay_;
  std::uint64_t seen_ = 0;
  bool commandRan_ = false;
  bool failureReported_ = false;
  // What was handed over last; nothing when the workspace is absent.
  std::optional<std::vector<std::uint8_t>> last_;
};

}  // namespace zv
