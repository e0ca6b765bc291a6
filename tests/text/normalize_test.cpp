/*
 * Runs Normalize in place on a copy of each raw line and compares the result with the expected
 * house-style text. The cases show that a line with no closing punctuation ends in ". ", even when
 * it is empty or holds only spaces.
 */
#include "text/normalize.h"

#include <gtest/gtest.h>

#include <string>

using namespace boq;

TEST(Normalize, PutsTextIntoHouseStyle) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"ciao , come stai ?", "Ciao, come stai?"},
      {"perche' no", "Perch\xE8 no. "},
      {"c'e' nessuno ?", "C'\xE8 nessuno?"},
      {"C'E' NESSUNO?", "C'e' nessuno?"},
      {"ciao. come va", "Ciao. Come va. "},
      {"3 mele", "3 Mele. "},
      {"\xE0ncora", "\xC0ncora. "},
      {"un po' di pane", "Un po'  di pane. "},
      {"un p\xF2 di pane", "Un po'  di pane. "},
      {"l ' amico", "L' amico. "},
      {"ciao . . .", "Ciao..."},
      {"no ! !", "No!!"},
      {"", ". "},
      {"    ", ". "},
      {"ok!", "Ok!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Normalize(text);
    EXPECT_EQ(text, c.expected);
  }
}
