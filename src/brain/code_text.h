// Code strings back to text, and the texts of learned sentences in house style.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "brain/brain.h"

namespace boq {

class Display;

// One line per sentence; every word is preceded by a space and punctuation is
// glued to the word before it. Throws std::out_of_range for a code outside the
// Dictionary.
std::string CodeStringToText(const Brain& brain, const CodeString& c);
// CodeStringToText(c) appended to out.
void AppendCodeStringText(const Brain& brain, std::string_view c, std::string& out);
// text/normalize.h's Normalize, announced on the status line.
void Normalize(Display& display, std::string& text);
// The readable text of sentence i; ". " when there is no sentence i.
std::string SentenceText(const Brain& brain, Display& display, int16_t i);

}  // namespace boq
