#include "brain/answer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "brain/code_text.h"
#include "brain/failure.h"
#include "brain/learning.h"
#include "headless_display.h"
#include "test_codes.h"

using namespace boq;

namespace {

// Words with weights, and sentences of codes (not learned: weights stay).
struct Word {
  const char* text;
  int32_t weight;
};
Brain MakeBrain(std::initializer_list<Word> words, std::initializer_list<std::string> sentences) {
  Brain brain;
  for (const Word& w : words) brain.SetWeight(brain.AppendWord(w.text), w.weight);
  for (const std::string& s : sentences) brain.AppendSentence(s);
  return brain;
}

// Words "w1" to "wN" of weight 0.
Brain Numbered(int words) {
  Brain brain;
  for (int i = 1; i <= words; ++i) brain.AppendWord("w" + std::to_string(i));
  return brain;
}

int Count(const std::vector<std::string>& log, const std::string& text) {
  return static_cast<int>(std::count(log.begin(), log.end(), text));
}

}  // namespace

TEST(ContextLength, WholeChainUnlessItIsLongForItsOccurrences) {
  struct Case {
    int codes;        // chain length in codes
    int occurrences;  // aligned occurrences in the Vocabulary
    int32_t expected;
  };
  const Case cases[] = {
      {20, 0, 32},                                    // c = 40
      {20, 4, 6},                                     // c = 8, 6.4 rounds to 6
      {20, 5, 40},                                    // c = 6.67 rounds to 7: the whole chain
      {1, 0, 6},   {1, 7, 6}, {3, 0, 6}, {6, 2, 12},  // c = 4
      {10, 0, 16},                                    // c = 20
      {17, 3, 6},                                     // c = 8.5 goes to the even 8, then 6.4 to 6
      {15, 3, 6},                                     // c = 7.5 goes to the even 8
      {13, 3, 26},                                    // c = 6.5 goes to the even 6
      {12, 0, 20},                                    // c = 24, n = 19.2 rounds to 19, made even
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codes << " codes, " << c.occurrences << " times");
    Brain brain = Numbered(c.codes);
    std::string chain;
    for (int i = 1; i <= c.codes; ++i) chain += Codes({i});
    for (int i = 0; i < c.occurrences; ++i) brain.AppendSentence(chain);
    EXPECT_EQ(ContextLength(brain, chain), c.expected);
  }
}

TEST(GetBestNext, MarkTakesTheChoiceUnlessALaterWordBeatsAllBefore) {
  struct Case {
    int32_t weight_a, weight_b;
    std::string expected;
  };
  const Case cases[] = {
      {5, 3, kMark},       // A, mark, B(3): the mark
      {5, 6, Codes({3})},  // B beats A
      {5, 5, kMark},       // B only equals A
      {-1, -1, kMark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight_b);
    Brain brain = MakeBrain({{"x", 0}, {"a", c.weight_a}, {"b", c.weight_b}},
                            {Codes({1, 2}), Codes({1}), Codes({1, 3})});
    HeadlessDisplay display;
    EXPECT_EQ(GetBestNext(brain, display, Codes({1})), c.expected);
  }
}

TEST(GetBestNext, HighestWeightWinsAndTheEarlierOnTies) {
  HeadlessDisplay display;
  Brain brain = MakeBrain({{"x", 0}, {"a", 4}, {"b", 4}}, {Codes({1, 2}), Codes({1, 3})});
  EXPECT_EQ(GetBestNext(brain, display, Codes({1})), Codes({2}));
  brain.SetWeight(3, 5);
  EXPECT_EQ(GetBestNext(brain, display, Codes({1})), Codes({3}));
}

TEST(GetBestNext, EndOfTheVocabularyGivesTheEmptyString) {
  HeadlessDisplay display;
  Brain brain = MakeBrain({{"a", 0}, {"b", 0}}, {Codes({1, 2})});
  EXPECT_EQ(GetBestNext(brain, display, Codes({2}) + kMark), "");
  EXPECT_EQ(GetBestNext(brain, display, ""), kMark);
}

TEST(GetBestNext, BacksOffWithAStarPerLevel) {
  HeadlessDisplay display;
  display.keep_status_log = true;
  // Codes 256 512 256 are the bytes 00 01 00 02 00 01: "01 00 02 00", the
  // codes 1 2, occur only across code borders. So "3 1 2" and "1 2" are both
  // absent, and the search backs off twice, to "2".
  Brain brain = Numbered(600);
  brain.AppendSentence(Codes({256, 512, 256, 9}));
  brain.AppendSentence(Codes({7, 2, 4}));
  ASSERT_EQ(CountAligned(Codes({1, 2}), brain.Vocabulary()), 0);
  ASSERT_NE(brain.Vocabulary().find(Codes({1, 2})), std::string::npos);
  display.SetStatus("prima");
  std::vector<std::string> seen;
  display.on_events = [&] { seen.push_back(display.GetStatus()); };
  EXPECT_EQ(GetBestNext(brain, display, Codes({3, 1, 2})), Codes({4}));
  EXPECT_EQ(seen, (std::vector<std::string>{"prima", "*prima", "**prima"}));
  EXPECT_EQ(display.status_log,
            (std::vector<std::string>{"prima", "*prima", "**prima", "*prima", "prima"}));
}

TEST(GetBestNext, MisalignedHitsGiveNoCandidate) {
  HeadlessDisplay display;
  Brain brain = Numbered(300);
  brain.AppendSentence(Codes({256, 1, 5}));  // 00 01 01 00: "01 01" straddles
  brain.AppendSentence(Codes({257, 6}));     // 01 01 is code 257
  EXPECT_EQ(GetBestNext(brain, display, Codes({257})), Codes({6}));
}

TEST(GetBestPrevious, MirrorsTheSelectionRule) {
  HeadlessDisplay display;
  // Before "x": a (5), the mark, b (3).
  Brain brain =
      MakeBrain({{"x", 0}, {"a", 5}, {"b", 3}}, {Codes({2, 1}), Codes({1}), Codes({3, 1})});
  EXPECT_EQ(GetBestPrevious(brain, display, Codes({1})), kMark);
  EXPECT_EQ(display.GetStatus(), "Computing:GetBestPrevious(( x)");
  brain.SetWeight(3, 6);
  EXPECT_EQ(GetBestPrevious(brain, display, Codes({1})), Codes({3}));
  // "x a" is absent as a whole; the search backs off to "x".
  EXPECT_EQ(GetBestPrevious(brain, display, Codes({1, 2})), Codes({3}));
  EXPECT_EQ(GetBestPrevious(brain, display, ""), kMark);
}

namespace {

Brain LearnedBrain(HeadlessDisplay& display, std::initializer_list<const char*> lines) {
  Brain brain;
  ResetBrain(brain, display);
  for (const char* line : lines) LearnLine(brain, display, line);
  return brain;
}

}  // namespace

namespace {

// "a" and "b a a", with b below 0 (as a file may give it): before "a" the
// choice is a again, and before "a a" only b, which never wins, so the search
// backs off to "a". Backward growth from "a" never ends by itself.
Brain CycleBrain() { return MakeBrain({{"a", 3}, {"b", -1}}, {Codes({1}), Codes({2, 1, 1})}); }

}  // namespace

TEST(Answer, DegenerateBrainsNeverHangOrCrash) {
  struct Case {
    const char* name;
    std::function<Brain(HeadlessDisplay&)> make;
    bool failures;  // error boxes are expected; each is answered Retry
  };
  const Case cases[] = {
      {"one word", [](HeadlessDisplay& d) { return LearnedBrain(d, {"ciao"}); }, false},
      {"one sentence", [](HeadlessDisplay& d) { return LearnedBrain(d, {"ciao, come stai?"}); },
       false},
      {"repeats itself",
       [](HeadlessDisplay& d) { return LearnedBrain(d, {"a a a a a a a a a a"}); }, false},
      {"two that repeat",
       [](HeadlessDisplay& d) {
         return LearnedBrain(d, {"a b a b a b a b", "b a b a b a b a ."});
       },
       false},
      {"all weights 0",
       [](HeadlessDisplay& d) {
         Brain brain = LearnedBrain(d, {"io sono qui.", "tu sei l\xEC.", "qui e l\xEC."});
         for (int i = brain.Dictionary().Low(); i <= brain.Dictionary().High(); ++i) {
           brain.SetWeight(i, 0);
         }
         return brain;
       },
       false},
      {"empty", [](HeadlessDisplay& d) { return LearnedBrain(d, {}); }, false},
      {"negative weight, cycle", [](HeadlessDisplay&) { return CycleBrain(); }, false},
      {"codes outside the dictionary",
       [](HeadlessDisplay&) {
         return MakeBrain({{"a", 5}, {"b", 1}}, {Codes({1, 9}), Codes({9, 1}), Codes({2, 1, 2})});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDisplay display;
    Brain brain = c.make(display);
    if (c.failures) display.answers.assign(10000, MessageResult::kRetry);
    for (int turn = 0; turn < 300; ++turn) {
      Answer(brain, display);
      ASSERT_EQ(brain.BuildDepth(), 0);
      ASSERT_EQ(display.BusyCounter(), 0);
    }
    EXPECT_EQ(display.GetStatus(), "Ok.");
    if (!c.failures) {
      for (const auto& m : display.messages) EXPECT_EQ(m.text, "Vocabolario vuoto!");
    }
  }
}

TEST(Answer, EmptyBrainOnlySaysSo) {
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = LearnedBrain(display, {});
  display.status_log.clear();
  Answer(brain, display);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Vocabolario vuoto!");
  EXPECT_EQ(display.messages[0].icon, MessageIcon::kCritical);
  EXPECT_EQ(display.messages[0].buttons, MessageButtons::kOk);
  EXPECT_EQ(display.status_log, std::vector<std::string>{"Ok."});
  EXPECT_TRUE(display.dialogue.empty());
  EXPECT_EQ(brain.History(1)[10], "");
}

namespace {

// f: filler sentences; k1 (3) and k2 (50) each a sentence of their own.
Brain FilterBrain(int fillers) {
  Brain brain = MakeBrain({{"f", 0}, {"uno", 3}, {"due", 50}}, {Codes({2}), Codes({3})});
  for (int i = 0; i < fillers; ++i) brain.AppendSentence(Codes({1}));
  brain.Random.Inject({0.9f, 0.9f});
  return brain;
}

}  // namespace

TEST(Answer, LargeBrainRejectsACandidateThatRepeatsTheHistory) {
  for (int list : {0, 1}) {
    SCOPED_TRACE(list);
    HeadlessDisplay display;
    display.keep_status_log = true;
    Brain brain = FilterBrain(999);             // 1001 sentences
    brain.History(list)[4] = Codes({1, 3, 1});  // holds the candidate "due"
    Answer(brain, display);
    // "due" (50, lowered to 8 on the way) is rejected and lowered again, and
    // the top word, still "due", zeroed; then "uno" is built and accepted.
    EXPECT_EQ(Count(display.status_log, "Scarto: due"), 1);
    EXPECT_EQ(brain.History(1)[10], Codes({2}));
    EXPECT_EQ(brain.Weight(3), 0);
    EXPECT_EQ(brain.Weight(2), 0);
    ASSERT_EQ(display.dialogue.size(), 1u);
    EXPECT_EQ(display.dialogue[0].text, "Uno. ");
    EXPECT_EQ(display.dialogue[0].colour, kAnswerKnownColour);
  }
}

TEST(Answer, UpToAThousandSentencesNothingIsRejected) {
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = FilterBrain(998);  // 1000 sentences
  brain.History(1)[10] = Codes({3});
  Answer(brain, display);
  EXPECT_EQ(brain.History(1)[10], Codes({3}));
  EXPECT_EQ(brain.History(1)[9], Codes({3}));
  EXPECT_EQ(Count(display.status_log, "Scarto: due"), 0);
}

TEST(Answer, EmptyCandidatesAreRejectedAHundredTimesThenShown) {
  HeadlessDisplay display;
  display.keep_status_log = true;
  // No word has weight: the keyword is the last word, which no sentence uses,
  // so every candidate is empty, and the empty string is in every entry.
  Brain brain = MakeBrain({{"f", 0}, {".", 0}, {"z", 0}}, {});
  for (int i = 0; i < 1001; ++i) brain.AppendSentence(Codes({1}));
  brain.History(1)[10] = Codes({1});
  Answer(brain, display);
  EXPECT_EQ(Count(display.status_log, "Scarto:"), kMaxRejections);
  EXPECT_EQ(brain.History(1)[10], "");
  ASSERT_EQ(display.dialogue.size(), 1u);
  EXPECT_EQ(display.dialogue[0].text, ". ");
  EXPECT_EQ(display.dialogue[0].colour, kAnswerNewColour);
  EXPECT_EQ(brain.BuildDepth(), 0);
}

TEST(BuildAnswer, DrawAndKeywordPlacesChooseTheWay) {
  struct Case {
    const char* name;
    std::vector<std::string> sentences;  // k is code 1, heaviest
    float draw;
    bool whole_answer;  // xBuildAnswer ("Testing") rather than chain growth
    std::string expected;
  };
  // Codes: k 1, a 2, b 3, "." 4.
  const Case cases[] = {
      {"starts, high draw", {Codes({1, 2, 4})}, 0.75f, true, Codes({1, 2, 4})},
      {"neither starts nor ends", {Codes({2, 1, 3})}, 0.0f, true, Codes({2, 1, 3})},
      // Backward growth from k alone: no full stop at the end.
      {"ends before a full stop", {Codes({2, 3, 1, 4})}, 0.5f, false, Codes({2, 3, 1})},
      // Forward to the end, then backward from the tail without "M k a".
      {"starts", {Codes({1, 2, 3, 2, 4})}, 0.25f, false, Codes({1, 2, 3, 2, 4})},
      // Starts after it first ends: forward, and the backward growth from
      // "M k a" crosses the sentence start.
      {"ends, later starts",
       {Codes({3, 1, 4}), Codes({1, 2})},
       0.25f,
       false,
       Codes({3, 1, 4}) + kMark + Codes({1, 2})},
      // Ends after it first starts: backward from k.
      {"starts, later ends", {Codes({1, 2}), Codes({3, 1, 4})}, 0.25f, false, Codes({3, 1})},
      // Forward adds nothing: backward from the mark and k takes the words
      // before the sentence start.
      {"starts, adds nothing",
       {Codes({2, 3}), Codes({1})},
       0.25f,
       false,
       Codes({2, 3}) + kMark + Codes({1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Brain brain = MakeBrain({{"k", 9}, {"a", 1}, {"b", 1}, {".", 1}}, {});
    for (const std::string& s : c.sentences) brain.AppendSentence(s);
    brain.Random.Inject({c.draw});
    HeadlessDisplay display;
    display.keep_status_log = true;
    std::string panel;
    display.on_status = [&](const std::string&) {
      if (panel.empty()) panel = display.panel_text_;
    };
    EXPECT_EQ(BuildAnswer(brain, display), c.expected);
    EXPECT_EQ(brain.Keyword, "k");
    EXPECT_EQ(panel, "k");
    EXPECT_EQ(display.panel_text_, "");
    EXPECT_EQ(Count(display.status_log, "Testing \"k\"") == 1, c.whole_answer);
  }
}

TEST(BuildForWard, GrowsFromSentenceStartsOnlyAndLowersWhatItAdds) {
  // After "k" come b (9) and c (1); at a sentence start only c.
  Brain brain = MakeBrain({{"k", 0}, {"b", 9}, {"c", 1}}, {Codes({3, 1, 2}), Codes({1, 3})});
  HeadlessDisplay display;
  display.keep_status_log = true;
  EXPECT_EQ(BuildForWard(brain, display, kMark + Codes({1})), kMark + Codes({1, 3}));
  EXPECT_EQ(display.status_log[0], "Computing:BuildForWard(\n k)");
  EXPECT_EQ(brain.Weight(3), 2);  // lowered once
  EXPECT_EQ(brain.Weight(2), 9);
  EXPECT_EQ(BuildForWard(brain, display, Codes({1})), Codes({1, 2}));
  // Every candidate after "b" is the mark: nothing is added.
  EXPECT_EQ(BuildForWard(brain, display, Codes({2})), Codes({2}));

  display.status_log.clear();
  EXPECT_EQ(BuildForWard(brain, display, ""), "");
  EXPECT_EQ(BuildBackWard(brain, display, ""), "");
  EXPECT_TRUE(display.status_log.empty());
}

namespace {

// Words w1 to wN of weight 0 and one sentence of them in order; then the word
// k (5) and the sentence "k".
Brain LongSentenceBrain(int words) {
  Brain brain = Numbered(words);
  const int32_t k = brain.AppendWord("k");
  brain.SetWeight(k, 5);
  std::string sentence;
  for (int i = 1; i <= words; ++i) sentence += Codes({i});
  brain.AppendSentence(sentence);
  brain.AppendSentence(Codes({k}));
  return brain;
}

}  // namespace

TEST(BuildForWard, ChainPastTheLimitIsReplacedByAWholeAnswer) {
  // One sentence of 1300 words: growth from its start passes 2500 characters
  // and is replaced by xBuildAnswer's answer around "k".
  Brain brain = LongSentenceBrain(1300);
  const int32_t k = 1301;
  HeadlessDisplay display;
  display.keep_status_log = true;
  EXPECT_EQ(BuildForWard(brain, display, kMark + Codes({1})), Codes({k}));
  EXPECT_EQ(Count(display.status_log, "Testing \"k\""), 1);
  // Words 2 to 1250 were added and lowered once each before the limit.
  EXPECT_EQ(brain.Weight(2), 1);
  EXPECT_EQ(brain.Weight(1250), 1);
  EXPECT_EQ(brain.Weight(1251), 0);
  EXPECT_EQ(brain.BuildDepth(), 0);
}

TEST(BuildBackWard, ChainPastTheLimitIsReplacedByAWholeAnswer) {
  // One sentence of 1300 words: growth back from its last word passes 2500
  // characters and is replaced by xBuildAnswer's answer around "k".
  Brain brain = LongSentenceBrain(1300);
  HeadlessDisplay display;
  display.keep_status_log = true;
  EXPECT_EQ(BuildBackWard(brain, display, Codes({1300})), Codes({1301}));
  EXPECT_EQ(Count(display.status_log, "Testing \"k\""), 1);
  // Words 1299 down to 50 were added and lowered once each before the limit.
  EXPECT_EQ(brain.Weight(1299), 1);
  EXPECT_EQ(brain.Weight(50), 1);
  EXPECT_EQ(brain.Weight(49), 0);
  EXPECT_EQ(brain.BuildDepth(), 0);
}

TEST(XBuildAnswer, KeywordAtASentenceStartIsBuiltForwards) {
  Brain brain = MakeBrain({{"ciao", 12}, {"a", 0}, {"te", 0}}, {Codes({1, 2, 3})});
  HeadlessDisplay display;
  display.keep_status_log = true;
  EXPECT_EQ(xBuildAnswer(brain, display), Codes({1, 2, 3}));
  EXPECT_EQ(brain.Weight(1), 4);  // lowered once, as the keyword
  EXPECT_EQ(brain.Weight(2), 0);  // the forward phase changes no weight
  const std::vector<std::string> expected = {"Testing \"ciao\"",
                                             "ciao:12 punti",
                                             "Decreasing(\"ciao\")...",
                                             "Computing:GetBestPrevious(( ciao)",
                                             "Built: ciao",
                                             "4:(\n ciao)->a",
                                             "6:(\n ciao a)->te"};
  EXPECT_EQ(display.status_log, expected);
}

TEST(XBuildAnswer, LastCodeOfTheBackwardChainIsChosenAnew) {
  // Backwards from k: "a b k". Forwards from "a b", c (20) beats k (8).
  Brain brain =
      MakeBrain({{"a", 0}, {"b", 0}, {"k", 50}, {"c", 20}}, {Codes({1, 2, 3}), Codes({1, 2, 4})});
  HeadlessDisplay display;
  EXPECT_EQ(xBuildAnswer(brain, display), Codes({1, 2, 4}));
}

TEST(XBuildAnswer, NoWordToBuildOnGivesNothing) {
  // Nothing has weight, and the last word, which would be taken, is unused.
  Brain brain = MakeBrain({{"a", 0}, {"z", 9}}, {Codes({1})});
  HeadlessDisplay display;
  EXPECT_EQ(xBuildAnswer(brain, display), "");
  EXPECT_EQ(display.GetStatus(), "Testing \"z\"");
  EXPECT_EQ(brain.Weight(2), 0);
  EXPECT_EQ(brain.BuildDepth(), 0);
}

TEST(XBuildAnswer, BeyondTheDepthLimitGivesNothing) {
  Brain brain = MakeBrain({{"a", 5}}, {Codes({1})});
  HeadlessDisplay display;
  {
    std::deque<Brain::DepthGuard> levels;
    while (brain.BuildDepth() < kMaxBuildDepth) levels.emplace_back(brain);
    EXPECT_EQ(xBuildAnswer(brain, display), "");
    EXPECT_EQ(brain.BuildDepth(), kMaxBuildDepth);
  }
  EXPECT_EQ(brain.BuildDepth(), 0);
  EXPECT_EQ(brain.Weight(1), 5);

  // Back from the keyword w300, its only word with weight, every backward
  // phase passes 500 characters and nests, down to the limit; all levels come
  // back empty.
  brain = Numbered(300);
  brain.SetWeight(300, 7);
  std::string sentence;
  for (int i = 1; i <= 300; ++i) sentence += Codes({i});
  brain.AppendSentence(sentence);
  display.keep_status_log = true;
  EXPECT_EQ(xBuildAnswer(brain, display), "");
  EXPECT_EQ(Count(display.status_log, "Testing \"w300\""), kMaxBuildDepth);
  EXPECT_EQ(brain.BuildDepth(), 0);
}

TEST(XBuildAnswer, ForwardChainPastTheLimitClearsItsWords) {
  // One sentence of 260 words from the keyword w1 on: the forward phase
  // passes 500 characters at w250. Those words and the then top word k lose
  // their weight, and the nested answer, around the last word k, is returned.
  Brain brain = Numbered(260);
  const int32_t k = brain.AppendWord("k");
  brain.SetWeight(1, 10);
  brain.SetWeight(200, 2);
  brain.SetWeight(k, 5);
  std::string sentence;
  for (int i = 1; i <= 260; ++i) sentence += Codes({i});
  brain.AppendSentence(sentence);
  brain.AppendSentence(Codes({k}));
  HeadlessDisplay display;
  display.keep_status_log = true;
  EXPECT_EQ(xBuildAnswer(brain, display), Codes({k}));
  EXPECT_EQ(brain.Weight(1), 0);
  EXPECT_EQ(brain.Weight(200), 0);
  EXPECT_EQ(brain.Weight(k), 1);  // zeroed, then lowered from 0 as the keyword
  EXPECT_EQ(Count(display.status_log, "Testing \"k\""), 1);
  EXPECT_EQ(brain.BuildDepth(), 0);
}

TEST(HighlightWord, MarksTheWordAsNormalizeWritesIt) {
  struct Case {
    std::string word;
    std::vector<std::string> marked;
  };
  const Case cases[] = {
      {"ciao", {"Ciao"}},
      {"perche'", {"Perch\xE8"}},
      {"?", {"?"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    HeadlessDisplay display;
    HighlightWord(display, c.word);
    EXPECT_EQ(display.marked_words, c.marked);
    EXPECT_EQ(display.BusyCounter(), 0);
  }
}

TEST(AnswerFailures, EachRoutineReportsAsItsOwnAndRetriesAreBounded) {
  // Code 9 names no word: a brain damaged from outside.
  auto damaged = [] {
    return MakeBrain({{"a", 5}, {"b", 1}}, {Codes({1, 9}), Codes({9, 1}), Codes({2, 1, 2})});
  };
  const std::string index_box = "GetBestPrevious: Error 9\n(Indice non compreso nell'intervallo)";
  {
    SCOPED_TRACE("GetBestPrevious asks, and Ignore skips the candidate");
    Brain brain = damaged();
    HeadlessDisplay display;
    EXPECT_EQ(GetBestPrevious(brain, display, Codes({1})), Codes({2}));
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, index_box);
    EXPECT_EQ(display.messages[0].icon, MessageIcon::kCritical);
    EXPECT_EQ(display.messages[0].buttons, MessageButtons::kAbortRetryIgnore);

    display.messages.clear();
    display.answers.assign(50, MessageResult::kRetry);
    EXPECT_EQ(GetBestPrevious(brain, display, Codes({1})), Codes({2}));
    EXPECT_EQ(display.messages.size(), static_cast<size_t>(kMaxRetries) + 1);
  }
  {
    SCOPED_TRACE("BuildAnswer shows the number and goes on");
    Brain brain = damaged();
    brain.Random.Inject({0.25f});  // forward from "a", which meets code 9
    HeadlessDisplay display;
    EXPECT_EQ(BuildAnswer(brain, display), "");
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_EQ(display.messages[0].text, "BuildAnswer:9");
    EXPECT_EQ(display.messages[0].icon, MessageIcon::kNone);
    EXPECT_EQ(display.messages[0].buttons, MessageButtons::kOk);
    EXPECT_EQ(display.panel_text_, "");
  }
  {
    SCOPED_TRACE("xBuildAnswer leaves out a step with an index failure silently");
    Brain brain = damaged();
    HeadlessDisplay display;
    xBuildAnswer(brain, display);
    for (const auto& m : display.messages) EXPECT_EQ(m.text, index_box);
    EXPECT_EQ(brain.BuildDepth(), 0);
  }
}
