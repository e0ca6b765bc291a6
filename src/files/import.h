// Plain-text import: a text file is cut into sentences at sentence-ending
// punctuation and each one is learned as a typed line would be, without
// normalising it and without answering.
#pragma once

#include <filesystem>
#include <functional>

#include "brain/brain.h"
#include "brain/status.h"

namespace boq {

class Display;

// Lines end at CR, CRLF or LF; a UTF-8 byte-order mark is dropped, and a file
// that is valid UTF-8 is converted to Windows-1252. Each learned sentence is
// shown in grey and the status line reads "LOC:" position "/" size. A file
// that cannot be opened gives one "Errore:" message and learns nothing. A
// sentence with a word too long for the brain is refused ("Parola troppo
// lunga!") and the import goes on. Stops at the first refusal of a full
// brain, keeping what it learned; the Status then fails. progress, when set,
// is told after every line the bytes read so far and the file size.
Status ImportAscii(Brain& brain, Display& display, const std::filesystem::path& path,
                   const std::function<void(uint64_t, uint64_t)>& progress = {});

}  // namespace boq
