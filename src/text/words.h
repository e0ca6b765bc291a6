// Splitting a line into words, as the brain learns them. Words are runs of
// characters between spaces, punctuation marks are words of their own, and a
// group in brackets or quotes is one word. The line is lowered first, runs of
// spaces become one, and apostrophes lose the spaces around them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace boq {

// The words of a line, in the order the brain meets them. A punctuation mark
// outside brackets is met twice: once as a word of its own the moment it is
// read (not Emitted: it enters the Dictionary but gives no code there), and
// once as the start of the next word.
class LineWords {
 public:
  struct Step {
    uint32_t start;
    uint32_t size;
    bool emit;
  };

  // Replaces what the object held by the words of text.
  void Split(std::string_view text);

  const std::vector<Step>& Steps() const { return steps_; }
  std::string_view Word(const Step& step) const {
    return std::string_view(arena_.get() + step.start, step.size);
  }

 private:
  void Prepare(std::string_view text);
  void Scan();

  // Kept from one line to the next, so that a line costs no allocation once
  // they have grown.
  std::string prepared_;
  // Room for the words; only what a line writes of it is ever touched, so a
  // long line costs memory for the words it has, not for the room.
  std::unique_ptr<char[]> arena_;
  size_t arena_size_ = 0;
  std::vector<Step> steps_;
};

// A character that the splitter simply adds to the word it builds: not a
// space, punctuation mark, bracket or quote.
bool IsWordCharacter(char c);

}  // namespace boq
