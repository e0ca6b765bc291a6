// Text to code strings. Words are runs of characters between spaces,
// punctuation marks are words of their own, and a group in brackets or quotes
// is one word. New words enter the Dictionary on the way.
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

// A character that the tokenizer simply adds to the word it builds: not a
// space, punctuation mark, bracket or quote.
bool IsWordCharacter(char c);

// Index of word's entry, entering it at the top first if it is new.
int32_t AddWord(Brain& brain, std::string_view word);

inline constexpr const char* kDictionaryFull = "Dizionario pieno!";

}  // namespace boq
