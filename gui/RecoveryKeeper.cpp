#include "RecoveryKeeper.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QStandardPaths>
#include <cstdio>

#include "CommandBars.h"
#include "Fund/Desktop.h"
#include "MainUnit/Recovery.h"
#include "MainWindowQt.h"

namespace zv {

QString RecoveryKeeper::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/recovery");
}

RecoveryKeeper::RecoveryKeeper(MainWindowQt& window, const QString& folder) : window_(window) {
  try {
    session_ = std::make_unique<TRecoverySession>(folder.toStdString());
    writer_ = std::make_unique<TRecoveryWriter>(*session_);
  } catch (const std::exception& e) {
    // The program still works; it only keeps no copy of the workspace.
    std::fprintf(stderr, "zelvanor: no crash recovery: %s\n", e.what());
    session_.reset();
    return;
  }
  delay_.setSingleShot(true);
  delay_.setInterval(kDelayMs);
  connect(&delay_, &QTimer::timeout, this, &RecoveryKeeper::Snapshot);
  // Connected after the frame's idle pass, so that the pass has brought the
  // model up to date when the change is looked for.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &RecoveryKeeper::Notice);
  // A command may change what no revision counts (a document's mode flag).
  connect(window_.Bars(), &CommandBars::Triggered, this, [this] { commandRan_ = true; });
  seen_ = Fingerprint();
}

RecoveryKeeper::~RecoveryKeeper() {
  // The writer finishes what it was given before the session lets go.
  writer_.reset();
}

QString RecoveryKeeper::WorkspacePath() const {
  return session_ ? QString::fromStdString(session_->WorkspacePath()) : QString();
}

std::uint64_t RecoveryKeeper::Writes() const { return writer_ ? writer_->Done() : 0; }

std::uint64_t RecoveryKeeper::Fingerprint() const {
  // Cheap enough for every pass: a few numbers of each child window.
  Tsimply& model = window_.Model();
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(model.FrameRevision());
  for (TChildWindow* w : model.Windows()) {
    mix(reinterpret_cast<std::uintptr_t>(w));
    mix(static_cast<std::uint64_t>(w->WindowState));
    mix(std::uint64_t(std::uint32_t(w->ClientWidth)) << 32 | std::uint32_t(w->ClientHeight));
    mix(w->Caption.size());
    if (auto* d = dynamic_cast<TMatrix*>(w)) {
      mix(d->SGrid.Revision());
      mix(d->Modified);
    } else if (auto* p = dynamic_cast<TPlan*>(w)) {
      mix(p->SGrid.Revision());
      mix(p->Modified);
    }
  }
  return h;
}

void RecoveryKeeper::Notice() {
  if (!session_) return;
  const std::uint64_t now = Fingerprint();
  if (now == seen_ && !commandRan_) return;
  seen_ = now;
  commandRan_ = false;
  // The delay runs from the first change on, so that steady work (a plan's
  // run, typing) is still written every second or so.
  if (!delay_.isActive()) delay_.start();
}

void RecoveryKeeper::Snapshot() {
  if (!session_) return;
  // A dialog or message box may stand in the middle of a command: the
  // workspace is taken when the command is over.
  if (QApplication::activeModalWidget()) {
    delay_.start();
    return;
  }
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    bytes = RecoveryBytes(window_.Model());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvanor: recovery workspace not written: %s\n", e.what());
    return;
  }
  // A failed write is said once (the program goes on without the copy) and
  // tried again with the next change.
  const std::string failed = writer_->LastError();
  if (!failed.empty() && !failureReported_) {
    std::fprintf(stderr, "zelvanor: recovery workspace not written: %s\n", failed.c_str());
    failureReported_ = true;
  }
  if (bytes == last_ && failed.empty()) return;
  last_ = bytes;
  writer_->Submit(std::move(bytes));
}

void RecoveryKeeper::WriteNow() {
  if (!session_) return;
  delay_.stop();
  Snapshot();
  writer_->Wait();
}

void RecoveryKeeper::OfferRestore() {
  if (!session_) return;
  // The buffer is the first child, as in every start.
  if (!window_.Model().BufferWindow()) window_.IdlePass();
  for (auto& left : ClaimAbandoned(session_->Folder())) {
    if (!Desktop().ShowMessage(MessageKind::Confirmation, ApplicationTitle, recoverymsg::Offer)) {
      left->Discard();
      continue;
    }
    bool restored = false;
    window_.Guard([&] {
      RestoreWorkspace(window_.Model(), left->WorkspacePath());
      restored = true;
    });
    // A workspace that could not be read whole stays for a later start.
    if (restored) left->Discard();
    window_.SyncWithModel();
  }
  commandRan_ = true;
}

void RecoveryKeeper::Finish() {
  if (!session_) return;
  delay_.stop();
  disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
  writer_.reset();
  session_->Finish();
  session_.reset();
}

}  // namespace zv
