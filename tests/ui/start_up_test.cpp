// Start-up of the desktop program: the command line (a vocabulary to open,
// --help and --version) and the first start, which puts the starter brain
// into the data folder. The window runs on the offscreen platform with its
// settings, its current directory and its data folder in temporary folders.
#include <QApplication>
// Qt and the standard library.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brain/brain.h"
#include "headless_display.h"
#include "brain/learning.h"
#include "build_info.h"
#include "files/vocabulary_file.h"
#include "brain/code_text.h"
#include "ui/command_line.h"
#include "ui/frm_main.h"
#include "scripted_main.h"

using namespace boq;

namespace {

// The main window as it starts: the closing question takes No (close
// without saving), everything else as ScriptedMain answers it.
class StartingMain : public ScriptedMain {
 public:
  explicit StartingMain(Brain& brain) : ScriptedMain(brain) {}

  // A Yes/No/Cancel question that finds nothing queued gets No pushed first, so ScriptedMain
  // records the box and pops that No, and the close-without-saving question never blocks or saves.
  // Answers a test queued itself still win, and boxes with other buttons keep ScriptedMain's
  // default.
  MessageResult ShowMessage(const std::string& text, const std::string& title, MessageIcon icon,
                            MessageButtons buttons) override {
    if (buttons == MessageButtons::kYesNoCancel && answers.empty()) {
      answers.push_back(MessageResult::kNo);
    }
    return ScriptedMain::ShowMessage(text, title, icon, buttons);
  }

  // The titles of the file dialogs it opened.
  std::vector<QString> DialogTitles() const {
    // Titles come out in the order the dialogs were opened, so a comparison with a one-element
    // vector also proves that exactly one file dialog was shown.
    std::vector<QString> titles;
    for (const FileChoice& choice : choices) titles.push_back(choice.title);
    return titles;
  }
};

// A vocabulary file that knows these lines.
void SaveBrain(const QString& path, const std::vector<std::string>& lines) {
  // Each file gets its own fresh brain and headless display, so nothing from the test's window
  // brain or from an earlier file leaks into it.
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  // The line is taken by value because Normalize rewrites it in place before it is learned.
  for (std::string line : lines) {
    Normalize(display, line);
    QVERIFY(LearnLine(brain, display, line));
  }
  QVERIFY(fSave(brain, display, ToPath(path)).ok());
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, which
// FirstStartLoads relies on when no data-folder brain exists yet.
std::string ReadBytes(const QString& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Every test starts with cleared settings, a new empty work folder as the current directory, and a
// new data folder in which the BOQ folder does not exist yet.
class StartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void CommandLine_data();
  void CommandLine();
  void FileOnTheCommandLineIsOpenedAndBecomesCurrent();
  void FileOnTheCommandLineThatDoesNotLoadIsReported();
  void FirstStartLoads_data();
  void FirstStartLoads();
  void FirstStartCopyThatFailsIsReportedAndApriAsks();

 private:
  QString Work(const QString& name) const { return work_dir_.filePath(name); }
  // Only a path: nothing creates this folder, so tests can check whether start-up made it.
  QString Data() const { return data_dir_.filePath(QStringLiteral("BOQ")); }
  // The candidate list puts a nonexistent missing.boq in the work folder ahead of the given
  // starter, so start-up has to pass over a missing candidate to reach the real one.
  FirstStart StarterIn(const QString& starter) const {
    return {ToPath(Data()), {ToPath(Work(QStringLiteral("missing.boq"))), ToPath(starter)}};
  }

  QTemporaryDir settings_dir_;
  QTemporaryDir work_dir_;
  QTemporaryDir data_dir_;
  QString old_dir_;
};

void StartUpTest::initTestCase() {
  QVERIFY(settings_dir_.isValid());
  // User-scope settings of both formats are redirected into the temporary folder, so the tests
  // never read or write the real user settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir_.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir_.path());
  // Kept so that cleanup can leave the per-test work folder that init makes current.
  old_dir_ = QDir::currentPath();
}

void StartUpTest::init() {
  // Clearing matters because FirstStartLoads writes the vocabulary into the settings when its
  // window closes, and that value would change how the next test starts.
  QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ")).clear();
  // Assigning a fresh QTemporaryDir deletes the previous folder and creates a new empty one.
  work_dir_ = {};
  data_dir_ = {};
  QVERIFY(work_dir_.isValid() && data_dir_.isValid());
  // With the work folder current, relative names such as THINK.BOQ resolve inside it.
  QVERIFY(QDir::setCurrent(work_dir_.path()));
}

void StartUpTest::cleanup() { QDir::setCurrent(old_dir_); }

void StartUpTest::CommandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  // The expected action is kept as an int and compared against int(request.action).
  QTest::addColumn<int>("action");
  // The file to open; a relative name counts from the current directory.
  QTest::addColumn<QString>("file");
  // A part of the text that is printed.
  QTest::addColumn<QString>("text");
  using Action = StartRequest::Action;
  QTest::newRow("nothing") << QStringList{} << int(Action::kRun) << QString() << QString();
  QTest::newRow("relative file") << QStringList{"mio.boq"} << int(Action::kRun) << "mio.boq"
                                 << QString();
  QTest::newRow("absolute file") << QStringList{"/dati/THINK.BOQ"} << int(Action::kRun)
                                 << "/dati/THINK.BOQ" << QString();
  QTest::newRow("file after --") << QStringList{"--", "-strano.boq"} << int(Action::kRun)
                                 << "-strano.boq" << QString();
  QTest::newRow("--help") << QStringList{"--help"} << int(Action::kHelp) << QString()
                          << "Uso: boq [OPZIONE]... [FILE.boq]";
  // A help option wins even when a file is also given, and the file comes back empty.
  QTest::newRow("-h with a file") << QStringList{"mio.boq", "-h"} << int(Action::kHelp) << QString()
                                  << "mostra la versione ed esce";
  QTest::newRow("--version") << QStringList{"--version"} << int(Action::kVersion) << QString()
                             << "boq " BOQ_VERSION "\n";
  QTest::newRow("-v") << QStringList{"-v"} << int(Action::kVersion) << QString()
                      << "boq " BOQ_VERSION "\n";
  QTest::newRow("unknown option") << QStringList{"--frobnica"} << int(Action::kWrongCall)
                                  << QString() << "boq: opzione sconosciuta: --frobnica\n";
  QTest::newRow("two files") << QStringList{"uno.boq", "due.boq"} << int(Action::kWrongCall)
                             << QString() << "boq: un solo FILE.boq alla volta\n";
}

void StartUpTest::CommandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(int, action);
  QFETCH(QString, file);
  QFETCH(QString, text);
  // The list gets the program name as its first entry, the way a real argument list does.
  arguments.prepend(QStringLiteral("boq"));
  const StartRequest request = ReadCommandLine(arguments);
  QCOMPARE(int(request.action), action);
  // Expected paths are made absolute against the current directory: mio.boq becomes the work
  // folder path plus /mio.boq, an absolute path stays as it is, and an empty one stays empty.
  QCOMPARE(request.file, file.isEmpty() ? file : QDir::current().filePath(file));
  QVERIFY2(request.text.contains(text), qPrintable(request.text));
}

void StartUpTest::FileOnTheCommandLineIsOpenedAndBecomesCurrent() {
  // THINK.BOQ sits both in the current folder and as the starter, so the file named on the command
  // line must win over both.
  SaveBrain(Work("THINK.BOQ"), {"il cane abbaia."});
  SaveBrain(Work("gatti.boq"), {"il gatto dorme.", "il gatto mangia."});
  Brain brain;
  StartingMain window(brain);
  window.OpenAtStart(Work("gatti.boq"));
  window.SetFirstStart(StarterIn(Work("THINK.BOQ")));

  window.Form_Activate();

  // Two sentences means gatti.boq was loaded, not THINK.BOQ, which has one.
  QCOMPARE(SentenceCount(brain), 2);
  QCOMPARE(window.CurrentFile(), Work("gatti.boq"));
  QVERIFY(window.boxes.empty());
  QVERIFY(window.choices.empty());
  // The file was opened, not copied: the data folder was not touched.
  QVERIFY(!QFile::exists(Data()));
}

void StartUpTest::FileOnTheCommandLineThatDoesNotLoadIsReported() {
  SaveBrain(Work("THINK.BOQ"), {"il cane abbaia."});
  QFile letter(Work("lettera.boq"));
  QVERIFY(letter.open(QIODevice::WriteOnly));
  // Plain text, not a saved vocabulary, so loading it fails.
  letter.write("Caro amico, ti scrivo.\r\n");
  letter.close();
  QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ"))
      .setValue(SettingPath(Setting::kVocabolario), Work("THINK.BOQ"));
  Brain brain;
  StartingMain window(brain);
  window.OpenAtStart(Work("lettera.boq"));

  window.Form_Activate();

  // The refusal is shown, and start-up goes on with the remembered file, so
  // that a later Salva writes the brain where it came from.
  QCOMPARE(window.boxes.size(), size_t{1});
  QVERIFY2(window.boxes[0].text.find("lettera.boq") != std::string::npos, window.boxes[0].text.c_str());
  QCOMPARE(window.CurrentFile(), Work("THINK.BOQ"));
  // One sentence is the content of the remembered THINK.BOQ.
  QCOMPARE(SentenceCount(brain), 1);
}

void StartUpTest::FirstStartLoads_data() {
  QTest::addColumn<bool>("in_settings");
  QTest::addColumn<bool>("in_current_folder");
  QTest::addColumn<bool>("in_data_folder");
  // "starter", "current", "data" or "" for Apri.
  QTest::addColumn<QString>("loaded");
  QTest::newRow("first start copies the starter") << false << false << false << "starter";
  QTest::newRow("THINK.BOQ of the current folder") << false << true << false << "current";
  QTest::newRow("THINK.BOQ of the data folder") << false << false << true << "data";
  // When the settings name a file that is gone, no fallback to the starter is expected: the Apri
  // dialog opens and is cancelled, because no file is queued.
  QTest::newRow("settings name a missing file") << true << false << false << "";
}

void StartUpTest::FirstStartLoads() {
  QFETCH(bool, in_settings);
  QFETCH(bool, in_current_folder);
  QFETCH(bool, in_data_folder);
  QFETCH(QString, loaded);
  // The starter sits in the data temporary folder but outside the BOQ folder, so copying it is
  // what creates BOQ/THINK.BOQ.
  const QString starter = data_dir_.filePath(QStringLiteral("starter.boq"));
  SaveBrain(starter, {"ciao, come stai?", "io sto bene.", "oggi piove."});
  if (in_settings) {
    QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ"))
        .setValue(SettingPath(Setting::kVocabolario), Work("sparito.boq"));
  }
  if (in_current_folder) SaveBrain(Work("THINK.BOQ"), {"il cane abbaia."});
  const QString data_brain = Data() + QStringLiteral("/THINK.BOQ");
  if (in_data_folder) {
    QVERIFY(QDir().mkpath(Data()));
    SaveBrain(data_brain, {"il gatto dorme.", "il gatto mangia."});
  }
  // Taken before start-up so the data row can prove the existing file was only read, not
  // rewritten; without a data brain the result is empty.
  const std::string data_bytes = ReadBytes(data_brain);
  Brain brain;
  StartingMain window(brain);
  window.SetFirstStart(StarterIn(starter));

  window.Form_Activate();

  QVERIFY(window.boxes.empty());
  if (loaded.isEmpty()) {
    QCOMPARE(window.DialogTitles(), std::vector<QString>{"Apertura vocabolario di BOQ"});
    QCOMPARE(SentenceCount(brain), 0);
    QVERIFY(!QFile::exists(Data()));
    return;
  }
  QVERIFY(window.choices.empty());
  if (loaded == "current") {
    // The current-folder brain stays a relative name, unlike the absolute data-folder path.
    QCOMPARE(window.CurrentFile(), QStringLiteral("THINK.BOQ"));
    QCOMPARE(SentenceCount(brain), 1);
    QVERIFY(!QFile::exists(Data()));
  } else if (loaded == "data") {
    QCOMPARE(window.CurrentFile(), data_brain);
    QCOMPARE(SentenceCount(brain), 2);
    QCOMPARE(ReadBytes(data_brain), data_bytes);
  } else {
    QCOMPARE(window.CurrentFile(), data_brain);
    QCOMPARE(SentenceCount(brain), 3);
    // A first start copies the starter byte for byte.
    QCOMPARE(ReadBytes(data_brain), ReadBytes(starter));
  }
  // The brain's file goes into the settings: the next start is no first one.
  window.close();
  QCOMPARE(QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ"))
               .value(SettingPath(Setting::kVocabolario))
               .toString(),
           window.CurrentFile());
}

void StartUpTest::FirstStartCopyThatFailsIsReportedAndApriAsks() {
  const QString starter = data_dir_.filePath(QStringLiteral("starter.boq"));
  SaveBrain(starter, {"ciao, come stai?"});
  // A file stands where the data folder should be made.
  QFile in_the_way(Data());
  QVERIFY(in_the_way.open(QIODevice::WriteOnly));
  in_the_way.close();
  Brain brain;
  StartingMain window(brain);
  window.SetFirstStart(StarterIn(starter));

  window.Form_Activate();

  QCOMPARE(window.boxes.size(), size_t{1});
  QVERIFY2(window.boxes[0].text.find("Impossibile copiare il vocabolario iniziale") != std::string::npos,
           window.boxes[0].text.c_str());
  QCOMPARE(window.DialogTitles(), std::vector<QString>{"Apertura vocabolario di BOQ"});
  // After the failed copy and the cancelled Apri dialog nothing was loaded, and the current file
  // is the bare name THINK.BOQ.
  QCOMPARE(window.CurrentFile(), QStringLiteral("THINK.BOQ"));
}

// QTEST_MAIN creates the QApplication and runs each private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(StartUpTest)
#include "start_up_test.moc"
