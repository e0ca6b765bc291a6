// Salva next to the built boq-cli, with real processes: the window holds no
// lock while the user chats, but it asks before it writes over a file that
// boq-cli changed since the window loaded it, and it does not save while a
// boq-cli is writing the file.
#include <QApplication>
// Qt and the standard library.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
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
#include "files/vocabulary_file.h"
#include "headless_display.h"
#include "ui/frm_main.h"
#include "ui/qt_text.h"
#include "scripted_main.h"

using namespace boq;

namespace {

std::string ReadBytes(const QString& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const QString& path, const std::string& bytes) {
  std::ofstream out(ToPath(path), std::ios::binary);
  out << bytes;
}

// The sentences of the brain in a file, in Windows-1252.
std::vector<std::string> SentencesOf(const QString& path) {
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  if (!OpenVocabulary(brain, display, ToPath(path)).ok()) return {};
  std::vector<std::string> sentences;
  for (int16_t n = 1; n <= SentenceCount(brain); ++n) {
    sentences.push_back(SentenceText(brain, display, n));
  }
  return sentences;
}

bool Holds(const std::vector<std::string>& sentences, const std::string& sentence) {
  return std::find(sentences.begin(), sentences.end(), sentence) != sentences.end();
}

// Runs boq-cli to its end in the current folder; its exit status.
int RunCli(const QStringList& args) {
  QProcess cli;
  cli.start(QStringLiteral(BOQ_CLI), args);
  if (!cli.waitForFinished(20000)) return -1;
  return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
}

void Type(frmMain& window, const QString& text) {
  window.findChild<QLineEdit*>(QStringLiteral("tbInput"))->setText(text);
  window.cbOk_Click();
}

QAction* Action(QWidget& window, const char* name) {
  return window.findChild<QAction*>(QString::fromLatin1(name));
}

const std::string kChangedQuestion = "su disco non \xE8 pi\xF9 quello che BOQ ha caricato";

}  // namespace

class SaveCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void SalvaAsksBeforeWritingOverAnotherProgramsWork_data();
  void SalvaAsksBeforeWritingOverAnotherProgramsWork();
  void SalvaIsRefusedWhileBoqCliWritesTheFile();

 private:
  // a.boq made by boq-cli from two sentences, opened in window with Apri.
  void OpenFreshBrain(ScriptedMain& window);

  QTemporaryDir settings_dir_;
  QTemporaryDir work_dir_;
  QString old_dir_;
};

void SaveCheckTest::initTestCase() {
  QVERIFY(settings_dir_.isValid());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir_.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir_.path());
  old_dir_ = QDir::currentPath();
}

void SaveCheckTest::init() {
  work_dir_ = {};
  QVERIFY(work_dir_.isValid());
  QVERIFY(QDir::setCurrent(work_dir_.path()));
  WriteBytes(QStringLiteral("due.txt"), "Ciao, come stai?\nIo sto bene.\n");
  WriteBytes(QStringLiteral("altre.txt"), "Il gatto dorme.\nPiove sempre.\n");
}

void SaveCheckTest::cleanup() { QDir::setCurrent(old_dir_); }

void SaveCheckTest::OpenFreshBrain(ScriptedMain& window) {
  QCOMPARE(RunCli({QStringLiteral("import"), QStringLiteral("a.boq"), QStringLiteral("due.txt")}),
           0);
  window.files.push_back(work_dir_.filePath(QStringLiteral("a.boq")));
  Action(window, "mnuFileOpen")->trigger();
  QCOMPARE(window.CurrentFile(), work_dir_.filePath(QStringLiteral("a.boq")));
}

void SaveCheckTest::SalvaAsksBeforeWritingOverAnotherProgramsWork_data() {
  QTest::addColumn<bool>("import_meanwhile");
  // The answer to the question, when it comes.
  QTest::addColumn<int>("answer");
  // The name chosen for "save under another name"; empty cancels the dialog.
  QTest::addColumn<QString>("other_name");
  QTest::addColumn<bool>("import_kept");
  QTest::addColumn<QString>("current_after");
  const int yes = static_cast<int>(MessageResult::kYes);
  const int no = static_cast<int>(MessageResult::kNo);
  const int cancel = static_cast<int>(MessageResult::kCancel);
  QTest::newRow("untouched: no question") << false << yes << QString() << false << "a.boq";
  QTest::newRow("overwrite") << true << yes << QString() << false << "a.boq";
  QTest::newRow("another name") << true << no << "b.boq" << true << "b.boq";
  QTest::newRow("another name, dialog cancelled") << true << no << QString() << true << "a.boq";
  QTest::newRow("cancel") << true << cancel << QString() << true << "a.boq";
}

void SaveCheckTest::SalvaAsksBeforeWritingOverAnotherProgramsWork() {
  QFETCH(bool, import_meanwhile);
  QFETCH(int, answer);
  QFETCH(QString, other_name);
  QFETCH(bool, import_kept);
  QFETCH(QString, current_after);
  Brain brain;
  ScriptedMain window(brain);
  OpenFreshBrain(window);
  const QString a = work_dir_.filePath(QStringLiteral("a.boq"));

  Type(window, QStringLiteral("Il mare \xE8 blu."));
  // The window holds no lock while the user chats: the import runs.
  if (import_meanwhile) {
    QCOMPARE(
        RunCli({QStringLiteral("import"), QStringLiteral("a.boq"), QStringLiteral("altre.txt")}),
        0);
  }
  const std::string on_disk = ReadBytes(a);

  window.answers.push_back(static_cast<MessageResult>(answer));
  if (!other_name.isEmpty()) window.files.push_back(work_dir_.filePath(other_name));
  Action(window, "mnuFileSave")->trigger();

  QCOMPARE(window.boxes.size(), size_t{import_meanwhile ? 1u : 0u});
  if (import_meanwhile) {
    const Box& box = window.boxes[0];
    QVERIFY2(box.text.find("\"" + FromQString(a) + "\" " + kChangedQuestion) != std::string::npos,
             box.text.c_str());
    QCOMPARE(box.buttons, MessageButtons::kYesNoCancel);
  }
  QCOMPARE(window.CurrentFile(), work_dir_.filePath(current_after));
  if (import_kept) {
    QCOMPARE(ReadBytes(a), on_disk);
  } else {
    QVERIFY(Holds(SentencesOf(a), "Il mare \xE8 blu."));
  }
  const bool saved = !import_kept || !other_name.isEmpty();
  QCOMPARE(Holds(SentencesOf(window.CurrentFile()), "Il mare \xE8 blu."), saved);

  // After a save the window knows the file again: the next Salva asks nothing.
  if (saved) {
    window.boxes.clear();
    Action(window, "mnuFileSave")->trigger();
    QVERIFY(window.boxes.empty());
  }
  QVERIFY(!QFile::exists(QStringLiteral(".a.boq.lock")));
}

void SaveCheckTest::SalvaIsRefusedWhileBoqCliWritesTheFile() {
  Brain brain;
  ScriptedMain window(brain);
  OpenFreshBrain(window);
  const QString a = work_dir_.filePath(QStringLiteral("a.boq"));
  Type(window, QStringLiteral("Il mare \xE8 blu."));
  const std::string before = ReadBytes(a);

  // A chat that will save holds a.boq until its input ends.
  QProcess chat;
  chat.start(QStringLiteral(BOQ_CLI),
             {QStringLiteral("chat"), QStringLiteral("a.boq"), QStringLiteral("--save")});
  QVERIFY(chat.waitForStarted());
  chat.write("Oggi piove.\n");
  while (!chat.canReadLine()) QVERIFY(chat.waitForReadyRead(10000));

  Action(window, "mnuFileSave")->trigger();
  window.files.push_back(a);
  Action(window, "mnuFileSaveAs")->trigger();
  QCOMPARE(window.boxes.size(), size_t{2});
  for (const Box& box : window.boxes) {
    QVERIFY2(box.text.find("\"" + FromQString(a) + "\" \xE8 in uso") != std::string::npos,
             box.text.c_str());
    QCOMPARE(box.icon, MessageIcon::kCritical);
  }
  QCOMPARE(ReadBytes(a), before);

  // Once the chat has saved, Salva asks about its work, and can keep both.
  chat.closeWriteChannel();
  QVERIFY(chat.waitForFinished(20000));
  QCOMPARE(chat.exitCode(), 0);
  window.boxes.clear();
  window.answers.push_back(MessageResult::kNo);
  window.files.push_back(work_dir_.filePath(QStringLiteral("mio.boq")));
  Action(window, "mnuFileSave")->trigger();
  QCOMPARE(window.boxes.size(), size_t{1});
  QVERIFY(Holds(SentencesOf(a), "Oggi piove."));
  QVERIFY(Holds(SentencesOf(work_dir_.filePath(QStringLiteral("mio.boq"))), "Il mare \xE8 blu."));
}

QTEST_MAIN(SaveCheckTest)
#include "save_check_test.moc"
