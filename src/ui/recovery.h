// A copy of the brain in the data folder while the window holds learning that
// is not saved, so that a crash or the end of the desktop session loses at
// most the last two minutes of it. The copy is written at most once per
// interval, and at once when the session manager asks the program to save its
// state; saving the brain, opening another one or closing the window normally
// removes it. At the next start the window offers a copy that is newer than
// its vocabulary.
//
// One copy per vocabulary, named after it:
// ~/.local/share/BOQ/recovery/NAME-XXXXXXXX.boq, where XXXXXXXX tells apart
// vocabularies of one name in different folders. The copy is written as Salva
// writes (a temporary file renamed over the old copy), but without compacting
// the brain, which stays exactly as it is.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QTimer;

namespace boq {

class Brain;
class Display;

class RecoveryCopy : public QObject {
  Q_OBJECT

 public:
  static constexpr int kIntervalMilliseconds = 2 * 60 * 1000;

  // brain and display are the window's; busy tells when a brain operation is
  // under way, which a timed copy waits for.
  RecoveryCopy(const Brain& brain, Display& display, std::function<bool()> busy,
               QObject* parent = nullptr);

  static QString Folder();
  static QString CopyPathFor(const QString& vocabulary);
  // The copy of vocabulary when it is newer than the vocabulary, or the
  // vocabulary is missing; otherwise empty.
  static QString NewerCopyOf(const QString& vocabulary);

  // The brain holds learning that vocabulary, the current file, does not.
  void BrainChanged(const QString& vocabulary);
  // The brain was opened from the copy of vocabulary: still unsaved, and the
  // copy is as new as the brain.
  void Restored(const QString& vocabulary);
  // The brain is no longer ahead of its file (saved, another one opened, or
  // the window closes normally): the copy goes.
  void Discard();
  // Writes the copy now when it is behind the brain. A failure is shown once
  // until a copy succeeds again, unless show_failure is false.
  void WriteNow(bool show_failure = true);

  void SetInterval(int milliseconds);

 private:
  void OnTimer();

  const Brain& brain_;
  Display& display_;
  std::function<bool()> busy_;
  QTimer* timer_ = nullptr;
  int interval_ = kIntervalMilliseconds;
  // The vocabulary the unsaved learning belongs to; empty when there is none.
  QString vocabulary_;
  bool behind_ = false;
  bool failure_shown_ = false;
};

// At start: asks whether to open the copy of vocabulary, made at its time.
bool AskRestoreRecoveryCopy(Display& display, const QString& vocabulary, const QString& copy);

}  // namespace boq
