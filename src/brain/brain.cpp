#include "brain/brain.h"

#include <algorithm>
#include <cstring>

#include "brain/display.h"
#include "text/swapper.h"

namespace boq {

float RandomDraws::Next() {
  if (next_injected_ < injected_.size()) return injected_[next_injected_++];
  state_ = static_cast<uint32_t>((uint64_t{state_} * 1140671485u + 12820163u) % (1u << 24));
  return static_cast<float>(state_) / static_cast<float>(1u << 24);
}

void RandomDraws::Inject(std::vector<float> draws) {
  injected_ = std::move(draws);
  next_injected_ = 0;
}

namespace {

// memcmp(a, b, n) == 0 without a call for the short words most are.
bool SameBytes(const char* a, const char* b, size_t n) {
  if (n > 8) return std::memcmp(a, b, n) == 0;
  if (n >= 4) {
    uint32_t a1, a2, b1, b2;
    std::memcpy(&a1, a, 4);
    std::memcpy(&b1, b, 4);
    std::memcpy(&a2, a + n - 4, 4);
    std::memcpy(&b2, b + n - 4, 4);
    return a1 == b1 && a2 == b2;
  }
  return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
}

}  // namespace

void WordIndex::Clear(size_t expected) {
  size_t size = 16;
  while (size < 2 * expected) size *= 2;
  slots_.assign(size, kFree);
  count_ = 0;
}

// Where a search for word stops: at the slot of an entry holding it, or at
// the free slot that ends the run from its home. The table is never full.
inline size_t WordIndex::Probe(const BoundedArray<DictEntry>& dictionary, std::string_view word,
                               uint32_t hash) const {
  const uint32_t tag = hash & 0xFFFF0000u;
  for (size_t i = Home(hash);; i = (i + 1) & (slots_.size() - 1)) {
    const uint32_t slot = slots_[i];
    if (slot == kFree) return i;
    if (TagOf(slot) != tag) continue;
    // Every index in the table names an entry of the Dictionary.
    const std::string& held =
        dictionary.Items()[static_cast<size_t>(IndexOf(slot) - dictionary.Low())].Word;
    if (held.size() == word.size() && SameBytes(held.data(), word.data(), word.size())) return i;
  }
}

bool WordIndex::Find(const BoundedArray<DictEntry>& dictionary, std::string_view word,
                     uint32_t hash, int32_t& index) const {
  if (slots_.empty()) return false;
  const uint32_t slot = slots_[Probe(dictionary, word, hash)];
  if (slot == kFree) return false;
  index = IndexOf(slot);
  return true;
}

void WordIndex::Place(uint32_t slot, size_t home) {
  size_t i = home;
  while (slots_[i] != kFree) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = slot;
}

void WordIndex::Grow(const BoundedArray<DictEntry>& dictionary, size_t expected) {
  const std::vector<uint32_t> old = std::move(slots_);
  const size_t count = count_;
  Clear(expected);
  for (uint32_t slot : old) {
    if (slot != kFree) Place(slot, HomeOf(dictionary, slot));
  }
  count_ = count;
}

bool WordIndex::InsertUnlessPresent(const BoundedArray<DictEntry>& dictionary, int32_t index,
                                    uint32_t hash) {
  if (2 * (count_ + 1) > slots_.size()) {
    Grow(dictionary, std::max<size_t>(count_ + 1, slots_.size()));
  }
  const size_t i = Probe(dictionary, dictionary[index].Word, hash);
  if (slots_[i] != kFree) return false;
  slots_[i] = MakeSlot(hash, index);
  ++count_;
  return true;
}

bool WordIndex::InsertAll(const BoundedArray<DictEntry>& dictionary,
                          const std::vector<uint32_t>& hashes) {
  const std::vector<DictEntry>& entries = dictionary.Items();
  bool distinct = true;
  // Each slot is fetched a few words ahead.
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (k + kAhead < entries.size()) Prefetch(hashes[k + kAhead]);
    if (entries[k].Word.empty()) continue;
    const size_t i = Probe(dictionary, entries[k].Word, hashes[k]);
    if (slots_[i] != kFree) {
      distinct = false;
      continue;
    }
    slots_[i] = MakeSlot(hashes[k], dictionary.Low() + static_cast<int32_t>(k));
    ++count_;
  }
  return distinct;
}

size_t WordIndex::SlotOf(const BoundedArray<DictEntry>& dictionary, int32_t index) const {
  size_t i = Home(Hash(dictionary[index].Word));
  while (slots_[i] == kFree || IndexOf(slots_[i]) != index) i = (i + 1) & (slots_.size() - 1);
  return i;
}

void WordIndex::Erase(const BoundedArray<DictEntry>& dictionary, int32_t index) {
  const size_t mask = slots_.size() - 1;
  size_t hole = SlotOf(dictionary, index);
  // Later entries of the same run move back into the hole unless their home
  // lies cyclically after it, so that every probe still reaches its entry.
  for (size_t j = (hole + 1) & mask; slots_[j] != kFree; j = (j + 1) & mask) {
    const size_t home = HomeOf(dictionary, slots_[j]);
    const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
    if (stays) continue;
    slots_[hole] = slots_[j];
    hole = j;
  }
  slots_[hole] = kFree;
  --count_;
}

void WordIndex::Reserve(const BoundedArray<DictEntry>& dictionary, size_t count) {
  if (2 * count > slots_.size()) Grow(dictionary, count);
}

void WordIndex::Rename(const BoundedArray<DictEntry>& dictionary, int32_t from, int32_t to) {
  uint32_t& slot = slots_[SlotOf(dictionary, from)];
  slot = MakeSlot(slot, to);
}

Brain::Brain() : dictionary_(1, 1), vocabulary_(kSentenceMark), pointers_(1, 1) {
  History[0].Redim(1, 10);
  History[1].Redim(1, 10);
  RebuildIndexes();
}

void Brain::RebuildIndexes(std::vector<uint32_t> hashes, std::optional<VocabularyIndex> index) {
  if (index) {
    index_ = std::move(*index);
  } else {
    index_.Rebuild(vocabulary_);
  }
  word_index_.Clear(static_cast<size_t>(dictionary_.Count()));
  // The hashes first, then the insertions.
  const DictEntry* entries = dictionary_.Items().data();
  if (hashes.size() != dictionary_.Items().size()) {
    hashes.resize(dictionary_.Items().size());
    for (size_t k = 0; k < hashes.size(); ++k) hashes[k] = WordIndex::Hash(entries[k].Word);
  }
  has_repeated_words_ = !word_index_.InsertAll(dictionary_, hashes);
  top_weights_.resize(static_cast<size_t>(dictionary_.Count()));
  for (int32_t i = dictionary_.Low(); i <= dictionary_.High(); ++i) RefreshTopWeight(i);
  // Made when learning first asks for it.
  entry_cache_.clear();
  swap_texts_.clear();
  ++learned_generation_;
}

void Brain::CacheSwapCandidate(int32_t index, std::optional<std::string> candidate) const {
  // Texts of entries that have gone stay behind; past a bound they are
  // dropped with every candidate, to be found again when asked for.
  if (swap_texts_.size() > 2 * static_cast<size_t>(dictionary_.Count()) + 64) {
    ForgetSwapCandidates();
  }
  int32_t& slot = CacheOf(index).swap;
  if (!candidate) {
    slot = kSwapNone;
    return;
  }
  slot = static_cast<int32_t>(swap_texts_.size());
  swap_texts_.push_back(std::move(*candidate));
}

void Brain::ForgetSwapCandidates() const {
  for (EntryCache& cache : entry_cache_) cache.swap = kSwapUnknown;
  swap_texts_.clear();
  ++learned_generation_;
}

int32_t Brain::TopWeightIndex() const {
  int32_t best = 0;
  size_t chosen = top_weights_.size();
  for (size_t i = 0; i < top_weights_.size(); ++i) {
    if (top_weights_[i] > best) {
      best = top_weights_[i];
      chosen = i;
    }
  }
  return chosen == top_weights_.size() ? dictionary_.High()
                                       : dictionary_.Low() + static_cast<int32_t>(chosen);
}

int32_t Brain::CountAlignedInVocabulary(std::string_view find) const {
  if (find.empty() || find.size() % 2 != 0) return boq::CountAligned(find, vocabulary_);
  return index_.CountAligned(vocabulary_, find);
}

size_t Brain::FindInVocabulary(std::string_view find) const {
  return index_.FindPlain(vocabulary_, find);
}

bool Brain::VocabularyContains(std::string_view find) const {
  if (find.size() == 2) return index_.Occurs(VocabularyIndex::KeyAt(find, 0));
  return FindInVocabulary(find) != std::string::npos;
}

bool Brain::IsDictionaryEmpty() const {
  return dictionary_.Count() == 1 && dictionary_[dictionary_.Low()].Word.empty();
}

bool Brain::FindWord(std::string_view word, int32_t& index) const {
  return FindWord(word, WordIndex::Hash(word), index);
}

bool Brain::FindWord(std::string_view word, uint32_t hash, int32_t& index) const {
  if (!word.empty() && !has_repeated_words_)
    return word_index_.Find(dictionary_, word, hash, index);
  for (int32_t i = dictionary_.Low(); i <= dictionary_.High(); ++i) {
    if (dictionary_[i].Word == word) {
      index = i;
      return true;
    }
  }
  return false;
}

int32_t Brain::AppendWord(std::string word, uint32_t hash) {
  if (!IsDictionaryEmpty()) {
    dictionary_.PushBack(DictEntry{});
    top_weights_.push_back(0);
    if (!entry_cache_.empty()) entry_cache_.emplace_back();
  }
  const int32_t high = dictionary_.High();
  if (!entry_cache_.empty()) entry_cache_.back() = EntryCache{};
  // The caller has looked the word up; an empty word is never indexed.
  dictionary_[high].Word = std::move(word);
  if (!dictionary_[high].Word.empty()) {
    word_index_.InsertUnlessPresent(dictionary_, high, hash);
  }
  RefreshTopWeight(high);
  return high;
}

void Brain::ReserveWords(size_t count) {
  dictionary_.Reserve(count);
  top_weights_.reserve(count);
  entry_cache_.reserve(count);
  word_index_.Reserve(dictionary_, count);
}

void Brain::MoveLastWordOver(int32_t w) {
  const int32_t u = dictionary_.High();
  ++learned_generation_;
  if (!has_repeated_words_) {
    if (!dictionary_[w].Word.empty()) word_index_.Erase(dictionary_, w);
    if (u != w && !dictionary_[u].Word.empty()) word_index_.Rename(dictionary_, u, w);
  }
  if (dictionary_.Count() == 1) {
    dictionary_[u] = DictEntry{};
    if (!entry_cache_.empty()) entry_cache_.back() = EntryCache{};
  } else {
    dictionary_[w] = dictionary_[u];
    if (!entry_cache_.empty()) CacheOf(w) = entry_cache_.back();
    if (w != u) {
      const std::string from = EncodeWordCode(NarrowToWordCode(u));
      const std::string to = EncodeWordCode(NarrowToWordCode(w));
      // Only whole codes are rewritten; the list is copied, as it changes.
      const auto list = index_.Offsets(static_cast<uint16_t>(u));
      const std::vector<uint32_t> offsets(list.begin(), list.end());
      for (uint32_t p : offsets) {
        vocabulary_.replace(p, 2, to);
        index_.Rewritten(vocabulary_, p, from);
      }
    }
    dictionary_.PopBack();
    top_weights_.pop_back();
    if (!entry_cache_.empty()) entry_cache_.pop_back();
  }
  RefreshTopWeight(w);
}

void Brain::AppendSentence(const CodeString& c) {
  const auto p = static_cast<int32_t>(vocabulary_.size() + 1);
  const bool reset_state = pointers_.Count() == 1 && pointers_[pointers_.Low()] == 0;
  if (!reset_state) pointers_.PushBack(0);
  pointers_[pointers_.High()] = p;
  const size_t old_size = vocabulary_.size();
  vocabulary_ += c;
  vocabulary_ += kSentenceMark;
  index_.Appended(vocabulary_, old_size);
  for (size_t p = 0; p + 1 < c.size(); p += 2) {
    RefreshTopWeight(DecodeWordCode(std::string_view(c).substr(p, 2)));
  }
}

void Brain::EraseFromVocabulary(size_t offset, size_t count) {
  count = std::min(count, vocabulary_.size() - std::min(offset, vocabulary_.size()));
  if (offset % 2 != 0 || count % 2 != 0) {
    // Not whole codes: every index has to be made again.
    vocabulary_.erase(offset, count);
    RebuildIndexes();
    return;
  }
  const std::string erased = vocabulary_.substr(offset, count);
  index_.Erasing(vocabulary_, offset, count);
  vocabulary_.erase(offset, count);
  for (size_t p = 0; p + 1 < erased.size(); p += 2) {
    RefreshTopWeight(DecodeWordCode(std::string_view(erased).substr(p, 2)));
  }
}

void Brain::ReplaceTables(BoundedArray<DictEntry> dictionary, BoundedArray<int32_t> pointers,
                          std::string vocabulary, std::vector<uint32_t> word_hashes,
                          std::optional<VocabularyIndex> index) {
  dictionary_ = std::move(dictionary);
  pointers_ = std::move(pointers);
  vocabulary_ = std::move(vocabulary);
  RebuildIndexes(std::move(word_hashes), std::move(index));
}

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
  for (int32_t i = list.Low(); i < list.High(); ++i) list[i] = std::move(list[i + 1]);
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
  return brain.CountAlignedInVocabulary(kSentenceMark) - 1;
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

int32_t TopWeightIndex(const Brain& brain) { return brain.TopWeightIndex(); }

bool IsKnownSentence(const Brain& brain, const CodeString& c) {
  static thread_local std::string needle;
  needle.assign(kSentenceMark);
  needle += c;
  needle += kSentenceMark;
  return brain.FindInVocabulary(needle) != std::string::npos;
}

}  // namespace boq
