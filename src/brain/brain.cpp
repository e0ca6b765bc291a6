/*
 * Owns the brain's tables and keeps its derived indexes in step with every change: the Vocabulary
 * index of where each code stands, the word index for Dictionary lookups, a per-entry weight list
 * for TopWeightIndex, and the learning cache. Each mutator changes a table and then updates the
 * indexes. The update order matters because top weights read the Vocabulary index to decide
 * whether a word is used. When a change would misalign codes, or a loaded Dictionary repeats a
 * word, the code rebuilds the indexes or falls back to plain scans. Free helpers below count, find
 * and rebuild sentences through these lookups.
 */
#include "brain/brain.h"

#include <algorithm>
#include <cstring>

#include "brain/display.h"
#include "brain/swapper.h"

namespace boq {

// Queued draws come first, in order; after that a linear congruential step modulo 2^24 updates the
// state, and state / 2^24 lies in [0, 1).
float RandomDraws::Next() {
  if (next_injected_ < injected_.size()) return injected_[next_injected_++];
  state_ = static_cast<uint32_t>((uint64_t{state_} * 1140671485u + 12820163u) % (1u << 24));
  return static_cast<float>(state_) / static_cast<float>(1u << 24);
}

// Replaces any queue still pending and restarts at its first draw; the generator state is
// untouched.
void RandomDraws::Inject(std::vector<float> draws) {
  injected_ = std::move(draws);
  next_injected_ = 0;
}

// Indexes are built over the default tables so lookups work before anything is loaded.
Brain::Brain() { RebuildIndexes(); }

void Brain::ClearTables() {
  tables_ = Tables();
  swap_table_ = boq::SwapTable();
  RebuildIndexes();
}

// index_ must be ready before the top weights, since RefreshTopWeight asks it whether a word is
// used.
void Brain::RebuildIndexes(std::optional<VocabularyIndex> index) {
  if (index) {
    index_ = std::move(*index);
  } else {
    index_.Rebuild(tables_.Vocabulary);
  }
  word_index_.Clear(static_cast<size_t>(tables_.Dictionary.Count()));
  // InsertAll fails on a repeated word; FindWord then scans instead of using the index.
  has_repeated_words_ = !word_index_.InsertAll(tables_.Dictionary);
  top_weights_.resize(static_cast<size_t>(tables_.Dictionary.Count()));
  for (int32_t i = tables_.Dictionary.Low(); i <= tables_.Dictionary.High(); ++i)
    RefreshTopWeight(i);
  cache_.Reset(tables_.Dictionary.Low(), tables_.Dictionary.High());
}

// What the cache holds depends on the swap table, so it is dropped.
void Brain::SetSwapTable(boq::SwapTable table) {
  swap_table_ = std::move(table);
  cache_.Forget();
}

// Starting best at 0 admits only positive weights, and strict > keeps the lowest index on ties:
// with Low 1 and weights {0,5,5}, chosen is 1 and the result is 2.
int32_t Brain::TopWeightIndex() const {
  int32_t best = 0;
  size_t chosen = top_weights_.size();
  for (size_t i = 0; i < top_weights_.size(); ++i) {
    if (top_weights_[i] > best) {
      best = top_weights_[i];
      chosen = i;
    }
  }
  return chosen == top_weights_.size() ? tables_.Dictionary.High()
                                       : tables_.Dictionary.Low() + static_cast<int32_t>(chosen);
}

int32_t Brain::CountAlignedInVocabulary(std::string_view find) const {
  // Only even, non-empty strings can be whole codes for the index; anything else goes to the plain
  // count.
  if (find.empty() || find.size() % 2 != 0) return boq::CountAligned(find, tables_.Vocabulary);
  return index_.CountAligned(tables_.Vocabulary, find);
}

size_t Brain::FindInVocabulary(std::string_view find) const {
  return index_.FindPlain(tables_.Vocabulary, find);
}

bool Brain::VocabularyContains(std::string_view find) const {
  // A single code is answered from the index by its key; longer strings go through
  // FindInVocabulary.
  if (find.size() == 2) return index_.Occurs(VocabularyIndex::KeyAt(find, 0));
  return FindInVocabulary(find) != std::string::npos;
}

bool Brain::IsDictionaryEmpty() const {
  return tables_.Dictionary.Count() == 1 &&
         tables_.Dictionary[tables_.Dictionary.Low()].Word.empty();
}

bool Brain::FindWord(std::string_view word, int32_t& index) const {
  return FindWord(word, WordIndex::Hash(word), index);
}

bool Brain::FindWord(std::string_view word, uint32_t hash, int32_t& index) const {
  // Empty words are never indexed, and a repeated word makes the index unreliable; the scan from
  // Low returns the lowest matching index.
  if (!word.empty() && !has_repeated_words_)
    return word_index_.Find(tables_.Dictionary, word, hash, index);
  for (int32_t i = tables_.Dictionary.Low(); i <= tables_.Dictionary.High(); ++i) {
    if (tables_.Dictionary[i].Word == word) {
      index = i;
      return true;
    }
  }
  return false;
}

int32_t Brain::AppendWord(std::string word, uint32_t hash) {
  // The single empty entry is reused, so the Dictionary, top_weights_ and cache keep one slot per
  // entry.
  if (IsDictionaryEmpty()) {
    cache_.EmptiedLast();
  } else {
    tables_.Dictionary.PushBack(DictEntry{});
    top_weights_.push_back(0);
    cache_.AppendedLast();
  }
  const int32_t high = tables_.Dictionary.High();
  // The caller has looked the word up; an empty word is never indexed, and
  // a Dictionary that repeats a word is searched without the index.
  tables_.Dictionary[high].Word = std::move(word);
  if (!tables_.Dictionary[high].Word.empty() && !has_repeated_words_) {
    word_index_.InsertUnlessPresent(tables_.Dictionary, high, hash);
  }
  RefreshTopWeight(high);
  return high;
}

void Brain::ReserveWords(size_t count) {
  tables_.Dictionary.Reserve(count);
  top_weights_.reserve(count);
  cache_.Reserve(count);
  if (!has_repeated_words_) word_index_.Reserve(tables_.Dictionary, count);
}

void Brain::MoveLastWordOver(int32_t w) {
  const int32_t u = tables_.Dictionary.High();
  // Codes are about to change meaning, so what the cache learned about them is dropped.
  cache_.ForgetCodes();
  if (!has_repeated_words_) {
    if (!tables_.Dictionary[w].Word.empty()) word_index_.Erase(tables_.Dictionary, w);
    if (u != w && !tables_.Dictionary[u].Word.empty()) word_index_.Rename(tables_.Dictionary, u, w);
  }
  // With one entry there is no last word to move, so that entry is cleared.
  if (tables_.Dictionary.Count() == 1) {
    tables_.Dictionary[u] = DictEntry{};
    cache_.EmptiedLast();
  } else {
    tables_.Dictionary[w] = tables_.Dictionary[u];
    cache_.MoveLastOver(w);
    if (w != u) {
      const std::string from = EncodeWordCode(NarrowToWordCode(u));
      const std::string to = EncodeWordCode(NarrowToWordCode(w));
      // Only whole codes are rewritten; the list is copied, as it changes.
      const auto list = index_.Offsets(static_cast<uint16_t>(u));
      const std::vector<uint32_t> offsets(list.begin(), list.end());
      for (uint32_t p : offsets) {
        tables_.Vocabulary.replace(p, 2, to);
        index_.Rewritten(tables_.Vocabulary, p, from);
      }
    }
    tables_.Dictionary.PopBack();
    top_weights_.pop_back();
  }
  // w now holds the moved word, so its top weight is recomputed.
  RefreshTopWeight(w);
}

void Brain::AppendSentence(const CodeString& c) {
  // Pointers are 1-based: with a Vocabulary of 10 characters the new sentence starts at 11.
  const auto p = static_cast<int32_t>(tables_.Vocabulary.size() + 1);
  // A single zero pointer means no sentence is recorded yet, so that slot is reused instead of
  // pushing.
  const bool reset_state = tables_.SentencePointers.Count() == 1 &&
                           tables_.SentencePointers[tables_.SentencePointers.Low()] == 0;
  if (!reset_state) tables_.SentencePointers.PushBack(0);
  tables_.SentencePointers[tables_.SentencePointers.High()] = p;
  const size_t old_size = tables_.Vocabulary.size();
  tables_.Vocabulary.reserve(old_size + c.size() + kSentenceMark.size());
  tables_.Vocabulary += c;
  tables_.Vocabulary += kSentenceMark;
  // The index is told about the appended part only, from old_size on.
  index_.Appended(tables_.Vocabulary, old_size);
  // Each word of c is now used and may start to count for TopWeightIndex.
  for (size_t p = 0; p + 1 < c.size(); p += 2) {
    RefreshTopWeight(DecodeWordCode(std::string_view(c).substr(p, 2)));
  }
}

void Brain::EraseFromVocabulary(size_t offset, size_t count) {
  // Clamped to what lies after offset: size 10, offset 8, count 6 gives 2.
  count = std::min(count, tables_.Vocabulary.size() - std::min(offset, tables_.Vocabulary.size()));
  if (offset % 2 != 0 || count % 2 != 0) {
    // Not whole codes: every index has to be made again.
    tables_.Vocabulary.erase(offset, count);
    RebuildIndexes();
    return;
  }
  const std::string erased = tables_.Vocabulary.substr(offset, count);
  // The index is updated before erasing, while the codes to remove are still in place.
  index_.Erasing(tables_.Vocabulary, offset, count);
  tables_.Vocabulary.erase(offset, count);
  // An erased word may no longer be used anywhere, so its top weight is refreshed.
  for (size_t p = 0; p + 1 < erased.size(); p += 2) {
    RefreshTopWeight(DecodeWordCode(std::string_view(erased).substr(p, 2)));
  }
}

void Brain::ReplaceTables(BoundedArray<DictEntry> dictionary, BoundedArray<int32_t> pointers,
                          std::string vocabulary, std::optional<VocabularyIndex> index) {
  tables_.Dictionary = std::move(dictionary);
  tables_.SentencePointers = std::move(pointers);
  tables_.Vocabulary = std::move(vocabulary);
  RebuildIndexes(std::move(index));
}

void ResetBrain(Brain& brain, Display& display) {
  display.SetStatus("Attendere...");
  brain.ClearTables();
  display.SetStatus("Ok.");
  // ClearTables empties the SwapTable, so it is built again afterwards.
  BuildSwapTable(brain);
}

void RecordHistory(BoundedArray<CodeString>& list, CodeString c) {
  // The Low entry is dropped: [a,b,c] with d becomes [b,c,d]. An empty list throws
  // std::out_of_range at list[High()].
  for (int32_t i = list.Low(); i < list.High(); ++i) list[i] = std::move(list[i + 1]);
  list[list.High()] = std::move(c);
}

void RebuildPointers(Brain& brain, Display& display, int16_t first) {
  const int32_t n = SentenceCount(brain);
  if (n == 0) {
    display.ShowMessage("Vocabolario vuoto!", kAppTitle, MessageIcon::kCritical,
                        MessageButtons::kOk);
    return;
  }
  BoundedArray<int32_t> pointers = brain.SentencePointers();
  pointers.RedimPreserve(n);
  display.SetStatus("Inizializzazione puntatori...");
  const std::string& vocabulary = brain.Vocabulary();
  for (int32_t i = first; i <= n; ++i) {
    if (i == 1) {
      // The first sentence follows the leading two-character mark, at 1-based position 3.
      pointers[1] = 3;
      continue;
    }
    // From the second character of sentence i - 1, the first mark closes it.
    const size_t found = vocabulary.find(kSentenceMark, static_cast<size_t>(pointers[i - 1]));
    // found is 0-based, so +1 makes it 1-based and +2 skips the mark: a mark at 6 gives 9.
    pointers[i] = static_cast<int32_t>(found) + 1 + 2;
  }
  brain.SetSentencePointers(std::move(pointers));
}

int32_t SentenceCount(const Brain& brain) {
  // The Vocabulary opens with one mark and each sentence adds a closing one.
  return brain.CountAlignedInVocabulary(kSentenceMark) - 1;
}

CodeString tkGetSentence(const Brain& brain, Display& display, int16_t i) {
  display.SetStatus("Computing:tkGetSentence()");
  const std::string& vocabulary = brain.Vocabulary();
  if (vocabulary.empty() || i > static_cast<int16_t>(SentenceCount(brain)) || i < 1) return {};
  if (!brain.SentencePointers().Contains(i)) return {};
  const int32_t start = brain.SentencePointers()[i];
  if (start <= 0 || static_cast<size_t>(start) > vocabulary.size()) return {};
  // 1-based pointer to 0-based offset; the sentence runs to the next mark or the end, marks
  // excluded.
  const size_t begin = static_cast<size_t>(start - 1);
  size_t end = vocabulary.find(kSentenceMark, begin);
  if (end == std::string::npos) end = vocabulary.size();
  return vocabulary.substr(begin, end - begin);
}

int32_t TopWeightIndex(const Brain& brain) { return brain.TopWeightIndex(); }

bool IsKnownSentence(const Brain& brain, const CodeString& c) {
  // Marks on both sides match a whole sentence, not a piece of a longer one.
  const std::string needle = std::string(kSentenceMark) + c + std::string(kSentenceMark);
  return brain.FindInVocabulary(needle) != std::string::npos;
}

}  // namespace boq
