#include "brain/brain.h"

#include "brain/display.h"
#include "text/swapper.h"

float RandomDraws::Next() {
  if (next_injected_ < injected_.size()) return injected_[next_injected_++];
  state_ = static_cast<uint32_t>((uint64_t{state_} * 1140671485u + 12820163u) % (1u << 24));
  return static_cast<float>(state_) / static_cast<float>(1u << 24);
}

void RandomDraws::Inject(std::vector<float> draws) {
  injected_ = std::move(draws);
  next_injected_ = 0;
}

Brain::Brain() : dictionary_(1, 1), vocabulary_(kSentenceMark), pointers_(1, 1) {
  History[0].Redim(1, 10);
  History[1].Redim(1, 10);
}

bool Brain::IsDictionaryEmpty() const {
  return dictionary_.Count() == 1 && dictionary_[dictionary_.Low()].Word.empty();
}

bool Brain::FindWord(std::string_view word, int32_t& index) const {
  for (int32_t i = dictionary_.Low(); i <= dictionary_.High(); ++i) {
    if (dictionary_[i].Word == word) {
      index = i;
      return true;
    }
  }
  return false;
}

int32_t Brain::AppendWord(std::string word) {
  if (!IsDictionaryEmpty()) dictionary_.PushBack(DictEntry{});
  dictionary_[dictionary_.High()].Word = std::move(word);
  return dictionary_.High();
}

void Brain::MoveLastWordOver(int32_t w) {
  const int32_t u = dictionary_.High();
  if (dictionary_.Count() == 1) {
    dictionary_[u] = DictEntry{};
    return;
  }
  dictionary_[w] = dictionary_[u];
  if (w != u) {
    const std::string from = EncodeWordCode(NarrowToWordCode(u));
    const std::string to = EncodeWordCode(NarrowToWordCode(w));
    for (size_t p = vocabulary_.find(from, 1); p != std::string::npos;
         p = vocabulary_.find(from, p + 1)) {
      if (p % 2 == 0) vocabulary_.replace(p, 2, to);
    }
  }
  dictionary_.PopBack();
}

void Brain::AppendSentence(const CodeString& c) {
  const auto p = static_cast<int32_t>(vocabulary_.size() + 1);
  const bool reset_state = pointers_.Count() == 1 && pointers_[pointers_.Low()] == 0;
  if (!reset_state) pointers_.PushBack(0);
  pointers_[pointers_.High()] = p;
  vocabulary_ += c;
  vocabulary_ += kSentenceMark;
}

void Brain::EraseFromVocabulary(size_t offset, size_t count) { vocabulary_.erase(offset, count); }

void Brain::ReplaceTables(BoundedArray<DictEntry> dictionary, BoundedArray<int32_t> pointers,
                          std::string vocabulary) {
  dictionary_ = std::move(dictionary);
  pointers_ = std::move(pointers);
  vocabulary_ = std::move(vocabulary);
}

void Brain::ReplaceVocabulary(std::string vocabulary) { vocabulary_ = std::move(vocabulary); }

void ResetBrain(Brain& brain, Display& display) {
  display.SetStatus("Attendere...");
  const int32_t language = brain.LanguageCode;
  const std::string keyword = brain.Keyword;
  const int16_t depth = brain.BuildDepth;
  RandomDraws random = brain.Random;
  brain = Brain();
  brain.LanguageCode = language;
  brain.Keyword = keyword;
  brain.BuildDepth = depth;
  brain.Random = random;
  display.SetStatus("Ok.");
  BuildSwapTable(brain);
}

void RecordHistory(BoundedArray<CodeString>& list, const CodeString& c) {
  for (int32_t i = list.Low(); i < list.High(); ++i) list[i] = list[i + 1];
  list[list.High()] = c;
}

void RebuildPointers(Brain& brain, Display& display, int16_t first) {
  const int32_t n = SentenceCount(brain);
  if (n == 0) {
    display.ShowMessage("Vocabolario vuoto!", kAppTitle, MessageIcon::kCritical,
                        MessageButtons::kOk);
    return;
  }
  BoundedArray<int32_t> pointers = brain.SentencePointers();
  pointers.RedimPreserve(n);
  display.SetStatus("Inizializzazione puntatori...");
  const std::string& vocabulary = brain.Vocabulary();
  for (int32_t i = first; i <= n; ++i) {
    if (i == 1) {
      pointers[1] = 3;
      continue;
    }
    // From the second character of sentence i - 1, the first mark closes it.
    const size_t found = vocabulary.find(kSentenceMark, static_cast<size_t>(pointers[i - 1]));
    pointers[i] = static_cast<int32_t>(found) + 1 + 2;
  }
  brain.SetSentencePointers(std::move(pointers));
}

int32_t SentenceCount(const Brain& brain) {
  return CountAligned(kSentenceMark, brain.Vocabulary()) - 1;
}

CodeString tkGetSentence(const Brain& brain, Display& display, int16_t i) {
  display.SetStatus("Computing:tkGetSentence()");
  const std::string& vocabulary = brain.Vocabulary();
  if (vocabulary.empty() || i > static_cast<int16_t>(SentenceCount(brain)) || i < 1) return {};
  if (!brain.SentencePointers().Contains(i)) return {};
  const int32_t start = brain.SentencePointers()[i];
  if (start <= 0 || static_cast<size_t>(start) > vocabulary.size()) return {};
  const size_t begin = static_cast<size_t>(start - 1);
  size_t end = vocabulary.find(kSentenceMark, begin);
  if (end == std::string::npos) end = vocabulary.size();
  return vocabulary.substr(begin, end - begin);
}

int32_t TopWeightIndex(const Brain& brain) {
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

bool IsKnownSentence(const Brain& brain, const CodeString& c) {
  std::string needle;
  needle.reserve(c.size() + 4);
  needle += kSentenceMark;
  needle += c;
  needle += kSentenceMark;
  return brain.Vocabulary().find(needle) != std::string::npos;
}
