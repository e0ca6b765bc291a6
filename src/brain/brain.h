// The brain: everything the program has learned, and the operations that
// reset it, count and fetch its sentences, rebuild the sentence pointers and
// find the word of highest weight.
//
// Dictionary        entries (Word, Weight) between explicit bounds; an entry's
//                   index is its WordCode. One entry with an empty Word counts
//                   as an empty dictionary.
// Vocabulary        "\xFF\xFF" sentence1 "\xFF\xFF" sentence2 "\xFF\xFF" ...
// SentencePointers  1-based position of each sentence's first character, lower
//                   bound 1; the single entry 0 means no sentence at all.
// History           two lists of ten CodeStrings, indices 1 to 10.
//
// The tables change only through the methods below, so that anything kept
// beside them stays in step.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "brain/bounded_array.h"
#include "brain/code_string.h"
#include "brain/vocabulary_index.h"

class Display;

// Lets hash maps keyed by std::string be searched with a std::string_view.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct DictEntry {
  std::string Word;
  int32_t Weight = 0;
  bool operator==(const DictEntry&) const = default;
};

// Finds a Dictionary word's index without a scan: an open-addressing table
// of indexes, placed by the hash of the word each points at. The words live
// only in the Dictionary, so the table costs four bytes a slot.
class WordIndex {
 public:
  void Clear(size_t expected);
  bool Find(const BoundedArray<DictEntry>& dictionary, std::string_view word, int32_t& index) const;
  // The word of entry index is not in the table yet.
  void Insert(const BoundedArray<DictEntry>& dictionary, int32_t index);
  // Entry index, still holding its word, leaves the table.
  void Erase(const BoundedArray<DictEntry>& dictionary, int32_t index);
  // The slot of entry from (still holding its word) now names entry to.
  void Rename(const BoundedArray<DictEntry>& dictionary, int32_t from, int32_t to);

 private:
  static constexpr int32_t kFree = INT32_MIN;
  size_t Home(std::string_view word) const {
    return std::hash<std::string_view>{}(word) & (slots_.size() - 1);
  }
  size_t SlotOf(const BoundedArray<DictEntry>& dictionary, int32_t index) const;
  void Grow(const BoundedArray<DictEntry>& dictionary);

  std::vector<int32_t> slots_;
  size_t count_ = 0;
};

struct SwapEntry {
  std::string Word1;
  std::string Word2;
};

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

  // Dictionary.
  const BoundedArray<DictEntry>& Dictionary() const { return dictionary_; }
  const std::string& Word(int32_t index) const { return dictionary_[index].Word; }
  int32_t Weight(int32_t index) const { return dictionary_[index].Weight; }
  void SetWeight(int32_t index, int32_t weight);
  // One entry with an empty Word.
  bool IsDictionaryEmpty() const;
  // Lowest index whose Word equals word exactly, or nothing.
  bool FindWord(std::string_view word, int32_t& index) const;
  // Enters a word that is not yet known at the top (reusing the entry of an
  // empty dictionary) and returns its index. Its weight is left as it is.
  int32_t AppendWord(std::string word);
  // Copies the last entry over entry w, rewrites the last entry's aligned codes
  // in the Vocabulary to w, and drops the last entry. The caller has checked
  // that no sentence uses w. The only entry of the table is emptied instead.
  void MoveLastWordOver(int32_t w);

  // Vocabulary and sentence pointers.
  const std::string& Vocabulary() const { return vocabulary_; }
  const BoundedArray<int32_t>& SentencePointers() const { return pointers_; }
  void SetSentencePointers(BoundedArray<int32_t> pointers) { pointers_ = std::move(pointers); }
  void SetSentencePointer(int32_t i, int32_t value) { pointers_[i] = value; }
  // Appends c and a closing SentenceMark and points a new last pointer at it.
  void AppendSentence(const CodeString& c);
  // Removes count characters at 0-based offset from the Vocabulary.
  void EraseFromVocabulary(size_t offset, size_t count);
  // Replaces the three stored tables at once (loading a file).
  void ReplaceTables(BoundedArray<DictEntry> dictionary, BoundedArray<int32_t> pointers,
                     std::string vocabulary);

  // Lookups through the indexes; each gives what a plain search of the
  // Vocabulary gives.
  int32_t CountAlignedInVocabulary(std::string_view find) const;
  // f(offset) for every aligned occurrence of find, in offset order, while f
  // returns true. find has an even length of at least 2.
  template <typename F>
  void ForEachAlignedInVocabulary(std::string_view find, F&& f) const {
    index_.ForEachAligned(vocabulary_, find, std::forward<F>(f));
  }
  // The first occurrence at any offset, as std::string::find gives it.
  size_t FindInVocabulary(std::string_view find) const;
  bool VocabularyContains(std::string_view find) const;
  // The used word of highest positive weight (lowest index on ties), or the
  // upper bound when no word qualifies.
  int32_t TopWeightIndex() const;

  BoundedArray<CodeString> History[2];
  std::vector<SwapEntry> SwapTable;
  // Each word's swap candidate under the current SwapTable (nothing when no
  // entry matches), kept by SwapWord and emptied whenever the table changes.
  mutable std::unordered_map<std::string, std::optional<std::string>, StringHash, std::equal_to<>>
      SwapCandidates;
  // The SwapTable arranged for lookups, made by SwapWord when first needed.
  struct SwapLookup {
    bool ready = false;
    // Every Word1 and Word2, with the first entry that holds it.
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> whole;
    // Ending entries by the last two characters of either ending, in table
    // order; entries with an ending shorter than two are tried for every word.
    std::unordered_map<uint16_t, std::vector<uint32_t>> by_last_two;
    std::vector<uint32_t> any_word;
  };
  mutable SwapLookup SwapIndex;
  int32_t LanguageCode = 0;
  std::string Keyword;
  int16_t BuildDepth = 0;
  RandomDraws Random;

 private:
  void RebuildIndexes();
  // A word counts for TopWeightIndex while it is not empty and a sentence uses it.
  void RefreshTopWeight(int32_t index);
  bool IsUsed(int32_t index) const;

  BoundedArray<DictEntry> dictionary_;
  std::string vocabulary_;
  BoundedArray<int32_t> pointers_;

  VocabularyIndex index_;
  WordIndex word_index_;
  // A loaded file may repeat a word; lookups then scan as the tokenizer would.
  bool has_repeated_words_ = false;
  // Per Dictionary entry: its weight when it counts for TopWeightIndex, else 0.
  std::vector<int32_t> top_weights_;
};

void ResetBrain(Brain& brain, Display& display);
// Shifts list one place down and puts c in its highest entry.
void RecordHistory(BoundedArray<CodeString>& list, const CodeString& c);
void RebuildPointers(Brain& brain, Display& display, int16_t first);
int32_t SentenceCount(const Brain& brain);
CodeString tkGetSentence(const Brain& brain, Display& display, int16_t i);
int32_t TopWeightIndex(const Brain& brain);
// True when "\xFF\xFF" c "\xFF\xFF" occurs in the Vocabulary: c is a learned sentence.
bool IsKnownSentence(const Brain& brain, const CodeString& c);
