// Vocabulary files (.boq). The current layout, version text "5.08":
//
// offset  size      field             content
// 0       4         Magic             "BOQv"
// 4       4         VersionText       "5.08"
// 8       2         DictLow           lower bound of the Dictionary (int16, little-endian)
// 10      2         DictHigh          upper bound of the Dictionary
// 12      variable  entries           per index DictLow..DictHigh: Weight (int32 LE),
//                                     WordLength (int16 LE), WordLength bytes of Word
// then    2         PointerLow        lower bound of SentencePointers
// then    2         PointerHigh       upper bound of SentencePointers
// then    4 each    pointers          SentencePointers(i), int32 LE
// then    4         VocabularyLength  int32 LE
// then    n         VocabularyText    the Vocabulary, one byte per character
//
// Every 32-bit value stored is 0 or more. The older layouts, read only:
//
// offset  size      field             content
// 0       8         header            "BOQ", version at characters 5, 7 and 8
// 8       2         LanguageCode      int16 LE
// 10      2         WordCount         n; the Dictionary becomes 0..n, entry 0 empty
// 12      variable  entries           per word 1..n: WordLength (int16 LE), the
//                                     word, a stored weight (int32 LE, ignored)
// layout A (version below 500):
// then    to end    VocabularyText    the pointers are rebuilt from it
// layout B (version 500 or more, reckoned from the header as the old reader did):
// then    2 + 2     PointerLow, PointerHigh, then one int32 LE per pointer
// then    2 + 2     HistoryLow, HistoryHigh, then per index two counted strings
//                                     (int16 LE length and bytes): History 1, History 2
// then    to end    VocabularyText
//
// A loaded word weighs its length.
//
// Loading checks the whole file before it changes the brain, so a damaged file
// leaves the brain as it was and a message names the file and the problem.
// Refused: a header not beginning with "BOQ", a file shorter than its fields,
// Dictionary bounds below 0 or out of order, negative lengths and weights,
// a Vocabulary of odd length, not beginning and ending with the SentenceMark,
// holding an empty sentence, a code outside the Dictionary or more than 32767
// sentences. The Vocabulary is the truth: stored SentencePointers that are not
// exactly the starts of its sentences (each right after a mark, one per
// sentence, from index 1) are made from it, and the status line says so
// (kPointersRebuilt). A Vocabulary without sentences keeps the pointer 0 of a
// reset brain or the pointer 3 that deleting its last sentence leaves. Bytes
// after the Vocabulary are ignored.
//
// Every size a file announces is checked against what is left of it before
// anything is made for it, the Vocabulary's length and its two ends before it
// is read, and its codes piece by piece as it is read, so that a large
// damaged file is refused at little cost.
//
// Saving writes a temporary file beside the target and renames it over the
// target, so a failed save leaves the old file as it was. The file a save
// replaces is kept as NAME.bak (NAME the target's whole name), one generation;
// a NAME.bak opens as any vocabulary file does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "brain/brain.h"
#include "brain/status.h"

namespace boq {

class Display;

// The status line after a load whose SentencePointers were not exactly the
// starts of the sentences of its Vocabulary, and were made from it.
inline constexpr const char* kPointersRebuilt =
    "Puntatori delle frasi ricostruiti dal vocabolario.";

std::string EncodeLong(int32_t value);
// The first four characters, least significant first; fails (false) when the
// fourth byte is 128 or more or s is shorter than 4.
bool DecodeLong(std::string_view s, int32_t& value);

// Drops every word whose two code characters occur nowhere in the Vocabulary
// (a plain search: a word whose code only straddles two others stays).
void Compact(Brain& brain, Display& display);
// Compacts the brain (drops words that no sentence uses), then writes it.
// Failures are shown through display and returned; the old file survives.
Status fSave(Brain& brain, Display& display, const std::filesystem::path& path);
// Writes the brain exactly as it is, through the same safe write as fSave but
// without compacting it first, so the brain in memory does not change: for
// copies (the window's recovery copy) taken while the user goes on working.
// Failures are returned; an old file at path survives them.
Status WriteVocabularyCopy(const Brain& brain, Display& display, const std::filesystem::path& path);
// Reads a current-layout file; the brain changes only if the whole file is sound.
Status fLoad(Brain& brain, Display& display, const std::filesystem::path& path);
// Reads the older layouts A and B. Unlike fLoad it also sets the
// LanguageCode, and layout B the History lists. A file of 20 bytes or fewer is
// refused ("Formato file non corretto!") and changes nothing.
Status fLoadOld(Brain& brain, Display& display, const std::filesystem::path& path);
// Characters 5, 7 and 8 as a number when all three are digits, else 0.
int16_t GetFileVersion(const std::filesystem::path& path);
bool FileExists(const std::filesystem::path& path);
// What the Apri command does once a file is chosen: fLoad for version 500 or
// more (inside a busy section), fLoadOld otherwise.
Status OpenVocabulary(Brain& brain, Display& display, const std::filesystem::path& path);

}  // namespace boq
