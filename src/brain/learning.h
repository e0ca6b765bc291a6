// Learning: every line the user types and every sentence of an imported file
// becomes a sentence of the Vocabulary (unless already there), and the weight
// of each word goes to its counterpart in the other grammatical person.
#pragma once

#include <optional>
#include <string_view>

#include "brain/brain.h"
#include "brain/tokenizer.h"

namespace boq {

class Display;

inline constexpr const char* kVocabularyFull = "Vocabolario pieno!";

// The CodeString of a line about to be learned. The line is refused (message
// shown, std::nullopt, brain unchanged) when one of its words is too long for
// a vocabulary file ("Parola troppo lunga!"), when its new words do not fit in
// the Dictionary ("Dizionario pieno!") or when it is a new sentence and the
// Vocabulary already holds 32767 sentences ("Vocabolario pieno!"). refusal,
// when given, is told why.
std::optional<CodeString> TokenizeLine(Brain& brain, Display& display, std::string_view text,
                                       LineRefusal* refusal = nullptr);
// Tokenizes text, adds it as a sentence and records it in the second History
// list. Returns false when the line was refused as TokenizeLine says: then
// nothing of the brain changed.
bool LearnLine(Brain& brain, Display& display, std::string_view text,
               LineRefusal* refusal = nullptr);
// Raises the weights of c's words, then appends c unless it is already a
// sentence ("Frase già presente!"). A new sentence when SentenceCount is
// already 32767 is refused with "Vocabolario pieno!" before any weight
// changes; returns false then.
bool AddSentence(Brain& brain, Display& display, const CodeString& c);
// True when AddSentence would find c already present: "\xFF\xFF" c "\xFF\xFF"
// occurs in "\xFF\xFF" followed by the Vocabulary. The empty c always is.
bool IsPresentSentence(const Brain& brain, const CodeString& c);
// Raises the weight of w's person-swapped counterpart (or of w itself):
// weight * (length + 1) + 1, restarting from 1 ("Ouch!") past 32 bits.
void Increase(Brain& brain, Display& display, WordCode w);
// Weight becomes the nearest integer to sqrt(weight) + 1. A code outside the
// Dictionary throws std::out_of_range, a negative weight
// std::invalid_argument.
void Decrease(Brain& brain, Display& display, WordCode w);

}  // namespace boq
