#include "brain/word_index.h"

#include <algorithm>
#include <cstring>

namespace boq {

namespace {

// memcmp(a, b, n) == 0 without a call for the short words most are.
bool SameBytes(const char* a, const char* b, size_t n) {
  if (n > 8) return std::memcmp(a, b, n) == 0;
  if (n >= 4) {
    uint32_t a1, a2, b1, b2;
    std::memcpy(&a1, a, 4);
    std::memcpy(&b1, b, 4);
    std::memcpy(&a2, a + n - 4, 4);
    std::memcpy(&b2, b + n - 4, 4);
    return a1 == b1 && a2 == b2;
  }
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

}  // namespace

void WordIndex::Clear(size_t expected) {
  size_t size = 16;
  while (size < 2 * expected) size *= 2;
  slots_.assign(size, kFree);
  count_ = 0;
}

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
    if (held.size() == word.size() && SameBytes(held.data(), word.data(), word.size())) return i;
  }
}

bool WordIndex::Find(const BoundedArray<DictEntry>& dictionary, std::string_view word,
                     uint32_t hash, int32_t& index) const {
  if (slots_.empty()) return false;
  const uint32_t slot = slots_[Probe(dictionary, word, hash)];
  if (slot == kFree) return false;
  index = IndexOf(slot);
  return true;
}

void WordIndex::Place(uint32_t slot, size_t home) {
  size_t i = home;
  while (slots_[i] != kFree) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = slot;
}

void WordIndex::Grow(const BoundedArray<DictEntry>& dictionary, size_t expected) {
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
  if (2 * (count_ + 1) > slots_.size()) {
    Grow(dictionary, std::max<size_t>(count_ + 1, slots_.size()));
  }
  const size_t i = Probe(dictionary, dictionary[index].Word, hash);
  if (slots_[i] != kFree) return false;
  slots_[i] = MakeSlot(hash, index);
  ++count_;
  return true;
}

bool WordIndex::InsertAll(const BoundedArray<DictEntry>& dictionary,
                          const std::vector<uint32_t>& hashes) {
  const std::vector<DictEntry>& entries = dictionary.Items();
  bool distinct = true;
  // Each slot is fetched a few words ahead.
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (k + kAhead < entries.size()) Prefetch(hashes[k + kAhead]);
    if (entries[k].Word.empty()) continue;
    const size_t i = Probe(dictionary, entries[k].Word, hashes[k]);
    if (slots_[i] != kFree) {
      distinct = false;
      continue;
    }
    slots_[i] = MakeSlot(hashes[k], dictionary.Low() + static_cast<int32_t>(k));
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
  slot = MakeSlot(slot, to);
}

}  // namespace boq
