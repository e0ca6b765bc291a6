/*
 * Checks the table that swaps words for their counterparts (first and second person and the like)
 * and the lookups through it. BuildSwapTable fills the table for brain.LanguageCode. SwapWord
 * replaces a word only when the first matching entry yields a word the dictionary knows. Otherwise
 * the word comes back unchanged.
 */
#include "brain/swapper.h"

#include <gtest/gtest.h>

using namespace boq;

namespace {

// The table is built before the words are appended; the language defaults to code 0.
Brain BrainKnowing(std::initializer_list<const char*> words, int32_t language = 0) {
  Brain brain;
  brain.LanguageCode = language;
  BuildSwapTable(brain);
  for (const char* w : words) brain.AppendWord(w);
  return brain;
}

}  // namespace

TEST(BuildSwapTable, HoldsBothDirectionsOfEveryRow) {
  // Entry counts for language codes 0, 1 and 2; code 2 yields a single entry.
  EXPECT_EQ(BrainKnowing({}, 0).SwapTable().size(), 115u);
  EXPECT_EQ(BrainKnowing({}, 1).SwapTable().size(), 17u);
  EXPECT_EQ(BrainKnowing({}, 2).SwapTable().size(), 1u);
  const Brain brain = BrainKnowing({});
  // Entry 0 holds an empty Word1; entries 1 and 2 hold one pair in both directions.
  EXPECT_EQ(brain.SwapTable()[0].Word1, "");
  EXPECT_EQ(brain.SwapTable()[1].Word1, "s\xEC");
  EXPECT_EQ(brain.SwapTable()[2].Word1, "no");
  EXPECT_EQ(brain.SwapTable()[2].Word2, "s\xEC");
}

TEST(SwapWord, FirstMatchingEntryDecides) {
  struct Case {
    std::string word, expected;
  };
  const Brain brain = BrainKnowing(
      {"tu", "io", "no", "s\xEC", "!", "?", "parlarti", "far\xF2", "aggo", "casa", "dartelo"});
  // Every expected swap target is in this word list; "sono" stays because its counterpart is
  // missing from it.
  const Case cases[] = {
      {"io", "tu"},
      {"tu", "io"},
      {"s\xEC", "no"},
      {"no", "s\xEC"},
      {"?", "!"},
      {"parlarmi", "parlarti"},  // "*armi" before "*mi"
      {"farai", "far\xF2"},      // "*rai" before "*ai"
      {"ai", "aggo"},            // an empty stem
      {"dartelo", "dartelo"},    // "darrmelo" is no known word
      {"casa", "casa"},
      {"Io", "Io"},  // case-sensitive
      {"", ""},
      {"sono", "sono"},  // "sei" is not known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(SwapWord(brain, c.word), c.expected);
  }
}

TEST(SwapWord, EnglishAndUnknownLanguages) {
  const Brain english = BrainKnowing({"i", "you", "me"}, 1);
  // The pairs are not symmetric: "you" goes to "i", but "me" goes to "you".
  EXPECT_EQ(SwapWord(english, "you"), "i");
  EXPECT_EQ(SwapWord(english, "me"), "you");
  const Brain none = BrainKnowing({"tu", "io"}, 2);
  // With code 2, "io" stays unchanged even though "tu" is known.
  EXPECT_EQ(SwapWord(none, "io"), "io");
}
