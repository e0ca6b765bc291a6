// The literal algorithm: every lookup a scan, exactly as the program's routines
// were first written. It is kept as the reference that the indexed code in
// src/ is checked against (tests) and measured against (bench). Never used by
// the program itself.
#include <exception>
#include <string>
#include <string_view>

#include "brain/display.h"
#include "files/file_io.h"
#include "reference/literal.h"
#include "text/cp1252.h"
#include "text/replace.h"

using namespace boq;

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool EndsSentence(const std::string& buffer) {
  return !buffer.empty() && std::string_view("!.?").find(buffer.back()) != std::string_view::npos;
}

Status ShowError(Display& display, const std::string& description) {
  const std::string text = "Errore:" + description;
  display.ShowMessage(text, kAppTitle, MessageIcon::kNone, MessageButtons::kOk);
  return Status::Error(text);
}

}  // namespace

Status literal::ImportAscii(LiteralBrain& brain, Display& display,
                            const std::filesystem::path& path,
                            const std::function<void(uint64_t, uint64_t)>& progress) {
  display.SetStatus("Importazione ASCII...");
  std::string buffer;
  FileReader reader;
  int error_number = 0;
  if (!reader.Open(path, error_number)) {
    return ShowError(display, "impossibile aprire il file " + QuotedName(path) + " (" +
                                  ItalianReason(error_number) + ")");
  }
  std::string content;
  if (!reader.Read(reader.Size(), content)) {
    return ShowError(display, "impossibile leggere il file " + QuotedName(path));
  }

  display.BusyOn();
  const uint64_t size = content.size();
  size_t pos = content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  // A file that is valid UTF-8 as a whole is converted line by line; line
  // ends are ASCII, so no character is cut.
  const bool utf8 = IsValidUtf8(std::string_view(content).substr(pos));
  Status result;
  while (pos < content.size()) {
    size_t end = content.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = content.size();
    const std::string_view raw = std::string_view(content).substr(pos, end - pos);
    pos = end;
    if (pos < content.size()) {
      pos += (content[pos] == '\r' && pos + 1 < content.size() && content[pos + 1] == '\n') ? 2 : 1;
    }
    display.ProcessEvents();
    if (progress) progress(pos, size);

    const std::string line = utf8 ? Utf8ToCp1252(raw) : std::string(raw);
    buffer += ' ';
    buffer += TrimSpaces(line);
    if (!EndsSentence(buffer)) continue;

    ReplaceMarked(buffer, "\t", " ");
    bool learned = true;
    try {
      LineRefusal refusal = LineRefusal::kNone;
      learned = literal::LearnLine(brain, display, buffer, &refusal);
      // The refusal has been shown; a word too long for the brain costs only
      // its sentence, a full brain ends the import.
      if (!learned && refusal != LineRefusal::kWordTooLong) {
        result = Status::Error("Importazione di " + QuotedName(path) +
                               " interrotta: dizionario o vocabolario pieno.");
        break;
      }
    } catch (const std::exception& e) {
      ShowError(display, FromOutsideText(e.what()));
    }
    if (learned) display.AppendDialogueLine(buffer, kImportColour);
    display.SetStatus("LOC:" + std::to_string(pos / 128 * 128) + "/" + std::to_string(size));
    buffer.clear();
  }
  display.BusyOff();
  return result;
}
