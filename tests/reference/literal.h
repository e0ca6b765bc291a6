// The literal algorithm, kept as the reference for the indexed code: a brain
// of plain tables and routines that scan them, as the program's routines
// were first written. Results must equal those of the routines of the same
// name in src/, which use the indexes kept beside the brain.
//
// The reference keeps its own tables and changes them only through the
// routines below, never through Brain, so that a fault in the Brain's
// mutators cannot show up on both sides alike. What it takes from src/ are
// pure functions of their arguments: the code helpers (EncodeWordCode,
// DecodeWordCode, NarrowToWordCode, CountAligned, ReplaceAll, ReplaceMarked,
// RemoveSpaceBefore), Normalize, the Windows-1252 conversions, HighlightWord,
// the failure boxes (RunStep, AskRetryAfterFailure, FailureNumber), the file
// reader and its messages, and the display interface. Turning a Brain into
// a LiteralBrain and back, for the tests, is in literal_conversion.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "brain/code_string.h"
#include "brain/status.h"
#include "brain/tokenizer.h"

namespace boq {

class Display;

namespace literal {

// A table with explicit bounds, as the program keeps its records: entry i is
// items[i - low]. An index outside the bounds throws std::out_of_range, the
// index failure that the answer routines catch.
template <typename T>
struct Table {
  int32_t low = 1;
  std::vector<T> items;

  int32_t High() const { return low + static_cast<int32_t>(items.size()) - 1; }
  bool Contains(int32_t i) const { return i >= low && i <= High(); }
  T& operator[](int32_t i) { return items[Offset(i)]; }
  const T& operator[](int32_t i) const { return items[Offset(i)]; }
  bool operator==(const Table&) const = default;

  size_t Offset(int32_t i) const {
    if (!Contains(i)) throw std::out_of_range("indice fuori dai limiti");
    return static_cast<size_t>(i - low);
  }
};

struct DictEntry {
  std::string Word;
  int32_t Weight = 0;
  bool operator==(const DictEntry&) const = default;
};

struct SwapEntry {
  std::string Word1;
  std::string Word2;
  bool operator==(const SwapEntry&) const = default;
};

// The answer draws: the same sequence from every program start, never reseeded.
struct RandomDraws {
  uint32_t state = 327680;
  float Next();
};

// Everything the program has learned, as plain data. A fresh LiteralBrain is
// the empty brain before ResetBrain builds the SwapTable.
struct LiteralBrain {
  LiteralBrain();

  Table<DictEntry> Dictionary;
  // "\xFF\xFF" sentence1 "\xFF\xFF" sentence2 "\xFF\xFF" ...
  std::string Vocabulary;
  // 1-based position of each sentence's first character; the single entry 0
  // means no sentence at all.
  Table<int32_t> SentencePointers;
  Table<CodeString> History[2];
  // Entry 0 holds two empty strings.
  std::vector<SwapEntry> SwapTable;
  int32_t LanguageCode = 0;
  std::string Keyword;
  int16_t BuildDepth = 0;
  RandomDraws Random;
};

// The brain store.
void ResetBrain(LiteralBrain& brain, Display& display);
void RebuildPointers(LiteralBrain& brain, Display& display, int16_t first);
int32_t SentenceCount(const LiteralBrain& brain);
CodeString tkGetSentence(const LiteralBrain& brain, Display& display, int16_t i);
int32_t TopWeightIndex(const LiteralBrain& brain);
bool IsDictionaryEmpty(const LiteralBrain& brain);
bool FindWord(const LiteralBrain& brain, std::string_view word, int32_t& index);
bool IsKnownSentence(const LiteralBrain& brain, const CodeString& c);
void RecordHistory(Table<CodeString>& list, const CodeString& c);
// Copies the last entry over entry w, rewrites the last entry's aligned codes
// to w, and drops the last entry; the only entry is emptied instead.
void MoveLastWordOver(LiteralBrain& brain, int32_t w);

// Text.
std::optional<CodeString> TextToCodeString(LiteralBrain& brain, Display& display,
                                           std::string_view text, LineRefusal* refusal = nullptr);
int32_t AddWord(LiteralBrain& brain, std::string_view word);
std::string CodeStringToText(const LiteralBrain& brain, const CodeString& c);
std::string SentenceText(const LiteralBrain& brain, Display& display, int16_t i);
void BuildSwapTable(LiteralBrain& brain);
std::string SwapWord(const LiteralBrain& brain, const std::string& word);

// Learning and forgetting.
std::optional<CodeString> TokenizeLine(LiteralBrain& brain, Display& display, std::string_view text,
                                       LineRefusal* refusal = nullptr);
bool LearnLine(LiteralBrain& brain, Display& display, std::string_view text,
               LineRefusal* refusal = nullptr);
bool IsPresentSentence(const LiteralBrain& brain, const CodeString& c);
bool AddSentence(LiteralBrain& brain, Display& display, const CodeString& c);
void Increase(LiteralBrain& brain, Display& display, WordCode w);
void Decrease(LiteralBrain& brain, Display& display, WordCode w);
bool DeleteWord(LiteralBrain& brain, Display& display, WordCode w);
void DeleteSentence(LiteralBrain& brain, Display& display, int16_t i);
int16_t GetNextSentenceWith(const LiteralBrain& brain, int16_t i, const CodeString& tk);
void Destroy(LiteralBrain& brain, Display& display, const CodeString& tk_word);

// Answers.
void Answer(LiteralBrain& brain, Display& display);
CodeString BuildAnswer(LiteralBrain& brain, Display& display);
int32_t ContextLength(const LiteralBrain& brain, const CodeString& chain);
CodeString GetBestNext(const LiteralBrain& brain, Display& display, const CodeString& context);
CodeString GetBestPrevious(const LiteralBrain& brain, Display& display, const CodeString& context);
CodeString BuildForWard(LiteralBrain& brain, Display& display, const CodeString& chain);
CodeString BuildBackWard(LiteralBrain& brain, Display& display, const CodeString& chain);
CodeString xBuildAnswer(LiteralBrain& brain, Display& display);

// A chat turn, the plain-text import, and the compaction that saving does
// first (one plain search per word).
void ChatTurn(LiteralBrain& brain, Display& display, const std::string& line);
Status ImportAscii(LiteralBrain& brain, Display& display, const std::filesystem::path& path,
                   const std::function<void(uint64_t, uint64_t)>& progress = {});
void Compact(LiteralBrain& brain, Display& display);

}  // namespace literal

}  // namespace boq
