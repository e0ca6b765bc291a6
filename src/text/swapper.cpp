/*
 * Works the same first-match-wins person swap as SwapTable, but on the table and lookup held in
 * Brain. AddSwapPair and BuildSwapTable change Brain::SwapTable and drop both the lookup and the
 * cached candidates; FindCandidate rebuilds the lookup on its first use after that. SwapWord gives
 * the counterpart only when it is a known Dictionary word, while SwapCandidate gives the raw
 * candidate for a Dictionary entry and caches it per entry.
 */
#include "text/swapper.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace boq {

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Table order matters: the first match wins. The duplicate rows are kept.
constexpr std::array<Pair, 57> kItalian = {{
    {"s\xEC", "no"},      {"?", "!"},           {"io", "tu"},          {"me", "te"},
    {"mi", "ti"},         {"questo", "quello"}, {"questi", "quelli"},  {"questa", "quella"},
    {"queste", "quelle"}, {"sono", "sei"},      {"ero", "eri"},        {"sai", "so"},
    {"hai", "ho"},        {"avrei", "avresti"}, {"sarei", "saresti"},  {"chiamo", "chiami"},
    {"credo", "credi"},   {"dico", "dici"},     {"esisto", "esisti"},  {"faccio", "fai"},
    {"penso", "pensi"},   {"posso", "puoi"},    {"sbaglio", "sbagli"}, {"sento", "senti"},
    {"sto", "stai"},      {"vedo", "vedi"},     {"voglio", "vuoi"},    {"mio", "tuo"},
    {"mia", "tua"},       {"miei", "tuoi"},     {"mie", "tue"},        {"*mene", "*tene"},
    {"*teli", "*meli"},   {"*tela", "*mela"},   {"*tele", "*mele"},    {"*telo", "*rmelo"},
    {"*melo", "*rtelo"},  {"*cordo", "*cordi"}, {"*rei", "*resti"},    {"*armi", "*arti"},
    {"*ermi", "*erti"},   {"*irmi", "*irti"},   {"*isco", "*isci"},    {"*esco", "*esci"},
    {"*r\xF2", "*rai"},   {"*r\xF2", "*rai"},   {"*aggo", "*ai"},      {"*rai", "*r\xF2"},
    {"*avo", "*avi"},     {"*evo", "*evi"},     {"*ivo", "*ivi"},      {"*ami", "*ati"},
    {"*imi", "*iti"},     {"*endo", "*endi"},   {"*tengo", "*tieni"},  {"*uco", "*uci"},
    {"*mi", "*ti"},
}};

constexpr std::array<Pair, 8> kEnglish = {{
    {"yes", "no"},
    {"?", "!"},
    {"i", "you"},
    {"me", "you"},
    {"this", "that"},
    {"theese", "those"},
    {"am", "are"},
    {"was", "were"},
}};

bool EndsWith(const std::string& word, std::string_view ending) {
  return word.size() >= ending.size() &&
         std::string_view(word).substr(word.size() - ending.size()) == ending;
}

}  // namespace

void AddSwapPair(Brain& brain, std::string_view a, std::string_view b) {
  // The cached candidates and the lookup describe the old table, so both are dropped; BuildLookup
  // only adds to the lookup, so it needs this fresh one.
  brain.ForgetSwapCandidates();
  brain.SwapIndex = Brain::SwapLookup{};
  brain.SwapTable.push_back({std::string(a), std::string(b)});
  brain.SwapTable.push_back({std::string(b), std::string(a)});
}

void BuildSwapTable(Brain& brain) {
  brain.ForgetSwapCandidates();
  brain.SwapIndex = Brain::SwapLookup{};
  // assign(1, ...) clears the table and leaves entry 0 with two empty strings, so language rows
  // start at index 1; a LanguageCode other than 0 or 1 leaves only that entry.
  brain.SwapTable.assign(1, SwapEntry{});
  if (brain.LanguageCode == 0) {
    for (const auto& [a, b] : kItalian) AddSwapPair(brain, a, b);
  } else if (brain.LanguageCode == 1) {
    for (const auto& [a, b] : kEnglish) AddSwapPair(brain, a, b);
  }
}

namespace {

uint16_t LastTwo(std::string_view text) {
  return static_cast<uint16_t>(static_cast<unsigned char>(text[text.size() - 2]) << 8 |
                               static_cast<unsigned char>(text.back()));
}

bool IsEnding(const SwapEntry& entry) { return !entry.Word1.empty() && entry.Word1[0] == '*'; }

constexpr uint32_t kHashBits = 4096;

// Folds a word into one of 4096 flags. A clear flag proves that no table word shares that hash, so
// the map lookup is skipped; a set flag may be a collision, and the map decides.
uint32_t HashBit(std::string_view word) { return WordIndex::Hash(word) % kHashBits; }

void BuildLookup(const Brain& brain) {
  Brain::SwapLookup& lookup = brain.SwapIndex;
  lookup.whole_hashes.assign(kHashBits, false);
  // One flag per possible LastTwo value, covering the whole 16-bit range, so any key indexes in
  // bounds.
  lookup.last_twos.assign(65536, false);
  for (uint32_t e = 0; e < brain.SwapTable.size(); ++e) {
    const SwapEntry& entry = brain.SwapTable[e];
    // emplace keeps the first index stored for a word, so whole maps each word to its earliest
    // entry.
    lookup.whole.emplace(entry.Word1, e);
    lookup.whole.emplace(entry.Word2, e);
    lookup.whole_hashes[HashBit(entry.Word1)] = true;
    lookup.whole_hashes[HashBit(entry.Word2)] = true;
    if (!IsEnding(entry)) continue;
    const std::string_view x = std::string_view(entry.Word1).substr(1);
    const std::string_view y =
        entry.Word2.empty() ? std::string_view() : std::string_view(entry.Word2).substr(1);
    // An ending shorter than two characters has no LastTwo key, so such entries go to any_word and
    // are tried for every word.
    if (x.size() < 2 || y.size() < 2) {
      lookup.any_word.push_back(e);
      continue;
    }
    for (const std::string_view ending : {x, y}) {
      lookup.last_twos[LastTwo(ending)] = true;
      auto& list = lookup.by_last_two[LastTwo(ending)];
      // Skips a second push when both endings end in the same two characters, as "*telo" and
      // "*rmelo" do. The loop runs e upward, so each list stays ascending for the merge.
      if (list.empty() || list.back() != e) list.push_back(e);
    }
  }
  lookup.ready = true;
}

// The candidate of ending entry e for word, if its ending matches.
std::optional<std::string> EndingCandidate(const SwapEntry& entry, const std::string& word) {
  const std::string_view xs = std::string_view(entry.Word1).substr(1);
  const std::string_view ys =
      entry.Word2.empty() ? std::string_view() : std::string_view(entry.Word2).substr(1);
  if (EndsWith(word, xs)) return word.substr(0, word.size() - xs.size()) + std::string(ys);
  if (EndsWith(word, ys)) return word.substr(0, word.size() - ys.size()) + std::string(xs);
  return std::nullopt;
}

// The candidate of the first table entry that matches word, if any: a whole
// Word1 or Word2, or for an ending entry the ending of either.
std::optional<std::string> FindCandidate(const Brain& brain, const std::string& word) {
  // Builds the lookup on the first query after the table changed.
  if (!brain.SwapIndex.ready) BuildLookup(brain);
  const Brain::SwapLookup& lookup = brain.SwapIndex;
  uint32_t first = static_cast<uint32_t>(brain.SwapTable.size());
  std::optional<std::string> candidate;
  const auto found =
      lookup.whole_hashes[HashBit(word)] ? lookup.whole.find(word) : lookup.whole.end();
  if (found != lookup.whole.end()) {
    first = found->second;
    const SwapEntry& entry = brain.SwapTable[first];
    candidate = word == entry.Word1 ? entry.Word2 : entry.Word1;
  }
  // An ending entry before the first whole match takes it, in table order.
  static const std::vector<uint32_t> kNone;
  const std::vector<uint32_t>* by_last = &kNone;
  // A clear flag skips the by_last_two search; a word shorter than two characters meets only
  // any_word entries.
  if (word.size() >= 2 && lookup.last_twos[LastTwo(word)]) {
    if (const auto found = lookup.by_last_two.find(LastTwo(word));
        found != lookup.by_last_two.end()) {
      by_last = &found->second;
    }
  }
  auto a = by_last->begin(), b = lookup.any_word.begin();
  while (a != by_last->end() || b != lookup.any_word.end()) {
    // Merges the two ascending lists into table order and stops at the whole match's index. For
    // example, "finisco" has no whole match, so the "*isco" entry gives "finisci".
    const bool take_a = b == lookup.any_word.end() || (a != by_last->end() && *a < *b);
    const uint32_t e = take_a ? *a++ : *b++;
    if (e >= first) break;
    if (auto ending = EndingCandidate(brain.SwapTable[e], word)) return ending;
  }
  return candidate;
}

}  // namespace

std::string SwapWord(const Brain& brain, const std::string& word) {
  // Once an entry has matched, no later entry is tried, even when its
  // candidate is not a known word.
  const std::optional<std::string> candidate = FindCandidate(brain, word);
  int32_t index;
  // The candidate must already be in the Dictionary; FindWord's index is unused, and an unknown
  // candidate returns word unchanged.
  return candidate && brain.FindWord(*candidate, index) ? *candidate : word;
}

const std::string* SwapCandidate(const Brain& brain, int32_t index) {
  const std::string* candidate = nullptr;
  switch (brain.CachedSwapCandidate(index, candidate)) {
    case Brain::SwapState::kKnown:
      return candidate;
    case Brain::SwapState::kNone:
      return nullptr;
    case Brain::SwapState::kUnknown:
      break;
  }
  // On a cache miss, the candidate or its absence is stored for this entry, and the call repeats
  // to read it back through the switch.
  brain.CacheSwapCandidate(index, FindCandidate(brain, brain.Word(index)));
  return SwapCandidate(brain, index);
}

}  // namespace boq
