/*
 * Copies state between a Brain and a LiteralBrain in both directions. FromBrain starts from a
 * default LiteralBrain, fills its Dictionary, SentencePointers and Vocabulary through
 * TakeFileTables, and then copies the two histories, the swap table, the language code, the
 * keyword and the build depth. ToBrain copies the three file tables entry by entry into bounded
 * arrays and hands them to a fresh Brain through ReplaceTables.
 */
#include "reference/literal_conversion.h"

#include <utility>

namespace boq::literal {

LiteralBrain FromBrain(const Brain& brain) {
  LiteralBrain result;
  TakeFileTables(brain, result);
  for (int k = 0; k < 2; ++k)
    result.History[k] = {brain.History(k).Low(), brain.History(k).Items()};
  // Cleared first, so the result holds only brain's swap entries in brain's order.
  result.SwapTable.clear();
  for (const boq::SwapEntry& entry : brain.SwapTable()) {
    result.SwapTable.push_back({entry.Word1, entry.Word2});
  }
  result.LanguageCode = brain.LanguageCode;
  result.Keyword = brain.Keyword;
  result.BuildDepth = brain.BuildDepth();
  return result;
}

void TakeFileTables(const Brain& from, LiteralBrain& to) {
  to.Dictionary.low = from.Dictionary().Low();
  to.Dictionary.items.clear();
  for (const boq::DictEntry& entry : from.Dictionary().Items()) {
    to.Dictionary.items.push_back({entry.Word, entry.Weight});
  }
  to.SentencePointers = {from.SentencePointers().Low(), from.SentencePointers().Items()};
  to.Vocabulary = from.Vocabulary();
}

Brain ToBrain(const LiteralBrain& brain) {
  // Each array keeps the source's low and high bounds, so every index maps to the same index on
  // the Brain side.
  BoundedArray<boq::DictEntry> dictionary(brain.Dictionary.low, brain.Dictionary.High());
  for (int32_t i = brain.Dictionary.low; i <= brain.Dictionary.High(); ++i) {
    dictionary[i] = {brain.Dictionary[i].Word, brain.Dictionary[i].Weight};
  }
  BoundedArray<int32_t> pointers(brain.SentencePointers.low, brain.SentencePointers.High());
  for (int32_t i = brain.SentencePointers.low; i <= brain.SentencePointers.High(); ++i) {
    pointers[i] = brain.SentencePointers[i];
  }
  Brain result;
  result.ReplaceTables(std::move(dictionary), std::move(pointers), brain.Vocabulary);
  return result;
}

}  // namespace boq::literal
