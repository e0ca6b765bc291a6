// Export of the dialogue, as rich text (RTF, with its colours) or plain text,
// chosen by the file name: a name ending in "rtf" (any case) gives RTF.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "brain/display.h"
#include "brain/status.h"

namespace boq {

// A run of dialogue text in one colour; line feeds end lines.
struct ColouredText {
  std::string text;  // Windows-1252
  Colour colour;
};

// RTF in code page 1252: one colour table entry per colour used, a paragraph
// per line.
std::string DialogueToRtf(const std::vector<ColouredText>& runs);
// The characters without formatting, as UTF-8 with LF line ends.
std::string DialogueToPlainText(const std::vector<ColouredText>& runs);
// Writes through a temporary file beside the target; a failure names the
// file, and an old file stays.
Status ExportDialogue(const std::vector<ColouredText>& runs, const std::filesystem::path& path);

}  // namespace boq
