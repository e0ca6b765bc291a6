/*
 * Tests the Brain's table operations through its public calls: reset, appending sentences and
 * their pointers, getting a sentence back by number, rebuilding pointers, ranking words by weight,
 * the random draws and word lookup after words are taken back. Each test builds a Brain, directly
 * or with MakeBrain, and checks the Dictionary, Vocabulary, SentencePointers and History against
 * values worked out by hand. A HeadlessDisplay records the status texts and messages the calls
 * produce.
 */
#include "brain/brain.h"

#include <gtest/gtest.h>

#include "headless_display.h"
#include "test_codes.h"

using namespace boq;

namespace {

// A brain with the given words (weight 0) and sentences of codes.
Brain MakeBrain(std::initializer_list<const char*> words,
                std::initializer_list<std::string> sentences) {
  Brain brain;
  for (const char* w : words) brain.AppendWord(w);
  for (const std::string& s : sentences) brain.AppendSentence(s);
  return brain;
}

}  // namespace

TEST(ResetBrain, LeavesTheEmptyBrain) {
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = MakeBrain({"ciao", "mondo"}, {Codes({1, 2})});
  // A sentence and a History entry are planted first, so the reset has something to clear.
  brain.History(1)[3] = "xx";
  ResetBrain(brain, display);

  EXPECT_EQ(SentenceCount(brain), 0);
  EXPECT_EQ(brain.Dictionary().Low(), 1);
  EXPECT_EQ(brain.Dictionary().High(), 1);
  EXPECT_TRUE(brain.IsDictionaryEmpty());
  // After reset the pointer table keeps one slot, holding 0.
  EXPECT_EQ(brain.SentencePointers().Count(), 1);
  EXPECT_EQ(brain.SentencePointers()[1], 0);
  EXPECT_EQ(brain.Vocabulary(), kMark);
  for (const auto& list : {brain.History(0), brain.History(1)}) {
    EXPECT_EQ(list.Low(), 1);
    EXPECT_EQ(list.High(), 10);
    for (const auto& entry : list.Items()) EXPECT_TRUE(entry.empty());
  }
  EXPECT_EQ(TopWeightIndex(brain), 1);
  EXPECT_EQ(brain.SwapTable().size(), 115u);
  EXPECT_EQ(display.status_log, (std::vector<std::string>{"Attendere...", "Ok."}));
}

TEST(AppendSentence, ReusesTheResetPointerThenGrows) {
  Brain brain = MakeBrain({"ciao", "mondo"}, {Codes({1, 2})});
  // Each code takes two bytes, and two-byte marks sit before and after every sentence, so the
  // first sentence starts at byte 3 (1-based).
  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({1, 2}) + kMark);
  EXPECT_EQ(brain.SentencePointers().Count(), 1);
  EXPECT_EQ(brain.SentencePointers()[1], 3);
  EXPECT_EQ(SentenceCount(brain), 1);

  brain.AppendSentence(Codes({2}));
  // The new sentence starts after mark (2 bytes), codes 1 and 2 (4 bytes) and mark (2 bytes): 2 +
  // 4 + 2 + 1 = 9.
  EXPECT_EQ(brain.SentencePointers()[2], 9);
  EXPECT_EQ(SentenceCount(brain), 2);
}

TEST(SentenceCount, ASentenceOfCode255CountsOnce) {
  Brain brain;
  // Code 255 is written as 0xFF 0x00, so its 0xFF byte sits next to the marks' 0xFF bytes at an
  // odd offset and must not count as another mark.
  brain.AppendSentence(Codes({255}));
  EXPECT_EQ(SentenceCount(brain), 1);
  HeadlessDisplay display;
  EXPECT_EQ(tkGetSentence(brain, display, 1), Codes({255}));
}

TEST(TkGetSentence, ImpossibleNumbersGiveTheEmptyString) {
  HeadlessDisplay display;
  Brain brain = MakeBrain({"a", "b"}, {Codes({1}), Codes({2, 1})});
  EXPECT_EQ(tkGetSentence(brain, display, 2), Codes({2, 1}));
  // Sentence numbers outside 1..2 are the impossible ones here.
  EXPECT_EQ(tkGetSentence(brain, display, 0), "");
  EXPECT_EQ(tkGetSentence(brain, display, 3), "");
  EXPECT_EQ(display.GetStatus(), "Computing:tkGetSentence()");
}

TEST(RebuildPointers, RecomputesAndShrinks) {
  HeadlessDisplay display;
  Brain brain = MakeBrain({"a", "b", "c"}, {Codes({1, 2}), Codes({3}), Codes({2, 2, 2})});
  BoundedArray<int32_t> wrong(1, 5);
  brain.SetSentencePointers(wrong);
  RebuildPointers(brain, display, 1);
  // The five-slot table is cut to three: 3, then 3 + 4 + 2 = 9, then 9 + 2 + 2 = 13.
  EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 9, 13}));
}

TEST(RebuildPointers, EmptyVocabularyIsRefusedWithAMessage) {
  HeadlessDisplay display;
  Brain brain;
  brain.SetSentencePointer(1, 3);
  RebuildPointers(brain, display, 1);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Vocabolario vuoto!");
  EXPECT_EQ(display.messages[0].icon, MessageIcon::kCritical);
  // A refused rebuild leaves the pointer it found.
  EXPECT_EQ(brain.SentencePointers()[1], 3);
}

TEST(TopWeightIndex, SkipsUnusedWordsAndPrefersTheLowerIndexOnTies) {
  Brain brain = MakeBrain({"a", "b", "c", "d"}, {Codes({2, 3, 4})});
  brain.SetWeight(1, 100);  // heavy, but no sentence uses it
  brain.SetWeight(2, 7);
  brain.SetWeight(3, 9);
  brain.SetWeight(4, 9);
  // Words 3 and 4 tie at weight 9, so the lower index wins.
  EXPECT_EQ(TopWeightIndex(brain), 3);
  for (int i = 1; i <= 4; ++i) brain.SetWeight(i, 0);
  EXPECT_EQ(TopWeightIndex(brain), 4);  // nothing qualifies: the upper bound
}

TEST(RandomDraws, FollowsTheFixedGenerator) {
  RandomDraws draws;
  uint64_t x = 327680;
  for (int i = 0; i < 5; ++i) {
    // Each expected value follows a linear congruential step mod 2^24 from the starting value
    // 327680, divided by 2^24.
    x = (x * 1140671485u + 12820163u) % (1u << 24);
    EXPECT_FLOAT_EQ(draws.Next(), static_cast<float>(x) / 16777216.0f);
  }
  // An injected value is what the next draw returns.
  draws.Inject({0.25f});
  EXPECT_EQ(draws.Next(), 0.25f);
}

// A loaded Dictionary that repeats a word is searched by a scan. Words taken
// back from its top, then room made for many more, must not leave the word
// index naming entries that are gone.
TEST(FindWord, ALoadedDictionaryThatRepeatsAWordFollowsWordsTakenBackAndEntered) {
  Brain brain;
  BoundedArray<DictEntry> dictionary(1, 4);
  dictionary[1] = {"a", 1};
  dictionary[2] = {"b", 1};
  dictionary[3] = {"a", 1};
  dictionary[4] = {"c", 1};
  brain.ReplaceTables(dictionary, BoundedArray<int32_t>(1, 1), std::string(kSentenceMark));
  // "a" sits at both 1 and 3, so lookups go by scan.
  ASSERT_TRUE(brain.HasRepeatedWords());

  // With 4 as the top index, moving the last word over slot 4 takes "c" back, and AppendWord then
  // reuses index 4.
  brain.MoveLastWordOver(4);
  EXPECT_EQ(brain.AppendWord("d"), 4);
  brain.MoveLastWordOver(4);
  brain.ReserveWords(20000);
  EXPECT_EQ(brain.AppendWord("e"), 4);
  int32_t index = 0;
  EXPECT_FALSE(brain.FindWord("c", index));
  EXPECT_FALSE(brain.FindWord("d", index));
  ASSERT_TRUE(brain.FindWord("e", index));
  EXPECT_EQ(index, 4);
  ASSERT_TRUE(brain.FindWord("a", index));
  // Of the two entries holding "a", the lower index is found.
  EXPECT_EQ(index, 1);
}
