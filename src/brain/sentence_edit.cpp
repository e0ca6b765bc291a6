#include "brain/sentence_edit.h"

#include <optional>

#include "brain/forgetting.h"
#include "brain/learning.h"
#include "brain/tokenizer.h"

namespace boq {

bool ReplaceSentence(Brain& brain, Display& display, int32_t i, std::string_view text) {
  // Tokenized before anything is deleted, so that a refused line loses nothing.
  const std::optional<CodeString> sentence = TextToCodeString(brain, display, text);
  if (!sentence) return false;
  if (i >= 1 && i <= SentenceCount(brain) && i <= kMaxSentences) {
    DeleteSentence(brain, display, static_cast<int16_t>(i));
  }
  AddSentence(brain, display, *sentence);
  return true;
}

int16_t FindSentenceWithText(Brain& brain, Display& display, std::string_view text, int32_t from) {
  if (text.empty()) return 0;
  const std::optional<CodeString> words = TextToCodeString(brain, display, text);
  if (!words || words->empty()) return 0;
  if (from < 1) from = 1;
  // Sentence numbers are 16-bit: none beyond kMaxSentences can be addressed.
  if (from > SentenceCount(brain) || from > kMaxSentences) return 0;
  return GetNextSentenceWith(brain, static_cast<int16_t>(from), *words);
}

}  // namespace boq
