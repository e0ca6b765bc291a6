// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench). Never used by
// the program itself.
#include <string>

#include "brain/display.h"
#include "reference/literal.h"

using namespace boq;

bool literal::DeleteWord(LiteralBrain& brain, Display& display, WordCode w) {
  display.SetStatus("DeleteWord()");
  const std::string word = brain.Dictionary[w].Word;
  const int32_t n = CountAligned(EncodeWordCode(w), brain.Vocabulary);
  if (n > 0) {
    display.Beep();
    display.ShowMessage("Non posso cancellare \"" + word + "\", ricorre " + std::to_string(n) +
                            " volte nel vocabolario!",
                        kAppTitle, MessageIcon::kCritical, MessageButtons::kOk);
    return false;
  }
  display.SetStatus("Cancello [" + word + "] dall'elenco delle parole.");
  literal::MoveLastWordOver(brain, w);
  return true;
}

void literal::DeleteSentence(LiteralBrain& brain, Display& display, int16_t i) {
  display.SetStatus("Eliminazione:" + literal::SentenceText(brain, display, i));
  if (i < 1 || i > literal::SentenceCount(brain)) return;
  const CodeString c = literal::tkGetSentence(brain, display, i);
  std::string sentence = c;
  sentence += kSentenceMark;
  std::string& vocabulary = brain.Vocabulary;
  // The pointer gives the sentence; its closing mark goes with it, so the
  // mark in front now closes the sentence before (or leads the Vocabulary).
  const int32_t pointer = brain.SentencePointers.Contains(i) ? brain.SentencePointers[i] : 0;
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
  vocabulary.erase(offset, sentence.size());
  literal::RebuildPointers(brain, display, first_moved);
}

int16_t literal::GetNextSentenceWith(const LiteralBrain& brain, int16_t i, const CodeString& tk) {
  if (i > static_cast<int16_t>(literal::SentenceCount(brain))) return 0;
  const Table<int32_t>& pointers = brain.SentencePointers;
  const std::string& vocabulary = brain.Vocabulary;
  size_t from = 0;
  if (pointers.Contains(i) && pointers[i] > 0) from = static_cast<size_t>(pointers[i] - 1);
  for (size_t p = vocabulary.find(tk, from); p != std::string::npos;
       p = vocabulary.find(tk, p + 1)) {
    if (p % 2 != 0) continue;  // straddles two codes
    // The sentence of the last pointer at or before the hit (1-based p + 1).
    const int64_t position = static_cast<int64_t>(p) + 1;
    int32_t sentence = pointers.High();
    for (int32_t j = pointers.low; j <= pointers.High(); ++j) {
      if (pointers[j] > position) {
        sentence = j - 1;
        break;
      }
    }
    if (sentence != 0) return static_cast<int16_t>(sentence);
  }
  return 0;
}

void literal::Destroy(LiteralBrain& brain, Display& display, const CodeString& tk_word) {
  display.BusyOn();
  if (CountAligned(tk_word, brain.Vocabulary) > 0 && DecodeWordCode(tk_word) != 0) {
    for (;;) {
      const int16_t j = literal::GetNextSentenceWith(brain, 1, tk_word);
      if (j == 0) break;
      const int32_t before = literal::SentenceCount(brain);
      literal::DeleteSentence(brain, display, j);
      // A deletion that removed nothing would find the same sentence again.
      if (literal::SentenceCount(brain) >= before || literal::SentenceCount(brain) < 1) break;
    }
  }
  display.BusyOff();
}
