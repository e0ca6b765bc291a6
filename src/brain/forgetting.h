// Forgetting words and sentences. Deleting a word moves the last Dictionary
// entry into its place, and every code of the moved word is rewritten.
#pragma once

#include "brain/brain.h"

namespace boq {

class Display;

// Refuses (message, false) while a sentence uses the word. Deleting the only
// entry leaves the empty brain's single empty entry. A code outside the
// Dictionary throws std::out_of_range.
bool DeleteWord(Brain& brain, Display& display, WordCode w);
// Removes exactly sentence i and its closing mark; no other byte of the
// Vocabulary changes. The pointers are rebuilt from i on. A number outside 1
// to SentenceCount changes nothing.
void DeleteSentence(Brain& brain, Display& display, int16_t i);
// First sentence from i on holding tk at a code boundary; 0 if none.
int16_t GetNextSentenceWith(const Brain& brain, int16_t i, const CodeString& tk);
// Deletes every sentence that holds the word tk_word at a code boundary. The
// word itself stays in the Dictionary.
void Destroy(Brain& brain, Display& display, const CodeString& tk_word);

}  // namespace boq
