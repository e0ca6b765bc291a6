/*
 * Brings a line to the house style through a fixed sequence of replacements, then lower-cases it,
 * trims spaces, ensures a final mark and capitalises each sentence start through UpperForCapital.
 */
#include "text/normalize.h"

#include "text/cp1252.h"
#include "text/replace.h"

namespace boq {

char UpperForCapital(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  switch (u) {
    case 0xE0:
    case 0xE8:
    case 0xEC:
    case 0xF2:
    case 0xF9:
    case 0xE9:
      return static_cast<char>(u - 32);
    default:
      return 0;
  }
}

void Normalize(std::string& text) {
  ReplaceAll(text, "  ", " ");
  ReplaceMarked(text, " p\xF2 ", " po' ");
  ReplaceMarked(text, "po'", "/*/");
  ReplaceMarked(text, "a'", "\xE0");
  ReplaceMarked(text, "e'", "\xE8");
  ReplaceMarked(text, "i'", "\xEC");
  ReplaceMarked(text, "o'", "\xF2");
  ReplaceMarked(text, "u'", "\xF9");
  RemoveSpaceBefore(text, '\'');
  ReplaceMarked(text, "/*/", "po'");
  RemoveSpaceBefore(text, '.');
  ReplaceMarked(text, "po'", "po' ");
  for (char mark : {',', ':', ';', '!', '?'}) RemoveSpaceBefore(text, mark);

  text = LowerCp1252(text);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) {
    text.clear();
  } else {
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  }

  // A line not ending in . ! or ? gets ". ", so it then ends with a space; an empty line becomes
  // ". ".
  if (text.empty() || (text.back() != '.' && text.back() != '!' && text.back() != '?')) {
    text += ". ";
  }

  bool capital = true;
  for (char& c : text) {
    // Only characters UpperForCapital knows clear the flag, so "ciao. come va" ends as "Ciao. Come
    // va. ", and a digit before a word does not use up the capital.
    if (c == '.' || c == '!' || c == '?') {
      capital = true;
    } else if (const char upper = UpperForCapital(c); upper != 0) {
      if (capital) c = upper;
      capital = false;
    }
  }
}

}  // namespace boq
