// The person swapper on the brain: a word's counterpart in the other
// grammatical person, when the brain knows it.
#pragma once

#include <string>
#include <string_view>

#include "brain/brain.h"

namespace boq {

// Sets the SwapTable for brain.LanguageCode (text/swap_table.h).
void BuildSwapTable(Brain& brain);
void AddSwapPair(Brain& brain, std::string_view a, std::string_view b);
// The counterpart of word if the first matching table entry gives a known
// word; otherwise word itself.
std::string SwapWord(const Brain& brain, const std::string& word);
// The candidate of the first table entry that matches the word of Dictionary
// entry index, known or not; nullptr when no entry matches. Found once per
// entry and kept in the brain's learning cache.
const std::string* SwapCandidate(Brain& brain, int32_t index);

}  // namespace boq
