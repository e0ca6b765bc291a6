// The options dialog on the offscreen platform, driven through its controls
// with a headless display that answers every question from a script.

#include <QApplication>
// Qt and the standard library.
#include <QAbstractItemModel>
#include <QAccessible>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "brain/brain.h"
#include "headless_display.h"
#include "brain/learning.h"
#include "brain/code_text.h"
#include "brain/tokenizer.h"
#include "ui/frm_options.h"
#include "ui/program_info.h"
#include "ui/qt_text.h"

using namespace boq;

namespace {

// Records what each input box proposed before answering it from the script.
class ScriptedDisplay : public HeadlessDisplay {
 public:
  // One entry per InputBox call, kept in call order, so tests can read what the dialog proposed
  // through inputs[0], inputs[1] or inputs.back().
  struct Input {
    std::string prompt, title, proposed;
  };
  // Records the call and then lets the base class give the answer, so the recording changes
  // nothing the dialog sees.
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& proposed) override {
    inputs.push_back({prompt, title, proposed});
    return HeadlessDisplay::InputBox(prompt, title, proposed);
  }
  std::vector<Input> inputs;
};

// A brain of a few sentences and an open dialog on it.
struct Fixture {
  // The brain is reset before the lines are learned, so every fixture starts from the same reset
  // state. The dialog is built only after the lines are learned, so the General page already shows
  // their counts when it opens. The status log is switched on after learning, so StatusWas only
  // looks at statuses kept from then on.
  explicit Fixture(std::initializer_list<const char*> lines) {
    ResetBrain(brain, display);
    for (const char* line : lines) LearnLine(brain, display, line);
    display.keep_status_log = true;
    dialog = std::make_unique<frmOptions>(brain, display);
    dialog->show();
  }

  // Searches every descendant of the dialog by object name. A missing control calls qFatal and
  // ends the whole run, so a misspelled name cannot quietly pass as a null widget.
  template <typename T>
  T* Find(const char* name) const {
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }
  QTabWidget* Tabs() const { return Find<QTabWidget>("tbsOptions"); }
  QListView* Words() const { return Find<QListView>("lbParole"); }
  QScrollBar* Bar() const { return Find<QScrollBar>("hsb"); }
  QPlainTextEdit* Sentence() const { return Find<QPlainTextEdit>("tbFrase"); }
  void ShowPage(int page) const { Tabs()->setCurrentIndex(page); }

  // Reads the model row by row in display order, so comparing the result against a literal list
  // also checks the sorting.
  QStringList ListedWords() const {
    QStringList words;
    const QAbstractItemModel* model = Words()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      words << model->index(row, 0).data().toString();
    return words;
  }
  // indexOf gives -1 for a word that is not listed, which QVERIFY2 reports. Because this is a
  // helper, a failure here returns from the helper and not from the calling test.
  void SelectWord(const char* word) const {
    const int row = static_cast<int>(ListedWords().indexOf(QString::fromLatin1(word)));
    QVERIFY2(row >= 0, word);
    Words()->setCurrentIndex(Words()->model()->index(row, 0));
  }
  // Only the found flag matters here; the index that FindWord writes is thrown away.
  bool Knows(const char* word) const {
    int32_t index = 0;
    return brain.FindWord(word, index);
  }
  // Sentences are numbered from 1, as the scroll bar's minimum of 1 shows. Text(1) is the first
  // sentence.
  QString Text(int sentence) {
    return ToQString(SentenceText(brain, display, static_cast<int16_t>(sentence)));
  }
  // Searches the whole status log and not just the current status, because a later status can
  // overwrite the one being checked.
  bool StatusWas(const std::string& text) const {
    return std::find(display.status_log.begin(), display.status_log.end(), text) !=
           display.status_log.end();
  }

  // The members are destroyed in reverse order, so the dialog goes first, before the brain and the
  // display it was built on.
  ScriptedDisplay display;
  Brain brain;
  std::unique_ptr<frmOptions> dialog;
};

// Sentences 1 and 3 contain "gatto", and sentences 1 to 3 contain "il". Sentence 5 is the last
// one. The search, edit and delete tests rely on these positions.
const std::initializer_list<const char*> kFive = {
    "il gatto dorme", "il cane abbaia", "il gatto mangia", "la casa grande", "piove sempre"};

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name, which reads them with QFETCH.
class FrmOptionsTest : public QObject {
  Q_OBJECT

 private slots:
  void generalShowsResetBrain();
  void generalIsRecomputedWhenShownAgain();
  void wordListIsSortedAndRebuiltWhenShown();
  void selectedWordShowsWeightAndOccurrences();
  void unusedWordIsDeletedWithoutQuestion();
  void usedWordAsksBeforeDeletingItsSentences_data();
  void usedWordAsksBeforeDeletingItsSentences();
  void wordListRefusesARefillWhileFilling();
  void controlTabSwitchesPagesAndWraps_data();
  void controlTabSwitchesPagesAndWraps();
  void applyOnlyShowsItsMessage();
  void browsingShowsTheSentenceAtThePosition();
  void searchRunsForwardWithoutWrapping();
  void editingThroughTheInputBox_data();
  void editingThroughTheInputBox();
  void editingInTheTextBox_data();
  void editingInTheTextBox();
  void clickThatLeavesAnEditedBoxOnlyConfirms();
  void editRefusedByAFullDictionaryKeepsTheSentence();
  void deletingSentencesKeepsAValidPosition_data();
  void deletingSentencesKeepsAValidPosition();
  void deletingTheOnlySentenceLeavesEmptyPage();
  void everyPageWorksFromTheKeyboard_data();
  void everyPageWorksFromTheKeyboard();
};

// A reset brain shows 1 word, 0 sentences and a vocabulary of size 2. Its single word is the empty
// one, listed as an empty string. With no sentences, the Sentences page still renders an empty
// sentence as ". ".
void FrmOptionsTest::generalShowsResetBrain() {
  Fixture f({});
  QCOMPARE(f.Find<QLineEdit>("tbParole")->text(), QStringLiteral("1"));
  QCOMPARE(f.Find<QLineEdit>("tbFrasi")->text(), QStringLiteral("0"));
  QCOMPARE(f.Find<QLineEdit>("tbDim")->text(), QStringLiteral("2"));
  f.ShowPage(frmOptions::kParole);
  QCOMPARE(f.ListedWords(), QStringList{QString()});
  // The empty entry is a word like any other: weight 0, no occurrence.
  f.SelectWord("");
  QCOMPARE(f.Find<QLineEdit>("tbVal")->text(), QStringLiteral("0"));
  QCOMPARE(f.Find<QLineEdit>("tbOcc")->text(), QStringLiteral("0"));
  f.ShowPage(frmOptions::kFrasi);
  QCOMPARE(f.Sentence()->toPlainText(), QStringLiteral(". "));
  // Nothing to delete, nothing asked.
  f.Find<QPushButton>("cbElimina")->click();
  QVERIFY(f.display.messages.empty());
}

// The General page is filled only when it is shown. A line learned while it is open leaves the
// count at 1 until the page is left and shown again.
void FrmOptionsTest::generalIsRecomputedWhenShownAgain() {
  Fixture f({"ciao come stai"});
  QCOMPARE(f.Find<QLineEdit>("tbFrasi")->text(), QStringLiteral("1"));
  LearnLine(f.brain, f.display, "bene grazie");
  QCOMPARE(f.Find<QLineEdit>("tbFrasi")->text(), QStringLiteral("1"));
  f.ShowPage(frmOptions::kParole);
  f.ShowPage(frmOptions::kGenerale);
  QCOMPARE(f.Find<QLineEdit>("tbParole")->text(), QString::number(f.brain.Dictionary().High()));
  QCOMPARE(f.Find<QLineEdit>("tbFrasi")->text(), QStringLiteral("2"));
  QCOMPARE(f.Find<QLineEdit>("tbDim")->text(), QString::number(f.brain.Vocabulary().size()));
}

// "Mangia" is listed as "mangia", so learning stores words in lower case. The list comes out
// alphabetical and is rebuilt from scratch on every show, which drops any selection and clears the
// weight box.
void FrmOptionsTest::wordListIsSortedAndRebuiltWhenShown() {
  Fixture f({"zebra Mangia ananas", "bue"});
  f.ShowPage(frmOptions::kParole);
  QCOMPARE(f.ListedWords(), (QStringList{"ananas", "bue", "mangia", "zebra"}));
  f.SelectWord("bue");
  QVERIFY(f.Words()->selectionModel()->hasSelection());
  // A word learned meanwhile shows up, and the selection does not survive.
  LearnLine(f.brain, f.display, "cavallo");
  f.ShowPage(frmOptions::kFrasi);
  f.ShowPage(frmOptions::kParole);
  QCOMPARE(f.ListedWords(), (QStringList{"ananas", "bue", "cavallo", "mangia", "zebra"}));
  QVERIFY(!f.Words()->selectionModel()->hasSelection());
  QVERIFY(f.Find<QLineEdit>("tbVal")->text().isEmpty());
}

// The occurrence box counts the sentences that contain the word: "ciao" is in 3 of them, "mondo"
// in 1.
void FrmOptionsTest::selectedWordShowsWeightAndOccurrences() {
  Fixture f({"ciao mondo", "ciao a tutti", "dico ciao"});
  f.ShowPage(frmOptions::kParole);
  f.SelectWord("ciao");
  int32_t ciao = 0;
  QVERIFY(f.brain.FindWord("ciao", ciao));
  QCOMPARE(f.Find<QLineEdit>("tbVal")->text(), QString::number(f.brain.Weight(ciao)));
  QCOMPARE(f.Find<QLineEdit>("tbOcc")->text(), QStringLiteral("3"));
  f.SelectWord("mondo");
  QCOMPARE(f.Find<QLineEdit>("tbOcc")->text(), QStringLiteral("1"));

  // An upper-case word, as older files may hold, is shown as it stands and
  // not entered a second time in lower case.
  const int32_t roma = f.brain.AppendWord("Roma");
  f.brain.SetWeight(roma, 42);
  f.brain.AppendSentence(EncodeWordCode(static_cast<WordCode>(roma)));
  // Recorded so the test can show that selecting "Roma" adds no dictionary entry.
  const int32_t words = f.brain.Dictionary().Count();
  f.ShowPage(frmOptions::kGenerale);
  f.ShowPage(frmOptions::kParole);
  f.SelectWord("Roma");
  QCOMPARE(f.Find<QLineEdit>("tbVal")->text(), QStringLiteral("42"));
  QCOMPARE(f.Find<QLineEdit>("tbOcc")->text(), QStringLiteral("1"));
  QCOMPARE(f.brain.Dictionary().Count(), words);
  QVERIFY(!f.Knows("roma"));
}

// A word with 0 occurrences is removed at once, with no message. The dictionary count drops by
// exactly one.
void FrmOptionsTest::unusedWordIsDeletedWithoutQuestion() {
  Fixture f({"ciao mondo"});
  // Tokenizing enters a word without learning a sentence.
  QVERIFY(TextToCodeString(f.brain, f.display, "solitario").has_value());
  const int32_t words = f.brain.Dictionary().Count();
  f.ShowPage(frmOptions::kParole);
  f.SelectWord("solitario");
  f.Find<QPushButton>("cbDelete")->click();
  QVERIFY(f.display.messages.empty());
  QVERIFY(!f.Knows("solitario"));
  QCOMPARE(f.brain.Dictionary().Count(), words - 1);
  QCOMPARE(f.ListedWords(), (QStringList{"ciao", "mondo"}));
  // The list is rebuilt with nothing selected.
  QVERIFY(f.Words()->selectionModel()->selectedIndexes().isEmpty());
  QCOMPARE(f.Find<QLineEdit>("tbVal")->text(), QString());
}

void FrmOptionsTest::usedWordAsksBeforeDeletingItsSentences_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("yes") << true;
  QTest::newRow("no") << false;
}

// The brain is copied before the click so that, after a "no", the vocabulary and dictionary can be
// compared with it entry for entry.
void FrmOptionsTest::usedWordAsksBeforeDeletingItsSentences() {
  QFETCH(bool, yes);
  Fixture f({"ciao mondo", "ciao a tutti", "piove", "dico ciao"});
  const Brain before = f.brain;
  f.ShowPage(frmOptions::kParole);
  f.SelectWord("ciao");
  f.display.answers = {yes ? MessageResult::kYes : MessageResult::kNo};
  f.Find<QPushButton>("cbDelete")->click();

  QCOMPARE(f.display.messages.size(), size_t{1});
  const HeadlessDisplay::Message& question = f.display.messages.front();
  QCOMPARE(question.text,
           std::string("Non posso cancellare \"ciao\", ricorre 3 volte nel vocabolario!\n"
                       "Elimino TUTTE le frasi in cui ricorre la parola \"ciao\" ?"));
  QCOMPARE(question.title, std::string(kProgramDescription));
  QVERIFY(question.icon == MessageIcon::kQuestion);
  QVERIFY(question.buttons == MessageButtons::kYesNo);

  // A "yes" deletes all three sentences that contain "ciao". Only "piove" is left, and it becomes
  // sentence 1, shown with a capital and a full stop.
  if (yes) {
    QCOMPARE(f.display.GetStatus(), std::string("Parola eliminata!"));
    QVERIFY(!f.Knows("ciao"));
    QCOMPARE(SentenceCount(f.brain), 1);
    QCOMPARE(f.Text(1), QStringLiteral("Piove. "));
    QVERIFY(!f.ListedWords().contains("ciao"));
    QVERIFY(f.Words()->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(f.Find<QLineEdit>("tbVal")->text(), QString());
  } else {
    QCOMPARE(f.brain.Vocabulary(), before.Vocabulary());
    QVERIFY(f.brain.Dictionary() == before.Dictionary());
    QVERIFY(f.ListedWords().contains("ciao"));
  }
  // Whatever the answer, focus goes back to the word list.
  QCOMPARE(f.dialog->focusWidget(), static_cast<QWidget*>(f.Words()));
}

// The display runs on_events while it processes pending events. The repainted flag makes the hook
// act only once. The nested paint call must be refused with a single beep, and the busy flag must
// be cleared once the first fill ends.
void FrmOptionsTest::wordListRefusesARefillWhileFilling() {
  Fixture f({"ciao mondo"});
  bool repainted = false;
  // Pending events run inside the fill's busy section; a repaint arriving
  // there must not start a second fill.
  f.display.on_events = [&] {
    if (frmOptions::FillingWords() && !repainted) {
      repainted = true;
      f.dialog->picOptions_Paint(frmOptions::kParole);
    }
  };
  f.ShowPage(frmOptions::kParole);
  QVERIFY(repainted);
  QCOMPARE(f.display.beeps, 1);
  QVERIFY(!frmOptions::FillingWords());
  QCOMPARE(f.ListedWords(), (QStringList{"ciao", "mondo"}));
}

// Both wrap rows go between the first and last page, which makes three pages in all.
void FrmOptionsTest::controlTabSwitchesPagesAndWraps_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<bool>("shift");
  QTest::addColumn<int>("to");
  QTest::newRow("generale next") << int{frmOptions::kGenerale} << false << int{frmOptions::kParole};
  QTest::newRow("frasi next wraps")
      << int{frmOptions::kFrasi} << false << int{frmOptions::kGenerale};
  QTest::newRow("generale back wraps")
      << int{frmOptions::kGenerale} << true << int{frmOptions::kFrasi};
  QTest::newRow("frasi back") << int{frmOptions::kFrasi} << true << int{frmOptions::kParole};
}

// The key is sent to the page's second child widget, not to the tab widget, so the test checks
// that the dialog catches Ctrl+Tab wherever the focus is. value(1) gives null if the page has
// fewer than two children, which the QVERIFY catches.
void FrmOptionsTest::controlTabSwitchesPagesAndWraps() {
  QFETCH(int, from);
  QFETCH(bool, shift);
  QFETCH(int, to);
  Fixture f({"ciao mondo"});
  f.ShowPage(from);
  // Sent to a control of the page: the dialog takes the key before it does.
  QWidget* target = f.Tabs()->currentWidget()->findChildren<QWidget*>().value(1);
  QVERIFY(target);
  const Qt::KeyboardModifiers modifiers =
      shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
  QTest::keyClick(target, shift ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
  QCOMPARE(f.Tabs()->currentIndex(), to);
  // A plain Tab only moves the focus.
  QTest::keyClick(f.Tabs()->currentWidget(), Qt::Key_Tab);
  QCOMPARE(f.Tabs()->currentIndex(), to);
}

// Apply only shows a message, titled "BOQ" with no icon. The dialog stays open and the vocabulary
// is unchanged.
void FrmOptionsTest::applyOnlyShowsItsMessage() {
  Fixture f({"ciao mondo"});
  const Brain before = f.brain;
  f.Find<QPushButton>("cmdApply")->click();
  QCOMPARE(f.display.messages.size(), size_t{1});
  QCOMPARE(f.display.messages[0].text,
           std::string("Per impostare le opzioni senza chiudere la finestra, specificare qui "
                       "il codice di applicazione."));
  QCOMPARE(f.display.messages[0].title, std::string("BOQ"));
  QVERIFY(f.display.messages[0].icon == MessageIcon::kNone);
  QVERIFY(f.dialog->isVisible());
  QCOMPARE(f.brain.Vocabulary(), before.Vocabulary());
}

// The sentences are learned after the dialog exists, so the Sentences page must read the count
// when it is shown. The range is 1 to 12 with a page step of 2, so a page step forward from 1
// lands on 3.
void FrmOptionsTest::browsingShowsTheSentenceAtThePosition() {
  std::vector<std::string> lines;
  for (int i = 1; i <= 12; ++i) lines.push_back("frase numero " + std::to_string(i));
  Fixture f({});
  for (const std::string& line : lines) LearnLine(f.brain, f.display, line);
  f.ShowPage(frmOptions::kFrasi);
  QCOMPARE(f.Bar()->minimum(), 1);
  QCOMPARE(f.Bar()->maximum(), 12);
  QCOMPARE(f.Bar()->singleStep(), 1);
  QCOMPARE(f.Bar()->pageStep(), 2);
  QCOMPARE(f.Bar()->value(), 1);
  QCOMPARE(f.Sentence()->toPlainText(), QStringLiteral("Frase numero 1. "));
  f.Bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(f.Bar()->value(), 3);
  QCOMPARE(f.Sentence()->toPlainText(), f.Text(3));
  f.Bar()->setValue(12);
  QCOMPARE(f.Sentence()->toPlainText(), QStringLiteral("Frase numero 12. "));
}

// The answers are used one per click, in order. A search starts after the current position: from
// sentence 1, the first "gatto" match is sentence 3, even though sentence 1 contains it too.
void FrmOptionsTest::searchRunsForwardWithoutWrapping() {
  Fixture f(kFive);
  f.ShowPage(frmOptions::kFrasi);
  f.display.input_answers = {"gatto", "gatto", "IL", ""};
  QPushButton* search = f.Find<QPushButton>("cbCerca");

  // Checks that the shown sentence follows the new scroll position.
  search->click();  // from 1: the next "gatto" is sentence 3
  QCOMPARE(f.Bar()->value(), 3);
  QCOMPARE(f.Sentence()->toPlainText(), f.Text(3));
  search->click();  // from 3: none further on, and no wrap to 1
  QCOMPARE(f.Bar()->value(), 3);
  // The second box proposes the previous search text, "gatto".
  QCOMPARE(f.display.inputs[1].proposed, std::string("gatto"));
  QCOMPARE(f.display.inputs[1].prompt, std::string("Digitare la sottofrase da cercare."));
  QCOMPARE(f.display.inputs[1].title, std::string(kProgramDescription));
  f.Bar()->setValue(1);
  // From 1, "IL" first matches sentence 2.
  search->click();  // words are found whatever their case
  QCOMPARE(f.Bar()->value(), 2);
  // An empty answer counts as a cancel. It clears LastSearch, so the next box proposes nothing.
  // Failed and cancelled searches show no message at all.
  search->click();  // cancelled: stays, and the next box proposes nothing
  QCOMPARE(f.Bar()->value(), 2);
  QCOMPARE(frmOptions::LastSearch(), std::string());
  search->click();
  QCOMPARE(f.display.inputs.back().proposed, std::string());
  QVERIFY(f.display.messages.empty());
}

// The "changed" row removes sentence 3 and appends the new text at the end, so there are still 5
// sentences. The "duplicate" row removes sentence 3 but appends nothing, because "piove sempre" is
// already sentence 5. "cancelled" and "unchanged" leave the brain as it was.
void FrmOptionsTest::editingThroughTheInputBox_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<int>("sentences");
  QTest::addColumn<QString>("last");
  QTest::newRow("changed") << "il gatto salta" << 5 << "Il gatto salta. ";
  QTest::newRow("duplicate") << "piove sempre" << 4 << "Piove sempre. ";
  QTest::newRow("cancelled") << "" << 5 << "Piove sempre. ";
  QTest::newRow("unchanged") << "Il gatto mangia. " << 5 << "Piove sempre. ";
}

void FrmOptionsTest::editingThroughTheInputBox() {
  QFETCH(QString, answer);
  QFETCH(int, sentences);
  QFETCH(QString, last);
  Fixture f(kFive);
  f.ShowPage(frmOptions::kFrasi);
  f.Bar()->setValue(3);
  f.display.input_answers = {FromQString(answer)};
  f.Find<QPushButton>("cbModifica")->click();

  QCOMPARE(f.display.inputs.size(), size_t{1});
  QCOMPARE(f.display.inputs[0].prompt, std::string("Digitare la frase modificata."));
  // The box proposes the current sentence as the dialog renders it, with a capital and ". ".
  QCOMPARE(f.display.inputs[0].proposed, std::string("Il gatto mangia. "));
  QCOMPARE(SentenceCount(f.brain), sentences);
  QCOMPARE(f.Text(SentenceCount(f.brain)), last);
  // An edit counts as done when the count or the last sentence differs from the start. After such
  // an edit, the bar jumps to the last sentence; otherwise it stays on 3.
  const bool changed = sentences != 5 || last != QStringLiteral("Piove sempre. ");
  QCOMPARE(f.Bar()->value(), changed ? sentences : 3);
  QCOMPARE(f.Bar()->maximum(), sentences);
  QCOMPARE(f.Sentence()->toPlainText(), f.Text(f.Bar()->value()));
  // The duplicate status must have been set in the "duplicate" row, and only in that row.
  QCOMPARE(f.StatusWas("Frase gi\xE0 presente!"),
           QTest::currentDataTag() == QByteArray("duplicate"));
}

// For each row: the typed text, the scripted answer, whether a question is expected, the final
// sentence count and the text left in the box. An empty box or a duplicate removes sentence 3, so
// 4 sentences remain. The same text as before asks nothing. A refused edit keeps the typed text in
// the box.
void FrmOptionsTest::editingInTheTextBox_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<int>("sentences");
  QTest::addColumn<QString>("shown");
  QTest::newRow("confirmed") << "il gatto salta" << true << true << 5 << "Il gatto salta. ";
  QTest::newRow("refused") << "il gatto salta" << false << true << 5 << "il gatto salta";
  QTest::newRow("case only") << "Il GATTO mangia. " << true << true << 5 << "Il gatto mangia.";
  QTest::newRow("unchanged") << "Il gatto mangia. " << true << false << 5 << "Il gatto mangia. ";
  QTest::newRow("duplicate") << "il cane abbaia" << true << true << 4 << "Piove sempre. ";
  QTest::newRow("emptied") << "" << true << true << 4 << "Piove sempre. ";
}

void FrmOptionsTest::editingInTheTextBox() {
  QFETCH(QString, typed);
  QFETCH(bool, yes);
  QFETCH(bool, asked);
  QFETCH(int, sentences);
  QFETCH(QString, shown);
  Fixture f(kFive);
  // Focus only leaves a box in an active window, so the test waits for activation before relying
  // on the Tab key.
  QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
  f.ShowPage(frmOptions::kFrasi);
  f.Bar()->setValue(3);
  f.Sentence()->setFocus(Qt::MouseFocusReason);
  QVERIFY(f.Sentence()->hasFocus());
  f.Sentence()->setPlainText(typed);
  f.display.answers = {yes ? MessageResult::kYes : MessageResult::kNo};
  QTest::keyClick(f.Sentence(), Qt::Key_Tab);  // leaves the box
  QVERIFY(!f.Sentence()->hasFocus());

  QCOMPARE(f.display.messages.size(), size_t{asked ? 1u : 0u});
  if (asked) {
    QCOMPARE(f.display.messages[0].text, std::string("Si conferma la modifica della frase?"));
    QCOMPARE(f.display.messages[0].title, std::string("BOQ"));
  }
  QCOMPARE(SentenceCount(f.brain), sentences);
  QCOMPARE(f.Sentence()->toPlainText(), shown);
  // The bar moves to the last sentence only when the question was asked and answered "yes".
  const bool edited = asked && yes;
  QCOMPARE(f.Bar()->value(), edited ? sentences : 3);
  QCOMPARE(f.Bar()->maximum(), sentences);
  if (edited)
    QVERIFY(!f.brain.Vocabulary().empty() && f.Text(3) != QStringLiteral("Il gatto mangia. "));
}

// The sentence is edited, then Delete is clicked. The focus leaving the box triggers the edit
// question, which uses the click, so only the first "yes" is spent. The second click then deletes,
// using the second "yes".
void FrmOptionsTest::clickThatLeavesAnEditedBoxOnlyConfirms() {
  Fixture f(kFive);
  QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
  f.ShowPage(frmOptions::kFrasi);
  f.Sentence()->setFocus(Qt::MouseFocusReason);
  f.Sentence()->setPlainText("il gatto salta");
  f.display.answers = {MessageResult::kYes, MessageResult::kYes};
  QPushButton* remove = f.Find<QPushButton>("cbElimina");
  QTest::mouseClick(remove, Qt::LeftButton);
  // The click was spent on the question; the new last sentence stays.
  QCOMPARE(f.display.messages.size(), size_t{1});
  QCOMPARE(SentenceCount(f.brain), 5);
  QCOMPARE(f.Text(5), QStringLiteral("Il gatto salta. "));
  QTest::mouseClick(remove, Qt::LeftButton);
  QCOMPARE(f.display.messages.size(), size_t{2});
  QCOMPARE(SentenceCount(f.brain), 4);
}

// Adds distinct words until the dictionary reaches kMaxWordIndex, so the new word "parla" cannot
// be entered.
void FrmOptionsTest::editRefusedByAFullDictionaryKeepsTheSentence() {
  Fixture f(kFive);
  for (int32_t i = f.brain.Dictionary().High(); i < kMaxWordIndex; ++i)
    f.brain.AppendWord("w" + std::to_string(i));
  const std::string vocabulary = f.brain.Vocabulary();
  f.ShowPage(frmOptions::kFrasi);
  f.Bar()->setValue(3);
  f.display.input_answers = {"il gatto parla"};
  f.Find<QPushButton>("cbModifica")->click();
  // The edit is refused with "Dizionario pieno!". The vocabulary, the position and the shown
  // sentence all stay as they were.
  QCOMPARE(f.display.messages.back().text, std::string("Dizionario pieno!"));
  QCOMPARE(f.brain.Vocabulary(), vocabulary);
  QCOMPARE(f.Bar()->value(), 3);
  QCOMPARE(f.Sentence()->toPlainText(), QStringLiteral("Il gatto mangia. "));
}

// After a deletion the position stays put unless it is past the new end. Deleting sentence 1 shows
// the former sentence 2. Deleting sentence 3 shows the former 4. Deleting sentence 5 moves back to
// 4. Answering "no" changes nothing.
void FrmOptionsTest::deletingSentencesKeepsAValidPosition_data() {
  QTest::addColumn<int>("position");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<int>("after");
  QTest::addColumn<QString>("shown");
  QTest::newRow("first") << 1 << true << 1 << "Il cane abbaia. ";
  QTest::newRow("middle") << 3 << true << 3 << "La casa grande. ";
  QTest::newRow("last") << 5 << true << 4 << "La casa grande. ";
  QTest::newRow("no") << 5 << false << 5 << "Piove sempre. ";
}

void FrmOptionsTest::deletingSentencesKeepsAValidPosition() {
  QFETCH(int, position);
  QFETCH(bool, yes);
  QFETCH(int, after);
  QFETCH(QString, shown);
  Fixture f(kFive);
  f.ShowPage(frmOptions::kFrasi);
  f.Bar()->setValue(position);
  const QString text = f.Text(position);
  f.display.answers = {yes ? MessageResult::kYes : MessageResult::kNo};
  f.Find<QPushButton>("cbElimina")->click();

  QCOMPARE(f.display.messages.size(), size_t{1});
  // The question quotes the sentence exactly as Text renders it.
  QCOMPARE(ToQString(f.display.messages[0].text),
           QStringLiteral("Eliminazione frase \"") + text + QStringLiteral("\"?"));
  QCOMPARE(f.display.messages[0].title, std::string("BOQ"));
  QCOMPARE(SentenceCount(f.brain), yes ? 4 : 5);
  QCOMPARE(f.Bar()->maximum(), yes ? 4 : 5);
  QCOMPARE(f.Bar()->value(), after);
  QCOMPARE(f.Sentence()->toPlainText(), shown);
}

// Deleting the only sentence sets the bar to 0. The page then shows the empty rendering ". ".
void FrmOptionsTest::deletingTheOnlySentenceLeavesEmptyPage() {
  Fixture f({"ciao mondo"});
  f.ShowPage(frmOptions::kFrasi);
  QCOMPARE(f.Sentence()->toPlainText(), QStringLiteral("Ciao mondo. "));
  f.display.answers = {MessageResult::kYes};
  f.Find<QPushButton>("cbElimina")->click();
  QCOMPARE(SentenceCount(f.brain), 0);
  QCOMPARE(f.Bar()->value(), 0);
  QCOMPARE(f.Sentence()->toPlainText(), QStringLiteral(". "));
  // The core says the vocabulary is now empty.
  QCOMPARE(f.display.messages.back().text, std::string("Vocabolario vuoto!"));
  // A sentence typed into the empty page is learned as the first one.
  f.display.input_answers = {"di nuovo qui"};
  // On the empty page, Modify learns the typed sentence as sentence 1 and moves the bar to it.
  f.Find<QPushButton>("cbModifica")->click();
  QCOMPARE(SentenceCount(f.brain), 1);
  QCOMPARE(f.Bar()->value(), 1);
  QCOMPARE(f.Sentence()->toPlainText(), QStringLiteral("Di nuovo qui. "));
}

// QTEST_MAIN builds the QApplication and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FrmOptionsTest)
#include "frm_options_test.moc"

void FrmOptionsTest::everyPageWorksFromTheKeyboard_data() {
  QTest::addColumn<int>("page");
  // The page's controls that Tab must reach, besides the tabs and the buttons.
  QTest::addColumn<QStringList>("controls");
  // The General page has no tab stops of its own, only the tabs and the dialog buttons.
  QTest::newRow("Generale") << int(frmOptions::kGenerale) << QStringList{};
  QTest::newRow("Parole") << int(frmOptions::kParole) << QStringList{"lbParole", "cbDelete"};
  QTest::newRow("Frasi") << int(frmOptions::kFrasi)
                         << QStringList{"tbFrase", "hsb", "cbModifica", "cbCerca", "cbElimina"};
}

// The tab bar must actually hold the focus before the Tab round starts, so the test waits for it.
void FrmOptionsTest::everyPageWorksFromTheKeyboard() {
  QFETCH(int, page);
  QFETCH(QStringList, controls);
  Fixture f(kFive);
  f.ShowPage(page);
  f.dialog->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
  f.Tabs()->tabBar()->setFocus();
  QTRY_VERIFY(f.Tabs()->tabBar()->hasFocus());

  // One round of Tab visits every control of the page and the buttons, each
  // once, and comes back to the tabs.
  QStringList visited;
  // The loop is capped at 12 presses, so a focus cycle that never returns to the tab bar ends
  // instead of looping forever. The final comparison then fails.
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    if (focus == f.Tabs()->tabBar()) break;
    visited << focus->objectName();
  }
  // The expected order is the page's controls first, then OK, Cancel and Apply, each visited once.
  QCOMPARE(visited, controls + QStringList({"cmdOK", "cmdCancel", "cmdApply"}));

  // Every control says what it is.
  for (QWidget* widget : f.dialog->findChildren<QWidget*>()) {
    // Only visible widgets reachable with Tab are checked. The failure message is the widget's
    // object name.
    if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus)) continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(),
             qPrintable(widget->objectName()));
  }
  // Ctrl+Tab reaches the next page from any control.
  QTest::keyClick(f.Find<QPushButton>("cmdOK"), Qt::Key_Tab, Qt::ControlModifier);
  // Ctrl+Tab is sent from the OK button, outside any page. (page + 1) % 3 wraps from the last page
  // back to the first.
  QCOMPARE(f.Tabs()->currentIndex(), (page + 1) % 3);
}
