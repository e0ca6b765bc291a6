// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench). Never used by
// the program itself.
#include <string_view>
#include <utility>

#include "reference/literal.h"

using namespace boq;

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// The pairs of each language in table order, written out here apart from the
// program's own lists, so that a slip in either shows.
constexpr Pair kItalian[] = {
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
};

constexpr Pair kEnglish[] = {
    {"yes", "no"},    {"?", "!"},          {"i", "you"},  {"me", "you"},
    {"this", "that"}, {"theese", "those"}, {"am", "are"}, {"was", "were"},
};

bool EndsWith(const std::string& word, std::string_view ending) {
  return word.size() >= ending.size() &&
         std::string_view(word).substr(word.size() - ending.size()) == ending;
}

}  // namespace

void literal::BuildSwapTable(LiteralBrain& brain) {
  brain.SwapTable.assign(1, SwapEntry{});
  auto add = [&](const auto& pairs) {
    for (const auto& [a, b] : pairs) {
      brain.SwapTable.push_back({std::string(a), std::string(b)});
      brain.SwapTable.push_back({std::string(b), std::string(a)});
    }
  };
  if (brain.LanguageCode == 0) add(kItalian);
  if (brain.LanguageCode == 1) add(kEnglish);
}

std::string literal::SwapWord(const LiteralBrain& brain, const std::string& word) {
  for (const SwapEntry& entry : brain.SwapTable) {
    const std::string& x = entry.Word1;
    const std::string& y = entry.Word2;
    std::string candidate;
    if (word == x) {
      candidate = y;
    } else if (word == y) {
      candidate = x;
    } else if (!x.empty() && x[0] == '*') {
      const std::string_view xs = std::string_view(x).substr(1);
      const std::string_view ys = std::string_view(y).substr(1);
      if (EndsWith(word, xs)) {
        candidate = word.substr(0, word.size() - xs.size()) + std::string(ys);
      } else if (EndsWith(word, ys)) {
        candidate = word.substr(0, word.size() - ys.size()) + std::string(xs);
      } else {
        continue;
      }
    } else {
      continue;
    }
    // Once an entry has matched, no later entry is tried.
    int32_t index;
    return literal::FindWord(brain, candidate, index) ? candidate : word;
  }
  return word;
}
