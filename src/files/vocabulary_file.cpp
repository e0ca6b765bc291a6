#include "files/vocabulary_file.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brain/display.h"
#include "brain/forgetting.h"
#include "brain/vocabulary_index.h"
#include "files/file_io.h"

namespace boq {

namespace {

constexpr std::string_view kMagic = "BOQv";
// The first characters of the major, minor and revision numbers of 5.0.8.
constexpr std::string_view kVersionText = "5.08";
constexpr int32_t kMaxWordLength = 32767;
constexpr uint64_t kMaxVocabularyLength = std::numeric_limits<int32_t>::max();
// Bytes of a dictionary entry without its word: weight and word length.
constexpr uint64_t kEntryBytes = 6;

// Halves go to the even neighbour: 0.5 gives 0, 1.5 and 2.5 give 2.
int32_t RoundHalfEven(double x) {
  const double down = std::floor(x);
  const double diff = x - down;
  if (diff < 0.5) return static_cast<int32_t>(down);
  if (diff > 0.5) return static_cast<int32_t>(down) + 1;
  const auto d = static_cast<int32_t>(down);
  return d % 2 == 0 ? d : d + 1;
}

// About ten progress reports per table. A table whose upper bound is 5 or
// less has step 0 and reports at every index.
int32_t ProgressStep(int32_t high) { return RoundHalfEven(high / 10.0); }

// Tells the progress indexes (the multiples of the step) apart while an index
// rises one by one from first, without a division at every index.
class ProgressIndexes {
 public:
  ProgressIndexes(int32_t first, int32_t step) : step_(step < 0 ? -int64_t{step} : step) {
    if (step_ == 0) return;
    const int64_t remainder = ((first % step_) + step_) % step_;
    next_ = remainder == 0 ? first : first + (step_ - remainder);
  }
  // i is the index after the one asked about before (or first).
  bool Next(int32_t i) {
    if (step_ == 0) return true;
    if (i != next_) return false;
    next_ += step_;
    return true;
  }

 private:
  int64_t step_;
  int64_t next_ = 0;
};

float Percent(int64_t part, int64_t whole) {
  if (whole <= 0) return 100.0f;
  return static_cast<float>(part) / static_cast<float>(whole) * 100.0f;
}

// The whole-number percentage of the status line, halves away from zero.
std::string PercentText(uint64_t part, uint64_t whole) {
  const long percent = whole == 0 ? 100 : std::lround(100.0 * part / whole);
  return std::to_string(percent) + "%";
}

Status RefuseLoad(Display& display, const std::filesystem::path& path, const std::string& problem) {
  const std::string text = "Impossibile caricare il file " + QuotedName(path) + ": " + problem +
                           ".\nIl vocabolario in memoria non \xE8 cambiato.";
  display.Beep();
  display.SetStatus("Caricamento interrotto!");
  return Status::Error(text);
}

Status RefuseNotBoq(Display& display, const std::filesystem::path& path) {
  const std::string text = QuotedName(path) + " non \xE8 un file vocabolario di BOQ !";
  display.Beep();
  display.SetStatus("Caricamento interrotto!");
  return Status::Error(text);
}

const char* const kTruncated = "il file finisce prima dei dati che annuncia";

std::string Range(int32_t low, int32_t high) {
  return " (" + std::to_string(low) + ".." + std::to_string(high) + ")";
}

// A Dictionary may start at 0 (older layouts) or 1, never below: a negative
// code would collide with the SentenceMark.
std::string CheckDictionaryBounds(int16_t low, int16_t high) {
  if (low < 0 || high < low) return "limiti del dizionario non validi" + Range(low, high);
  return {};
}

VocabularyIndex IndexOver(std::string_view vocabulary) {
  VocabularyIndex index;
  index.Rebuild(vocabulary);
  return index;
}

// What needs only the length and the two ends of the Vocabulary: made before
// anything of it is read.
std::string CheckVocabularyEnds(uint64_t length, std::string_view first, std::string_view last) {
  if (length > kMaxVocabularyLength) return "vocabolario troppo grande";
  if (length % 2 != 0) return "il vocabolario ha una lunghezza dispari";
  if (length < 2 || first != kSentenceMark || last != kSentenceMark) {
    return "il vocabolario non inizia e non finisce con il separatore di frase";
  }
  return {};
}

// Checks the Vocabulary as it is read, piece by piece, so that a damaged one
// is refused before the rest of it is read and before any index is built over
// it: every code is the SentenceMark or in the Dictionary, no sentence is
// empty, and there are at most 32767 sentences. Names the first problem.
class VocabularyCheck {
 public:
  explicit VocabularyCheck(const BoundedArray<DictEntry>& dictionary)
      : low_(dictionary.Low()),
        span_(static_cast<uint32_t>(dictionary.High() - dictionary.Low())) {}

  // The next piece of the Vocabulary, of even length. False at a problem.
  bool Add(std::string_view piece) {
    if (!problem_.empty()) return false;
    if (!IsSound(piece)) {
      Name(piece);
      if (!problem_.empty()) return false;
    }
    offset_ += piece.size();
    return true;
  }
  const std::string& Problem() const { return problem_; }
  // The SentenceMarks read so far: one more than the sentences.
  int64_t Marks() const { return marks_; }

 private:
  static uint32_t CodeAt(std::string_view piece, size_t k) {
    return static_cast<uint8_t>(piece[k]) |
           static_cast<uint32_t>(static_cast<uint8_t>(piece[k + 1])) << 8;
  }
  static constexpr uint32_t kMark = 0xFFFF;

  // The quick pass: whether the piece holds no problem. Adds its marks.
  bool IsSound(std::string_view piece) {
    const char* const p = piece.data();
    const size_t n = piece.size();
    uint32_t bad = 0;
    int64_t marks = 0;
    size_t k = 0;
#if defined(__SSE2__)
    // Eight codes at a time, each beside the code after it.
    const __m128i mark = _mm_set1_epi16(-1);
    const __m128i low = _mm_set1_epi16(static_cast<int16_t>(low_));
    const __m128i high = _mm_set1_epi16(static_cast<int16_t>(low_ + static_cast<int32_t>(span_)));
    __m128i bad_lanes = _mm_setzero_si128();
    // Marks are counted per lane, and the lanes added up before they could overflow.
    __m128i lane_marks = _mm_setzero_si128();
    auto add_lanes = [&] {
      const __m128i sums = _mm_madd_epi16(lane_marks, _mm_set1_epi16(1));
      alignas(16) int32_t parts[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(parts), sums);
      marks += int64_t{parts[0]} + parts[1] + parts[2] + parts[3];
      lane_marks = _mm_setzero_si128();
    };
    for (size_t blocks = 0; k + 18 <= n; k += 16) {
      const __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
      const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 2));
      const __m128i is_mark = _mm_cmpeq_epi16(codes, mark);
      const __m128i outside =
          _mm_or_si128(_mm_cmplt_epi16(codes, low), _mm_cmpgt_epi16(codes, high));
      bad_lanes = _mm_or_si128(bad_lanes, _mm_andnot_si128(is_mark, outside));
      bad_lanes = _mm_or_si128(bad_lanes, _mm_and_si128(is_mark, _mm_cmpeq_epi16(next, mark)));
      lane_marks = _mm_sub_epi16(lane_marks, is_mark);
      if (++blocks % 16384 == 0) add_lanes();
    }
    add_lanes();
    bad = static_cast<uint32_t>(_mm_movemask_epi8(bad_lanes));
#endif
    for (; k < n; k += 2) {
      const uint32_t code = CodeAt(piece, k);
      const uint32_t is_mark = code == kMark;
      const auto signed_code = static_cast<int32_t>(static_cast<int16_t>(code));
      bad |= (is_mark ^ 1) & (static_cast<uint32_t>(signed_code - low_) > span_);
      if (k + 2 < n) bad |= is_mark & (CodeAt(piece, k + 2) == kMark);
      marks += is_mark;
    }
    const bool starts_with_mark = n > 0 && CodeAt(piece, 0) == kMark;
    if (bad || (after_mark_ && starts_with_mark) || marks_ + marks > kMaxSentences + 1) {
      return false;
    }
    marks_ += marks;
    if (n > 0) after_mark_ = CodeAt(piece, n - 2) == kMark;
    return true;
  }

  // The slow pass over a piece the quick one refused: finds its first problem.
  void Name(std::string_view piece) {
    for (size_t k = 0; k < piece.size(); k += 2) {
      const auto code = static_cast<WordCode>(CodeAt(piece, k));
      const uint64_t position = offset_ + k + 1;
      if (code == kSentenceMarkCode) {
        if (after_mark_) {
          problem_ = "frase vuota alla posizione " + std::to_string(position) + " del vocabolario";
          return;
        }
        after_mark_ = true;
        if (++marks_ > kMaxSentences + 1) {
          problem_ = "il vocabolario contiene pi\xF9 di 32767 frasi";
          return;
        }
      } else {
        after_mark_ = false;
        if (static_cast<uint32_t>(code - low_) > span_) {
          problem_ = "la parola numero " + std::to_string(code) + " alla posizione " +
                     std::to_string(position) + " del vocabolario non \xE8 nel dizionario";
          return;
        }
      }
    }
  }

  int32_t low_;
  uint32_t span_;
  uint64_t offset_ = 0;
  bool after_mark_ = false;
  int64_t marks_ = 0;
  std::string problem_;
};

// The Vocabulary is read and checked in pieces of this size.
constexpr uint64_t kVocabularyPiece = uint64_t{1} << 20;

// The SentencePointers the Vocabulary gives: the position (1-based) right
// after each mark but the last. Without sentences, the single pointer 0.
BoundedArray<int32_t> PointersOf(const VocabularyIndex& index) {
  const auto marks = index.Offsets(static_cast<uint16_t>(kSentenceMarkCode));
  if (marks.size() < 2) return BoundedArray<int32_t>(1, 1);
  BoundedArray<int32_t> pointers(1, static_cast<int32_t>(marks.size() - 1));
  for (int32_t i = 1; i <= pointers.High(); ++i) {
    pointers[i] = static_cast<int32_t>(marks[static_cast<size_t>(i - 1)]) + 3;
  }
  return pointers;
}

// Whether the pointers are exactly those the Vocabulary gives. A brain
// without sentences may also keep the pointer just past its mark that the
// deletion of its last sentence leaves.
bool PointersMatch(const BoundedArray<int32_t>& pointers, const VocabularyIndex& index) {
  const BoundedArray<int32_t> exact = PointersOf(index);
  if (pointers == exact) return true;
  return exact.Count() == 1 && exact[1] == 0 && pointers.Low() == 1 && pointers.Count() == 1 &&
         pointers[1] == 3;
}

// Pointers read from a file are the Vocabulary's own or are made from it.
// True when they had to be made.
bool SettlePointers(BoundedArray<int32_t>& pointers, const VocabularyIndex& index) {
  if (PointersMatch(pointers, index)) return false;
  pointers = PointersOf(index);
  return true;
}

// The fields before the Vocabulary, read through a window that slides along
// the file: only the Vocabulary is ever held whole. Reads are on the terms of
// FileReader: one that the rest of the file cannot satisfy fails without reading.
class WindowReader {
 public:
  explicit WindowReader(FileReader& file) : file_(file) {}
  uint64_t Remaining() const { return Buffered() + file_.Remaining(); }
  // Bytes after the position that are already in memory.
  size_t Buffered() const { return window_.size() - position_; }
  // The next count bytes, valid until the next read.
  bool Take(uint64_t count, std::string_view& out) {
    if (!Ensure(count)) return false;
    out = std::string_view(window_.data() + position_, count);
    position_ += count;
    return true;
  }
  bool ReadInt16(int16_t& value) {
    if (!Ensure(2)) return false;
    value = static_cast<int16_t>(static_cast<uint16_t>(Byte(0) | Byte(1) << 8));
    position_ += 2;
    return true;
  }
  bool ReadInt32(int32_t& value) {
    if (!Ensure(4)) return false;
    value = static_cast<int32_t>(Byte(0) | Byte(1) << 8 | Byte(2) << 16 | Byte(3) << 24);
    position_ += 4;
    return true;
  }
  // Appends the next count bytes to out: those in the window, and the rest
  // straight from the file.
  bool Read(uint64_t count, std::string& out);
  // Where the next byte stands in the file.
  uint64_t FilePosition() const { return file_.Position() - Buffered(); }
  // The next count bytes without taking them, as Take gives them.
  bool Peek(uint64_t count, std::string_view& out) {
    if (!Ensure(count)) return false;
    out = std::string_view(window_.data() + position_, count);
    return true;
  }

 private:
  static constexpr uint64_t kWindowBytes = 1 << 16;
  uint32_t Byte(size_t k) const { return static_cast<uint8_t>(window_[position_ + k]); }
  bool Ensure(uint64_t count) { return count <= Buffered() || Slide(count); }
  // Drops what was read and fills the window with at least count bytes.
  [[gnu::cold]] bool Slide(uint64_t count);

  FileReader& file_;
  std::string window_;
  size_t position_ = 0;
};

bool WindowReader::Slide(uint64_t count) {
  if (count > Remaining()) return false;
  window_.erase(0, position_);
  position_ = 0;
  const size_t kept = window_.size();
  const uint64_t wanted = std::min(std::max(count - kept, kWindowBytes), file_.Remaining());
  window_.resize(kept + wanted);
  window_.resize(kept + file_.ReadUpTo(wanted, window_.data() + kept));
  // A file that shrank while it was read ends early.
  return count <= window_.size();
}

bool WindowReader::Read(uint64_t count, std::string& out) {
  if (count > Remaining()) return false;
  const size_t from_window = static_cast<size_t>(std::min<uint64_t>(count, Buffered()));
  out.append(window_, position_, from_window);
  position_ += from_window;
  const size_t old_size = out.size();
  const uint64_t rest = count - from_window;
  out.resize(old_size + rest);
  const uint64_t got = file_.ReadUpTo(rest, out.data() + old_size);
  out.resize(old_size + got);
  return got == rest;
}

// A 32-bit field, least significant byte first, as it stands.
int32_t Int32At(const char* bytes) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(bytes[k]);
  return static_cast<int32_t>(v);
}

// The pointers stored between two bounds; none when they are out of order.
uint64_t PointerCount(int16_t low, int16_t high) {
  return high >= low ? static_cast<uint64_t>(int32_t{high} - low + 1) : 0;
}

// A 16-bit length and that many characters.
bool ReadCountedString(FileReader& reader, std::string& out, std::string& problem) {
  int16_t length = 0;
  out.clear();
  if (!reader.ReadInt16(length)) {
    problem = kTruncated;
    return false;
  }
  if (length < 0) {
    problem = "lunghezza di una stringa non valida (" + std::to_string(length) + ")";
    return false;
  }
  if (!reader.Read(static_cast<uint64_t>(length), out)) {
    problem = kTruncated;
    return false;
  }
  return true;
}

// The number a text begins with, blanks ignored; 0 when it begins with no digit.
int32_t NumericValue(std::string_view text) {
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
  size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  int32_t sign = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1;
    ++i;
  }
  int32_t value = 0;
  for (; i < text.size(); ++i) {
    if (is_blank(text[i])) continue;
    if (text[i] < '0' || text[i] > '9') break;
    value = value * 10 + (text[i] - '0');
  }
  return sign * value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The reading part of fLoad; the caller brackets it with the progress bar.
Status LoadCurrentLayout(Brain& brain, Display& display, const std::filesystem::path& path) {
  FileReader file;
  int error_number = 0;
  if (!file.Open(path, error_number)) return RefuseLoad(display, path, ItalianReason(error_number));
  char start[8];
  const uint64_t size = file.ReadUpTo(sizeof start, start);
  if (size < 3 || std::string_view(start, 3) != "BOQ") return RefuseNotBoq(display, path);
  if (size < 8) return RefuseLoad(display, path, kTruncated);
  WindowReader reader(file);

  int16_t dict_low = 0, dict_high = 0;
  if (!reader.ReadInt16(dict_low) || !reader.ReadInt16(dict_high)) {
    return RefuseLoad(display, path, kTruncated);
  }
  if (std::string problem = CheckDictionaryBounds(dict_low, dict_high); !problem.empty()) {
    return RefuseLoad(display, path, problem);
  }
  const auto entries = static_cast<uint64_t>(int32_t{dict_high} - dict_low + 1);
  if (entries * kEntryBytes > reader.Remaining()) return RefuseLoad(display, path, kTruncated);
  // Entries are made as they are read, with no empty table first.
  BoundedArray<DictEntry> dictionary(dict_low, dict_low - 1);
  dictionary.Reserve(entries);

  display.SetStatus("Caricamento dizionario ...");
  ProgressIndexes dict_progress(dict_low, ProgressStep(dict_high));
  for (int32_t i = dict_low; i <= dict_high; ++i) {
    if (dict_progress.Next(i)) display.SetPerCent(Percent(i, dict_high));
    int32_t weight = 0;
    if (!reader.ReadInt32(weight)) return RefuseLoad(display, path, kTruncated);
    if (weight < 0) {
      return RefuseLoad(display, path, "peso negativo per la parola numero " + std::to_string(i));
    }
    int16_t length = 0;
    if (!reader.ReadInt16(length)) return RefuseLoad(display, path, kTruncated);
    if (length < 0) {
      return RefuseLoad(display, path,
                        "lunghezza non valida per la parola numero " + std::to_string(i));
    }
    std::string_view word;
    if (!reader.Take(static_cast<uint64_t>(length), word)) {
      return RefuseLoad(display, path, kTruncated);
    }
    DictEntry& entry = dictionary.EmplaceBack();
    entry.Word.assign(word);
    entry.Weight = weight;
  }

  // Whatever the pointers hold, they are compared with the Vocabulary at the
  // end, and made from it unless they are its own.
  int16_t pointer_low = 0, pointer_high = 0;
  if (!reader.ReadInt16(pointer_low) || !reader.ReadInt16(pointer_high)) {
    return RefuseLoad(display, path, kTruncated);
  }
  const uint64_t pointer_count = PointerCount(pointer_low, pointer_high);
  if (pointer_count * 4 > reader.Remaining()) return RefuseLoad(display, path, kTruncated);
  BoundedArray<int32_t> pointers(pointer_low, pointer_high);
  display.SetStatus("Caricamento puntatori ...");
  for (int32_t i = pointer_low; i <= pointer_high; ++i) {
    display.SetPerCent(Percent(i, pointer_high));
    if (!reader.ReadInt32(pointers[i])) return RefuseLoad(display, path, kTruncated);
  }

  int32_t length = 0;
  if (!reader.ReadInt32(length)) return RefuseLoad(display, path, kTruncated);
  if (length < 0) return RefuseLoad(display, path, "lunghezza del vocabolario non valida");
  const auto c = static_cast<uint64_t>(length);
  if (c > reader.Remaining()) return RefuseLoad(display, path, kTruncated);
  // Its ends first: a file of another kind, or one whose length was damaged,
  // is refused before the Vocabulary is read.
  {
    std::string_view first;
    char last[2] = {};
    size_t got = 0;
    if (c >= 2 && (!reader.Peek(2, first) ||
                   !file.ReadAt(reader.FilePosition() + c - 2, 2, last, got) || got != 2)) {
      return RefuseLoad(display, path, kTruncated);
    }
    if (std::string problem = CheckVocabularyEnds(c, first, std::string_view(last, 2));
        !problem.empty()) {
      return RefuseLoad(display, path, problem);
    }
  }
  display.SetStatus("Caricamento vocabolario...");
  if (c > 0) {
    // Progress in at most 1000 equal chunks whose length divides c exactly.
    uint64_t e = 1000;
    while (c % e != 0) --e;
    const uint64_t f = c / e;
    for (uint64_t g = 1; g <= c; g += f) {
      display.SetPerCent(Percent(static_cast<int64_t>(g), static_cast<int64_t>(c)));
    }
  }
  // The Vocabulary is read with some room to grow, so that the first
  // sentences learned after a load do not copy it again; only what is read
  // of it takes memory.
  std::string vocabulary;
  vocabulary.reserve(c + c / 8 + 4096);
  VocabularyCheck check(dictionary);
  while (vocabulary.size() < c) {
    const size_t old_size = vocabulary.size();
    if (!reader.Read(std::min(kVocabularyPiece, c - old_size), vocabulary)) {
      return RefuseLoad(display, path, kTruncated);
    }
    if (!check.Add(std::string_view(vocabulary).substr(old_size))) {
      return RefuseLoad(display, path, check.Problem());
    }
  }
  VocabularyIndex index = IndexOver(vocabulary);
  const bool rebuilt = SettlePointers(pointers, index);

  brain.ReplaceTables(std::move(dictionary), std::move(pointers), std::move(vocabulary),
                      std::move(index));
  display.SetStatus(rebuilt ? kPointersRebuilt : "Ok.");
  return Status::Ok();
}

// The reading part of fLoadOld; the caller brackets it with the busy state.
// rebuilt tells whether stored pointers had to be made from the Vocabulary.
Status LoadOlderLayout(Brain& brain, Display& display, const std::filesystem::path& path,
                       bool& rebuilt) {
  FileReader reader;
  int error_number = 0;
  if (!reader.Open(path, error_number)) {
    return RefuseLoad(display, path, ItalianReason(error_number));
  }
  if (reader.Size() <= 20) {
    display.SetStatus("Formato file non corretto!");
    return RefuseLoad(display, path, "formato file non corretto (20 byte o meno)");
  }
  std::string header;
  if (!reader.Read(8, header)) return RefuseLoad(display, path, kTruncated);
  display.SetStatus("Versione File:" + header);
  if (header.compare(0, 3, "BOQ") != 0) return RefuseNotBoq(display, path);

  const int32_t version =
      100 * NumericValue(header.substr(4, 1)) + NumericValue(header.substr(6, 2));
  const bool layout_b = version >= 500;
  int16_t language = 0;
  if (!reader.ReadInt16(language)) return RefuseLoad(display, path, kTruncated);

  int16_t n = 0;
  if (!reader.ReadInt16(n)) return RefuseLoad(display, path, kTruncated);
  if (n < 0)
    return RefuseLoad(display, path, "numero di parole non valido (" + std::to_string(n) + ")");
  if (uint64_t{static_cast<uint16_t>(n)} * kEntryBytes > reader.Remaining()) {
    return RefuseLoad(display, path, kTruncated);
  }
  BoundedArray<DictEntry> dictionary(0, n);
  display.SetStatus("Caricamento dizionario ...");
  std::string problem;
  for (int32_t i = 1; i <= n; ++i) {
    if (!ReadCountedString(reader, dictionary[i].Word, problem)) {
      return RefuseLoad(display, path, problem);
    }
    std::string stored_weight;
    if (!reader.Read(4, stored_weight)) return RefuseLoad(display, path, kTruncated);
    if (!layout_b)
      display.SetStatus(PercentText(static_cast<uint64_t>(i), static_cast<uint64_t>(n)));
  }

  BoundedArray<int32_t> pointers(1, 1);
  BoundedArray<CodeString> history[2] = {brain.History(0), brain.History(1)};
  std::string vocabulary;
  VocabularyCheck check(dictionary);
  // The Vocabulary runs to the end of the file; its ends are checked before
  // it is read, and its pieces as they come.
  auto check_ends = [&]() -> std::string {
    const uint64_t c = reader.Remaining();
    char first[2] = {}, last[2] = {};
    size_t got_first = 0, got_last = 0;
    if (c >= 2 &&
        (!reader.ReadAt(reader.Position(), 2, first, got_first) ||
         !reader.ReadAt(reader.Size() - 2, 2, last, got_last) || got_first != 2 || got_last != 2)) {
      return kTruncated;
    }
    return CheckVocabularyEnds(c, std::string_view(first, 2), std::string_view(last, 2));
  };
  auto read_piece = [&](uint64_t count) -> std::string {
    const size_t old_size = vocabulary.size();
    if (!reader.Read(count, vocabulary)) return kTruncated;
    if (!check.Add(std::string_view(vocabulary).substr(old_size))) return check.Problem();
    return {};
  };
  if (!layout_b) {
    if (problem = check_ends(); !problem.empty()) return RefuseLoad(display, path, problem);
    vocabulary.reserve(reader.Remaining());
    while (true) {
      display.SetStatus("Caricamento vocabolario..." +
                        PercentText(reader.Position(), reader.Size()));
      display.ProcessEvents();
      if (reader.Remaining() == 0) break;
      if (problem = read_piece(std::min<uint64_t>(32768, reader.Remaining())); !problem.empty()) {
        return RefuseLoad(display, path, problem);
      }
    }
  } else {
    display.SetStatus("Caricamento puntatori...");
    int16_t pointer_low = 0, pointer_high = 0;
    if (!reader.ReadInt16(pointer_low) || !reader.ReadInt16(pointer_high)) {
      return RefuseLoad(display, path, kTruncated);
    }
    const uint64_t pointer_count = PointerCount(pointer_low, pointer_high);
    if (pointer_count * 4 > reader.Remaining()) return RefuseLoad(display, path, kTruncated);
    pointers.Redim(pointer_low, pointer_high);
    for (int32_t i = pointer_low; i <= pointer_high; ++i) {
      char bytes[4];
      if (!reader.ReadRaw(bytes, 4)) return RefuseLoad(display, path, kTruncated);
      pointers[i] = Int32At(bytes);
    }

    display.SetStatus("Caricamento history...");
    int16_t history_low = 0, history_high = 0;
    if (!reader.ReadInt16(history_low) || !reader.ReadInt16(history_high)) {
      return RefuseLoad(display, path, kTruncated);
    }
    if (history_high >= history_low) {
      const auto pairs = static_cast<uint64_t>(int32_t{history_high} - history_low + 1);
      if (pairs * 4 > reader.Remaining()) return RefuseLoad(display, path, kTruncated);
    }
    // A stored range that does not fit the lists is read in full, and only its
    // last pair stays, in the lowest element.
    const bool fits = history_low >= history[1].Low() && history_high <= history[1].High();
    for (int32_t i = history_low; i <= history_high; ++i) {
      const int32_t element = fits ? i : history[1].Low();
      if (!ReadCountedString(reader, history[0][element], problem) ||
          !ReadCountedString(reader, history[1][element], problem)) {
        return RefuseLoad(display, path, problem);
      }
    }

    display.SetStatus("Caricamento vocabolario...");
    if (problem = check_ends(); !problem.empty()) return RefuseLoad(display, path, problem);
    vocabulary.reserve(reader.Remaining());
    while (reader.Remaining() > 0) {
      if (problem = read_piece(std::min(kVocabularyPiece, reader.Remaining())); !problem.empty()) {
        return RefuseLoad(display, path, problem);
      }
    }
  }
  VocabularyIndex index = IndexOver(vocabulary);
  if (layout_b) {
    rebuilt = SettlePointers(pointers, index);
  } else {
    // The pointers come from the sentences themselves, as after a deletion;
    // the text comes back unchanged.
    Brain scratch;
    scratch.ReplaceTables(BoundedArray<DictEntry>(1, 1), BoundedArray<int32_t>(1, 1),
                          std::move(vocabulary), index);
    RebuildPointers(scratch, display, 1);
    pointers = scratch.SentencePointers();
    vocabulary = scratch.Vocabulary();
  }

  // The stored weights were thrown away: every word weighs its length.
  for (int32_t i = dictionary.Low(); i <= dictionary.High(); ++i) {
    dictionary[i].Weight = static_cast<int32_t>(dictionary[i].Word.size());
  }
  brain.ReplaceTables(std::move(dictionary), std::move(pointers), std::move(vocabulary),
                      std::move(index));
  if (layout_b) {
    brain.History(0) = std::move(history[0]);
    brain.History(1) = std::move(history[1]);
  }
  brain.LanguageCode = language;
  return Status::Ok();
}

// What the layout cannot hold; empty when the brain fits. Counts the bytes
// of the file before the Vocabulary on the way.
std::string CheckLayoutLimits(const Brain& brain, size_t& head_size) {
  const auto& dictionary = brain.Dictionary();
  if (dictionary.Low() < -32768 || dictionary.High() > 32767) {
    return "il dizionario ha pi\xF9 di 32767 parole";
  }
  const std::vector<DictEntry>& entries = dictionary.Items();
  head_size = kMagic.size() + kVersionText.size() + 4 + kEntryBytes * entries.size();
  for (size_t k = 0; k < entries.size(); ++k) {
    const size_t length = entries[k].Word.size();
    if (length > static_cast<size_t>(kMaxWordLength)) {
      return "la parola numero " + std::to_string(dictionary.Low() + static_cast<int32_t>(k)) +
             " \xE8 pi\xF9 lunga di 32767 caratteri";
    }
    head_size += length;
  }
  if (brain.SentencePointers().Low() < -32768 || brain.SentencePointers().High() > 32767) {
    return "ci sono pi\xF9 di 32767 puntatori alle frasi";
  }
  head_size += 4 + 4 * brain.SentencePointers().Items().size() + 4;
  if (brain.Vocabulary().size() > kMaxVocabularyLength) return "il vocabolario \xE8 troppo grande";
  return {};
}

// Fields written at a cursor, least significant byte first.
char* PutInt16(char* out, int32_t value) {
  const auto v = static_cast<uint16_t>(value);
  out[0] = static_cast<char>(v & 0xFF);
  out[1] = static_cast<char>(v >> 8);
  return out + 2;
}

// Weights and pointers are never negative; should one be, 0 keeps the file readable.
char* PutLong(char* out, int32_t value) {
  const auto v = static_cast<uint32_t>(value < 0 ? 0 : value);
  for (int k = 0; k < 4; ++k) out[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  return out + 4;
}

// Copies a word; most are short, and fixed-size copies of overlapping halves
// need no call.
char* PutBytes(char* out, std::string_view bytes) {
  const char* in = bytes.data();
  const size_t n = bytes.size();
  if (n >= 16) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    std::memcpy(out, in, 8);
    std::memcpy(out + n - 8, in + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(out, in, 4);
    std::memcpy(out + n - 4, in + n - 4, 4);
  } else if (n > 0) {
    out[0] = in[0];
    out[n / 2] = in[n / 2];
    out[n - 1] = in[n - 1];
  }
  return out + n;
}

// Steps 5 to 9 of the save: the file is written beside the target and renamed
// over it at the end. Returns the reason of a failure, or empty.
std::string WriteVocabulary(const Brain& brain, Display& display,
                            const std::filesystem::path& path) {
  size_t head_size = 0;
  if (std::string problem = CheckLayoutLimits(brain, head_size); !problem.empty()) return problem;
  SafeFileWriter writer;
  writer.KeepBackup(true);
  int error_number = 0;
  if (!writer.Open(path, error_number)) return writer.Reason(error_number);

  // Everything before the Vocabulary is laid out in one buffer of its exact
  // size; the Vocabulary is written from where it lies.
  const auto& dictionary = brain.Dictionary();
  const std::vector<DictEntry>& entries = dictionary.Items();
  const int32_t dict_low = dictionary.Low();
  const int32_t dict_high = dictionary.High();
  const auto& pointers = brain.SentencePointers();
  const std::vector<int32_t>& pointer_values = pointers.Items();
  const int32_t pointer_low = pointers.Low();
  const int32_t pointer_high = pointers.High();
  // Every byte of it is written below, so it starts unset.
  const auto head = std::make_unique_for_overwrite<char[]>(head_size);
  char* out = head.get();
  out = PutBytes(out, kMagic);
  out = PutBytes(out, kVersionText);
  out = PutInt16(out, dict_low);
  out = PutInt16(out, dict_high);

  display.SetStatus("Salvataggio dizionario ...");
  ProgressIndexes dict_progress(dict_low, ProgressStep(dict_high));
  for (int32_t i = dict_low; i <= dict_high; ++i) {
    if (dict_progress.Next(i)) display.SetPerCent(Percent(i, dict_high));
    const DictEntry& entry = entries[static_cast<size_t>(i - dict_low)];
    out = PutLong(out, entry.Weight);
    out = PutInt16(out, static_cast<int32_t>(entry.Word.size()));
    out = PutBytes(out, entry.Word);
  }

  out = PutInt16(out, pointer_low);
  out = PutInt16(out, pointer_high);
  display.SetStatus("Salvataggio puntatori...");
  ProgressIndexes pointer_progress(pointer_low, ProgressStep(pointer_high));
  for (int32_t i = pointer_low; i <= pointer_high; ++i) {
    if (pointer_progress.Next(i)) display.SetPerCent(Percent(i, pointer_high));
    out = PutLong(out, pointer_values[static_cast<size_t>(i - pointer_low)]);
  }

  display.SetStatus("Salvataggio vocabolario...");
  const std::string& vocabulary = brain.Vocabulary();
  out = PutLong(out, static_cast<int32_t>(vocabulary.size()));
  assert(out == head.get() + head_size);
  if (!writer.Write(std::string_view(head.get(), head_size), error_number) ||
      !writer.Write(vocabulary, error_number) || !writer.Commit(error_number)) {
    return writer.Reason(error_number);
  }
  return {};
}

}  // namespace

std::string EncodeLong(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  std::string s(4, '\0');
  for (int k = 0; k < 4; ++k) s[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}

bool DecodeLong(std::string_view s, int32_t& value) {
  if (s.size() < 4) return false;
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(s[k]);
  if (v > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Drops every word whose two code characters occur nowhere in the
// Vocabulary. The search is a plain substring search, so a word whose code
// only straddles two other codes stays.
void Compact(Brain& brain, Display& display) {
  int32_t i = brain.Dictionary().Low();
  while (i <= brain.Dictionary().High()) {
    if (i % 10 == 0) display.SetPerCent(Percent(i, brain.Dictionary().High()));
    const auto bits = static_cast<uint16_t>(NarrowToWordCode(i));
    const char code[2] = {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
    if (brain.VocabularyContains(std::string_view(code, 2))) {
      ++i;
      continue;
    }
    // DeleteWord puts the last entry at i, so i is examined again; the only
    // entry of the Dictionary is emptied instead of removed, and then done.
    const int32_t count = brain.Dictionary().Count();
    if (!DeleteWord(brain, display, NarrowToWordCode(i)) || brain.Dictionary().Count() == count) {
      ++i;
    }
  }
}

Status fSave(Brain& brain, Display& display, const std::filesystem::path& path) {
  display.BusyOn();
  if (path.empty()) {
    display.BusyOff();
    return Status::Ok();
  }
  display.StartPerCent();
  display.SetStatus("Compattazione...");
  Compact(brain, display);

  display.StartPerCent();
  const std::string problem = WriteVocabulary(brain, display, path);
  Status result;
  if (problem.empty()) {
    display.SetStatus("Ok.");
  } else {
    const std::string text = "Impossibile salvare il vocabolario nel file " + QuotedName(path) +
                             ": " + problem + ".\nIl file su disco non \xE8 stato modificato.";
    display.SetStatus("Salvataggio interrotto!");
    result = Status::Error(text);
  }
  display.StopPerCent();
  display.BusyOff();
  return result;
}

Status WriteVocabularyCopy(const Brain& brain, Display& display,
                           const std::filesystem::path& path) {
  const std::string problem = WriteVocabulary(brain, display, path);
  if (problem.empty()) return Status::Ok();
  return Status::Error("Impossibile scrivere la copia del vocabolario nel file " +
                       QuotedName(path) + ": " + problem + ".");
}

Status fLoad(Brain& brain, Display& display, const std::filesystem::path& path) {
  display.StartPerCent();
  Status result = LoadCurrentLayout(brain, display, path);
  display.StopPerCent();
  return result;
}

Status fLoadOld(Brain& brain, Display& display, const std::filesystem::path& path) {
  display.BusyOn();
  bool rebuilt = false;
  Status result = LoadOlderLayout(brain, display, path, rebuilt);
  display.BusyOff();
  if (result.ok()) display.SetStatus(rebuilt ? kPointersRebuilt : "Ok.");
  return result;
}

int16_t GetFileVersion(const std::filesystem::path& path) {
  FileReader reader;
  int error_number = 0;
  std::string header;
  if (!reader.Open(path, error_number) || !reader.Read(8, header)) return 0;
  if (!IsDigit(header[4]) || !IsDigit(header[6]) || !IsDigit(header[7])) return 0;
  return static_cast<int16_t>((header[4] - '0') * 100 + (header[6] - '0') * 10 + (header[7] - '0'));
}

bool FileExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

Status OpenVocabulary(Brain& brain, Display& display, const std::filesystem::path& path) {
  if (GetFileVersion(path) >= 500) {
    display.BusyOn();
    display.ProcessEvents();
    Status result = fLoad(brain, display, path);
    display.BusyOff();
    return result;
  }
  return fLoadOld(brain, display, path);
}

}  // namespace boq
