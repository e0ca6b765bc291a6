#include "text/words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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

void LineWords::Scan() {
  const std::string& s = prepared_;
  std::vector<Step>& steps = steps_;
  steps.clear();
  // Which kinds of bracket, and whether a quote, are open at this point. A
  // closing bracket closes every open one of its kind, so a flag per kind is
  // all the scan needs, however many are open.
  bool round = false, square = false, curly = false, quote = false;
  auto any_open = [&] { return round || square || curly || quote; };
  // No character adds more than two to the arena.
  if (arena_size_ < 2 * s.size()) {
    arena_size_ = 2 * s.size();
    arena_ = std::make_unique_for_overwrite<char[]>(arena_size_);
  }
  char* const arena = arena_.get();
  // The word being built is arena[token, end).
  uint32_t token = 0;
  uint32_t end = 0;
  auto emit = [&] {
    if (end > token) steps.push_back({token, end - token, true});
  };
  const char* const text = s.data();
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    while (ClassOf(text[i]) == CharClass::kWord) {
      arena[end++] = text[i++];
      if (i == n) return;
    }
    const char c = text[i];
    switch (ClassOf(c)) {
      case CharClass::kWord:
        break;
      case CharClass::kPunctuation:
        if (!any_open()) {
          // The mark is a word of its own, and also starts the next one.
          emit();
          token = end;
          arena[end++] = c;
          steps.push_back({token, 1, false});
        } else {
          arena[end++] = c;
          arena[end++] = ' ';
        }
        break;
      case CharClass::kQuote:
        quote = !quote;
        arena[end++] = c;
        break;
      case CharClass::kOpening:
        (c == '(' ? round : c == '[' ? square : curly) = true;
        arena[end++] = c;
        break;
      case CharClass::kClosing:
        (c == ')' ? round : c == ']' ? square : curly) = false;
        arena[end++] = c;
        break;
      case CharClass::kSpace:
        if (any_open() && i != n - 1) {
          arena[end++] = c;
        } else {
          emit();
          token = end;
        }
        break;
    }
  }
}

void LineWords::Split(std::string_view text) {
  Prepare(text);
  Scan();
}

bool IsWordCharacter(char c) { return ClassOf(c) == CharClass::kWord; }

}  // namespace boq
