/*
 * Implements the out-of-line members of LearningCache: reading and keeping swap candidates, and
 * the bookkeeping that keeps slots in step with Dictionary entries. A slot stores only its
 * candidate's position in swap_texts_, so copying a slot moves its candidate too. Reset empties
 * both vectors and raises the generation, so every kept code lapses.
 */
#include "brain/learning_cache.h"

#include <utility>

namespace boq {

LearningCache::SwapState LearningCache::SwapCandidate(int32_t index,
                                                      const std::string*& candidate) const {
  const Slot* slot = Find(index);
  if (slot == nullptr || slot->swap == kSwapUnknown) return SwapState::kUnknown;
  if (slot->swap == kSwapNone) return SwapState::kNone;
  // The text stays owned by swap_texts_; the pointer holds only until that vector grows or is
  // cleared.
  candidate = &swap_texts_[static_cast<size_t>(slot->swap)];
  return SwapState::kKnown;
}

void LearningCache::KeepSwapCandidate(int32_t index, std::optional<std::string> candidate) {
  // Texts of entries that have gone stay behind; past a bound they are
  // dropped with every candidate, to be found again when asked for.
  if (swap_texts_.size() > 2 * count_ + 64) Forget();
  // Made comes after Forget: Forget clears slots_, so a slot reference taken earlier would dangle.
  int32_t& swap = Made(index).swap;
  if (!candidate) {
    swap = kSwapNone;
    return;
  }
  swap = static_cast<int32_t>(swap_texts_.size());
  swap_texts_.push_back(std::move(*candidate));
}

void LearningCache::Reset(int32_t low, int32_t high) {
  low_ = low;
  count_ = static_cast<size_t>(high - low + 1);
  slots_.clear();
  swap_texts_.clear();
  ++generation_;
}

void LearningCache::AppendedLast() {
  ++count_;
  // An empty cache stays empty, keeping it either empty or one slot per entry.
  if (!slots_.empty()) slots_.emplace_back();
}

void LearningCache::EmptiedLast() {
  if (!slots_.empty()) slots_.back() = Slot{};
}

void LearningCache::MoveLastOver(int32_t index) {
  --count_;
  if (slots_.empty()) return;
  // With low_ 1 and index 3, slot 2 takes the last slot's candidate and codes.
  slots_[static_cast<size_t>(index - low_)] = slots_.back();
  slots_.pop_back();
}

}  // namespace boq
