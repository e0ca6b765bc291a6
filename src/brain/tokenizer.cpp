#include "brain/tokenizer.h"

#include <cstdint>

#include "brain/display.h"
#include "text/words.h"

namespace boq {

namespace {

// A line longer than this gives its prepared copy back when it is done.
constexpr size_t kKeptLineBytes = size_t{1} << 20;

}  // namespace

int32_t AddWord(Brain& brain, std::string_view word) {
  int32_t index;
  if (brain.FindWord(word, index)) return index;
  return brain.AppendWord(std::string(word));
}

DictionaryTop TopOf(const Brain& brain) {
  return {brain.Dictionary().High(), brain.IsDictionaryEmpty()};
}

void TakeBackWordsSince(Brain& brain, DictionaryTop top) {
  while (brain.Dictionary().High() > top.high) brain.MoveLastWordOver(brain.Dictionary().High());
  if (top.empty && !brain.IsDictionaryEmpty()) brain.MoveLastWordOver(top.high);
}

std::optional<CodeString> TextToCodeString(Brain& brain, Display& display, std::string_view text,
                                           LineRefusal* refusal) {
  if (refusal) *refusal = LineRefusal::kNone;
  // Kept from one line to the next, so that a line allocates nothing once
  // the buffers have grown. Nothing calls back into the tokenizer while the
  // words are read.
  static thread_local LineWords words;
  words.Start(text);
  const DictionaryTop top = TopOf(brain);
  // New words enter as they come, as the brain meets them; a line that is
  // refused takes them back, so that nothing of it stays.
  LineRefusal why = LineRefusal::kNone;
  // Room for a code per two characters, more than a line has as a rule: the
  // codes of a long line are then not copied as they grow.
  CodeString result;
  result.reserve(text.size());
  LineWords::Word word;
  while (words.Next(word)) {
    // A brain that learning made can always be saved. A too long word is
    // the reason given even after the Dictionary was found full.
    if (word.text.size() > kMaxWordLength) {
      why = LineRefusal::kWordTooLong;
      break;
    }
    if (why != LineRefusal::kNone) continue;
    const uint32_t hash = Brain::WordHash(word.text);
    int32_t index;
    if (!brain.FindWord(word.text, hash, index)) {
      const int64_t next = int64_t{brain.Dictionary().High()} + (brain.IsDictionaryEmpty() ? 0 : 1);
      if (next > kMaxWordIndex) {
        why = LineRefusal::kDictionaryFull;
        continue;
      }
      index = brain.AppendWord(std::string(word.text), hash);
    }
    if (!word.emit) continue;
    const auto bits = static_cast<uint16_t>(NarrowToWordCode(index));
    result += static_cast<char>(bits & 0xFF);
    result += static_cast<char>(bits >> 8);
  }
  if (text.size() > kKeptLineBytes) words.Release();
  if (why == LineRefusal::kNone) return result;

  TakeBackWordsSince(brain, top);
  display.ShowMessage(why == LineRefusal::kWordTooLong ? kWordTooLong : kDictionaryFull, kAppTitle,
                      MessageIcon::kExclamation, MessageButtons::kOk);
  if (refusal) *refusal = why;
  return std::nullopt;
}

}  // namespace boq
