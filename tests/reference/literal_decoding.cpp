// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench).
#include <string>
#include <string_view>

#include "reference/literal.h"
#include "text/replace.h"
#include "brain/code_text.h"

using namespace boq;

std::string literal::CodeStringToText(const LiteralBrain& brain, const CodeString& c) {
  std::string text;
  for (size_t p = 0; p < c.size(); p += 2) {
    const std::string_view code = std::string_view(c).substr(p, 2);
    if (code == kSentenceMark) {
      text += '\n';
    } else {
      text += ' ';
      text += brain.Dictionary[DecodeWordCode(code)].Word;
    }
  }
  for (char mark : {'.', '!', '?', ',', ';', ':'}) RemoveSpaceBefore(text, mark);
  return text;
}

std::string literal::SentenceText(const LiteralBrain& brain, Display& display, int16_t i) {
  std::string text = literal::CodeStringToText(brain, literal::tkGetSentence(brain, display, i));
  Normalize(display, text);
  return text;
}
