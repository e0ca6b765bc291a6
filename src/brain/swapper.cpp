/*
 * Connects the brain with its SwapTable: builds or extends the table and asks it for a word's
 * counterpart, either checked against the Dictionary or found once per entry through the learning
 * cache.
 */
#include "brain/swapper.h"

#include <optional>

#include "text/swap_table.h"

namespace boq {

void BuildSwapTable(Brain& brain) {
  brain.SetSwapTable(SwapTable::ForLanguage(brain.LanguageCode));
}

void AddSwapPair(Brain& brain, std::string_view a, std::string_view b) {
  // The table is copied, extended and handed back whole, so that every change reaches the brain
  // through SetSwapTable.
  SwapTable table = brain.SwapTable();
  table.AddPair(a, b);
  brain.SetSwapTable(std::move(table));
}

std::string SwapWord(const Brain& brain, const std::string& word) {
  // Once an entry has matched, no later entry is tried, even when its
  // candidate is not a known word.
  const std::optional<std::string> candidate = brain.SwapTable().Candidate(word);
  int32_t index;
  return candidate && brain.FindWord(*candidate, index) ? *candidate : word;
}

const std::string* SwapCandidate(Brain& brain, int32_t index) {
  LearningCache& cache = brain.Cache();
  const std::string* candidate = nullptr;
  switch (cache.SwapCandidate(index, candidate)) {
    case LearningCache::SwapState::kKnown:
      return candidate;
    case LearningCache::SwapState::kNone:
      return nullptr;
    case LearningCache::SwapState::kUnknown:
      break;
  }
  // The answer, a candidate or none, is kept first; the call below then finds kKnown or kNone, so
  // it recurses only once.
  cache.KeepSwapCandidate(index, brain.SwapTable().Candidate(brain.Word(index)));
  return SwapCandidate(brain, index);
}

}  // namespace boq
