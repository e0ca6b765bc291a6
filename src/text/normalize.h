// The house style of every line the program shows: single spaces, accented
// vowels, no space before punctuation, a final full stop, and a capital at
// the start of every sentence.
#pragma once

#include <string>

namespace boq {

void Normalize(std::string& text);

// The brain's capitals: a-z and the six accented vowels E0 E8 EC F2 F9 E9;
// 0 for any other character.
char UpperForCapital(char c);

}  // namespace boq
