// Export of the dialogue, as rich text (RTF, with its colours) or plain text,
// chosen by the file name: a name ending in "rtf" (any case) gives RTF.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "brain/display.h"
#include "brain/status.h"

// A run of dialogue text in one colour; line feeds end lines.
struct ColouredText {
  std::string text;  // Windows-1252
  Colour colour;
};

std::string DialogueToRtf(const std::vector<ColouredText>& runs);
std::string DialogueToPlainText(const std::vector<ColouredText>& runs);
Status ExportDialogue(const std::vector<ColouredText>& runs, const std::filesystem::path& path);
