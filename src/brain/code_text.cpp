#include "brain/code_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "brain/display.h"
#include "text/normalize.h"
#include "text/word_block.h"

namespace boq {

namespace {

constexpr std::array<bool, 256> kMarks = [] {
  std::array<bool, 256> marks{};
  for (char c : std::string_view(".,!?;:")) marks[static_cast<unsigned char>(c)] = true;
  return marks;
}();

bool IsPunctuationMark(char c) { return kMarks[static_cast<unsigned char>(c)]; }

// Every punctuation mark is below 0x40, where letters never are: eight
// characters are tested at a time.
bool HasCharacterBelow0x40(std::string_view word) {
  size_t i = 0;
  for (; i + 8 <= word.size(); i += 8) {
    uint64_t x;
    std::memcpy(&x, word.data() + i, 8);
    if (BytesBelow0x40(x) != 0) return true;
  }
  for (; i < word.size(); ++i) {
    if (static_cast<unsigned char>(word[i]) < 0x40) return true;
  }
  return false;
}

}  // namespace

void AppendCodeStringText(const Brain& brain, std::string_view c, std::string& out) {
  const size_t start = out.size();
  // Written in place, with room for ten characters a code (a space and a
  // word of nine); made larger when the words are longer.
  out.resize(start + c.size() * 5);
  char* first = out.data() + start;
  char* end = first;
  auto room = [&](size_t needed) {
    const size_t used = static_cast<size_t>(end - first);
    if (start + used + needed <= out.size()) return;
    out.resize(2 * (start + used + needed));
    first = out.data() + start;
    end = first + used;
  };
  // Every run of spaces directly before a punctuation mark goes: the spaces
  // written last are taken back when a mark follows them.
  auto put = [&](char ch) {
    if (IsPunctuationMark(ch)) {
      while (end > first && end[-1] == ' ') --end;
    }
    *end++ = ch;
  };
  for (size_t p = 0; p < c.size(); p += 2) {
    const std::string_view code = c.substr(p, 2);
    if (code == kSentenceMark) {
      room(1);
      put('\n');
      continue;
    }
    const std::string& word = brain.Word(DecodeWordCode(code));
    room(std::max(word.size(), WordBlock::kSize) + 1);
    put(' ');
    if (WordBlock block; block.Load(word) && !block.HasCharacterBelow0x40()) {
      end = block.Store(end);
      continue;
    }
    if (!HasCharacterBelow0x40(word)) {
      // No mark in the word: it goes in whole.
      std::memcpy(end, word.data(), word.size());
      end += word.size();
      continue;
    }
    for (char ch : word) put(ch);
  }
  out.resize(static_cast<size_t>(end - out.data()));
}

std::string CodeStringToText(const Brain& brain, const CodeString& c) {
  std::string text;
  text.reserve(c.size() * 4);
  AppendCodeStringText(brain, c, text);
  return text;
}

void Normalize(Display& display, std::string& text) {
  display.SetStatus("Computing:Normalize()");
  Normalize(text);
}

std::string SentenceText(const Brain& brain, Display& display, int16_t i) {
  std::string text = CodeStringToText(brain, tkGetSentence(brain, display, i));
  Normalize(display, text);
  return text;
}

}  // namespace boq
