// Finding a Dictionary word's index without a scan.
//
// Invariant: while the Dictionary repeats no word, the table holds, for every
// non-empty Dictionary word, the index of the entry holding it, and nothing
// else. Brain keeps it so through the few mutators that change the
// Dictionary; a loaded Dictionary that repeats a word is searched by a scan,
// and the table is left alone until the tables are replaced.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "brain/bounded_array.h"
#include "brain/tables.h"

namespace boq {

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
  // Inserts entry index, whose word has this Hash, unless an entry with the
  // same word is in the table already; false then.
  bool InsertUnlessPresent(const BoundedArray<DictEntry>& dictionary, int32_t index, uint32_t hash);
  // Inserts every non-empty word of dictionary into a table just cleared for
  // them; false when a word stands twice (only its first entry is in the
  // table then).
  bool InsertAll(const BoundedArray<DictEntry>& dictionary);
  // Entry index, still holding its word, leaves the table.
  void Erase(const BoundedArray<DictEntry>& dictionary, int32_t index);
  // The slot of entry from (still holding its word) now names entry to.
  void Rename(const BoundedArray<DictEntry>& dictionary, int32_t from, int32_t to);
  // Room for count words without growing again.
  void Reserve(const BoundedArray<DictEntry>& dictionary, size_t count);

  static uint32_t Hash(std::string_view word);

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

// Both halves of the hash count: the low one places the word, the high one
// tells most other words apart without reading them.
inline uint32_t WordIndex::Hash(std::string_view word) {
  const uint64_t h = std::hash<std::string_view>{}(word);
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// Every search of the Dictionary comes here: inline.
// Where a search for word stops: at the slot of an entry holding it, or at
// the free slot that ends the run from its home. The table is never full.
inline size_t WordIndex::Probe(const BoundedArray<DictEntry>& dictionary, std::string_view word,
                               uint32_t hash) const {
  const uint32_t tag = hash & 0xFFFF0000u;
  for (size_t i = Home(hash);; i = (i + 1) & (slots_.size() - 1)) {
    const uint32_t slot = slots_[i];
    if (slot == kFree) return i;
    if (TagOf(slot) != tag) continue;
    // Every index in the table names an entry of the Dictionary.
    const std::string& held =
        dictionary.Items()[static_cast<size_t>(IndexOf(slot) - dictionary.Low())].Word;
    if (std::string_view(held) == word) return i;
  }
}

inline bool WordIndex::Find(const BoundedArray<DictEntry>& dictionary, std::string_view word,
                            uint32_t hash, int32_t& index) const {
  if (slots_.empty()) return false;
  const uint32_t slot = slots_[Probe(dictionary, word, hash)];
  if (slot == kFree) return false;
  index = IndexOf(slot);
  return true;
}

}  // namespace boq
