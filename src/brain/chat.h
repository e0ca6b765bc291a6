// One press of OK: the user's line is normalised, shown (grey when already a
// learned sentence, black when new) and learned, and the program answers,
// also after an empty line.
#pragma once

#include <string>

#include "brain/brain.h"

namespace boq {

class Display;

inline constexpr const char* kLearningOff = "Apprendimento disattivato";

// A line refused with "Dizionario pieno!" or "Vocabolario pieno!" is neither
// shown nor learned; the answer turn runs all the same. Without learn the
// line is shown but not learned (its new words still enter the Dictionary,
// as every tokenized line's do), and the status ends on kLearningOff.
void ChatTurn(Brain& brain, Display& display, const std::string& line, bool learn = true);

}  // namespace boq
