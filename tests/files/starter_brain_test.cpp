/*
 * Tests where the starter brain comes from and where it goes. ProvideStarterBrain copies the first
 * starter that exists into the user's data folder as THINK.BOQ unless one is already there.
 * StarterBrainPlaces lists the candidate starters for a program folder. UserDataFolder picks the
 * data folder from XDG_DATA_HOME or HOME. ScopedEnvironment sets those variables for one case and
 * puts them back afterwards, so no case leaks into the next or into later tests.
 */
#include "files/starter_brain.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "files/temp_dir.h"

using namespace boq;

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope, and puts back what was there.
class ScopedEnvironment {
 public:
  // getenv's result is copied into old_ at once, because a later setenv or unsetenv of the same
  // name may invalidate that pointer. An unset variable leaves old_ empty, which is kept apart
  // from an empty value.
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // Restores what the constructor found: the old value, or no variable at all.
  ~ScopedEnvironment() { Set(old_); }

 private:
  // An empty optional unsets the variable. A value replaces it, since the nonzero third argument
  // of setenv allows overwriting.
  void Set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // Held as a pointer, so the string must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(ProvideStarterBrain, CopiesTheFirstStarterThatExistsIntoANewFolder) {
  TempDir dir;
  WriteFile(dir / "second.boq", "second");
  WriteFile(dir / "third.boq", "third");
  // None of these four levels exists under dir, so the call has to create them.
  const fs::path data = dir / "home" / ".local" / "share" / "BOQ";

  fs::path brain;
  // missing.boq is skipped; second.boq is the first that exists, so third.boq is not read.
  const Status status = ProvideStarterBrain(
      data, {dir / "missing.boq", dir / "second.boq", dir / "third.boq"}, brain);

  ASSERT_TRUE(status.ok()) << status.message();
  EXPECT_EQ(brain, data / "THINK.BOQ");
  EXPECT_EQ(ReadFile(brain), "second");
  // Only THINK.BOQ ends up in the folder, with no temporary name beside it.
  EXPECT_EQ(FolderEntries(data), std::vector<std::string>{"THINK.BOQ"});
}

TEST(ProvideStarterBrain, NeverReplacesTheBrainInTheFolder) {
  TempDir dir;
  WriteFile(dir / "starter.boq", "starter");
  WriteFile(dir / "THINK.BOQ", "learned by the user");

  fs::path brain;
  // THINK.BOQ already exists, so the call returns its path and keeps what the user taught it.
  ASSERT_TRUE(ProvideStarterBrain(dir.path(), {dir / "starter.boq"}, brain).ok());

  EXPECT_EQ(brain, dir / "THINK.BOQ");
  EXPECT_EQ(ReadFile(brain), "learned by the user");
}

TEST(ProvideStarterBrain, WithoutAStarterNamesTheMissingBrainAndMakesNothing) {
  TempDir dir;
  const fs::path data = dir / "BOQ";

  fs::path brain;
  // With no starter found the call still succeeds, handing back where the brain would be without
  // creating the folder.
  ASSERT_TRUE(ProvideStarterBrain(data, {dir / "missing.boq"}, brain).ok());

  EXPECT_EQ(brain, data / "THINK.BOQ");
  EXPECT_FALSE(fs::exists(data));
}

TEST(ProvideStarterBrain, AFailedCopyIsReportedAndLeavesNoFile) {
  struct Case {
    const char* name;
    // Makes the data folder unusable inside dir and returns it.
    fs::path (*spoil)(const TempDir& dir);
  };
  const Case cases[] = {
      {"data folder is a file",
       [](const TempDir& dir) {
         // A file named BOQ makes creating the folder fail.
         WriteFile(dir / "BOQ", "not a folder");
         return dir / "BOQ";
       }},
      {"brain is a folder",
       [](const TempDir& dir) {
         // A folder at THINK.BOQ makes writing the brain fail.
         fs::create_directories(dir / "BOQ" / "THINK.BOQ");
         return dir / "BOQ";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "starter.boq", "starter");
    const fs::path data = c.spoil(dir);
    // Taken after spoiling, so any leftover the failed copy adds beside the data folder shows in
    // the comparison below.
    const std::vector<std::string> before = FolderEntries(dir.path());

    fs::path brain;
    const Status status = ProvideStarterBrain(data, {dir / "starter.boq"}, brain);

    ASSERT_FALSE(status.ok());
    // The message names both the destination and the starter it came from.
    EXPECT_NE(status.message().find("THINK.BOQ"), std::string::npos) << status.message();
    EXPECT_NE(status.message().find("starter.boq"), std::string::npos) << status.message();
    EXPECT_EQ(FolderEntries(dir.path()), before);
    // Only in the second case is data a folder. There it still holds just the THINK.BOQ folder,
    // and no partial copy.
    if (fs::is_directory(data)) {
      EXPECT_EQ(FolderEntries(data), std::vector<std::string>{"THINK.BOQ"});
    }
  }
}

TEST(StarterBrainPlaces, InstalledFirstThenTheBuildTree) {
  TempDir dir;
  // An installed program: only the place beside it in share/boq.
  EXPECT_EQ(StarterBrainPlaces(dir / "usr" / "bin"),
            std::vector<fs::path>{dir / "usr" / "share" / "boq" / "THINK.BOQ"});

  // A program in its build tree, one or two levels below the build folder.
  const fs::path build = dir / "build";
  // A program folder one level below build (src) and one two levels below (src/ui).
  fs::create_directories(build / "src" / "ui");
  // An empty CMakeCache.txt in build.
  WriteFile(build / "CMakeCache.txt", "");
  for (const fs::path& program_folder : {build / "src", build / "src" / "ui"}) {
    SCOPED_TRACE(program_folder.string());
    const std::vector<fs::path> places = StarterBrainPlaces(program_folder);
    ASSERT_EQ(places.size(), 2u);
    // Only the second place is checked here: build/data/THINK.BOQ for both program folders.
    EXPECT_EQ(places[1], build / "data" / "THINK.BOQ");
  }
}

TEST(UserDataFolder, FollowsXdgDataHomeElseHome) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    fs::path folder;
  };
  // XDG_DATA_HOME is used only when it is absolute, giving for example /data/BOQ. An empty or
  // relative one falls back to HOME plus .local/share/BOQ. Without an absolute HOME the result is
  // an empty path.
  const Case cases[] = {
      {"XDG_DATA_HOME", "/data", "/home/anna", "/data/BOQ"},
      {"HOME", std::nullopt, "/home/anna", "/home/anna/.local/share/BOQ"},
      {"empty XDG_DATA_HOME", "", "/home/anna", "/home/anna/.local/share/BOQ"},
      {"relative XDG_DATA_HOME", "data", "/home/anna", "/home/anna/.local/share/BOQ"},
      {"neither", std::nullopt, std::nullopt, ""},
      {"relative HOME", std::nullopt, "anna", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two objects are destroyed in reverse order at the end of each pass, so both variables
    // are restored before the next case.
    ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedEnvironment home("HOME", c.home);
    EXPECT_EQ(UserDataFolder(), c.folder);
  }
}
