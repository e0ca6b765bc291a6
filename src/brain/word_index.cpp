/*
 * Keeps an open-addressing table of Dictionary indexes with linear probing, whose size is a power
 * of two and which stays at most half full, so every probe ends at a free slot. Erase closes its
 * gap by shifting later entries back instead of leaving a marker, and Erase, Rename and SlotOf
 * find a slot by rehashing the entry's word.
 */
#include "brain/word_index.h"

#include <algorithm>
#include <cstring>

namespace boq {

void WordIndex::Clear(size_t expected) {
  // Picks the smallest power of two, at least 16, that is at least twice expected: expected 20
  // gives 16, then 32, then 64.
  size_t size = 16;
  while (size < 2 * expected) size *= 2;
  slots_.assign(size, kFree);
  count_ = 0;
}

void WordIndex::Place(uint32_t slot, size_t home) {
  size_t i = home;
  while (slots_[i] != kFree) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = slot;
}

void WordIndex::Grow(const BoundedArray<DictEntry>& dictionary, size_t expected) {
  // Clear resets count_, so it is saved and restored; each old slot is placed again whole, tag
  // included.
  const std::vector<uint32_t> old = std::move(slots_);
  const size_t count = count_;
  Clear(expected);
  for (uint32_t slot : old) {
    if (slot != kFree) Place(slot, HomeOf(dictionary, slot));
  }
  count_ = count;
}

bool WordIndex::InsertUnlessPresent(const BoundedArray<DictEntry>& dictionary, int32_t index,
                                    uint32_t hash) {
  // Grows before probing, so the table stays at most half full after this insert; the new size at
  // least doubles.
  if (2 * (count_ + 1) > slots_.size()) {
    Grow(dictionary, std::max<size_t>(count_ + 1, slots_.size()));
  }
  const size_t i = Probe(dictionary, dictionary[index].Word, hash);
  if (slots_[i] != kFree) return false;
  slots_[i] = MakeSlot(hash, index);
  ++count_;
  return true;
}

bool WordIndex::InsertAll(const BoundedArray<DictEntry>& dictionary) {
  bool distinct = true;
  for (int32_t index = dictionary.Low(); index <= dictionary.High(); ++index) {
    const std::string& word = dictionary[index].Word;
    if (word.empty()) continue;
    const uint32_t hash = Hash(word);
    const size_t i = Probe(dictionary, word, hash);
    if (slots_[i] != kFree) {
      distinct = false;
      continue;
    }
    slots_[i] = MakeSlot(hash, index);
    ++count_;
  }
  return distinct;
}

size_t WordIndex::SlotOf(const BoundedArray<DictEntry>& dictionary, int32_t index) const {
  size_t i = Home(Hash(dictionary[index].Word));
  while (slots_[i] == kFree || IndexOf(slots_[i]) != index) i = (i + 1) & (slots_.size() - 1);
  return i;
}

void WordIndex::Erase(const BoundedArray<DictEntry>& dictionary, int32_t index) {
  const size_t mask = slots_.size() - 1;
  size_t hole = SlotOf(dictionary, index);
  // Later entries of the same run move back into the hole unless their home
  // lies cyclically after it, so that every probe still reaches its entry.
  for (size_t j = (hole + 1) & mask; slots_[j] != kFree; j = (j + 1) & mask) {
    const size_t home = HomeOf(dictionary, slots_[j]);
    // An entry stays when its home lies cyclically in (hole, j]: with hole 3 and j 5, homes 4 and
    // 5 stay and home 2 moves. With 16 slots, hole 14 and j 1, homes 15, 0 and 1 stay.
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    slots_[hole] = slots_[j];
    hole = j;
  }
  slots_[hole] = kFree;
  --count_;
}

void WordIndex::Reserve(const BoundedArray<DictEntry>& dictionary, size_t count) {
  if (2 * count > slots_.size()) Grow(dictionary, count);
}

void WordIndex::Rename(const BoundedArray<DictEntry>& dictionary, int32_t from, int32_t to) {
  uint32_t& slot = slots_[SlotOf(dictionary, from)];
  // MakeSlot takes only the high half of the old slot, so the tag is kept and only the index
  // changes.
  slot = MakeSlot(slot, to);
}

}  // namespace boq
