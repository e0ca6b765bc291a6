// Windows-1252 is the brain's character set. These convert at the edges only:
// the terminal, the Qt widgets and imported UTF-8 files.
#pragma once

#include <string>
#include <string_view>

namespace boq {

// A character with no Windows-1252 form becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view text);
char32_t Cp1252ToCodePoint(unsigned char c);
bool IsValidUtf8(std::string_view bytes);
// The length of the longest beginning of bytes that does not stop inside a
// UTF-8 sequence: a sequence begun in the last three bytes that the bytes
// after them could complete is left out. For text read in pieces.
size_t WholeUtf8Length(std::string_view bytes);
// Valid UTF-8 is converted; anything else is taken as Windows-1252 already.
std::string FromOutsideText(std::string_view bytes);

// The brain's own case rules: lower case maps A-Z, C0-DE except D7, and
// 8A 8C 8E 9F to their small forms.
inline char LowerCp1252(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x80) return u >= 'A' && u <= 'Z' ? static_cast<char>(u + 32) : c;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  switch (u) {
    case 0x8A:
      return static_cast<char>(0x9A);
    case 0x8C:
      return static_cast<char>(0x9C);
    case 0x8E:
      return static_cast<char>(0x9E);
    case 0x9F:
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}
std::string LowerCp1252(std::string_view text);

}  // namespace boq
