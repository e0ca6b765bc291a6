// The literal algorithm, kept as the reference for the indexed code: every
// routine here scans the Vocabulary and the Dictionary as the program's
// routines were first written. Results must equal those of the routines of
// the same name in src/, which use the indexes kept beside the brain.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "brain/answer.h"
#include "brain/brain.h"
#include "brain/chat.h"
#include "brain/forgetting.h"
#include "brain/learning.h"
#include "brain/status.h"
#include "files/import.h"
#include "brain/tokenizer.h"

namespace boq {

class Display;

namespace literal {

bool FindWord(const Brain& brain, std::string_view word, int32_t& index);
int32_t SentenceCount(const Brain& brain);
CodeString tkGetSentence(const Brain& brain, Display& display, int16_t i);
int32_t TopWeightIndex(const Brain& brain);
bool IsKnownSentence(const Brain& brain, const CodeString& c);

std::optional<CodeString> TextToCodeString(Brain& brain, Display& display, std::string_view text);
int32_t AddWord(Brain& brain, std::string_view word);
std::string SwapWord(const Brain& brain, const std::string& word);

std::optional<CodeString> TokenizeLine(Brain& brain, Display& display, std::string_view text);
bool LearnLine(Brain& brain, Display& display, std::string_view text);
bool IsPresentSentence(const Brain& brain, const CodeString& c);
bool AddSentence(Brain& brain, Display& display, const CodeString& c);
void Increase(Brain& brain, Display& display, WordCode w);
void Decrease(Brain& brain, Display& display, WordCode w);

bool DeleteWord(Brain& brain, Display& display, WordCode w);
void DeleteSentence(Brain& brain, Display& display, int16_t i);
int16_t GetNextSentenceWith(const Brain& brain, int16_t i, const CodeString& tk);
void Destroy(Brain& brain, Display& display, const CodeString& tk_word);

void Answer(Brain& brain, Display& display);
CodeString BuildAnswer(Brain& brain, Display& display);
int32_t ContextLength(const Brain& brain, const CodeString& chain);
CodeString GetBestNext(const Brain& brain, Display& display, const CodeString& context);
CodeString GetBestPrevious(const Brain& brain, Display& display, const CodeString& context);
CodeString BuildForWard(Brain& brain, Display& display, const CodeString& chain);
CodeString BuildBackWard(Brain& brain, Display& display, const CodeString& chain);
CodeString xBuildAnswer(Brain& brain, Display& display);

void ChatTurn(Brain& brain, Display& display, const std::string& line);
Status ImportAscii(Brain& brain, Display& display, const std::filesystem::path& path,
                   const std::function<void(uint64_t, uint64_t)>& progress = {});
// The compaction that saving does first: one plain search per word.
void Compact(Brain& brain, Display& display);

}  // namespace literal

}  // namespace boq
