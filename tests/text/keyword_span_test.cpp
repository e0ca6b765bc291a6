#include "text/keyword_span.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace boq;

TEST(KeywordSpans, FindsWholeWordsWhateverTheirCase) {
  struct Case {
    std::string text, word;
    std::vector<TextSpan> spans;
  };
  const Case cases[] = {
      {"Ciao ciao CIAO", "ciao", {{0, 4}, {5, 9}, {10, 14}}},
      {"La CITT\xC0 e la citt\xE0", "Citt\xE0", {{3, 8}, {14, 19}}},
      {"\x8CUVRE \x9Cuvre", "\x9Cuvre", {{0, 5}, {6, 11}}},
      // Inside a longer word: letters, accented letters and digits hold on.
      {"Io sono qui, no?", "no", {{13, 15}}},
      {"una casa a Roma", "a", {{9, 10}}},
      {"Ciaone", "ciao", {}},
      {"perch\xE9 no", "perch", {}},
      {"\xE0"
       "ncora",
       "ncora",
       {}},
      {"anno 2024a", "2024", {}},
      // Apostrophes, punctuation and signs are not letters.
      {"l'amico", "amico", {{2, 7}}},
      {"Bene, grazie.", "bene", {{0, 4}}},
      {"x\xD7y", "x", {{0, 1}}},
      // A side of the word that is not a letter needs no neighbour.
      {"Come stai?", "?", {{9, 10}}},
      {"un po' di pane", "po'", {{3, 6}}},
      {"???", "??", {{0, 2}, {1, 3}}},
      {"ciao", "", {}},
      {"ci", "ciao", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.word);
    EXPECT_EQ(KeywordSpans(c.text, c.word), c.spans);
  }
}
