// The indexed routines against the literal algorithm (tests/reference): a
// Brain and the reference's own plain LiteralBrain go through the same seeded
// conversations on real text, with learning, forgetting, imports and
// save/load in between, and must agree on every answer, weight, History
// entry, status text, table and file byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "brain/answer.h"
#include "brain/chat.h"
#include "brain/code_text.h"
#include "brain/forgetting.h"
#include "brain/learning.h"
#include "brain/swapper.h"
#include "brain/tokenizer.h"
#include "files/import.h"
#include "files/vocabulary_file.h"
#include "headless_display.h"
#include "reference/literal.h"
#include "reference/literal_conversion.h"
#include "text/cp1252.h"

using namespace boq;

namespace {

std::vector<std::string> StarterLines() {
  std::ifstream in(BOQ_STARTER_TEXT);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(FromOutsideText(line));
  }
  return lines;
}

std::vector<std::string> Words(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

template <typename B>
struct Side {
  B brain;
  HeadlessDisplay display;
  Side() { display.keep_status_log = true; }
};
using FastSide = Side<Brain>;
using SlowSide = Side<literal::LiteralBrain>;

// Bounds first, then the first entry that differs.
template <typename T>
void ExpectSameTable(const literal::Table<T>& fast, const literal::Table<T>& slow,
                     const char* name) {
  SCOPED_TRACE(name);
  ASSERT_EQ(fast.low, slow.low);
  ASSERT_EQ(fast.items.size(), slow.items.size());
  for (size_t k = 0; k < fast.items.size(); ++k) {
    ASSERT_EQ(fast.items[k], slow.items[k]) << "entry " << fast.low + static_cast<int32_t>(k);
  }
}

void ExpectSame(FastSide& fast, SlowSide& slow, const std::string& step) {
  SCOPED_TRACE(step);
  const literal::LiteralBrain seen = literal::FromBrain(fast.brain);
  ASSERT_NO_FATAL_FAILURE(ExpectSameTable(seen.Dictionary, slow.brain.Dictionary, "Dictionary"));
  ASSERT_EQ(seen.Vocabulary, slow.brain.Vocabulary);
  ASSERT_NO_FATAL_FAILURE(
      ExpectSameTable(seen.SentencePointers, slow.brain.SentencePointers, "SentencePointers"));
  ASSERT_NO_FATAL_FAILURE(ExpectSameTable(seen.History[0], slow.brain.History[0], "History 1"));
  ASSERT_NO_FATAL_FAILURE(ExpectSameTable(seen.History[1], slow.brain.History[1], "History 2"));
  ASSERT_EQ(seen.Keyword, slow.brain.Keyword);
  ASSERT_EQ(seen.BuildDepth, slow.brain.BuildDepth);
  ASSERT_EQ(fast.display.status_log, slow.display.status_log);
  ASSERT_EQ(fast.display.dialogue.size(), slow.display.dialogue.size());
  for (size_t i = 0; i < fast.display.dialogue.size(); ++i) {
    ASSERT_EQ(fast.display.dialogue[i].text, slow.display.dialogue[i].text);
    ASSERT_EQ(fast.display.dialogue[i].colour, slow.display.dialogue[i].colour);
  }
  ASSERT_EQ(fast.display.messages.size(), slow.display.messages.size());
  for (size_t i = 0; i < fast.display.messages.size(); ++i) {
    ASSERT_EQ(fast.display.messages[i].text, slow.display.messages[i].text);
  }
  ASSERT_EQ(fast.display.marked_words, slow.display.marked_words);
  ASSERT_EQ(TopWeightIndex(fast.brain), literal::TopWeightIndex(slow.brain));
  ASSERT_EQ(SentenceCount(fast.brain), literal::SentenceCount(slow.brain));
  fast.display.status_log.clear();
  slow.display.status_log.clear();
}

class Differential : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    lines_ = StarterLines();
    ASSERT_FALSE(lines_.empty());
    words_ = Words(lines_);
    // Words an import (which does not normalise) may learn: apostrophes at
    // the end, "po'" inside a word, capitals, brackets and quotes.
    for (const char* w : {"perche'", "e'", "po'", "un", "po'co", "l'amico", "CIAO", "(io", "tu)",
                          "\"si'\"", "sara'", "dell'", "quell'anno"}) {
      words_.push_back(w);
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("boq_differential_" + std::to_string(GetParam()) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string RandomLine(std::mt19937& rng) {
    switch (rng() % 6) {
      case 0:
        return "";
      case 1:
      case 2:
        return NewLine(rng);
      default:
        return lines_[rng() % lines_.size()];
    }
  }

  // A sentence made of words of the text, most likely new.
  std::string NewLine(std::mt19937& rng) {
    std::string line;
    const int n = 2 + static_cast<int>(rng() % 8);
    for (int i = 0; i < n; ++i) line += words_[rng() % words_.size()] + " ";
    return line + (rng() % 2 ? "?" : ".");
  }

  std::vector<std::string> lines_;
  std::vector<std::string> words_;
  std::filesystem::path dir_;
};

TEST_P(Differential, ConversationsGiveTheSameBrainAndAnswers) {
  std::mt19937 rng(static_cast<unsigned>(GetParam()));
  FastSide fast;
  SlowSide slow;
  ResetBrain(fast.brain, fast.display);
  literal::ResetBrain(slow.brain, slow.display);

  // Seeds 3 and 4 start above the 1000 sentences of the repeat filter.
  if (GetParam() >= 3) {
    const std::filesystem::path text = dir_ / "mixed.txt";
    std::ofstream out(text, std::ios::binary);
    for (int i = 0; i < 1200; ++i) out << NewLine(rng) << "\n";
    out.close();
    ImportAscii(fast.brain, fast.display, text);
    literal::ImportAscii(slow.brain, slow.display, text);
    ASSERT_NO_FATAL_FAILURE(ExpectSame(fast, slow, "import"));
    ASSERT_GT(SentenceCount(fast.brain), 1000);
  }

  const int turns = 750;
  for (int turn = 0; turn < turns; ++turn) {
    const std::string step = "turn " + std::to_string(turn);
    const unsigned action = rng() % 100;
    if (action < 75) {
      const std::string line = RandomLine(rng);
      ChatTurn(fast.brain, fast.display, line);
      literal::ChatTurn(slow.brain, slow.display, line);
    } else if (action < 83) {
      const std::string line = RandomLine(rng);
      LearnLine(fast.brain, fast.display, line);
      literal::LearnLine(slow.brain, slow.display, line);
    } else if (action < 88) {
      const int32_t n = SentenceCount(fast.brain);
      if (n > 0) {
        const auto i = static_cast<int16_t>(1 + rng() % n);
        DeleteSentence(fast.brain, fast.display, i);
        literal::DeleteSentence(slow.brain, slow.display, i);
      }
    } else if (action < 92) {
      // Forget a word with every sentence that holds it, as the word list does.
      const auto& dictionary = fast.brain.Dictionary();
      const int32_t w = dictionary.Low() + static_cast<int32_t>(rng() % dictionary.Count());
      const std::string code = EncodeWordCode(NarrowToWordCode(w));
      Destroy(fast.brain, fast.display, code);
      literal::Destroy(slow.brain, slow.display, code);
      DeleteWord(fast.brain, fast.display, NarrowToWordCode(w));
      literal::DeleteWord(slow.brain, slow.display, NarrowToWordCode(w));
    } else if (action < 96) {
      const int32_t n = SentenceCount(fast.brain);
      const auto i = static_cast<int16_t>(1 + rng() % (n + 1));
      const CodeString chain = tkGetSentence(fast.brain, fast.display, i);
      ASSERT_EQ(chain, literal::tkGetSentence(slow.brain, slow.display, i));
      const CodeString tk = chain.substr(0, 2 * (rng() % 3));
      if (!tk.empty()) {
        ASSERT_EQ(GetNextSentenceWith(fast.brain, 1, tk),
                  literal::GetNextSentenceWith(slow.brain, 1, tk));
      }
      ASSERT_EQ(ContextLength(fast.brain, chain), literal::ContextLength(slow.brain, chain));
    } else {
      // Save and load: the indexed compaction against the literal one, byte
      // for byte. The literal side's tables go to a file through a Brain
      // that holds them, and come back from the file as a load gives them.
      const std::filesystem::path a = dir_ / "fast.boq", b = dir_ / "slow.boq";
      ASSERT_TRUE(fSave(fast.brain, fast.display, a).ok());
      slow.display.BusyOn();
      slow.display.StartPerCent();
      slow.display.SetStatus("Compattazione...");
      literal::Compact(slow.brain, slow.display);
      Brain slow_file = literal::ToBrain(slow.brain);
      ASSERT_TRUE(fSave(slow_file, slow.display, b).ok());
      ASSERT_EQ(ReadFile(a), ReadFile(b)) << step;
      // The literal side compacted before fSave, whose own compaction then
      // found nothing more: its status texts differ only by that.
      ASSERT_EQ(literal::FromBrain(slow_file).Dictionary, slow.brain.Dictionary) << step;
      fast.display.status_log.clear();
      slow.display.status_log.clear();
      slow.display.BusyOff();
      ASSERT_TRUE(OpenVocabulary(fast.brain, fast.display, a).ok());
      ASSERT_TRUE(OpenVocabulary(slow_file, slow.display, b).ok());
      literal::TakeFileTables(slow_file, slow.brain);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame(fast, slow, step));
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Differential, ::testing::Values(1, 2, 3, 4));

// Learning on Dictionaries that only a file gives: a word held twice, words
// the tokenizer would change or split (so that raising them tokenizes them),
// and, in the full one, no room for the word that tokenizing "CIAO" needs.
TEST(LearningDifferential, LoadedDictionariesWithRepeatsAndNoRoom) {
  const std::vector<std::string> words = {"io",      "tu",   "io", "CIAO",     "(io",
                                          "perche'", "mi",   "ti", "?",        "!",
                                          "sei",     "sono", "ti", "parlarmi", "parlarti"};
  for (const int32_t high : {40, kMaxWordIndex}) {
    SCOPED_TRACE(high);
    BoundedArray<DictEntry> dictionary(1, high);
    for (int32_t i = 1; i <= high; ++i) {
      const size_t k = static_cast<size_t>(i - 1);
      dictionary[i] = {k < words.size() ? words[k] : "w" + std::to_string(i), i % 7};
    }
    std::string vocabulary(kSentenceMark);
    for (int32_t i = 1; i <= std::min<int32_t>(high, 60); ++i) {
      vocabulary += EncodeWordCode(static_cast<WordCode>(i));
      if (i % 5 == 0) vocabulary += kSentenceMark;
    }
    vocabulary += kSentenceMark;
    FastSide fast;
    SlowSide slow;
    ResetBrain(fast.brain, fast.display);
    literal::ResetBrain(slow.brain, slow.display);
    // Both load the same tables.
    fast.brain.ReplaceTables(dictionary, BoundedArray<int32_t>(1, 1), vocabulary);
    literal::TakeFileTables(fast.brain, slow.brain);
    RebuildPointers(fast.brain, fast.display, 1);
    literal::RebuildPointers(slow.brain, slow.display, 1);
    // Code strings straight from the Dictionary, as the options dialog's
    // sentences are, then typed lines.
    for (const std::vector<int>& codes : std::vector<std::vector<int>>{
             {1, 2, 3}, {4, 5, 6}, {9, 10, 11}, {7, 8, 13}, {14, 15, 4}, {3, 3, 4, 6}}) {
      CodeString c;
      for (int code : codes) c += EncodeWordCode(static_cast<WordCode>(code));
      AddSentence(fast.brain, fast.display, c);
      literal::AddSentence(slow.brain, slow.display, c);
      ASSERT_NO_FATAL_FAILURE(ExpectSame(fast, slow, "codes"));
    }
    for (const char* line : {"io sono qui ?", "tu mi parlarmi !", "CIAO (io perche'", "ti ti ti"}) {
      LearnLine(fast.brain, fast.display, line);
      literal::LearnLine(slow.brain, slow.display, line);
      ASSERT_NO_FATAL_FAILURE(ExpectSame(fast, slow, line));
    }
    // A word moves: what was found out about the others must not outlive it.
    DeleteWord(fast.brain, fast.display, 2);
    literal::DeleteWord(slow.brain, slow.display, 2);
    for (const char* line : {"io sono tu", "? ! ?"}) {
      LearnLine(fast.brain, fast.display, line);
      literal::LearnLine(slow.brain, slow.display, line);
      ASSERT_NO_FATAL_FAILURE(ExpectSame(fast, slow, line));
    }
  }
}

}  // namespace

// The swap lookup (a hash of whole words, endings by their last character)
// against the table scan, for words that hit whole rows, endings, both, or
// nothing, in both languages.
TEST(SwapWordDifferential, SameCounterpartAsTheTableScan) {
  std::vector<std::string> words = Words(StarterLines());
  for (const char* w : {"", "io", "tu", "parlarmi", "farai", "ai", "dartelo", "finisco", "esci",
                        "capirò", "r\xF2", "*mene", "*tene", "me", "you", "i", "mi", "ti"}) {
    words.push_back(w);
  }
  for (int32_t language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    HeadlessDisplay display;
    Brain brain;
    literal::LiteralBrain literal_brain;
    brain.LanguageCode = language;
    literal_brain.LanguageCode = language;
    ResetBrain(brain, display);
    literal::ResetBrain(literal_brain, display);
    // The program's table and the reference's, written apart, agree.
    ASSERT_EQ(literal::FromBrain(brain).SwapTable, literal_brain.SwapTable);
    // Both know the same words: every word and every counterpart the table could give.
    auto add = [&](const std::string& word) {
      AddWord(brain, word);
      literal::AddWord(literal_brain, word);
    };
    for (const std::string& w : words) {
      add(w);
      add(literal::SwapWord(literal_brain, w) + "x");
    }
    for (const std::string& w : words) {
      for (const std::string& word : {w, w + "rei", w + "isco", w + "armi", w + "mi"}) {
        if (word.empty()) continue;
        add(word);
      }
    }
    for (const std::string& w : words) {
      for (const std::string& word : {w, w + "rei", w + "isco", w + "armi", w + "mi", w + "x"}) {
        ASSERT_EQ(SwapWord(brain, word), literal::SwapWord(literal_brain, word)) << word;
      }
    }
  }
}
