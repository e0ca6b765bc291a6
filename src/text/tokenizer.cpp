#include "text/tokenizer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "brain/display.h"
#include "text/cp1252.h"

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

// One AddWord call of the scan: emitted words give a code, a punctuation
// mark is also entered the moment it is met, before its code is emitted.
// The words lie one after another in the scan's arena.
struct WordStep {
  uint32_t start;
  uint32_t size;
  bool emit;
};

// Buffers kept from one line to the next, so that a line costs no allocation
// once they have grown. Nothing calls back into the tokenizer while they are
// in use.
struct Scratch {
  std::string prepared;
  std::string arena;
  std::string open;
  std::vector<WordStep> steps;
  std::vector<int32_t> indexes;
  std::vector<std::string_view> new_words;
};

Scratch& TheScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

void Prepare(std::string_view text, std::string& s) {
  const size_t first = text.find_first_not_of(' ');
  // Lowered, and every run of spaces made one space, in one pass.
  s.resize(text.size() + 1);
  char* out = s.data();
  if (first != std::string_view::npos) {
    const size_t last = text.find_last_not_of(' ');
    bool after_space = false;
    for (size_t i = first; i <= last; ++i) {
      const char c = text[i];
      if (c == ' ' && after_space) continue;
      after_space = c == ' ';
      *out++ = LowerCp1252(c);
    }
  }
  *out++ = ' ';
  s.resize(static_cast<size_t>(out - s.data()));
  // The apostrophe rules change nothing in a text without one.
  if (s.find('\'') != std::string::npos) {
    ReplaceAll(s, " '", "'");
    ReplaceAll(s, "' ", "'");
    ReplaceMarked(s, "po'", "po' ");
  }
}

void Scan(const std::string& s, Scratch& scratch) {
  std::string& open = scratch.open;
  std::vector<WordStep>& steps = scratch.steps;
  open.clear();
  steps.clear();
  // No character adds more than two to the arena.
  scratch.arena.resize(2 * s.size());
  char* const arena = scratch.arena.data();
  // The word being built is arena[token, end).
  uint32_t token = 0;
  uint32_t end = 0;
  auto emit = [&] {
    if (end > token) steps.push_back({token, end - token, true});
  };
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    switch (ClassOf(c)) {
      case CharClass::kWord:
        arena[end++] = c;
        break;
      case CharClass::kPunctuation:
        if (open.empty()) {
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
        if (open.find('"') != std::string::npos) {
          std::erase(open, '"');
        } else {
          open += '"';
        }
        arena[end++] = c;
        break;
      case CharClass::kOpening:
        open += c;
        arena[end++] = c;
        break;
      case CharClass::kClosing:
        std::erase(open, c == ')' ? '(' : c == ']' ? '[' : '{');
        arena[end++] = c;
        break;
      case CharClass::kSpace:
        if (!open.empty() && i != n - 1) {
          arena[end++] = c;
        } else {
          emit();
          token = end;
        }
        break;
    }
  }
}

}  // namespace

bool IsWordCharacter(char c) { return ClassOf(c) == CharClass::kWord; }

int32_t AddWord(Brain& brain, std::string_view word) {
  int32_t index;
  if (brain.FindWord(word, index)) return index;
  return brain.AppendWord(std::string(word));
}

std::optional<CodeString> TextToCodeString(Brain& brain, Display& display, std::string_view text) {
  Scratch& scratch = TheScratch();
  Prepare(text, scratch.prepared);
  Scan(scratch.prepared, scratch);
  const std::vector<WordStep>& steps = scratch.steps;
  auto word_of = [&](const WordStep& step) {
    return std::string_view(scratch.arena).substr(step.start, step.size);
  };

  // Each step's index, or -1 for a word the line enters; the words are looked
  // up once, and the line is refused before anything is entered.
  std::vector<int32_t>& indexes = scratch.indexes;
  std::vector<std::string_view>& new_words = scratch.new_words;
  indexes.resize(steps.size());
  new_words.clear();
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string_view word = word_of(steps[i]);
    if (brain.FindWord(word, indexes[i])) continue;
    indexes[i] = -1;
    if (std::find(new_words.begin(), new_words.end(), word) == new_words.end()) {
      new_words.push_back(word);
    }
  }
  if (!new_words.empty()) {
    const int64_t high = brain.Dictionary().High();
    const int64_t last =
        high + static_cast<int64_t>(new_words.size()) - (brain.IsDictionaryEmpty() ? 1 : 0);
    if (last > kMaxWordIndex) {
      display.ShowMessage(kDictionaryFull, kAppTitle, MessageIcon::kExclamation,
                          MessageButtons::kOk);
      return std::nullopt;
    }
  }

  CodeString result;
  result.reserve(steps.size() * 2);
  for (size_t i = 0; i < steps.size(); ++i) {
    const int32_t word_index = indexes[i] >= 0 ? indexes[i] : AddWord(brain, word_of(steps[i]));
    if (!steps[i].emit) continue;
    const auto bits = static_cast<uint16_t>(NarrowToWordCode(word_index));
    result += static_cast<char>(bits & 0xFF);
    result += static_cast<char>(bits >> 8);
  }
  return result;
}
