#include "ui/qt_display.h"

#include <QApplication>
// Qt and the standard library.
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "text/keyword_span.h"
#include "ui/qt_text.h"

namespace boq {

namespace {

QColor ToQColor(Colour colour) { return QColor(colour.r, colour.g, colour.b); }

Colour ToColour(const QColor& colour) {
  return Colour{static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                static_cast<uint8_t>(colour.blue())};
}

// Calls back when the watched widget changes its size.
class CallOnResize : public QObject {
 public:
  CallOnResize(QObject* parent, std::function<void()> call)
      : QObject(parent), call_(std::move(call)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) call_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> call_;
};

// Whether every character of [from, to) in document already has the colour
// of mark, so that merging mark there would change nothing.
bool HasColourOf(const QTextDocument& document, int from, int to, const QTextCharFormat& mark) {
  const QVariant colour = mark.property(QTextFormat::ForegroundBrush);
  for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
       block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int start = fragment.position();
      if (start + fragment.length() <= from || start >= to) continue;
      if (fragment.charFormat().property(QTextFormat::ForegroundBrush) != colour) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<ColouredText> DialogueRuns(const QTextDocument& document) {
  std::vector<ColouredText> runs;
  auto add = [&runs](const QString& text, Colour colour) {
    std::string bytes = FromQString(text);
    if (bytes.empty()) return;
    if (!runs.empty() && runs.back().colour == colour) {
      runs.back().text += bytes;
    } else {
      runs.push_back({std::move(bytes), colour});
    }
  };
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.isValid()) {
        add(fragment.text(), ToColour(fragment.charFormat().foreground().color()));
      }
    }
    // The line feed keeps the colour of the text before it.
    if (block.next().isValid())
      add(QStringLiteral("\n"), runs.empty() ? Colour{} : runs.back().colour);
  }
  return runs;
}

QtDisplay::~QtDisplay() {
  if (busy_cursor_) QApplication::restoreOverrideCursor();
}

void QtDisplay::ShowOn(const Widgets& widgets) {
  w_ = widgets;
  // Lines that come into view show the keywords marked while they were out
  // of it.
  QObject::connect(w_.dialogue->verticalScrollBar(), &QScrollBar::valueChanged, w_.window,
                   [this] { MarkVisibleLines(); });
  w_.dialogue->viewport()->installEventFilter(
      new CallOnResize(w_.dialogue->viewport(), [this] { MarkVisibleLines(); }));
  clock_ = new QTimer(w_.window);
  QObject::connect(clock_, &QTimer::timeout, w_.window, [this] { UpdateClock(); });
  clock_->start(1000);
  UpdateClock();
}

void QtDisplay::UpdateClock() {
  w_.date_panel->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  if (!panel_shows_text_)
    w_.time_panel->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
}

void QtDisplay::SetStatus(const std::string& text) {
  status_text_ = text;
  // Shown at once, also while a long computation processes no events; an
  // answer or an import sets thousands of texts, so the panel takes a new
  // text and is painted at most fifty times a second, which the eye cannot
  // tell apart. The last text reaches the panel as soon as events run again.
  if (!status_painted_.isValid() || status_painted_.elapsed() >= kRefreshMilliseconds) {
    ShowStatusText();
    w_.status_panel->repaint();
    status_painted_.start();
  } else if (!status_pending_) {
    status_pending_ = true;
    QTimer::singleShot(0, w_.window, [this] {
      if (status_pending_) ShowStatusText();
    });
  }
}

void QtDisplay::ShowStatusText() {
  status_pending_ = false;
  w_.status_panel->setText(ToQString(status_text_));
  w_.status_panel->setToolTip(w_.status_panel->text());
}

std::string QtDisplay::GetStatus() const { return status_text_; }

void QtDisplay::ShowPanelText(const std::string& text) {
  panel_shows_text_ = true;
  w_.time_panel->setText(ToQString(text));
  w_.time_panel->repaint();
}

void QtDisplay::ShowPanelTime() {
  panel_shows_text_ = false;
  UpdateClock();
  w_.time_panel->repaint();
}

MessageResult QtDisplay::ShowMessage(const std::string& text, const std::string& title,
                                     MessageIcon icon, MessageButtons buttons) {
  FlushDialogue();
  QMessageBox box(DialogParent());
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setWindowTitle(ToQString(title));
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(text));
  switch (icon) {
    case MessageIcon::kNone:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::kCritical:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageIcon::kExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    const char16_t* caption;
    MessageResult result;
  };
  std::vector<Choice> choices;
  switch (buttons) {
    case MessageButtons::kOk:
      choices = {{QMessageBox::Ok, u"OK", MessageResult::kOk}};
      break;
    case MessageButtons::kYesNo:
      choices = {{QMessageBox::Yes, u"&S\u00EC", MessageResult::kYes},
                 {QMessageBox::No, u"&No", MessageResult::kNo}};
      break;
    case MessageButtons::kYesNoCancel:
      choices = {{QMessageBox::Yes, u"&S\u00EC", MessageResult::kYes},
                 {QMessageBox::No, u"&No", MessageResult::kNo},
                 {QMessageBox::Cancel, u"Annulla", MessageResult::kCancel}};
      break;
    case MessageButtons::kAbortRetryIgnore:
      choices = {{QMessageBox::Abort, u"&Interrompi", MessageResult::kAbort},
                 {QMessageBox::Retry, u"&Riprova", MessageResult::kRetry},
                 {QMessageBox::Ignore, u"&Ignora", MessageResult::kIgnore}};
      break;
  }
  QMessageBox::StandardButtons standard;
  for (const Choice& choice : choices) standard |= choice.button;
  box.setStandardButtons(standard);
  for (const Choice& choice : choices) {
    QAbstractButton* button = box.button(choice.button);
    button->setText(QString::fromUtf16(choice.caption));
    button->setIcon(QIcon());
  }
  box.setDefaultButton(choices.front().button);
  if (buttons == MessageButtons::kYesNoCancel) box.setEscapeButton(QMessageBox::Cancel);

  {
    const ArrowPointer arrow(*this);
    box.exec();
  }

  const QAbstractButton* clicked = box.clickedButton();
  for (const Choice& choice : choices) {
    if (clicked == box.button(choice.button)) return choice.result;
  }
  // Closed without a button: the box's way out.
  return DefaultAnswer(buttons);
}

namespace {

// Return in the sentence box is OK: a sentence is one line.
class ReturnAccepts : public QObject {
 public:
  explicit ReturnAccepts(QDialog* dialog) : QObject(dialog), dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        dialog_->accept();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QDialog* dialog_;
};

// An input box: the prompt, the editor, OK and Annulla.
void LayOutInputBox(QDialog& dialog, const std::string& prompt, const std::string& title,
                    QWidget* editor) {
  dialog.setWindowTitle(ToQString(title));
  auto* label = new QLabel(ToQString(prompt), &dialog);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setBuddy(editor);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(label);
  layout->addWidget(editor, 1);
  layout->addWidget(buttons);
  editor->setFocus();
}

}  // namespace

int QtDisplay::InputBoxWidth() const {
  const QWidget* parent = DialogParent();
  int width = kInputBoxWidth;
  if (parent != w_.window) width = std::max(width, parent->frameGeometry().width());
  if (const QScreen* screen = parent->screen()) {
    width = std::min(width, screen->availableGeometry().width());
  }
  return width;
}

bool QtDisplay::AskInputBox(QDialog& dialog) {
  const ArrowPointer arrow(*this);
  return dialog.exec() == QDialog::Accepted;
}

std::string QtDisplay::InputBox(const std::string& prompt, const std::string& title,
                                const std::string& proposed) {
  FlushDialogue();
  QDialog dialog(DialogParent());
  dialog.setObjectName(QStringLiteral("InputBox"));
  auto* line = new QLineEdit(ToQString(proposed), &dialog);
  line->setObjectName(QStringLiteral("InputText"));
  line->selectAll();
  LayOutInputBox(dialog, prompt, title, line);
  dialog.resize(InputBoxWidth(), dialog.sizeHint().height());
  return AskInputBox(dialog) ? FromQString(line->text()) : std::string();
}

std::string QtDisplay::InputSentenceBox(const std::string& prompt, const std::string& title,
                                        const std::string& proposed) {
  FlushDialogue();
  QDialog dialog(DialogParent());
  dialog.setObjectName(QStringLiteral("InputSentenceBox"));
  auto* edit = new QPlainTextEdit(&dialog);
  edit->setObjectName(QStringLiteral("InputText"));
  edit->setPlainText(ToQString(proposed));
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  edit->setTabChangesFocus(true);
  edit->installEventFilter(new ReturnAccepts(&dialog));
  edit->selectAll();
  LayOutInputBox(dialog, prompt, title, edit);

  // Tall enough for the whole sentence at the box's width, and for four
  // lines at least, within the screen.
  dialog.resize(InputBoxWidth(), dialog.sizeHint().height());
  dialog.layout()->activate();
  const int margin = static_cast<int>(edit->document()->documentMargin());
  const int text_width = std::max(1, edit->viewport()->width() - 2 * margin);
  const QFontMetrics metrics(edit->font());
  const QRect text =
      metrics.boundingRect(QRect(0, 0, text_width, 1 << 20),
                           Qt::TextWordWrap | Qt::TextWrapAnywhere, edit->toPlainText());
  const int lines = std::max(4, text.height() / metrics.lineSpacing() + 1);
  edit->setMinimumHeight(lines * metrics.lineSpacing() + 2 * edit->frameWidth() + 2 * margin);
  int height = dialog.sizeHint().height();
  if (const QScreen* screen = dialog.screen()) {
    height = std::min(height, screen->availableGeometry().height());
  }
  dialog.resize(InputBoxWidth(), height);

  if (!AskInputBox(dialog)) return {};
  // Line breaks pasted into the box are spaces of the one sentence.
  QString answer = edit->toPlainText();
  answer.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return FromQString(answer);
}

void QtDisplay::Beep() { QApplication::beep(); }

void QtDisplay::ProcessEvents() {
  // Repaints and progress go on; clicks and keys wait until the work is done.
  // An import asks for every line it learns, and every run repaints the
  // dialogue: fifty runs a second keep the window as lively.
  if (events_run_.isValid() && events_run_.elapsed() < kRefreshMilliseconds) return;
  FlushDialogue();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  events_run_.start();
}

void QtDisplay::AppendDialogueLine(const std::string& text, Colour colour) {
  QString line = ToQString(std::string_view(text).substr(0, kLongestDialogueLine));
  if (text.size() > kLongestDialogueLine) line += QChar(0x2026);
  pending_lines_.push_back({std::move(line), colour});
  // Long work (an import) adds its lines together when the window is next
  // brought up to date: one edit of many lines costs a fraction of as many
  // edits of one.
  if (BusyCounter() <= 0) FlushDialogue();
}

void QtDisplay::FlushDialogue() {
  if (pending_lines_.empty()) return;
  QPlainTextEdit* rtf = w_.dialogue;
  QTextDocument* document = rtf->document();
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  const int first_new = cursor.position();
  cursor.beginEditBlock();
  for (const PendingLine& line : pending_lines_) {
    QTextCharFormat format;
    format.setForeground(ToQColor(line.colour));
    cursor.insertText(line.text, format);
    cursor.insertText(QStringLiteral("\n"), format);
  }
  cursor.endEditBlock();
  pending_lines_.clear();
  // A keyword marks the lines that were there when it was marked, never the
  // ones that come after it.
  for (QTextBlock block = document->findBlock(first_new); block.isValid(); block = block.next()) {
    block.setUserState(static_cast<int>(marked_words_.size()));
  }
  // The insertion point stays at the end of the newest line, and the view
  // scrolls as little as it takes to show it: a wrapped answer is read to
  // its end, however many lines it takes.
  QTextCursor view = rtf->textCursor();
  view.setPosition(cursor.position() - 1);
  rtf->setTextCursor(view);
  rtf->ensureCursorVisible();
}

void QtDisplay::MarkWord(const std::string& word) {
  FlushDialogue();
  if (word.empty()) return;
  marked_words_.push_back(word);
  MarkVisibleLines();
}

void QtDisplay::MarkVisibleLines() {
  QPlainTextEdit* rtf = w_.dialogue;
  const QRect view = rtf->viewport()->rect();
  const QTextBlock top = rtf->cursorForPosition(view.topLeft()).block();
  const QTextBlock bottom = rtf->cursorForPosition(view.bottomRight()).block();
  MarkLines(std::max(0, top.blockNumber() - kMarkAround), bottom.blockNumber() + kMarkAround);
}

void QtDisplay::MarkAllLines() {
  FlushDialogue();
  MarkLines(0, w_.dialogue->document()->blockCount());
}

void QtDisplay::MarkLines(int first, int last) {
  QTextDocument* document = w_.dialogue->document();
  const int words = static_cast<int>(marked_words_.size());
  QTextCharFormat red;
  red.setForeground(ToQColor(kKeywordColour));
  // A span that is red already stays as it is: merging the same colour again
  // would change nothing, yet still lay its line out anew.
  std::vector<std::pair<int, int>> spans;
  for (QTextBlock block = document->findBlockByNumber(first);
       block.isValid() && block.blockNumber() <= last; block = block.next()) {
    const int done = std::max(block.userState(), 0);
    if (done >= words) continue;
    block.setUserState(words);
    // Every character of the dialogue came from Windows-1252 text, so each
    // is one byte there and one position here.
    const std::string text = FromQString(block.text());
    for (int k = done; k < words; ++k) {
      // Overlapping spans ("??" in "???") are marked from where the last
      // one ended.
      int marked_to = -1;
      for (const TextSpan& span : KeywordSpans(text, marked_words_[static_cast<size_t>(k)])) {
        const int from = block.position() + std::max(static_cast<int>(span.begin), marked_to);
        const int to = block.position() + static_cast<int>(span.end);
        if (from < to && !HasColourOf(*document, from, to, red)) spans.emplace_back(from, to);
        marked_to = std::max(marked_to, static_cast<int>(span.end));
      }
    }
  }
  // Each change lays out its line and places every line after it again;
  // one edit of many changes lays out everything between the first and the
  // last once, which is cheaper only when the changes are many.
  constexpr size_t kManyChanges = 32;
  QTextCursor cursor(document);
  if (spans.size() > kManyChanges) cursor.beginEditBlock();
  for (const auto& [from, to] : spans) {
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(red);
  }
  if (spans.size() > kManyChanges) cursor.endEditBlock();
}

void QtDisplay::StartPerCent() {
  w_.bottom_band->setCurrentWidget(w_.progress);
  w_.window->repaint();
}

void QtDisplay::SetPerCent(float percent) {
  if (!std::isfinite(percent)) return;
  // QProgressBar repaints at once when the shown value changes.
  w_.progress->setValue(std::clamp(static_cast<int>(std::lround(percent)), 0, 100));
}

void QtDisplay::StopPerCent() {
  w_.bottom_band->setCurrentWidget(w_.input_strip);
  w_.window->repaint();
  FocusInput();
}

bool QtDisplay::InProgressMode() const { return w_.bottom_band->currentWidget() == w_.progress; }

void QtDisplay::FocusInput() {
  if (w_.input_line->isVisible() && w_.input_line->isEnabled()) w_.input_line->setFocus();
}

void QtDisplay::ShowBusyPointer(bool busy) {
  if (busy && !busy_cursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_cursor_ = true;
  } else if (!busy && busy_cursor_) {
    QApplication::restoreOverrideCursor();
    busy_cursor_ = false;
  }
  if (!busy) FlushDialogue();
}

QWidget* QtDisplay::DialogParent() const {
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr ? modal : w_.window;
}

QtDisplay::ArrowPointer::ArrowPointer(const QtDisplay& display) : shown_(display.busy_cursor_) {
  if (shown_) QApplication::setOverrideCursor(Qt::ArrowCursor);
}

QtDisplay::ArrowPointer::~ArrowPointer() {
  if (shown_) QApplication::restoreOverrideCursor();
}

}  // namespace boq
