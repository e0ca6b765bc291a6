// The indexes beside the Vocabulary against plain searches of it, over many
// generated vocabularies. Codes with a low byte of 255 are frequent here, so
// that hits at odd offsets (straddling two codes) occur often.
#include "brain/vocabulary_index.h"

#include <gtest/gtest.h>

#include <random>

#include "brain/brain.h"

using namespace boq;

namespace {

std::string RandomCodes(std::mt19937& rng, int count, bool with_marks) {
  static const int kCodes[] = {1, 2, 3, 255, 511, 0x0101, 0x01FF, 0x7FFF, 0xFF01 & 0x7FFF};
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (with_marks && rng() % 4 == 0) {
      s += kSentenceMark;
    } else {
      s += EncodeWordCode(static_cast<WordCode>(kCodes[rng() % std::size(kCodes)]));
    }
  }
  return s;
}

std::string RandomVocabulary(std::mt19937& rng) {
  std::string v(kSentenceMark);
  const int sentences = 1 + static_cast<int>(rng() % 12);
  for (int i = 0; i < sentences; ++i) {
    v += RandomCodes(rng, 1 + static_cast<int>(rng() % 5), false);
    v += kSentenceMark;
  }
  return v;
}

void ExpectIndexAnswersLikeScans(const VocabularyIndex& index, const std::string& v,
                                 std::mt19937& rng) {
  for (int k = 0; k < 60; ++k) {
    std::string find = RandomCodes(rng, 1 + static_cast<int>(rng() % 4), true);
    if (rng() % 3 == 0) find = v.substr(rng() % v.size(), 2 + 2 * (rng() % 3));
    if (find.size() % 2 != 0 || find.empty()) continue;
    SCOPED_TRACE(::testing::PrintToString(find));
    EXPECT_EQ(index.CountAligned(v, find), CountAligned(find, v));
    EXPECT_EQ(index.FindPlain(v, find), v.find(find));
    std::vector<size_t> hits, expected;
    index.ForEachAligned(v, find, [&](size_t p) {
      hits.push_back(p);
      return true;
    });
    for (size_t p = v.find(find); p != std::string::npos; p = v.find(find, p + 1)) {
      if (p % 2 == 0) expected.push_back(p);
    }
    EXPECT_EQ(hits, expected);
  }
  for (int key = 0; key < 65536; key += 257) {
    const std::string pair = EncodeWordCode(static_cast<WordCode>(key));
    ASSERT_EQ(index.Occurs(static_cast<uint16_t>(key)), v.find(pair) != std::string::npos);
  }
}

// Every list and every odd window against the text itself.
void ExpectListsAndWindowsMatchText(const VocabularyIndex& index, const std::string& v) {
  std::vector<std::vector<uint32_t>> lists(65536);
  std::vector<bool> odd(65536, false);
  for (size_t s = 0; s + 1 < v.size(); ++s) {
    const uint16_t key = VocabularyIndex::KeyAt(v, s);
    if (s % 2 == 0) {
      lists[key].push_back(static_cast<uint32_t>(s));
    } else {
      odd[key] = true;
    }
  }
  for (size_t key = 0; key < 65536; ++key) {
    const auto offsets = index.Offsets(static_cast<uint16_t>(key));
    ASSERT_EQ(std::vector<uint32_t>(offsets.begin(), offsets.end()), lists[key]) << "key " << key;
    ASSERT_EQ(index.HasOddWindow(static_cast<uint16_t>(key)), odd[key]) << "key " << key;
  }
}

}  // namespace

TEST(VocabularyIndex, AnswersLikePlainSearchesThroughEveryChange) {
  std::mt19937 rng(20261213);
  for (int round = 0; round < 300; ++round) {
    std::string v = RandomVocabulary(rng);
    VocabularyIndex index;
    index.Rebuild(v);
    ExpectIndexAnswersLikeScans(index, v, rng);

    // Append a sentence, erase one, rewrite a code: the index follows.
    const size_t old_size = v.size();
    v += RandomCodes(rng, 1 + static_cast<int>(rng() % 4), false);
    v += kSentenceMark;
    index.Appended(v, old_size);
    ExpectIndexAnswersLikeScans(index, v, rng);

    const size_t offset = 2 * (1 + rng() % (v.size() / 2 - 1));
    const size_t count = std::min<size_t>(2 * (1 + rng() % 3), v.size() - offset);
    index.Erasing(v, offset, count);
    v.erase(offset, count);
    ExpectIndexAnswersLikeScans(index, v, rng);

    if (v.size() >= 4) {
      const size_t at = 2 * (rng() % (v.size() / 2));
      const std::string old_code = v.substr(at, 2);
      v.replace(at, 2, EncodeWordCode(static_cast<WordCode>(rng() % 600)));
      index.Rewritten(v, at, old_code);
      ExpectIndexAnswersLikeScans(index, v, rng);
    }
  }
}

TEST(VocabularyIndex, FindsAHitThatStraddlesCodes) {
  // Mark, code 0x01FF, code 0x0302, mark: "\xFF\xFF\x01\x02" stands at offset 1 only.
  const std::string v = std::string("\xFF\xFF\xFF\x01\x02\x03\xFF\xFF", 8);
  VocabularyIndex index;
  index.Rebuild(v);
  EXPECT_EQ(index.FindPlain(v, std::string("\xFF\xFF\x01\x02", 4)), 1u);
  EXPECT_EQ(index.CountAligned(v, std::string("\xFF\xFF\x01\x02", 4)), 0);
}

// Long runs of changes on one index, so that lists outgrow their regions,
// move to the end of the arena and the arena is packed, between erases and
// rewrites; the odd windows are checked beside the lists all along.
TEST(VocabularyIndex, ListsAndOddWindowsFollowLongRunsOfChanges) {
  std::mt19937 rng(5150);
  auto random_code = [&] {
    // Mostly a few codes, so that their lists grow long; now and then one of
    // many, so that there are many small regions.
    static const int kFrequent[] = {1, 2, 255, 511, 0x0101, 0x01FF};
    if (rng() % 3 != 0) return EncodeWordCode(static_cast<WordCode>(rng() % 300));
    return EncodeWordCode(static_cast<WordCode>(kFrequent[rng() % std::size(kFrequent)]));
  };
  for (int round = 0; round < 20; ++round) {
    std::string v = RandomVocabulary(rng);
    VocabularyIndex index;
    index.Rebuild(v);
    for (int step = 1; step <= 600; ++step) {
      const unsigned what = rng() % 10;
      if (what < 6 || v.size() < 6) {
        const size_t old_size = v.size();
        for (int k = 1 + static_cast<int>(rng() % 8); k > 0; --k) v += random_code();
        v += kSentenceMark;
        index.Appended(v, old_size);
      } else if (what < 8) {
        const size_t offset = 2 * (rng() % (v.size() / 2));
        const size_t count = std::min<size_t>(2 * (rng() % 40), v.size() - offset);
        index.Erasing(v, offset, count);
        v.erase(offset, count);
      } else {
        const size_t at = 2 * (rng() % (v.size() / 2));
        const std::string old_code = v.substr(at, 2);
        v.replace(at, 2, random_code());
        index.Rewritten(v, at, old_code);
      }
      // The first changes after a rebuild are checked one by one: the first
      // to take text away is the one that makes the window counts.
      if (step <= 3 || step % 50 == 0) {
        SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(step));
        ExpectListsAndWindowsMatchText(index, v);
        if (!v.empty()) ExpectIndexAnswersLikeScans(index, v, rng);
        // A copy answers alike and goes on alike.
        VocabularyIndex copy = index;
        ExpectListsAndWindowsMatchText(copy, v);
      }
    }
  }
}

// A rebuild after an erase that split a code may see a text of odd length:
// its last character belongs to no code, but it still forms a window, and an
// append makes it the first character of a code.
TEST(VocabularyIndex, OddLengthTextsAnswerLikePlainSearches) {
  std::mt19937 rng(77);
  for (int round = 0; round < 200; ++round) {
    std::string v = RandomVocabulary(rng);
    v.erase(rng() % v.size(), 1);
    VocabularyIndex index;
    index.Rebuild(v);
    ExpectListsAndWindowsMatchText(index, v);
    ExpectIndexAnswersLikeScans(index, v, rng);

    const size_t old_size = v.size();
    v += RandomCodes(rng, 1 + static_cast<int>(rng() % 3), true);
    if (rng() % 2 == 0) v += '\x01';
    index.Appended(v, old_size);
    ExpectListsAndWindowsMatchText(index, v);
    ExpectIndexAnswersLikeScans(index, v, rng);
  }
  const std::string tiny[] = {"",
                              "\xFF",
                              "\xFF\xFF",
                              "\xFF\xFF\x01",
                              "\xFF\xFF\x01\x02",
                              "\xFF\xFF\x01\x02\x03",
                              "\xFF\xFF\x01\x02\x03\x04"};
  for (const std::string& v : tiny) {
    VocabularyIndex index;
    index.Rebuild(v);
    ExpectListsAndWindowsMatchText(index, v);
  }
}

// The brain keeps its index in step through appends and erases; an erase
// that splits codes (odd offset or length) makes it build the index again,
// and later appends go on from a text of any length.
TEST(VocabularyIndex, BrainLookupsFollowErasesThatSplitCodes) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 60; ++round) {
    Brain brain;
    for (int k = 0; k < 4; ++k) brain.AppendSentence(RandomCodes(rng, 1 + rng() % 4, false));
    for (int step = 0; step < 12; ++step) {
      if (rng() % 2 == 0) {
        brain.AppendSentence(RandomCodes(rng, 1 + rng() % 4, false));
      } else {
        const size_t size = brain.Vocabulary().size();
        brain.EraseFromVocabulary(rng() % size, 1 + rng() % 5);
      }
      const std::string& v = brain.Vocabulary();
      if (v.empty()) break;
      for (int k = 0; k < 20; ++k) {
        std::string find = RandomCodes(rng, 1 + static_cast<int>(rng() % 3), true);
        if (rng() % 2 == 0) find = v.substr(rng() % v.size(), 1 + rng() % 6);
        if (rng() % 4 == 0) find.pop_back();
        if (find.empty()) continue;
        SCOPED_TRACE(::testing::PrintToString(find) + " in " + ::testing::PrintToString(v));
        ASSERT_EQ(brain.FindInVocabulary(find), v.find(find));
        ASSERT_EQ(brain.VocabularyContains(find), v.find(find) != std::string::npos);
        ASSERT_EQ(brain.CountAlignedInVocabulary(find), CountAligned(find, v));
      }
    }
  }
}

// Copies answer alike; an index that was moved away serves again once rebuilt.
TEST(VocabularyIndex, CopiesAndMovedFromIndexesStayUsable) {
  std::mt19937 rng(5);
  const std::string v = RandomVocabulary(rng);
  const std::string w = RandomVocabulary(rng);
  VocabularyIndex index;
  index.Rebuild(v);
  const VocabularyIndex copy = index;
  ExpectListsAndWindowsMatchText(copy, v);
  VocabularyIndex moved = std::move(index);
  ExpectListsAndWindowsMatchText(moved, v);
  index.Rebuild(w);
  ExpectListsAndWindowsMatchText(index, w);
  moved = std::move(index);
  ExpectListsAndWindowsMatchText(moved, w);
  index.Rebuild(v);
  ExpectListsAndWindowsMatchText(index, v);
}

// A text longer than the lists hold is indexed afresh; the index then goes
// on following changes, also after odd windows had been counted.
TEST(VocabularyIndex, ALongAppendIsIndexedAfreshAndFollowsChangesAfter) {
  std::mt19937 rng(7);
  std::string v = RandomVocabulary(rng);
  VocabularyIndex index;
  index.Rebuild(v);
  index.Erasing(v, 2, 2);
  v.erase(2, 2);

  const size_t old_size = v.size();
  v += RandomCodes(rng, 70000, false);
  v += kSentenceMark;
  index.Appended(v, old_size);
  ExpectListsAndWindowsMatchText(index, v);

  index.Erasing(v, 4, 6);
  v.erase(4, 6);
  const size_t short_append = v.size();
  v += RandomCodes(rng, 3, false);
  index.Appended(v, short_append);
  ExpectListsAndWindowsMatchText(index, v);
  ExpectIndexAnswersLikeScans(index, v, rng);
}
