#include <gtest/gtest.h>

#include "brain/forgetting.h"
#include "brain/learning.h"
#include "brain_snapshot.h"
#include "files/temp_dir.h"
#include "files/vocabulary_file.h"
#include "headless_display.h"

namespace boq {
namespace {

// A copy taken while the user goes on working must not compact the brain as
// Salva does: the words of a deleted sentence stay in memory, and in the copy.
TEST(WriteVocabularyCopy, WritesTheBrainAsItIsAndLeavesItUnchanged) {
  TempDir dir;
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  ASSERT_TRUE(LearnLine(brain, display, "il gatto dorme."));
  ASSERT_TRUE(LearnLine(brain, display, "piove sempre."));
  DeleteSentence(brain, display, 1);
  const BrainSnapshot before = Take(brain);

  ASSERT_TRUE(WriteVocabularyCopy(brain, display, dir / "copy.boq").ok());
  EXPECT_TRUE(Take(brain) == before);
  Brain copy;
  ResetBrain(copy, display);
  ASSERT_TRUE(fLoad(copy, display, dir / "copy.boq").ok());
  EXPECT_TRUE(copy.Dictionary() == brain.Dictionary());
  EXPECT_EQ(copy.SentencePointers().Items(), brain.SentencePointers().Items());
  EXPECT_EQ(copy.Vocabulary(), brain.Vocabulary());

  // Salva drops "il", "gatto" and "dorme"; the copy kept them.
  ASSERT_TRUE(fSave(brain, display, dir / "saved.boq").ok());
  EXPECT_LT(brain.Dictionary().Count(), copy.Dictionary().Count());
}

TEST(WriteVocabularyCopy, AFailureNamesTheFile) {
  TempDir dir;
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  const Status failed = WriteVocabularyCopy(brain, display, dir / "missing" / "copy.boq");
  EXPECT_EQ(failed.kind(), Status::Kind::kError);
  EXPECT_NE(failed.message().find("copy.boq\": il file o la cartella non esiste."),
            std::string::npos)
      << failed.message();
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace boq
