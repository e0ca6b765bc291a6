#include "text/swapper.h"

#include <array>
#include <utility>

namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Table order matters: the first match wins. The duplicate rows are kept.
constexpr std::array<Pair, 57> kItalian = {{
    {"s\xEC", "no"},       {"?", "!"},           {"io", "tu"},           {"me", "te"},
    {"mi", "ti"},          {"questo", "quello"}, {"questi", "quelli"},   {"questa", "quella"},
    {"queste", "quelle"},  {"sono", "sei"},      {"ero", "eri"},         {"sai", "so"},
    {"hai", "ho"},         {"avrei", "avresti"}, {"sarei", "saresti"},   {"chiamo", "chiami"},
    {"credo", "credi"},    {"dico", "dici"},     {"esisto", "esisti"},   {"faccio", "fai"},
    {"penso", "pensi"},    {"posso", "puoi"},    {"sbaglio", "sbagli"},  {"sento", "senti"},
    {"sto", "stai"},       {"vedo", "vedi"},     {"voglio", "vuoi"},     {"mio", "tuo"},
    {"mia", "tua"},        {"miei", "tuoi"},     {"mie", "tue"},         {"*mene", "*tene"},
    {"*teli", "*meli"},    {"*tela", "*mela"},   {"*tele", "*mele"},     {"*telo", "*rmelo"},
    {"*melo", "*rtelo"},   {"*cordo", "*cordi"}, {"*rei", "*resti"},     {"*armi", "*arti"},
    {"*ermi", "*erti"},    {"*irmi", "*irti"},   {"*isco", "*isci"},     {"*esco", "*esci"},
    {"*r\xF2", "*rai"},    {"*r\xF2", "*rai"},   {"*aggo", "*ai"},       {"*rai", "*r\xF2"},
    {"*avo", "*avi"},      {"*evo", "*evi"},     {"*ivo", "*ivi"},       {"*ami", "*ati"},
    {"*imi", "*iti"},      {"*endo", "*endi"},   {"*tengo", "*tieni"},   {"*uco", "*uci"},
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
  brain.SwapTable.push_back({std::string(a), std::string(b)});
  brain.SwapTable.push_back({std::string(b), std::string(a)});
}

void BuildSwapTable(Brain& brain) {
  brain.SwapTable.assign(1, SwapEntry{});
  if (brain.LanguageCode == 0) {
    for (const auto& [a, b] : kItalian) AddSwapPair(brain, a, b);
  } else if (brain.LanguageCode == 1) {
    for (const auto& [a, b] : kEnglish) AddSwapPair(brain, a, b);
  }
}

std::string SwapWord(const Brain& brain, const std::string& word) {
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
    int32_t index;
    return brain.FindWord(candidate, index) ? candidate : word;
  }
  return word;
}
