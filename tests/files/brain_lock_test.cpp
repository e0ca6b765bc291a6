#include "files/brain_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/temp_dir.h"

namespace boq {
namespace {

// Two locks of one process exclude each other as two processes do: each
// opens the lock file anew.
TEST(BrainLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  TempDir dir;
  const std::filesystem::path brain = dir / "brain.boq";
  BrainLock first;
  ASSERT_TRUE(first.Acquire(brain).ok());
  // The brain itself need not exist, and is not made.
  EXPECT_FALSE(std::filesystem::exists(brain));
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{".brain.boq.lock"});

  BrainLock second;
  const Status refused = second.Acquire(brain);
  EXPECT_EQ(refused.kind(), Status::Kind::kError);
  EXPECT_NE(refused.message().find("\"" + brain.string() + "\" \xE8 in uso"), std::string::npos)
      << refused.message();
  EXPECT_NE(refused.message().find("Il file su disco non \xE8 stato modificato."),
            std::string::npos);
  EXPECT_FALSE(second.held());

  first.Release();
  EXPECT_TRUE(FolderEntries(dir.path()).empty());
  EXPECT_TRUE(second.Acquire(brain).ok());
}

// A save through a link replaces the file it points to, so the lock lives
// there: two names of one brain share it.
TEST(BrainLock, LivesBesideTheFileALinkPointsTo) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink("sub/real.boq", dir / "link.boq");
  EXPECT_EQ(BrainLockPath(dir / "link.boq"), dir / "sub" / ".real.boq.lock");
  EXPECT_EQ(BrainLockPath("THINK.BOQ"), std::filesystem::path(".THINK.BOQ.lock"));

  BrainLock through_link;
  ASSERT_TRUE(through_link.Acquire(dir / "link.boq").ok());
  BrainLock direct;
  EXPECT_FALSE(direct.Acquire(dir / "sub" / "real.boq").ok());
}

TEST(BrainLock, AFolderThatCannotHoldTheLockFileIsReported) {
  TempDir dir;
  BrainLock lock;
  const Status failed = lock.Acquire(dir / "missing" / "brain.boq");
  EXPECT_EQ(failed.kind(), Status::Kind::kError);
  EXPECT_NE(failed.message().find("il file o la cartella non esiste"), std::string::npos)
      << failed.message();
  EXPECT_FALSE(lock.held());
}

}  // namespace
}  // namespace boq
