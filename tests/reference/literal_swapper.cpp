// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench). Never used by
// the program itself.
#include <string_view>

#include "reference/literal.h"

using namespace boq;

namespace {

bool EndsWith(const std::string& word, std::string_view ending) {
  return word.size() >= ending.size() &&
         std::string_view(word).substr(word.size() - ending.size()) == ending;
}

}  // namespace

std::string literal::SwapWord(const Brain& brain, const std::string& word) {
  for (const SwapEntry& entry : brain.SwapTable()) {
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
    return literal::FindWord(brain, candidate, index) ? candidate : word;
  }
  return word;
}
