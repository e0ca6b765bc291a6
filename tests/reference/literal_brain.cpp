// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench).
#include <string>

#include "brain/display.h"
#include "reference/literal.h"

using namespace boq;

namespace {

// Ten empty slots from index 1; RecordHistory shifts them down and writes into the last one, so a
// history holds the ten most recent entries.
literal::Table<CodeString> EmptyHistory() { return {1, std::vector<CodeString>(10)}; }

}  // namespace

// One blank word and a Vocabulary that is only the leading mark; SentenceCount subtracts that
// mark, so a new brain has zero sentences.
literal::LiteralBrain::LiteralBrain()
    : Dictionary{1, {DictEntry{}}},
      Vocabulary(kSentenceMark),
      SentencePointers{1, {0}},
      History{EmptyHistory(), EmptyHistory()} {}

// A linear congruential step modulo 2^24, multiplied in 64 bits so that the product cannot wrap
// first; from state 0 it gives 12820163, returned as 12820163 / 16777216, about 0.764, and results
// always fall in [0, 1).
float literal::RandomDraws::Next() {
  state = static_cast<uint32_t>((uint64_t{state} * 1140671485u + 12820163u) % (1u << 24));
  return static_cast<float>(state) / static_cast<float>(1u << 24);
}

// The LanguageCode, the Keyword, the depth of xBuildAnswer and the draws
// stay as they are.
void literal::ResetBrain(LiteralBrain& brain, Display& display) {
  display.SetStatus("Attendere...");
  brain.History[0] = EmptyHistory();
  brain.History[1] = EmptyHistory();
  brain.SentencePointers = {1, {0}};
  brain.Dictionary = {1, {DictEntry{}}};
  brain.Vocabulary = kSentenceMark;
  display.SetStatus("Ok.");
  literal::BuildSwapTable(brain);
}

// Pointers are 1-based positions of each sentence's first code; entries below first are kept as
// they stand, so they must already be right.
void literal::RebuildPointers(LiteralBrain& brain, Display& display, int16_t first) {
  const int32_t n = literal::SentenceCount(brain);
  if (n == 0) {
    display.ShowMessage("Vocabolario vuoto!", kAppTitle, MessageIcon::kCritical,
                        MessageButtons::kOk);
    return;
  }
  // From the lower bound to n, keeping the entries that remain.
  Table<int32_t>& pointers = brain.SentencePointers;
  pointers.items.resize(n >= pointers.low ? static_cast<size_t>(n - pointers.low + 1) : 0);
  display.SetStatus("Inizializzazione puntatori...");
  for (int32_t i = first; i <= n; ++i) {
    if (i == 1) {
      // The Vocabulary opens with the two-character mark, so sentence 1 starts at position 3.
      pointers[1] = 3;
      continue;
    }
    // From the second character of sentence i - 1, the first mark closes it.
    const size_t found = brain.Vocabulary.find(kSentenceMark, static_cast<size_t>(pointers[i - 1]));
    // Example with mark "##": "##ABCD##…" gives pointer 1 = 3; the search from index 3 finds the
    // mark at 6, and 6 + 1 + 2 = 9 is the start of sentence 2.
    pointers[i] = static_cast<int32_t>(found) + 1 + 2;
  }
}

int32_t literal::SentenceCount(const LiteralBrain& brain) {
  // Each sentence ends with a mark, and the leading mark closes none.
  return CountAligned(kSentenceMark, brain.Vocabulary) - 1;
}

CodeString literal::tkGetSentence(const LiteralBrain& brain, Display& display, int16_t i) {
  display.SetStatus("Computing:tkGetSentence()");
  const std::string& vocabulary = brain.Vocabulary;
  if (vocabulary.empty() || i > static_cast<int16_t>(literal::SentenceCount(brain)) || i < 1) {
    return {};
  }
  // An index outside the pointer table, or a pointer outside the Vocabulary, gives an empty
  // sentence rather than a failure.
  if (!brain.SentencePointers.Contains(i)) return {};
  const int32_t start = brain.SentencePointers[i];
  if (start <= 0 || static_cast<size_t>(start) > vocabulary.size()) return {};
  const size_t begin = static_cast<size_t>(start - 1);
  size_t end = vocabulary.find(kSentenceMark, begin);
  if (end == std::string::npos) end = vocabulary.size();
  return vocabulary.substr(begin, end - begin);
}

// The strict comparison keeps the earliest index on equal weights; only words with positive weight
// whose code occurs aligned can win, and when none does the last index is returned.
int32_t literal::TopWeightIndex(const LiteralBrain& brain) {
  const Table<DictEntry>& dictionary = brain.Dictionary;
  int32_t result = dictionary.High();
  int32_t best = 0;
  for (int32_t i = dictionary.low; i <= dictionary.High(); ++i) {
    const DictEntry& entry = dictionary[i];
    if (entry.Word.empty() || entry.Weight <= best) continue;
    if (i > kMaxWordIndex || i < -32768) continue;
    if (CountAligned(EncodeWordCode(static_cast<WordCode>(i)), brain.Vocabulary) != 0) {
      result = i;
      best = entry.Weight;
    }
  }
  return result;
}

bool literal::IsDictionaryEmpty(const LiteralBrain& brain) {
  return brain.Dictionary.items.size() == 1 && brain.Dictionary.items[0].Word.empty();
}

// First match from the low bound wins; index is left untouched when nothing matches.
bool literal::FindWord(const LiteralBrain& brain, std::string_view word, int32_t& index) {
  const Table<DictEntry>& dictionary = brain.Dictionary;
  for (int32_t i = dictionary.low; i <= dictionary.High(); ++i) {
    if (dictionary[i].Word == word) {
      index = i;
      return true;
    }
  }
  return false;
}

bool literal::IsKnownSentence(const LiteralBrain& brain, const CodeString& c) {
  std::string needle(kSentenceMark);
  needle += c;
  needle += kSentenceMark;
  // The match is not checked for code alignment.
  return brain.Vocabulary.find(needle) != std::string::npos;
}

void literal::RecordHistory(Table<CodeString>& list, const CodeString& c) {
  for (int32_t i = list.low; i < list.High(); ++i) list[i] = list[i + 1];
  list[list.High()] = c;
}

// Removes entry w by moving the last entry into its slot and renumbering that entry's code in the
// Vocabulary from u to w; codes are two characters, so each replacement keeps the search offsets
// valid.
void literal::MoveLastWordOver(LiteralBrain& brain, int32_t w) {
  Table<DictEntry>& dictionary = brain.Dictionary;
  const int32_t u = dictionary.High();
  // A lone entry is blanked instead of removed, so the Dictionary never becomes empty.
  if (dictionary.items.size() == 1) {
    dictionary[u] = DictEntry{};
    return;
  }
  dictionary[w] = dictionary[u];
  if (w != u) {
    const std::string from = EncodeWordCode(NarrowToWordCode(u));
    const std::string to = EncodeWordCode(NarrowToWordCode(w));
    // From the second character on; a hit that straddles two codes stays.
    std::string& vocabulary = brain.Vocabulary;
    for (size_t d = vocabulary.find(from, 1); d != std::string::npos;
         d = vocabulary.find(from, d + 1)) {
      if (d % 2 == 0) vocabulary.replace(d, 2, to);
    }
  }
  dictionary.items.pop_back();
}

void literal::Compact(LiteralBrain& brain, Display& display) {
  int32_t i = brain.Dictionary.low;
  while (i <= brain.Dictionary.High()) {
    if (i % 10 == 0) {
      const int32_t high = brain.Dictionary.High();
      display.SetPerCent(high > 0 ? static_cast<float>(i) / static_cast<float>(high) * 100.0f
                                  : 100.0f);
    }
    // An unaligned hit also counts as a use and keeps the word.
    if (brain.Vocabulary.find(EncodeWordCode(NarrowToWordCode(i))) != std::string::npos) {
      ++i;
      continue;
    }
    const size_t count = brain.Dictionary.items.size();
    // After a successful removal the last word sits at i and is tested next; a refusal, or a
    // blanked lone entry that leaves the size unchanged, advances i so that the loop ends.
    if (!literal::DeleteWord(brain, display, NarrowToWordCode(i)) ||
        brain.Dictionary.items.size() == count) {
      ++i;
    }
  }
}
