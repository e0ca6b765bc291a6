#include "brain/tokenizer.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "brain/display.h"
#include "text/words.h"

namespace boq {

namespace {

struct NewWord {
  std::string_view word;
  uint32_t hash;
  bool operator==(const NewWord& other) const { return word == other.word; }
};
struct NewWordHash {
  size_t operator()(const NewWord& w) const { return w.hash; }
};

constexpr size_t kFewNewWords = 32;

// The buffers of a line, kept from one line to the next: without them an
// import spends about a fifth of its time allocating and freeing. Nothing
// calls back into the tokenizer while they are in use.
struct Scratch {
  LineWords words;
  std::vector<int32_t> indexes;
  std::vector<uint32_t> hashes;
  std::vector<std::string_view> new_words;
  std::vector<uint32_t> new_hashes;
  std::vector<int32_t> new_indexes;
};

Scratch& TheScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

}  // namespace

int32_t AddWord(Brain& brain, std::string_view word) {
  int32_t index;
  if (brain.FindWord(word, index)) return index;
  return brain.AppendWord(std::string(word));
}

std::optional<CodeString> TextToCodeString(Brain& brain, Display& display, std::string_view text,
                                           LineRefusal* refusal) {
  auto refuse = [&](LineRefusal why, const char* message) {
    display.ShowMessage(message, kAppTitle, MessageIcon::kExclamation, MessageButtons::kOk);
    if (refusal) *refusal = why;
    return std::nullopt;
  };
  if (refusal) *refusal = LineRefusal::kNone;
  Scratch& scratch = TheScratch();
  LineWords& words = scratch.words;
  words.Split(text);
  const std::vector<LineWords::Step>& steps = words.Steps();
  auto word_of = [&](const LineWords::Step& step) { return words.Word(step); };
  // A brain that learning made can always be saved.
  for (const LineWords::Step& step : steps) {
    if (step.size > kMaxWordLength) return refuse(LineRefusal::kWordTooLong, kWordTooLong);
  }

  // Each step's index, or -1 - k for the k-th word the line enters; the words
  // are looked up once, and the line is refused before anything is entered.
  std::vector<int32_t>& indexes = scratch.indexes;
  std::vector<uint32_t>& hashes = scratch.hashes;
  indexes.resize(steps.size());
  hashes.resize(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) hashes[i] = brain.StartFindWord(word_of(steps[i]));
  std::vector<std::string_view>& new_words = scratch.new_words;
  std::vector<uint32_t>& new_hashes = scratch.new_hashes;
  new_words.clear();
  new_hashes.clear();
  // The number of each new word. A line has a few, searched in turn; past
  // kFewNewWords they are found by the hash they already have, so that a line
  // of many new words costs no more per word than a short one.
  std::unordered_map<NewWord, int32_t, NewWordHash> new_numbers;
  auto number_of = [&](std::string_view word, uint32_t hash) {
    if (new_words.size() < kFewNewWords) {
      size_t k = 0;
      while (k < new_words.size() && (new_hashes[k] != hash || new_words[k] != word)) ++k;
      return static_cast<int32_t>(k);
    }
    if (new_numbers.empty()) {
      for (size_t k = 0; k < new_words.size(); ++k) {
        new_numbers.emplace(NewWord{new_words[k], new_hashes[k]}, static_cast<int32_t>(k));
      }
    }
    return new_numbers.try_emplace(NewWord{word, hash}, static_cast<int32_t>(new_words.size()))
        .first->second;
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string_view word = word_of(steps[i]);
    if (brain.FindWord(word, hashes[i], indexes[i])) continue;
    const int32_t k = number_of(word, hashes[i]);
    if (k == static_cast<int32_t>(new_words.size())) {
      new_words.push_back(word);
      new_hashes.push_back(hashes[i]);
    }
    indexes[i] = -1 - k;
  }
  if (!new_words.empty()) {
    const int64_t high = brain.Dictionary().High();
    const int64_t last =
        high + static_cast<int64_t>(new_words.size()) - (brain.IsDictionaryEmpty() ? 1 : 0);
    if (last > kMaxWordIndex) return refuse(LineRefusal::kDictionaryFull, kDictionaryFull);
  }

  std::vector<int32_t>& new_indexes = scratch.new_indexes;
  new_indexes.clear();
  CodeString result;
  result.reserve(steps.size() * 2);
  for (size_t i = 0; i < steps.size(); ++i) {
    int32_t word_index = indexes[i];
    if (word_index < 0) {
      // Entered at its first step; no word entered since can be the same.
      const auto k = static_cast<size_t>(-1 - word_index);
      if (k == new_indexes.size())
        new_indexes.push_back(brain.AppendWord(std::string(new_words[k]), new_hashes[k]));
      word_index = new_indexes[k];
    }
    if (!steps[i].emit) continue;
    const auto bits = static_cast<uint16_t>(NarrowToWordCode(word_index));
    result += static_cast<char>(bits & 0xFF);
    result += static_cast<char>(bits >> 8);
  }
  return result;
}

}  // namespace boq
