// The person swapper: a word's counterpart in the other grammatical person
// ("io" and "tu", "sono" and "sei", the ending "*isco" and "*isci"), used when
// learning raises the weight of the counterpart instead of the word.
#pragma once

#include <string>
#include <string_view>

#include "brain/brain.h"

namespace boq {

// Rebuilds the SwapTable for brain.LanguageCode: entry 0 with two empty
// strings, then (A, B) and (B, A) for each row of the language's list.
void BuildSwapTable(Brain& brain);
void AddSwapPair(Brain& brain, std::string_view a, std::string_view b);
// The counterpart of word if the first matching table entry gives a known
// word; otherwise word itself.
std::string SwapWord(const Brain& brain, const std::string& word);
// The candidate of the first table entry that matches the word of Dictionary
// entry index, known or not; nullptr when no entry matches. Found once per
// entry and kept until the entry or the SwapTable changes.
const std::string* SwapCandidate(const Brain& brain, int32_t index);

}  // namespace boq
