#include "files/import.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "brain/code_string.h"
#include "brain/display.h"
#include "brain/learning.h"
#include "files/file_io.h"
#include "text/cp1252.h"
#include "text/replace.h"

namespace boq {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool EndsSentence(char c) { return c == '!' || c == '.' || c == '?'; }

Status ImportError(const std::string& description) {
  return Status::Notice("Errore:" + description);
}

// Ends an import that learned nothing, so that "Importazione ASCII..." does
// not stay on the status line as if it were still at work.
Status NothingImported(Display& display, Status result) {
  display.SetStatus(kNothingImported);
  return result;
}

// A text file read front to back in pieces and handed out line by line. A
// line ends at "\n", "\r" or "\r\n", and only where a byte is left at its start.
class LineReader {
 public:
  // A small file takes a piece of its own size, up to kImportPieceBytes.
  explicit LineReader(FileReader& file)
      : file_(file),
        piece_(std::clamp<uint64_t>(file.Size() + 16, uint64_t{1} << 16, kImportPieceBytes), '\0') {
  }

  // Bytes of the file taken so far, the ends of lines included.
  uint64_t Position() const { return position_; }
  bool Failed() const { return failed_; }

  // Takes the byte-order mark off the start of the file, if it is there.
  void SkipByteOrderMark() {
    Ensure(kByteOrderMark.size());
    if (std::string_view(piece_.data() + begin_, end_ - begin_).starts_with(kByteOrderMark)) {
      Take(kByteOrderMark.size());
    }
  }

  // Whether a line is left: a byte is, and the file could be read so far.
  bool HasLine() { return Ensure(1) && !failed_; }

  // Hands the next line to add(bytes, offset) in one or more parts, none of
  // which ends inside a UTF-8 sequence that goes on after it; offset is where
  // the part starts in the file.
  template <typename Add>
  void NextLine(Add&& add) {
    for (;;) {
      const char* const start = piece_.data() + begin_;
      const size_t size = end_ - begin_;
      const void* newline = std::memchr(start, '\n', size);
      const size_t before_newline =
          newline ? static_cast<size_t>(static_cast<const char*>(newline) - start) : size;
      const void* cr = std::memchr(start, '\r', before_newline);
      const size_t length =
          cr ? static_cast<size_t>(static_cast<const char*>(cr) - start) : before_newline;
      if (length < size) {
        add(std::string_view(start, length), position_);
        const bool carriage_return = start[length] == '\r';
        Take(length + 1);
        if (carriage_return && Ensure(1) && piece_[begin_] == '\n') Take(1);
        return;
      }
      // The line goes on past the bytes read so far.
      const size_t whole = at_end_ ? size : WholeUtf8Length(std::string_view(start, size));
      add(std::string_view(start, whole), position_);
      Take(whole);
      if (at_end_ && begin_ == end_) return;
      Refill();
    }
  }

 private:
  void Take(size_t count) {
    begin_ += count;
    position_ += count;
  }
  // Reads on until count bytes are in the piece or the file ends; false when
  // fewer are there.
  bool Ensure(size_t count) {
    while (end_ - begin_ < count && !at_end_) Refill();
    return end_ - begin_ >= count;
  }
  // Keeps the bytes not yet taken at the start of the piece and fills the rest.
  void Refill() {
    std::memmove(piece_.data(), piece_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    size_t got = 0;
    if (!file_.ReadOn(piece_.size() - end_, piece_.data() + end_, got)) failed_ = true;
    if (got == 0) at_end_ = true;
    end_ += got;
  }

  FileReader& file_;
  std::string piece_;
  size_t begin_ = 0;
  size_t end_ = 0;
  uint64_t position_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};

// Whether the file is valid UTF-8 from offset to its end, read in pieces
// beside the reading of its lines.
bool IsValidUtf8From(FileReader& file, uint64_t offset) {
  std::string piece(size_t{1} << 16, '\0');
  size_t kept = 0;
  for (;;) {
    size_t got = 0;
    if (!file.ReadAt(offset, piece.size() - kept, piece.data() + kept, got)) return false;
    if (got == 0) return kept == 0;
    offset += got;
    const std::string_view bytes(piece.data(), kept + got);
    const size_t whole = WholeUtf8Length(bytes);
    if (!IsValidUtf8(bytes.substr(0, whole))) return false;
    kept = bytes.size() - whole;
    std::memmove(piece.data(), piece.data() + whole, kept);
  }
}

}  // namespace

Status ImportAscii(Brain& brain, Display& display, const std::filesystem::path& path,
                   const std::function<void(uint64_t, uint64_t)>& progress, size_t max_sentence) {
  display.SetStatus("Importazione ASCII...");
  FileReader file;
  int error_number = 0;
  if (!file.Open(path, error_number)) {
    return NothingImported(display, ImportError("impossibile aprire il file " + QuotedName(path) +
                                                " (" + ItalianReason(error_number) + ")"));
  }

  display.BusyOn();
  LineReader lines(file);
  lines.SkipByteOrderMark();
  // A word is entered for every few characters of a new text, up to a full Dictionary.
  brain.ReserveWords(std::min<uint64_t>(
      kMaxWordIndex + 1, static_cast<uint64_t>(brain.Dictionary().Count()) + file.Size() / 16));

  // A file that is valid UTF-8 as a whole, and not plain ASCII, is converted
  // line by line; line ends are ASCII, so no character is cut. Before its
  // first other byte the text is ASCII, the same in both: the file is checked
  // from there on when that byte comes.
  enum class Encoding { kAscii, kUtf8, kCp1252 } encoding = Encoding::kAscii;
  std::string converted;

  // The sentence being read: each line adds a space and the line without its
  // leading and trailing spaces. The spaces at the end of what a line has
  // given so far wait in spaces, in case nothing else follows them.
  std::string buffer;
  size_t spaces = 0;
  bool line_started = false;
  char last = 0;
  // A sentence too long to learn is dropped up to its end.
  bool skipping = false;
  uint64_t sentence_start = 0;

  // Appends count spaces and text to the sentence, unless that makes it too
  // long to learn: then it is dropped, with a message, up to its end.
  auto extend = [&](size_t count, std::string_view text) {
    if (skipping) return;
    if (buffer.size() + count + text.size() > max_sentence) {
      ShowFailure(
          display,
          ImportError("la frase che inizia al byte " + std::to_string(sentence_start) +
                      " del file " + QuotedName(path) + " supera " + std::to_string(max_sentence) +
                      " caratteri: non \xE8 stata importata"));
      skipping = true;
      std::string().swap(buffer);
      return;
    }
    buffer.append(count, ' ');
    buffer.append(text);
  };

  auto add = [&](std::string_view raw, uint64_t offset) {
    if (encoding == Encoding::kAscii &&
        std::any_of(raw.begin(), raw.end(), [](char c) { return c & 0x80; })) {
      encoding = IsValidUtf8From(file, offset) ? Encoding::kUtf8 : Encoding::kCp1252;
    }
    std::string_view text = raw;
    if (encoding == Encoding::kUtf8) {
      converted = Utf8ToCp1252(raw);
      text = converted;
    }
    const size_t last_kept = text.find_last_not_of(' ');
    if (last_kept == std::string_view::npos) {
      if (line_started) spaces += text.size();
      return;
    }
    const size_t trailing = text.size() - 1 - last_kept;
    text.remove_suffix(trailing);
    if (!line_started) {
      text.remove_prefix(text.find_first_not_of(' '));
      line_started = true;
    }
    last = text.back();
    extend(spaces, text);
    spaces = trailing;
  };

  Status result;
  int64_t sentences = 0;
  std::string location;
  while (lines.HasLine()) {
    if (!skipping && buffer.empty()) sentence_start = lines.Position();
    extend(1, {});
    spaces = 0;
    line_started = false;
    last = 0;
    lines.NextLine(add);
    const uint64_t pos = lines.Position();
    const uint64_t size = std::max(file.Size(), pos);
    display.ProcessEvents();
    if (progress) progress(pos, size);

    if (skipping) {
      if (EndsSentence(last)) {
        skipping = false;
        buffer.clear();
      }
      continue;
    }
    if (buffer.empty() || !EndsSentence(buffer.back())) continue;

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
    if (learned) {
      ++sentences;
      display.AppendDialogueLine(buffer, kImportColour);
    }
    location.assign("LOC:")
        .append(std::to_string(pos / 128 * 128))
        .append("/")
        .append(std::to_string(size));
    display.SetStatus(location);
    // A long sentence gives its memory back.
    if (buffer.capacity() > kImportPieceBytes) {
      std::string().swap(buffer);
    } else {
      buffer.clear();
    }
  }
  display.BusyOff();
  if (result.ok() && lines.Failed()) {
    result = ImportError("impossibile leggere il file " + QuotedName(path));
  }
  return sentences == 0 ? NothingImported(display, result) : result;
}

}  // namespace boq
