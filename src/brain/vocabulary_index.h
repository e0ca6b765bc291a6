// The position index kept beside the Vocabulary, so that lookups need no scan
// of it.
//
// Invariant: it holds, for every 16-bit code, the sorted even offsets where the
// code stands in the Vocabulary, and for every two-byte window at an odd
// offset (the high byte of one code with the low byte of the next) whether it
// occurs. Brain keeps it so through the few mutators that change the
// Vocabulary; every result equals a plain search of the Vocabulary.
//
// Lookups only ask whether an odd window occurs, and while text is only
// added a flag per window answers that. How often each occurs is needed once
// text goes away; the counts are made then, from the text, and kept up to date
// from there on.
//
// The offset lists share one arena. Each code owns a region of it with room
// for a few more offsets; a list that outgrows its region moves to the end of
// the arena with twice the room, and the arena is packed again once the space
// left behind outweighs the offsets stored.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace boq {

class VocabularyIndex {
 public:
  static constexpr size_t npos = std::string::npos;

  // The key of the code at an even offset: low byte, then high byte.
  static uint16_t KeyAt(std::string_view text, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(text[offset]) |
                                 (static_cast<uint8_t>(text[offset + 1]) << 8));
  }

  // The vocabulary may have any length; a last odd character belongs to no code.
  void Rebuild(std::string_view vocabulary);
  // vocabulary already holds the appended characters from old_size on.
  void Appended(std::string_view vocabulary, size_t old_size);
  // Called before count characters at offset are erased from vocabulary;
  // offset and count are even (any other erase needs a Rebuild).
  void Erasing(std::string_view vocabulary, size_t offset, size_t count);
  // Called after the code at even offset was overwritten (old key given).
  void Rewritten(std::string_view vocabulary, size_t offset, std::string_view old_code);

  // Valid until the index next changes.
  std::span<const uint32_t> Offsets(uint16_t key) const {
    const size_t slot = Slot(key);
    if (slot >= regions_.size()) return {};
    const Region& region = regions_[slot];
    return {arena_.data() + region.begin, region.size};
  }
  // Whether every code in the text is the SentenceMark (0xFFFF) or lies
  // between first and last, both below 0xFFFF.
  bool KeysWithin(uint16_t first, uint16_t last) const;

  // Whether the two characters of key stand anywhere: the aligned ones are
  // the codes, the others are the odd windows.
  bool Occurs(uint16_t key) const { return !Offsets(key).empty() || HasOddWindow(key); }
  bool HasOddWindow(uint16_t key) const {
    return OddCounted() ? odd_windows_[key] != 0 : odd_seen_[key] != 0;
  }

  // Aligned occurrences of find (even length, at least 2) in offset order.
  // f(offset) returns false to stop early.
  template <typename F>
  void ForEachAligned(std::string_view vocabulary, std::string_view find, F&& f) const {
    const auto [key, shift] = RarestKey(find);
    for (uint32_t anchor : Offsets(key)) {
      if (anchor < shift) continue;
      const size_t start = anchor - shift;
      if (start + find.size() > vocabulary.size()) break;
      if (vocabulary.compare(start, find.size(), find) == 0 && !f(start)) return;
    }
  }
  int32_t CountAligned(std::string_view vocabulary, std::string_view find) const;
  // The first occurrence of find at any offset, as std::string::find gives it.
  size_t FindPlain(std::string_view vocabulary, std::string_view find) const;

 private:
  // The arena [begin, begin + capacity) belongs to one code; its first size
  // entries are the code's offsets.
  struct Region {
    size_t begin = 0;
    uint32_t size = 0;
    uint32_t capacity = 0;
  };
  static constexpr uint32_t kMinCapacity = 4;
  // Codes appended at once past which the index may be made afresh.
  static constexpr size_t kLongAppend = size_t{1} << 16;

  // The SentenceMark has slot 0 and code c slot c + 1, so that a brain of n
  // words needs only n + 1 regions; the regions grow with the highest code seen.
  static size_t Slot(uint16_t key) { return static_cast<uint16_t>(key + 1); }
  Region& MutableRegion(uint16_t key) {
    const size_t slot = Slot(key);
    if (slot >= regions_.size()) regions_.resize(slot + 1);
    return regions_[slot];
  }
  // Makes room for at least one more offset in region.
  void Grow(Region& region);
  // Moves every region to the front, in slot order, dropping the space between.
  void Pack();
  void PushBack(uint16_t key, uint32_t offset) {
    Region& region = MutableRegion(key);
    if (region.size == region.capacity) Grow(region);
    arena_.data()[region.begin + region.size++] = offset;
    ++stored_;
  }
  void InsertSorted(uint16_t key, uint32_t offset);
  void EraseSorted(uint16_t key, uint32_t offset);
  // Adds delta for every window at an odd offset s, first <= s <= last, that
  // lies inside text; with no counts yet, marks those windows as seen.
  void AddOddWindows(std::string_view text, size_t first, size_t last, int delta);
  // Makes the counts of the odd windows from text, unless they are made.
  void CountOddWindows(std::string_view text);
  bool OddCounted() const { return !odd_windows_.empty(); }

  // The code of find with the fewest occurrences, and its offset in find.
  std::pair<uint16_t, size_t> RarestKey(std::string_view find) const;

  std::vector<Region> regions_;
  std::vector<uint32_t> arena_;
  // Arena entries that no region owns any more, and offsets in all lists.
  size_t dead_ = 0;
  size_t stored_ = 0;
  // A flag per odd window that occurs, valid until the counts are made.
  // Plain stores set them: a pass that only stores keeps no chain of
  // dependent loads, as bits or counts would.
  std::array<uint8_t, 65536> odd_seen_{};
  // The counts of the odd windows once they are made, else empty; kept off
  // the object, so that a fresh index is cheap to make and to move.
  std::vector<uint32_t> odd_windows_;
};

}  // namespace boq
