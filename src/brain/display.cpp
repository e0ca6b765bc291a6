/*
 * Keeps the nesting count behind the busy pointer and turns failed Status values and routine
 * errors into message boxes. The button pressed decides whether the caller retries the step, goes
 * on without it or ends the program. Hosts only supply the virtual drawing and box methods.
 */
#include "brain/display.h"

#include <cstdlib>

namespace boq {

void Display::BusyOn() {
  ++busy_counter_;
  // The pointer shows only while the count is positive. After one BusyOff too many, the next
  // BusyOn only brings the count back to zero.
  if (busy_counter_ > 0) {
    ShowBusyPointer(true);
    ProcessEvents();
  }
}

void Display::BusyOff() {
  --busy_counter_;
  if (busy_counter_ == 0) ShowBusyPointer(false);
}

void Display::AbortProgram() { std::exit(EXIT_FAILURE); }

MessageResult DefaultAnswer(MessageButtons buttons) {
  // Each set of buttons maps to its least committing choice: Yes/No gives No, and
  // Abort/Retry/Ignore gives Ignore.
  switch (buttons) {
    case MessageButtons::kYesNo:
      return MessageResult::kNo;
    case MessageButtons::kYesNoCancel:
      return MessageResult::kCancel;
    case MessageButtons::kAbortRetryIgnore:
      return MessageResult::kIgnore;
    case MessageButtons::kOk:
      break;
  }
  return MessageResult::kOk;
}

void ShowFailure(Display& display, const Status& status) {
  switch (status.kind()) {
    case Status::Kind::kError:
      display.ShowMessage(status.message(), kAppTitle, MessageIcon::kCritical, MessageButtons::kOk);
      break;
    case Status::Kind::kNotice:
      display.ShowMessage(status.message(), kAppTitle, MessageIcon::kNone, MessageButtons::kOk);
      break;
    case Status::Kind::kOk:
    // The brain has already shown a kReported refusal, so a second box is not shown.
    case Status::Kind::kReported:
      break;
  }
}

bool AskRetryAfterError(Display& display, const std::string& routine, int error_number,
                        const std::string& description) {
  const std::string text =
      routine + ": Error " + std::to_string(error_number) + "\n(" + description + ")";
  const MessageResult answer = display.ShowMessage(text, kAppTitle, MessageIcon::kCritical,
                                                   MessageButtons::kAbortRetryIgnore);
  // AbortProgram is declared noreturn, so only the other answers reach the test. Retry gives true;
  // Ignore or any other answer gives false.
  if (answer == MessageResult::kAbort) display.AbortProgram();
  return answer == MessageResult::kRetry;
}

}  // namespace boq
