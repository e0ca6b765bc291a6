// Editing and searching the learned sentences, as the options dialog's
// sentence page and boq-cli do them, so that both leave the same brain.
#pragma once

#include <cstdint>
#include <string_view>

#include "brain/brain.h"

namespace boq {

class Display;

// Replaces sentence i by text, which becomes the last sentence. text is
// tokenized first: a line the tokenizer refuses ("Dizionario pieno!") changes
// nothing and gives false. Otherwise sentence i is deleted (when there is
// one) and text is added as a new sentence, raising its words' weights; a
// text that is already a sentence is refused there with "Frase già
// presente!", and sentence i is gone all the same. An empty text is always
// already present, so it only deletes sentence i.
bool ReplaceSentence(Brain& brain, Display& display, int32_t i, std::string_view text);

// The number of the first sentence from sentence `from` on that holds text,
// tokenized, at a code boundary; 0 when none does, when text is empty or
// refused, or when `from` lies beyond the last sentence. Tokenizing enters
// the words of text that are not yet known into the Dictionary.
int16_t FindSentenceWithText(Brain& brain, Display& display, std::string_view text, int32_t from);

}  // namespace boq
