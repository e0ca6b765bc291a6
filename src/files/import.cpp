#include "files/import.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "brain/code_string.h"
#include "text/replace.h"
#include "brain/display.h"
#include "brain/learning.h"
#include "files/file_io.h"
#include "text/cp1252.h"

namespace boq {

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

Status ImportError(const std::string& description) {
  return Status::Notice("Errore:" + description);
}

}  // namespace

Status ImportAscii(Brain& brain, Display& display, const std::filesystem::path& path,
                   const std::function<void(uint64_t, uint64_t)>& progress) {
  display.SetStatus("Importazione ASCII...");
  std::string buffer;
  FileReader reader;
  int error_number = 0;
  if (!reader.Open(path, error_number)) {
    return ImportError("impossibile aprire il file " + QuotedName(path) + " (" +
                                  ItalianReason(error_number) + ")");
  }
  // Read to the end, whatever size the file reported: the files of /proc report 0.
  std::string content;
  for (;;) {
    const size_t old_size = content.size();
    const uint64_t announced = reader.Size() > old_size ? reader.Size() - old_size : 0;
    const auto piece = static_cast<size_t>(std::max<uint64_t>(announced, 1 << 16));
    content.resize(old_size + piece);
    size_t got = 0;
    if (!reader.ReadOn(piece, content.data() + old_size, got)) {
      return ImportError("impossibile leggere il file " + QuotedName(path));
    }
    content.resize(old_size + got);
    if (got == 0) break;
  }

  display.BusyOn();
  const uint64_t size = content.size();
  size_t pos = content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  // A file that is valid UTF-8 as a whole is converted line by line; line
  // ends are ASCII, so no character is cut.
  // (Plain ASCII is the same in both and needs no conversion.)
  const std::string_view body = std::string_view(content).substr(pos);
  const bool utf8 =
      std::any_of(body.begin(), body.end(), [](char c) { return c & 0x80; }) && IsValidUtf8(body);
  // A word is entered for every few characters of a new text, up to a full Dictionary.
  brain.ReserveWords(std::min<size_t>(
      kMaxWordIndex + 1, static_cast<size_t>(brain.Dictionary().Count()) + content.size() / 16));
  Status result;
  std::string converted;
  std::string location;
  const std::string of_size = "/" + std::to_string(size);
  while (pos < content.size()) {
    // The line ends at the first "\n" or "\r".
    const char* const data = content.data();
    const void* newline = std::memchr(data + pos, '\n', content.size() - pos);
    size_t end =
        newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) : content.size();
    if (const void* cr = std::memchr(data + pos, '\r', end - pos)) {
      end = static_cast<size_t>(static_cast<const char*>(cr) - data);
    }
    const std::string_view raw = std::string_view(content).substr(pos, end - pos);
    pos = end;
    if (pos < content.size()) {
      pos += (content[pos] == '\r' && pos + 1 < content.size() && content[pos + 1] == '\n') ? 2 : 1;
    }
    display.ProcessEvents();
    if (progress) progress(pos, size);

    std::string_view line = raw;
    if (utf8) {
      converted = Utf8ToCp1252(raw);
      line = converted;
    }
    buffer += ' ';
    buffer += TrimSpaces(line);
    if (!EndsSentence(buffer)) continue;

    ReplaceMarked(buffer, "\t", " ");
    bool learned = true;
    try {
      LineRefusal refusal = LineRefusal::kNone;
      learned = LearnLine(brain, display, buffer, &refusal);
      // The refusal has been shown. A word too long for the brain costs only
      // its sentence; a full brain ends the import, keeping what it learned.
      if (!learned && refusal != LineRefusal::kWordTooLong) {
        result = Status::Reported("Importazione di " + QuotedName(path) +
                                  " interrotta: dizionario o vocabolario pieno.");
        break;
      }
    } catch (const std::exception& e) {
      // The line is left out and the import goes on.
      ShowFailure(display, ImportError(FromOutsideText(e.what())));
    }
    if (learned) display.AppendDialogueLine(buffer, kImportColour);
    location.assign("LOC:").append(std::to_string(pos / 128 * 128)).append(of_size);
    display.SetStatus(location);
    buffer.clear();
  }
  display.BusyOff();
  return result;
}

}  // namespace boq
