#include "ui/qt_display.h"

#include <QApplication>
// Qt and the standard library.
#include <QDate>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <algorithm>
#include <cmath>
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

std::string QtDisplay::InputBox(const std::string& prompt, const std::string& title,
                                const std::string& proposed) {
  FlushDialogue();
  QInputDialog dialog(DialogParent());
  dialog.setObjectName(QStringLiteral("InputBox"));
  dialog.setWindowTitle(ToQString(title));
  dialog.setLabelText(ToQString(prompt));
  dialog.setTextValue(ToQString(proposed));
  dialog.setOkButtonText(QStringLiteral("OK"));
  dialog.setCancelButtonText(QStringLiteral("Annulla"));
  bool accepted = false;
  {
    const ArrowPointer arrow(*this);
    accepted = dialog.exec() == QDialog::Accepted;
  }
  return accepted ? FromQString(dialog.textValue()) : std::string();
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
  pending_lines_.push_back({ToQString(text), colour});
  // Long work (an import) adds its lines together when the window is next
  // brought up to date: one edit of many lines costs a fraction of as many
  // edits of one.
  if (BusyCounter() <= 0) FlushDialogue();
}

void QtDisplay::FlushDialogue() {
  if (pending_lines_.empty()) return;
  QTextEdit* rtf = w_.dialogue;
  QTextCursor cursor(rtf->document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  for (const PendingLine& line : pending_lines_) {
    QTextCharFormat format;
    format.setForeground(ToQColor(line.colour));
    cursor.insertText(line.text, format);
    cursor.insertText(QStringLiteral("\n"), format);
  }
  cursor.endEditBlock();
  pending_lines_.clear();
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
  QTextDocument* document = w_.dialogue->document();
  // Every character of the dialogue came from Windows-1252 text, so each is
  // one byte there and one position here.
  const std::vector<TextSpan> found = KeywordSpans(FromQString(document->toPlainText()), word);

  QTextCharFormat red;
  red.setForeground(ToQColor(kKeywordColour));
  // A span that is red already stays as it is: merging the same colour again
  // would change nothing, yet still lay its line out anew. Overlapping spans
  // ("??" in "???") are marked from where the last one ended.
  std::vector<std::pair<int, int>> spans;
  int marked_to = -1;
  for (const TextSpan& span : found) {
    const int from = std::max(static_cast<int>(span.begin), marked_to);
    const int to = static_cast<int>(span.end);
    if (from < to && !HasColourOf(*document, from, to, red)) spans.emplace_back(from, to);
    marked_to = std::max(marked_to, to);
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
