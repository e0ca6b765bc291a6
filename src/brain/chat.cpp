#include "brain/chat.h"

#include <optional>

#include "brain/answer.h"
#include "brain/code_text.h"
#include "brain/display.h"
#include "brain/learning.h"

namespace boq {

void ChatTurn(Brain& brain, Display& display, const std::string& line, bool learn) {
  if (!line.empty()) {
    std::string text = line;
    Normalize(display, text);
    const DictionaryTop top = TopOf(brain);
    const std::optional<CodeString> c = TokenizeLine(brain, display, text);
    if (c) {
      display.AppendDialogueLine(text,
                                 IsKnownSentence(brain, *c) ? kUserKnownColour : kUserNewColour);
      if (learn) {
        LearnLine(brain, display, text);
      } else {
        // A line that is not learned leaves no word behind either, so that a
        // brain that only answers never fills its Dictionary.
        TakeBackWordsSince(brain, top);
      }
    }
  }
  Answer(brain, display);
  if (!learn) display.SetStatus(kLearningOff);
}

}  // namespace boq
