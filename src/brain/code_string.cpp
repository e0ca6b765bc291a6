/*
 * Turns Dictionary indices into 16-bit word codes, writes each code as two characters with the low
 * byte first, and counts the hits of a code string that start at even offsets.
 */
#include "brain/code_string.h"

#include <algorithm>
#include <stdexcept>

namespace boq {

WordCode NarrowToWordCode(int32_t index) {
  if (index < -32768 || index > 32767) throw std::overflow_error("overflow");
  return static_cast<WordCode>(index);
}

std::string EncodeWordCode(WordCode code) {
  const auto bits = static_cast<uint16_t>(code);
  return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

int32_t CountAligned(std::string_view find, std::string_view text) {
  int32_t count = 0;
  // Searching again from p + 1 instead of past the whole hit lets overlapping hits count.
  for (size_t p = text.find(find); p != std::string_view::npos; p = text.find(find, p + 1)) {
    if (p % 2 == 0) ++count;
  }
  return count;
}

}  // namespace boq
