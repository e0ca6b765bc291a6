// The person swapper's table: each word's counterpart in the other
// grammatical person ("io" and "tu", "sono" and "sei", the ending "*isco"
// and "*isci"). Learning raises the weight of the counterpart instead of the
// word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boq {

struct SwapEntry {
  std::string Word1;
  std::string Word2;
};

// The entries in table order, and the same arranged for lookups.
class SwapTable {
 public:
  // Entry 0 with two empty strings, then (A, B) and (B, A) for each row of the
  // language's list: 0 Italian, 1 English, any other none.
  static SwapTable ForLanguage(int32_t language);

  void AddPair(std::string_view a, std::string_view b);

  // The candidate of the first entry that matches word, known word or not: a
  // whole Word1 or Word2, or for an ending entry ("*isco") the ending of either.
  std::optional<std::string> Candidate(const std::string& word) const;

  size_t size() const { return entries_.size(); }
  const SwapEntry& operator[](size_t i) const { return entries_[i]; }
  std::vector<SwapEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<SwapEntry>::const_iterator end() const { return entries_.end(); }

 private:
  void Index(uint32_t e);

  std::vector<SwapEntry> entries_;
  // Every Word1 and Word2, with the first entry that holds it.
  std::unordered_map<std::string, uint32_t> whole_;
  // Ending entries by the last two characters of either ending, in table
  // order; entries with an ending shorter than two are tried for every word.
  std::unordered_map<uint16_t, std::vector<uint32_t>> by_last_two_;
  std::vector<uint32_t> any_word_;
};

}  // namespace boq
