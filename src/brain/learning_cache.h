// What learning found out about each Dictionary entry, kept beside it so that
// learning a known word again costs no search: the entry's swap candidate
// under the current SwapTable, the code of the first word the tokenizer makes
// of the entry's word, and the entry whose weight learning the entry raises.
//
// Invariant: the cache is either empty (nothing found out yet) or holds one
// slot per Dictionary entry, in the Dictionary's order. A kept swap candidate
// is what the SwapTable gives for the slot's word; it follows its entry when
// the entry moves. A kept code holds only while no entry has changed its
// index and the SwapTable has not changed since it was kept. Brain, which owns
// the cache, keeps this through the mutators that change the Dictionary and
// the SwapTable; learning only reads and fills it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace boq {

class LearningCache {
 public:
  enum class SwapState : uint8_t { kUnknown, kNone, kKnown };
  enum class Code : uint8_t { kFirstCode, kRaiseTarget };

  // Reading and filling, by Dictionary index.
  SwapState SwapCandidate(int32_t index, const std::string*& candidate) const;
  void KeepSwapCandidate(int32_t index, std::optional<std::string> candidate);
  bool FindCode(Code what, int32_t index, int32_t& code) const;
  void KeepCode(Code what, int32_t index, int32_t code);

  // For the owner, as the Dictionary and the SwapTable change.
  // A Dictionary of these bounds, of which nothing is known.
  void Reset(int32_t low, int32_t high);
  // The SwapTable changed: nothing is known.
  void Forget() { Reset(low_, low_ + static_cast<int32_t>(count_) - 1); }
  // Entries changed their indexes: every kept code may be wrong now.
  void ForgetCodes() { ++generation_; }
  void Reserve(size_t entries) { slots_.reserve(entries); }
  // A new last entry, or the last entry emptied: nothing is known of it.
  void AppendedLast();
  void EmptiedLast();
  // The last entry moved to index, and the Dictionary lost its last entry.
  void MoveLastOver(int32_t index);

 private:
  static constexpr int32_t kSwapUnknown = -2;
  static constexpr int32_t kSwapNone = -1;
  struct Kept {
    uint32_t generation = 0;
    int32_t code = 0;
  };
  struct Slot {
    // kSwapUnknown, kSwapNone, or the candidate's place in swap_texts_.
    int32_t swap = kSwapUnknown;
    Kept first_code;
    Kept raise_target;
    Kept& Of(Code what) { return what == Code::kFirstCode ? first_code : raise_target; }
    const Kept& Of(Code what) const { return what == Code::kFirstCode ? first_code : raise_target; }
  };
  // The slot of index, made with all the others on first use.
  Slot& Made(int32_t index);
  const Slot* Find(int32_t index) const;

  int32_t low_ = 1;
  size_t count_ = 1;
  std::vector<Slot> slots_;
  std::vector<std::string> swap_texts_;
  // A code holds while its generation equals this.
  uint32_t generation_ = 1;
};

// Learning asks for every word it learns: these stay inline.
inline LearningCache::Slot& LearningCache::Made(int32_t index) {
  if (slots_.empty()) slots_.resize(count_);
  return slots_[static_cast<size_t>(index - low_)];
}

inline const LearningCache::Slot* LearningCache::Find(int32_t index) const {
  return slots_.empty() ? nullptr : &slots_[static_cast<size_t>(index - low_)];
}

inline bool LearningCache::FindCode(Code what, int32_t index, int32_t& code) const {
  const Slot* slot = Find(index);
  if (slot == nullptr || slot->Of(what).generation != generation_) return false;
  code = slot->Of(what).code;
  return true;
}

inline void LearningCache::KeepCode(Code what, int32_t index, int32_t code) {
  Made(index).Of(what) = {generation_, code};
}

}  // namespace boq
