// Learning: every line the user types and every sentence of an imported file
// becomes a sentence of the Vocabulary (unless already there), and the weight
// of each word goes to its counterpart in the other grammatical person.
#pragma once

#include <string_view>

#include "brain/brain.h"

class Display;

inline constexpr const char* kVocabularyFull = "Vocabolario pieno!";

// Tokenizes text, adds it as a sentence and records it in the second History
// list. Returns false when the line was refused ("Dizionario pieno!" or
// "Vocabolario pieno!"): then nothing of the brain changed.
bool LearnLine(Brain& brain, Display& display, std::string_view text);
// Raises the weights of c's words, then appends c unless it is already a
// sentence ("Frase già presente!"). A new sentence when SentenceCount is
// already 32767 is refused with "Vocabolario pieno!" before any weight
// changes; returns false then.
bool AddSentence(Brain& brain, Display& display, const CodeString& c);
void Increase(Brain& brain, Display& display, WordCode w);
void Decrease(Brain& brain, Display& display, WordCode w);
