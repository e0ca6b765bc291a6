#include "ui/frm_options.h"

#include <QCollator>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "brain/display.h"
#include "brain/forgetting.h"
#include "brain/learning.h"
#include "brain/code_text.h"
#include "brain/tokenizer.h"
#include "brain/sentence_edit.h"
#include "ui/program_info.h"
#include "ui/qt_text.h"

namespace boq {

namespace {

// The word list's fill guard and the last search text outlive the dialog.
bool filling_words = false;
std::string last_search;

// The dialog was designed in twips; 15 twips make a pixel at 96 dpi.
constexpr int Px(int twips) { return (twips + 7) / 15; }

constexpr int kWindowWidth = 6150;
constexpr int kWindowHeight = 5040;
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;
constexpr int kSmallButtonWidth = 975;
constexpr int kStatBoxWidth = 1215;

const char* const kApplyMessage =
    "Per impostare le opzioni senza chiudere la finestra, specificare qui il codice di "
    "applicazione.";
const char* const kConfirmEdit = "Si conferma la modifica della frase?";
const char* const kEditPrompt = "Digitare la frase modificata.";
const char* const kSearchPrompt = "Digitare la sottofrase da cercare.";

// Fixedsys where the system has it, else the system's fixed-pitch font.
QFont FixedFont() {
  QFont font(QStringLiteral("Fixedsys"), 9);
  font.setStyleHint(QFont::TypeWriter);
  if (QFontInfo(font).family() == QLatin1String("Fixedsys")) return font;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(9);
  return fixed;
}

// A statistics row: its label and a right-aligned read-only number box.
QLineEdit* AddStatRow(QGridLayout* grid, int row, int column, const QString& label,
                      const QString& name, const QString& tooltip) {
  auto* caption = new QLabel(label);
  auto* box = new QLineEdit;
  box->setObjectName(name);
  box->setReadOnly(true);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->setFixedWidth(Px(kStatBoxWidth));
  box->setFocusPolicy(Qt::ClickFocus);
  // Read-only numbers sit on the window colour, as the rest of the frame.
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  box->setPalette(palette);
  if (!tooltip.isEmpty()) {
    caption->setToolTip(tooltip);
    box->setToolTip(tooltip);
  }
  caption->setBuddy(box);
  grid->addWidget(caption, row, column);
  grid->addWidget(box, row, column + 1);
  return box;
}

QPushButton* MakeButton(const QString& text, const QString& name, int width_twips) {
  auto* button = new QPushButton(text);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setMinimumSize(Px(width_twips), Px(kButtonHeight));
  return button;
}

// A page: one frame captioned "Vocabolario" that holds the page's controls.
QGroupBox* AddFrame(QWidget* page) {
  auto* frame = new QGroupBox(QStringLiteral("Vocabolario"));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(Px(90), Px(60), Px(90), Px(60));
  layout->addWidget(frame);
  return frame;
}

void SortWords(QStringList& words) {
  QCollator collator{QLocale(QLocale::Italian, QLocale::Italy)};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::sort(words.begin(), words.end(), collator);
}

}  // namespace

frmOptions::frmOptions(Brain& brain, Display& display, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      brain_(brain),
      display_(display) {
  setWindowTitle(QStringLiteral("Opzioni"));
  setModal(true);

  tbsOptions_ = new QTabWidget;
  tbsOptions_->setObjectName(QStringLiteral("tbsOptions"));
  tbsOptions_->addTab(CreateGeneralPage(), QStringLiteral("&Generale"));
  tbsOptions_->addTab(CreateWordsPage(), QStringLiteral("&Parole"));
  tbsOptions_->addTab(CreateSentencesPage(), QStringLiteral("&Frasi"));
  tbsOptions_->setCurrentIndex(kGenerale);
  connect(tbsOptions_, &QTabWidget::currentChanged, this, &frmOptions::tbsOptions_Click);
  CreateButtons();

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK_);
  buttons->addWidget(cmdCancel_);
  buttons->addWidget(cmdApply_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Px(105), Px(120), Px(150), Px(150));
  layout->addWidget(tbsOptions_);
  layout->addLayout(buttons);
  setFixedSize(Px(kWindowWidth), Px(kWindowHeight));

  // What a screen reader says for each control without a caption of its own.
  const std::pair<QWidget*, const char16_t*> names[] = {
      {tbsOptions_, u"Pagine delle opzioni"}, {tbParole_, u"Parole nel dizionario"},
      {tbFrasi_, u"Frasi nel vocabolario"},   {tbDim_, u"Dimensione del vocabolario, in byte"},
      {lbParole_, u"Elenco delle parole"},    {tbVal_, u"Peso della parola"},
      {tbOcc_, u"Occorrenze della parola"},   {tbFrase_, u"Frase"},
      {hsb_, u"Numero della frase"},
  };
  for (const auto& [widget, name] : names) widget->setAccessibleName(QString::fromUtf16(name));

  // The dialog sees every key and every focus change before its controls do.
  installEventFilter(this);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
}

bool frmOptions::FillingWords() { return filling_words; }

const std::string& frmOptions::LastSearch() { return last_search; }

QWidget* frmOptions::CreateGeneralPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("picOptions0"));
  auto* frame = new QGroupBox(QStringLiteral("Vocabolario"));
  frame->setFixedSize(Px(2520), Px(2025));
  auto* page_layout = new QVBoxLayout(page);
  page_layout->setContentsMargins(Px(208), Px(240), 0, 0);
  page_layout->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignTop);

  auto* grid = new QGridLayout(frame);
  grid->setVerticalSpacing(Px(180));
  tbParole_ = AddStatRow(grid, 0, 0, QStringLiteral("Parole:"), QStringLiteral("tbParole"),
                         QStringLiteral("Numero di parole nel dizionario"));
  tbFrasi_ = AddStatRow(grid, 1, 0, QStringLiteral("Frasi:"), QStringLiteral("tbFrasi"),
                        QStringLiteral("Numero di frasi nel vocabolario"));
  tbDim_ = AddStatRow(grid, 2, 0, QStringLiteral("Dim.:"), QStringLiteral("tbDim"),
                      QStringLiteral("Dimensione del vocabolario, in bytes"));
  grid->setRowStretch(3, 1);
  return page;
}

QWidget* frmOptions::CreateWordsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("picOptions1"));
  QGroupBox* frame = AddFrame(page);

  words_ = new QStringListModel(this);
  lbParole_ = new QListView;
  lbParole_->setObjectName(QStringLiteral("lbParole"));
  lbParole_->setFont(FixedFont());
  lbParole_->setModel(words_);
  lbParole_->setUniformItemSizes(true);
  lbParole_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbParole_->setSelectionMode(QAbstractItemView::SingleSelection);
  lbParole_->setMinimumWidth(Px(2415));
  connect(lbParole_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &frmOptions::lbParole_Click);

  cbDelete_ = MakeButton(QStringLiteral("&Elimina"), QStringLiteral("cbDelete"), 1215);
  connect(cbDelete_, &QPushButton::clicked, this, &frmOptions::cbDelete_Click);

  auto* stats = new QGridLayout;
  stats->setVerticalSpacing(Px(180));
  stats->setHorizontalSpacing(Px(120));
  tbVal_ = AddStatRow(stats, 0, 0, QStringLiteral("Val.:"), QStringLiteral("tbVal"), QString());
  tbOcc_ = AddStatRow(stats, 1, 0, QStringLiteral("Occ.:"), QStringLiteral("tbOcc"),
                      QStringLiteral("Numero di occorrenze della parola nel vocabolario"));
  stats->setRowStretch(2, 1);

  auto* grid = new QGridLayout(frame);
  grid->addWidget(lbParole_, 0, 0);
  grid->addLayout(stats, 0, 1);
  grid->addWidget(cbDelete_, 1, 0, Qt::AlignLeft);
  grid->setColumnStretch(0, 1);
  grid->setHorizontalSpacing(Px(180));
  return page;
}

QWidget* frmOptions::CreateSentencesPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("picOptions2"));
  QGroupBox* frame = AddFrame(page);

  tbFrase_ = new QPlainTextEdit(QStringLiteral("tbFrasi"));
  tbFrase_->setObjectName(QStringLiteral("tbFrase"));
  tbFrase_->setFont(FixedFont());
  tbFrase_->setTabChangesFocus(true);
  QPalette palette = tbFrase_->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  tbFrase_->setPalette(palette);

  // Position 0 lies below the range the first fill sets, so that fill always
  // counts as a move and shows sentence 1.
  hsb_ = new QScrollBar(Qt::Horizontal);
  hsb_->setObjectName(QStringLiteral("hsb"));
  hsb_->setRange(0, 0);
  hsb_->setValue(0);
  // Clicking the bar takes the focus, so an edit of the sentence is confirmed first.
  hsb_->setFocusPolicy(Qt::StrongFocus);
  connect(hsb_, &QScrollBar::valueChanged, this, &frmOptions::hsb_Change);

  cbModifica_ =
      MakeButton(QStringLiteral("M&odifica"), QStringLiteral("cbModifica"), kSmallButtonWidth);
  cbCerca_ = MakeButton(QStringLiteral("&Cerca..."), QStringLiteral("cbCerca"), kSmallButtonWidth);
  cbElimina_ =
      MakeButton(QStringLiteral("&Elimina"), QStringLiteral("cbElimina"), kSmallButtonWidth);
  connect(cbModifica_, &QPushButton::clicked, this, &frmOptions::cbModifica_Click);
  connect(cbCerca_, &QPushButton::clicked, this, &frmOptions::cbCerca_Click);
  connect(cbElimina_, &QPushButton::clicked, this, &frmOptions::cbElimina_Click);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cbModifica_);
  buttons->addWidget(cbCerca_);
  buttons->addWidget(cbElimina_);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(frame);
  layout->addWidget(tbFrase_, 1);
  layout->addWidget(hsb_);
  layout->addLayout(buttons);
  return page;
}

void frmOptions::CreateButtons() {
  cmdOK_ = MakeButton(QStringLiteral("OK"), QStringLiteral("cmdOK"), kButtonWidth);
  cmdCancel_ = MakeButton(QStringLiteral("Annulla"), QStringLiteral("cmdCancel"), kButtonWidth);
  cmdApply_ = MakeButton(QStringLiteral("Applica"), QStringLiteral("cmdApply"), kButtonWidth);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
  // Esc rejects the dialog as well, like this button.
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdApply_, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
}

// Opening: the visible page is filled before the user sees it, once per opening.
void frmOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_) {
    picOptions_Paint(tbsOptions_->currentIndex());
    activated_ = true;
  }
}

void frmOptions::done(int result) {
  closing_ = true;
  activated_ = false;
  QDialog::done(result);
  closing_ = false;
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (Form_KeyDown(key->key(), key->modifiers())) return true;
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (swallow_press_) {
        swallow_press_ = false;
        return true;
      }
      break;
    case QEvent::FocusOut:
      if (watched == tbFrase_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window taking over (a message box, another program) is not
        // leaving the box; neither is the dialog closing.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !closing_ &&
            isVisible()) {
          tbFrase_LostFocus(reason == Qt::MouseFocusReason);
        }
      }
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

bool frmOptions::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (!(modifiers & Qt::ControlModifier)) return false;
  bool backwards = modifiers & Qt::ShiftModifier;
  // Shift+Tab arrives as Backtab on most platforms.
  if (key == Qt::Key_Backtab) {
    backwards = true;
  } else if (key != Qt::Key_Tab) {
    return false;
  }
  const int count = tbsOptions_->count();
  const int current = tbsOptions_->currentIndex();
  tbsOptions_->setCurrentIndex(backwards ? (current + count - 1) % count : (current + 1) % count);
  return true;
}

void frmOptions::tbsOptions_Click(int index) {
  if (isVisible()) picOptions_Paint(index);
}

void frmOptions::cmdApply_Click() {
  display_.ShowMessage(kApplyMessage, kAppTitle, MessageIcon::kNone, MessageButtons::kOk);
}

void frmOptions::picOptions_Paint(int index) {
  display_.BusyOn();
  switch (index) {
    case kGenerale:
      FillGeneral();
      break;
    case kParole:
      FillWords();
      break;
    case kFrasi:
      SetSentenceRange();
      break;
    default:
      break;
  }
  display_.BusyOff();
}

// "&Generale" -------------------------------------------------------------

void frmOptions::FillGeneral() {
  tbParole_->setText(QString::number(brain_.Dictionary().High()));
  tbFrasi_->setText(QString::number(SentenceCount(brain_)));
  tbDim_->setText(QString::number(brain_.Vocabulary().size()));
}

// "&Parole" ---------------------------------------------------------------

// The list is rebuilt from the Dictionary in one batch: one sort, one model
// reset, so a full Dictionary of 32767 words fills in a moment.
void frmOptions::FillWords() {
  if (filling_words) {
    display_.Beep();
    return;
  }
  filling_words = true;
  words_->setStringList({});
  display_.BusyOn();
  const BoundedArray<DictEntry>& dictionary = brain_.Dictionary();
  QStringList words;
  words.reserve(dictionary.Count());
  for (const DictEntry& entry : dictionary.Items()) words.append(ToQString(entry.Word));
  SortWords(words);
  words_->setStringList(words);
  lbParole_Click();  // a rebuilt list has nothing selected
  display_.BusyOff();
  lbParole_->setFocus();
  filling_words = false;
}

// The item's text is a Word of the Dictionary: it is looked up as it stands.
// Tokenizing it again could enter a new word (an upper-case word of an old
// file) or give no code at all (the empty entry).
bool frmOptions::SelectedWord(int& row, std::string& word, WordCode& code) const {
  const QModelIndexList selected = lbParole_->selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return false;
  row = selected.front().row();
  word = FromQString(selected.front().data().toString());
  const std::optional<WordCode> found = FindDictionaryWord(brain_, word);
  if (!found) return false;
  code = *found;
  return true;
}

void frmOptions::lbParole_Click() {
  int row = 0;
  std::string word;
  WordCode code = 0;
  if (!SelectedWord(row, word, code)) {
    tbVal_->clear();
    tbOcc_->clear();
    return;
  }
  tbVal_->setText(QString::number(brain_.Weight(code)));
  tbOcc_->setText(QString::number(WordOccurrences(brain_, code)));
}

void frmOptions::cbDelete_Click() {
  int row = 0;
  std::string word;
  WordCode code = 0;
  if (SelectedWord(row, word, code)) {
    const int32_t count = WordOccurrences(brain_, code);
    bool agreed = count == 0;
    if (!agreed) {
      const std::string question = "Non posso cancellare \"" + word + "\", ricorre " +
                                   std::to_string(count) +
                                   " volte nel vocabolario!\n"
                                   "Elimino TUTTE le frasi in cui ricorre la parola \"" +
                                   word + "\" ?";
      agreed = display_.ShowMessage(question, kProgramDescription, MessageIcon::kQuestion,
                                    MessageButtons::kYesNo) == MessageResult::kYes;
    }
    if (agreed && DeleteWordAndSentences(brain_, display_, code)) {
      // The list is built anew, with nothing selected.
      FillWords();
    }
  }
  lbParole_->setFocus();
}

// "&Frasi" ----------------------------------------------------------------

// Moving the range moves an out-of-range position to its nearest end, which
// shows that sentence. With no sentence the range is 0 to 0 and the box
// shows the text of no sentence, ". ".
void frmOptions::SetSentenceRange() {
  const int32_t count = SentenceCount(brain_);
  if (count < 1) {
    hsb_->setRange(0, 0);
    tbFrase_->setPlainText(ToQString(SentenceText(brain_, display_, 0)));
  } else {
    hsb_->setRange(1, count);
  }
  hsb_->setSingleStep(1);
  hsb_->setPageStep(count / 10 + 1);
}

bool frmOptions::HasSentenceAt(int position) const {
  return position >= 1 && position <= SentenceCount(brain_);
}

void frmOptions::hsb_Change(int value) {
  tbFrase_->setPlainText(ToQString(SentenceText(brain_, display_, static_cast<int16_t>(value))));
}

void frmOptions::ShowSentence(int position) {
  hsb_->setValue(position);
  hsb_Change(hsb_->value());
}

void frmOptions::tbFrase_LostFocus(bool by_mouse) {
  if (asking_edit_) return;
  const int position = hsb_->value();
  const std::string text = FromQString(tbFrase_->toPlainText());
  if (text == SentenceText(brain_, display_, static_cast<int16_t>(position))) return;
  asking_edit_ = true;
  const MessageResult answer =
      display_.ShowMessage(kConfirmEdit, kAppTitle, MessageIcon::kQuestion, MessageButtons::kYesNo);
  asking_edit_ = false;
  // The click that left the box stays unanswered: its release went to the
  // question, and its button would act on a brain the answer may have changed.
  // The press follows at once; anything later is a new click.
  if (by_mouse) {
    swallow_press_ = true;
    QTimer::singleShot(0, this, [this] { swallow_press_ = false; });
  }
  if (answer == MessageResult::kYes) ReplaceShownSentence(position, text);
}

void frmOptions::ReplaceShownSentence(int position, const std::string& text) {
  // A refused line ("Dizionario pieno!") keeps the old sentence on show.
  if (!ReplaceSentence(brain_, display_, position, text)) return;
  picOptions_Paint(kFrasi);
  ShowSentence(SentenceCount(brain_));
}

void frmOptions::cbModifica_Click() {
  const int position = hsb_->value();
  const std::string proposed = SentenceText(brain_, display_, static_cast<int16_t>(position));
  const std::string answer = display_.InputSentenceBox(kEditPrompt, kProgramDescription, proposed);
  if (answer.empty() || answer == proposed) return;
  ReplaceShownSentence(position, answer);
}

void frmOptions::cbCerca_Click() {
  last_search = display_.InputBox(kSearchPrompt, kProgramDescription, last_search);
  // Forward from the sentence after the shown one, without wrapping around.
  const int16_t found =
      FindSentenceWithText(brain_, display_, last_search, std::max(hsb_->value(), 0) + 1);
  if (found != 0) hsb_->setValue(found);
}

void frmOptions::cbElimina_Click() {
  const int position = hsb_->value();
  if (!HasSentenceAt(position)) return;
  const std::string text = SentenceText(brain_, display_, static_cast<int16_t>(position));
  if (display_.ShowMessage("Eliminazione frase \"" + text + "\"?", kAppTitle,
                           MessageIcon::kQuestion, MessageButtons::kYesNo) != MessageResult::kYes) {
    return;
  }
  DeleteSentence(brain_, display_, static_cast<int16_t>(position));
  picOptions_Paint(kFrasi);
  ShowSentence(std::min<int>(position, SentenceCount(brain_)));
}

}  // namespace boq
