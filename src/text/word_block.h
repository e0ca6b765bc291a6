// Dictionary words are mostly short, and go into status and dialogue texts
// thousands of times a second. A std::string's buffer always holds
// capacity() + 1 characters, at least 16, so a word of up to 16 characters is
// read as one block of 16, past its end, tested whole and written whole.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace boq {

// The top bit of each of the eight bytes of x that is below 0x40 (a space, a
// digit or a mark): those whose two top bits are clear.
inline uint64_t BytesBelow0x40(uint64_t x) { return ~(x | x << 1) & 0x8080808080808080u; }

class WordBlock {
 public:
  static constexpr size_t kSize = 16;

  // False when the word does not fit a block; it is then copied the plain way.
  bool Load(const std::string& word) {
    if constexpr (std::endian::native != std::endian::little) return false;
    size_ = word.size();
    if (size_ > kSize || word.capacity() + 1 < kSize) return false;
    std::memcpy(&low_, word.data(), 8);
    std::memcpy(&high_, word.data() + 8, 8);
    return true;
  }
  // Whether a character of the word is below 0x40: a space, a digit or a mark.
  bool HasCharacterBelow0x40() const {
    const size_t in_high = size_ > 8 ? size_ - 8 : 0;
    return ((BytesBelow0x40(low_) & FirstBytes(size_)) |
            (BytesBelow0x40(high_) & FirstBytes(in_high))) != 0;
  }
  // Writes the whole block at out, which needs room for kSize characters, and
  // returns the end of the word.
  char* Store(char* out) const {
    std::memcpy(out, &low_, 8);
    std::memcpy(out + 8, &high_, 8);
    return out + size_;
  }

 private:
  static uint64_t FirstBytes(size_t n) {
    return n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
  }

  size_t size_ = 0;
  uint64_t low_ = 0;
  uint64_t high_ = 0;
};

}  // namespace boq
