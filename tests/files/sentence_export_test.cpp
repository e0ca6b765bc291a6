/*
 * Checks ExportSentences and SentencesToText. Sentences exported to a text file, one per line in
 * UTF-8, must come back in the same order when ImportAscii reads that file into a freshly reset
 * brain. The sentences come from ChatTurn, LearnLine or the starter text. A failed export names
 * the file and leaves whatever stood at the path.
 */
#include "files/sentence_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brain/chat.h"
#include "headless_display.h"
#include "brain/learning.h"
#include "files/import.h"
#include "files/temp_dir.h"
#include "text/cp1252.h"
#include "brain/code_text.h"

using namespace boq;

namespace {

// Every sentence of the brain as its words, in order.
std::vector<std::string> Sentences(const Brain& brain) {
  std::vector<std::string> sentences;
  HeadlessDisplay display;
  // Sentence numbers run from 1 to SentenceCount, cast to the int16_t that tkGetSentence takes.
  // CodeStringToText turns each code string into words.
  for (int32_t i = 1; i <= SentenceCount(brain); ++i) {
    sentences.push_back(
        CodeStringToText(brain, tkGetSentence(brain, display, static_cast<int16_t>(i))));
  }
  return sentences;
}

// Exports brain, imports the file into an empty brain, and checks that it
// gives back the same sentences in the same order.
void ExpectRoundTrip(const Brain& brain, const std::filesystem::path& file) {
  HeadlessDisplay display;
  // The export is checked before the copy is made, so the import reads a finished file.
  ASSERT_TRUE(ExportSentences(brain, file).ok());
  EXPECT_TRUE(display.messages.empty());
  Brain copy;
  // The copy starts from the state ResetBrain gives, as the exported brain did.
  ResetBrain(copy, display);
  ASSERT_TRUE(ImportAscii(copy, display, file).ok());
  // Order as well as content must match, since the vectors are compared element by element.
  EXPECT_EQ(Sentences(copy), Sentences(brain));
}

}  // namespace

TEST(ExportSentences, ImportGivesBackTheSameSentencesInOrder) {
  TempDir dir;
  HeadlessDisplay display;
  Brain brain;
  ResetBrain(brain, display);
  // Typed lines, as the chat turn learns them (normalised, with capitals),
  // and lines learned as they stand.
  for (const char* line : {"ciao , come stai ?", "perche' no", "c'e' nessuno ?", "un po' di pane",
                           "l ' amico mio dice: \"vieni qui\" (subito)!",
                           "costa 5 \x80, cio\xE8 poco.", "Ciao. Come va?"}) {
    // Each line goes through a whole chat turn, which learns it in its own normalised form.
    ChatTurn(brain, display, line);
  }
  for (const char* line : {" la citt\xE0 \xE8 bella.", " \xAB virgolette \xBB e trattini - s\xEC!",
                           " Maiuscole E minuscole?"}) {
    ASSERT_TRUE(LearnLine(brain, display, line));
  }
  // Seven chat lines and three learned lines make the ten sentences.
  ASSERT_EQ(SentenceCount(brain), 10);
  ExpectRoundTrip(brain, dir / "frasi.txt");
}

TEST(ExportSentences, StarterBrainRoundTrips) {
  TempDir dir;
  HeadlessDisplay display;
  Brain brain;
  ResetBrain(brain, display);
  // Imports the text named by BOQ_STARTER_TEXT. Over 100 sentences make the round trip cover a
  // wide range of words.
  ASSERT_TRUE(ImportAscii(brain, display, BOQ_STARTER_TEXT).ok());
  ASSERT_GT(SentenceCount(brain), 100);
  ExpectRoundTrip(brain, dir / "frasi.txt");
}

TEST(ExportSentences, WritesOneSentencePerLineInUtf8) {
  HeadlessDisplay display;
  Brain brain;
  ResetBrain(brain, display);
  ASSERT_TRUE(LearnLine(brain, display, " la citt\xE0 dorme."));
  ASSERT_TRUE(LearnLine(brain, display, " piove?"));
  // The learned line's leading space is not written. The Windows-1252 byte for "à" becomes its two
  // UTF-8 bytes, and each sentence ends with a newline.
  EXPECT_EQ(SentencesToText(brain), "la citt\xC3\xA0 dorme.\npiove?\n");
  Brain empty;
  ResetBrain(empty, display);
  // A brain with no sentences exports to empty text, not to a lone newline.
  EXPECT_EQ(SentencesToText(empty), "");
}

TEST(ExportSentences, FailureNamesTheFileAndKeepsWhatWasThere) {
  TempDir dir;
  HeadlessDisplay display;
  Brain brain;
  ResetBrain(brain, display);
  ASSERT_TRUE(LearnLine(brain, display, " piove."));
  // A folder where the file should go makes the write fail.
  std::filesystem::create_directory(dir / "cartella.txt");
  EXPECT_FALSE(Shown(display, ExportSentences(brain, dir / "cartella.txt")).ok());
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].text.find("cartella.txt"), std::string::npos);
  // A failed export is shown with the critical icon.
  EXPECT_EQ(display.messages[0].icon, MessageIcon::kCritical);
  // The folder at the target path is still there.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "cartella.txt"));
}
