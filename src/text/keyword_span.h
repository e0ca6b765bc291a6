// Where a keyword stands in a text: the window marks these places red in the
// dialogue, and the terminal colours them the same way.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace boq {

// Letters of Windows-1252 (A-Z, a-z and the accented and other letters:
// ƒ Š Œ Ž š œ ž Ÿ ª µ º À-ÿ without × and ÷) and the digits 0-9.
bool IsLetterOrDigitCp1252(char c);

// Byte positions [begin, end) of one occurrence.
struct TextSpan {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const TextSpan&) const = default;
};

// The whole-word occurrences of word in text, in order, letter case ignored
// (LowerCp1252 on both sides, which folds accented capitals too). An
// occurrence counts when the character just before it and the one just after
// it are not letters or digits, so "no" is not found in "sono". A side of the
// word that is not itself a letter or digit ("?", "po'") needs no such
// neighbour: "?" is found in "stai?", as the tokenizer makes it a word of its
// own there. Occurrences may overlap; an empty word is found nowhere.
std::vector<TextSpan> KeywordSpans(std::string_view text, std::string_view word);

}  // namespace boq
