/*
 * Exercises the forgetting operations on a Brain: deleting words and sentences, finding sentences,
 * counting a code's occurrences, and destroying every sentence that holds a word. Brains are built
 * either by learning lines through a HeadlessDisplay, which records status, messages, beeps and a
 * busy counter, or by appending numbered words and raw code sentences directly. Texts turns every
 * sentence back into text so a test can compare what a brain reads before and after a change.
 * Several tests place codes whose bytes, read across the border of two neighbours, spell another
 * code, to check that searches and rewrites step one whole code at a time.
 */
#include "brain/forgetting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "brain/code_text.h"
#include "brain/learning.h"
#include "brain/tokenizer.h"
#include "headless_display.h"
#include "test_codes.h"

using namespace boq;

namespace {

// Starts from ResetBrain and learns each line in order, so codes follow first appearance: "ciao
// come stai" gives ciao 1, come 2, stai 3.
Brain Learned(HeadlessDisplay& display, std::initializer_list<const char*> lines) {
  Brain brain;
  ResetBrain(brain, display);
  for (const char* line : lines) LearnLine(brain, display, line);
  return brain;
}

// Words "w1" to "wN", and sentences of codes.
Brain Numbered(int words, std::initializer_list<std::string> sentences) {
  Brain brain;
  for (int i = 1; i <= words; ++i) brain.AppendWord("w" + std::to_string(i));
  for (const std::string& s : sentences) brain.AppendSentence(s);
  return brain;
}

// Reads sentences 1 to SentenceCount through tkGetSentence with a display of its own, so the
// caller's display gains no statuses or messages from the reading.
std::vector<std::string> Texts(const Brain& brain) {
  std::vector<std::string> texts;
  HeadlessDisplay display;
  for (int i = 1; i <= SentenceCount(brain); ++i) {
    texts.push_back(
        CodeStringToText(brain, tkGetSentence(brain, display, static_cast<int16_t>(i))));
  }
  return texts;
}

}  // namespace

// Deleting code 1 of three moves the word with the highest code, "stai", into the freed code, so
// High drops from 3 to 2 while Low stays 1. The sentence is deleted first because a word still in
// use is refused.
TEST(DeleteWord, LastWordTakesTheFreedCode) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"ciao come stai"});
  DeleteSentence(brain, display, 1);
  ASSERT_TRUE(DeleteWord(brain, display, 1));
  EXPECT_EQ(brain.Dictionary().Low(), 1);
  EXPECT_EQ(brain.Dictionary().High(), 2);
  EXPECT_EQ(brain.Word(1), "stai");
  EXPECT_EQ(brain.Word(2), "come");
  EXPECT_EQ(display.GetStatus(), "Cancello [ciao] dall'elenco delle parole.");
}

TEST(DeleteWord, SentencesOfTheMovedWordReadTheSame) {
  // Code 256 is the bytes 00 01; the codes 5 and 1 side by side spell them
  // across their border, which is no use of word 256.
  Brain brain = Numbered(256, {Codes({5, 1}), Codes({256, 2}), Codes({3, 256, 256})});
  const std::vector<std::string> before = Texts(brain);
  HeadlessDisplay display;
  // Word 7 appears in no sentence, so deletion goes ahead; word 256 takes code 7 and each aligned
  // 256 in the vocabulary becomes 7, while the 5, 1 pair in sentence 1 stays as it was.
  ASSERT_TRUE(DeleteWord(brain, display, 7));
  EXPECT_EQ(brain.Dictionary().High(), 255);
  EXPECT_EQ(brain.Word(7), "w256");
  EXPECT_EQ(Texts(brain), before);
  EXPECT_EQ(brain.Vocabulary(),
            kMark + Codes({5, 1}) + kMark + Codes({7, 2}) + kMark + Codes({3, 7, 7}) + kMark);
}

TEST(DeleteWord, WordInUseIsRefused) {
  HeadlessDisplay display;
  // "ciao" occurs once in the first line, once in the second and twice in the third, which is the
  // 4 the refusal message counts.
  Brain brain = Learned(display, {"ciao", "ciao mondo", "mondo ciao ciao"});
  const auto dictionary = brain.Dictionary();
  EXPECT_FALSE(DeleteWord(brain, display, 1));
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text,
            "Non posso cancellare \"ciao\", ricorre 4 volte nel vocabolario!");
  EXPECT_EQ(display.messages[0].icon, MessageIcon::kCritical);
  EXPECT_EQ(display.beeps, 1);
  EXPECT_EQ(brain.Dictionary(), dictionary);
}

TEST(DeleteWord, OnlyEntryLeavesTheEmptyDictionary) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"ciao"});
  // The sentence goes first so the word has no occurrences left and deletion is allowed.
  DeleteSentence(brain, display, 1);
  ASSERT_TRUE(DeleteWord(brain, display, 1));
  EXPECT_TRUE(brain.IsDictionaryEmpty());
  EXPECT_EQ(brain.Dictionary().Low(), 1);
  // After the dictionary is emptied, Low is still 1, so the next learned word is handed code 1
  // again.
  LearnLine(brain, display, "di nuovo");
  EXPECT_EQ(brain.Word(1), "di");
}

TEST(DeleteSentence, RemovesTheSentenceAndOneMark) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"uno", "due tre", "quattro"});
  DeleteSentence(brain, display, 2);
  // Pointers are byte offsets from 1 with two-byte codes and marks: before, "uno" sat at 3, "due
  // tre" at 7 and "quattro" at 13; after the deletion "quattro" starts at 7.
  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({1}) + kMark + Codes({4}) + kMark);
  EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(brain.Word(2), "due");  // words stay until the next compaction
}

TEST(DeleteSentence, StatusNamesTheSentence) {
  HeadlessDisplay display;
  // The status naming the sentence need not be the last one shown, so every status is logged and
  // searched.
  display.keep_status_log = true;
  Brain brain = Learned(display, {"ciao, come stai?"});
  DeleteSentence(brain, display, 1);
  EXPECT_NE(std::find(display.status_log.begin(), display.status_log.end(),
                      "Eliminazione:Ciao, come stai?"),
            display.status_log.end());
}

TEST(DeleteSentence, LeavesCodesThatSpellTheReplaceMarkerAlone) {
  // Word 24158 is the bytes 5E 5E: two of them spell "^^^^".
  Brain brain = Numbered(24158, {Codes({24158, 24158}), Codes({1}), Codes({24158, 2})});
  HeadlessDisplay display;
  DeleteSentence(brain, display, 2);
  // The pair of 24158 codes must not be taken for the replace marker, so sentence 1 and sentence 3
  // survive unchanged and sentence 3 now starts at 9, that is 3 plus four bytes of codes plus a
  // two-byte mark.
  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({24158, 24158}) + kMark + Codes({24158, 2}) + kMark);
  EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 9}));
}

TEST(DeleteSentence, LastSentenceLeavesTheEmptyVocabularyAndLearningGoesOn) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"ciao"});
  DeleteSentence(brain, display, 1);
  // One pointer, 3, stays although no sentence is left, and learning afterwards reuses it instead
  // of adding a second.
  EXPECT_EQ(brain.Vocabulary(), kMark);
  EXPECT_EQ(brain.SentencePointers().Items(), std::vector<int32_t>{3});
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Vocabolario vuoto!");

  // The new sentence is sentence 1 again, with one pointer.
  LearnLine(brain, display, "ciao");
  EXPECT_EQ(brain.SentencePointers().Items(), std::vector<int32_t>{3});
  EXPECT_EQ(GetNextSentenceWith(brain, 1, Codes({1})), 1);
}

TEST(DeleteSentence, PointerIntoASentenceStillRemovesAWholeOne) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"uno due", "tre", "due"});
  // Pointers 3, 5 and 11 are out of step with the vocabulary: 5 is the offset of "due" inside
  // sentence 1 rather than the start of sentence 2.
  BoundedArray<int32_t> stale(1, 3);
  stale[1] = 3;
  stale[2] = 5;  // "due" inside sentence 1
  stale[3] = 11;
  brain.SetSentencePointers(stale);
  DeleteSentence(brain, display, 2);  // the text at the pointer: "due", sentence 3
  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({1, 2}) + kMark + Codes({3}) + kMark);
  // The pointers come back as 3 and 9, the starts of the two sentences left, not the stale values.
  EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 9}));
}

TEST(DeleteSentence, ImpossibleNumberChangesNothing) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"uno", "due"});
  const std::string vocabulary = brain.Vocabulary();
  // Sentence 0, one past the last and a negative number each leave vocabulary and pointers
  // untouched.
  for (int16_t i : {0, 3, -1}) {
    DeleteSentence(brain, display, i);
    EXPECT_EQ(brain.Vocabulary(), vocabulary);
    EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 7}));
  }
}

TEST(GetNextSentenceWith, FindsCodesOnlyAtCodeBoundaries) {
  // Codes 5 and 1 side by side spell code 256 across their border.
  const Brain brain = Numbered(256, {Codes({3, 4}), Codes({5, 1}), Codes({4, 3}), Codes({256})});
  struct Case {
    int16_t from;
    std::string tk;
    int16_t expected;
  };
  // The search runs from sentence from to the last and returns the first sentence holding tk as
  // whole codes, or 0 when none does.
  const Case cases[] = {
      {1, Codes({3}), 1},                           // first word of sentence 1
      {2, Codes({3}), 3},                           // from a later sentence on
      {1, Codes({3, 4}), 1},                        // several words
      {1, Codes({4, 3}), 3}, {1, Codes({256}), 4},  // not the border of 5 and 1 in sentence 2
      {1, Codes({9}), 0},    {5, Codes({3}), 0},    // beyond SentenceCount
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(GetNextSentenceWith(brain, c.from, c.tk), c.expected);
  }
}

TEST(Destroy, DeletesEverySentenceWithTheWord) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"ciao mondo", "buon giorno", "mondo bello", "il mondo"});
  // Code 2 is "mondo"; sentences 1, 3 and 4 hold it, so only "buon giorno" is left, read back with
  // the leading space Texts gives every sentence. The word itself stays in the dictionary.
  Destroy(brain, display, Codes({2}));
  EXPECT_EQ(Texts(brain), (std::vector<std::string>{" buon giorno"}));
  EXPECT_EQ(brain.Word(2), "mondo");
  // A busy counter back at 0 shows each busy start Destroy made was ended.
  EXPECT_EQ(display.BusyCounter(), 0);
}

TEST(Destroy, WordInEverySentenceEmptiesTheVocabulary) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"ciao mondo", "mondo", "il mondo"});
  Destroy(brain, display, Codes({2}));
  EXPECT_EQ(SentenceCount(brain), 0);
  EXPECT_EQ(brain.Vocabulary(), kMark);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Vocabolario vuoto!");
}

TEST(Destroy, EndsWhenThePointersAreOutOfStep) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"ciao mondo", "mondo"});
  // Every pointer names offset 3, so deleting a sentence never moves the next pointer forward; the
  // test only needs Destroy to come back with the busy counter balanced.
  BoundedArray<int32_t> stale(1, 3);
  stale[1] = 3;
  stale[2] = 3;
  stale[3] = 3;
  brain.SetSentencePointers(stale);
  Destroy(brain, display, Codes({2}));  // must return
  EXPECT_EQ(display.BusyCounter(), 0);
}

TEST(FindDictionaryWord, TakesTheWordAsTheDictionarySpellsIt) {
  HeadlessDisplay display;
  Brain brain = Learned(display, {"ciao mondo"});
  const int32_t roma = brain.AppendWord("Roma");  // as an older file may hold it
  const int32_t words = brain.Dictionary().Count();
  struct Case {
    std::string word;
    std::optional<WordCode> code;
  };
  // Matching is exact: "roma" does not find "Roma" and "Ciao" does not find "ciao".
  const Case cases[] = {
      {"ciao", 1},
      {"mondo", 2},
      {"Roma", static_cast<WordCode>(roma)},
      {"roma", std::nullopt},
      {"Ciao", std::nullopt},
      {"pizza", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(FindDictionaryWord(brain, c.word), c.code);
  }
  // The lookup never adds a word, even for the misses above.
  EXPECT_EQ(brain.Dictionary().Count(), words);
  // The empty brain's single entry is the empty word.
  Brain empty;
  ResetBrain(empty, display);
  EXPECT_EQ(FindDictionaryWord(empty, ""), std::optional<WordCode>(1));
}

TEST(WordOccurrences, CountsTheCodeOnlyAtCodeBoundaries) {
  // Codes 5 and 1 side by side spell code 256 across their border.
  const Brain brain = Numbered(256, {Codes({5, 1, 5}), Codes({256, 2, 256}), Codes({2, 2})});
  // For every code from 1 to 256, WordOccurrences must agree with CountAligned over the raw
  // vocabulary.
  for (int w = 1; w <= 256; ++w) {
    SCOPED_TRACE(w);
    const CodeString code = EncodeWordCode(static_cast<WordCode>(w));
    EXPECT_EQ(WordOccurrences(brain, static_cast<WordCode>(w)),
              CountAligned(code, brain.Vocabulary()));
  }
  // 256 appears twice in sentence 2, and the 5, 1 border in sentence 1 is not counted; code 2
  // appears once in sentence 2 and twice in sentence 3, giving 3.
  EXPECT_EQ(WordOccurrences(brain, 256), 2);
  EXPECT_EQ(WordOccurrences(brain, 2), 3);
}

TEST(DeleteWordAndSentences, DeletesTheSentencesThatHoldTheWordThenTheWord) {
  struct Case {
    const char* word;
    std::vector<std::string> left;
    bool word_deleted_status;
  };
  // "ciao" is in sentences 1, 2 and 4 and "gatto" in sentence 5, so each case removes exactly
  // those sentences before the word.
  const Case cases[] = {
      {"ciao", {" piove", " il gatto dorme"}, true},
      {"gatto", {" ciao mondo", " ciao a tutti", " piove", " dico ciao"}, true},
      // In no sentence: deleted on its own, without the closing status.
      {"solitario",
       {" ciao mondo", " ciao a tutti", " piove", " dico ciao", " il gatto dorme"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    HeadlessDisplay display;
    Brain brain =
        Learned(display, {"ciao mondo", "ciao a tutti", "piove", "dico ciao", "il gatto dorme"});
    // Converting "solitario" to codes puts it in the dictionary without adding a sentence that
    // holds it.
    ASSERT_TRUE(TextToCodeString(brain, display, "solitario").has_value());
    const std::optional<WordCode> code = FindDictionaryWord(brain, c.word);
    ASSERT_TRUE(code.has_value());
    const int32_t words = brain.Dictionary().Count();
    // The log starts only now, so statuses from learning do not count.
    display.keep_status_log = true;

    EXPECT_TRUE(DeleteWordAndSentences(brain, display, *code));
    EXPECT_EQ(Texts(brain), c.left);
    EXPECT_FALSE(FindDictionaryWord(brain, c.word).has_value());
    EXPECT_EQ(brain.Dictionary().Count(), words - 1);
    // The closing status kWordDeleted appears exactly when sentences had to be deleted first.
    EXPECT_EQ(display.GetStatus() == kWordDeleted, c.word_deleted_status);
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(display.BusyCounter(), 0);
  }
}

TEST(DeleteWordAndSentences, WordOfCodeZeroKeepsItsSentences) {
  // A Dictionary from 0, as an older file may have: Destroy leaves the
  // sentences of code 0 alone, so DeleteWord refuses the word.
  BoundedArray<DictEntry> dictionary(0, 1);
  dictionary[0] = {"zero", 1};
  dictionary[1] = {"uno", 1};
  BoundedArray<int32_t> pointers(1, 1);
  pointers[1] = 3;
  Brain brain;
  // One sentence holding codes 0 and 1, starting at offset 3 after the first mark.
  brain.ReplaceTables(dictionary, pointers, kMark + Codes({0, 1}) + kMark);
  const std::string vocabulary = brain.Vocabulary();
  HeadlessDisplay display;
  // The call returns false and leaves vocabulary and dictionary as they were.
  EXPECT_FALSE(DeleteWordAndSentences(brain, display, 0));
  EXPECT_EQ(brain.Vocabulary(), vocabulary);
  EXPECT_EQ(brain.Dictionary(), dictionary);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text,
            "Non posso cancellare \"zero\", ricorre 1 volte nel vocabolario!");
  EXPECT_NE(display.GetStatus(), kWordDeleted);
  EXPECT_EQ(display.BusyCounter(), 0);
}
