// Indexes kept beside the Vocabulary, so that lookups need no scan of it:
// for every 16-bit code the sorted offsets where it stands on a code boundary,
// and for every two-byte window (at any offset) how often it occurs. They are
// never in place of the Vocabulary: every result equals a plain search of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VocabularyIndex {
 public:
  static constexpr size_t npos = std::string::npos;

  // The key of the code at an even offset: low byte, then high byte.
  static uint16_t KeyAt(std::string_view text, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(text[offset]) |
                                 (static_cast<uint8_t>(text[offset + 1]) << 8));
  }

  void Rebuild(std::string_view vocabulary);
  // vocabulary already holds the appended characters from old_size on.
  void Appended(std::string_view vocabulary, size_t old_size);
  // Called before count characters at offset are erased from vocabulary.
  void Erasing(std::string_view vocabulary, size_t offset, size_t count);
  // Called after the code at even offset was overwritten (old key given).
  void Rewritten(std::string_view vocabulary, size_t offset, std::string_view old_code);

  const std::vector<uint32_t>& Offsets(uint16_t key) const {
    const size_t slot = Slot(key);
    return slot < offsets_.size() ? offsets_[slot] : kNone;
  }
  uint32_t WindowCount(uint16_t key) const { return windows_[key]; }

  // Aligned occurrences of find (even length, at least 2) in offset order.
  // f(offset) returns false to stop early.
  template <typename F>
  void ForEachAligned(std::string_view vocabulary, std::string_view find, F&& f) const {
    const auto [key, shift] = RarestKey(find);
    const std::vector<uint32_t>& anchors = Offsets(key);
    for (uint32_t anchor : anchors) {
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
  // The SentenceMark has slot 0 and code c slot c + 1, so that a brain of n
  // words needs only n + 1 lists; the lists grow with the highest code seen.
  static size_t Slot(uint16_t key) { return key == 0xFFFF ? 0 : size_t{key} + 1; }
  std::vector<uint32_t>& MutableOffsets(uint16_t key) {
    const size_t slot = Slot(key);
    if (slot >= offsets_.size()) offsets_.resize(slot + 1);
    return offsets_[slot];
  }
  static const std::vector<uint32_t> kNone;

  // The code of find with the fewest occurrences, and its offset in find.
  std::pair<uint16_t, size_t> RarestKey(std::string_view find) const;
  void AddWindows(std::string_view text, size_t first, size_t last, int delta);

  std::vector<std::vector<uint32_t>> offsets_;
  std::array<uint32_t, 65536> windows_{};
};
