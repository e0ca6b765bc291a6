// Plain-text import: a text file is cut into sentences at sentence-ending
// punctuation and each one is learned as a typed line would be, without
// normalising it and without answering.
#pragma once

#include <filesystem>
#include <functional>

#include "brain/brain.h"
#include "brain/status.h"

class Display;

// Lines end at CR, CRLF or LF. A UTF-8 file is converted to Windows-1252.
// Stops at the first refusal of a full brain, keeping what it learned.
// progress, when set, is told the bytes read so far and the file size.
Status ImportAscii(Brain& brain, Display& display, const std::filesystem::path& path,
                   const std::function<void(uint64_t, uint64_t)>& progress = {});
