// The main window driven on the offscreen platform: message boxes and file
// dialogs are answered by the script, settings live in a temporary folder and
// every test works in a temporary current directory.
#include <QApplication>
// Qt and the standard library.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMap>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QtTest>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "brain/brain.h"
#include "brain/chat.h"
#include "brain/code_string.h"
#include "headless_display.h"
#include "brain/learning.h"
#include "files/vocabulary_file.h"
#include "brain/code_text.h"
#include "brain/tokenizer.h"
#include "text/keyword_span.h"
#include "ui/elided_label.h"
#include "ui/frm_about.h"
#include "ui/frm_guida.h"
#include "ui/frm_main.h"
#include "ui/frm_options.h"
#include "ui/qt_text.h"
#include "scripted_main.h"

using namespace boq;

namespace {

// The house style of a line, as the chat turn shows it.
std::string Normalized(std::string text) {
  // Works on its own copy, with a HeadlessDisplay made for this one call.
  HeadlessDisplay display;
  Normalize(display, text);
  return text;
}

// A brain that knows these lines, learned as typed lines are.
void Teach(Brain& brain, const std::vector<std::string>& lines) {
  HeadlessDisplay display;
  // A failing QVERIFY here returns from Teach only; the test is already marked failed, but the
  // caller goes on.
  for (const std::string& line : lines) QVERIFY(LearnLine(brain, display, Normalized(line)));
}

// ResetBrain first gives the starting state, then five lines are learned; later tests rely on that
// count, as in "Frasi esportate: 5" and the properties text.
Brain TaughtBrain() {
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  Teach(brain, {"ciao, come stai?", "io sto bene, grazie.", "oggi il tempo \xE8 bello.",
                "il tempo passa in fretta.", "come va la vita?"});
  return brain;
}

// These helpers find widgets by object name: "rtf" for the dialogue, "tbInput" for the input line,
// and each action by its own name.
QPlainTextEdit* Dialogue(QWidget& window) {
  return window.findChild<QPlainTextEdit*>(QStringLiteral("rtf"));
}
QLineEdit* InputLine(QWidget& window) {
  return window.findChild<QLineEdit*>(QStringLiteral("tbInput"));
}
QAction* Action(QWidget& window, const char* name) {
  return window.findChild<QAction*>(QString::fromLatin1(name));
}

// The lines of the dialogue in Windows-1252, without the empty last one.
std::vector<std::string> DialogueLines(QWidget& window) {
  // Each appended line ends in a line feed, so the last block of the document is empty; keeping
  // only blocks that have a next one drops it.
  std::vector<std::string> lines;
  for (QTextBlock b = Dialogue(window)->document()->begin(); b.isValid(); b = b.next()) {
    if (b.next().isValid()) lines.push_back(FromQString(b.text()));
  }
  return lines;
}

// The colour of each character of a line.
std::vector<Colour> LineColours(QWidget& window, int line) {
  // Each fragment is a run of characters with one format; its foreground colour is repeated once
  // per character, so the result has one entry per character, in order.
  std::vector<Colour> colours;
  const QTextBlock block = Dialogue(window)->document()->findBlockByNumber(line);
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QColor c = it.fragment().charFormat().foreground().color();
    colours.insert(colours.end(), it.fragment().length(),
                   Colour{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                          static_cast<uint8_t>(c.blue())});
  }
  return colours;
}

bool AllOf(const std::vector<Colour>& colours, Colour colour) {
  return std::all_of(colours.begin(), colours.end(), [&](Colour c) { return c == colour; });
}

// Sets the whole text and presses Return in the input line, which starts a chat turn.
void Type(QWidget& window, const QString& text) {
  InputLine(window)->setText(text);
  QTest::keyClick(InputLine(window), Qt::Key_Return);
}

// Binary mode returns the bytes as written; a file that cannot be opened gives an empty string.
std::string ReadBytes(const QString& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode keeps the "\r\n" of the test data as they are.
void WriteBytes(const QString& path, const std::string& bytes) {
  std::ofstream out(ToPath(path), std::ios::binary);
  out << bytes;
}

// Reads from the "BOQ"/"BOQ" settings that init clears before each test; a key that is not stored
// gives an empty string.
QString SettingText(Setting id) {
  return QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ")).value(SettingPath(id)).toString();
}

}  // namespace

// Qt Test runs each private slot as a test: initTestCase once before all, init before each and
// cleanup after each; a slot ending in _data gives the rows for the slot of the same name.
class FrmMainTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void ChatTurnColoursTheLines();
  void EmptyOkAnswersWithoutAUserLine();
  void KeywordMarksReachLinesScrolledIntoView();
  void NewestLineIsShownToItsEnd_data();
  void NewestLineIsShownToItsEnd();
  void MarkWordColoursWholeWords_data();
  void MarkWordColoursWholeWords();
  void NewResetsTheBrainAndKeepsTheDialogue();
  void AVeryLongLineShowsItsBeginning();
  void SaveWritesTheCurrentFile();
  void SaveWithoutCurrentFileAsksForOne();
  void SaveAsLeavesTheCurrentFile();
  void OpenLoadsTheChosenFile();
  void OpenOfABadFileKeepsTheCurrentFile();
  void OpenListsAndOpensTheCopyASaveKept();
  void FirstActivationLoadsCurrentFileOrRunsApri();
  void ClosingQuestion_data();
  void ClosingQuestion();
  void SettingsAreReadAndWritten();
  void SettingsThatAreNotNumbersGiveTheDefaults();
  void MaximisedWindowKeepsItsStoredPlacement();
  void WindowFitsTheScreen_data();
  void WindowFitsTheScreen();
  void SaveShowsProgressAndRefusesOtherCommands();
  void ImportLearnsAndShowsGreyLines();
  void ImportOfNothingLeavesNoBusyStatus_data();
  void ImportOfNothingLeavesNoBusyStatus();
  void SentencesExportedAreImportedBack();
  void StatusPanelShowsTheLastTextOnceEventsRun();
  void LinesOfLongWorkAreAllShownInOrder();
  void LongStatusTextEndsInAnEllipsis();
  void ExportWritesRtfOrText_data();
  void ExportWritesRtfOrText();
  void FileDialogKeepsOnlyFoldersWhereACommandSucceeded();
  void HelpOpensTheGuide();
  void EditCommandsActOnTheFocusedWidget();
  void ToolbarButtonsRunTheirCommands();
  void ViewItemsToggleTheBars();
  void LearningItemSwitchesLearningAndIsKeptInTheSettings();
  void AboutBoxClosesAndReportsMissingSystemInfo();
  void SentenceBoxesShowALongSentenceWhole();
  void PrintKeepsThePageSetupOfTheRun();
  void PrintPreviewShowsTheDialogue();
  void SendOpensTheMailProgramWithTheDialogue();
  void PropertiesDescribeTheFileAndTheBrain();
  void ControlsHaveNamesAndTheKeyboardReachesThem();
  void DialogueStaysLightUnderADarkPalette();

 private:
  // Holds the settings and data folders for the whole run.
  QTemporaryDir settings_dir_;
  // Replaced by a fresh empty folder before each test, and made the current directory.
  QTemporaryDir work_dir_;
  // The current directory when the run began, restored after each test.
  QString old_dir_;
};

void FrmMainTest::initTestCase() {
  QVERIFY(settings_dir_.isValid());
  // Native and INI user settings both go to the temporary folder, so the run never touches the
  // user's own settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir_.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_dir_.path());
  // The data folder also lies under the temporary folder;
  // FileDialogKeepsOnlyFoldersWhereACommandSucceeded checks that DataFolder starts there.
  qputenv("XDG_DATA_HOME",
          QDir(settings_dir_.path()).filePath(QStringLiteral("data")).toLocal8Bit());
  old_dir_ = QDir::currentPath();
}

void FrmMainTest::init() {
  // Every test starts with no stored settings, so the window reads its defaults unless the test
  // writes some first.
  QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ")).clear();
  // A fresh empty folder for each test; making it current puts relative names such as THINK.BOQ
  // inside it.
  work_dir_ = {};
  QVERIFY(work_dir_.isValid());
  QVERIFY(QDir::setCurrent(work_dir_.path()));
}

// Leaves the temporary folder so it is no longer the current directory.
void FrmMainTest::cleanup() { QDir::setCurrent(old_dir_); }

void FrmMainTest::ChatTurnColoursTheLines() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);

  // Return sends the line: the input is emptied and two lines appear, the user's line in house
  // style and the answer.
  Type(window, QStringLiteral("ciao, come stai?"));
  QCOMPARE(InputLine(window)->text(), QString());
  std::vector<std::string> lines = DialogueLines(window);
  QCOMPARE(lines.size(), size_t{2});
  QCOMPARE(lines[0], Normalized("ciao, come stai?"));

  // The answer, the last entry of the second History list: dark blue when it
  // is a learned sentence word for word.
  HeadlessDisplay headless;
  const BoundedArray<CodeString>& said = brain.History(1);
  const Colour answer_colour =
      IsKnownSentence(brain, said[said.High()]) ? kAnswerKnownColour : kAnswerNewColour;

  // The keyword is red wherever it stands as a whole word, whatever its case;
  // every other character keeps the colour of its line.
  std::string keyword = brain.Keyword;
  // The keyword is put into house style like a line; Normalize adds ". " after text with no
  // closing punctuation, and that ending is cut off so only the word is searched.
  Normalize(headless, keyword);
  if (keyword.ends_with(". ")) keyword.resize(keyword.size() - 2);
  QVERIFY(!keyword.empty());
  // The user's line is expected in the known colour because "ciao, come stai?" is one of the lines
  // TaughtBrain learned.
  const Colour line_colours[] = {kUserKnownColour, answer_colour};
  int marked = 0;
  for (int line = 0; line < 2; ++line) {
    const std::vector<Colour> colours = LineColours(window, line);
    std::vector<bool> red(lines[line].size(), false);
    for (const TextSpan& span : KeywordSpans(lines[line], keyword)) {
      for (size_t i = span.begin; i < span.end; ++i) red[i] = true;
      ++marked;
    }
    // colours has one entry per UTF-16 unit and red one per Windows-1252 byte; each Windows-1252
    // byte maps to one unit, so the indices line up.
    for (size_t i = 0; i < colours.size(); ++i) {
      QCOMPARE(colours[i], red[i] ? kKeywordColour : line_colours[line]);
    }
  }
  // At least one span must be found, so the colour check cannot pass only because no keyword was
  // present.
  QVERIFY(marked > 0);

  // A sentence the brain never heard is black.
  Type(window, QStringLiteral("Domani piove sul mare."));
  lines = DialogueLines(window);
  QCOMPARE(lines.size(), size_t{4});
  QCOMPARE(lines[2], Normalized("Domani piove sul mare."));
  const std::vector<Colour> colours = LineColours(window, 2);
  // Only some characters must be in the new colour, since keyword marks may turn others red; none
  // may be in the known colour.
  QVERIFY(std::count(colours.begin(), colours.end(), kUserNewColour) > 0);
  QVERIFY(std::count(colours.begin(), colours.end(), kUserKnownColour) == 0);
}

void FrmMainTest::EmptyOkAnswersWithoutAUserLine() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  const int32_t sentences = SentenceCount(brain);

  // OK with an empty input line adds no user line, only the answer, and nothing is learned.
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cbOk")), Qt::LeftButton);

  const std::vector<std::string> lines = DialogueLines(window);
  QCOMPARE(lines.size(), size_t{1});
  const Colour colour = LineColours(window, 0).front();
  // The first character may be red when the answer starts with the keyword, so any of the three
  // colours is accepted.
  QVERIFY(colour == kAnswerKnownColour || colour == kAnswerNewColour || colour == kKeywordColour);
  QCOMPARE(SentenceCount(brain), sentences);
}

void FrmMainTest::KeywordMarksReachLinesScrolledIntoView() {
  Brain brain;
  ScriptedMain window(brain);
  // The window gets a real size and is shown, and QTRY_VERIFY processes events until its first
  // activation has run, so scrolling and the view's extent are real.
  window.resize(400, 300);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY(window.Activated());
  window.AppendDialogueLine("Ciao a tutti.", kUserNewColour);
  for (int i = 0; i < 1000; ++i) window.AppendDialogueLine("Una riga qualunque.", kUserNewColour);
  window.AppendDialogueLine("Ciao di nuovo.", kAnswerNewColour);
  auto red_at_start = [&](int line, int length) {
    const std::vector<Colour> colours = LineColours(window, line);
    return std::all_of(colours.begin(), colours.begin() + length,
                       [](Colour c) { return c == kKeywordColour; });
  };

  window.MarkWord("ciao");
  QVERIFY(red_at_start(1001, 4));
  // A line that comes after the mark keeps its colour.
  window.AppendDialogueLine("Ciao ancora.", kUserNewColour);
  QVERIFY(AllOf(LineColours(window, 1002), kUserNewColour));
  // The first line shows the mark once it scrolls into view.
  Dialogue(window)->verticalScrollBar()->setValue(0);
  QVERIFY(red_at_start(0, 4));
  // A print or an export sees every mark at once.
  window.MarkWord("riga");
  // MarkAllLines applies "riga" to every line; in "Una riga qualunque." index 3 is the space
  // before the word, and index 4 its first letter.
  window.MarkAllLines();
  QCOMPARE(LineColours(window, 500)[3], kUserNewColour);
  QCOMPARE(LineColours(window, 500)[4], kKeywordColour);
  QVERIFY(AllOf(LineColours(window, 1002), kUserNewColour));
  // The closing question is answered No ahead of time, so the window closes without saving; later
  // tests do the same.
  window.answers.push_back(MessageResult::kNo);
  window.close();
}

void FrmMainTest::NewestLineIsShownToItsEnd_data() {
  QTest::addColumn<int>("repeats");
  QTest::addColumn<bool>("busy");
  // Six repeats make an answer that wraps over several view lines, forty make one taller than the
  // 300-pixel-high window, and the busy row adds every line between BusyOn and BusyOff.
  QTest::newRow("wrapped answer") << 6 << false;
  QTest::newRow("taller than the view") << 40 << false;
  QTest::newRow("lines of long work") << 6 << true;
}

void FrmMainTest::NewestLineIsShownToItsEnd() {
  QFETCH(int, repeats);
  QFETCH(bool, busy);
  Brain brain;
  ScriptedMain window(brain);
  window.resize(400, 300);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY(window.Activated());
  QPlainTextEdit* rtf = Dialogue(window);
  std::string answer;
  for (int i = 0; i < repeats; ++i) answer += "Una risposta lunga che va a capo pi\xF9 volte. ";
  answer += "Fine.";

  // Three rounds, so showing the newest line is checked again after the view has already scrolled.
  for (int line = 0; line < 3; ++line) {
    if (busy) window.BusyOn();
    for (int i = 0; i < 40; ++i)
      window.AppendDialogueLine("Riga " + std::to_string(i) + ".", kUserNewColour);
    window.AppendDialogueLine(answer, kAnswerNewColour);
    if (busy) window.BusyOff();
    // The end of the newest line: the last character before its line feed.
    QTextCursor end(rtf->document());
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::PreviousCharacter);
    // The block before the empty last one is the answer, ending in "Fine.".
    QVERIFY(rtf->document()->lastBlock().previous().text().endsWith(QStringLiteral("Fine.")));
    // The cursor rectangle at that position must lie wholly inside the viewport, so the end of the
    // answer is visible, not just its start.
    QVERIFY2(rtf->viewport()->rect().contains(rtf->cursorRect(end)),
             qPrintable(QStringLiteral("line %1").arg(line)));
  }
  window.answers.push_back(MessageResult::kNo);
  window.close();
}

void FrmMainTest::MarkWordColoursWholeWords_data() {
  QTest::addColumn<QByteArray>("line");
  // The words marked one after another, separated by |.
  QTest::addColumn<QByteArray>("word");
  // One character per character of the line: r for red, . for black.
  QTest::addColumn<QByteArray>("red");
  QTest::newRow("every case") << QByteArray("Ciao ciao CIAO") << QByteArray("ciao")
                              << QByteArray("rrrr.rrrr.rrrr");
  QTest::newRow("accented capitals") << QByteArray("La CITT\xC0 e la citt\xE0")
                                     << QByteArray("Citt\xE0") << QByteArray("...rrrrr......rrrrr");
  // Whole words only: the neighbours are not letters (accented ones
  // included) or digits.
  QTest::newRow("inside a longer word")
      << QByteArray("Ciaone") << QByteArray("ciao") << QByteArray("......");
  QTest::newRow("no in sono") << QByteArray("Sono qui, no?") << QByteArray("no")
                              << QByteArray("..........rr.");
  QTest::newRow("a in casa") << QByteArray("una casa a Roma") << QByteArray("a")
                             << QByteArray(".........r.....");
  QTest::newRow("before an accented letter")
      << QByteArray("Citt\xE0 e citt") << QByteArray("citt") << QByteArray("........rrrr");
  QTest::newRow("punctuation word")
      << QByteArray("Come stai?") << QByteArray("?") << QByteArray(".........r");
  QTest::newRow("overlapping") << QByteArray("??? b") << QByteArray("??") << QByteArray("rrr..");
  QTest::newRow("absent") << QByteArray("Buongiorno") << QByteArray("sera")
                          << QByteArray("..........");
  // Marking the same word twice gives what marking it once gives.
  QTest::newRow("again") << QByteArray("ciao ciao") << QByteArray("ciao|ciao")
                         << QByteArray("rrrr.rrrr");
  // "ab" is never whole in "abc abc", since a letter follows it, so only the "abc" marks colour
  // anything.
  QTest::newRow("longer after shorter")
      << QByteArray("abc abc") << QByteArray("ab|abc") << QByteArray("rrr.rrr");
  // Forty copies joined by spaces; chopped(1) drops the trailing space, so line and pattern are
  // both 199 characters long.
  QTest::newRow("many at once") << QByteArray("ciao ").repeated(40).chopped(1) << QByteArray("ciao")
                                << QByteArray("rrrr.").repeated(40).chopped(1);
}

void FrmMainTest::MarkWordColoursWholeWords() {
  QFETCH(QByteArray, line);
  QFETCH(QByteArray, word);
  QFETCH(QByteArray, red);
  Brain brain;
  ScriptedMain window(brain);
  window.AppendDialogueLine(line.toStdString(), kUserNewColour);
  // Each word between the bars is marked in turn, in the order given.
  for (const QByteArray& one : word.split('|')) window.MarkWord(one.toStdString());

  const std::vector<Colour> colours = LineColours(window, 0);
  // One colour per character: marking must neither add nor drop characters.
  QCOMPARE(colours.size(), size_t(red.size()));
  for (qsizetype i = 0; i < red.size(); ++i) {
    QCOMPARE(colours[i], red[i] == 'r' ? kKeywordColour : kUserNewColour);
  }
  // Marking leaves the text itself unchanged, and the document holds just that line and its line
  // feed.
  QCOMPARE(Dialogue(window)->toPlainText(), ToQString(line.toStdString()) + QLatin1Char('\n'));
}

void FrmMainTest::AVeryLongLineShowsItsBeginning() {
  Brain brain;
  ScriptedMain window(brain);
  const std::string words = "parola altra cosa ";
  std::string whole;
  while (whole.size() <= 100000) whole += words;
  // The first line is exactly 100000 characters long and is shown whole.
  window.AppendDialogueLine(whole.substr(0, 100000), kImportColour);
  window.AppendDialogueLine(whole, kImportColour);

  const std::vector<std::string> lines = DialogueLines(window);
  QCOMPARE(lines.size(), size_t{2});
  QCOMPARE(lines[0], whole.substr(0, 100000));
  // The longer line shows only its first 100000 characters followed by the single byte \x85, so
  // 100000 is the longest line shown unchanged.
  QCOMPARE(lines[1], whole.substr(0, 100000) + "\x85");
}

void FrmMainTest::NewResetsTheBrainAndKeepsTheDialogue() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  window.AppendDialogueLine("Ciao.", kUserNewColour);
  window.SetCurrentFile(QStringLiteral("/some/where/THINK.BOQ"));

  // New empties the brain but keeps the dialogue and the current file, and asks nothing: no file
  // choice and no message box.
  Action(window, "mnuFileNew")->trigger();

  QCOMPARE(SentenceCount(brain), 0);
  QVERIFY(brain.IsDictionaryEmpty());
  QCOMPARE(DialogueLines(window), std::vector<std::string>{"Ciao."});
  QCOMPARE(window.CurrentFile(), QStringLiteral("/some/where/THINK.BOQ"));
  QVERIFY(window.choices.empty());
  QVERIFY(window.boxes.empty());
}

void FrmMainTest::SaveWritesTheCurrentFile() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  const QString file = work_dir_.filePath(QStringLiteral("a.boq"));
  window.SetCurrentFile(file);

  // With a current file set, Salva writes it without a file dialog; loading that file into a new
  // brain must give the same Vocabulary.
  Action(window, "mnuFileSave")->trigger();

  QVERIFY(window.choices.empty());
  QVERIFY(QFile::exists(file));
  Brain loaded;
  HeadlessDisplay headless;
  QVERIFY(fLoad(loaded, headless, ToPath(file)).ok());
  QCOMPARE(loaded.Vocabulary(), brain.Vocabulary());
}

void FrmMainTest::SaveWithoutCurrentFileAsksForOne() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  // An empty current file makes Salva ask for a name.
  window.SetCurrentFile(QString());

  // Cancelled: nothing is written and there is still no current file.
  Action(window, "mnuFileSave")->trigger();
  // No file was queued, so the one dialog counts as cancelled.
  QCOMPARE(window.choices.size(), size_t{1});
  QCOMPARE(window.choices[0].mode, FileChoice::Mode::kSave);
  QCOMPARE(window.CurrentFile(), QString());
  // The work folder holds no file at all, so nothing was written.
  QCOMPARE(QDir(work_dir_.path()).entryList(QDir::Files), QStringList());

  const QString file = work_dir_.filePath(QStringLiteral("nuovo.boq"));
  // A queued name answers the next file dialog.
  window.files.push_back(file);
  Action(window, "mnuFileSave")->trigger();
  QCOMPARE(window.CurrentFile(), file);
  QVERIFY(QFile::exists(file));
}

void FrmMainTest::SaveAsLeavesTheCurrentFile() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  const QString current = work_dir_.filePath(QStringLiteral("a.boq"));
  const QString other = work_dir_.filePath(QStringLiteral("b.boq"));
  window.SetCurrentFile(current);

  window.files.push_back(other);
  Action(window, "mnuFileSaveAs")->trigger();
  QCOMPARE(window.choices.size(), size_t{1});
  QCOMPARE(window.choices[0].mode, FileChoice::Mode::kSave);
  // The dialog proposes Think.BOQ, whatever the current file is called.
  QCOMPARE(QFileInfo(window.choices[0].initial_name).fileName(), QStringLiteral("Think.BOQ"));
  QCOMPARE(window.choices[0].filter,
           QStringLiteral("Vocabolari *.boq|*.boq|Tutti i file (*.*)|*.*"));
  QVERIFY(QFile::exists(other));
  // Save as writes only the chosen file, and the current file stays a.boq.
  QVERIFY(!QFile::exists(current));
  QCOMPARE(window.CurrentFile(), current);

  // The next Salva goes to the current file again.
  const std::string saved_as = ReadBytes(other);
  Teach(brain, {"una frase nuova."});
  Action(window, "mnuFileSave")->trigger();
  QVERIFY(QFile::exists(current));
  // b.boq keeps the bytes of the save as, while a.boq, written with the new sentence, differs from
  // them.
  QCOMPARE(ReadBytes(other), saved_as);
  QVERIFY(ReadBytes(current) != saved_as);
}

void FrmMainTest::OpenLoadsTheChosenFile() {
  const QString file = work_dir_.filePath(QStringLiteral("cervello.boq"));
  Brain saved = TaughtBrain();
  HeadlessDisplay headless;
  QVERIFY(fSave(saved, headless, ToPath(file)).ok());

  Brain brain;
  // The window gets an empty, reset brain, so a successful open shows in SentenceCount and
  // Vocabulary.
  ResetBrain(brain, headless);
  ScriptedMain window(brain);
  window.SetCurrentFile(QStringLiteral("THINK.BOQ"));

  // Cancelled: nothing changes.
  Action(window, "mnuFileOpen")->trigger();
  QCOMPARE(window.choices.size(), size_t{1});
  QCOMPARE(window.choices[0].title, QStringLiteral("Apertura vocabolario di BOQ"));
  QCOMPARE(window.choices[0].mode, FileChoice::Mode::kOpen);
  QVERIFY(window.choices[0].must_exist);
  // The dialog starts at the current file, resolved against the current directory that init set to
  // the work folder.
  QCOMPARE(window.choices[0].initial_name, QDir(work_dir_.path()).filePath("THINK.BOQ"));
  QCOMPARE(window.CurrentFile(), QStringLiteral("THINK.BOQ"));
  // The brain still has no sentences.
  QCOMPARE(SentenceCount(brain), 0);

  // The current file becomes the full path of the chosen file.
  window.files.push_back(file);
  Action(window, "mnuFileOpen")->trigger();
  QCOMPARE(window.CurrentFile(), file);
  QCOMPARE(brain.Vocabulary(), saved.Vocabulary());
  QCOMPARE(SentenceCount(brain), SentenceCount(saved));
}

void FrmMainTest::OpenOfABadFileKeepsTheCurrentFile() {
  const QString bad = work_dir_.filePath(QStringLiteral("lettera.txt"));
  // A text file that is not a vocabulary.
  WriteBytes(bad, "Caro amico, ti scrivo.\r\n");
  Brain brain = TaughtBrain();
  const std::string vocabulary = brain.Vocabulary();
  ScriptedMain window(brain);
  const QString current = work_dir_.filePath(QStringLiteral("THINK.BOQ"));
  window.SetCurrentFile(current);

  window.files.push_back(bad);
  Action(window, "mnuFileOpen")->trigger();

  // A later Salva must not write the brain over the letter.
  QCOMPARE(window.CurrentFile(), current);
  QCOMPARE(brain.Vocabulary(), vocabulary);
  // The failure is reported in a message box, and the brain keeps what it knew.
  QVERIFY(!window.boxes.empty());
}

void FrmMainTest::OpenListsAndOpensTheCopyASaveKept() {
  const QString file = work_dir_.filePath(QStringLiteral("cervello.boq"));
  Brain saved = TaughtBrain();
  HeadlessDisplay headless;
  QVERIFY(fSave(saved, headless, ToPath(file)).ok());
  const std::string previous = saved.Vocabulary();
  Teach(saved, {"una frase nuova."});
  // The second save over the same file keeps the earlier contents as cervello.boq.bak, which is
  // opened below and must give the brain from before the new sentence.
  QVERIFY(fSave(saved, headless, ToPath(file)).ok());

  Brain brain;
  ResetBrain(brain, headless);
  ScriptedMain window(brain);
  window.files.push_back(file + QStringLiteral(".bak"));
  Action(window, "mnuFileOpen")->trigger();
  QCOMPARE(window.choices.size(), size_t{1});
  // The open dialog lists .boq.bak files together with .boq ones.
  QCOMPARE(window.choices[0].filter,
           QStringLiteral("Vocabolari *.boq;*.boq.bak|*.boq;*.boq.bak|Tutti i file (*.*)|*.*"));
  QCOMPARE(brain.Vocabulary(), previous);
  // The current file becomes the .bak file itself.
  QCOMPARE(window.CurrentFile(), file + QStringLiteral(".bak"));
}

void FrmMainTest::FirstActivationLoadsCurrentFileOrRunsApri() {
  // The remembered file exists: it is loaded without a question.
  {
    Brain saved = TaughtBrain();
    HeadlessDisplay headless;
    // The file is saved under the relative name the window uses by default, inside the work
    // folder.
    QVERIFY(fSave(saved, headless, ToPath(work_dir_.filePath("THINK.BOQ"))).ok());
    Brain brain;
    ScriptedMain window(brain);
    // With no stored setting the current file is the relative name THINK.BOQ.
    QCOMPARE(window.CurrentFile(), QStringLiteral("THINK.BOQ"));
    // The file is loaded by the first activation, so the window is shown and the test waits for
    // it.
    window.show();
    QTRY_VERIFY(window.Activated());
    QCOMPARE(brain.Vocabulary(), saved.Vocabulary());
    QVERIFY(window.choices.empty());
    window.answers.push_back(MessageResult::kNo);
    window.close();
  }
  // It does not: the brain is reset and Apri asks for a file.
  {
    // The file from the first block is removed, so the next activation finds nothing to load.
    QVERIFY(QFile::remove(work_dir_.filePath("THINK.BOQ")));
    // A taught brain makes the reset visible: after activation it has no sentences.
    Brain brain = TaughtBrain();
    ScriptedMain window(brain);
    window.show();
    QTRY_VERIFY(window.Activated());
    QCOMPARE(SentenceCount(brain), 0);
    QCOMPARE(window.choices.size(), size_t{1});
    // Apri's dialog appears once; no file is queued, so it is cancelled.
    QCOMPARE(window.choices[0].title, QStringLiteral("Apertura vocabolario di BOQ"));
    // Later activations do nothing.
    window.Form_Activate();
    QCOMPARE(window.choices.size(), size_t{1});
    window.answers.push_back(MessageResult::kNo);
    window.close();
  }
}

void FrmMainTest::ClosingQuestion_data() {
  QTest::addColumn<int>("answer");
  // When writable is false the current file lies in the missing folder no/, so the save fails.
  QTest::addColumn<bool>("writable");
  QTest::addColumn<bool>("closes");
  QTest::addColumn<bool>("saves");
  QTest::newRow("cancel") << int(MessageResult::kCancel) << true << false << false;
  QTest::newRow("no") << int(MessageResult::kNo) << true << true << false;
  QTest::newRow("yes") << int(MessageResult::kYes) << true << true << true;
  // What was learned is not lost with a save that failed.
  QTest::newRow("yes, save fails") << int(MessageResult::kYes) << false << false << false;
}

void FrmMainTest::ClosingQuestion() {
  QFETCH(int, answer);
  QFETCH(bool, writable);
  QFETCH(bool, closes);
  QFETCH(bool, saves);
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  window.Form_Activate();  // as if shown: Apri asks, the script cancels
  Teach(brain, {"ciao, come stai?"});
  const QString file =
      work_dir_.filePath(writable ? QStringLiteral("THINK.BOQ") : QStringLiteral("no/THINK.BOQ"));
  window.SetCurrentFile(file);
  window.show();
  // Boxes shown so far are cleared, so the first remaining box is the closing question.
  window.boxes.clear();

  window.answers.push_back(MessageResult(answer));
  // close() returns whether the window really closed.
  QCOMPARE(window.close(), closes);

  // The question is always asked, whatever the answer.
  QVERIFY(!window.boxes.empty());
  const Box& question = window.boxes.front();
  QCOMPARE(question.text, std::string("Fine della sessione di lavoro.\nSalvo il vocabolario?"));
  QCOMPARE(question.title, std::string("BOQ"));
  QCOMPARE(question.icon, MessageIcon::kQuestion);
  QCOMPARE(question.buttons, MessageButtons::kYesNoCancel);
  QCOMPARE(window.isVisible(), !closes);
  QCOMPARE(QFile::exists(file), saves);
  // Settings are stored only when the window really closes.
  QCOMPARE(SettingText(Setting::kVocabolario), closes ? file : QString());
  // Activated() is false exactly when the window closed.
  QCOMPARE(window.Activated(), !closes);
  // A window still open is closed with No, so it does not outlive the test.
  if (!closes) {
    window.answers.push_back(MessageResult::kNo);
    QVERIFY(window.close());
  }
}

void FrmMainTest::SettingsAreReadAndWritten() {
  Brain brain;
  // Nothing stored: the defaults, 1000,1000 and 6500 by 6500 twips.
  {
    ScriptedMain window(brain);
    const double dpi = window.screen()->logicalDotsPerInch();
    // Stored values are in twips and are turned into pixels at the screen's logical dots per inch.
    QCOMPARE(window.pos(), QPoint(TwipsToPixels(1000, dpi), TwipsToPixels(1000, dpi)));
    QCOMPARE(window.size(), QSize(TwipsToPixels(6500, dpi), TwipsToPixels(6500, dpi)));
    QCOMPARE(window.CurrentFile(), QStringLiteral("THINK.BOQ"));
    QVERIFY(!window.isMaximized() && !window.isMinimized());
    // A placement the window kept is stored as it was read, whatever the
    // rounding to whole pixels.
    window.answers.push_back(MessageResult::kNo);
    QVERIFY(window.close());
    QCOMPARE(SettingText(Setting::kMainLeft), QStringLiteral("1000"));
    QCOMPARE(SettingText(Setting::kMainHeight), QStringLiteral("6500"));
    QCOMPARE(SettingText(Setting::kVocabolario), QStringLiteral("THINK.BOQ"));
  }
  // Stored values come back, and closing writes them as they are now.
  {
    // The QSettings lives only in this block; it is destroyed at the block's end, so the values
    // are written before the next window reads them.
    QSettings settings(QStringLiteral("BOQ"), QStringLiteral("BOQ"));
    settings.setValue(SettingPath(Setting::kMainLeft), QStringLiteral("1500"));
    settings.setValue(SettingPath(Setting::kMainTop), QStringLiteral("1500"));
    settings.setValue(SettingPath(Setting::kMainWidth), QStringLiteral("9000"));
    settings.setValue(SettingPath(Setting::kMainHeight), QStringLiteral("7500"));
    settings.setValue(SettingPath(Setting::kVocabolario), QStringLiteral("/dati/Mio.boq"));
  }
  {
    ScriptedMain window(brain);
    const double dpi = window.screen()->logicalDotsPerInch();
    QCOMPARE(window.pos(), QPoint(TwipsToPixels(1500, dpi), TwipsToPixels(1500, dpi)));
    QCOMPARE(window.size(), QSize(TwipsToPixels(9000, dpi), TwipsToPixels(7500, dpi)));
    QCOMPARE(window.CurrentFile(), QStringLiteral("/dati/Mio.boq"));
    // The window is moved and resized in pixels; closing stores them converted back to twips,
    // which rounding may move away from 3000, 1500, 7200 and 6000, hence the expected values go
    // through PixelsToTwips(TwipsToPixels(...)).
    window.move(TwipsToPixels(3000, dpi), TwipsToPixels(1500, dpi));
    window.resize(TwipsToPixels(7200, dpi), TwipsToPixels(6000, dpi));
    window.SetCurrentFile(QStringLiteral("/dati/Altro.boq"));
    window.answers.push_back(MessageResult::kNo);
    QVERIFY(window.close());
    QCOMPARE(SettingText(Setting::kMainLeft),
             QString::number(PixelsToTwips(TwipsToPixels(3000, dpi), dpi)));
    QCOMPARE(SettingText(Setting::kMainTop),
             QString::number(PixelsToTwips(TwipsToPixels(1500, dpi), dpi)));
    QCOMPARE(SettingText(Setting::kMainWidth),
             QString::number(PixelsToTwips(TwipsToPixels(7200, dpi), dpi)));
    QCOMPARE(SettingText(Setting::kMainHeight),
             QString::number(PixelsToTwips(TwipsToPixels(6000, dpi), dpi)));
    // A normal window stores state 0.
    QCOMPARE(SettingText(Setting::kMainWindowState), QStringLiteral("0"));
    QCOMPARE(SettingText(Setting::kVocabolario), QStringLiteral("/dati/Altro.boq"));
  }
}

void FrmMainTest::SettingsThatAreNotNumbersGiveTheDefaults() {
  {
    QSettings settings(QStringLiteral("BOQ"), QStringLiteral("BOQ"));
    settings.setValue(SettingPath(Setting::kMainLeft), QStringLiteral("sinistra"));
    settings.setValue(SettingPath(Setting::kMainTop), QStringLiteral("1500"));
    settings.setValue(SettingPath(Setting::kMainWidth), QString());
    settings.setValue(SettingPath(Setting::kMainHeight), QStringLiteral("12.5"));
    settings.setValue(SettingPath(Setting::kMainWindowState), QStringLiteral("massimo"));
  }
  Brain brain;
  ScriptedMain window(brain);
  const double dpi = window.screen()->logicalDotsPerInch();
  // Each value falls back on its own: "sinistra" gives the default left of 1000 while the valid
  // top of 1500 is kept, and both the empty width and "12.5" give 6500.
  QCOMPARE(window.pos(), QPoint(TwipsToPixels(1000, dpi), TwipsToPixels(1500, dpi)));
  QCOMPARE(window.size(), QSize(TwipsToPixels(6500, dpi), TwipsToPixels(6500, dpi)));
  QVERIFY(!window.isMaximized() && !window.isMinimized());
}

void FrmMainTest::MaximisedWindowKeepsItsStoredPlacement() {
  {
    QSettings settings(QStringLiteral("BOQ"), QStringLiteral("BOQ"));
    settings.setValue(SettingPath(Setting::kMainLeft), QStringLiteral("1500"));
    settings.setValue(SettingPath(Setting::kMainWindowState), QStringLiteral("2"));
  }
  Brain brain;
  ScriptedMain window(brain);
  // The stored state 2 makes the shown window maximised; QTRY_VERIFY waits until it is.
  window.Form_Activate();
  window.show();
  QTRY_VERIFY(window.isMaximized());
  window.answers.push_back(MessageResult::kNo);
  QVERIFY(window.close());
  // Closing a maximised window leaves the stored left at 1500 and writes no width, since none was
  // stored; the state stays 2.
  QCOMPARE(SettingText(Setting::kMainLeft), QStringLiteral("1500"));
  QCOMPARE(SettingText(Setting::kMainWidth), QString());
  QCOMPARE(SettingText(Setting::kMainWindowState), QStringLiteral("2"));
  QCOMPARE(SettingText(Setting::kVocabolario), QStringLiteral("THINK.BOQ"));
}

void FrmMainTest::WindowFitsTheScreen_data() {
  // Stored placement in pixels of 96 dots per inch: left, top, width, height.
  QTest::addColumn<QRect>("stored");
  // Each row puts the window partly or wholly beyond the screen's available area.
  QTest::newRow("larger than the screen") << QRect(600, 400, 1000, 800);
  QTest::newRow("over the bottom right edge") << QRect(700, 500, 433, 433);
  QTest::newRow("over the top left edge") << QRect(-100, -50, 433, 433);
  QTest::newRow("taller than the screen") << QRect(67, 67, 433, 1300);
}

void FrmMainTest::WindowFitsTheScreen() {
  QFETCH(QRect, stored);
  Brain brain;
  {
    QSettings settings(QStringLiteral("BOQ"), QStringLiteral("BOQ"));
    // The placement is stored in twips at the primary screen's dots per inch, so the window reads
    // back the same pixel rectangle before fitting it.
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    settings.setValue(SettingPath(Setting::kMainLeft), PixelsToTwips(stored.x(), dpi));
    settings.setValue(SettingPath(Setting::kMainTop), PixelsToTwips(stored.y(), dpi));
    settings.setValue(SettingPath(Setting::kMainWidth), PixelsToTwips(stored.width(), dpi));
    settings.setValue(SettingPath(Setting::kMainHeight), PixelsToTwips(stored.height(), dpi));
  }
  ScriptedMain window(brain);
  const QRect area = window.screen()->availableGeometry();
  // The geometry already fits at construction; on failure the message gives position and size.
  QVERIFY2(area.contains(window.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(window.x())
                                                            .arg(window.y())
                                                            .arg(window.width())
                                                            .arg(window.height())));
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY(window.Activated());
  // Once shown, the frame with its decorations fits too.
  QVERIFY(area.contains(window.frameGeometry()));
  // The input line and the status bar are on the screen.
  for (QWidget* part :
       {static_cast<QWidget*>(InputLine(window)), static_cast<QWidget*>(window.statusBar())}) {
    const QRect on_screen(part->mapToGlobal(QPoint(0, 0)), part->size());
    QVERIFY(area.contains(on_screen));
  }
  window.answers.push_back(MessageResult::kNo);
  window.close();
}

void FrmMainTest::SaveShowsProgressAndRefusesOtherCommands() {
  Brain brain;
  ScriptedMain window(brain);
  window.SetCurrentFile(work_dir_.filePath(QStringLiteral("THINK.BOQ")));
  window.show();
  QTRY_VERIFY(window.Activated());
  // Lines are learned only after activation, because activation with a missing THINK.BOQ resets
  // the brain.
  Teach(brain, {"ciao, come stai?", "io sto bene, grazie."});
  const int32_t sentences = SentenceCount(brain);
  // Clears the dialog and boxes that activation's Apri left behind.
  window.choices.clear();
  window.boxes.clear();

  // In the middle of the save, New and a close are refused.
  bool closed_during_save = true;
  // on_percent runs each time the save reports progress, so New and close are tried in the middle
  // of it.
  window.on_percent = [&] {
    Action(window, "mnuFileNew")->trigger();
    closed_during_save = window.close();
  };
  Action(window, "mnuFileSave")->trigger();
  window.on_percent = nullptr;

  // Progress was reported, so the callback ran and the refusals were really tried.
  QVERIFY(window.percents_in_progress_mode > 0);
  QVERIFY(!closed_during_save);
  // Refusals show no message box.
  QVERIFY(window.boxes.empty());
  // New was refused: the brain keeps its sentences.
  QCOMPARE(SentenceCount(brain), sentences);
  // Back in input mode, with the focus in the input line.
  QVERIFY(window.findChild<QWidget*>(QStringLiteral("pbInput"))->isVisible());
  QVERIFY(!window.findChild<QWidget*>(QStringLiteral("prg"))->isVisible());
  QCOMPARE(QApplication::overrideCursor(), nullptr);

  window.answers.push_back(MessageResult::kNo);
  QVERIFY(window.close());
}

void FrmMainTest::ImportLearnsAndShowsGreyLines() {
  const QString text = work_dir_.filePath(QStringLiteral("testo.txt"));
  // Four lines with no final line feed; the dialogue ends up with two sentences, and "senza fine",
  // which has no end mark, is not learned.
  WriteBytes(text, "Buongiorno\r\na tutti.\r\nCome stai?\r\nsenza fine");
  Brain brain = TaughtBrain();
  const int32_t sentences = SentenceCount(brain);
  ScriptedMain window(brain);

  window.files.push_back(text);
  Action(window, "mnuConversioniImporta")->trigger();

  QCOMPARE(window.choices.size(), size_t{1});
  QCOMPARE(window.choices[0].title, QStringLiteral("Importazioni file ASCII"));
  QCOMPARE(window.choices[0].filter,
           QStringLiteral("File di testo *.txt|*.txt|Tutti i file (*.*)|*.*"));
  // Lines are joined up to each end mark, and each imported sentence shown starts with a space.
  QCOMPARE(DialogueLines(window),
           (std::vector<std::string>{" Buongiorno a tutti.", " Come stai?"}));
  QVERIFY(AllOf(LineColours(window, 0), kImportColour));
  QVERIFY(AllOf(LineColours(window, 1), kImportColour));
  QCOMPARE(SentenceCount(brain), sentences + 2);
  // At least one status during the import began with "LOC:".
  QVERIFY(std::any_of(window.statuses.begin(), window.statuses.end(),
                      [](const std::string& s) { return s.starts_with("LOC:"); }));
  QVERIFY(window.percents_in_progress_mode > 0);
  // isVisibleTo answers for the window's own state even though the window is never shown; the
  // progress bar is hidden again at the end.
  QVERIFY(!window.findChild<QWidget*>(QStringLiteral("prg"))->isVisibleTo(&window));
}

void FrmMainTest::ImportOfNothingLeavesNoBusyStatus_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<int>("boxes");
  // An empty file imports nothing silently; a missing file also shows one message box.
  QTest::newRow("empty file") << true << 0;
  QTest::newRow("missing file") << false << 1;
}

void FrmMainTest::ImportOfNothingLeavesNoBusyStatus() {
  QFETCH(bool, exists);
  QFETCH(int, boxes);
  const QString text = work_dir_.filePath(QStringLiteral("vuoto.txt"));
  if (exists) WriteBytes(text, "");
  Brain brain = TaughtBrain();
  const int32_t sentences = SentenceCount(brain);
  ScriptedMain window(brain);

  window.files.push_back(text);
  Action(window, "mnuConversioniImporta")->trigger();

  QCOMPARE(window.boxes.size(), size_t(boxes));
  QCOMPARE(SentenceCount(brain), sentences);
  QVERIFY(DialogueLines(window).empty());
  // The status panel catches up only when events run.
  QCoreApplication::processEvents();
  const auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusPanel"));
  QCOMPARE(panel->text(), QStringLiteral("Nessuna frase importata."));
  // Busy counter back at 0, no override cursor and the bar hidden: nothing is left in busy mode.
  QCOMPARE(window.BusyCounter(), 0);
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QVERIFY(!window.findChild<QWidget*>(QStringLiteral("prg"))->isVisibleTo(&window));
}

void FrmMainTest::SentencesExportedAreImportedBack() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  const QString file = work_dir_.filePath(QStringLiteral("frasi.txt"));
  window.files.push_back(file);
  Action(window, "mnuConversioniEsporta")->trigger();
  QCOMPARE(window.choices.size(), size_t{1});
  QCOMPARE(window.choices[0].title, QStringLiteral("Esportazione frasi"));
  QCOMPARE(window.choices[0].mode, FileChoice::Mode::kSave);
  QCOMPARE(QFileInfo(window.choices[0].initial_name).fileName(), QStringLiteral("Frasi.txt"));
  QVERIFY(window.boxes.empty());
  QCOMPARE(window.GetStatus(), std::string("Frasi esportate: 5"));
  // The file starts with the first taught line in lower case, as the brain stores its words,
  // followed by a bare line feed; 17 is that line's length with its feed.
  QCOMPARE(ReadBytes(file).substr(0, 17), std::string("ciao, come stai?\n"));

  // The same sentences come back, in order, through New and Importa.
  const std::string vocabulary_text = CodeStringToText(brain, brain.Vocabulary().substr(2));
  // The text of the sentences, taken from the Vocabulary's third character on, is saved before New
  // empties the brain, to be compared after the import.
  Action(window, "mnuFileNew")->trigger();
  window.files.push_back(file);
  Action(window, "mnuConversioniImporta")->trigger();
  QCOMPARE(SentenceCount(brain), 5);
  QCOMPARE(CodeStringToText(brain, brain.Vocabulary().substr(2)), vocabulary_text);
}

void FrmMainTest::StatusPanelShowsTheLastTextOnceEventsRun() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  const auto* panel = window.findChild<QLabel*>(QStringLiteral("StatusPanel"));
  QVERIFY(panel);
  // Texts set in a burst may skip the panel, never the last one.
  for (int i = 0; i < 1000; ++i) window.SetStatus("Passo " + std::to_string(i));
  // GetStatus gives the last text at once; the panel catches up only when events run.
  QCOMPARE(window.GetStatus(), std::string("Passo 999"));
  QCoreApplication::processEvents();
  QCOMPARE(panel->text(), QStringLiteral("Passo 999"));
  window.SetStatus("Pronto \xE8");
  QCoreApplication::processEvents();
  // The Windows-1252 text is shown in the panel as the matching Unicode character.
  QCOMPARE(panel->text(), QStringLiteral(u"Pronto \u00E8"));
}

void FrmMainTest::LongStatusTextEndsInAnEllipsis() {
  Brain brain;
  ScriptedMain window(brain);
  window.resize(400, 300);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const auto* panel = window.findChild<ElidedLabel*>(QStringLiteral("StatusPanel"));
  QVERIFY(panel);

  window.SetStatus("Ok.");
  QCoreApplication::processEvents();
  QCOMPARE(panel->ShownText(), QStringLiteral("Ok."));

  // Doubled, so the text is surely wider than the 400-pixel window.
  std::string text = "Cancello [precipitevolissimevolmente] dall'elenco delle parole.";
  text += text;
  window.SetStatus(text);
  QCoreApplication::processEvents();
  const QString whole = ToQString(text);
  // The label keeps the whole text and offers it as tooltip; only the shown text is shortened.
  QCOMPARE(panel->text(), whole);
  QCOMPARE(panel->toolTip(), whole);
  const QString shown = panel->ShownText();
  // The shown text is a leading part of the whole plus one U+2026 character, and it fits the
  // label's width.
  QVERIFY(shown.endsWith(QChar(0x2026)));
  QVERIFY(whole.startsWith(shown.chopped(1)));
  QVERIFY(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width());
  // The text does not widen the window.
  QCOMPARE(window.width(), 400);
  QVERIFY(window.minimumSizeHint().width() <= 400);
  window.answers.push_back(MessageResult::kNo);
  window.close();
}

void FrmMainTest::LinesOfLongWorkAreAllShownInOrder() {
  Brain brain;
  ScriptedMain window(brain);
  window.AppendDialogueLine("Prima.", kUserNewColour);
  // Between BusyOn and BusyOff, appended lines may wait before they enter the dialogue.
  window.BusyOn();
  window.AppendDialogueLine("Seconda.", kImportColour);
  window.AppendDialogueLine("Terza.", kAnswerNewColour);
  // Marking reads the dialogue, so the waiting lines go in first.
  window.MarkWord("terza");
  QCOMPARE(DialogueLines(window), (std::vector<std::string>{"Prima.", "Seconda.", "Terza."}));
  window.AppendDialogueLine("Quarta.", kImportColour);
  // BusyOff brings in Quarta after the rest.
  window.BusyOff();
  QCOMPARE(DialogueLines(window),
           (std::vector<std::string>{"Prima.", "Seconda.", "Terza.", "Quarta."}));
  QVERIFY(AllOf(LineColours(window, 1), kImportColour));
  QCOMPARE(LineColours(window, 2).back(), kAnswerNewColour);
  QCOMPARE(LineColours(window, 2).front(), kKeywordColour);
}

void FrmMainTest::ExportWritesRtfOrText_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("rtf");
  // The extension decides the format whatever its case; any other name, even one with no
  // extension, gives plain text.
  QTest::newRow("rtf") << QStringLiteral("Dialogo.RTF") << true;
  QTest::newRow("text") << QStringLiteral("dialogo.txt") << false;
  QTest::newRow("no extension") << QStringLiteral("dialogo") << false;
}

void FrmMainTest::ExportWritesRtfOrText() {
  QFETCH(QString, name);
  QFETCH(bool, rtf);
  Brain brain;
  ScriptedMain window(brain);
  window.AppendDialogueLine("Come va la citt\xE0?", kUserKnownColour);
  window.AppendDialogueLine("Bene.", kAnswerNewColour);
  const QString file = work_dir_.filePath(name);

  window.files.push_back(file);
  Action(window, "miEsportaDialogo")->trigger();

  QCOMPARE(window.choices.size(), size_t{1});
  QCOMPARE(window.choices[0].title, QStringLiteral("Esportazione dialogo"));
  // The dialog proposes Dialogo.RTF whatever name the file choice then gives.
  QCOMPARE(QFileInfo(window.choices[0].initial_name).fileName(), QStringLiteral("Dialogo.RTF"));
  const std::string written = ReadBytes(file);
  if (rtf) {
    QVERIFY(written.starts_with("{\\rtf"));
    // The RTF colour table holds the colours the lines use.
    QVERIFY(written.find("\\red96\\green96\\blue96") != std::string::npos);
    QVERIFY(written.find("\\red0\\green0\\blue255") != std::string::npos);
  } else {
    // Plain text is read back as UTF-8 and must give the accented line, with a bare line feed
    // after each line.
    QCOMPARE(QString::fromStdString(written), QStringLiteral(u"Come va la citt\u00E0?\nBene.\n"));
  }
}

void FrmMainTest::FileDialogKeepsOnlyFoldersWhereACommandSucceeded() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  window.AppendDialogueLine("Ciao.", kUserNewColour);
  const QString start = QDir(work_dir_.path()).absolutePath();
  // Runs Importa with no queued file, so it is cancelled, and returns the folder its dialog
  // proposed.
  auto next_folder = [&] {
    window.choices.clear();
    Action(window, "mnuConversioniImporta")->trigger();  // cancelled
    return QFileInfo(window.choices.at(0).initial_name).absolutePath();
  };

  // An export that fails in /proc leaves the dialog where it was.
  window.files.push_back(QStringLiteral("/proc/dialogo.txt"));
  // The export into /proc fails and shows one box.
  Action(window, "miEsportaDialogo")->trigger();
  QCOMPARE(window.boxes.size(), size_t{1});
  QCOMPARE(next_folder(), start);

  // One that succeeds takes it along.
  QVERIFY(QDir(start).mkpath(QStringLiteral("altrove")));
  const QString elsewhere = QDir(start).filePath(QStringLiteral("altrove"));
  window.files.push_back(QDir(elsewhere).filePath(QStringLiteral("dialogo.txt")));
  Action(window, "miEsportaDialogo")->trigger();
  // The successful export adds no box; the count stays one.
  QCOMPARE(window.boxes.size(), size_t{1});
  QCOMPARE(next_folder(), elsewhere);

  // A current file in a pseudo file system proposes its name in the data
  // folder instead.
  window.SetCurrentFile(QStringLiteral("/proc/THINK.BOQ"));
  window.choices.clear();
  Action(window, "mnuFileOpen")->trigger();
  const QString data = DataFolder();
  QVERIFY(data.startsWith(QDir(settings_dir_.path()).filePath(QStringLiteral("data"))));
  QCOMPARE(window.choices.at(0).initial_name, data + QStringLiteral("/THINK.BOQ"));
  // IsPseudoFileSystem matches whole path parts: "/devices" and "/process" begin like "/dev" and
  // "/proc" but count as ordinary folders.
  for (const char* folder : {"/proc", "/proc/self", "/sys/kernel", "/dev", "/dev/fd"}) {
    QVERIFY2(IsPseudoFileSystem(QString::fromLatin1(folder)), folder);
  }
  for (const char* folder : {"/", "/home", "/devices", "/process"}) {
    QVERIFY2(!IsPseudoFileSystem(QString::fromLatin1(folder)), folder);
  }
}

void FrmMainTest::HelpOpensTheGuide() {
  Brain brain;
  ScriptedMain window(brain);
  window.show();
  QTRY_VERIFY(window.Activated());

  // The guide is a child window of the main window, named frmGuida.
  Action(window, "mnuHelpContents")->trigger();
  auto* guide = window.findChild<frmGuida*>(QStringLiteral("frmGuida"));
  QVERIFY(guide);
  QVERIFY(guide->isVisible());
  const QString text = guide->findChild<QTextBrowser*>()->toPlainText();
  for (const char* topic :
       {"Conversare", "I colori del dialogo", "I file del vocabolario", "Importare un testo",
        "Esportare", "La finestra Opzioni", "Il programma da terminale"}) {
    QVERIFY2(text.contains(QString::fromUtf8(topic)), topic);
  }
  // Find reports whether the word occurs in the guide.
  QVERIFY(guide->Find(QStringLiteral("boq-cli")));
  QVERIFY(!guide->Find(QStringLiteral("nessunaparolacosi")));

  // Cerca argomento opens the same window, ready for a word.
  guide->hide();
  Action(window, "mnuHelpSearch")->trigger();
  QVERIFY(guide->isVisible());
  // Cerca argomento reuses the one guide window rather than making another.
  QCOMPARE(window.findChildren<frmGuida*>().size(), 1);
  QTRY_COMPARE(QApplication::focusWidget(),
               static_cast<QWidget*>(guide->findChild<QLineEdit*>(QStringLiteral("GuideSearch"))));
  QVERIFY(window.boxes.empty());
  window.answers.push_back(MessageResult::kNo);
  window.close();
  // Closing the main window hides the guide too.
  QVERIFY(!guide->isVisible());
}

void FrmMainTest::EditCommandsActOnTheFocusedWidget() {
  Brain brain;
  ScriptedMain window(brain);
  window.show();
  QTRY_VERIFY(window.Activated());
  // Keyboard shortcuts reach the window's actions only once it is active.
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QLineEdit* input = InputLine(window);
  QTRY_VERIFY(input->hasFocus());
  QClipboard* clipboard = QGuiApplication::clipboard();
  window.boxes.clear();

  // The shortcuts belong to the menu items, which edit the input line as any
  // line edit.
  QSignalSpy cut(Action(window, "mnuEditCut"), &QAction::triggered);
  QSignalSpy paste(Action(window, "mnuEditPaste"), &QAction::triggered);
  QSignalSpy undo(Action(window, "mnuEditUndo"), &QAction::triggered);
  input->setText(QStringLiteral("ciao mondo"));
  // Selects "mondo", five characters from index 5.
  input->setSelection(5, 5);
  QTest::keyClick(input, Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(cut.count(), 1);
  QCOMPARE(input->text(), QStringLiteral("ciao "));
  QCOMPARE(clipboard->text(), QStringLiteral("mondo"));
  QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(paste.count(), 1);
  QCOMPARE(input->text(), QStringLiteral("ciao mondo"));
  QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(undo.count(), 1);
  // Undo takes back only the paste.
  QCOMPARE(input->text(), QStringLiteral("ciao "));
  input->selectAll();
  Action(window, "mnuEditCopy")->trigger();
  QCOMPARE(clipboard->text(), QStringLiteral("ciao "));

  // Incolla speciale pastes plain text, its line breaks as spaces.
  clipboard->setText(QStringLiteral("prima riga\nseconda riga"));
  input->clear();
  // With the input line empty, the pasted text is the whole clipboard with its line break turned
  // into a space.
  Action(window, "mnuEditPasteSpecial")->trigger();
  QCOMPARE(input->text(), QStringLiteral("prima riga seconda riga"));

  // The dialogue copies its selection, and nothing else changes it.
  window.AppendDialogueLine("Buongiorno a tutti.", kUserNewColour);
  QPlainTextEdit* rtf = Dialogue(window);
  // The dialogue takes the focus, so the edit commands now act on it.
  rtf->setFocus();
  QTRY_VERIFY(rtf->hasFocus());
  QTextCursor line(rtf->document());
  line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  rtf->setTextCursor(line);
  QTest::keyClick(rtf, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(clipboard->text(), QStringLiteral("Buongiorno a tutti."));
  // With the dialogue focused, these commands change neither its text nor the clipboard.
  for (const char* name : {"mnuEditCut", "mnuEditPaste", "mnuEditPasteSpecial", "mnuEditUndo"}) {
    Action(window, name)->trigger();
  }
  QCOMPARE(DialogueLines(window), std::vector<std::string>{"Buongiorno a tutti."});
  QCOMPARE(clipboard->text(), QStringLiteral("Buongiorno a tutti."));

  // What is typed in the dialogue goes on to the input line.
  input->clear();
  // Keys typed in the dialogue move the focus to the input line and land there.
  QTest::keyClicks(rtf, QStringLiteral("ok"));
  QVERIFY(input->hasFocus());
  QCOMPARE(input->text(), QStringLiteral("ok"));
  QVERIFY(window.boxes.empty());
  window.answers.push_back(MessageResult::kNo);
  window.close();
}

void FrmMainTest::ToolbarButtonsRunTheirCommands() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  const QString file = work_dir_.filePath(QStringLiteral("THINK.BOQ"));
  window.SetCurrentFile(file);
  // Finds a toolbar action by its key name: New, Open, Save or Print.
  auto button = [&](const char* key) {
    QAction* action = window.findChild<QToolBar*>(QStringLiteral("tbToolBar"))
                          ->findChild<QAction*>(QString::fromLatin1(key));
    return action;
  };
  QCOMPARE(button("New")->toolTip(), QStringLiteral("Nuovo"));
  QCOMPARE(button("Open")->toolTip(), QStringLiteral("Apri"));
  QCOMPARE(button("Save")->toolTip(), QStringLiteral("Salva"));
  QCOMPARE(button("Print")->toolTip(), QStringLiteral("Stampa"));
  for (const char* key : {"New", "Open", "Save", "Print"}) QVERIFY(!button(key)->icon().isNull());

  button("Save")->trigger();
  QVERIFY(QFile::exists(file));
  button("Open")->trigger();
  QCOMPARE(window.choices.size(), size_t{1});
  QCOMPARE(window.choices[0].title, QStringLiteral("Apertura vocabolario di BOQ"));
  // With print_to set, Stampa writes a PDF file there, checked by its header bytes.
  window.print_to = work_dir_.filePath(QStringLiteral("dialogo.pdf"));
  button("Print")->trigger();
  QVERIFY(ReadBytes(window.print_to).starts_with("%PDF"));
  QVERIFY(window.boxes.empty());
  button("New")->trigger();
  QCOMPARE(SentenceCount(brain), 0);
}

void FrmMainTest::ViewItemsToggleTheBars() {
  Brain brain;
  ScriptedMain window(brain);
  window.Form_Activate();
  window.show();
  QWidget* toolbar = window.findChild<QToolBar*>(QStringLiteral("tbToolBar"));
  QWidget* status_bar = window.statusBar();
  QAction* toolbar_item = Action(window, "mnuViewToolbar");
  QAction* status_item = Action(window, "mnuViewStatusBar");
  QVERIFY(toolbar_item->isChecked() && status_item->isChecked());
  QVERIFY(toolbar->isVisible() && status_bar->isVisible());

  // Each item hides its bar and unchecks itself; a second trigger shows the bar again.
  toolbar_item->trigger();
  status_item->trigger();
  QVERIFY(!toolbar_item->isChecked() && !toolbar->isVisible());
  QVERIFY(!status_item->isChecked() && !status_bar->isVisible());
  toolbar_item->trigger();
  QVERIFY(toolbar_item->isChecked() && toolbar->isVisible());
  window.answers.push_back(MessageResult::kNo);
  window.close();
}

void FrmMainTest::LearningItemSwitchesLearningAndIsKeptInTheSettings() {
  Brain brain = TaughtBrain();
  const int32_t sentences = SentenceCount(brain);
  {
    ScriptedMain window(brain);
    QAction* item = Action(window, "mnuViewLearning");
    QVERIFY(item);
    const QMenu* view = window.findChild<QMenu*>(QStringLiteral("mnuView"));
    // The learning item is the last one in the View menu.
    QCOMPARE(view->actions().last(), item);
    QCOMPARE(item->text(), QStringLiteral("&Apprendimento"));
    QVERIFY(item->isCheckable() && item->isChecked());

    Type(window, QStringLiteral("Domani piove sul mare."));
    QCOMPARE(SentenceCount(brain), sentences + 1);
    // With learning on, the status is not the learning-off text.
    QVERIFY(window.GetStatus() != kLearningOff);

    // Unchecked: the line is shown and answered, but not learned.
    item->trigger();
    QVERIFY(!item->isChecked());
    Type(window, QStringLiteral("Il mare \xE8 calmo."));
    QCOMPARE(SentenceCount(brain), sentences + 1);
    const std::vector<std::string> lines = DialogueLines(window);
    QCOMPARE(lines.size(), size_t{4});
    QCOMPARE(lines[2], Normalized("Il mare \xE8 calmo."));
    // The line is shown in the new-sentence colour.
    QCOMPARE(LineColours(window, 2).front(), kUserNewColour);
    QCOMPARE(window.GetStatus(), std::string(kLearningOff));
    // The panel takes the last text once events run.
    QTRY_COMPARE(window.findChild<QLabel*>(QStringLiteral("StatusPanel"))->text(),
                 QString::fromLatin1(kLearningOff));

    window.answers.push_back(MessageResult::kNo);
    QVERIFY(window.close());
    // Closing stores 0 for off.
    QCOMPARE(SettingText(Setting::kApprendimento), QStringLiteral("0"));
  }
  // The next window starts unchecked, until it is checked again.
  {
    ScriptedMain window(brain);
    QAction* item = Action(window, "mnuViewLearning");
    // The next window reads 0 and starts unchecked.
    QVERIFY(!item->isChecked());
    // Typed while off, the line is not learned.
    Type(window, QStringLiteral("Il mare \xE8 calmo."));
    QCOMPARE(SentenceCount(brain), sentences + 1);
    item->trigger();
    Type(window, QStringLiteral("Il mare \xE8 calmo."));
    // Checked again, the same line is learned.
    QCOMPARE(SentenceCount(brain), sentences + 2);
    window.answers.push_back(MessageResult::kNo);
    QVERIFY(window.close());
    QCOMPARE(SettingText(Setting::kApprendimento), QStringLiteral("1"));
  }
  // A stored value that is not a number gives the default: checked.
  QSettings(QStringLiteral("BOQ"), QStringLiteral("BOQ"))
      .setValue(SettingPath(Setting::kApprendimento), QStringLiteral("no"));
  ScriptedMain window(brain);
  // A stored value that is not a number gives the default, checked.
  QVERIFY(Action(window, "mnuViewLearning")->isChecked());
}

void FrmMainTest::AboutBoxClosesAndReportsMissingSystemInfo() {
  Brain brain;
  ScriptedMain window(brain);
  // Escape and Return each close the box.
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    frmAbout about(window, &window);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::keyClick(&about, key);
    QVERIFY(!about.isVisible());
  }

  frmAbout about(window, &window);
  // With a tool name that cannot be found, the system information button shows one box instead.
  about.system_info_tools = {QStringLiteral("nessuno-strumento-di-sistema")};
  about.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
  QCOMPARE(window.boxes.size(), size_t{1});
  QCOMPARE(window.boxes[0].text,
           std::string("Informazioni di sistema non disponibili in questo momento"));
  QCOMPARE(window.boxes[0].title, std::string("BOQ"));
  QCOMPARE(window.boxes[0].icon, MessageIcon::kNone);
}

void FrmMainTest::SentenceBoxesShowALongSentenceWhole() {
  Brain brain;
  ScriptedMain window(brain);
  window.show();
  QTRY_VERIFY(window.Activated());
  std::string sentence;
  while (sentence.size() < 290) sentence += "la citt\xE0 vecchia dorme sotto la luna piena e ";
  // The phrase is repeated to at least 290 characters, then ended, so the sentence shown is at
  // least 300 characters long.
  sentence += "poi tace.";
  Teach(brain, {sentence});
  const QString shown = ToQString(SentenceText(brain, window, 1));
  QVERIFY(shown.size() >= 300);

  frmOptions options(brain, window, &window);
  options.show();
  QVERIFY(QTest::qWaitForWindowExposed(&options));
  // The sentences tab, where Modifica and Cerca open their boxes.
  options.findChild<QTabWidget*>(QStringLiteral("tbsOptions"))->setCurrentIndex(frmOptions::kFrasi);

  // Answers the box that opens next, once it is on the screen.
  struct Seen {
    QString name;
    int width = 0;
    bool whole = false;
    bool on_screen = false;
  };
  // A modal box blocks click(). A 10 ms timer polls for the active modal dialog other than the
  // options window, records its name, its width, whether it fits the screen and whether its text
  // edit needs no scroll bars, then rejects it so click() returns.
  auto answer_next_box = [&options](Seen& seen) {
    auto* poll = new QTimer(&options);
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, &options] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (box == nullptr || box == &options || !box->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      seen.name = box->objectName();
      seen.width = box->frameGeometry().width();
      seen.on_screen = box->screen()->availableGeometry().contains(box->frameGeometry());
      if (auto* edit = box->findChild<QPlainTextEdit*>()) {
        seen.whole = edit->verticalScrollBar()->maximum() == 0 &&
                     edit->horizontalScrollBar()->maximum() == 0;
      }
      box->reject();
    });
    poll->start(10);
  };

  Seen edit;
  answer_next_box(edit);
  options.findChild<QPushButton*>(QStringLiteral("cbModifica"))->click();
  QCOMPARE(edit.name, QStringLiteral("InputSentenceBox"));
  QVERIFY(edit.whole);
  QVERIFY(edit.on_screen);
  // The box is at least as wide as the options window.
  QVERIFY(edit.width >= options.frameGeometry().width());

  Seen search;
  answer_next_box(search);
  options.findChild<QPushButton*>(QStringLiteral("cbCerca"))->click();
  QCOMPARE(search.name, QStringLiteral("InputBox"));
  QVERIFY(search.on_screen);
  QVERIFY(search.width >= options.frameGeometry().width());

  options.close();
  window.answers.push_back(MessageResult::kNo);
  window.close();
}

void FrmMainTest::PrintKeepsThePageSetupOfTheRun() {
  Brain brain;
  ScriptedMain window(brain);
  window.AppendDialogueLine("Come va la citt\xE0?", kUserKnownColour);
  window.AppendDialogueLine("Bene.", kAnswerNewColour);
  const QString pdf = work_dir_.filePath(QStringLiteral("dialogo.pdf"));

  // Cancelled: nothing is printed.
  Action(window, "mnuFilePrint")->trigger();
  // With no print_to set, the print is cancelled and no file appears.
  QVERIFY(!QFile::exists(pdf));

  window.print_to = pdf;
  Action(window, "mnuFilePrint")->trigger();
  QVERIFY(ReadBytes(pdf).starts_with("%PDF"));
  // The first print is portrait.
  QCOMPARE(window.printed_layouts.back().orientation(), QPageLayout::Portrait);

  // The page chosen in Imposta pagina is the page of the next print.
  Action(window, "mnuFilePageSetup")->trigger();
  // One Imposta pagina was shown; the next print comes out landscape.
  QCOMPARE(window.page_setups, 1);
  QVERIFY(QFile::remove(pdf));
  Action(window, "mnuFilePrint")->trigger();
  QVERIFY(ReadBytes(pdf).starts_with("%PDF"));
  QCOMPARE(window.printed_layouts.size(), size_t{2});
  QCOMPARE(window.printed_layouts.back().orientation(), QPageLayout::Landscape);
  QVERIFY(window.boxes.empty());
}

void FrmMainTest::PrintPreviewShowsTheDialogue() {
  Brain brain;
  ScriptedMain window(brain);
  window.AppendDialogueLine("Ciao.", kUserNewColour);
  bool shown = false;
  // The preview is modal, so a timer polls for it by object name, notes that it is visible and
  // rejects it so the command returns.
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, [&] {
    auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (preview == nullptr || preview->objectName() != QStringLiteral("PrintPreview")) return;
    poll->stop();
    shown = preview->isVisible();
    preview->reject();
  });
  poll->start(10);
  Action(window, "mnuFilePrintPreview")->trigger();
  QVERIFY(shown);
  QVERIFY(window.boxes.empty());
}

void FrmMainTest::SendOpensTheMailProgramWithTheDialogue() {
  Brain brain;
  ScriptedMain window(brain);
  // The line holds &, =, + and ?, which must all survive encoding into the mailto query.
  window.AppendDialogueLine("Pane & vino = 2+2?", kUserNewColour);
  window.AppendDialogueLine("Perch\xE9 no.", kAnswerNewColour);

  Action(window, "mnuFileSend")->trigger();
  QCOMPARE(window.mail_links.size(), size_t{1});
  const QUrl link = window.mail_links[0];
  QCOMPARE(link.scheme(), QStringLiteral("mailto"));
  // Decoded as a mail program reads it: "&" separates the fields, "+" is a plus.
  QMap<QString, QString> fields;
  // The query is split on '&' in its fully encoded form, so an encoded '&' in the body does not
  // split it; each field is cut at its first '='.
  for (const QByteArray& field : link.query(QUrl::FullyEncoded).toLatin1().split('&')) {
    const qsizetype equals = field.indexOf('=');
    fields[QString::fromLatin1(field.left(equals))] =
        QUrl::fromPercentEncoding(field.mid(equals + 1));
  }
  QCOMPARE(fields.value(QStringLiteral("subject")), QStringLiteral("Dialogo con BOQ"));
  QCOMPARE(fields.value(QStringLiteral("body")),
           QStringLiteral(u"Pane & vino = 2+2?\r\nPerch\u00E9 no.\r\n"));
  QVERIFY(window.boxes.empty());

  // No mail program: the user is told.
  window.mail_program = false;
  Action(window, "mnuFileSend")->trigger();
  // The failure is reported in one message box.
  QCOMPARE(window.boxes.size(), size_t{1});
  QCOMPARE(window.boxes[0].text,
           std::string("Nessun programma di posta elettronica \xE8 configurato: impossibile "
                       "inviare il dialogo."));
}

void FrmMainTest::PropertiesDescribeTheFileAndTheBrain() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  const QString file = work_dir_.filePath(QStringLiteral("Mio.boq"));
  window.SetCurrentFile(file);
  // Parole is the dictionary's High, Frasi the five taught sentences, Dim. the Vocabulary size.
  const std::string figures = "Parole: " + std::to_string(brain.Dictionary().High()) +
                              "\nFrasi: 5\nDim.: " + std::to_string(brain.Vocabulary().size());

  // Not saved yet.
  Action(window, "mnuFileProperties")->trigger();
  QCOMPARE(window.boxes.size(), size_t{1});
  QCOMPARE(window.boxes[0].title, std::string("Propriet\xE0"));
  QCOMPARE(window.boxes[0].icon, MessageIcon::kInformation);
  QCOMPARE(window.boxes[0].text,
           "File: Mio.boq\nCartella: " + FromQString(QFileInfo(file).absolutePath()) +
               "\nUltimo salvataggio: mai, il file non esiste\n" + figures);

  // Saved: its size and the time of the save.
  Action(window, "mnuFileSave")->trigger();
  const QFileInfo saved(file);
  Action(window, "mnuFileProperties")->trigger();
  QCOMPARE(window.boxes.size(), size_t{2});
  const std::string text = window.boxes[1].text;
  // After a save, the text gives the file's size in bytes and its modification time as dd/MM/yyyy
  // HH:mm.
  QVERIFY(text.find("Dimensione: " + std::to_string(saved.size()) + " byte\n") !=
          std::string::npos);
  QVERIFY(text.find("Ultimo salvataggio: " + FromQString(saved.lastModified().toString(
                                                 QStringLiteral("dd/MM/yyyy HH:mm")))) !=
          std::string::npos);
  QVERIFY(text.ends_with("Dim.: " + std::to_string(brain.Vocabulary().size())));
}

void FrmMainTest::ControlsHaveNamesAndTheKeyboardReachesThem() {
  Brain brain = TaughtBrain();
  ScriptedMain window(brain);
  window.show();
  QTRY_VERIFY(window.Activated());
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window));

  // Every control says what it is.
  auto name_of = [](QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
  };
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    // A control is anything reachable by Tab, any button, the progress bar, or a label placed
    // directly in the status bar; Qt's own widgets, named qt_..., are left out.
    const bool control =
        (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(widget) ||
        qobject_cast<QProgressBar*>(widget) ||
        (qobject_cast<QLabel*>(widget) && widget->parentWidget() == window.statusBar());
    if (!control || widget->objectName().startsWith(QLatin1String("qt_"))) continue;
    QVERIFY2(!name_of(widget).isEmpty(), qPrintable(widget->objectName() + QLatin1Char(' ') +
                                                    widget->metaObject()->className()));
  }

  // Tab goes from the input line to OK, to the dialogue and back.
  QLineEdit* input = InputLine(window);
  QTRY_VERIFY(input->hasFocus());
  auto* ok = window.findChild<QPushButton*>(QStringLiteral("cbOk"));
  QWidget* dialogue = Dialogue(window);
  std::vector<QWidget*> order;
  // Three Tab presses starting from the input line.
  for (int i = 0; i < 3; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order.push_back(QApplication::focusWidget());
  }
  QCOMPARE(order, (std::vector<QWidget*>{ok, dialogue, input}));

  // A turn from the keyboard alone: type, Tab to OK, Space.
  QTest::keyClicks(input, QStringLiteral("ciao"));
  QTest::keyClick(input, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ok));
  QTest::keyClick(ok, Qt::Key_Space);
  // Space on OK sends the line: the dialogue shows it normalized as "Ciao. " and the focus returns
  // to the input line.
  QCOMPARE(DialogueLines(window).front(), std::string("Ciao. "));
  QVERIFY(input->hasFocus());
  window.answers.push_back(MessageResult::kNo);
  window.close();
}

void FrmMainTest::DialogueStaysLightUnderADarkPalette() {
  // The application palette is saved and set back at the end, so later tests get the normal one.
  const QPalette original = QApplication::palette();
  QPalette dark;
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
    dark.setColor(role, QColor(30, 30, 30));
  }
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    dark.setColor(role, QColor(230, 230, 230));
  }
  QApplication::setPalette(dark);
  {
    Brain brain;
    ScriptedMain window(brain);
    // The dialogue keeps a light background, lightness above 200, and dark text, lightness below
    // 60.
    const QPalette page = Dialogue(window)->palette();
    QVERIFY(page.color(QPalette::Base).lightness() > 200);
    QVERIFY(page.color(QPalette::Text).lightness() < 60);
    // The rest of the window follows the desktop.
    QVERIFY(InputLine(window)->palette().color(QPalette::Base).lightness() < 60);
  }
  // Restores the palette saved at the start.
  QApplication::setPalette(original);
}

// Creates the QApplication and runs every test slot; the .moc include supplies the Q_OBJECT code
// for a class defined in this .cpp file.
QTEST_MAIN(FrmMainTest)
#include "frm_main_test.moc"
