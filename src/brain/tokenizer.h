// Text to code strings: the words of a line (text/words.h) become their
// Dictionary codes, and new words enter the Dictionary on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "brain/brain.h"

namespace boq {

class Display;

// Why a line was refused; kNone when it was not.
enum class LineRefusal : uint8_t { kNone, kWordTooLong, kDictionaryFull, kVocabularyFull };

// The CodeString of text. A line is refused as a whole, with its message shown,
// nothing added and an empty result (std::nullopt), when one of its words is
// longer than kMaxWordLength ("Parola troppo lunga!": no file could hold it)
// or when its new words would need a Dictionary index above 32767
// ("Dizionario pieno!"). refusal, when given, is told why.
std::optional<CodeString> TextToCodeString(Brain& brain, Display& display, std::string_view text,
                                           LineRefusal* refusal = nullptr);

// Index of word's entry, entering it at the top first if it is new.
int32_t AddWord(Brain& brain, std::string_view word);

// The top of the Dictionary as it stands, so that the words a line enters
// after it can be taken back: they are the top entries, and no sentence uses
// them yet.
struct DictionaryTop {
  int32_t high;
  bool empty;
};
DictionaryTop TopOf(const Brain& brain);
void TakeBackWordsSince(Brain& brain, DictionaryTop top);

inline constexpr const char* kDictionaryFull = "Dizionario pieno!";
inline constexpr const char* kWordTooLong = "Parola troppo lunga!";

}  // namespace boq
