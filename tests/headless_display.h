// A Display without a window: keeps the status text, the dialogue and the
// message boxes in memory, and answers message and input boxes from a script.
// Used by the tests and the terminal front end.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "brain/display.h"

namespace boq {

class HeadlessDisplay : public Display {
 public:
  struct Message {
    std::string text, title;
    MessageIcon icon;
    MessageButtons buttons;
    MessageResult answer;
  };
  struct DialogueLine {
    std::string text;
    Colour colour;
  };

  void SetStatus(const std::string& text) override;
  std::string GetStatus() const override { return status_; }
  void ShowPanelText(const std::string& text) override { panel_text_ = text; }
  void ShowPanelTime() override { panel_text_.clear(); }
  MessageResult ShowMessage(const std::string& text, const std::string& title, MessageIcon icon,
                            MessageButtons buttons) override;
  std::string InputBox(const std::string& prompt, const std::string& title,
                       const std::string& proposed) override;
  void Beep() override { ++beeps; }
  void ProcessEvents() override {
    if (on_events) on_events();
  }
  void AppendDialogueLine(const std::string& text, Colour colour) override;
  void MarkWord(const std::string& word) override { marked_words.push_back(word); }
  void StartPerCent() override { progress_mode = true; }
  void SetPerCent(float percent) override { progress.push_back(percent); }
  void StopPerCent() override { progress_mode = false; }
  [[noreturn]] void AbortProgram() override;

  // Answers for the next message boxes, in order. With none queued, a box is
  // answered OK, Ignore, No or Cancel according to its buttons.
  std::deque<MessageResult> answers;
  // Answers for the next input boxes; with none queued, the box is cancelled.
  std::deque<std::string> input_answers;

  bool keep_status_log = false;
  std::vector<std::string> status_log;
  std::vector<Message> messages;
  std::vector<DialogueLine> dialogue;
  std::vector<std::string> marked_words;
  std::vector<float> progress;
  bool progress_mode = false;
  bool busy_pointer = false;
  int beeps = 0;
  std::string panel_text_;
  // Called for every pending-events pump, every status text, message and line.
  std::function<void()> on_events;
  std::function<void(const std::string&)> on_status;
  std::function<void(const Message&)> on_message;
  std::function<void(const DialogueLine&)> on_dialogue;
  std::function<void()> on_abort;

 protected:
  void ShowBusyPointer(bool busy) override { busy_pointer = busy; }

 private:
  std::string status_ = "Stato";
};

// What a front end does with an outcome of the core: shows it once, through
// display. The core itself never shows a failed Status, which this checks
// (it aborts the test program otherwise).
Status Shown(HeadlessDisplay& display, Status status);

}  // namespace boq
