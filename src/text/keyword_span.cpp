/*
 * Finds whole-word occurrences of a keyword, letter case ignored, by searching the LowerCp1252
 * forms of text and word and then checking the neighbours of each hit in the original text with
 * IsLetterOrDigitCp1252.
 */
#include "text/keyword_span.h"

#include <string>

#include "text/cp1252.h"

namespace boq {

bool IsLetterOrDigitCp1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x80) return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  if (u >= 0xC0) return u != 0xD7 && u != 0xF7;
  switch (u) {
    case 0x83:  // ƒ
    case 0x8A:  // Š
    case 0x8C:  // Œ
    case 0x8E:  // Ž
    case 0x9A:  // š
    case 0x9C:  // œ
    case 0x9E:  // ž
    case 0x9F:  // Ÿ
    case 0xAA:  // ª
    case 0xB5:  // µ
    case 0xBA:  // º
      return true;
    default:
      return false;
  }
}

std::vector<TextSpan> KeywordSpans(std::string_view text, std::string_view word) {
  std::vector<TextSpan> spans;
  if (word.empty() || word.size() > text.size()) return spans;
  // LowerCp1252 maps byte for byte, so positions in the folded copies are also positions in text.
  const std::string folded_text = LowerCp1252(text);
  const std::string folded_word = LowerCp1252(word);
  const bool needs_start_boundary = IsLetterOrDigitCp1252(word.front());
  const bool needs_end_boundary = IsLetterOrDigitCp1252(word.back());
  for (size_t at = folded_text.find(folded_word); at != std::string::npos;
       at = folded_text.find(folded_word, at + 1)) {
    const size_t end = at + folded_word.size();
    // For example "no" in "sono" is found at 2, but text[1] is a letter, so that hit is skipped.
    if (needs_start_boundary && at > 0 && IsLetterOrDigitCp1252(text[at - 1])) continue;
    if (needs_end_boundary && end < text.size() && IsLetterOrDigitCp1252(text[end])) continue;
    spans.push_back({at, end});
  }
  return spans;
}

}  // namespace boq
