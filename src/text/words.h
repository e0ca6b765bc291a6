// Splitting a line into words, as the brain learns them. Words are runs of
// characters between spaces, punctuation marks are words of their own, and a
// group in brackets or quotes is one word. The line is lowered first, runs of
// spaces become one, and apostrophes lose the spaces around them.
#pragma once

#include <string>
#include <string_view>

namespace boq {

// The words of a line, one at a time, in the order the brain meets them: a
// line of any length costs memory for its prepared copy and one word, never
// a table of its words. A punctuation mark outside brackets is met twice:
// once as a word of its own the moment it is read (not emitted: it enters the
// Dictionary but gives no code there), and once as the start of the next word.
class LineWords {
 public:
  struct Word {
    std::string_view text;
    bool emit = true;
  };

  // Starts on the words of text, forgetting the line before.
  void Start(std::string_view text);
  // The next word, valid until the next call; false after the last.
  bool Next(Word& word);
  // Gives back the memory a long line took.
  void Release();

 private:
  void Prepare(std::string_view text);

  // The line lowered and with its spaces made plain, and where the scan is.
  std::string prepared_;
  size_t position_ = 0;
  // The word being built; cleared at the next call once it was handed out.
  std::string word_;
  bool word_given_ = false;
  // A punctuation mark that closed the word just handed out, still to be
  // handed out itself.
  char pending_mark_ = 0;
  // Which kinds of bracket, and whether a quote, are open at this point. A
  // closing bracket closes every open one of its kind, so a flag per kind is
  // all the scan needs, however many are open.
  bool round_ = false, square_ = false, curly_ = false, quote_ = false;
};

// A character that the splitter simply adds to the word it builds: not a
// space, punctuation mark, bracket or quote.
bool IsWordCharacter(char c);

}  // namespace boq
