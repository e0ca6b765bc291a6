// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench). Never used by
// the program itself.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "brain/display.h"
#include "brain/failure.h"
#include "brain/learning.h"
#include "reference/literal.h"

using namespace boq;

namespace {

void ShowVocabularyFull(Display& display) {
  display.ShowMessage(kVocabularyFull, kAppTitle, MessageIcon::kExclamation, MessageButtons::kOk);
}

bool IsRefusedAsNew(const literal::LiteralBrain& brain, const CodeString& c) {
  return !literal::IsPresentSentence(brain, c) && literal::SentenceCount(brain) >= kMaxSentences;
}

// The code of the first word the tokenizer finds in text; 0 when none.
int32_t FirstCode(literal::LiteralBrain& brain, Display& display, const std::string& text) {
  const std::optional<CodeString> c = literal::TextToCodeString(brain, display, text);
  return c ? DecodeWordCode(*c) : 0;
}

void RaiseWeight(literal::LiteralBrain& brain, Display& display, WordCode w) {
  const std::string word = brain.Dictionary[w].Word;
  display.SetStatus("Increasing(\"" + word + "\")...");
  int32_t t = FirstCode(brain, display, literal::SwapWord(brain, word));
  if (t == 0) t = FirstCode(brain, display, word);
  // A word the tokenizer makes nothing of (such as "perche'" from an import,
  // which does not normalise) raises its own entry.
  if (t == 0) t = w;
  literal::DictEntry& entry = brain.Dictionary[t];
  const int64_t factor = static_cast<int64_t>(entry.Word.size()) + 1;
  int64_t raised = int64_t{entry.Weight} * factor + 1;
  if (raised > std::numeric_limits<int32_t>::max() ||
      raised < std::numeric_limits<int32_t>::min()) {
    display.SetStatus("Ouch!");
    raised = factor + 1;
  }
  entry.Weight = static_cast<int32_t>(raised);
}

}  // namespace

std::optional<CodeString> literal::TokenizeLine(LiteralBrain& brain, Display& display,
                                                std::string_view text, LineRefusal* refusal) {
  const int32_t high_before = brain.Dictionary.High();
  const bool was_empty = literal::IsDictionaryEmpty(brain);
  std::optional<CodeString> c = literal::TextToCodeString(brain, display, text, refusal);
  if (!c) return std::nullopt;
  if (IsRefusedAsNew(brain, *c)) {
    // Take back the words this line entered; they are the top entries and no
    // sentence uses them.
    while (brain.Dictionary.High() > high_before) {
      literal::MoveLastWordOver(brain, brain.Dictionary.High());
    }
    if (was_empty && !literal::IsDictionaryEmpty(brain)) {
      literal::MoveLastWordOver(brain, high_before);
    }
    ShowVocabularyFull(display);
    if (refusal) *refusal = LineRefusal::kVocabularyFull;
    return std::nullopt;
  }
  return c;
}

bool literal::LearnLine(LiteralBrain& brain, Display& display, std::string_view text,
                        LineRefusal* refusal) {
  const std::optional<CodeString> c = literal::TokenizeLine(brain, display, text, refusal);
  if (!c) return false;
  literal::AddSentence(brain, display, *c);
  // Recorded whatever AddSentence did: a known line and the empty line too.
  literal::RecordHistory(brain.History[1], *c);
  return true;
}

bool literal::IsPresentSentence(const LiteralBrain& brain, const CodeString& c) {
  std::string needle(kSentenceMark);
  needle += c;
  needle += kSentenceMark;
  const std::string& vocabulary = brain.Vocabulary;
  if (vocabulary.find(needle) != std::string::npos) return true;
  // The extra mark in front of the Vocabulary: only a match that starts in it
  // is new, and such a match ends within the first needle.size() characters.
  // This is how the empty sentence is always found ("\xFF\xFF\xFF\xFF").
  std::string head(kSentenceMark);
  head += vocabulary.substr(0, needle.size());
  return head.find(needle) != std::string::npos;
}

bool literal::AddSentence(LiteralBrain& brain, Display& display, const CodeString& c) {
  if (IsRefusedAsNew(brain, c)) {
    ShowVocabularyFull(display);
    return false;
  }
  // The weights rise first, so a sentence that is already known still raises them.
  for (size_t p = 0; p < c.size(); p += 2) {
    literal::Increase(brain, display, DecodeWordCode(std::string_view(c).substr(p, 2)));
  }
  if (literal::IsPresentSentence(brain, c)) {
    display.SetStatus("Frase gi\xE0 presente!");
    return true;
  }
  display.SetStatus("Adding:\"" + literal::CodeStringToText(brain, c) + "\"");
  Table<int32_t>& pointers = brain.SentencePointers;
  // After the last sentence was deleted the pointers keep their old first
  // entry; the new sentence is then sentence 1 and takes the single entry.
  if (literal::SentenceCount(brain) == 0) pointers.items.assign(1, 0);
  // The single entry 0 of an empty brain is used, otherwise one is added.
  const auto p = static_cast<int32_t>(brain.Vocabulary.size() + 1);
  if (pointers.items.size() != 1 || pointers[pointers.low] != 0) pointers.items.push_back(0);
  pointers[pointers.High()] = p;
  brain.Vocabulary += c;
  brain.Vocabulary += kSentenceMark;
  return true;
}

void literal::Increase(LiteralBrain& brain, Display& display, WordCode w) {
  if (w == 0) return;
  for (int attempt = 0;; ++attempt) {
    try {
      RaiseWeight(brain, display, w);
      return;
    } catch (const std::exception& failure) {
      display.SetStatus("Ouch!");
      if (!AskRetryAfterFailure(display, "Increase", failure) || attempt >= kMaxRetries) return;
    }
  }
}

void literal::Decrease(LiteralBrain& brain, Display& display, WordCode w) {
  if (w == kSentenceMarkCode) return;
  DictEntry& entry = brain.Dictionary[w];
  display.SetStatus("Decreasing(\"" + entry.Word + "\")...");
  if (entry.Weight < 0) throw std::invalid_argument("negative weight");
  // sqrt(weight) + 1 is never halfway between two integers.
  entry.Weight =
      static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(entry.Weight)) + 1.0));
}
