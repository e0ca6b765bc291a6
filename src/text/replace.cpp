#include "text/replace.h"

#include <algorithm>

namespace boq {

namespace {

// A replacement that holds none of the characters of find can form no
// occurrence with its neighbours: the repeated search then replaces the
// occurrences of the text as they stand, left to right.
void ReplaceApart(std::string& text, size_t first, std::string_view find,
                  std::string_view replacement) {
  const size_t k = find.size();
  // Occurrences often follow each other directly (a run of tabs): that is
  // tested before a search.
  auto stands_at = [&](size_t at) {
    if (at + k > text.size()) return false;
    for (size_t j = 0; j < k; ++j) {
      if (text[at + j] != find[j]) return false;
    }
    return true;
  };
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  out.append(text, 0, first);
  for (size_t p = first; p != std::string::npos;) {
    out.append(replacement);
    const size_t from = p + k;
    p = stands_at(from) ? from : text.find(find, from);
    out.append(text, from, (p == std::string::npos ? text.size() : p) - from);
  }
  text = std::move(out);
}

}  // namespace

// Gives what replacing the leftmost occurrence, again and again until none is
// left, gives, in one pass that builds the result beside the text: the text is
// out + pending + rest, and out never holds find. A replacement is not put
// into the text but into pending, from where it goes to out one character at
// a time, so that an occurrence it forms with the end of out is found as the
// leftmost one. Apart from those, the next occurrence is a plain search of rest.
void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  if (find.empty()) return;
  const size_t first = text.find(find);
  if (first == std::string::npos) return;
  if (!replacement.empty() && replacement.find_first_of(find) == std::string_view::npos) {
    ReplaceApart(text, first, find, replacement);
    return;
  }
  const size_t k = find.size();
  std::string out;
  out.reserve(text.size());
  out.append(text, 0, first);
  std::string_view rest = std::string_view(text).substr(first + k);
  // Still to go through before rest, its first character last.
  std::string pending;
  auto push_replacement = [&] {
    for (size_t j = replacement.size(); j-- > 0;) pending.push_back(replacement[j]);
  };
  push_replacement();
  // Appends c to out; true when out then ends with find, which is then taken
  // off and its replacement goes in front of what is pending.
  auto put = [&](char c) {
    out.push_back(c);
    if (out.size() < k) return false;
    const char* tail = out.data() + out.size() - k;
    for (size_t j = k; j-- > 0;) {
      if (tail[j] != find[j]) return false;
    }
    out.resize(out.size() - k);
    push_replacement();
    return true;
  };
  for (;;) {
    while (!pending.empty()) {
      const char c = pending.back();
      pending.pop_back();
      put(c);
    }
    if (rest.empty()) break;
    // An occurrence that starts in the last k - 1 characters of out ends in
    // the first k - 1 characters of rest.
    const size_t reach = std::min(k - 1, rest.size());
    size_t taken = 0;
    bool replaced = false;
    while (taken < reach && !replaced) replaced = put(rest[taken++]);
    if (replaced) {
      rest.remove_prefix(taken);
      continue;
    }
    // Any other occurrence lies in rest; one that starts among the characters
    // just taken is found from the start of rest.
    const size_t q = rest.find(find);
    if (q == std::string_view::npos) {
      out.append(rest.substr(reach));
      break;
    }
    if (q < reach) {
      out.resize(out.size() - (reach - q));
    } else {
      out.append(rest.substr(reach, q - reach));
    }
    rest.remove_prefix(q + k);
    push_replacement();
  }
  text = std::move(out);
}

void ReplaceMarked(std::string& text, std::string_view find, std::string_view replacement) {
  if (text.find(find) == std::string::npos) return;
  ReplaceAll(text, find, "^^^");
  ReplaceAll(text, "^^^", replacement);
}

void RemoveSpaceBefore(std::string& text, char mark) {
  const char find[2] = {' ', mark};
  ReplaceAll(text, std::string_view(find, 2), std::string_view(&mark, 1));
}

}  // namespace boq
