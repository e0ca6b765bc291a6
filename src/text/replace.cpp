#include "text/replace.h"

namespace boq {

void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement) {
  // Nothing before the last hit minus the length of find can match again, so
  // the search resumes there instead of at the start; the result is the same.
  size_t p = text.find(find);
  while (p != std::string::npos) {
    text.replace(p, find.size(), replacement);
    const size_t resume = p >= find.size() - 1 ? p - (find.size() - 1) : 0;
    p = text.find(find, resume);
  }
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
