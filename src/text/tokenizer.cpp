#include "text/tokenizer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "brain/display.h"
#include "text/cp1252.h"

namespace {

constexpr std::string_view kPunctuation = ".!?,;:";
constexpr std::string_view kOpening = "{[(";

// One AddWord call of the scan: emitted words give a code, a punctuation
// mark is also entered the moment it is met, before its code is emitted.
struct WordStep {
  std::string word;
  bool emit;
};

std::string Prepare(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  std::string s;
  s.reserve(text.size() + 2);
  if (first != std::string_view::npos) {
    const size_t last = text.find_last_not_of(' ');
    // Lowered, and every run of spaces made one space, in one pass.
    for (char c : text.substr(first, last - first + 1)) {
      if (c != ' ' || s.empty() || s.back() != ' ') s += LowerCp1252(c);
    }
  }
  s += ' ';
  // The apostrophe rules change nothing in a text without one.
  if (s.find('\'') != std::string::npos) {
    ReplaceAll(s, " '", "'");
    ReplaceAll(s, "' ", "'");
    ReplaceMarked(s, "po'", "po' ");
  }
  return s;
}

std::vector<WordStep> Scan(const std::string& s) {
  std::vector<WordStep> steps;
  steps.reserve(s.size() / 3 + 1);
  std::string token;
  std::string open;
  auto emit = [&] {
    if (!token.empty()) steps.push_back({token, true});
  };
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    // Most characters are letters: they join the token at once.
    if (IsWordCharacter(c)) {
      token += c;
      continue;
    }
    if (kPunctuation.find(c) != std::string_view::npos) {
      if (open.empty()) {
        emit();
        token.assign(1, c);
        steps.push_back({token, false});
      } else {
        token += c;
        token += ' ';
      }
    } else if (c == '"') {
      if (open.find('"') != std::string::npos) {
        std::erase(open, '"');
      } else {
        open += '"';
      }
      token += c;
    } else if (kOpening.find(c) != std::string_view::npos) {
      open += c;
      token += c;
    } else if (c == ')' || c == ']' || c == '}') {
      std::erase(open, c == ')' ? '(' : c == ']' ? '[' : '{');
      token += c;
    } else if (c == ' ') {
      if (!open.empty() && i != n - 1) {
        token += c;
      } else {
        emit();
        token.clear();
      }
    } else {
      token += c;
    }
  }
  return steps;
}

}  // namespace

bool IsWordCharacter(char c) {
  static const auto kTable = [] {
    std::array<bool, 256> table;
    table.fill(true);
    for (char special : std::string_view(" .!?,;:\"{[()]}")) {
      table[static_cast<unsigned char>(special)] = false;
    }
    return table;
  }();
  return kTable[static_cast<unsigned char>(c)];
}

int32_t AddWord(Brain& brain, std::string_view word) {
  int32_t index;
  if (brain.FindWord(word, index)) return index;
  return brain.AppendWord(std::string(word));
}

std::optional<CodeString> TextToCodeString(Brain& brain, Display& display, std::string_view text) {
  const std::vector<WordStep> steps = Scan(Prepare(text));

  // Each step's index, or -1 for a word the line enters; the words are looked
  // up once, and the line is refused before anything is entered.
  std::vector<int32_t> indexes(steps.size(), -1);
  std::vector<std::string_view> new_words;
  for (size_t i = 0; i < steps.size(); ++i) {
    if (brain.FindWord(steps[i].word, indexes[i])) continue;
    indexes[i] = -1;
    if (std::find(new_words.begin(), new_words.end(), steps[i].word) == new_words.end()) {
      new_words.push_back(steps[i].word);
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
    const int32_t word_index = indexes[i] >= 0 ? indexes[i] : AddWord(brain, steps[i].word);
    if (steps[i].emit) result += EncodeWordCode(NarrowToWordCode(word_index));
  }
  return result;
}
