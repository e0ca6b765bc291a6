// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench).
#include <cmath>

#include "brain/display.h"
#include "reference/literal.h"

using namespace boq;

bool literal::FindWord(const Brain& brain, std::string_view word, int32_t& index) {
  const auto& dictionary = brain.Dictionary();
  for (int32_t i = dictionary.Low(); i <= dictionary.High(); ++i) {
    if (dictionary[i].Word == word) {
      index = i;
      return true;
    }
  }
  return false;
}

int32_t literal::SentenceCount(const Brain& brain) {
  return CountAligned(kSentenceMark, brain.Vocabulary()) - 1;
}

CodeString literal::tkGetSentence(const Brain& brain, Display& display, int16_t i) {
  display.SetStatus("Computing:tkGetSentence()");
  const std::string& vocabulary = brain.Vocabulary();
  if (vocabulary.empty() || i > static_cast<int16_t>(literal::SentenceCount(brain)) || i < 1) {
    return {};
  }
  if (!brain.SentencePointers().Contains(i)) return {};
  const int32_t start = brain.SentencePointers()[i];
  if (start <= 0 || static_cast<size_t>(start) > vocabulary.size()) return {};
  const size_t begin = static_cast<size_t>(start - 1);
  size_t end = vocabulary.find(kSentenceMark, begin);
  if (end == std::string::npos) end = vocabulary.size();
  return vocabulary.substr(begin, end - begin);
}

int32_t literal::TopWeightIndex(const Brain& brain) {
  const auto& dictionary = brain.Dictionary();
  int32_t result = dictionary.High();
  int32_t best = 0;
  for (int32_t i = dictionary.Low(); i <= dictionary.High(); ++i) {
    const DictEntry& entry = dictionary[i];
    if (entry.Word.empty() || entry.Weight <= best) continue;
    if (i > kMaxWordIndex || i < -32768) continue;
    if (CountAligned(EncodeWordCode(static_cast<WordCode>(i)), brain.Vocabulary()) != 0) {
      result = i;
      best = entry.Weight;
    }
  }
  return result;
}

bool literal::IsKnownSentence(const Brain& brain, const CodeString& c) {
  std::string needle(kSentenceMark);
  needle += c;
  needle += kSentenceMark;
  return brain.Vocabulary().find(needle) != std::string::npos;
}

void literal::Compact(Brain& brain, Display& display) {
  int32_t i = brain.Dictionary().Low();
  while (i <= brain.Dictionary().High()) {
    if (i % 10 == 0) {
      const int32_t high = brain.Dictionary().High();
      display.SetPerCent(high > 0 ? static_cast<float>(i) / static_cast<float>(high) * 100.0f
                                  : 100.0f);
    }
    if (brain.Vocabulary().find(EncodeWordCode(NarrowToWordCode(i))) != std::string::npos) {
      ++i;
      continue;
    }
    const int32_t count = brain.Dictionary().Count();
    if (!literal::DeleteWord(brain, display, NarrowToWordCode(i)) ||
        brain.Dictionary().Count() == count) {
      ++i;
    }
  }
}
