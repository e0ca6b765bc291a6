// One press of OK: the user's line is normalised, shown (grey when already a
// learned sentence, black when new) and learned, and the program answers,
// also after an empty line.
#pragma once

#include <string>

#include "brain/brain.h"

namespace boq {

class Display;

// A line refused with "Dizionario pieno!" or "Vocabolario pieno!" is neither
// shown nor learned; the answer turn runs all the same.
void ChatTurn(Brain& brain, Display& display, const std::string& line);

}  // namespace boq
