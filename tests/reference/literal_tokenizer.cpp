// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench). Never used by
// the program itself.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "brain/display.h"
#include "reference/literal.h"
#include "text/replace.h"
#include "text/cp1252.h"
#include "brain/tokenizer.h"

using namespace boq;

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
  if (first != std::string_view::npos) {
    const size_t last = text.find_last_not_of(' ');
    s.assign(text.substr(first, last - first + 1));
  }
  s += ' ';
  s = LowerCp1252(s);
  ReplaceAll(s, "  ", " ");
  ReplaceAll(s, " '", "'");
  ReplaceAll(s, "' ", "'");
  ReplaceMarked(s, "po'", "po' ");
  return s;
}

std::vector<WordStep> Scan(const std::string& s) {
  std::vector<WordStep> steps;
  std::string token;
  std::string open;
  auto emit = [&] {
    if (!token.empty()) steps.push_back({token, true});
  };
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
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

int32_t literal::AddWord(LiteralBrain& brain, std::string_view word) {
  int32_t index;
  if (literal::FindWord(brain, word, index)) return index;
  // The entry of an empty Dictionary takes the first word; its weight stays.
  if (!literal::IsDictionaryEmpty(brain)) brain.Dictionary.items.push_back(DictEntry{});
  brain.Dictionary[brain.Dictionary.High()].Word = word;
  return brain.Dictionary.High();
}

std::optional<CodeString> literal::TextToCodeString(LiteralBrain& brain, Display& display,
                                                    std::string_view text, LineRefusal* refusal) {
  if (refusal) *refusal = LineRefusal::kNone;
  const std::vector<WordStep> steps = Scan(Prepare(text));
  for (const WordStep& step : steps) {
    if (step.word.size() > kMaxWordLength) {
      display.ShowMessage(kWordTooLong, kAppTitle, MessageIcon::kExclamation, MessageButtons::kOk);
      if (refusal) *refusal = LineRefusal::kWordTooLong;
      return std::nullopt;
    }
  }

  std::unordered_set<std::string_view> new_words;
  int32_t index;
  for (const WordStep& step : steps) {
    if (!literal::FindWord(brain, step.word, index)) new_words.insert(step.word);
  }
  if (!new_words.empty()) {
    const int64_t high = brain.Dictionary.High();
    const int64_t last =
        high + static_cast<int64_t>(new_words.size()) - (literal::IsDictionaryEmpty(brain) ? 1 : 0);
    if (last > kMaxWordIndex) {
      display.ShowMessage(kDictionaryFull, kAppTitle, MessageIcon::kExclamation,
                          MessageButtons::kOk);
      if (refusal) *refusal = LineRefusal::kDictionaryFull;
      return std::nullopt;
    }
  }

  CodeString result;
  result.reserve(steps.size() * 2);
  for (const WordStep& step : steps) {
    const int32_t word_index = literal::AddWord(brain, step.word);
    if (step.emit) result += EncodeWordCode(NarrowToWordCode(word_index));
  }
  return result;
}
