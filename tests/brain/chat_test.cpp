#include "brain/chat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "brain/answer.h"
#include "brain/code_text.h"
#include "brain/learning.h"
#include "brain/tokenizer.h"
#include "headless_display.h"
#include "test_codes.h"

using namespace boq;

namespace {

std::vector<int32_t> Weights(const Brain& brain) {
  std::vector<int32_t> weights;
  for (const DictEntry& entry : brain.Dictionary().Items()) weights.push_back(entry.Weight);
  return weights;
}

bool Logged(const HeadlessDisplay& display, const std::string& text) {
  return std::find(display.status_log.begin(), display.status_log.end(), text) !=
         display.status_log.end();
}

}  // namespace

// Three turns on two learned sentences, worked out by hand. Codes: il 1,
// gatto 2, nero 3, dorme 4, "." 5, un 6, cane 7, e 8, sogna 9.
TEST(ChatTurn, ConversationOnASmallText) {
  HeadlessDisplay display;
  Brain brain;
  ResetBrain(brain, display);
  LearnLine(brain, display, "il gatto nero dorme.");
  LearnLine(brain, display, "un cane nero dorme. e sogna.");
  const std::string s1 = Codes({1, 2, 3, 4, 5});
  const std::string s2 = Codes({6, 7, 3, 4, 5, 8, 9, 5});
  ASSERT_EQ(brain.Vocabulary(), "\xFF\xFF" + s1 + "\xFF\xFF" + s2 + "\xFF\xFF");
  ASSERT_EQ(Weights(brain), (std::vector<int32_t>{1, 1, 6, 7, 7, 1, 1, 1, 1}));
  brain.Random.Inject({0.2f, 0.5f, 0.75f});

  // Turn 1, no input. Keyword "dorme" (7, before "." of equal weight); it
  // ends a sentence before a full stop and starts none, and 0.2 <= 0.5: grown
  // backwards from "dorme" alone (nero, then gatto over cane of equal weight,
  // then il), each added word lowered once, then every word of the answer.
  ChatTurn(brain, display, "");
  EXPECT_EQ(brain.Keyword, "dorme");
  EXPECT_EQ(brain.History(1)[10], Codes({1, 2, 3, 4}));
  EXPECT_EQ(Weights(brain), (std::vector<int32_t>{2, 2, 3, 4, 0, 1, 1, 1, 1}));
  ASSERT_EQ(display.dialogue.size(), 1u);
  EXPECT_EQ(display.dialogue[0].text, "Il gatto nero dorme. ");
  EXPECT_EQ(display.dialogue[0].colour, kAnswerNewColour);  // S1 has its full stop

  // Turn 2: a new line, shown in black and learned (un 4, gatto 13, nero 16,
  // "." 1). Keyword "nero", which ends the new sentence before a full stop;
  // 0.5 is not above 0.5: backwards again, gatto (13) then un over il.
  ChatTurn(brain, display, "un gatto nero");
  EXPECT_EQ(brain.Keyword, "nero");
  EXPECT_EQ(brain.History(1)[9], Codes({6, 2, 3, 5}));
  EXPECT_EQ(brain.History(1)[10], Codes({6, 2, 3}));
  EXPECT_EQ(Weights(brain), (std::vector<int32_t>{2, 3, 0, 4, 1, 3, 1, 1, 1}));
  ASSERT_EQ(display.dialogue.size(), 3u);
  EXPECT_EQ(display.dialogue[1].text, "Un gatto nero. ");
  EXPECT_EQ(display.dialogue[1].colour, kUserNewColour);
  EXPECT_EQ(display.dialogue[2].text, "Un gatto nero. ");
  EXPECT_EQ(display.dialogue[2].colour, kAnswerNewColour);

  // Turn 3: 0.75 takes xBuildAnswer with the keyword "dorme" (4). Backwards
  // to "il gatto nero dorme", then forwards from "il gatto nero" again, which
  // completes the learned sentence with its full stop.
  display.keep_status_log = true;
  std::string panel_while_testing;
  display.on_status = [&](const std::string& text) {
    if (text.starts_with("Testing")) panel_while_testing = display.panel_text_;
  };
  ChatTurn(brain, display, "");
  EXPECT_EQ(brain.Keyword, "dorme");
  EXPECT_EQ(panel_while_testing, "dorme");
  EXPECT_EQ(display.panel_text_, "");  // the time again
  EXPECT_EQ(brain.History(1)[10], s1);
  EXPECT_EQ(Weights(brain), (std::vector<int32_t>{2, 0, 1, 3, 2, 3, 1, 1, 1}));
  ASSERT_EQ(display.dialogue.size(), 4u);
  EXPECT_EQ(display.dialogue[3].text, "Il gatto nero dorme.");
  EXPECT_EQ(display.dialogue[3].colour, kAnswerKnownColour);
  for (const char* status :
       {"Testing \"dorme\"", "dorme:4 punti", "( dorme)<-nero", "( nero dorme)<-gatto",
        "( gatto nero dorme)<-il", "Built: il gatto nero dorme", "8:( il gatto nero)->dorme",
        "10:( gatto nero dorme)->."}) {
    EXPECT_TRUE(Logged(display, status)) << status;
  }
  EXPECT_EQ(display.GetStatus(), "Ok.");

  EXPECT_EQ(display.marked_words, (std::vector<std::string>{"Dorme", "Nero", "Dorme"}));
  EXPECT_EQ(brain.History(1)[5], Codes({1, 2, 3, 4, 5}));  // learned lines, oldest first
  EXPECT_EQ(brain.History(1)[6], s2);
  EXPECT_EQ(brain.BuildDepth(), 0);
  EXPECT_EQ(display.BusyCounter(), 0);
}

TEST(ChatTurn, KnownLineIsGreyAndEmptyLineOnlyAnswers) {
  HeadlessDisplay display;
  Brain brain;
  ResetBrain(brain, display);
  ChatTurn(brain, display, "ciao  a tutti");
  ChatTurn(brain, display, "Ciao a tutti.");
  ChatTurn(brain, display, "");
  ASSERT_EQ(display.dialogue.size(), 5u);
  EXPECT_EQ(display.dialogue[0].text, "Ciao a tutti. ");
  EXPECT_EQ(display.dialogue[0].colour, kUserNewColour);
  EXPECT_EQ(display.dialogue[2].text, "Ciao a tutti.");
  EXPECT_EQ(display.dialogue[2].colour, kUserKnownColour);
  EXPECT_EQ(SentenceCount(brain), 1);
  for (size_t i : {1u, 3u, 4u}) {
    EXPECT_TRUE(display.dialogue[i].colour == kAnswerKnownColour ||
                display.dialogue[i].colour == kAnswerNewColour);
  }
}

TEST(ChatTurn, RefusedLineIsNeitherShownNorLearned) {
  struct Case {
    const char* name;
    std::function<void(Brain&)> fill;
    const char* message;
  };
  const Case cases[] = {
      {"full dictionary",
       [](Brain& brain) {
         while (brain.Dictionary().High() < kMaxWordIndex) brain.AppendWord("");
       },
       "Dizionario pieno!"},
      {"full vocabulary",
       [](Brain& brain) {
         for (int32_t i = 1; i < kMaxSentences; ++i) brain.AppendSentence(Codes({1, 1}));
       },
       "Vocabolario pieno!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDisplay display;
    Brain brain;
    ResetBrain(brain, display);
    LearnLine(brain, display, "ciao.");
    c.fill(brain);
    const auto dictionary = brain.Dictionary();
    const std::string vocabulary = brain.Vocabulary();
    const CodeString last = brain.History(1)[10];
    ChatTurn(brain, display, "parole nuove");
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, c.message);
    EXPECT_EQ(brain.Dictionary().Count(), dictionary.Count());
    EXPECT_EQ(brain.Vocabulary(), vocabulary);
    EXPECT_EQ(brain.History(1)[9], last);  // only the answer was recorded
    // The answer turn ran: one line, the answer's.
    ASSERT_EQ(display.dialogue.size(), 1u);
    EXPECT_NE(display.dialogue[0].colour, kUserNewColour);
  }
}

namespace {

// Every pointer starts a sentence, every code names an entry, no weight is
// negative.
void ExpectSound(const Brain& brain) {
  const std::string& v = brain.Vocabulary();
  ASSERT_TRUE(v.starts_with(kSentenceMark) && v.ends_with(kSentenceMark));
  const int32_t n = SentenceCount(brain);
  if (n > 0) {
    ASSERT_EQ(brain.SentencePointers().Count(), n);
    for (int32_t i = 1; i <= n; ++i) {
      const int32_t p = brain.SentencePointers()[i];
      ASSERT_EQ(v.compare(static_cast<size_t>(p) - 3, 2, kSentenceMark), 0) << i;
    }
  }
  for (size_t p = 0; p < v.size(); p += 2) {
    const WordCode c = DecodeWordCode(std::string_view(v).substr(p, 2));
    if (c != kSentenceMarkCode) {
      ASSERT_TRUE(brain.Dictionary().Contains(c)) << p;
    }
  }
  for (const DictEntry& entry : brain.Dictionary().Items()) ASSERT_GE(entry.Weight, 0);
}

}  // namespace

TEST(ChatTurn, HundredsOfTurnsOnDegenerateBrains) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;  // said in turn, over and over
    bool zero_weights;               // before every turn
  };
  const Case cases[] = {
      {"one word", {"ciao", ""}, false},
      {"one sentence", {"ciao, come stai?", "", ""}, false},
      {"repeats itself", {"a a a a a a a a a a", "", "a"}, false},
      {"two that repeat", {"a b a b a b a b", "b a b a b a b a b", "", "b a"}, false},
      {"all weights 0", {"io sono qui", "tu sei l\xEC", "", "qui e l\xEC, io e te"}, true},
      {"marks and groups", {"(a b) \"c d\" e' f'.", "...", "? ! ,", "po' po' po'"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDisplay display;
    Brain brain;
    ResetBrain(brain, display);
    for (int turn = 0; turn < 300; ++turn) {
      if (c.zero_weights) {
        for (int32_t i = brain.Dictionary().Low(); i <= brain.Dictionary().High(); ++i) {
          brain.SetWeight(i, 0);
        }
      }
      ChatTurn(brain, display, c.lines[turn % c.lines.size()]);
      ASSERT_EQ(brain.BuildDepth(), 0);
      ASSERT_EQ(display.BusyCounter(), 0);
      ASSERT_NO_FATAL_FAILURE(ExpectSound(brain));
    }
    // Only the empty brain's first answer complains.
    for (const auto& m : display.messages) EXPECT_EQ(m.text, "Vocabolario vuoto!");
  }
}

TEST(ChatTurn, UnlearnedTurnShowsTheLineAndAnswersAsANormalTurnWithoutLearning) {
  for (const char* line : {"il gatto nero dorme.", "un cane bianco", ""}) {
    SCOPED_TRACE(line);
    HeadlessDisplay display;
    Brain brain;
    ResetBrain(brain, display);
    LearnLine(brain, display, "il gatto nero dorme.");
    LearnLine(brain, display, "un cane nero dorme. e sogna.");
    // The same turn with the learning left out by hand: the line is only
    // tokenized, and the words it entered are taken back; then the answer.
    Brain expected = brain;
    HeadlessDisplay expected_display;
    std::string text = line;
    if (!text.empty()) {
      Normalize(expected_display, text);
      const DictionaryTop top = TopOf(expected);
      ASSERT_TRUE(TextToCodeString(expected, expected_display, text).has_value());
      TakeBackWordsSince(expected, top);
    }
    Answer(expected, expected_display);
    const std::string vocabulary = brain.Vocabulary();

    const BoundedArray<DictEntry> dictionary = brain.Dictionary();
    ChatTurn(brain, display, line, false);
    EXPECT_EQ(brain.Vocabulary(), vocabulary);
    // No word is left behind: a brain that only answers keeps its Dictionary.
    EXPECT_EQ(brain.Dictionary().Count(), dictionary.Count());
    EXPECT_EQ(brain.Dictionary(), expected.Dictionary());
    EXPECT_EQ(brain.History(1).Items(), expected.History(1).Items());
    EXPECT_EQ(brain.Keyword, expected.Keyword);
    ASSERT_EQ(display.dialogue.size(), std::string(line).empty() ? 1u : 2u);
    if (!text.empty()) {
      EXPECT_EQ(display.dialogue[0].text, text);
      EXPECT_EQ(display.dialogue[0].colour,
                text == "Il gatto nero dorme." ? kUserKnownColour : kUserNewColour);
    }
    EXPECT_EQ(display.dialogue.back().text, expected_display.dialogue.back().text);
    EXPECT_EQ(display.GetStatus(), kLearningOff);
  }
}
