/*
 * Checks FingerprintOf and ChangedSince together. Each case writes brain.boq or leaves it absent,
 * then takes a fingerprint, then applies one change, then asks ChangedSince whether the file now
 * differs from what was seen. This tells another program's save apart from the program's own
 * reads.
 */
#include "files/file_fingerprint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "files/temp_dir.h"

namespace boq {
namespace {

TEST(ChangedSince, TellsSomeoneElsesWorkFromTheFileSeen) {
  // One scenario. changed is the answer ChangedSince must give for the fingerprint taken before
  // change runs.
  struct Case {
    const char* name;
    bool exists_when_seen;
    // What happens to brain.boq after it was seen.
    std::function<void(const TempDir&)> change;
    bool changed;
  };
  // The same bytes renamed over the file count as changed, so the answer does not rest on content
  // alone. A removed file counts as unchanged, and a file made where none was counts as changed.
  const Case cases[] = {
      {"untouched", true, [](const TempDir&) {}, false},
      {"read again", true, [](const TempDir& dir) { ReadFile(dir / "brain.boq"); }, false},
      // Another program's save: the same bytes in a new file renamed over it.
      {"replaced by the same bytes", true,
       [](const TempDir& dir) {
         WriteFile(dir / "new.boq", "BOQv5.08");
         std::filesystem::rename(dir / "new.boq", dir / "brain.boq");
       },
       true},
      {"grown in place", true,
       [](const TempDir& dir) {
         std::ofstream(dir / "brain.boq", std::ios::app | std::ios::binary) << "x";
       },
       true},
      {"removed", true, [](const TempDir& dir) { std::filesystem::remove(dir / "brain.boq"); },
       false},
      {"made where none was", false,
       [](const TempDir& dir) { WriteFile(dir / "brain.boq", "BOQv5.08"); }, true},
      {"still missing", false, [](const TempDir&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh TempDir on each pass. The previous one is removed at the end of its iteration, so
    // every case starts from an empty folder.
    TempDir dir;
    if (c.exists_when_seen) WriteFile(dir / "brain.boq", "BOQv5.08");
    const FileFingerprint seen = FingerprintOf(dir / "brain.boq");
    // Guards the setup, so a wrong answer below cannot come from a file that was or wasn't there.
    EXPECT_EQ(seen.exists, c.exists_when_seen);
    c.change(dir);
    EXPECT_EQ(ChangedSince(dir / "brain.boq", seen), c.changed);
  }
}

}  // namespace
}  // namespace boq
