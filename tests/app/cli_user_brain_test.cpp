// boq-cli without a BRAIN chats with the user's own brain in the data folder,
// which the first chat takes from the starter brain of the build. The program
// runs with HOME and XDG_DATA_HOME pointing into a fresh folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/cli_process.h"
#include "build_info.h"

namespace fs = std::filesystem;
using namespace boq::test;

namespace {

class CliUserBrainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "boq_cli_user_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs boq-cli with the home folder in the test folder; xdg_data_home, when
  // not empty, is set as XDG_DATA_HOME.
  CliResult RunCli(const std::vector<std::string>& args, const std::string& input,
                   const std::string& xdg_data_home = "") {
    return RunCliIn(dir_, args, input, [&] {
      setenv("HOME", (dir_ / "home").c_str(), 1);
      if (xdg_data_home.empty()) {
        unsetenv("XDG_DATA_HOME");
      } else {
        setenv("XDG_DATA_HOME", xdg_data_home.c_str(), 1);
      }
    });
  }

  fs::path dir_;
};

}  // namespace

TEST_F(CliUserBrainTest, FirstChatCopiesTheStarterBrainAndLaterChatsKeepIt) {
  const fs::path brain = dir_ / "home" / ".local" / "share" / "BOQ" / "THINK.BOQ";
  const std::string starter = ReadFile(BOQ_STARTER_BRAIN);
  ASSERT_FALSE(starter.empty());

  const CliResult first = RunCli({"chat", "--transcript"}, "ciao\n");
  ASSERT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(ReadFile(brain), starter);
  // The starter brain answers: the answer is a sentence it knows.
  EXPECT_NE(first.out.find("\nA="), std::string::npos) << first.out;

  const CliResult saved = RunCli({"chat", "--save"}, "il mio gatto dorme sul divano\n");
  ASSERT_EQ(saved.exit_status, 0) << saved.err;
  const std::string learned = ReadFile(brain);
  EXPECT_NE(learned, starter);
  EXPECT_EQ(RunCli({"chat"}, "\n").exit_status, 0);
  EXPECT_EQ(ReadFile(brain), learned);
}

TEST_F(CliUserBrainTest, XdgDataHomeChoosesTheDataFolder) {
  const CliResult run = RunCli({"chat"}, "", (dir_ / "data").string());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir_ / "data" / "BOQ" / "THINK.BOQ"));
  EXPECT_FALSE(fs::exists(dir_ / "home" / ".local"));
}

TEST_F(CliUserBrainTest, ACopyThatFailsIsReportedAndExits1) {
  // The data folder cannot be made: a file stands in its place.
  fs::create_directories(dir_ / "home" / ".local" / "share");
  WriteFile(dir_ / "home" / ".local" / "share" / "BOQ", "");
  const CliResult run = RunCli({"chat"}, "ciao\n");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("boq-cli: Impossibile copiare il vocabolario iniziale"), std::string::npos)
      << run.err;
}

TEST_F(CliUserBrainTest, VersionIsTheBuildVersion) {
  const CliResult run = RunCli({"--version"}, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "boq-cli " BOQ_VERSION "\n");
  EXPECT_EQ(run.err, "");
}
