// Between a Brain and a LiteralBrain, for the tests and the bench that set
// the two side by side: the literal side made from a Brain's state, and a
// Brain holding the literal side's tables, so that fSave can write them.
// The literal routines themselves never use these.
#pragma once

#include <ostream>

#include "brain/brain.h"
#include "reference/literal.h"

namespace boq::literal {

// Everything of brain that the literal routines read; the draws start
// afresh, as at program start.
LiteralBrain FromBrain(const Brain& brain);
// The three tables a vocabulary file holds, replaced as a load replaces them.
void TakeFileTables(const Brain& from, LiteralBrain& to);
// A fresh Brain holding brain's Dictionary, SentencePointers and Vocabulary.
Brain ToBrain(const LiteralBrain& brain);

inline void PrintTo(const DictEntry& entry, std::ostream* out) {
  *out << "{\"" << entry.Word << "\", " << entry.Weight << "}";
}

}  // namespace boq::literal
