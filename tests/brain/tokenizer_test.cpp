/*
 * Checks TextToCodeString, which splits a line into words and enters new ones into the brain's
 * dictionary. It returns two bytes per word, or std::nullopt when the dictionary cannot take the
 * whole line. The helpers map a code string back through the dictionary, so the cases can compare
 * words. The tests cover the splitting rules, the order of numbering, hash collisions, capitals
 * and dictionary overflow. A long randomised run compares the result with the literal reference
 * tokenizer.
 */
#include "brain/tokenizer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "headless_display.h"
#include "reference/literal.h"
#include "reference/literal_conversion.h"

using namespace boq;

namespace {

// The words of a CodeString, as the Dictionary holds them.
std::vector<std::string> Words(const Brain& brain, const CodeString& c) {
  // Reads the codes two bytes at a time, decodes each to an index and looks up its word; the
  // string length is assumed to be even.
  std::vector<std::string> words;
  for (size_t p = 0; p < c.size(); p += 2)
    words.push_back(brain.Word(DecodeWordCode(c.substr(p, 2))));
  return words;
}

std::vector<std::string> DictionaryWords(const Brain& brain) {
  std::vector<std::string> words;
  // Lists the entries in index order, as they were entered.
  for (const DictEntry& e : brain.Dictionary().Items()) words.push_back(e.Word);
  return words;
}

}  // namespace

TEST(TextToCodeString, SplitsWordsPunctuationAndGroups) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  // Capitals are lowered and runs of spaces collapse. A mark followed by letters joins them, as in
  // ",come". A split "l'" joins its word. Brackets group words, and an unclosed bracket runs to
  // the end. A quoted phrase becomes one word with a second space after its comma. A word that
  // ends in an apostrophe is dropped, except "po'".
  const Case cases[] = {
      {"ciao, come stai?", {"ciao", ",", "come", "stai", "?"}},
      {"  CIAO   Ciao ", {"ciao", "ciao"}},
      {"un po' di pane", {"un", "po'", "di", "pane"}},
      {"l' amico", {"l'amico"}},
      {"l 'amico", {"l'amico"}},
      {"ciao!!", {"ciao", "!", "!"}},
      {"(a b) c", {"(a b)", "c"}},
      {"(a b", {"(a b"}},
      {"ciao)", {"ciao)"}},
      {"ciao,come", {"ciao", ",come"}},
      {"(a (b) c)", {"(a (b)", "c)"}},
      {"\"a, b\" c", {"\"a,  b\"", "c"}},
      {"va bene perche'", {"va", "bene"}},
      {"perche'", {}},
      {"un po'", {"un", "po'"}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessDisplay display;
    Brain brain;
    // A fresh brain for each case, so the dictionary holds only that case's words.
    const auto codes = TextToCodeString(brain, display, c.text);
    ASSERT_TRUE(codes.has_value());
    EXPECT_EQ(Words(brain, *codes), c.words);
  }
}

TEST(TextToCodeString, NumbersNewWordsInOrderReusingTheEmptyEntry) {
  HeadlessDisplay display;
  Brain brain;
  const auto codes = TextToCodeString(brain, display, "ciao, come stai?");
  ASSERT_TRUE(codes.has_value());
  // Five new words take codes 1 to 5 in the order they first appear.
  EXPECT_EQ(*codes, std::string("\x01\x00\x02\x00\x03\x00\x04\x00\x05\x00", 10));
  EXPECT_EQ(DictionaryWords(brain), (std::vector<std::string>{"ciao", ",", "come", "stai", "?"}));

  // The same text again changes nothing.
  EXPECT_EQ(TextToCodeString(brain, display, "ciao, come stai?"), codes);
  // High() stays at 5: the repeat entered no word.
  EXPECT_EQ(brain.Dictionary().High(), 5);
}

TEST(TextToCodeString, EntersAPunctuationMarkThatStartsAWord) {
  HeadlessDisplay display;
  Brain brain;
  TextToCodeString(brain, display, "ciao,come");
  EXPECT_EQ(DictionaryWords(brain), (std::vector<std::string>{"ciao", ",", ",come"}));
}

// Both words are new in the same line and have the same hash.
TEST(TextToCodeString, NewWordsWithTheSameHashStayApart) {
  // The two words must collide under WordIndex::Hash, or this test checks nothing.
  ASSERT_EQ(WordIndex::Hash("cnvba"), WordIndex::Hash("dmffa"));
  HeadlessDisplay display;
  Brain brain;
  const auto codes = TextToCodeString(brain, display, "cnvba dmffa cnvba dmffa");
  ASSERT_TRUE(codes.has_value());
  EXPECT_EQ(Words(brain, *codes), (std::vector<std::string>{"cnvba", "dmffa", "cnvba", "dmffa"}));
  // Each word is entered once despite the collision, and FindWord below reaches the right one.
  EXPECT_EQ(DictionaryWords(brain), (std::vector<std::string>{"cnvba", "dmffa"}));
  int32_t index = 0;
  ASSERT_TRUE(brain.FindWord("dmffa", index));
  EXPECT_EQ(brain.Word(index), "dmffa");
}

TEST(TextToCodeString, EmptyTextAddsNothing) {
  HeadlessDisplay display;
  Brain brain;
  // A blank line gives an empty code string rather than nullopt, and enters no word.
  EXPECT_EQ(TextToCodeString(brain, display, " "), CodeString());
  EXPECT_TRUE(brain.IsDictionaryEmpty());
  TextToCodeString(brain, display, "va bene perche'");
  int32_t index;
  // The dropped word never reaches the dictionary.
  EXPECT_FALSE(brain.FindWord("perche'", index));
}

TEST(TextToCodeString, LowersWindows1252Capitals) {
  HeadlessDisplay display;
  Brain brain;
  const auto codes = TextToCodeString(brain, display, "\xC8 \x8A\x9F");
  ASSERT_TRUE(codes.has_value());
  // The expected bytes are the lower-case forms of the input's Windows-1252 capitals.
  EXPECT_EQ(Words(brain, *codes), (std::vector<std::string>{"\xE8", "\x9A\xFF"}));
}

TEST(TextToCodeString, RefusesALineThatWouldOverflowTheDictionary) {
  HeadlessDisplay display;
  Brain brain;
  // 32766 words fill indexes 1 to 32766.
  for (int i = 1; i <= 32766; ++i) brain.AppendWord("w" + std::to_string(i));
  const Brain before = brain;

  // Two new words would need index 32768: the whole line is refused.
  EXPECT_EQ(TextToCodeString(brain, display, "w1 nuova altra"), std::nullopt);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Dizionario pieno!");
  EXPECT_EQ(brain.Dictionary(), before.Dictionary());

  // One new word still fits at 32767.
  const auto codes = TextToCodeString(brain, display, "w1 nuova w1");
  ASSERT_TRUE(codes.has_value());
  EXPECT_EQ(DecodeWordCode(codes->substr(2)), 32767);
  // After 32767 is taken, no new word fits at all.
  EXPECT_EQ(TextToCodeString(brain, display, "ancora"), std::nullopt);
}

// Random text over the characters the scan treats apart (spaces, marks,
// brackets, quotes, apostrophes, "po'", capitals), with long words between
// them, against the literal tokenizer, on a Brain and the reference's
// LiteralBrain, which keep every word they enter.
TEST(TextToCodeString, SameCodesAndWordsAsTheLiteralScan) {
  // Space, apostrophe and quote appear more than once so that they come up more often.
  const std::string alphabet = "abpoPO  '''.,!?;:()[]{}\"\"\t\xC0\xE0\x8A";
  // A fixed seed makes any failure repeat.
  std::mt19937 rng(11);
  HeadlessDisplay fast_display, slow_display;
  Brain fast;
  literal::LiteralBrain slow;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const size_t length = rng() % 24;
    for (size_t k = 0; k < length; ++k) text += alphabet[rng() % alphabet.size()];
    if (rng() % 4 == 0) text.insert(rng() % (text.size() + 1), "po'");
    // Long runs of letters, which the scan takes into a word at once.
    if (rng() % 2 == 0) {
      // The explicit length keeps the NUL character in the set.
      const std::string letters("aZq\0\xE0\xC8", 6);
      std::string run(8 + rng() % 34, 'a');
      for (char& c : run) c = letters[rng() % letters.size()];
      text.insert(rng() % (text.size() + 1), run);
    }
    // The optionals are compared whole, so a refusal must match too; the failing text is printed.
    ASSERT_EQ(TextToCodeString(fast, fast_display, text),
              literal::TextToCodeString(slow, slow_display, text))
        << text;
  }
  // After all rounds, both dictionaries hold the same words in the same order.
  EXPECT_EQ(literal::FromBrain(fast).Dictionary, slow.Dictionary);
}
