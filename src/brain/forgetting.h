// Forgetting words and sentences. Deleting a word moves the last Dictionary
// entry into its place, and every code of the moved word is rewritten.
#pragma once

#include <optional>
#include <string_view>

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

inline constexpr const char* kWordDeleted = "Parola eliminata!";

// The entry that holds word exactly as the Dictionary spells it; nothing when
// no entry does. Never enters a word: a word of an older file keeps its
// capitals, and the empty word is the entry of the empty Dictionary.
std::optional<WordCode> FindDictionaryWord(const Brain& brain, std::string_view word);
// How often word w stands in the learned sentences: its code at code
// boundaries of the Vocabulary.
int32_t WordOccurrences(const Brain& brain, WordCode w);
// Deletes word w and, first, every sentence that holds it (Destroy); the
// status then says "Parola eliminata!". A word in no sentence is deleted on
// its own. Returns whether the word was deleted: DeleteWord explains a
// refusal, as for the code 0, whose sentences Destroy leaves alone.
bool DeleteWordAndSentences(Brain& brain, Display& display, WordCode w);

}  // namespace boq
