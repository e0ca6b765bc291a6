// Plain-text import: a text file is cut into sentences at sentence-ending
// punctuation and each one is learned as a typed line would be, without
// normalising it and without answering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "brain/brain.h"
#include "brain/status.h"

namespace boq {

class Display;

// The brain measures a text in 32 bits: no sentence longer than this can be
// learned, whatever its words.
inline constexpr size_t kMaxSentenceLength = 2147483647;
// An import reads its file in pieces of this size.
inline constexpr size_t kImportPieceBytes = size_t{1} << 20;

// Lines end at CR, CRLF or LF; a UTF-8 byte-order mark is dropped, and a file
// that is valid UTF-8 is converted to Windows-1252. Each learned sentence is
// shown in grey and the status line reads "LOC:" position "/" size. A file
// that cannot be opened gives one "Errore:" message and learns nothing. A
// sentence with a word too long for the brain is refused ("Parola troppo
// lunga!") and the import goes on. Stops at the first refusal of a full
// brain, keeping what it learned; the Status then fails. progress, when set,
// is told after every line the bytes read so far and the file size.
//
// The file is read in pieces of a fixed size, to its end whatever size it
// reports, so an import holds one piece and the sentence being read. A
// sentence longer than max_sentence characters is dropped with an "Errore:"
// message and the import goes on after it. An import that learns no sentence
// (an empty file, a file that could not be read) ends with kNothingImported
// on the status line.
inline constexpr const char* kNothingImported = "Nessuna frase importata.";

Status ImportAscii(Brain& brain, Display& display, const std::filesystem::path& path,
                   const std::function<void(uint64_t, uint64_t)>& progress = {},
                   size_t max_sentence = kMaxSentenceLength);

}  // namespace boq
