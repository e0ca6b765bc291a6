#include "brain/vocabulary_index.h"

#include <algorithm>

const std::vector<uint32_t> VocabularyIndex::kNone;

void VocabularyIndex::Rebuild(std::string_view vocabulary) {
  // Counted first, so that every list is allocated once at its size.
  std::vector<uint32_t> counts;
  for (size_t p = 0; p + 1 < vocabulary.size(); p += 2) {
    const size_t slot = Slot(KeyAt(vocabulary, p));
    if (slot >= counts.size()) counts.resize(slot + 1, 0);
    ++counts[slot];
  }
  offsets_.clear();
  offsets_.resize(counts.size());
  std::vector<uint32_t*> next(counts.size());
  for (size_t slot = 0; slot < counts.size(); ++slot) {
    offsets_[slot].resize(counts[slot]);
    next[slot] = offsets_[slot].data();
  }
  for (size_t p = 0; p + 1 < vocabulary.size(); p += 2) {
    *next[Slot(KeyAt(vocabulary, p))]++ = static_cast<uint32_t>(p);
  }
  windows_.fill(0);
  AddWindows(vocabulary, 0, vocabulary.size(), +1);
}

void VocabularyIndex::AddWindows(std::string_view text, size_t first, size_t last, int delta) {
  if (text.size() < 2) return;
  last = std::min(last, text.size() - 2);
  for (size_t s = first; s <= last && s != npos; ++s) windows_[KeyAt(text, s)] += delta;
}

void VocabularyIndex::Appended(std::string_view vocabulary, size_t old_size) {
  for (size_t p = (old_size + 1) & ~size_t{1}; p + 1 < vocabulary.size(); p += 2) {
    MutableOffsets(KeyAt(vocabulary, p)).push_back(static_cast<uint32_t>(p));
  }
  AddWindows(vocabulary, old_size > 0 ? old_size - 1 : 0, vocabulary.size(), +1);
}

void VocabularyIndex::Erasing(std::string_view vocabulary, size_t offset, size_t count) {
  if (count == 0) return;
  const size_t end = offset + count;
  // Windows touching an erased character go; after the erase one new window
  // joins the characters on either side of the gap.
  AddWindows(vocabulary, offset > 0 ? offset - 1 : 0, end - 1, -1);
  if (offset > 0 && end < vocabulary.size()) {
    windows_[static_cast<uint16_t>(static_cast<uint8_t>(vocabulary[offset - 1]) |
                                   (static_cast<uint8_t>(vocabulary[end]) << 8))] += 1;
  }
  const auto shift = static_cast<uint32_t>(count);
  for (auto& list : offsets_) {
    if (list.empty() || list.back() < offset) continue;
    auto first = std::lower_bound(list.begin(), list.end(), static_cast<uint32_t>(offset));
    auto last = std::lower_bound(first, list.end(), static_cast<uint32_t>(end));
    for (auto it = last; it != list.end(); ++it) *it -= shift;
    list.erase(first, last);
  }
}

void VocabularyIndex::Rewritten(std::string_view vocabulary, size_t offset,
                                std::string_view old_code) {
  const uint16_t old_key = KeyAt(old_code, 0);
  const uint16_t new_key = KeyAt(vocabulary, offset);
  auto& from = MutableOffsets(old_key);
  from.erase(std::lower_bound(from.begin(), from.end(), static_cast<uint32_t>(offset)));
  auto& to = MutableOffsets(new_key);
  to.insert(std::lower_bound(to.begin(), to.end(), static_cast<uint32_t>(offset)),
            static_cast<uint32_t>(offset));
  // The three windows that hold a rewritten character.
  std::string before(vocabulary.substr(offset > 0 ? offset - 1 : 0, offset > 0 ? 4 : 3));
  const size_t at = offset > 0 ? 1 : 0;
  before[at] = old_code[0];
  before[at + 1] = old_code[1];
  const size_t first = offset > 0 ? offset - 1 : 0;
  for (size_t s = 0; s + 1 < before.size(); ++s) windows_[KeyAt(before, s)] -= 1;
  AddWindows(vocabulary, first, first + before.size() - 2, +1);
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
  if (find.size() < 4 || find.size() % 2 != 0) {
    if (find.size() == 2 && windows_[KeyAt(find, 0)] == 0) return npos;
    return vocabulary.find(find);
  }
  size_t aligned = npos;
  ForEachAligned(vocabulary, find, [&](size_t start) {
    aligned = start;
    return false;
  });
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
