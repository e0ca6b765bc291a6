#include "files/sentence_export.h"

#include <string_view>

#include "brain/code_string.h"
#include "files/file_io.h"
#include "text/cp1252.h"
#include "brain/code_text.h"

namespace boq {

std::string SentencesToText(const Brain& brain) {
  const std::string_view vocabulary = brain.Vocabulary();
  std::string text;
  std::string line;
  // Codes stand at even offsets after the leading mark; a mark at a code
  // boundary closes a sentence.
  size_t start = kSentenceMark.size();
  for (size_t at = start; at + 1 < vocabulary.size(); at += 2) {
    if (vocabulary.substr(at, 2) != kSentenceMark) continue;
    line.clear();
    AppendCodeStringText(brain, vocabulary.substr(start, at - start), line);
    // Every word comes with a space before it; the import adds its own.
    const size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) text += Cp1252ToUtf8(std::string_view(line).substr(first));
    text += '\n';
    start = at + 2;
  }
  return text;
}

Status ExportSentences(const Brain& brain, const std::filesystem::path& path) {
  const std::string content = SentencesToText(brain);
  int error_number = 0;
  if (SafeFileWriter::WriteWhole(path, content, error_number)) return Status::Ok();
  return Status::Error("Impossibile esportare le frasi nel file \"" + DisplayName(path) +
                       "\": " + ItalianReason(error_number) + ".");
}

}  // namespace boq
