#include "text/normalize.h"

#include "brain/display.h"
#include "text/cp1252.h"

std::string CodeStringToText(const Brain& brain, const CodeString& c) {
  std::string text;
  text.reserve(c.size() * 4);
  for (size_t p = 0; p < c.size(); p += 2) {
    const std::string_view code = std::string_view(c).substr(p, 2);
    if (code == kSentenceMark) {
      text += '\n';
    } else {
      text += ' ';
      text += brain.Word(DecodeWordCode(code));
    }
  }
  // Every run of spaces directly before a punctuation mark goes, as one
  // RemoveSpaceBefore per mark would leave it, in one pass.
  std::string glued;
  glued.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != ' ') {
      glued += text[i++];
      continue;
    }
    const size_t end = text.find_first_not_of(' ', i);
    if (end == std::string::npos ||
        std::string_view(".!?,;:").find(text[end]) == std::string_view::npos) {
      glued.append(text, i, (end == std::string::npos ? text.size() : end) - i);
    }
    i = end == std::string::npos ? text.size() : end;
  }
  return glued;
}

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

void Normalize(Display& display, std::string& text) {
  display.SetStatus("Computing:Normalize()");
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

  if (text.empty() || (text.back() != '.' && text.back() != '!' && text.back() != '?')) {
    text += ". ";
  }

  bool capital = true;
  for (char& c : text) {
    if (c == '.' || c == '!' || c == '?') {
      capital = true;
    } else if (const char upper = UpperForCapital(c); upper != 0) {
      if (capital) c = upper;
      capital = false;
    }
  }
}

std::string SentenceText(const Brain& brain, Display& display, int16_t i) {
  std::string text = CodeStringToText(brain, tkGetSentence(brain, display, i));
  Normalize(display, text);
  return text;
}
