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

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "brain/bounded_array.h"
#include "brain/code_string.h"
#include "brain/vocabulary_index.h"

namespace boq {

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
// only in the Dictionary; each slot keeps the high half of its word's hash
// beside the index, so that a probe reads the Dictionary only when those
// agree. Four bytes a slot keep the table small enough to stay in the cache.
class WordIndex {
 public:
  void Clear(size_t expected);
  bool Find(const BoundedArray<DictEntry>& dictionary, std::string_view word,
            int32_t& index) const {
    return Find(dictionary, word, Hash(word), index);
  }
  // The same with the word's Hash already known.
  bool Find(const BoundedArray<DictEntry>& dictionary, std::string_view word, uint32_t hash,
            int32_t& index) const;
  // Starts fetching the slot where a search for a word of this hash begins.
  void Prefetch(uint32_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(hash)]);
  }
  // Inserts entry index, whose word has this Hash, unless an entry with the
  // same word is in the table already; false then.
  bool InsertUnlessPresent(const BoundedArray<DictEntry>& dictionary, int32_t index, uint32_t hash);
  // Inserts every non-empty word of dictionary, whose Hash values hashes
  // holds in order, into a table just cleared for them; false when a word
  // stands twice (only its first entry is in the table then).
  bool InsertAll(const BoundedArray<DictEntry>& dictionary, const std::vector<uint32_t>& hashes);
  // Entry index, still holding its word, leaves the table.
  void Erase(const BoundedArray<DictEntry>& dictionary, int32_t index);
  // The slot of entry from (still holding its word) now names entry to.
  void Rename(const BoundedArray<DictEntry>& dictionary, int32_t from, int32_t to);
  // Room for count words without growing again.
  void Reserve(const BoundedArray<DictEntry>& dictionary, size_t count);

  static uint32_t Hash(std::string_view word);
  // The same Hash, faster, for a word with at least 16 more characters after
  // it that may be read.
  static uint32_t HashWithRoom(std::string_view word);

 private:
  // A slot: the high half of the word's hash, then its entry index (at most
  // 32767, so a free slot's 0xFFFF is no index). A table has at most 65536
  // slots, so the home of a word comes from the low half of its hash.
  static constexpr uint32_t kFree = ~uint32_t{0};
  static uint32_t MakeSlot(uint32_t hash, int32_t index) {
    return (hash & 0xFFFF0000u) | static_cast<uint16_t>(index);
  }
  static uint32_t TagOf(uint32_t slot) { return slot & 0xFFFF0000u; }
  static int32_t IndexOf(uint32_t slot) { return static_cast<int32_t>(slot & 0xFFFFu); }
  size_t Home(uint32_t hash) const { return hash & (slots_.size() - 1); }
  size_t HomeOf(const BoundedArray<DictEntry>& dictionary, uint32_t slot) const {
    return Home(Hash(dictionary[IndexOf(slot)].Word));
  }
  size_t SlotOf(const BoundedArray<DictEntry>& dictionary, int32_t index) const;
  size_t Probe(const BoundedArray<DictEntry>& dictionary, std::string_view word,
               uint32_t hash) const;
  void Place(uint32_t slot, size_t home);
  void Grow(const BoundedArray<DictEntry>& dictionary, size_t expected);

  std::vector<uint32_t> slots_;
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
  // For many lookups in a row: StartFindWord for each word first, so that
  // the memory they need is on its way, then FindWord with what it returned.
  uint32_t StartFindWord(std::string_view word) const {
    const uint32_t hash = WordIndex::Hash(word);
    word_index_.Prefetch(hash);
    return hash;
  }
  bool FindWord(std::string_view word, uint32_t hash, int32_t& index) const;
  // A loaded file may hold a word in more than one entry.
  bool HasRepeatedWords() const { return has_repeated_words_; }
  // Enters a word that is not yet known at the top (reusing the entry of an
  // empty dictionary) and returns its index. Its weight is left as it is.
  int32_t AppendWord(std::string word) {
    const uint32_t hash = WordIndex::Hash(word);
    return AppendWord(std::move(word), hash);
  }
  // The same with the word's hash (StartFindWord) already known.
  int32_t AppendWord(std::string word, uint32_t hash);
  // Room for count Dictionary entries in all, before many words are entered.
  void ReserveWords(size_t count);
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
  // Replaces the three stored tables at once (loading a file). word_hashes,
  // when given, holds the WordIndex::Hash of every Dictionary word in order;
  // index, when given, was built over vocabulary.
  void ReplaceTables(BoundedArray<DictEntry> dictionary, BoundedArray<int32_t> pointers,
                     std::string vocabulary, std::vector<uint32_t> word_hashes = {},
                     std::optional<VocabularyIndex> index = std::nullopt);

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
  // Each Dictionary entry's swap candidate under the current SwapTable, kept
  // once the swapper has found it: nothing known yet, no candidate, or its
  // text. It follows the entries through every change of the Dictionary.
  enum class SwapState : uint8_t { kUnknown, kNone, kKnown };
  SwapState CachedSwapCandidate(int32_t index, const std::string*& candidate) const;
  void CacheSwapCandidate(int32_t index, std::optional<std::string> candidate) const;
  // The SwapTable changed: every entry's candidate has to be found again.
  void ForgetSwapCandidates() const;
  // Codes learning found out about entry index, each valid until an entry
  // moves, the tables are replaced or the SwapTable changes: the code of the
  // first word the tokenizer makes of the entry's word, and the entry whose
  // weight learning the entry raises.
  enum class Learned : uint8_t { kFirstCode, kRaiseTarget };
  bool CachedCode(Learned what, int32_t index, int32_t& code) const;
  void CacheCode(Learned what, int32_t index, int32_t code) const;
  // The SwapTable arranged for lookups, made by SwapWord when first needed.
  struct SwapLookup {
    bool ready = false;
    // Every Word1 and Word2, with the first entry that holds it.
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> whole;
    // Ending entries by the last two characters of either ending, in table
    // order; entries with an ending shorter than two are tried for every word.
    std::unordered_map<uint16_t, std::vector<uint32_t>> by_last_two;
    std::vector<uint32_t> any_word;
    // Quick refusals, so that most words skip both maps: a bit per hash
    // value of the whole words, and a bit per last two characters of an ending.
    std::vector<bool> whole_hashes;
    std::vector<bool> last_twos;
  };
  mutable SwapLookup SwapIndex;
  int32_t LanguageCode = 0;
  std::string Keyword;
  int16_t BuildDepth = 0;
  RandomDraws Random;

 private:
  void RebuildIndexes(std::vector<uint32_t> word_hashes = {},
                      std::optional<VocabularyIndex> index = std::nullopt);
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
  // What learning found out about each Dictionary entry, kept beside it.
  static constexpr int32_t kSwapUnknown = -2;
  static constexpr int32_t kSwapNone = -1;
  struct EntryCache {
    // kSwapUnknown, kSwapNone, or the candidate's place in swap_texts_.
    int32_t swap = kSwapUnknown;
    // A code holds while its generation equals learned_generation_.
    struct Kept {
      uint32_t generation = 0;
      int32_t code = 0;
    };
    Kept first_code;
    Kept raise_target;
    Kept& Of(Learned what) { return what == Learned::kFirstCode ? first_code : raise_target; }
  };
  EntryCache& CacheOf(int32_t index) const {
    if (entry_cache_.empty()) entry_cache_.resize(static_cast<size_t>(dictionary_.Count()));
    return entry_cache_[static_cast<size_t>(index - dictionary_.Low())];
  }
  mutable std::vector<EntryCache> entry_cache_;
  mutable std::vector<std::string> swap_texts_;
  // Moves every time an entry changes its index, which may change the codes
  // learning found for any word, and when the SwapTable changes.
  mutable uint32_t learned_generation_ = 1;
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

inline Brain::SwapState Brain::CachedSwapCandidate(int32_t index,
                                                   const std::string*& candidate) const {
  const int32_t slot = CacheOf(index).swap;
  if (slot == kSwapUnknown) return SwapState::kUnknown;
  if (slot == kSwapNone) return SwapState::kNone;
  candidate = &swap_texts_[static_cast<size_t>(slot)];
  return SwapState::kKnown;
}

inline bool Brain::CachedCode(Learned what, int32_t index, int32_t& code) const {
  const EntryCache::Kept& kept = CacheOf(index).Of(what);
  if (kept.generation != learned_generation_) return false;
  code = kept.code;
  return true;
}

inline void Brain::CacheCode(Learned what, int32_t index, int32_t code) const {
  CacheOf(index).Of(what) = {learned_generation_, code};
}

// Sixteen characters at a time, the last block padded with zeros; every
// block goes in with two multiplies.
namespace word_hash {
inline uint64_t Load(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}
inline uint64_t Start(size_t size) { return 0x9E3779B97F4A7C15u ^ (size * 0xC2B2AE3D27D4EB4Fu); }
inline uint64_t Mix(uint64_t h, uint64_t first, uint64_t second) {
  h = (h ^ first) * 0xBF58476D1CE4E5B9u;
  h ^= h >> 31;
  h = (h ^ second) * 0x94D049BB133111EBu;
  return h ^ (h >> 29);
}
inline uint32_t Finish(uint64_t h) {
  return static_cast<uint32_t>((h * 0xFF51AFD7ED558CCDu) >> 32);
}
// The first count (0 to 8) characters of a loaded value.
inline uint64_t First(uint64_t v, size_t count) {
  return count == 0 ? 0 : v & (~uint64_t{0} >> (64 - 8 * count));
}
// Mixes in every block before the last, and leaves p and n at the last zero
// to sixteen characters.
inline uint64_t LeadingBlocks(const char*& p, size_t& n) {
  uint64_t h = Start(n);
  for (; n > 16; p += 16, n -= 16) h = Mix(h, Load(p), Load(p + 8));
  return h;
}
}  // namespace word_hash

inline uint32_t WordIndex::Hash(std::string_view word) {
  using namespace word_hash;
  const char* p = word.data();
  size_t n = word.size();
  const uint64_t h = LeadingBlocks(p, n);
  // The last zero to sixteen characters, read without a call: overlapping
  // reads of 8 or 4 characters, or the first, middle and last character.
  uint64_t first = 0, second = 0;
  if (n >= 8) {
    first = Load(p);
    if (n > 8) second = Load(p + n - 8) >> (8 * (16 - n));
  } else if (n >= 4) {
    uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    if constexpr (std::endian::native == std::endian::big) {
      head = __builtin_bswap32(head);
      tail = __builtin_bswap32(tail);
    }
    first = head | uint64_t{tail} << (8 * (n - 4));
  } else if (n > 0) {
    first = uint64_t{static_cast<uint8_t>(p[0])} |
            uint64_t{static_cast<uint8_t>(p[n / 2])} << (8 * (n / 2)) |
            uint64_t{static_cast<uint8_t>(p[n - 1])} << (8 * (n - 1));
  }
  return Finish(Mix(h, first, second));
}

inline uint32_t WordIndex::HashWithRoom(std::string_view word) {
  using namespace word_hash;
  const char* p = word.data();
  size_t n = word.size();
  const uint64_t h = LeadingBlocks(p, n);
  // The last block is read whole and what lies past the word is masked off.
  const size_t head = std::min<size_t>(n, 8);
  return Finish(Mix(h, First(Load(p), head), First(Load(p + 8), n - head)));
}

inline bool Brain::IsUsed(int32_t index) const {
  return index >= 0 && index <= kMaxWordIndex &&
         !index_.Offsets(static_cast<uint16_t>(index)).empty();
}

inline void Brain::SetWeight(int32_t index, int32_t weight) {
  dictionary_[index].Weight = weight;
  RefreshTopWeight(index);
}

inline void Brain::RefreshTopWeight(int32_t index) {
  if (!dictionary_.Contains(index)) return;
  const DictEntry& entry = dictionary_[index];
  top_weights_[static_cast<size_t>(index - dictionary_.Low())] =
      !entry.Word.empty() && IsUsed(index) ? entry.Weight : 0;
}

}  // namespace boq
