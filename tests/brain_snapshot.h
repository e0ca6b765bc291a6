// Everything a load may change, to show that a refused load changed nothing.
#pragma once

#include <string>

#include "brain/brain.h"

namespace boq {

struct BrainSnapshot {
  BoundedArray<DictEntry> dictionary;
  BoundedArray<int32_t> pointers;
  std::string vocabulary;
  BoundedArray<CodeString> history0, history1;
  int32_t language;
  bool operator==(const BrainSnapshot&) const = default;
};

inline BrainSnapshot Take(const Brain& brain) {
  return {brain.Dictionary(), brain.SentencePointers(), brain.Vocabulary(),
          brain.History(0),   brain.History(1),         brain.LanguageCode};
}

}  // namespace boq
