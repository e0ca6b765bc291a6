// The options dialog and boq-cli change the brain through the same core
// functions: the same operations, done in the dialog and saved, or done by
// the built boq-cli, leave the same vocabulary file byte for byte.

#include <QApplication>
// Qt and the standard library.
#include <QAbstractItemModel>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "brain/brain.h"
#include "headless_display.h"
#include "brain/learning.h"
#include "files/vocabulary_file.h"
#include "ui/frm_main.h"
#include "ui/frm_options.h"
#include "ui/qt_text.h"

using namespace boq;

namespace {

// Reads the file as raw bytes so the check after each step compares the two files byte for byte; a
// file that cannot be opened gives an empty string, which the non-empty check then rejects.
std::string ReadBytes(const QString& path) {
  std::ifstream in(ToPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The dialog open on brain, its questions answered by display.
struct Dialog {
  // The dialog is shown as soon as it is built and, being a member, is destroyed with this Dialog,
  // so the dialog lives exactly as long as one step's scope.
  Dialog(Brain& brain, HeadlessDisplay& display) : options(brain, display) { options.show(); }

  // Looks a control up by object name; a missing name stops the whole run through qFatal instead
  // of returning a null pointer for the step to dereference.
  template <typename T>
  T* Find(const char* name) {
    T* widget = options.findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no control %s", name);
    return widget;
  }
  // Switches to the tab the step works on before its controls are used.
  void ShowPage(int page) { Find<QTabWidget>("tbsOptions")->setCurrentIndex(page); }
  // Selects word in the Parole list; false when it is not listed.
  bool SelectWord(const char* word) {
    QListView* list = Find<QListView>("lbParole");
    const QAbstractItemModel* model = list->model();
    // Scans column 0 of the list model for an exact text match; the row made current here is the
    // one the later button click is expected to act on.
    for (int row = 0; row < model->rowCount(); ++row) {
      if (model->index(row, 0).data().toString() == QString::fromLatin1(word)) {
        list->setCurrentIndex(model->index(row, 0));
        return true;
      }
    }
    return false;
  }

  frmOptions options;
};

}  // namespace

class OptionsCliParityTest : public QObject {
  Q_OBJECT

 private slots:
  void sameOperationsGiveTheSameFile();
};

// Both sides start from the same bytes: window.boq is saved once and copied to cli.boq; each step
// is then done in the dialog and saved, done again by boq-cli on cli.boq, and the files must
// match, so the steps build on one another.
void OptionsCliParityTest::sameOperationsGiveTheSameFile() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString window_file = dir.filePath(QStringLiteral("window.boq"));
  const QString cli_file = dir.filePath(QStringLiteral("cli.boq"));

  HeadlessDisplay display;
  Brain brain;
  ResetBrain(brain, display);
  // Seven sentences, three of them with "gatto".
  for (const char* line : {"il gatto dorme", "il cane abbaia", "il gatto mangia", "la casa grande",
                           "piove sempre", "il cane e il gatto giocano", "domani forse piove"}) {
    QVERIFY(LearnLine(brain, display, line));
  }
  QVERIFY(fSave(brain, display, ToPath(window_file)).ok());
  // A copy rather than a second save, so any difference can come only from the steps.
  QVERIFY(QFile::copy(window_file, cli_file));

  struct Step {
    const char* name;
    QStringList cli;  // after "boq-cli COMMAND cli.boq"
    std::function<void(Dialog&)> in_dialog;
  };
  // Order matters: the sentence numbers in later steps refer to the brain as the earlier steps
  // left it.
  const Step steps[] = {
      // Three sentences hold "gatto"; the question is answered Yes.
      {"forget",
       {QStringLiteral("forget"), cli_file, QStringLiteral("gatto")},
       [&](Dialog& d) {
         d.ShowPage(frmOptions::kParole);
         QVERIFY(d.SelectWord("gatto"));
         // Answers are queued before the click; the check after the dialog closes requires every
         // queued answer to have been used, so a click that asked nothing fails.
         display.answers = {MessageResult::kYes};
         d.Find<QPushButton>("cbDelete")->click();
       }},
      {"delete-sentence",
       {QStringLiteral("delete-sentence"), cli_file, QStringLiteral("2")},
       [&](Dialog& d) {
         d.ShowPage(frmOptions::kFrasi);
         // The scroll bar position is paired with the sentence number given to boq-cli.
         d.Find<QScrollBar>("hsb")->setValue(2);
         display.answers = {MessageResult::kYes};
         d.Find<QPushButton>("cbElimina")->click();
       }},
      {"edit-sentence",
       {QStringLiteral("edit-sentence"), cli_file, QStringLiteral("1"),
        QStringLiteral("il cane salta nel prato")},
       [&](Dialog& d) {
         d.ShowPage(frmOptions::kFrasi);
         d.Find<QScrollBar>("hsb")->setValue(1);
         // The text the edit asks for comes from input_answers rather than answers.
         display.input_answers = {"il cane salta nel prato"};
         d.Find<QPushButton>("cbModifica")->click();
       }},
      // Already a sentence: the old one goes all the same.
      {"edit-sentence to a sentence already there",
       {QStringLiteral("edit-sentence"), cli_file, QStringLiteral("1"),
        QStringLiteral("domani forse piove")},
       [&](Dialog& d) {
         d.ShowPage(frmOptions::kFrasi);
         d.Find<QScrollBar>("hsb")->setValue(1);
         display.input_answers = {"domani forse piove"};
         d.Find<QPushButton>("cbModifica")->click();
       }},
  };
  for (const Step& step : steps) {
    const QByteArray name(step.name);
    {
      // The inner block closes the dialog before Salva, as a user would.
      Dialog dialog(brain, display);
      step.in_dialog(dialog);
    }
    QVERIFY2(display.answers.empty() && display.input_answers.empty(), name.constData());
    // Salva after closing the dialog.
    QVERIFY2(fSave(brain, display, ToPath(window_file)).ok(), name.constData());

    QProcess cli;
    // BOQ_CLI names the built boq-cli, passed in from the build.
    cli.start(QStringLiteral(BOQ_CLI), step.cli);
    QVERIFY2(cli.waitForFinished(30000), name.constData());
    QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0,
             (name + ": " + cli.readAllStandardError()).constData());

    const std::string window_bytes = ReadBytes(window_file);
    QVERIFY2(window_bytes == ReadBytes(cli_file), name.constData());
    QVERIFY2(!window_bytes.empty(), name.constData());
  }
  // 7 sentences, minus 3 forgotten with "gatto", is 4; deleting one gives 3; the first edit
  // replaces one and keeps 3; the second edit's text is already present, so only the old one goes
  // and 2 remain.
  QCOMPARE(SentenceCount(brain), 2);
}

QTEST_MAIN(OptionsCliParityTest)
#include "options_cli_parity_test.moc"
