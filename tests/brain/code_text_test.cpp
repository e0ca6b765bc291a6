/*
 * Tests the turns between text and code strings. Normalize capitalises and pulls punctuation onto
 * the word before it. CodeStringToText gives each word a leading space, glues marks to the word
 * before them and breaks the line at each sentence mark. SentenceText falls back to a bare full
 * stop for a sentence number out of range.
 */
#include "brain/code_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brain/tokenizer.h"
#include "headless_display.h"

using namespace boq;

TEST(Normalize, AnnouncesItselfOnTheStatusLine) {
  HeadlessDisplay display;
  std::string text = "ciao , come stai ?";
  Normalize(display, text);
  EXPECT_EQ(text, "Ciao, come stai?");
  EXPECT_EQ(display.GetStatus(), "Computing:Normalize()");
}

TEST(CodeStringToText, GluesPunctuationAndBreaksLinesAtMarks) {
  HeadlessDisplay display;
  Brain brain;
  // The codes must name Dictionary entries, which tokenizing these lines enters in the same brain.
  const CodeString first = *TextToCodeString(brain, display, "ciao, come stai?");
  const CodeString second = *TextToCodeString(brain, display, "bene!");
  // Words get a leading space; "," and "?" lose theirs and join the word before.
  EXPECT_EQ(CodeStringToText(brain, first), " ciao, come stai?");
  EXPECT_EQ(CodeStringToText(brain, first + std::string(kSentenceMark) + second),
            " ciao, come stai?\n bene!");
  EXPECT_EQ(CodeStringToText(brain, ""), "");

  // Normalize turns the rendered text back into the typed form: no leading space, first letter
  // capital.
  std::string text = CodeStringToText(brain, first);
  Normalize(display, text);
  EXPECT_EQ(text, "Ciao, come stai?");
}

// Words of up to 16 characters are tested and copied as one block; a space
// or a mark anywhere in the block, and words just past it, take the long way.
TEST(CodeStringToText, WordsAroundSixteenCharacters) {
  struct Case {
    std::string word, text;
  };
  // The cases cover words just at and just past 16 characters, high-byte accented letters, a space
  // before a mark inside the word, a leading mark and a digit; a space before a mark is dropped
  // and a leading mark takes no space.
  const std::vector<Case> cases = {
      {"", " "},
      {"abcdefghijklmnop", " abcdefghijklmnop"},
      {"abcdefghijklmnopq", " abcdefghijklmnopq"},
      {"\xE0\xE8\xEC\xF2\xF9\xC8", " \xE0\xE8\xEC\xF2\xF9\xC8"},
      {"abc ,def", " abc,def"},
      {"abcdefgh ,ijklmn", " abcdefgh,ijklmn"},
      {"abcdefghijklmn .", " abcdefghijklmn."},
      {"abcdefghijklmno .", " abcdefghijklmno."},
      {",abcdefghijklmno", ",abcdefghijklmno"},
      {"abcdefg1", " abcdefg1"},
  };
  for (const Case& c : cases) {
    Brain brain;
    HeadlessDisplay display;
    const CodeString ciao = *TextToCodeString(brain, display, "ciao");
    // AppendWord enters the word as it stands, so spaces and marks stay inside one Dictionary
    // entry.
    const CodeString code = EncodeWordCode(NarrowToWordCode(brain.AppendWord(c.word)));
    EXPECT_EQ(CodeStringToText(brain, code), c.text) << c.word;
    // After another word, whose trailing space a leading mark takes away.
    EXPECT_EQ(CodeStringToText(brain, ciao + code), " ciao" + c.text) << c.word;
  }
}

TEST(SentenceText, OutOfRangeNumbersGiveAFullStop) {
  HeadlessDisplay display;
  Brain brain;
  brain.AppendSentence(*TextToCodeString(brain, display, "come va"));
  // Sentence 1 comes back capitalised and closed with ". "; numbers 0 and 2 lie outside 1..1.
  EXPECT_EQ(SentenceText(brain, display, 1), "Come va. ");
  EXPECT_EQ(SentenceText(brain, display, 0), ". ");
  EXPECT_EQ(SentenceText(brain, display, 2), ". ");
}
