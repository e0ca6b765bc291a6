// Code strings back to text, and the house style of every line the program
// shows: single spaces, accented vowels, no space before punctuation, a final
// full stop, and a capital at the start of every sentence.
#pragma once

#include <string>

#include "brain/brain.h"

namespace boq {

class Display;

// One line per sentence; every word is preceded by a space and punctuation is
// glued to the word before it. Throws std::out_of_range for a code outside the
// Dictionary.
std::string CodeStringToText(const Brain& brain, const CodeString& c);
// CodeStringToText(c) appended to out.
void AppendCodeStringText(const Brain& brain, std::string_view c, std::string& out);
void Normalize(Display& display, std::string& text);
// The readable text of sentence i; ". " when there is no sentence i.
std::string SentenceText(const Brain& brain, Display& display, int16_t i);

// The brain's capitals: a-z and the six accented vowels E0 E8 EC F2 F9 E9.
char UpperForCapital(char c);

}  // namespace boq
