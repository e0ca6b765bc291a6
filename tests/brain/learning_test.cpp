/*
 * Exercises learning on a Brain: LearnLine turns a line into codes, adds it as a sentence when it
 * is new, records it in slot 10 of History(1), shifting the older entry to slot 9, and raises the
 * weights of its words. Increase and Decrease change one weight and report through the display,
 * which also answers questions from a queue. Each test starts from ResetBrain with a
 * HeadlessDisplay recording status, messages and answers. A known line raises weights without
 * adding a sentence, a line with an overlong word is refused whole, and a full vocabulary refuses
 * only new sentences.
 */
#include "brain/learning.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "brain/tokenizer.h"
#include "headless_display.h"
#include "test_codes.h"

using namespace boq;

namespace {

Brain ResetOne(HeadlessDisplay& display) {
  Brain brain;
  ResetBrain(brain, display);
  return brain;
}

// An unknown word records a test failure but still reads a weight, so one missing word does not
// stop the rest of the test.
int32_t WeightOf(const Brain& brain, const char* word) {
  int32_t index = 0;
  if (!brain.FindWord(word, index)) ADD_FAILURE() << "unknown word " << word;
  return brain.Weight(index);
}

bool Logged(const HeadlessDisplay& display, const std::string& text) {
  return std::find(display.status_log.begin(), display.status_log.end(), text) !=
         display.status_log.end();
}

}  // namespace

TEST(LearnLine, NewLineBecomesASentenceAndItsWordsWeighOne) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  // The line splits into ciao, the comma, come, stai and the question mark, taking codes 1 to 5 in
  // order of appearance.
  ASSERT_TRUE(LearnLine(brain, display, "ciao, come stai?"));

  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({1, 2, 3, 4, 5}) + kMark);
  EXPECT_EQ(brain.SentencePointers().Items(), std::vector<int32_t>{3});
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(brain.Weight(i), 1) << brain.Word(i);
  EXPECT_EQ(brain.History(1)[10], Codes({1, 2, 3, 4, 5}));
  EXPECT_EQ(display.GetStatus(), "Adding:\" ciao, come stai?\"");
}

TEST(LearnLine, KnownLineRaisesWeightsButAddsNothing) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "ciao, come stai?");
  const std::string vocabulary = brain.Vocabulary();
  // The second learning finds the line already present: nothing is appended, both history slots 9
  // and 10 hold it, and weights grow again.
  LearnLine(brain, display, "ciao, come stai?");

  EXPECT_EQ(display.GetStatus(), "Frase gi\xE0 presente!");
  EXPECT_EQ(brain.Vocabulary(), vocabulary);
  EXPECT_EQ(brain.SentencePointers().Items(), std::vector<int32_t>{3});
  // Each word goes from 1 to 6 and each punctuation mark from 1 to 3.
  EXPECT_EQ(WeightOf(brain, "ciao"), 6);
  EXPECT_EQ(WeightOf(brain, "come"), 6);
  EXPECT_EQ(WeightOf(brain, "stai"), 6);
  EXPECT_EQ(WeightOf(brain, ","), 3);
  EXPECT_EQ(WeightOf(brain, "?"), 3);
  EXPECT_EQ(brain.History(1)[9], Codes({1, 2, 3, 4, 5}));
  EXPECT_EQ(brain.History(1)[10], Codes({1, 2, 3, 4, 5}));
}

TEST(LearnLine, EmptyLineIsRecordedButNotAdded) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "ciao");
  brain.History(1)[10] = Codes({1});
  // An empty line still returns true and pushes the history along, yet no sentence is added.
  ASSERT_TRUE(LearnLine(brain, display, ""));
  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({1}) + kMark);
  EXPECT_EQ(brain.SentencePointers().Items(), std::vector<int32_t>{3});
  EXPECT_EQ(brain.History(1)[9], Codes({1}));
  EXPECT_EQ(brain.History(1)[10], "");
}

// A sentence of millions of words shows only its beginning in the status
// line, which ends in "\x85" when it is cut.
TEST(LearnLine, StatusShowsTheFirstTenThousandWordsOfASentence) {
  // At 10000 words every word is shown, each with a space before it; with one more, the same 10000
  // are followed by the cut marker.
  for (const int words : {10000, 10001}) {
    SCOPED_TRACE(words);
    HeadlessDisplay display;
    Brain brain = ResetOne(display);
    std::string line, shown = "Adding:\"";
    for (int i = 0; i < words; ++i) line += "a ";
    for (int i = 0; i < 10000; ++i) shown += " a";
    shown += words > 10000 ? "\x85\"" : "\"";
    ASSERT_TRUE(LearnLine(brain, display, line));
    EXPECT_EQ(display.GetStatus(), shown);
  }
}

// A word longer than a vocabulary file can hold would make the brain
// unsaveable: the whole line is refused, whatever makes the word so long.
TEST(LearnLine, LineWithAWordTooLongForAFileIsRefusedWhole) {
  struct Case {
    const char* name;
    std::string line;
  };
  // Each line holds a run kept as one word longer than kMaxWordLength: the bracketed group is one
  // word with its inner space, and 100000 apostrophes join l and altro.
  const Case cases[] = {
      {"one unbroken run", "ciao " + std::string(kMaxWordLength + 1, 'a') + " mondo"},
      {"a bracketed group", "ciao (" + std::string(kMaxWordLength / 2, 'b') + " " +
                                std::string(kMaxWordLength / 2, 'c') + ")"},
      {"punctuation inside brackets", "(" + std::string(kMaxWordLength / 2 + 1, ',') + ")"},
      {"apostrophes", "ciao l" + std::string(100000, '\'') + "altro"},
      {"after new words, which go again", "nuove parole " + std::string(kMaxWordLength + 1, 'd')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDisplay display;
    Brain brain = ResetOne(display);
    ASSERT_TRUE(LearnLine(brain, display, "ciao a tutti."));
    // The copy lets the test check dictionary, vocabulary, pointers and history are unchanged,
    // even in the last case where nuove and parole would have been new words.
    const Brain before = brain;
    display.messages.clear();

    LineRefusal refusal = LineRefusal::kNone;
    EXPECT_FALSE(LearnLine(brain, display, c.line, &refusal));
    EXPECT_EQ(refusal, LineRefusal::kWordTooLong);
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, "Parola troppo lunga!");
    EXPECT_EQ(display.messages[0].title, "BOQ");
    EXPECT_EQ(brain.Dictionary(), before.Dictionary());
    EXPECT_EQ(brain.Vocabulary(), before.Vocabulary());
    EXPECT_EQ(brain.SentencePointers(), before.SentencePointers());
    EXPECT_EQ(brain.History(1), before.History(1));
  }
}

TEST(LearnLine, WordAsLongAsAFileHoldsIsLearned) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  // Exactly kMaxWordLength is accepted, one below the refused length.
  const std::string word(kMaxWordLength, 'a');
  ASSERT_TRUE(LearnLine(brain, display, "ciao " + word));
  EXPECT_TRUE(display.messages.empty());
  EXPECT_EQ(brain.Word(2), word);
}

TEST(AddSentence, SecondSentenceAddsAPointer) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "ciao");
  LearnLine(brain, display, "buona sera");
  // The second sentence starts at 7: mark, code 1 and mark take bytes 1 to 6.
  EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({1}) + kMark + Codes({2, 3}) + kMark);
}

TEST(Increase, FourLetterWordGrowsByFiveTimesPlusOne) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  // Each learning multiplies by five and adds one: 1, then 1*5+1 = 6, 6*5+1 = 31, and so on up to
  // 3906.
  const std::vector<int32_t> expected = {1, 6, 31, 156, 781, 3906};
  for (int32_t weight : expected) {
    LearnLine(brain, display, "casa");
    EXPECT_EQ(WeightOf(brain, "casa"), weight);
  }
}

TEST(Increase, StatusNamesTheWordWhateverItsLength) {
  for (const std::string& word : std::vector<std::string>{
           "a", "abcdefghijklmno", "abcdefghijklmnop", "abcdefghijklmnopq", std::string(40, 'z')}) {
    HeadlessDisplay display;
    Brain brain = ResetOne(display);
    display.keep_status_log = true;
    LearnLine(brain, display, word);
    EXPECT_TRUE(Logged(display, "Increasing(\"" + word + "\")...")) << word;
  }
}

TEST(Increase, PastThirtyTwoBitsRestartsFromOne) {
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "casa");
  brain.SetWeight(1, 429496729);  // * 5 + 1 = 2147483646 still fits
  Increase(brain, display, 1);
  EXPECT_EQ(brain.Weight(1), 2147483646);
  EXPECT_FALSE(Logged(display, "Ouch!"));
  // 429496730 * 5 + 1 = 2147483651 exceeds the int32 maximum 2147483647, so the weight restarts
  // and ends at 6, one growth from 1, with "Ouch!" logged.
  brain.SetWeight(1, 429496730);
  Increase(brain, display, 1);
  EXPECT_EQ(brain.Weight(1), 6);
  EXPECT_TRUE(Logged(display, "Ouch!"));
}

TEST(Increase, WeightGoesToTheOtherPersonWhenItIsKnown) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "io");  // "tu" unknown: "io" itself gains
  EXPECT_EQ(WeightOf(brain, "io"), 1);
  LearnLine(brain, display, "tu");  // "io" is known now
  EXPECT_EQ(WeightOf(brain, "io"), 4);
  EXPECT_EQ(WeightOf(brain, "tu"), 0);
  // In "io e te", io passes its gain to the known tu, so io stays at 4.
  LearnLine(brain, display, "io e te");
  EXPECT_EQ(WeightOf(brain, "tu"), 1);
  EXPECT_EQ(WeightOf(brain, "io"), 4);
  EXPECT_EQ(WeightOf(brain, "te"), 1);  // "me" unknown
}

TEST(Increase, WordTheTokenizerMakesNothingOfRaisesItself) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  const int32_t w = brain.AppendWord("perche'");  // as an import stores "perche'."
  brain.AppendSentence(Codes({w}));
  // A code whose word the tokenizer cannot rebuild as one word still raises that word itself,
  // without any message.
  Increase(brain, display, static_cast<WordCode>(w));
  EXPECT_EQ(brain.Weight(w), 1);
  EXPECT_TRUE(display.messages.empty());
}

TEST(Increase, CodeZeroAndDecreaseOfTheMarkDoNothing) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "ciao");
  display.SetStatus("prima");
  // Code 0 and the sentence mark code are passed over without touching weights or the status.
  Increase(brain, display, 0);
  Decrease(brain, display, kSentenceMarkCode);
  EXPECT_EQ(brain.Weight(1), 1);
  EXPECT_EQ(display.GetStatus(), "prima");
}

TEST(Increase, CodeOutsideTheDictionaryAsksAndNeverRetriesForEver) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "ciao");
  // Twenty Retry answers are queued, yet at most four messages appear, so retrying stops on its
  // own and the weight of word 1 is untouched.
  display.answers.assign(20, MessageResult::kRetry);
  Increase(brain, display, 7);
  ASSERT_FALSE(display.messages.empty());
  EXPECT_LE(display.messages.size(), 4u);
  EXPECT_EQ(display.messages[0].text, "Increase: Error 9\n(Indice non compreso nell'intervallo)");
  EXPECT_EQ(display.messages[0].buttons, MessageButtons::kAbortRetryIgnore);
  EXPECT_EQ(display.messages[0].icon, MessageIcon::kCritical);
  EXPECT_EQ(display.GetStatus(), "Ouch!");
  EXPECT_EQ(brain.Weight(1), 1);
}

TEST(Decrease, NearestIntegerOfRootPlusOne) {
  struct Case {
    int32_t weight, expected;
  };
  // Worked: 7 has root 2.65, nearest 3, plus one gives 4; 30 gives 5.48, then 5, then 6; 31 gives
  // 5.57, then 6, then 7; the int32 maximum gives 46340.95, then 46341, then 46342.
  const Case cases[] = {{0, 1},
                        {1, 2},
                        {2, 2},
                        {3, 3},
                        {4, 3},
                        {5, 3},
                        {6, 3},
                        {7, 4},
                        {8, 4},
                        {9, 4},
                        {100, 11},
                        {1000, 33},
                        {6, 3},
                        {30, 6},
                        {31, 7},
                        {42, 7},
                        {2147483647, 46342}};
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "ciao");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    brain.SetWeight(1, c.weight);
    Decrease(brain, display, 1);
    EXPECT_EQ(brain.Weight(1), c.expected);
  }
  EXPECT_EQ(display.GetStatus(), "Decreasing(\"ciao\")...");
}

TEST(Decrease, FailuresGoToTheCaller) {
  HeadlessDisplay display;
  Brain brain = ResetOne(display);
  LearnLine(brain, display, "ciao");
  // Code 2 lies outside the one-word dictionary and surfaces as std::out_of_range; a negative
  // weight throws std::invalid_argument and stays at -4.
  EXPECT_THROW(Decrease(brain, display, 2), std::out_of_range);
  brain.SetWeight(1, -4);
  EXPECT_THROW(Decrease(brain, display, 1), std::invalid_argument);
  EXPECT_EQ(brain.Weight(1), -4);
}

class FullVocabulary : public ::testing::Test {
 protected:
  // Fills the vocabulary to kMaxSentences with one learned "ciao" plus appended sentences of codes
  // 1, 1, and sets history slot 10 so a refused line can be seen not to touch it.
  void SetUp() override {
    brain_ = ResetOne(display_);
    LearnLine(brain_, display_, "ciao");
    for (int32_t i = 1; i < kMaxSentences; ++i) brain_.AppendSentence(Codes({1, 1}));
    ASSERT_EQ(SentenceCount(brain_), kMaxSentences);
    brain_.History(1)[10] = "prima";
  }
  HeadlessDisplay display_;
  Brain brain_;
};

TEST_F(FullVocabulary, NewSentenceIsRefusedAndChangesNothing) {
  const Brain before = brain_;
  // A new sentence needs room, so the line is refused with one message and no change to
  // dictionary, vocabulary, pointers or history.
  EXPECT_FALSE(LearnLine(brain_, display_, "ciao mondo"));
  ASSERT_EQ(display_.messages.size(), 1u);
  EXPECT_EQ(display_.messages[0].text, "Vocabolario pieno!");
  EXPECT_EQ(brain_.Dictionary(), before.Dictionary());
  EXPECT_EQ(brain_.Vocabulary(), before.Vocabulary());
  EXPECT_EQ(brain_.SentencePointers(), before.SentencePointers());
  EXPECT_EQ(brain_.History(1), before.History(1));

  // AddSentence on its own is refused too, and refusal leaves the weight of ciao at 1.
  EXPECT_FALSE(AddSentence(brain_, display_, Codes({1, 1, 1})));
  EXPECT_EQ(brain_.Weight(1), 1);
}

TEST_F(FullVocabulary, KnownSentenceIsStillLearned) {
  // A line already present needs no room, so it is still learned: ciao rises from 1 to 6 and the
  // line is recorded in history.
  EXPECT_TRUE(LearnLine(brain_, display_, "ciao"));
  EXPECT_TRUE(display_.messages.empty());
  EXPECT_EQ(brain_.Weight(1), 6);
  EXPECT_EQ(display_.GetStatus(), "Frase gi\xE0 presente!");
  EXPECT_EQ(brain_.History(1)[10], Codes({1}));
}
