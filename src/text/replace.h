// Replacing within a text, the way the house style and the word splitter need it.
#pragma once

#include <string>
#include <string_view>

namespace boq {

// Replaces every occurrence, searching again after each replacement, so that
// occurrences formed by a replacement are replaced too. replacement must not
// contain find.
void ReplaceAll(std::string& text, std::string_view find, std::string_view replacement);
// Replaces each occurrence once, left to right, through the marker "^^^".
void ReplaceMarked(std::string& text, std::string_view find, std::string_view replacement);
// Removes every space directly in front of mark.
void RemoveSpaceBefore(std::string& text, char mark);

}  // namespace boq
