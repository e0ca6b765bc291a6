// One press of OK: the user's line is normalised, shown (grey when already a
// learned sentence, black when new) and learned, and the program answers,
// also after an empty line.
#pragma once

#include <string>

#include "brain/brain.h"

class Display;

void ChatTurn(Brain& brain, Display& display, const std::string& line);
