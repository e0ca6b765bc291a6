// The Display of the Qt main window: the status bar's panels, the dialogue,
// the progress band, message and input boxes and the busy pointer. The main
// window is built on it and hands it its widgets once they exist.
//
// Long work (an answer, an import) reports thousands of times; the panel and
// the dialogue take what it reports together, at most fifty times a second,
// and the last text or line always arrives as soon as events run again.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <string>
#include <vector>

#include "brain/display.h"
#include "files/dialogue_export.h"

class QDialog;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QTextDocument;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace boq {

// The dialogue as runs of one colour each, in Windows-1252, lines ended by "\n".
std::vector<ColouredText> DialogueRuns(const QTextDocument& document);

class QtDisplay : public Display {
 public:
  // The widgets the display writes to; all belong to window.
  struct Widgets {
    QWidget* window = nullptr;
    QPlainTextEdit* dialogue = nullptr;
    QLabel* status_panel = nullptr;
    QLabel* date_panel = nullptr;
    QLabel* time_panel = nullptr;
    // Shows either the input strip (input mode) or the progress bar.
    QStackedWidget* bottom_band = nullptr;
    QWidget* input_strip = nullptr;
    QWidget* input_line = nullptr;
    QProgressBar* progress = nullptr;
  };

  QtDisplay() = default;
  ~QtDisplay() override;
  QtDisplay(const QtDisplay&) = delete;
  QtDisplay& operator=(const QtDisplay&) = delete;

  // Called once, before any other call, when the widgets exist; starts the
  // clock of the date and time panels.
  void ShowOn(const Widgets& widgets);

  void SetStatus(const std::string& text) override;
  std::string GetStatus() const override;
  void ShowPanelText(const std::string& text) override;
  void ShowPanelTime() override;
  MessageResult ShowMessage(const std::string& text, const std::string& title, MessageIcon icon,
                            MessageButtons buttons) override;
  // Input boxes are at least as wide as the options dialog, which asks with
  // them; the sentence box wraps its text on as many lines as it needs.
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& proposed) override;
  std::string InputSentenceBox(const std::string& prompt, const std::string& title,
                               const std::string& proposed) override;
  void Beep() override;
  void ProcessEvents() override;
  void AppendDialogueLine(const std::string& text, Colour colour) override;
  void MarkWord(const std::string& word) override;
  void StartPerCent() override;
  void SetPerCent(float percent) override;
  void StopPerCent() override;

  // Adds the lines that wait to the dialogue, and shows the last.
  void FlushDialogue();
  // Brings every line's keyword marks up to date, for a print or an export.
  // On the screen only the lines in and around the view are marked at once;
  // the others when they scroll into view, so that a turn costs the same
  // with a dialogue of thirty thousand lines as with an empty one.
  void MarkAllLines();
  bool InProgressMode() const;
  // The input line takes the focus, when it can.
  void FocusInput();

 protected:
  void ShowBusyPointer(bool busy) override;

  // Boxes and dialogs stand on the modal dialog that is open (the options
  // dialog asks questions too), else on the window.
  QWidget* DialogParent() const;

  // The arrow, not the hourglass, while a box or dialog waits for the user in
  // a busy section.
  class ArrowPointer {
   public:
    explicit ArrowPointer(const QtDisplay& display);
    ~ArrowPointer();
    ArrowPointer(const ArrowPointer&) = delete;
    ArrowPointer& operator=(const ArrowPointer&) = delete;

   private:
    bool shown_;
  };

 private:
  // The width of an input box: that of the options dialog at least.
  int InputBoxWidth() const;
  // Shows an input box; true when the user pressed OK.
  bool AskInputBox(QDialog& dialog);
  // Marks the keywords that lines first to last (block numbers) do not
  // show yet; each line records, as its user state, how many of
  // marked_words_ it shows.
  void MarkLines(int first, int last);
  void MarkVisibleLines();
  // Puts status_text_ on the first panel.
  void ShowStatusText();
  void UpdateClock();

  Widgets w_;
  QTimer* clock_ = nullptr;
  std::string status_text_ = "Stato";
  bool busy_cursor_ = false;
  bool panel_shows_text_ = false;
  QElapsedTimer status_painted_;
  // A text waits for the panel, which takes it when events next run.
  bool status_pending_ = false;
  // Dialogue lines of long work wait to go in together.
  struct PendingLine {
    QString text;
    Colour colour;
  };
  std::vector<PendingLine> pending_lines_;
  // Every keyword marked, in order.
  std::vector<std::string> marked_words_;
  // Lines above and below the view that are marked with it.
  static constexpr int kMarkAround = 100;
  QElapsedTimer events_run_;
  // Long work updates the window at most this often.
  static constexpr qint64 kRefreshMilliseconds = 20;
  // The characters a dialogue line shows. An import can learn a sentence of
  // millions of words, and laying out such a line would take the dialogue
  // minutes and gigabytes: it shows its beginning and "…".
  static constexpr size_t kLongestDialogueLine = 100000;
  // The options dialog's width (6150 twips at 96 dots per inch).
  static constexpr int kInputBoxWidth = 410;
};

}  // namespace boq
