#include "text/tokenizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brain/display.h"
#include "text/cp1252.h"

namespace boq {

namespace {

// What the scan does with each character.
enum class CharClass : uint8_t { kWord, kPunctuation, kQuote, kOpening, kClosing, kSpace };

constexpr std::array<CharClass, 256> kClasses = [] {
  std::array<CharClass, 256> table{};
  table.fill(CharClass::kWord);
  for (char c : std::string_view(".!?,;:"))
    table[static_cast<unsigned char>(c)] = CharClass::kPunctuation;
  for (char c : std::string_view("{[(")) table[static_cast<unsigned char>(c)] = CharClass::kOpening;
  for (char c : std::string_view(")]}")) table[static_cast<unsigned char>(c)] = CharClass::kClosing;
  table[static_cast<unsigned char>('"')] = CharClass::kQuote;
  table[static_cast<unsigned char>(' ')] = CharClass::kSpace;
  return table;
}();

CharClass ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// Every character in lower case, space and apostrophe as 0 (Prepare treats them apart).
const std::array<char, 256> kLowered = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = LowerCp1252(static_cast<char>(c));
  table[static_cast<unsigned char>(' ')] = 0;
  table[static_cast<unsigned char>('\'')] = 0;
  return table;
}();

// Both passes below take the long runs of plain characters sixteen at a time,
// where the text still holds sixteen; the character that ends a run goes the
// plain way. Their output needs room for a whole block past what they write.
constexpr size_t kBlock = 16;

#if defined(__SSE2__)
__m128i LoadBlock(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void StoreBlock(char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
__m128i Equals(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

// Copies the block, and returns how many of its characters run on before the
// first one flagged in stop (all sixteen when none is).
int CopyRun(__m128i block, __m128i stop, char* out) {
  StoreBlock(out, block);
  return std::countr_zero(static_cast<unsigned>(_mm_movemask_epi8(stop)) | 1u << kBlock);
}
#endif

// Copies, lowered, the characters from in[i] on that Prepare keeps as they
// are apart from case: ASCII other than space and apostrophe. Returns
// where they stop; in holds end characters.
size_t CopyLoweredRun(const char* in, size_t i, size_t end, char*& out) {
#if defined(__SSE2__)
  while (i + kBlock <= end) {
    const __m128i v = LoadBlock(in + i);
    // Bytes from 0x80 are below zero as signed characters.
    const __m128i stop = _mm_or_si128(_mm_or_si128(Equals(v, ' '), Equals(v, '\'')),
                                      _mm_cmplt_epi8(v, _mm_setzero_si128()));
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('A' - 1)),
                                        _mm_cmplt_epi8(v, _mm_set1_epi8('Z' + 1)));
    const int run = CopyRun(_mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20))), stop, out);
    out += run;
    i += static_cast<size_t>(run);
    if (run < static_cast<int>(kBlock)) break;
  }
#endif
  return i;
}

// Copies the characters from text[i] on that join the word being built, as
// far as whole blocks go. Returns where the copy stops.
size_t CopyWordRun(const char* text, size_t i, size_t n, char* arena, uint32_t& end) {
#if defined(__SSE2__)
  while (i + kBlock <= n) {
    const __m128i v = LoadBlock(text + i);
    __m128i stop = Equals(v, ' ');
    for (char c : std::string_view(".!?,;:{[()]}\"")) stop = _mm_or_si128(stop, Equals(v, c));
    const int run = CopyRun(v, stop, arena + end);
    end += static_cast<uint32_t>(run);
    i += static_cast<size_t>(run);
    if (run < static_cast<int>(kBlock)) break;
  }
#endif
  return i;
}

// One AddWord call of the scan: emitted words give a code, a punctuation
// mark is also entered the moment it is met, before its code is emitted.
// The words lie one after another in the scan's arena.
struct WordStep {
  uint32_t start;
  uint32_t size;
  bool emit;
};

// Buffers kept from one line to the next, so that a line costs no allocation
// once they have grown. Nothing calls back into the tokenizer while they are
// in use.
struct Scratch {
  std::string prepared;
  std::string arena;
  std::vector<WordStep> steps;
  std::vector<int32_t> indexes;
  std::vector<uint32_t> hashes;
  std::vector<std::string_view> new_words;
  std::vector<uint32_t> new_hashes;
  std::vector<int32_t> new_indexes;
};

Scratch& TheScratch() {
  static thread_local Scratch scratch;
  return scratch;
}

// Lowered, every run of spaces made one space, a space added at the end, and
// the spaces on either side of an apostrophe taken out, in one pass; then
// "po'" gains a space.
void Prepare(std::string_view text, std::string& s) {
  const size_t first = text.find_first_not_of(' ');
  s.resize(text.size() + 1 + kBlock);
  char* const begin = s.data();
  char* out = begin;
  bool apostrophe = false;
  auto put_space = [&] {
    if (out != begin && (out[-1] == ' ' || out[-1] == '\'')) return;
    *out++ = ' ';
  };
  if (first != std::string_view::npos) {
    const size_t last = text.find_last_not_of(' ');
    const char* const in = text.data();
    for (size_t i = first; i <= last; ++i) {
      i = CopyLoweredRun(in, i, last + 1, out);
      if (i > last) break;
      const char c = in[i];
      const char lowered = kLowered[static_cast<unsigned char>(c)];
      // NUL characters come here too, and are kept as they are.
      if (lowered != 0) {
        *out++ = lowered;
        continue;
      }
      if (c == ' ') {
        put_space();
        continue;
      }
      if (c == '\'') {
        apostrophe = true;
        if (out != begin && out[-1] == ' ') --out;
      }
      *out++ = LowerCp1252(c);
    }
  }
  put_space();
  s.resize(static_cast<size_t>(out - begin));
  if (apostrophe) ReplaceMarked(s, "po'", "po' ");
}

void Scan(const std::string& s, Scratch& scratch) {
  std::vector<WordStep>& steps = scratch.steps;
  steps.clear();
  // The brackets and quotes open at this point, as a set of characters.
  std::string open;
  // No character adds more than two to the arena.
  scratch.arena.resize(2 * s.size() + kBlock);
  char* const arena = scratch.arena.data();
  // The word being built is arena[token, end).
  uint32_t token = 0;
  uint32_t end = 0;
  auto emit = [&] {
    if (end > token) steps.push_back({token, end - token, true});
  };
  const char* const text = s.data();
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    // Most characters are letters: a run of them joins the word at once.
    i = CopyWordRun(text, i, n, arena, end);
    if (i == n) return;
    while (ClassOf(text[i]) == CharClass::kWord) {
      arena[end++] = text[i++];
      if (i == n) return;
    }
    const char c = text[i];
    switch (ClassOf(c)) {
      case CharClass::kWord:
        break;
      case CharClass::kPunctuation:
        if (open.empty()) {
          // The mark is a word of its own, and also starts the next one.
          emit();
          token = end;
          arena[end++] = c;
          steps.push_back({token, 1, false});
        } else {
          arena[end++] = c;
          arena[end++] = ' ';
        }
        break;
      case CharClass::kQuote:
        if (open.find('"') != std::string::npos) {
          std::erase(open, '"');
        } else {
          open += '"';
        }
        arena[end++] = c;
        break;
      case CharClass::kOpening:
        open += c;
        arena[end++] = c;
        break;
      case CharClass::kClosing:
        std::erase(open, c == ')' ? '(' : c == ']' ? '[' : '{');
        arena[end++] = c;
        break;
      case CharClass::kSpace:
        if (!open.empty() && i != n - 1) {
          arena[end++] = c;
        } else {
          emit();
          token = end;
        }
        break;
    }
  }
}

}  // namespace

bool IsWordCharacter(char c) { return ClassOf(c) == CharClass::kWord; }

int32_t AddWord(Brain& brain, std::string_view word) {
  int32_t index;
  if (brain.FindWord(word, index)) return index;
  return brain.AppendWord(std::string(word));
}

std::optional<CodeString> TextToCodeString(Brain& brain, Display& display, std::string_view text) {
  Scratch& scratch = TheScratch();
  Prepare(text, scratch.prepared);
  Scan(scratch.prepared, scratch);
  const std::vector<WordStep>& steps = scratch.steps;
  auto word_of = [&](const WordStep& step) {
    return std::string_view(scratch.arena).substr(step.start, step.size);
  };

  // Each step's index, or -1 - k for the k-th word the line enters; the words
  // are looked up once, and the line is refused before anything is entered.
  std::vector<int32_t>& indexes = scratch.indexes;
  std::vector<std::string_view>& new_words = scratch.new_words;
  indexes.resize(steps.size());
  new_words.clear();
  std::vector<uint32_t>& hashes = scratch.hashes;
  hashes.resize(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) hashes[i] = brain.StartFindWord(word_of(steps[i]));
  std::vector<uint32_t>& new_hashes = scratch.new_hashes;
  new_hashes.clear();
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string_view word = word_of(steps[i]);
    if (brain.FindWord(word, hashes[i], indexes[i])) continue;
    // A word new twice in the line has the same hash both times.
    size_t k = 0;
    while (k < new_words.size() && (new_hashes[k] != hashes[i] || new_words[k] != word)) ++k;
    if (k == new_words.size()) {
      new_words.push_back(word);
      new_hashes.push_back(hashes[i]);
    }
    indexes[i] = -1 - static_cast<int32_t>(k);
  }
  if (!new_words.empty()) {
    const int64_t high = brain.Dictionary().High();
    const int64_t last =
        high + static_cast<int64_t>(new_words.size()) - (brain.IsDictionaryEmpty() ? 1 : 0);
    if (last > kMaxWordIndex) {
      display.ShowMessage(kDictionaryFull, kAppTitle, MessageIcon::kExclamation,
                          MessageButtons::kOk);
      return std::nullopt;
    }
  }

  std::vector<int32_t>& new_indexes = scratch.new_indexes;
  new_indexes.clear();
  CodeString result;
  result.reserve(steps.size() * 2);
  for (size_t i = 0; i < steps.size(); ++i) {
    int32_t word_index = indexes[i];
    if (word_index < 0) {
      // Entered at its first step; no word entered since can be the same.
      const auto k = static_cast<size_t>(-1 - word_index);
      if (k == new_indexes.size())
        new_indexes.push_back(brain.AppendWord(std::string(new_words[k]), new_hashes[k]));
      word_index = new_indexes[k];
    }
    if (!steps[i].emit) continue;
    const auto bits = static_cast<uint16_t>(NarrowToWordCode(word_index));
    result += static_cast<char>(bits & 0xFF);
    result += static_cast<char>(bits >> 8);
  }
  return result;
}

}  // namespace boq
