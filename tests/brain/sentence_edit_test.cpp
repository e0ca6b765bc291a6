/*
 * Checks how sentences are edited and searched in a Brain. ReplaceSentence removes sentence i and
 * learns the new text as the last sentence. FindSentenceWithText searches forward from a sentence
 * number. Each test learns a fixed set of lines into a fresh Brain through a HeadlessDisplay. It
 * then reads the sentences back as text and looks at the display's status log and message list.
 * Two further checks are made: an edit must leave the same weights as deleting and then learning,
 * and a refused edit must leave every table untouched.
 */
#include "brain/sentence_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "brain/code_text.h"
#include "brain/forgetting.h"
#include "brain/learning.h"
#include "headless_display.h"

using namespace boq;

namespace {

// Five sentences, so numbers run 1 to 5; "gatto" occurs in sentences 1 and 3 only, which the
// search cases rely on.
const std::initializer_list<const char*> kFive = {
    "il gatto dorme", "il cane abbaia", "il gatto mangia", "la casa grande", "piove sempre"};

// Resets the brain and learns each line in order, so sentence numbers follow line order from 1;
// messages from learning land on the caller's display.
Brain Learned(HeadlessDisplay& display, std::initializer_list<const char*> lines) {
  Brain brain;
  ResetBrain(brain, display);
  for (const char* line : lines) LearnLine(brain, display, line);
  return brain;
}

// Reads sentences 1 to SentenceCount back in their stored form (capitalised, with a full stop and
// a space). It uses its own display so that reading leaves the test's logs alone.
std::vector<std::string> Texts(const Brain& brain) {
  std::vector<std::string> texts;
  HeadlessDisplay display;
  for (int i = 1; i <= SentenceCount(brain); ++i) {
    texts.push_back(SentenceText(brain, display, static_cast<int16_t>(i)));
  }
  return texts;
}

// True only if some status line equals the text exactly; the log fills only while keep_status_log
// is set.
bool StatusWas(const HeadlessDisplay& display, const std::string& text) {
  return std::find(display.status_log.begin(), display.status_log.end(), text) !=
         display.status_log.end();
}

}  // namespace

TEST(ReplaceSentence, OldSentenceGoesAndTheNewOneComesLast) {
  struct Case {
    const char* name;
    int32_t i;
    std::string text;
    std::vector<std::string> after;
    bool already_present;
  };
  // In "changed", sentence 3 goes, sentences 4 and 5 move up to 3 and 4, and the new text becomes
  // sentence 5. A case-only edit still moves the sentence to the end. Replacing with empty text
  // removes sentence 5, adds nothing and is reported as already present.
  const Case cases[] = {
      {"changed",
       3,
       "il gatto salta",
       {"Il gatto dorme. ", "Il cane abbaia. ", "La casa grande. ", "Piove sempre. ",
        "Il gatto salta. "},
       false},
      {"only the case changed",
       1,
       "IL GATTO DORME",
       {"Il cane abbaia. ", "Il gatto mangia. ", "La casa grande. ", "Piove sempre. ",
        "Il gatto dorme. "},
       false},
      // Refused as already present: the old sentence is gone all the same.
      {"duplicate",
       3,
       "piove sempre",
       {"Il gatto dorme. ", "Il cane abbaia. ", "La casa grande. ", "Piove sempre. "},
       true},
      {"emptied",
       5,
       "",
       {"Il gatto dorme. ", "Il cane abbaia. ", "Il gatto mangia. ", "La casa grande. "},
       true},
      // No sentence there: only the new one is added.
      {"no sentence",
       0,
       "nuova frase",
       {"Il gatto dorme. ", "Il cane abbaia. ", "Il gatto mangia. ", "La casa grande. ",
        "Piove sempre. ", "Nuova frase. "},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDisplay display;
    Brain brain = Learned(display, kFive);
    // Set after learning, so only the replace's status lines are checked.
    display.keep_status_log = true;
    // True even when the new text is refused as already present; the full-dictionary test below is
    // the case that gives false.
    EXPECT_TRUE(ReplaceSentence(brain, display, c.i, c.text));
    EXPECT_EQ(Texts(brain), c.after);
    EXPECT_EQ(StatusWas(display, "Frase gi\xE0 presente!"), c.already_present);
    // Refusals go to the status line only, never to a message box.
    EXPECT_TRUE(display.messages.empty());
  }
}

TEST(ReplaceSentence, NewWordsRaiseTheirWeightsAsLearningDoes) {
  HeadlessDisplay display;
  Brain edited = Learned(display, {"il gatto dorme", "piove"});
  ASSERT_TRUE(ReplaceSentence(edited, display, 1, "il gatto salta"));
  // The same start, deleted and then learned by hand: dictionary weights and vocabulary must match
  // the edit exactly.
  Brain learned = Learned(display, {"il gatto dorme", "piove"});
  DeleteSentence(learned, display, 1);
  ASSERT_TRUE(LearnLine(learned, display, "il gatto salta"));
  EXPECT_EQ(edited.Dictionary(), learned.Dictionary());
  EXPECT_EQ(edited.Vocabulary(), learned.Vocabulary());
}

TEST(ReplaceSentence, LineRefusedByAFullDictionaryLosesNothing) {
  HeadlessDisplay display;
  Brain brain = Learned(display, kFive);
  // Fills every index from High() up to kMaxWordIndex, so the new word "parla" has no room.
  for (int32_t i = brain.Dictionary().High(); i < kMaxWordIndex; ++i)
    brain.AppendWord("w" + std::to_string(i));
  const Brain before = brain;
  EXPECT_FALSE(ReplaceSentence(brain, display, 3, "il gatto parla"));
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Dizionario pieno!");
  EXPECT_EQ(brain.Vocabulary(), before.Vocabulary());
  EXPECT_EQ(brain.Dictionary(), before.Dictionary());
  // Sentence 3 is still there: the refused line removed nothing.
  EXPECT_EQ(brain.SentencePointers(), before.SentencePointers());
}

TEST(FindSentenceWithText, FindsTheNextSentenceThatHoldsTheWords) {
  struct Case {
    std::string text;
    int32_t from;
    int16_t found;
  };
  // From is a sentence number and is included in the search. "gatto" from 2 finds 3, and from 4
  // finds nothing because the search does not wrap. "dorme il" spans sentences 1 and 2 and is not
  // found. From 0 acts like from 1, and blank text finds 0.
  const Case cases[] = {
      {"gatto", 1, 1},    {"gatto", 2, 3},        {"gatto", 4, 0},     // no wrap around
      {"IL", 2, 2},                                                    // whatever the case
      {"il gatto", 2, 3}, {"gatto mangia", 1, 3}, {"dorme il", 1, 0},  // never across sentences
      {"sempre", 5, 5},   {"sempre", 6, 0},       {"gatto", 0, 1},     // before the first
      {"", 1, 0},         {"   ", 1, 0},
  };
  HeadlessDisplay display;
  Brain brain = Learned(display, kFive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " from " + std::to_string(c.from));
    EXPECT_EQ(FindSentenceWithText(brain, display, c.text, c.from), c.found);
  }
  // The searches added no sentence.
  EXPECT_EQ(SentenceCount(brain), 5);
}

TEST(FindSentenceWithText, UnknownWordsEnterTheDictionaryAndAreNotFound) {
  HeadlessDisplay display;
  Brain brain = Learned(display, kFive);
  const std::string vocabulary = brain.Vocabulary();
  // Tokenising the search text enters "volante" into the dictionary, yet the vocabulary stays as
  // it was and nothing is found.
  EXPECT_EQ(FindSentenceWithText(brain, display, "gatto volante", 1), 0);
  int32_t index = 0;
  EXPECT_TRUE(brain.FindWord("volante", index));
  EXPECT_EQ(brain.Vocabulary(), vocabulary);
}
