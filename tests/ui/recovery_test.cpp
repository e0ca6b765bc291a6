// The recovery copy of the window's unsaved learning: written while there is
// some, removed by Salva and by a normal close, and offered at the next start
// when it is newer than the vocabulary. The data folder is a temporary one.
#include <QApplication>
// Qt and the standard library.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brain/brain.h"
#include "brain/code_text.h"
#include "brain/learning.h"
#include "files/vocabulary_file.h"
#include "headless_display.h"
#include "ui/frm_main.h"
#include "ui/qt_text.h"
#include "ui/recovery.h"
#include "scripted_main.h"

using namespace boq;

namespace {

std::string ReadBytes(const QString& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sentence numbers run from 1 to SentenceCount inclusive.
std::vector<std::string> SentencesOf(Brain& brain) {
  HeadlessDisplay display;
  std::vector<std::string> sentences;
  for (int16_t n = 1; n <= SentenceCount(brain); ++n) {
    sentences.push_back(SentenceText(brain, display, n));
  }
  return sentences;
}

// A file that is missing or fails to load yields an empty list, so Holds on it is simply false.
std::vector<std::string> SentencesOf(const QString& path) {
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  if (!fLoad(brain, display, ToPath(path)).ok()) return {};
  return SentencesOf(brain);
}

bool Holds(const std::vector<std::string>& sentences, const std::string& sentence) {
  return std::find(sentences.begin(), sentences.end(), sentence) != sentences.end();
}

// A saved brain of these sentences at path.
void SaveBrain(const QString& path, const std::vector<std::string>& sentences) {
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  // A failing QVERIFY returns only from this helper, so the calling test goes on with whatever was
  // saved.
  for (const std::string& s : sentences) QVERIFY(LearnLine(brain, display, s));
  QVERIFY(fSave(brain, display, ToPath(path)).ok());
}

// Sets the input line and calls the OK handler directly, as if the button were pressed.
void Type(frmMain& window, const QString& text) {
  window.findChild<QLineEdit*>(QStringLiteral("tbInput"))->setText(text);
  window.cbOk_Click();
}

// Lets a test choose whether the copy or the vocabulary looks newer; the file has to be open for
// setFileTime.
void SetModified(const QString& path, const QDateTime& when) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadWrite));
  QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Part of the restore question, looked for as bytes in the box text.
const std::string kRestoreQuestion = "c'\xE8 una copia di recupero del vocabolario";

}  // namespace

class RecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void CopyFollowsUnsavedLearningUntilSavedOrClosed();
  void SessionRequestWritesTheCopyAtOnce();
  void CopyLeavesTheBrainAsItIs();
  void StartOffersANewerCopy_data();
  void StartOffersANewerCopy();

 private:
  QTemporaryDir settings_dir_;
  QTemporaryDir data_dir_;
  QTemporaryDir work_dir_;
  QString old_dir_;
  QString vocabulary_;
};

// Settings and XDG_DATA_HOME point at temporary folders before anything reads them; the check
// confirms the recovery folder is derived from XDG_DATA_HOME, so no copy lands outside data_dir_.
void RecoveryTest::initTestCase() {
  QVERIFY(settings_dir_.isValid());
  QVERIFY(data_dir_.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir_.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir_.path());
  qputenv("XDG_DATA_HOME", data_dir_.path().toLocal8Bit());
  QCOMPARE(RecoveryCopy::Folder(), data_dir_.path() + QStringLiteral("/BOQ/recovery"));
  old_dir_ = QDir::currentPath();
}

// Each test starts with empty settings, no recovery folder, a fresh current folder and a saved
// two-sentence THINK.BOQ.
void RecoveryTest::init() {
  QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ")).clear();
  QDir(RecoveryCopy::Folder()).removeRecursively();
  work_dir_ = {};
  QVERIFY(work_dir_.isValid());
  QVERIFY(QDir::setCurrent(work_dir_.path()));
  vocabulary_ = work_dir_.filePath(QStringLiteral("THINK.BOQ"));
  SaveBrain(vocabulary_, {"Ciao, come stai?", "Io sto bene."});
}

// Moves back to the folder the run started in.
void RecoveryTest::cleanup() { QDir::setCurrent(old_dir_); }

void RecoveryTest::CopyFollowsUnsavedLearningUntilSavedOrClosed() {
  const QString copy = RecoveryCopy::CopyPathFor(vocabulary_);
  // The copy lives in the recovery folder, named after the vocabulary's base name.
  QVERIFY(copy.startsWith(RecoveryCopy::Folder() + QStringLiteral("/THINK-")));
  QVERIFY(copy.endsWith(QStringLiteral(".boq")));
  // Another folder's vocabulary of the same name has its own copy.
  QVERIFY(copy != RecoveryCopy::CopyPathFor(QStringLiteral("/altrove/THINK.BOQ")));

  Brain brain;
  ScriptedMain window(brain);
  // A 50 ms interval makes the timer fire quickly; waiting 200 ms with nothing unsaved must still
  // leave no copy.
  window.recovery().SetInterval(50);
  window.Form_Activate();
  QTest::qWait(200);
  QVERIFY(!QFile::exists(copy));

  Type(window, QStringLiteral("Il mare \xE8 blu."));
  // QTRY_VERIFY polls until the timer has written the copy or the default timeout ends.
  QTRY_VERIFY(QFile::exists(copy));
  QVERIFY(Holds(SentencesOf(copy), "Il mare \xE8 blu."));
  // Only the copy has the new sentence; the vocabulary is untouched until Salva.
  QVERIFY(!Holds(SentencesOf(vocabulary_), "Il mare \xE8 blu."));

  // Later learning reaches the copy at the next interval.
  Type(window, QStringLiteral("Domani piove."));
  QTRY_VERIFY(Holds(SentencesOf(copy), "Domani piove."));

  window.findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();
  // Salva removes the copy at once, with no wait for the timer.
  QVERIFY(!QFile::exists(copy));
  QVERIFY(Holds(SentencesOf(vocabulary_), "Domani piove."));

  // Closing without saving is a normal close too: the copy goes.
  Type(window, QStringLiteral("Oggi c'\xE8 il sole."));
  QTRY_VERIFY(QFile::exists(copy));
  // No to the save question on close: the window closes without saving and still removes the copy.
  window.answers.push_back(MessageResult::kNo);
  QVERIFY(window.close());
  QVERIFY(!QFile::exists(copy));
  QVERIFY(!Holds(SentencesOf(vocabulary_), "Oggi c'\xE8 il sole."));
}

void RecoveryTest::SessionRequestWritesTheCopyAtOnce() {
  const QString copy = RecoveryCopy::CopyPathFor(vocabulary_);
  Brain brain;
  ScriptedMain window(brain);
  window.Form_Activate();
  // Nothing unsaved, nothing written.
  window.recovery().WriteNow(false);
  QVERIFY(!QFile::exists(copy));

  // The interval is two minutes; the session manager does not wait for it.
  Type(window, QStringLiteral("Il mare \xE8 blu."));
  // The default interval has not elapsed, so only WriteNow can have written the copy checked next.
  QVERIFY(!QFile::exists(copy));
  window.recovery().WriteNow(false);
  QVERIFY(Holds(SentencesOf(copy), "Il mare \xE8 blu."));
}

void RecoveryTest::CopyLeavesTheBrainAsItIs() {
  Brain brain;
  ScriptedMain window(brain);
  window.Form_Activate();
  // A word that no sentence uses any more: Salva would drop it, the copy must not.
  Type(window, QStringLiteral("Il mare \xE8 blu."));
  // The word count and vocabulary are taken after learning, so the write must leave both unchanged
  // and show no box.
  const int32_t words = brain.Dictionary().Count();
  const std::string vocabulary = brain.Vocabulary();
  window.recovery().WriteNow(false);
  QCOMPARE(brain.Dictionary().Count(), words);
  QCOMPARE(brain.Vocabulary(), vocabulary);
  QVERIFY(window.boxes.empty());
}

void RecoveryTest::StartOffersANewerCopy_data() {
  QTest::addColumn<bool>("copy_newer");
  QTest::addColumn<bool>("vocabulary_exists");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("restored");
  QTest::addColumn<bool>("copy_kept");
  const int yes = static_cast<int>(MessageResult::kYes);
  const int no = static_cast<int>(MessageResult::kNo);
  // Rows trace the rules: a newer copy is asked about; Yes restores and keeps it, No drops it; an
  // older copy is not offered and stays; with the vocabulary gone a newer copy is still offered.
  QTest::newRow("newer, yes") << true << true << yes << true << true << true;
  QTest::newRow("newer, no") << true << true << no << true << false << false;
  QTest::newRow("older: not offered") << false << true << yes << false << false << true;
  QTest::newRow("vocabulary gone, yes") << true << false << yes << true << true << true;
}

void RecoveryTest::StartOffersANewerCopy() {
  QFETCH(bool, copy_newer);
  QFETCH(bool, vocabulary_exists);
  QFETCH(int, answer);
  QFETCH(bool, asked);
  QFETCH(bool, restored);
  QFETCH(bool, copy_kept);
  const QString copy = RecoveryCopy::CopyPathFor(vocabulary_);
  QVERIFY(QDir().mkpath(RecoveryCopy::Folder()));
  // The copy has one sentence more than the vocabulary, so a restore shows up as that sentence in
  // the brain.
  SaveBrain(copy, {"Ciao, come stai?", "Io sto bene.", "Il mare \xE8 blu."});
  // Both times are an hour in the past, with the copy 60 s after or before the vocabulary.
  const QDateTime saved_at = QDateTime::currentDateTime().addSecs(-3600);
  SetModified(vocabulary_, saved_at);
  SetModified(copy, saved_at.addSecs(copy_newer ? 60 : -60));
  if (!vocabulary_exists) QVERIFY(QFile::remove(vocabulary_));
  // Empty when the vocabulary was removed; the later comparison shows start never writes the
  // vocabulary, restore or not.
  const std::string on_disk = ReadBytes(vocabulary_);
  // The stored Vocabolario path is what start opens.
  QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ"))
      .setValue(SettingPath(Setting::kVocabolario), vocabulary_);

  Brain brain;
  ScriptedMain window(brain);
  // Queued before Form_Activate, since the question comes during start.
  window.answers.push_back(static_cast<MessageResult>(answer));
  window.Form_Activate();

  QCOMPARE(window.boxes.size(), size_t{asked ? 1u : 0u});
  if (asked) {
    QVERIFY2(window.boxes[0].text.find(kRestoreQuestion + " \"" + FromQString(vocabulary_) + "\"") !=
                 std::string::npos,
             window.boxes[0].text.c_str());
  }
  QCOMPARE(Holds(SentencesOf(brain), "Il mare \xE8 blu."), restored);
  QCOMPARE(QFile::exists(copy), copy_kept);
  // Even after a restore the current file is the vocabulary, not the copy.
  QCOMPARE(window.CurrentFile(), vocabulary_);
  QCOMPARE(ReadBytes(vocabulary_), on_disk);
  // A missing vocabulary is not asked for when the copy stands in for it.
  QCOMPARE(window.choices.size(), size_t{restored || vocabulary_exists ? 0u : 1u});

  // Restored, the brain is still to be saved: Salva writes it over the
  // vocabulary without asking, and the copy goes.
  if (restored) {
    // Boxes are cleared so the next check sees only what Salva shows.
    window.boxes.clear();
    window.findChild<QAction*>(QStringLiteral("mnuFileSave"))->trigger();
    QVERIFY(window.boxes.empty());
    QVERIFY(Holds(SentencesOf(vocabulary_), "Il mare \xE8 blu."));
    QVERIFY(!QFile::exists(copy));
  }
}

QTEST_MAIN(RecoveryTest)
#include "recovery_test.moc"
