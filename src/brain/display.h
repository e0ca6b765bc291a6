// How the core reports to the user. The brain, text and file code never touch
// a window: they call this interface, which the Qt main window implements and a
// headless host implements for tests and the terminal. Message boxes return the
// button pressed, so a host can answer them from a script without blocking.
// All text is Windows-1252 bytes, as the brain stores it.
#pragma once

#include <cstdint>
#include <string>

#include "brain/status.h"

namespace boq {

enum class MessageIcon { kNone, kCritical, kQuestion, kExclamation, kInformation };
enum class MessageButtons { kOk, kYesNo, kYesNoCancel, kAbortRetryIgnore };
enum class MessageResult { kOk, kYes, kNo, kCancel, kAbort, kRetry, kIgnore };

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

inline constexpr Colour kUserNewColour{0, 0, 0};
inline constexpr Colour kUserKnownColour{96, 96, 96};
inline constexpr Colour kAnswerKnownColour{0, 0, 128};
inline constexpr Colour kAnswerNewColour{0, 0, 255};
inline constexpr Colour kImportColour{128, 128, 128};
inline constexpr Colour kKeywordColour{255, 0, 0};

inline constexpr const char* kAppTitle = "BOQ";

class Display {
 public:
  virtual ~Display() = default;

  // First panel of the status line; shown at once, also during long work.
  virtual void SetStatus(const std::string& text) = 0;
  // What the first panel shows: "Stato" before the first SetStatus.
  virtual std::string GetStatus() const = 0;
  // Third panel: a text (the keyword being built) instead of the time, and back.
  virtual void ShowPanelText(const std::string& text) = 0;
  virtual void ShowPanelTime() = 0;

  // Busy sections nest; every BusyOn lets pending events run once.
  void BusyOn();
  void BusyOff();
  int16_t BusyCounter() const { return busy_counter_; }

  virtual MessageResult ShowMessage(const std::string& text, const std::string& title,
                                    MessageIcon icon, MessageButtons buttons) = 0;
  // An input box; returns the empty string when cancelled.
  virtual std::string InputBox(const std::string& prompt, const std::string& title,
                               const std::string& proposed) = 0;
  // An input box for a whole sentence to edit, where a window shows it on
  // several lines. A host without such a box asks with InputBox.
  virtual std::string InputSentenceBox(const std::string& prompt, const std::string& title,
                                       const std::string& proposed) {
    return InputBox(prompt, title, proposed);
  }
  virtual void Beep() = 0;
  // Lets pending window events run (repaints, progress); a window excludes user
  // input here, so no command runs in the middle of a brain operation.
  virtual void ProcessEvents() = 0;

  virtual void AppendDialogueLine(const std::string& text, Colour colour) = 0;
  // Colours every occurrence of word (already normalised) red, case ignored.
  virtual void MarkWord(const std::string& word) = 0;

  virtual void StartPerCent() = 0;
  virtual void SetPerCent(float percent) = 0;
  virtual void StopPerCent() = 0;

  // Abort in an Abort/Retry/Ignore box ends the program at once.
  [[noreturn]] virtual void AbortProgram();

 protected:
  virtual void ShowBusyPointer(bool busy) = 0;

 private:
  int16_t busy_counter_ = 0;
};

// The answer of a box closed without choosing a button: OK, No, Cancel or
// Ignore, as its buttons allow. Hosts that cannot ask answer this way.
MessageResult DefaultAnswer(MessageButtons buttons);

// A display for work out of the user's sight (a recovery copy, a benchmark):
// it shows nothing, keeps the last status text and answers every box as
// closed without a choice.
class QuietDisplay : public Display {
 public:
  void SetStatus(const std::string& text) override { status_ = text; }
  std::string GetStatus() const override { return status_; }
  void ShowPanelText(const std::string&) override {}
  void ShowPanelTime() override {}
  MessageResult ShowMessage(const std::string&, const std::string&, MessageIcon,
                            MessageButtons buttons) override {
    return DefaultAnswer(buttons);
  }
  std::string InputBox(const std::string&, const std::string&, const std::string&) override {
    return {};
  }
  void Beep() override {}
  void ProcessEvents() override {}
  void AppendDialogueLine(const std::string&, Colour) override {}
  void MarkWord(const std::string&) override {}
  void StartPerCent() override {}
  void SetPerCent(float) override {}
  void StopPerCent() override {}

 protected:
  void ShowBusyPointer(bool) override {}

 private:
  std::string status_ = "Stato";
};

// Shows a failed Status to the user, in a box titled "BOQ" (with the error
// icon for Status::kError, none for kNotice); nothing for one that succeeded
// or whose refusal the brain has shown already.
void ShowFailure(Display& display, const Status& status);

// Shows the box of a routine that failed: "Name: Error N\n(description)" with
// Abort, Retry and Ignore. Returns true for Retry, false for Ignore; Abort ends
// the program.
bool AskRetryAfterError(Display& display, const std::string& routine, int error_number,
                        const std::string& description);

}  // namespace boq
