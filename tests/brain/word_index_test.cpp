// The Dictionary's word index against a scan, through many deletions (the
// last entry moves into the deleted one's place) and appends.
#include <gtest/gtest.h>

#include <random>

#include "brain/brain.h"
#include "reference/literal.h"
#include "reference/literal_conversion.h"

using namespace boq;

TEST(WordIndex, FindsWhatAScanFindsThroughDeletionsAndAppends) {
  std::mt19937 rng(7);
  Brain brain;
  int next_word = 0;
  for (int step = 0; step < 6000; ++step) {
    const auto& dictionary = brain.Dictionary();
    if (rng() % 3 == 0 && dictionary.Count() > 1) {
      // No sentence uses these words, so any of them may go.
      brain.MoveLastWordOver(dictionary.Low() + static_cast<int32_t>(rng() % dictionary.Count()));
    } else {
      brain.AppendWord("w" + std::to_string(next_word++));
    }
    if (step % 97 == 0) {
      // The scan runs over a copy of the Dictionary as it stands.
      const literal::LiteralBrain scanned = literal::FromBrain(brain);
      for (int probe = 0; probe < next_word; probe += 1 + static_cast<int>(rng() % 5)) {
        const std::string word = "w" + std::to_string(probe);
        int32_t fast = -1, slow = -1;
        ASSERT_EQ(brain.FindWord(word, fast), literal::FindWord(scanned, word, slow)) << word;
        ASSERT_EQ(fast, slow) << word;
      }
    }
  }
}

// A loaded Dictionary may hold a word twice: a scan finds the first entry,
// and the other once the first has gone.
TEST(WordIndex, FindsWhatAScanFindsInADictionaryThatRepeatsWords) {
  std::mt19937 rng(11);
  for (int round = 0; round < 50; ++round) {
    BoundedArray<DictEntry> dictionary(1, 12);
    for (int32_t i = 1; i <= 12; ++i) dictionary[i] = {"w" + std::to_string(rng() % 5), 1};
    Brain brain;
    brain.ReplaceTables(dictionary, BoundedArray<int32_t>(1, 1), std::string(kSentenceMark));
    while (true) {
      const literal::LiteralBrain scanned = literal::FromBrain(brain);
      for (int probe = 0; probe < 6; ++probe) {
        const std::string word = "w" + std::to_string(probe);
        int32_t fast = -1, slow = -1;
        ASSERT_EQ(brain.FindWord(word, fast), literal::FindWord(scanned, word, slow)) << word;
        ASSERT_EQ(fast, slow) << word;
      }
      const int32_t count = brain.Dictionary().Count();
      if (count == 1) break;
      brain.MoveLastWordOver(brain.Dictionary().Low() + static_cast<int32_t>(rng() % count));
    }
  }
}
