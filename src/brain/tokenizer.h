// Text to code strings: the words of a line (text/words.h) become their
// Dictionary codes, and new words enter the Dictionary on the way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "brain/brain.h"

namespace boq {

class Display;

// The CodeString of text. A line whose new words would need a Dictionary index
// above 32767 is refused as a whole: "Dizionario pieno!" is shown, nothing is
// added, and the result is empty (std::nullopt).
std::optional<CodeString> TextToCodeString(Brain& brain, Display& display, std::string_view text);

// Index of word's entry, entering it at the top first if it is new.
int32_t AddWord(Brain& brain, std::string_view word);

inline constexpr const char* kDictionaryFull = "Dizionario pieno!";

}  // namespace boq
