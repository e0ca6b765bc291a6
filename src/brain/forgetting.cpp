#include "brain/forgetting.h"

#include <string>

#include "brain/code_text.h"
#include "brain/display.h"

namespace boq {

bool DeleteWord(Brain& brain, Display& display, WordCode w) {
  display.SetStatus("DeleteWord()");
  const std::string word = brain.Word(w);
  const int32_t n = brain.CountAlignedInVocabulary(EncodeWordCode(w));
  if (n > 0) {
    display.Beep();
    display.ShowMessage("Non posso cancellare \"" + word + "\", ricorre " + std::to_string(n) +
                            " volte nel vocabolario!",
                        kAppTitle, MessageIcon::kCritical, MessageButtons::kOk);
    return false;
  }
  display.SetStatus("Cancello [" + word + "] dall'elenco delle parole.");
  brain.MoveLastWordOver(w);
  return true;
}

void DeleteSentence(Brain& brain, Display& display, int16_t i) {
  display.SetStatus("Eliminazione:" + SentenceText(brain, display, i));
  if (i < 1 || i > SentenceCount(brain)) return;
  const CodeString c = tkGetSentence(brain, display, i);
  std::string sentence = c;
  sentence += kSentenceMark;
  const std::string& vocabulary = brain.Vocabulary();
  // The pointer gives the sentence; its closing mark goes with it, so the
  // mark in front now closes the sentence before (or leads the Vocabulary).
  const int32_t pointer = brain.SentencePointers().Contains(i) ? brain.SentencePointers()[i] : 0;
  size_t offset = pointer >= 3 ? static_cast<size_t>(pointer - 1) : 0;
  int16_t first_moved = i;
  if (offset < 2 || vocabulary.compare(offset, sentence.size(), sentence) != 0 ||
      vocabulary.compare(offset - 2, 2, kSentenceMark) != 0) {
    // Pointers out of step: take the first whole occurrence at a code
    // boundary, and trust none of the pointers afterwards.
    std::string whole(kSentenceMark);
    whole += sentence;
    size_t p = vocabulary.find(whole);
    while (p != std::string::npos && p % 2 != 0) p = vocabulary.find(whole, p + 1);
    if (p == std::string::npos) return;
    offset = p + 2;
    first_moved = 1;
  }
  brain.EraseFromVocabulary(offset, sentence.size());
  RebuildPointers(brain, display, first_moved);
}

int16_t GetNextSentenceWith(const Brain& brain, int16_t i, const CodeString& tk) {
  if (i > static_cast<int16_t>(SentenceCount(brain))) return 0;
  const BoundedArray<int32_t>& pointers = brain.SentencePointers();
  const std::string& vocabulary = brain.Vocabulary();
  size_t from = 0;
  if (pointers.Contains(i) && pointers[i] > 0) from = static_cast<size_t>(pointers[i] - 1);
  // The sentence of the last pointer at or before the hit (1-based p + 1).
  auto sentence_of = [&](size_t p) {
    const int64_t position = static_cast<int64_t>(p) + 1;
    for (int32_t j = pointers.Low(); j <= pointers.High(); ++j) {
      if (pointers[j] > position) return j - 1;
    }
    return pointers.High();
  };
  int32_t found = 0;
  auto take_hit = [&](size_t p) {
    if (p < from) return true;
    found = sentence_of(p);
    return found == 0;
  };
  if (tk.size() >= 2 && tk.size() % 2 == 0) {
    brain.ForEachAlignedInVocabulary(tk, take_hit);
  } else {
    for (size_t p = vocabulary.find(tk, from); p != std::string::npos;
         p = vocabulary.find(tk, p + 1)) {
      // Only hits on a code boundary count; an odd one straddles two codes.
      if (p % 2 == 0 && !take_hit(p)) break;
    }
  }
  return static_cast<int16_t>(found);
}

void Destroy(Brain& brain, Display& display, const CodeString& tk_word) {
  display.BusyOn();
  if (brain.CountAlignedInVocabulary(tk_word) > 0 && DecodeWordCode(tk_word) != 0) {
    for (;;) {
      const int16_t j = GetNextSentenceWith(brain, 1, tk_word);
      if (j == 0) break;
      const int32_t before = SentenceCount(brain);
      DeleteSentence(brain, display, j);
      // A deletion that removed nothing would find the same sentence again.
      if (SentenceCount(brain) >= before || SentenceCount(brain) < 1) break;
    }
  }
  display.BusyOff();
}

std::optional<WordCode> FindDictionaryWord(const Brain& brain, std::string_view word) {
  int32_t index = 0;
  if (!brain.FindWord(word, index) || index < 0 || index > kMaxWordIndex) return std::nullopt;
  return static_cast<WordCode>(index);
}

int32_t WordOccurrences(const Brain& brain, WordCode w) {
  return brain.CountAlignedInVocabulary(EncodeWordCode(w));
}

bool DeleteWordAndSentences(Brain& brain, Display& display, WordCode w) {
  if (WordOccurrences(brain, w) == 0) return DeleteWord(brain, display, w);
  display.BusyOn();
  Destroy(brain, display, EncodeWordCode(w));
  const bool deleted = DeleteWord(brain, display, w);
  if (deleted) display.SetStatus(kWordDeleted);
  display.BusyOff();
  return deleted;
}

}  // namespace boq
