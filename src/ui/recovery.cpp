/*
 * Keeps an on-disk copy of the brain up to date behind a single-shot timer. BrainChanged records
 * the vocabulary and marks the copy behind. OnTimer waits while busy_ reports a brain operation,
 * then WriteNow writes the copy and clears behind_. The session manager's signals call WriteNow
 * directly. Discard stops the timer and deletes the file. All of these share vocabulary_, behind_
 * and failure_shown_.
 */
#include "ui/recovery.h"

#include <QCryptographicHash>
// Qt and the standard library.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>
#include <utility>

#include "brain/brain.h"
#include "brain/display.h"
#include "files/vocabulary_file.h"
#include "ui/qt_text.h"

namespace boq {

namespace {

// A timed copy that finds the window busy tries again this much later.
constexpr int kBusyRetryMilliseconds = 1000;

}  // namespace

RecoveryCopy::RecoveryCopy(const Brain& brain, Display& display, std::function<bool()> busy,
                           QObject* parent)
    : QObject(parent), brain_(brain), display_(display), busy_(std::move(busy)) {
  // A child of this object, so Qt deletes it along with it; single-shot, so each start gives at
  // most one timeout.
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setInterval(interval_);
  connect(timer_, &QTimer::timeout, this, &RecoveryCopy::OnTimer);
#ifndef QT_NO_SESSIONMANAGER
  // The session is ending (logout, shutdown) or being saved: the copy is made
  // now, without a box that could hold the session up.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { WriteNow(false); });
    connect(app, &QGuiApplication::saveStateRequest, this,
            [this](QSessionManager&) { WriteNow(false); });
  }
#endif
}

QString RecoveryCopy::Folder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/BOQ/recovery");
}

// The base name drops only the last suffix ("a.b.boq" gives "a.b"). The first eight hex digits of
// the SHA-1 of the absolute path keep same-named vocabularies in different folders apart. An empty
// base name falls back to "vocabolario".
QString RecoveryCopy::CopyPathFor(const QString& vocabulary) {
  const QFileInfo info(vocabulary);
  QString name = info.completeBaseName();
  if (name.isEmpty()) name = QStringLiteral("vocabolario");
  const QByteArray where =
      QCryptographicHash::hash(info.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
          .toHex()
          .left(8);
  return Folder() + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(where) +
         QStringLiteral(".boq");
}

QString RecoveryCopy::NewerCopyOf(const QString& vocabulary) {
  const QFileInfo copy(CopyPathFor(vocabulary));
  if (!copy.isFile()) return {};
  const QFileInfo saved(vocabulary);
  // Equal modification times offer nothing; a missing vocabulary offers any copy that exists.
  if (saved.exists() && copy.lastModified() <= saved.lastModified()) return {};
  return copy.filePath();
}

void RecoveryCopy::BrainChanged(const QString& vocabulary) {
  vocabulary_ = vocabulary;
  behind_ = true;
  // Starting only when idle means further changes do not postpone the pending write, so it comes
  // one interval after the first unsaved change.
  if (!timer_->isActive()) timer_->start();
}

void RecoveryCopy::Restored(const QString& vocabulary) {
  vocabulary_ = vocabulary;
  behind_ = false;
}

void RecoveryCopy::Discard() {
  timer_->stop();
  if (!vocabulary_.isEmpty()) QFile::remove(CopyPathFor(vocabulary_));
  vocabulary_.clear();
  behind_ = false;
}

void RecoveryCopy::WriteNow(bool show_failure) {
  // Nothing to write once the copy matches the brain, so session requests after a save do nothing.
  if (!behind_) return;
  QDir().mkpath(Folder());
  // The writer reports to a silent display; a failure reaches the window only through ShowFailure
  // below.
  QuietDisplay quiet;
  const std::filesystem::path path = QFile::encodeName(CopyPathFor(vocabulary_)).toStdString();
  const Status written = WriteVocabularyCopy(brain_, quiet, path);
  if (written.ok()) {
    // Success re-arms the failure box, so the next failure is shown again.
    behind_ = false;
    failure_shown_ = false;
    return;
  }
  if (show_failure && !failure_shown_) {
    failure_shown_ = true;
    ShowFailure(display_, written);
  }
}

void RecoveryCopy::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  timer_->setInterval(milliseconds);
}

void RecoveryCopy::OnTimer() {
  // Never in the middle of a brain operation: its events run while the
  // brain is being changed.
  if (busy_ && busy_()) {
    // start(msec) also changes the interval, which is why the full interval is restored below
    // before the next start.
    timer_->start(kBusyRetryMilliseconds);
    return;
  }
  timer_->setInterval(interval_);
  WriteNow();
}

bool AskRestoreRecoveryCopy(Display& display, const QString& vocabulary, const QString& copy) {
  const QString when = QFileInfo(copy).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
  // Built as Windows-1252 bytes for the display, so the file name and date pass through
  // FromQString.
  const std::string text =
      "BOQ non \xE8 stato chiuso normalmente: c'\xE8 una copia di recupero del vocabolario \"" +
      FromQString(vocabulary) + "\" del " + FromQString(when) +
      ", con le frasi imparate dopo l'ultimo salvataggio.\n"
      "Ripristinarla?\n"
      "\n"
      "S\xEC: apri la copia di recupero; il vocabolario resta da salvare.\n"
      "No: elimina la copia di recupero.";
  // Any answer other than Yes, including closing the box, returns false.
  return display.ShowMessage(text, kAppTitle, MessageIcon::kQuestion, MessageButtons::kYesNo) ==
         MessageResult::kYes;
}

}  // namespace boq
