#include "text/replace.h"

#include <gtest/gtest.h>

#include <string>

using namespace boq;

TEST(ReplaceAll, ReplacesOccurrencesFormedByReplacing) {
  struct Case {
    std::string text, find, replacement, expected;
  };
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
