// Word codes and code strings. A learned sentence is never stored as text:
// each word is its 16-bit WordCode, written as two characters (low byte first),
// and sentences in the Vocabulary are separated by the SentenceMark "\xFF\xFF".
// Positions are 0-based here; a code starts at an even offset, so an odd hit
// straddles two codes and stands for no word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace boq {

using WordCode = int16_t;
using CodeString = std::string;

inline constexpr std::string_view kSentenceMark = "\xFF\xFF";
inline constexpr WordCode kSentenceMarkCode = -1;
inline constexpr int32_t kMaxWordIndex = 32767;
inline constexpr int32_t kMaxSentences = 32767;
// The longest word a vocabulary file can hold (its length is a 16-bit field).
inline constexpr size_t kMaxWordLength = 32767;

// Throws std::overflow_error when index has no 16-bit form.
WordCode NarrowToWordCode(int32_t index);

std::string EncodeWordCode(WordCode code);
// Reads the first two characters; missing characters count as code 0.
inline WordCode DecodeWordCode(std::string_view s) {
  const auto lo = static_cast<uint8_t>(s.size() > 0 ? s[0] : 0);
  const auto hi = static_cast<uint8_t>(s.size() > 1 ? s[1] : 0);
  return static_cast<WordCode>(static_cast<uint16_t>(lo | (hi << 8)));
}

// Aligned (even-offset) occurrences of find in text; overlapping hits count.
int32_t CountAligned(std::string_view find, std::string_view text);

}  // namespace boq
