#include "brain/learning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "brain/code_text.h"
#include "brain/display.h"
#include "brain/failure.h"
#include "brain/swapper.h"
#include "brain/tokenizer.h"
#include "text/cp1252.h"
#include "text/words.h"

namespace boq {

namespace {

// The words of a new sentence that its status line shows: no real sentence
// has more, and one of millions would cost the display as much memory as the
// sentence itself. A longer one is cut short with "…".
constexpr size_t kShownCodes = 10000;

void ShowVocabularyFull(Display& display) {
  display.ShowMessage(kVocabularyFull, kAppTitle, MessageIcon::kExclamation, MessageButtons::kOk);
}

bool IsRefusedAsNew(const Brain& brain, const CodeString& c) {
  return SentenceCount(brain) >= kMaxSentences && !IsPresentSentence(brain, c);
}

// True when the tokenizer takes text, as it stands, for one word: no space,
// punctuation, bracket, quote or capital letter. Apostrophes count as plain unless "po'" (which
// gains a space) stands in the word: the tokenizer takes such a word whole, or for a final
// apostrophe, which takes the closing space with it, makes nothing of it.
bool IsPlainWord(const std::string& text) {
  static const auto kPlain = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
      const auto ch = static_cast<char>(c);
      table[static_cast<size_t>(c)] = IsWordCharacter(ch) && LowerCp1252(ch) == ch;
    }
    return table;
  }();
  if (text.empty()) return false;
  for (char c : text) {
    if (!kPlain[static_cast<unsigned char>(c)]) return false;
  }
  return text.find("po'") == std::string::npos;
}

// The code of the first word the tokenizer finds in the word of entry w; 0
// when none. A plain word is the first entry that holds it, without a pass of
// the tokenizer; what a pass finds is kept when it entered no word.
int32_t FirstCodeOfEntry(Brain& brain, Display& display, int32_t w, bool& settled) {
  int32_t code = 0;
  if (brain.Cache().FindCode(LearningCache::Code::kFirstCode, w, code)) return code;
  const std::string& word = brain.Word(w);
  if (IsPlainWord(word)) {
    if (word.back() != '\'') {
      code = w;
      if (brain.HasRepeatedWords()) brain.FindWord(word, code);
    }
    brain.Cache().KeepCode(LearningCache::Code::kFirstCode, w, code);
    return code;
  }
  const int32_t high = brain.Dictionary().High();
  const bool was_empty = brain.IsDictionaryEmpty();
  // A copy: the tokenizer may enter words and so move the Dictionary.
  LineRefusal refusal = LineRefusal::kNone;
  const std::optional<CodeString> c = TextToCodeString(brain, display, std::string(word), &refusal);
  // A word refused for a full Dictionary is tried (and shown) again next
  // time; one that the tokenizer makes too long stays so.
  if (!c) {
    if (refusal != LineRefusal::kWordTooLong) settled = false;
    return 0;
  }
  code = DecodeWordCode(*c);
  // Words it entered are found the next time, with the same code.
  if (brain.Dictionary().High() == high && brain.IsDictionaryEmpty() == was_empty) {
    brain.Cache().KeepCode(LearningCache::Code::kFirstCode, w, code);
  }
  return code;
}

// The entry whose weight learning w raises: FirstCode of the word's
// counterpart when that is a known word (as SwapWord gives it: the first
// entry holding it), else of the word itself; w when both give nothing.
int32_t RaiseTarget(Brain& brain, Display& display, int32_t w) {
  int32_t t = 0;
  if (brain.Cache().FindCode(LearningCache::Code::kRaiseTarget, w, t)) return t;
  // Kept unless a word was refused or the counterpart may yet become known.
  bool settled = true;
  int32_t swapped = 0;
  const std::string* candidate = SwapCandidate(brain, w);
  if (candidate && brain.FindWord(*candidate, swapped)) {
    t = FirstCodeOfEntry(brain, display, swapped, settled);
  } else {
    settled = candidate == nullptr;
    t = FirstCodeOfEntry(brain, display, w, settled);
  }
  if (t == 0) t = FirstCodeOfEntry(brain, display, w, settled);
  // A word the tokenizer makes nothing of (such as "perche'" from an import,
  // which does not normalise) raises its own entry.
  if (t == 0) t = w;
  if (settled) brain.Cache().KeepCode(LearningCache::Code::kRaiseTarget, w, t);
  return t;
}

void RaiseWeight(Brain& brain, Display& display, WordCode w) {
  {
    // Kept from one call to the next: the status text is set for every word learned.
    static thread_local std::string status;
    status.assign("Increasing(\"").append(brain.Word(w)).append("\")...");
    display.SetStatus(status);
  }
  const int32_t t = RaiseTarget(brain, display, w);
  const int64_t factor = static_cast<int64_t>(brain.Word(t).size()) + 1;
  int64_t raised = int64_t{brain.Weight(t)} * factor + 1;
  if (raised > std::numeric_limits<int32_t>::max() ||
      raised < std::numeric_limits<int32_t>::min()) {
    display.SetStatus("Ouch!");
    brain.SetWeight(t, 1);
    raised = factor + 1;
  }
  brain.SetWeight(t, static_cast<int32_t>(raised));
}

}  // namespace

std::optional<CodeString> TokenizeLine(Brain& brain, Display& display, std::string_view text,
                                       LineRefusal* refusal) {
  const DictionaryTop top = TopOf(brain);
  std::optional<CodeString> c = TextToCodeString(brain, display, text, refusal);
  if (!c) return std::nullopt;
  if (IsRefusedAsNew(brain, *c)) {
    TakeBackWordsSince(brain, top);
    ShowVocabularyFull(display);
    if (refusal) *refusal = LineRefusal::kVocabularyFull;
    return std::nullopt;
  }
  return c;
}

bool LearnLine(Brain& brain, Display& display, std::string_view text, LineRefusal* refusal) {
  std::optional<CodeString> c = TokenizeLine(brain, display, text, refusal);
  if (!c) return false;
  AddSentence(brain, display, *c);
  // Recorded whatever AddSentence did: a known line and the empty line too.
  RecordHistory(brain.History(1), std::move(*c));
  return true;
}

bool IsPresentSentence(const Brain& brain, const CodeString& c) {
  if (IsKnownSentence(brain, c)) return true;
  // The search runs over "\xFF\xFF" + Vocabulary; a match that starts in the
  // extra mark is new. At its first character the Vocabulary begins with
  // c "\xFF\xFF", at its second with "\xFF" c "\xFF\xFF". This is how the
  // empty sentence is always found.
  const std::string_view v = brain.Vocabulary();
  const size_t n = c.size();
  if (v.size() >= n + 2 && v.substr(0, n) == c && v.substr(n, 2) == kSentenceMark) return true;
  return v.size() >= n + 3 && v[0] == '\xFF' && v.substr(1, n) == c &&
         v.substr(n + 1, 2) == kSentenceMark;
}

bool AddSentence(Brain& brain, Display& display, const CodeString& c) {
  if (IsRefusedAsNew(brain, c)) {
    ShowVocabularyFull(display);
    return false;
  }
  // The weights rise first, so a sentence that is already known still raises them.
  for (size_t p = 0; p < c.size(); p += 2) {
    Increase(brain, display, DecodeWordCode(std::string_view(c).substr(p, 2)));
  }
  if (IsPresentSentence(brain, c)) {
    display.SetStatus("Frase gi\xE0 presente!");
    return true;
  }
  std::string status = "Adding:\"";
  AppendCodeStringText(brain, std::string_view(c).substr(0, 2 * kShownCodes), status);
  if (c.size() > 2 * kShownCodes) status += "\x85";
  status += '"';
  display.SetStatus(status);
  // After the last sentence was deleted the pointers keep their old first
  // entry; the new sentence is then sentence 1 and takes the single entry.
  if (SentenceCount(brain) == 0) {
    const int32_t low = brain.SentencePointers().Low();
    brain.SetSentencePointers(BoundedArray<int32_t>(low, low));
  }
  brain.AppendSentence(c);
  return true;
}

void Increase(Brain& brain, Display& display, WordCode w) {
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

void Decrease(Brain& brain, Display& display, WordCode w) {
  if (w == kSentenceMarkCode) return;
  const std::string& word = brain.Word(w);
  display.SetStatus("Decreasing(\"" + word + "\")...");
  const int32_t weight = brain.Weight(w);
  if (weight < 0) throw std::invalid_argument("negative weight");
  // sqrt(weight) + 1 is never halfway between two integers.
  brain.SetWeight(w,
                  static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(weight)) + 1.0)));
}

}  // namespace boq
