/*
 * Records everything the core sends to the display in public members, and calls each optional hook
 * only after the record is stored. Message and input boxes take queued answers front first. Shown
 * aborts if a failed Status was already shown as a message, then shows it once.
 */
#include "headless_display.h"

#include <cstdlib>

namespace boq {

void HeadlessDisplay::SetStatus(const std::string& text) {
  status_ = text;
  if (keep_status_log) status_log.push_back(text);
  if (on_status) on_status(text);
}

MessageResult HeadlessDisplay::ShowMessage(const std::string& text, const std::string& title,
                                           MessageIcon icon, MessageButtons buttons) {
  MessageResult answer = DefaultAnswer(buttons);
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  messages.push_back({text, title, icon, buttons, answer});
  // The hook sees the message as stored, answer included.
  if (on_message) on_message(messages.back());
  return answer;
}

std::string HeadlessDisplay::InputBox(const std::string& prompt, const std::string& title,
                                      const std::string& proposed) {
  (void)prompt;
  (void)title;
  (void)proposed;
  // An empty string is how a cancelled box answers.
  if (input_answers.empty()) return "";
  std::string answer = input_answers.front();
  input_answers.pop_front();
  return answer;
}

void HeadlessDisplay::AppendDialogueLine(const std::string& text, Colour colour) {
  dialogue.push_back({text, colour});
  if (on_dialogue) on_dialogue(dialogue.back());
}

void HeadlessDisplay::AbortProgram() {
  if (on_abort) on_abort();
  // on_abort runs first, since exit never returns.
  std::exit(EXIT_FAILURE);
}

Status Shown(HeadlessDisplay& display, Status status) {
  for (const HeadlessDisplay::Message& message : display.messages) {
    // Matching text means the core already showed this failure itself.
    if (!status.ok() && message.text == status.message()) std::abort();
  }
  ShowFailure(display, status);
  return status;
}

}  // namespace boq
