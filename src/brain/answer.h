// The program's half of a chat turn: a keyword (the used word of highest
// weight) is chosen and a sentence is grown around it, forwards and backwards,
// through the places where the current context occurs in the Vocabulary.
#pragma once

#include <string>

#include "brain/brain.h"

class Display;

void Answer(Brain& brain, Display& display);
CodeString BuildAnswer(Brain& brain, Display& display);
int32_t ContextLength(const Brain& brain, const CodeString& chain);
CodeString GetBestNext(const Brain& brain, Display& display, const CodeString& context);
CodeString GetBestPrevious(const Brain& brain, Display& display, const CodeString& context);
CodeString BuildForWard(Brain& brain, Display& display, const CodeString& chain);
CodeString BuildBackWard(Brain& brain, Display& display, const CodeString& chain);
CodeString xBuildAnswer(Brain& brain, Display& display);
// Marks the keyword red throughout the dialogue, as Normalize writes it but
// without the ". " it appends to a text without closing punctuation.
void HighlightWord(Display& display, const std::string& word);
