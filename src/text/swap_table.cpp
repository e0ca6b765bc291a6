/*
 * Keeps the person-swap entries in table order and, as each entry is appended, indexes it for
 * lookup: whole_ for exact words, and by_last_two_ or any_word_ for ending entries whose Word1
 * starts with '*'. ForLanguage seeds entry 0, then adds both directions of each row through
 * AddPair. Candidate finds the earliest entry that holds the whole word, then merges the two
 * ending lists by index, so an ending entry placed earlier in the table wins.
 */
#include "text/swap_table.h"

#include <array>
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

// Packs the last two bytes into one key, with the second to last in the high byte; callers make
// sure text holds at least two characters.
uint16_t LastTwo(std::string_view text) {
  return static_cast<uint16_t>(static_cast<unsigned char>(text[text.size() - 2]) << 8 |
                               static_cast<unsigned char>(text.back()));
}

bool IsEnding(const SwapEntry& entry) { return !entry.Word1.empty() && entry.Word1[0] == '*'; }

// The candidate of an ending entry for word, if its ending matches.
std::optional<std::string> EndingCandidate(const SwapEntry& entry, const std::string& word) {
  const std::string_view xs = std::string_view(entry.Word1).substr(1);
  // Word2 is checked because substr(1) on an empty view throws std::out_of_range; Word1 needs no
  // check, since only entries that IsEnding accepts come here.
  const std::string_view ys =
      entry.Word2.empty() ? std::string_view() : std::string_view(entry.Word2).substr(1);
  // Word1's ending is tried first. With "*isco"/"*isci", "finisco" keeps "fin" and becomes
  // "finisci". Only when that fails is Word2's ending swapped back.
  if (EndsWith(word, xs)) return word.substr(0, word.size() - xs.size()) + std::string(ys);
  if (EndsWith(word, ys)) return word.substr(0, word.size() - ys.size()) + std::string(xs);
  return std::nullopt;
}

}  // namespace

SwapTable SwapTable::ForLanguage(int32_t language) {
  SwapTable table;
  // Entry 0 is indexed before any row, so each row's entries start at index 1.
  table.entries_.emplace_back();
  table.Index(0);
  if (language == 0) {
    for (const auto& [a, b] : kItalian) table.AddPair(a, b);
  } else if (language == 1) {
    for (const auto& [a, b] : kEnglish) table.AddPair(a, b);
  }
  return table;
}

void SwapTable::AddPair(std::string_view a, std::string_view b) {
  // Both directions are stored as separate entries, and each is indexed right after it is
  // appended, so indexes grow in table order.
  entries_.push_back({std::string(a), std::string(b)});
  Index(static_cast<uint32_t>(entries_.size() - 1));
  entries_.push_back({std::string(b), std::string(a)});
  Index(static_cast<uint32_t>(entries_.size() - 1));
}

void SwapTable::Index(uint32_t e) {
  const SwapEntry& entry = entries_[e];
  // emplace leaves an existing key alone, so a word held by several entries keeps the lowest
  // index, which is its first match in table order.
  whole_.emplace(entry.Word1, e);
  whole_.emplace(entry.Word2, e);
  if (!IsEnding(entry)) return;
  const std::string_view x = std::string_view(entry.Word1).substr(1);
  const std::string_view y =
      entry.Word2.empty() ? std::string_view() : std::string_view(entry.Word2).substr(1);
  // An ending shorter than two characters has no LastTwo key, so the entry goes to any_word_ and
  // is tried for every word.
  if (x.size() < 2 || y.size() < 2) {
    any_word_.push_back(e);
    return;
  }
  for (const std::string_view ending : {x, y}) {
    std::vector<uint32_t>& list = by_last_two_[LastTwo(ending)];
    // Skips the second push when both endings share their last two characters, as "*telo" and
    // "*rmelo" do with "lo". Each list stays ascending because Index runs in entry order.
    if (list.empty() || list.back() != e) list.push_back(e);
  }
}

std::optional<std::string> SwapTable::Candidate(const std::string& word) const {
  uint32_t first = static_cast<uint32_t>(entries_.size());
  std::optional<std::string> candidate;
  if (const auto found = whole_.find(word); found != whole_.end()) {
    first = found->second;
    const SwapEntry& entry = entries_[first];
    candidate = word == entry.Word1 ? entry.Word2 : entry.Word1;
  }
  // An ending entry before the first whole match takes it, in table order.
  static const std::vector<uint32_t> kNone;
  const std::vector<uint32_t>* by_last = &kNone;
  if (word.size() >= 2) {
    if (const auto found = by_last_two_.find(LastTwo(word)); found != by_last_two_.end()) {
      by_last = &found->second;
    }
  }
  auto a = by_last->begin(), b = any_word_.begin();
  while (a != by_last->end() || b != any_word_.end()) {
    // Merges the two ascending lists by index, so ending entries are tried in table order
    // whichever list holds them.
    const bool take_a = b == any_word_.end() || (a != by_last->end() && *a < *b);
    const uint32_t e = take_a ? *a++ : *b++;
    // An ending entry at or after the whole match's index cannot come first in table order, so the
    // whole match's candidate stands.
    if (e >= first) break;
    if (auto ending = EndingCandidate(entries_[e], word)) return ending;
  }
  return candidate;
}

}  // namespace boq
