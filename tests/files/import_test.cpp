/*
 * Exercises ImportAscii, which reads a text file and learns its sentences into a Brain while
 * reporting through a HeadlessDisplay. The cases cover how lines are joined, trimmed and cut at
 * closing punctuation, and how UTF-8 and Windows-1252 bytes end up. They also cover the LOC status
 * line and the progress callback, failures that stop the import or skip a single sentence, and a
 * file read in pieces, compared with what literal::ImportAscii learns. Several tests also check
 * that the display's busy counter is back to 0 afterwards.
 */
#include "files/import.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include "brain/code_text.h"
#include "files/temp_dir.h"
#include "files/vocabulary_file.h"
#include "headless_display.h"
#include "reference/literal.h"

using namespace boq;

namespace {

// The lines the import learned: each is shown in grey exactly as it was learned.
std::vector<std::string> ImportedLines(const HeadlessDisplay& display) {
  // Collects the dialogue text and fails the test for any line not shown in kImportColour, so a
  // line the import did not produce is caught.
  std::vector<std::string> lines;
  for (const auto& line : display.dialogue) {
    EXPECT_EQ(line.colour, kImportColour);
    lines.push_back(line.text);
  }
  return lines;
}

}  // namespace

TEST(ImportAscii, CutsSentencesAtClosingPunctuation) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> learned;
  };
  // Each learned line starts with a space and joins the physical lines of its sentence with one
  // space each. CR, LF and CR LF each end a line, so "Uno\rdue\ntre!" gives " Uno due tre!". An
  // empty line adds a space ("  Come stai?"), and a leading tab becomes a space that stays. Text
  // after the last closing punctuation is not learned. A byte-order mark is dropped. UTF-8 becomes
  // Windows-1252 bytes, with "?" for a character that has none. Bytes that are not UTF-8 pass as
  // they are.
  const Case cases[] = {
      {"lines joined", "Buongiorno\r\na tutti.\r\n", {" Buongiorno a tutti."}},
      {"spaces trimmed", "  Ciao.  \r\nCome stai?\r\n", {" Ciao.", " Come stai?"}},
      {"CR alone", "Ciao.\rCome stai?\r", {" Ciao.", " Come stai?"}},
      {"LF alone", "Ciao.\nCome stai?\n", {" Ciao.", " Come stai?"}},
      {"mixed ends", "Uno\rdue\ntre!\r\nquattro.", {" Uno due tre!", " quattro."}},
      {"several sentences on a line", "Ciao. Come stai?\n", {" Ciao. Come stai?"}},
      {"no final punctuation", "Ciao.\nsenza fine\n", {" Ciao."}},
      {"empty line inside", "Ciao.\n\nCome stai?", {" Ciao.", "  Come stai?"}},
      {"tabs become spaces", "uno\tdue.\n\tvia.\n", {" uno due.", "  via."}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "Ciao.\n",
       {" Ciao."}},
      {"UTF-8",
       "Perch\xC3\xA9 no? Costa 5 \xE2\x82\xAC \xE2\x98\x83.\n",
       {" Perch\xE9 no? Costa 5 \x80 ?."}},
      {"Windows-1252", "Perch\xE9 no?\n", {" Perch\xE9 no?"}},
      {"empty file", "", {}},
  };
  // One folder serves every case. WriteFile truncates in.txt on each pass, and a new display and
  // brain keep the cases apart.
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "in.txt", c.content);
    HeadlessDisplay display;
    Brain brain;
    // The import reports success even when nothing is learned, as the empty file shows.
    EXPECT_TRUE(ImportAscii(brain, display, dir / "in.txt").ok());
    EXPECT_EQ(ImportedLines(display), c.learned);
    // None of these inputs may raise a message box.
    EXPECT_TRUE(display.messages.empty());
    EXPECT_EQ(display.BusyCounter(), 0);
  }
}

TEST(ImportAscii, LearnsEachSentenceAsATypedLineWould) {
  TempDir dir;
  // 35 bytes in all: two lines of 12 bytes and one of 11.
  WriteFile(dir / "in.txt", "Ciao mondo.\nCiao mondo.\nCome stai?\n");
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain;
  ASSERT_TRUE(ImportAscii(brain, display, dir / "in.txt").ok());
  EXPECT_EQ(display.status_log.front(), "Importazione ASCII...");
  // The last LOC shows the position rounded down to a multiple of 128. The file's 35 bytes round
  // down to 0.
  EXPECT_EQ(display.GetStatus(), "LOC:0/35");
  // The repeated sentence is stored once, so three lines give two sentences.
  EXPECT_EQ(SentenceCount(brain), 2);
  EXPECT_EQ(SentenceText(brain, display, 1), "Ciao mondo.");
  EXPECT_EQ(SentenceText(brain, display, 2), "Come stai?");
  // Every line, the repeated one too, is recorded in the history.
  EXPECT_EQ(brain.History(1)[8], brain.History(1)[9]);
  EXPECT_FALSE(brain.History(1)[10].empty());
}

TEST(ImportAscii, ReportsThePositionInBlocksOf128Bytes) {
  TempDir dir;
  // 200 letters, a full stop and a newline: 202 bytes. With "b.\n" the file holds 205.
  const std::string first = std::string(200, 'a') + ".\n";
  WriteFile(dir / "in.txt", first + "b.\n");
  HeadlessDisplay display;
  display.keep_status_log = true;
  std::vector<std::pair<uint64_t, uint64_t>> progress;
  int events = 0;
  // Counts each call the import makes to let the display handle its events.
  display.on_events = [&] { ++events; };
  Brain brain;
  // The callback receives the bytes consumed so far and the file size.
  ASSERT_TRUE(ImportAscii(brain, display, dir / "in.txt", [&](uint64_t done, uint64_t size) {
                progress.emplace_back(done, size);
              }).ok());
  std::vector<std::string> locations;
  for (const auto& s : display.status_log) {
    if (s.starts_with("LOC:")) locations.push_back(s);
  }
  // Both positions, 202 and 205, fall in the block that starts at 128, so the LOC line shows
  // 128/205 twice.
  EXPECT_EQ(locations, (std::vector<std::string>{"LOC:128/205", "LOC:128/205"}));
  // One report after each learned sentence: after 202 bytes, then at the end of the file.
  EXPECT_EQ(progress, (std::vector<std::pair<uint64_t, uint64_t>>{{202, 205}, {205, 205}}));
  // The display got at least two turns at its events during the two sentences.
  EXPECT_GE(events, 2);
}

TEST(ImportAscii, MissingFileGivesOneErrorAndLearnsNothing) {
  TempDir dir;
  HeadlessDisplay display;
  Brain brain;
  // A missing file is a failure. Its single message starts with "Errore:" and names the file, with
  // title BOQ, no icon and only an OK button.
  EXPECT_FALSE(Shown(display, ImportAscii(brain, display, dir / "manca.txt")).ok());
  ASSERT_EQ(display.messages.size(), 1u);
  const auto& message = display.messages[0];
  EXPECT_TRUE(message.text.starts_with("Errore:")) << message.text;
  EXPECT_NE(message.text.find("manca.txt"), std::string::npos);
  EXPECT_EQ(message.title, "BOQ");
  EXPECT_EQ(message.icon, MessageIcon::kNone);
  EXPECT_EQ(message.buttons, MessageButtons::kOk);
  EXPECT_EQ(SentenceCount(brain), 0);
  // Nothing reached the dialogue, since no line was read.
  EXPECT_TRUE(display.dialogue.empty());
  EXPECT_EQ(display.BusyCounter(), 0);
}

TEST(ImportAscii, NoSentenceLearnedSaysSoOnTheStatusLine) {
  struct Case {
    const char* name;
    std::string content;  // none: the file is missing
    bool exists, ok, message;
  };
  // An existing file that yields no sentence gives success and no message; a missing file fails
  // with one. All four cases leave "Nessuna frase importata." on the status line.
  const Case cases[] = {
      {"empty", "", true, true, false},
      {"blank lines", "  \r\n\r\n", true, true, false},
      {"no closing punctuation", "Ciao a tutti\r\nsenza fine", true, true, false},
      {"missing", "", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.exists) WriteFile(dir / "in.txt", c.content);
    HeadlessDisplay display;
    Brain brain;
    EXPECT_EQ(Shown(display, ImportAscii(brain, display, dir / "in.txt")).ok(), c.ok);
    EXPECT_EQ(display.GetStatus(), "Nessuna frase importata.");
    EXPECT_EQ(display.messages.size(), c.message ? 1u : 0u);
    EXPECT_EQ(SentenceCount(brain), 0);
    EXPECT_EQ(display.BusyCounter(), 0);
  }
}

TEST(ImportAscii, StopsAtTheFirstRefusalOfAFullDictionary) {
  TempDir dir;
  Brain brain;
  // Every index from 1 to kMaxWordIndex is taken, so any word not yet known cannot be added.
  BoundedArray<DictEntry> words(1, kMaxWordIndex);
  for (int32_t i = 1; i <= kMaxWordIndex; ++i) words[i].Word = "w" + std::to_string(i);
  // "ciao" and "." are known, so "ciao." can be learned without a new word.
  words[1].Word = "ciao";
  words[2].Word = ".";
  BoundedArray<int32_t> pointers(1, 1);
  brain.ReplaceTables(std::move(words), std::move(pointers), std::string(kSentenceMark));
  // "nuovissima." needs a new word and is refused. The import stops there, so "ciao ciao.", which
  // needs none, is not learned either.
  WriteFile(dir / "in.txt", "ciao.\nnuovissima.\nciao ciao.\n");
  HeadlessDisplay display;
  // The refusal makes the whole import fail, unlike a sentence dropped for its length.
  EXPECT_FALSE(Shown(display, ImportAscii(brain, display, dir / "in.txt")).ok());
  EXPECT_EQ(ImportedLines(display), std::vector<std::string>{" ciao."});
  EXPECT_EQ(SentenceCount(brain), 1);
  // The dictionary did not grow past its limit.
  EXPECT_EQ(brain.Dictionary().High(), kMaxWordIndex);
  EXPECT_EQ(display.BusyCounter(), 0);
}

// A sentence with a word too long for the brain is refused alone: the import
// learns the sentences around it, and what it learned can be saved.
TEST(ImportAscii, GoesOnAfterASentenceWithAWordTooLongForTheBrain) {
  TempDir dir;
  // A 40000-character word sits in the middle sentence, beside "troppo".
  WriteFile(dir / "in.txt",
            "Prima frase.\n" + std::string(40000, 'x') + " troppo.\nUltima frase.\n");
  HeadlessDisplay display;
  Brain brain;
  EXPECT_TRUE(Shown(display, ImportAscii(brain, display, dir / "in.txt")).ok());
  EXPECT_EQ(ImportedLines(display), (std::vector<std::string>{" Prima frase.", " Ultima frase."}));
  ASSERT_EQ(display.messages.size(), 1u);
  // The one message is the refusal of the long word; the sentences around it are learned without
  // one.
  EXPECT_EQ(display.messages[0].text, "Parola troppo lunga!");
  EXPECT_EQ(SentenceCount(brain), 2);
  int32_t index = 0;
  // Even the short word of the refused sentence was not added, so nothing of that sentence reached
  // the dictionary.
  EXPECT_FALSE(brain.FindWord("troppo", index));
  // fSave refuses a word over 32767 bytes (see RefusesAWordTheLayoutCannotHold), so a successful
  // save shows that the long word was not kept.
  EXPECT_TRUE(fSave(brain, display, dir / "b.boq").ok());
  EXPECT_EQ(display.BusyCounter(), 0);
}

// The files of /proc report a size of 0 and hold text all the same; the
// thread's name is one of them, and can be made a sentence.
TEST(ImportAscii, ReadsAFileToItsEndWhateverSizeItReports) {
  const std::filesystem::path comm = "/proc/thread-self/comm";
  if (!std::filesystem::exists(comm)) GTEST_SKIP() << "no " << comm;
  // 16 bytes hold the longest thread name with its terminating zero.
  char old_name[16] = {};
  pthread_getname_np(pthread_self(), old_name, sizeof old_name);
  // "Ciao dal proc." is 14 characters, within the 15 a thread name allows.
  ASSERT_EQ(pthread_setname_np(pthread_self(), "Ciao dal proc."), 0);
  // Checks the premise: the file reports size 0 although it has text to read.
  ASSERT_EQ(std::filesystem::file_size(comm), 0u);
  HeadlessDisplay display;
  Brain brain;
  const Status imported = ImportAscii(brain, display, comm);
  // The old name is put back before any expectation, so a failure does not leave the thread
  // renamed.
  pthread_setname_np(pthread_self(), old_name);
  EXPECT_TRUE(Shown(display, imported).ok());
  EXPECT_EQ(ImportedLines(display), std::vector<std::string>{" Ciao dal proc."});
  EXPECT_EQ(SentenceCount(brain), 1);
}

// The file is read in pieces: whatever falls on the border between two pieces
// (a CR LF, a UTF-8 character, trailing spaces, a sentence end, the end of
// the file) gives the sentences that reading the whole file at once gives.
TEST(ImportAscii, WhatFallsBetweenTwoPiecesIsReadAsInOnePiece) {
  struct Case {
    const char* name;
    std::string at_border;
  };
  const Case cases[] = {
      {"CR LF", "uno.\r\ndue."},
      {"CR then text", "uno\rdue."},
      {"two-byte character", "perch\xC3\xA9."},
      {"three-byte character", "costa 5 \xE2\x82\xAC."},
      {"four-byte character", "ride \xF0\x9F\x98\x80."},
      {"spaces around a line end", "uno.    \r\n    due."},
      {"Windows-1252", "perch\xE9 no?"},
      {"end of the file", "fine."},
      {"end of the file after CR", "fine.\r"},
  };
  TempDir dir;
  // Lines of spaces: quick to read, they only add spaces to the first sentence.
  const std::string filler = std::string(1023, ' ') + "\n";
  for (const Case& c : cases) {
    for (size_t before = 0; before <= 4; ++before) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(before) + " bytes before");
      // The special bytes start this many bytes before the first border.
      std::string content;
      while (content.size() + filler.size() + 40 < kImportPieceBytes) content += filler;
      // start is where the special bytes begin: before bytes plus half of them lie ahead of the
      // border. For example, "uno.\r\ndue." is 10 bytes, so with before 0 the border falls between
      // its CR and LF.
      const size_t start = kImportPieceBytes - before - c.at_border.size() / 2;
      // "Una frase lunga" (15 bytes), the spaces and the newline add 15 + (start - size - 16) + 1
      // = start - size bytes, bringing content to exactly start.
      content += "Una frase lunga" + std::string(start - content.size() - 16, ' ') + "\n";
      content += c.at_border;
      // In the end-of-file cases nothing follows, so the file ends a few bytes past the border or,
      // with larger before, just short of it.
      if (std::string_view(c.name).find("end of the file") == std::string_view::npos) {
        content += "\nUltima frase.\n";
      }
      WriteFile(dir / "in.txt", content);

      HeadlessDisplay display, literal_display;
      Brain brain;
      // literal::ImportAscii and its LiteralBrain give the expected lines, vocabulary and status
      // for the same file.
      literal::LiteralBrain literal_brain;
      ASSERT_TRUE(Shown(display, ImportAscii(brain, display, dir / "in.txt")).ok());
      ASSERT_TRUE(Shown(literal_display,
                        literal::ImportAscii(literal_brain, literal_display, dir / "in.txt"))
                      .ok());
      EXPECT_EQ(ImportedLines(display), ImportedLines(literal_display));
      EXPECT_EQ(brain.Vocabulary(), literal_brain.Vocabulary);
      EXPECT_EQ(display.GetStatus(), literal_display.GetStatus());
      EXPECT_TRUE(display.messages.empty());
    }
  }
}

// A sentence that could never be learned is dropped up to its end, with one
// message, and the sentences after it are learned; one as long as can be is
// learned. (The real limit is 2^31 - 1 characters; the test gives a small one.)
TEST(ImportAscii, DropsASentenceTooLongToLearnAndGoesOn) {
  TempDir dir;
  // Exactly 100 characters with its leading space: the limit given below. It is learned.
  const std::string longest = " " + std::string(98, 'a') + ".";
  // "Prima.\n" takes 7 bytes, so the next sentence starts at byte 7, counting from 0. The b and c
  // lines join into " bbb… ccc…" of 122 characters with no closing punctuation. That sentence runs
  // on through the blank line to "ancora.", which is dropped with it.
  WriteFile(dir / "in.txt", "Prima.\n" + std::string(60, 'b') + "\n" + std::string(60, 'c') +
                                "\n   \nancora.\n" + longest.substr(1) + "\nUltima.\n");
  HeadlessDisplay display;
  Brain brain;
  // {} leaves out the progress callback; 100 is the length limit for a sentence.
  EXPECT_TRUE(Shown(display, ImportAscii(brain, display, dir / "in.txt", {}, 100)).ok());
  EXPECT_EQ(ImportedLines(display), (std::vector<std::string>{" Prima.", longest, " Ultima."}));
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_TRUE(display.messages[0].text.starts_with("Errore:")) << display.messages[0].text;
  // The message quotes the file's full path.
  EXPECT_NE(display.messages[0].text.find("\"" + (dir / "in.txt").string() + "\""),
            std::string::npos);
  EXPECT_NE(display.messages[0].text.find("byte 7 "), std::string::npos)
      << display.messages[0].text;
  EXPECT_EQ(SentenceCount(brain), 3);
}
