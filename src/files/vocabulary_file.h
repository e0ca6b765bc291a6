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
// Every 32-bit value stored is 0 or more. Loading checks the whole file before
// it changes the brain, so a damaged file leaves the brain as it was; saving
// writes a temporary file beside the target and renames it over the target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "brain/brain.h"
#include "brain/status.h"

class Display;

std::string EncodeLong(int32_t value);
// The first four characters, least significant first; fails (false) when the
// fourth byte is 128 or more or s is shorter than 4.
bool DecodeLong(std::string_view s, int32_t& value);

// Compacts the brain (drops words that no sentence uses), then writes it.
// Failures are shown through display and returned; the old file survives.
Status fSave(Brain& brain, Display& display, const std::filesystem::path& path);
// Reads a current-layout file; the brain changes only if the whole file is sound.
Status fLoad(Brain& brain, Display& display, const std::filesystem::path& path);
// Reads the older layouts A and B.
Status fLoadOld(Brain& brain, Display& display, const std::filesystem::path& path);
// Characters 5, 7 and 8 as a number when all three are digits, else 0.
int16_t GetFileVersion(const std::filesystem::path& path);
bool FileExists(const std::filesystem::path& path);
// What the Apri command does once a file is chosen: fLoad for version 500 or
// more (inside a busy section), fLoadOld otherwise.
Status OpenVocabulary(Brain& brain, Display& display, const std::filesystem::path& path);
