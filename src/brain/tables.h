// The brain's own tables: everything the program has learned, as a
// vocabulary file stores it.
//
// Dictionary        entries (Word, Weight) between explicit bounds; an entry's
//                   index is its WordCode. One entry with an empty Word counts
//                   as an empty dictionary.
// Vocabulary        "\xFF\xFF" sentence1 "\xFF\xFF" sentence2 "\xFF\xFF" ...
// SentencePointers  1-based position of each sentence's first character, lower
//                   bound 1; the single entry 0 means no sentence at all.
// History           two lists of ten CodeStrings, indices 1 to 10: [0] the
//                   answers given, [1] the lines learned.
#pragma once

#include <cstdint>
#include <string>

#include "brain/bounded_array.h"
#include "brain/code_string.h"

namespace boq {

struct DictEntry {
  std::string Word;
  int32_t Weight = 0;
  bool operator==(const DictEntry&) const = default;
};

struct Tables {
  BoundedArray<DictEntry> Dictionary{1, 1};
  std::string Vocabulary{kSentenceMark};
  BoundedArray<int32_t> SentencePointers{1, 1};
  BoundedArray<CodeString> History[2] = {{1, 10}, {1, 10}};
};

}  // namespace boq
