#include "text/words.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/cp1252.h"
#include "text/replace.h"

namespace boq {

namespace {

// What the scan does with each character.
enum class CharClass : uint8_t { kWord, kPunctuation, kQuote, kOpening, kClosing, kSpace };

constexpr std::array<CharClass, 256> kClasses = [] {
  std::array<CharClass, 256> table{};
  table.fill(CharClass::kWord);
  for (char c : std::string_view(".!?,;:"))
    table[static_cast<unsigned char>(c)] = CharClass::kPunctuation;
  for (char c : std::string_view("{[(")) table[static_cast<unsigned char>(c)] = CharClass::kOpening;
  for (char c : std::string_view(")]}")) table[static_cast<unsigned char>(c)] = CharClass::kClosing;
  table[static_cast<unsigned char>('"')] = CharClass::kQuote;
  table[static_cast<unsigned char>(' ')] = CharClass::kSpace;
  return table;
}();

CharClass ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// Every character in lower case, space and apostrophe as 0 (Prepare treats them apart).
const std::array<char, 256> kLowered = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = LowerCp1252(static_cast<char>(c));
  table[static_cast<unsigned char>(' ')] = 0;
  table[static_cast<unsigned char>('\'')] = 0;
  return table;
}();

}  // namespace

// Lowered, every run of spaces made one space, a space added at the end, and
// the spaces on either side of an apostrophe taken out, in one pass; then
// "po'" gains a space.
void LineWords::Prepare(std::string_view text) {
  std::string& s = prepared_;
  const size_t first = text.find_first_not_of(' ');
  s.resize(text.size() + 1);
  char* const begin = s.data();
  char* out = begin;
  bool apostrophe = false;
  auto put_space = [&] {
    if (out != begin && (out[-1] == ' ' || out[-1] == '\'')) return;
    *out++ = ' ';
  };
  if (first != std::string_view::npos) {
    const size_t last = text.find_last_not_of(' ');
    const char* const in = text.data();
    for (size_t i = first; i <= last; ++i) {
      const char c = in[i];
      const char lowered = kLowered[static_cast<unsigned char>(c)];
      // NUL characters come here too, and are kept as they are.
      if (lowered != 0) {
        *out++ = lowered;
        continue;
      }
      if (c == ' ') {
        put_space();
        continue;
      }
      if (c == '\'') {
        apostrophe = true;
        if (out != begin && out[-1] == ' ') --out;
      }
      *out++ = LowerCp1252(c);
    }
  }
  put_space();
  s.resize(static_cast<size_t>(out - begin));
  if (apostrophe) ReplaceMarked(s, "po'", "po' ");
}

void LineWords::Start(std::string_view text) {
  Prepare(text);
  position_ = 0;
  word_.clear();
  word_given_ = false;
  pending_mark_ = 0;
  round_ = square_ = curly_ = quote_ = false;
}

bool LineWords::Next(Word& word) {
  if (word_given_) {
    word_.clear();
    word_given_ = false;
  }
  if (pending_mark_ != 0) {
    // The mark is a word of its own, and also starts the next one.
    word_.assign(1, pending_mark_);
    pending_mark_ = 0;
    word = {word_, false};
    return true;
  }
  auto give = [&](bool emit) {
    word = {word_, emit};
    word_given_ = emit;
    return true;
  };
  const std::string_view text = prepared_;
  while (position_ < text.size()) {
    // A run of plain characters goes into the word at once. A word that
    // nothing ends is left out: the prepared line ends in a space, unless its
    // last word ends in an apostrophe.
    const size_t run = position_;
    while (position_ < text.size() && ClassOf(text[position_]) == CharClass::kWord) ++position_;
    if (position_ == text.size()) return false;
    word_.append(text.substr(run, position_ - run));
    const char c = text[position_++];
    const bool open = round_ || square_ || curly_ || quote_;
    switch (ClassOf(c)) {
      case CharClass::kWord:
        break;
      case CharClass::kPunctuation:
        if (!open) {
          if (word_.empty()) {
            word_ += c;
            return give(false);
          }
          pending_mark_ = c;
          return give(true);
        }
        word_ += c;
        word_ += ' ';
        break;
      case CharClass::kQuote:
        quote_ = !quote_;
        word_ += c;
        break;
      case CharClass::kOpening:
        (c == '(' ? round_ : c == '[' ? square_ : curly_) = true;
        word_ += c;
        break;
      case CharClass::kClosing:
        (c == ')' ? round_ : c == ']' ? square_ : curly_) = false;
        word_ += c;
        break;
      case CharClass::kSpace:
        if (open && position_ != text.size()) {
          word_ += c;
        } else if (!word_.empty()) {
          return give(true);
        }
        break;
    }
  }
  return false;
}

void LineWords::Release() {
  std::string().swap(prepared_);
  std::string().swap(word_);
}

bool IsWordCharacter(char c) { return ClassOf(c) == CharClass::kWord; }

}  // namespace boq
