#include "brain/vocabulary_index.h"

#include <algorithm>

namespace boq {

void VocabularyIndex::Rebuild(std::string_view vocabulary) {
  // One pass counts the codes and notes the odd windows; the lists are then
  // laid out back to back, each region exactly as long as its list.
  std::vector<uint32_t> next(size_t{1} << 16 | 1, 0);
  odd_seen_.fill(0);
  odd_windows_.clear();
  for (size_t p = 0; p + 1 < vocabulary.size(); p += 2) {
    ++next[Slot(KeyAt(vocabulary, p))];
    // The last code has no odd window after it.
    if (p + 2 < vocabulary.size()) odd_seen_[KeyAt(vocabulary, p + 1)] = 1;
  }

  size_t slots = next.size();
  while (slots > 0 && next[slots - 1] == 0) --slots;
  regions_.assign(slots, Region{});
  size_t total = 0;
  for (size_t slot = 0; slot < slots; ++slot) {
    Region& region = regions_[slot];
    region.begin = total;
    region.size = region.capacity = next[slot];
    next[slot] = static_cast<uint32_t>(total);
    total += region.size;
  }
  // The old arena goes first, so that the two are never held at once.
  arena_ = {};
  arena_.resize(total);
  dead_ = 0;
  stored_ = total;
  for (size_t p = 0; p + 1 < vocabulary.size(); p += 2) {
    arena_[next[Slot(KeyAt(vocabulary, p))]++] = static_cast<uint32_t>(p);
  }
}

void VocabularyIndex::Grow(Region& region) {
  const uint32_t capacity = std::max(kMinCapacity, 2 * region.capacity);
  if (region.begin + region.capacity == arena_.size()) {
    // The last region grows in place.
    arena_.resize(region.begin + capacity);
    region.capacity = capacity;
    return;
  }
  const size_t begin = arena_.size();
  arena_.resize(begin + capacity);
  std::copy_n(arena_.data() + region.begin, region.size, arena_.data() + begin);
  dead_ += region.capacity;
  region.begin = begin;
  region.capacity = capacity;
  if (dead_ > stored_) Pack();
}

void VocabularyIndex::Pack() {
  std::vector<uint32_t> packed;
  packed.resize(arena_.size() - dead_);
  size_t begin = 0;
  for (Region& region : regions_) {
    std::copy_n(arena_.data() + region.begin, region.size, packed.data() + begin);
    region.begin = begin;
    begin += region.capacity;
  }
  arena_ = std::move(packed);
  dead_ = 0;
}

void VocabularyIndex::InsertSorted(uint16_t key, uint32_t offset) {
  Region& region = MutableRegion(key);
  if (region.size == region.capacity) Grow(region);
  uint32_t* list = arena_.data() + region.begin;
  uint32_t* at = std::lower_bound(list, list + region.size, offset);
  std::copy_backward(at, list + region.size, list + region.size + 1);
  *at = offset;
  ++region.size;
  ++stored_;
}

void VocabularyIndex::EraseSorted(uint16_t key, uint32_t offset) {
  Region& region = MutableRegion(key);
  uint32_t* list = arena_.data() + region.begin;
  uint32_t* at = std::lower_bound(list, list + region.size, offset);
  if (at == list + region.size || *at != offset) return;
  std::copy(at + 1, list + region.size, at);
  --region.size;
  --stored_;
}

void VocabularyIndex::AddOddWindows(std::string_view text, size_t first, size_t last, int delta) {
  if (text.size() < 2) return;
  last = std::min(last, text.size() - 2);
  if (OddCounted()) {
    for (size_t s = first | 1; s <= last; s += 2) odd_windows_[KeyAt(text, s)] += delta;
  } else {
    for (size_t s = first | 1; s <= last; s += 2) odd_seen_[KeyAt(text, s)] = 1;
  }
}

void VocabularyIndex::CountOddWindows(std::string_view text) {
  if (OddCounted()) return;
  odd_windows_.assign(65536, 0);
  AddOddWindows(text, 0, text.size(), +1);
}

void VocabularyIndex::Appended(std::string_view vocabulary, size_t old_size) {
  // A long text, longer than all the lists hold, is indexed afresh, each
  // list then exactly as long as it is: growing the lists one by one would
  // hold up to four times their room for a while.
  const size_t codes = (vocabulary.size() - old_size) / 2;
  if (codes > kLongAppend && codes > stored_) {
    Rebuild(vocabulary);
    return;
  }
  // A last odd character of the old text starts the first new code.
  for (size_t p = old_size & ~size_t{1}; p + 1 < vocabulary.size(); p += 2) {
    PushBack(KeyAt(vocabulary, p), static_cast<uint32_t>(p));
  }
  AddOddWindows(vocabulary, old_size > 0 ? old_size - 1 : 0, vocabulary.size(), +1);
}

void VocabularyIndex::Erasing(std::string_view vocabulary, size_t offset, size_t count) {
  if (count == 0) return;
  CountOddWindows(vocabulary);
  const size_t end = offset + count;
  // Windows touching an erased character go; after the erase one new window
  // joins the characters on either side of the gap. Later windows keep the
  // parity of their offset, as count is even.
  AddOddWindows(vocabulary, offset > 0 ? offset - 1 : 0, end - 1, -1);
  if (offset > 0 && end < vocabulary.size()) {
    odd_windows_[static_cast<uint16_t>(static_cast<uint8_t>(vocabulary[offset - 1]) |
                                       (static_cast<uint8_t>(vocabulary[end]) << 8))] += 1;
  }
  const auto from = static_cast<uint32_t>(offset);
  const auto to = static_cast<uint32_t>(end);
  const auto shift = static_cast<uint32_t>(count);
  uint32_t* arena = arena_.data();
  for (Region& region : regions_) {
    if (region.size == 0) continue;
    uint32_t* list = arena + region.begin;
    uint32_t* list_end = list + region.size;
    if (list_end[-1] < from) continue;
    uint32_t* first = std::lower_bound(list, list_end, from);
    uint32_t* last = std::lower_bound(first, list_end, to);
    uint32_t* out = first;
    for (uint32_t* it = last; it != list_end; ++it) *out++ = *it - shift;
    region.size -= static_cast<uint32_t>(last - first);
    stored_ -= static_cast<size_t>(last - first);
  }
}

void VocabularyIndex::Rewritten(std::string_view vocabulary, size_t offset,
                                std::string_view old_code) {
  const uint16_t old_key = KeyAt(old_code, 0);
  const uint16_t new_key = KeyAt(vocabulary, offset);
  EraseSorted(old_key, static_cast<uint32_t>(offset));
  InsertSorted(new_key, static_cast<uint32_t>(offset));
  // Counts made now come from the rewritten text and need no change.
  if (!OddCounted()) {
    CountOddWindows(vocabulary);
    return;
  }
  // The odd windows on either side of the code hold one of its characters.
  if (offset > 0) {
    const auto before = static_cast<uint8_t>(vocabulary[offset - 1]);
    odd_windows_[static_cast<uint16_t>(before | static_cast<uint8_t>(old_code[0]) << 8)] -= 1;
    odd_windows_[static_cast<uint16_t>(before | static_cast<uint8_t>(vocabulary[offset]) << 8)] +=
        1;
  }
  if (offset + 2 < vocabulary.size()) {
    const auto after = static_cast<uint8_t>(vocabulary[offset + 2]);
    odd_windows_[static_cast<uint16_t>(static_cast<uint8_t>(old_code[1]) | after << 8)] -= 1;
    odd_windows_[static_cast<uint16_t>(static_cast<uint8_t>(vocabulary[offset + 1]) |
                                       after << 8)] += 1;
  }
}

bool VocabularyIndex::KeysWithin(uint16_t first, uint16_t last) const {
  // Key k has slot k + 1, and the SentenceMark slot 0.
  for (size_t slot = 1; slot < regions_.size(); ++slot) {
    if (slot == size_t{first} + 1) slot = size_t{last} + 2;
    if (slot < regions_.size() && regions_[slot].size != 0) return false;
  }
  return true;
}

std::pair<uint16_t, size_t> VocabularyIndex::RarestKey(std::string_view find) const {
  uint16_t best = KeyAt(find, 0);
  size_t shift = 0;
  for (size_t p = 2; p + 1 < find.size() && !Offsets(best).empty(); p += 2) {
    const uint16_t key = KeyAt(find, p);
    if (Offsets(key).size() < Offsets(best).size()) {
      best = key;
      shift = p;
    }
  }
  return {best, shift};
}

int32_t VocabularyIndex::CountAligned(std::string_view vocabulary, std::string_view find) const {
  if (find.size() == 2) return static_cast<int32_t>(Offsets(KeyAt(find, 0)).size());
  int32_t count = 0;
  ForEachAligned(vocabulary, find, [&](size_t) {
    ++count;
    return true;
  });
  return count;
}

size_t VocabularyIndex::FindPlain(std::string_view vocabulary, std::string_view find) const {
  if (find.size() == 2) {
    const uint16_t key = KeyAt(find, 0);
    if (HasOddWindow(key)) return vocabulary.find(find);
    // Only aligned occurrences: the first is the head of the list.
    const auto offsets = Offsets(key);
    return offsets.empty() ? npos : offsets.front();
  }
  if (find.size() < 4 || find.size() % 2 != 0) return vocabulary.find(find);
  size_t aligned = npos;
  ForEachAligned(vocabulary, find, [&](size_t start) {
    aligned = start;
    return false;
  });
  // An occurrence at an odd offset starts with an odd window of find's first
  // two characters; mostly there is none.
  if (!HasOddWindow(KeyAt(find, 0))) return aligned;
  // At an odd offset q, the inner characters find[1..n-2] are whole codes
  // from q + 1 on; the first and last characters are checked beside them.
  const std::string_view inner = find.substr(1, find.size() - 2);
  size_t odd = npos;
  ForEachAligned(vocabulary, inner, [&](size_t start) {
    if (start == 0) return true;
    if (start - 1 >= aligned) return false;
    const size_t tail = start + inner.size();
    if (tail < vocabulary.size() && vocabulary[start - 1] == find.front() &&
        vocabulary[tail] == find.back()) {
      odd = start - 1;
      return false;
    }
    return true;
  });
  return std::min(aligned, odd);
}

}  // namespace boq
