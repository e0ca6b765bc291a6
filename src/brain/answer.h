// The program's half of a chat turn: a keyword (the used word of highest
// weight) is chosen and a sentence is grown around it, forwards and backwards,
// through the places where the current context occurs in the Vocabulary.
//
// Every call ends: a turn rejects at most kMaxRejections candidates, a chain
// that grows past kMaxGrowth characters is rebuilt at most kMaxReplacements
// times in one call, and xBuildAnswer nests at most kMaxBuildDepth deep.
#pragma once

#include <string>

#include "brain/brain.h"

namespace boq {

class Display;

// The repeat filter works only in a brain of more than this many sentences.
inline constexpr int32_t kHistoryThreshold = 1000;
inline constexpr int kMaxRejections = 100;
// xBuildAnswer rebuilds a chain longer than this.
inline constexpr size_t kMaxChain = 500;
// BuildForWard and BuildBackWard replace a chain longer than this.
inline constexpr size_t kMaxGrowth = 2500;
inline constexpr int kMaxReplacements = 10;
inline constexpr int16_t kMaxBuildDepth = 10;

// One turn: builds a candidate (rejecting, in a large brain, those that repeat
// the History), lowers its words, zeroes the top word, records and shows it,
// and marks the Keyword. An empty brain only shows "Vocabolario vuoto!".
void Answer(Brain& brain, Display& display);
// One candidate, by one of three ways chosen by a random draw and by where
// the keyword starts or ends sentences. Sets brain.Keyword.
CodeString BuildAnswer(Brain& brain, Display& display);
// How many characters at the end (or start) of chain serve as its context.
int32_t ContextLength(const Brain& brain, const CodeString& chain);
// The best code to follow context: the SentenceMark, the empty string (the
// context ends the Vocabulary) or a word code. Backs off to shorter contexts,
// marking the status line with one more "*" per level while it does.
CodeString GetBestNext(const Brain& brain, Display& display, const CodeString& context);
// The best code to precede context: the SentenceMark or a word code.
CodeString GetBestPrevious(const Brain& brain, Display& display, const CodeString& context);
CodeString BuildForWard(Brain& brain, Display& display, const CodeString& chain);
CodeString BuildBackWard(Brain& brain, Display& display, const CodeString& chain);
// A whole answer around the top-weight word, without a SentenceMark at either
// end; empty when no word can be the keyword or at the depth limit.
CodeString xBuildAnswer(Brain& brain, Display& display);
// Marks the keyword red throughout the dialogue, as Normalize writes it but
// without the ". " it appends to a text without closing punctuation.
void HighlightWord(Display& display, const std::string& word);

}  // namespace boq
