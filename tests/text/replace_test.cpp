/*
 * Tests the in-place replacement helpers. Fixed cases show three things: ReplaceAll goes on over
 * occurrences that its own replacements form, ReplaceMarked replaces each original occurrence
 * once, and RemoveSpaceBefore removes a whole run of spaces. Two randomized tests compare the real
 * functions with plain reference forms, built here, that search again from the start after every
 * replacement.
 */
#include "text/replace.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

using namespace boq;

TEST(ReplaceAll, ReplacesOccurrencesFormedByReplacing) {
  struct Case {
    std::string text, find, replacement, expected;
  };
  // In "a   b", replacing the first two spaces leaves two, which are replaced again. In "^^^^^",
  // the first "^^^" becomes "ab" and the two marks left are too short to match.
  const Case cases[] = {
      {"a   b", "  ", " ", "a b"},
      {"ciao  .", " .", ".", "ciao."},
      {"xx", "y", "z", "xx"},
      {"^^^^^", "^^^", "ab", "ab^^"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    ReplaceAll(text, c.find, c.replacement);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(ReplaceMarked, ReplacesEachOccurrenceOnceEvenWhenTheReplacementHoldsIt) {
  std::string text = "un po' di po'";
  // The replacement holds the search text, so searching again from the start would never finish;
  // each "po'" gains exactly one space.
  ReplaceMarked(text, "po'", "po' ");
  EXPECT_EQ(text, "un po'  di po' ");

  std::string untouched = "a ^^^ b";
  ReplaceMarked(untouched, "x", "y");
  EXPECT_EQ(untouched, "a ^^^ b");
}

TEST(RemoveSpaceBefore, RemovesAWholeRunOfSpaces) {
  std::string text = "ciao  .";
  RemoveSpaceBefore(text, '.');
  EXPECT_EQ(text, "ciao.");
}

namespace {

// The plain form: search from the start again after every replacement. False
// when it has not finished after max_steps replacements.
bool PlainReplaceAll(std::string& text, const std::string& find, const std::string& replacement,
                     int max_steps) {
  // Each step searches from position 0 again, so text formed by a replacement and its neighbours
  // is seen by the next search; max_steps bounds cases that keep forming new matches.
  for (int step = 0; step < max_steps; ++step) {
    const size_t p = text.find(find);
    if (p == std::string::npos) return true;
    text = text.substr(0, p) + replacement + text.substr(p + find.size());
  }
  return false;
}

std::string RandomText(std::mt19937& rng, std::string_view alphabet, size_t max_size) {
  // The length is drawn first, from 0 to max_size inclusive, so an empty string can come out;
  // callers skip an empty find.
  std::string s(rng() % (max_size + 1), ' ');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

}  // namespace

// Over many small alphabets, where occurrences overlap and replacements form
// new ones with what stands beside them, the one-pass form gives what the
// plain form gives.
TEST(ReplaceAll, GivesWhatTheRepeatedSearchFromTheStartGives) {
  std::mt19937 rng(18);
  int compared = 0;
  for (int round = 0; round < 100000; ++round) {
    const std::string_view alphabet = round % 3 == 0 ? "ab" : round % 3 == 1 ? "ab " : "a^b.";
    const std::string find = RandomText(rng, alphabet, 4);
    if (find.empty()) continue;
    const std::string replacement = RandomText(rng, alphabet, 5);
    // A replacement that holds the find string would make the plain form run forever, so such
    // rounds are skipped.
    if (replacement.find(find) != std::string::npos) continue;
    const std::string text = RandomText(rng, alphabet, 24);
    std::string expected = text;
    // Rounds that the plain form has not finished within 300 replacements are not compared.
    if (!PlainReplaceAll(expected, find, replacement, 300)) continue;
    std::string actual = text;
    ReplaceAll(actual, find, replacement);
    ASSERT_EQ(actual, expected) << "text \"" << text << "\" find \"" << find << "\" replacement \""
                                << replacement << "\"";
    ++compared;
  }
  // More than half of the 100000 rounds must survive the skips, so the test cannot pass by
  // comparing almost nothing.
  EXPECT_GT(compared, 50000);
}

TEST(ReplaceMarked, GivesWhatTheTwoPlainPassesGive) {
  std::mt19937 rng(1812);
  for (int round = 0; round < 50000; ++round) {
    const std::string find = RandomText(rng, "ao' ", 3);
    if (find.empty()) continue;
    const std::string replacement = RandomText(rng, "ao' ", 4);
    const std::string text = RandomText(rng, "ao' ^", 30);
    std::string expected = text;
    // The two-pass reference applies only when find occurs; otherwise the text must come out
    // unchanged, as "a ^^^ b" does above.
    if (expected.find(find) != std::string::npos) {
      // find is drawn without '^', so turning it into "^^^" can never form a new occurrence and
      // the first pass always finishes. The second pass also replaces any "^^^" already in the
      // text, which ReplaceMarked must match.
      ASSERT_TRUE(PlainReplaceAll(expected, find, "^^^", 10000));
      if (!PlainReplaceAll(expected, "^^^", replacement, 10000)) continue;
    }
    std::string actual = text;
    ReplaceMarked(actual, find, replacement);
    ASSERT_EQ(actual, expected) << "text \"" << text << "\" find \"" << find << "\" replacement \""
                                << replacement << "\"";
  }
}
