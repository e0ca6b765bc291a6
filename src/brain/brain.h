// The brain: its tables (brain/tables.h), the indexes kept beside them, and
// the few mutators that change the tables and keep the indexes in step. Every
// lookup through an index gives what a plain search of the tables gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brain/bounded_array.h"
#include "brain/code_string.h"
#include "brain/learning_cache.h"
#include "brain/tables.h"
#include "brain/vocabulary_index.h"
#include "brain/word_index.h"
#include "text/swap_table.h"

namespace boq {

class Display;

// The fixed generator of answer draws: it starts from the same state at every
// program start and is never reseeded. Tests may queue draws of their own.
class RandomDraws {
 public:
  float Next();
  void Inject(std::vector<float> draws);

 private:
  uint32_t state_ = 327680;
  std::vector<float> injected_;
  size_t next_injected_ = 0;
};

class Brain {
 public:
  Brain();

  // Empties the tables and the SwapTable; what the answers keep (LanguageCode,
  // Keyword, Random, BuildDepth) stays.
  void ClearTables();

  // Dictionary.
  const BoundedArray<DictEntry>& Dictionary() const { return tables_.Dictionary; }
  const std::string& Word(int32_t index) const { return tables_.Dictionary[index].Word; }
  int32_t Weight(int32_t index) const { return tables_.Dictionary[index].Weight; }
  void SetWeight(int32_t index, int32_t weight);
  // One entry with an empty Word.
  bool IsDictionaryEmpty() const;
  // Lowest index whose Word equals word exactly, or nothing.
  bool FindWord(std::string_view word, int32_t& index) const;
  // The same with word's hash, for a word that is looked up and then entered.
  static uint32_t WordHash(std::string_view word) { return WordIndex::Hash(word); }
  bool FindWord(std::string_view word, uint32_t hash, int32_t& index) const;
  // A loaded file may hold a word in more than one entry.
  bool HasRepeatedWords() const { return has_repeated_words_; }
  // Enters a word that is not yet known at the top (reusing the entry of an
  // empty dictionary) and returns its index. Its weight is left as it is.
  int32_t AppendWord(std::string word) {
    const uint32_t hash = WordIndex::Hash(word);
    return AppendWord(std::move(word), hash);
  }
  // The same with the word's hash (WordHash) already known.
  int32_t AppendWord(std::string word, uint32_t hash);
  // Room for count Dictionary entries in all, before many words are entered.
  void ReserveWords(size_t count);
  // Copies the last entry over entry w, rewrites the last entry's aligned codes
  // in the Vocabulary to w, and drops the last entry. The caller has checked
  // that no sentence uses w. The only entry of the table is emptied instead.
  void MoveLastWordOver(int32_t w);

  // Vocabulary and sentence pointers.
  const std::string& Vocabulary() const { return tables_.Vocabulary; }
  const BoundedArray<int32_t>& SentencePointers() const { return tables_.SentencePointers; }
  void SetSentencePointers(BoundedArray<int32_t> pointers) {
    tables_.SentencePointers = std::move(pointers);
  }
  void SetSentencePointer(int32_t i, int32_t value) { tables_.SentencePointers[i] = value; }
  // Appends c and a closing SentenceMark and points a new last pointer at it.
  void AppendSentence(const CodeString& c);
  // Removes count characters at 0-based offset from the Vocabulary.
  void EraseFromVocabulary(size_t offset, size_t count);
  // Replaces the three stored tables at once (loading a file). index, when
  // given, was built over vocabulary.
  void ReplaceTables(BoundedArray<DictEntry> dictionary, BoundedArray<int32_t> pointers,
                     std::string vocabulary, std::optional<VocabularyIndex> index = std::nullopt);

  // History: no index depends on it.
  BoundedArray<CodeString>& History(int list) { return tables_.History[list]; }
  const BoundedArray<CodeString>& History(int list) const { return tables_.History[list]; }

  // Lookups through the indexes; each gives what a plain search of the
  // Vocabulary gives.
  int32_t CountAlignedInVocabulary(std::string_view find) const;
  // f(offset) for every aligned occurrence of find, in offset order, while f
  // returns true. find has an even length of at least 2.
  template <typename F>
  void ForEachAlignedInVocabulary(std::string_view find, F&& f) const {
    index_.ForEachAligned(tables_.Vocabulary, find, std::forward<F>(f));
  }
  // The first occurrence at any offset, as std::string::find gives it.
  size_t FindInVocabulary(std::string_view find) const;
  bool VocabularyContains(std::string_view find) const;
  // The used word of highest positive weight (lowest index on ties), or the
  // upper bound when no word qualifies.
  int32_t TopWeightIndex() const;

  // The person swapper's table; setting it forgets what learning found out.
  const boq::SwapTable& SwapTable() const { return swap_table_; }
  void SetSwapTable(boq::SwapTable table);
  // What learning found out about the Dictionary's entries.
  LearningCache& Cache() { return cache_; }

  // How deeply xBuildAnswer is nested now. Each level holds a DepthGuard.
  int16_t BuildDepth() const { return build_depth_; }
  class DepthGuard {
   public:
    explicit DepthGuard(Brain& brain) : brain_(brain) { ++brain_.build_depth_; }
    ~DepthGuard() { --brain_.build_depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

   private:
    Brain& brain_;
  };

  int32_t LanguageCode = 0;
  // The word of the answer being built.
  std::string Keyword;
  RandomDraws Random;

 private:
  void RebuildIndexes(std::optional<VocabularyIndex> index = std::nullopt);
  // A word counts for TopWeightIndex while it is not empty and a sentence uses it.
  void RefreshTopWeight(int32_t index);
  bool IsUsed(int32_t index) const;

  Tables tables_;

  // Holds, for every code, where it stands in the Vocabulary.
  VocabularyIndex index_;
  WordIndex word_index_;
  // A loaded file may repeat a word; lookups then scan as the tokenizer would.
  bool has_repeated_words_ = false;
  // Per Dictionary entry: its weight when it counts for TopWeightIndex, else 0.
  std::vector<int32_t> top_weights_;
  boq::SwapTable swap_table_;
  LearningCache cache_;
  int16_t build_depth_ = 0;
};

void ResetBrain(Brain& brain, Display& display);
// Shifts list one place down and puts c in its highest entry.
void RecordHistory(BoundedArray<CodeString>& list, CodeString c);
void RebuildPointers(Brain& brain, Display& display, int16_t first);
int32_t SentenceCount(const Brain& brain);
CodeString tkGetSentence(const Brain& brain, Display& display, int16_t i);
int32_t TopWeightIndex(const Brain& brain);
// True when "\xFF\xFF" c "\xFF\xFF" occurs in the Vocabulary: c is a learned sentence.
bool IsKnownSentence(const Brain& brain, const CodeString& c);

inline bool Brain::IsUsed(int32_t index) const {
  return index >= 0 && index <= kMaxWordIndex &&
         !index_.Offsets(static_cast<uint16_t>(index)).empty();
}

inline void Brain::SetWeight(int32_t index, int32_t weight) {
  tables_.Dictionary[index].Weight = weight;
  RefreshTopWeight(index);
}

inline void Brain::RefreshTopWeight(int32_t index) {
  if (!tables_.Dictionary.Contains(index)) return;
  const DictEntry& entry = tables_.Dictionary[index];
  top_weights_[static_cast<size_t>(index - tables_.Dictionary.Low())] =
      !entry.Word.empty() && IsUsed(index) ? entry.Weight : 0;
}

}  // namespace boq
