#include "text/normalize.h"

#include <gtest/gtest.h>

#include "brain/headless_display.h"
#include "text/tokenizer.h"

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
  HeadlessDisplay display;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    Normalize(display, text);
    EXPECT_EQ(text, c.expected);
  }
  EXPECT_EQ(display.GetStatus(), "Computing:Normalize()");
}

TEST(CodeStringToText, GluesPunctuationAndBreaksLinesAtMarks) {
  HeadlessDisplay display;
  Brain brain;
  const CodeString first = *TextToCodeString(brain, display, "ciao, come stai?");
  const CodeString second = *TextToCodeString(brain, display, "bene!");
  EXPECT_EQ(CodeStringToText(brain, first), " ciao, come stai?");
  EXPECT_EQ(CodeStringToText(brain, first + std::string(kSentenceMark) + second),
            " ciao, come stai?\n bene!");
  EXPECT_EQ(CodeStringToText(brain, ""), "");

  std::string text = CodeStringToText(brain, first);
  Normalize(display, text);
  EXPECT_EQ(text, "Ciao, come stai?");
}

TEST(SentenceText, OutOfRangeNumbersGiveAFullStop) {
  HeadlessDisplay display;
  Brain brain;
  brain.AppendSentence(*TextToCodeString(brain, display, "come va"));
  EXPECT_EQ(SentenceText(brain, display, 1), "Come va. ");
  EXPECT_EQ(SentenceText(brain, display, 0), ". ");
  EXPECT_EQ(SentenceText(brain, display, 2), ". ");
}
