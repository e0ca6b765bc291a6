// Export of the learned sentences as plain text, for reading or for feeding
// another brain: importing the file into an empty brain gives back the same
// sentences in the same order.
#pragma once

#include <filesystem>
#include <string>

#include "brain/brain.h"
#include "brain/status.h"

namespace boq {

// One line per sentence in the order of the Vocabulary, its words as the
// import reads them back, in UTF-8, each line ended by "\n". A sentence that
// does not end in ".", "!" or "?" (possible only through the options dialog
// or an older file) would be joined to the next one by the import.
std::string SentencesToText(const Brain& brain);

// Writes through a temporary file beside the target; a failure names the
// file, and an old file stays.
Status ExportSentences(const Brain& brain, const std::filesystem::path& path);

}  // namespace boq
