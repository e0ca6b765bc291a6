// End-to-end tests of boq-cli: they run the built program as a user would,
// in a fresh folder, and read its standard output, standard error and exit
// status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_process.h"
#include "brain/brain.h"
#include "brain/chat.h"
#include "headless_display.h"
#include "brain/learning.h"
#include "files/vocabulary_file.h"
#include "text/cp1252.h"

using namespace boq;

namespace fs = std::filesystem;
using namespace boq::test;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Three sentences; "sto" passes its weight to "stai", and "è" is not ASCII.
constexpr const char* kSmallText =
    "Ciao, come stai?\n"
    "Io sto bene.\n"
    "Oggi \xC3\xA8 una bella giornata.\n";

class CliTest : public ::testing::Test {
 protected:
  static constexpr const char* kRunningStderr = ".running.stderr";

  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "boq_cli_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    WriteFile(dir_ / "small.txt", kSmallText);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs boq-cli in the test folder with input on standard input.
  CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "") {
    return RunCliIn(dir_, args, input);
  }

  // The brain of small.txt in brain.boq.
  void ImportSmallText() {
    const CliResult run = RunCli({"import", "brain.boq", "small.txt"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
  }

  // The S lines of dump: every sentence of the brain, numbered.
  std::vector<std::string> SentenceLines(const std::string& brain) {
    std::vector<std::string> sentences;
    for (const std::string& line : Lines(RunCli({"dump", brain}).out)) {
      if (line.rfind("S\t", 0) == 0) sentences.push_back(line);
    }
    return sentences;
  }

  // boq-cli running in the test folder, its standard input and output on
  // pipes that the test holds, its standard error in kRunningStderr. It starts with
  // the default action for the signals the tests send, as from a shell.
  struct Running {
    pid_t pid = -1;
    int in = -1;   // write end: its standard input
    int out = -1;  // read end: its standard output
  };

  Running Start(const std::vector<std::string>& args) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    const fs::path err_path = dir_ / kRunningStderr;
    const pid_t pid = fork();
    if (pid == 0) {
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err < 0 || chdir(dir_.c_str()) != 0) _exit(127);
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err, 2);
      for (int fd : {in[0], in[1], out[0], out[1], err}) close(fd);
      for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
      std::vector<char*> argv{const_cast<char*>(BOQ_CLI)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(BOQ_CLI, argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    return {pid, in[1], out[0]};
  }

  static void Send(const Running& run, const std::string& text) {
    EXPECT_EQ(write(run.in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Reads its output until a whole line that starts with prefix has come;
  // false when the output ends or stays silent for ten seconds.
  static bool ReadUntilLine(const Running& run, const std::string& prefix, std::string& seen) {
    for (;;) {
      for (const std::string& line : Lines(seen)) {
        if (line.rfind(prefix, 0) == 0 && seen.find(line + "\n") != std::string::npos) return true;
      }
      pollfd p{run.out, POLLIN, 0};
      if (poll(&p, 1, 10000) <= 0) return false;
      char buffer[4096];
      const ssize_t n = read(run.out, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<size_t>(n));
    }
  }

  // Closes the test's ends and waits for the program, at most twenty seconds;
  // returns its exit status, or 128 + the signal that ended it.
  static int Wait(Running& run) {
    for (int* fd : {&run.in, &run.out}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    int status = 0;
    for (int tries = 0; waitpid(run.pid, &status, WNOHANG) == 0; ++tries) {
      if (tries == 400) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, &status, 0);
        return -1;
      }
      usleep(50000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  static void Stop(Running& run) {
    kill(run.pid, SIGKILL);
    Wait(run);
  }

  fs::path dir_;
};

TEST_F(CliTest, WrongCallsPrintTheUsageAndExit2) {
  const std::vector<std::vector<std::string>> calls = {
      {},
      {"frobnicate", "brain.boq"},
      {"import", "brain.boq"},
      {"chat", "brain.boq", "other.boq"},
      {"stats", "brain.boq", "--save"},
      {"dump", "--transcript", "brain.boq"},
      {"stats", "--frobnicate", "brain.boq"},
      {"--verbose"},
      {"stats", "brain.boq", "--no-learn"},
      {"words", "brain.boq", "other.boq"},
      {"search", "brain.boq"},
      {"forget", "brain.boq"},
      {"delete-sentence", "brain.boq"},
      {"delete-sentence", "brain.boq", "uno"},
      {"delete-sentence", "brain.boq", "--", "-1"},
      {"edit-sentence", "brain.boq", "1"},
      {"edit-sentence", "brain.boq", "1", "ciao", "altro"},
      {"edit-sentence", "brain.boq", "1.5", "ciao"},
      {"forget", "brain.boq", "ciao", "--save"},
      // An empty brain name names no file.
      {"import", "", "small.txt"},
      {"chat", ""},
      {"chat", "", "--save"},
      {"stats", ""},
      {"dump", ""},
      {"words", ""},
      {"search", "", "ciao"},
      {"forget", "", "ciao"},
      {"delete-sentence", "", "1"},
      {"edit-sentence", "", "1", "ciao"},
  };
  for (const auto& call : calls) {
    std::string shown;
    for (const std::string& a : call) shown += a + " ";
    SCOPED_TRACE(shown);
    const CliResult run = RunCli(call);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("usage: boq-cli import BRAIN TEXTFILE..."), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(Path("brain.boq")));
  }
}

TEST_F(CliTest, HelpExplainsTheProgramAndEachCommand) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {{"--help"},
       {"import BRAIN TEXTFILE...", "chat [BRAIN] [--save] [--transcript]", "stats BRAIN",
        "dump BRAIN", "UTF-8", "Exit status", "[--no-learn]", "words BRAIN", "search BRAIN TEXT",
        "forget BRAIN WORD...", "delete-sentence BRAIN N...", "edit-sentence BRAIN N TEXT"}},
      {{"import", "--help"}, {"usage: boq-cli import BRAIN TEXTFILE...", "progress bar"}},
      {{"chat", "brain.boq", "--help"},
       {"usage: boq-cli chat", "--save", "U+", "U=", "A=", "A+", "K<TAB>"}},
      {{"stats", "--help"}, {"Parole: N", "Frasi: N", "Dim.: N"}},
      {{"dump", "--help"}, {"W<TAB>index<TAB>weight<TAB>word", "S<TAB>n<TAB>text"}},
      {{"chat", "--help"}, {"--no-learn"}},
      {{"words", "--help"},
       {"usage: boq-cli words BRAIN", "W<TAB>index<TAB>weight<TAB>occurrences<TAB>word"}},
      {{"search", "--help"}, {"usage: boq-cli search BRAIN TEXT", "S<TAB>n<TAB>text"}},
      {{"forget", "--help"}, {"usage: boq-cli forget BRAIN WORD...", "--verbose"}},
      {{"delete-sentence", "--help"}, {"usage: boq-cli delete-sentence BRAIN N..."}},
      {{"edit-sentence", "--help"},
       {"usage: boq-cli edit-sentence BRAIN N TEXT", "S<TAB>n<TAB>text",
        "Frase gi\xC3\xA0 presente!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const CliResult run = RunCli(c.args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.err, "");
    for (const std::string& m : c.mentions) {
      EXPECT_NE(run.out.find(m), std::string::npos) << m;
    }
  }
}

TEST_F(CliTest, ImportedTextShowsInStatsAndDump) {
  const CliResult import = RunCli({"import", "brain.boq", "small.txt"});
  EXPECT_EQ(import.exit_status, 0);
  EXPECT_EQ(import.out, "");
  EXPECT_EQ(import.err, "");

  const CliResult stats = RunCli({"stats", "brain.boq"});
  EXPECT_EQ(stats.exit_status, 0);
  // 14 words; sentences of 5, 4 and 6 codes between marks: 2 + 12 + 10 + 14.
  EXPECT_EQ(stats.out, "Parole: 14\nFrasi: 3\nDim.: 38\n");

  const CliResult dump = RunCli({"dump", "brain.boq"});
  EXPECT_EQ(dump.exit_status, 0);
  EXPECT_EQ(dump.err, "");
  // A learned word weighs 0 * (length + 1) + 1; "sto" gives its raise to
  // "stai" (1 * 5 + 1), and "." is raised twice (1 * 2 + 1).
  const std::vector<std::string> expected = {
      "W\t1\t1\tciao",
      "W\t2\t1\t,",
      "W\t3\t1\tcome",
      "W\t4\t6\tstai",
      "W\t5\t1\t?",
      "W\t6\t1\tio",
      "W\t7\t0\tsto",
      "W\t8\t1\tbene",
      "W\t9\t3\t.",
      "W\t10\t1\toggi",
      "W\t11\t1\t\xC3\xA8",
      "W\t12\t1\tuna",
      "W\t13\t1\tbella",
      "W\t14\t1\tgiornata",
      "S\t1\tCiao, come stai?",
      "S\t2\tIo sto bene.",
      "S\t3\tOggi \xC3\xA8 una bella giornata.",
  };
  EXPECT_EQ(Lines(dump.out), expected);
}

TEST_F(CliTest, ImportGoesOnAfterAFileThatCannotBeRead) {
  const CliResult import = RunCli({"import", "brain.boq", "missing.txt", "small.txt"});
  EXPECT_EQ(import.exit_status, 1);
  EXPECT_EQ(import.out, "");
  EXPECT_NE(import.err.find("Errore:"), std::string::npos) << import.err;
  for (const std::string& line : Lines(import.err)) EXPECT_EQ(line.rfind("boq-cli: ", 0), 0u);

  EXPECT_EQ(Lines(RunCli({"stats", "brain.boq"}).out).at(1), "Frasi: 3");
}

// What the chat turn of the core shows for these lines on the brain in
// brain_file, written as the transcript writes it.
std::vector<std::string> ReferenceTranscript(const fs::path& brain_file,
                                             const std::vector<std::string>& lines,
                                             bool learn = true) {
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  EXPECT_TRUE(OpenVocabulary(brain, display, brain_file).ok());
  std::vector<std::string> transcript;
  display.on_dialogue = [&](const HeadlessDisplay::DialogueLine& line) {
    const bool answer = line.colour == kAnswerKnownColour || line.colour == kAnswerNewColour;
    std::string tag = "U+";
    if (line.colour == kUserKnownColour) tag = "U=";
    if (line.colour == kAnswerKnownColour) tag = "A=";
    if (line.colour == kAnswerNewColour) tag = "A+";
    transcript.push_back(tag + "\t" + Cp1252ToUtf8(line.text));
    if (answer) transcript.push_back("K\t" + Cp1252ToUtf8(brain.Keyword));
  };
  for (const std::string& line : lines) ChatTurn(brain, display, line, learn);
  return transcript;
}

TEST_F(CliTest, ChatTranscriptShowsEveryDialogueLineAndKeyword) {
  ImportSmallText();
  const std::string before = ReadFile(Path("brain.boq"));
  // A known line, an empty line, a CRLF line, a Windows-1252 line, a
  // character Windows-1252 lacks (a snowman), and a last line without LF.
  const std::string input =
      "ciao, come stai?\n"
      "\n"
      "io sono contento\r\n"
      "perch\xE9 no\n"
      "ciao \xE2\x98\x83 amico\n"
      "costa 5 \xE2\x82\xAC";
  const std::vector<std::string> typed = {
      "ciao, come stai?", "", "io sono contento", "perch\xE9 no", "ciao ? amico", "costa 5 \x80"};

  const CliResult chat = RunCli({"chat", "brain.boq", "--transcript"}, input);
  EXPECT_EQ(chat.exit_status, 0);
  EXPECT_EQ(chat.err, "");
  const std::vector<std::string> lines = Lines(chat.out);
  EXPECT_EQ(lines, ReferenceTranscript(Path("brain.boq"), typed));
  EXPECT_EQ(ReadFile(Path("brain.boq")), before) << "saved without --save";

  // Each turn: the user's line (none for the empty one), the answer, its keyword.
  ASSERT_EQ(lines.size(), 17u) << chat.out;
  EXPECT_EQ(lines[0], "U=\tCiao, come stai?");
  // Learning that line made "ciao", "come" and "stai" (through "sto") weigh 6;
  // the first of them is the keyword.
  EXPECT_EQ(lines[2], "K\tciao");
  EXPECT_EQ(lines[5], "U+\tIo sono contento. ");
  EXPECT_EQ(lines[8], "U+\tPerch\xC3\xA9 no. ");
  EXPECT_EQ(lines[11], "U+\tCiao? Amico. ");
  EXPECT_EQ(lines[14], "U+\tCosta 5 \xE2\x82\xAC. ");
  for (size_t i : {1u, 3u, 6u, 9u, 12u, 15u}) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(lines[i].rfind("A=\t", 0) == 0 || lines[i].rfind("A+\t", 0) == 0);
    EXPECT_EQ(lines[i + 1].rfind("K\t", 0), 0u);
  }

  // With --save the user's new lines are learned sentences of the file, and an
  // answer tagged A= is one of its sentences.
  const CliResult saved = RunCli({"chat", "brain.boq", "--transcript", "--save"}, input);
  EXPECT_EQ(saved.exit_status, 0);
  EXPECT_EQ(saved.out, chat.out);
  EXPECT_EQ(Lines(RunCli({"stats", "brain.boq"}).out).at(1), "Frasi: 7");
  std::set<std::string> sentences;
  for (const std::string& line : Lines(RunCli({"dump", "brain.boq"}).out)) {
    if (line.rfind("S\t", 0) == 0) sentences.insert(line.substr(line.find('\t', 2) + 1));
  }
  for (const std::string& line : lines) {
    if (line.rfind("U", 0) == 0 || line.rfind("A=", 0) == 0) {
      EXPECT_TRUE(sentences.count(TrimRight(line.substr(3)))) << line;
    }
  }
}

TEST_F(CliTest, ChatWithoutLearningAnswersAndAddsNoSentence) {
  ImportSmallText();
  const std::vector<std::string> sentences_before = SentenceLines("brain.boq");
  // A new line said twice stays new: U+ both times.
  const std::string input = "io sono contento\nciao, come stai?\nio sono contento\n\n";
  const std::vector<std::string> typed = {"io sono contento", "ciao, come stai?",
                                          "io sono contento", ""};
  const std::vector<std::string> expected = ReferenceTranscript(Path("brain.boq"), typed, false);
  ASSERT_GE(expected.size(), 7u);
  EXPECT_EQ(expected[0], "U+\tIo sono contento. ");
  EXPECT_EQ(expected[6], "U+\tIo sono contento. ");

  const CliResult chat =
      RunCli({"chat", "brain.boq", "--no-learn", "--transcript", "--save"}, input);
  EXPECT_EQ(chat.exit_status, 0);
  EXPECT_EQ(chat.err, "");
  EXPECT_EQ(Lines(chat.out), expected);
  // Saved, with the answers' lowered weights, and without the new line.
  EXPECT_EQ(SentenceLines("brain.boq"), sentences_before);

  const CliResult verbose = RunCli({"chat", "brain.boq", "--no-learn", "--verbose"}, "ciao\n");
  EXPECT_EQ(verbose.exit_status, 0);
  EXPECT_TRUE(verbose.err.ends_with("Apprendimento disattivato\n")) << verbose.err;
}

TEST_F(CliTest, ChatWithoutTranscriptPrintsOnlyTheDialogue) {
  ImportSmallText();
  const CliResult transcript = RunCli({"chat", "brain.boq", "--transcript"}, "ciao\n\n");
  const CliResult plain = RunCli({"chat", "brain.boq"}, "ciao\n\n");
  EXPECT_EQ(plain.exit_status, 0);
  std::vector<std::string> expected;
  for (const std::string& line : Lines(transcript.out)) {
    if (line.rfind("K\t", 0) != 0) expected.push_back(line.substr(3));
  }
  EXPECT_EQ(Lines(plain.out), expected);
}

// Five sentences; "è" is not ASCII.
constexpr const char* kFiveText =
    "Il gatto dorme.\n"
    "Il cane abbaia.\n"
    "Il gatto mangia.\n"
    "La casa \xC3\xA8 grande.\n"
    "Piove sempre.\n";

TEST_F(CliTest, BrainMaintenanceCommandsAndTheirErrors) {
  WriteFile(Path("five.txt"), kFiveText);
  ASSERT_EQ(RunCli({"import", "five.boq", "five.txt"}).exit_status, 0);
  const std::string five = ReadFile(Path("five.boq"));
  const std::string s1 = "S\t1\tIl gatto dorme.";
  const std::string s2 = "S\t2\tIl cane abbaia.";
  const std::string s3 = "S\t3\tIl gatto mangia.";
  const std::string s4 = "S\t4\tLa casa \xC3\xA8 grande.";
  const std::string s5 = "S\t5\tPiove sempre.";
  const std::string unknown = "boq-cli: parola sconosciuta: ";
  struct Case {
    std::vector<std::string> args;  // on a fresh copy of five.boq named brain.boq
    int exit_status;
    std::string out;
    std::string err;
    // The dump's sentences afterwards; none when the file must be untouched.
    std::optional<std::vector<std::string>> sentences;
  };
  const Case cases[] = {
      {{"search", "brain.boq", "IL gatto"}, 0, s1 + "\n" + s3 + "\n", "", std::nullopt},
      {{"search", "brain.boq", "il"}, 0, s1 + "\n" + s2 + "\n" + s3 + "\n", "", std::nullopt},
      {{"search", "brain.boq", "\xC3\xA8 grande"}, 0, s4 + "\n", "", std::nullopt},
      {{"search", "brain.boq", "gatto volante"}, 0, "", "", std::nullopt},
      {{"search", "brain.boq", "dorme. il"}, 0, "", "", std::nullopt},
      {{"search", "brain.boq", ""}, 0, "", "", std::nullopt},
      {{"forget", "brain.boq", "gatto"},
       0,
       "",
       "",
       std::vector<std::string>{"S\t1\tIl cane abbaia.", "S\t2\tLa casa \xC3\xA8 grande.",
                                "S\t3\tPiove sempre."}},
      // Not as given, then in lower case; UTF-8 capitals too.
      {{"forget", "brain.boq", "GATTO", "\xC3\x88"},
       0,
       "",
       "",
       std::vector<std::string>{"S\t1\tIl cane abbaia.", "S\t2\tPiove sempre."}},
      {{"forget", "brain.boq", "casa", "nulla", "piove", "casa"},
       1,
       "",
       unknown + "\"nulla\"\n" + unknown + "\"casa\"\n",
       std::vector<std::string>{s1, s2, s3}},
      {{"forget", "brain.boq", "nulla"}, 1, "", unknown + "\"nulla\"\n", std::nullopt},
      {{"delete-sentence", "brain.boq", "5", "1", "5", "03"},
       0,
       "",
       "",
       std::vector<std::string>{"S\t1\tIl cane abbaia.", "S\t2\tLa casa \xC3\xA8 grande."}},
      {{"delete-sentence", "brain.boq", "2", "6", "0"},
       1,
       "",
       "boq-cli: frase inesistente: 6 (il vocabolario ha 5 frasi)\n"
       "boq-cli: frase inesistente: 0 (il vocabolario ha 5 frasi)\n",
       std::nullopt},
      {{"delete-sentence", "brain.boq", "99999999999999999999"},
       1,
       "",
       "boq-cli: frase inesistente: 99999999999999999999 (il vocabolario ha 5 frasi)\n",
       std::nullopt},
      {{"edit-sentence", "brain.boq", "2", "il cane dorme"},
       0,
       "S\t5\tIl cane dorme. \n",
       "",
       std::vector<std::string>{s1, "S\t2\tIl gatto mangia.", "S\t3\tLa casa \xC3\xA8 grande.",
                                "S\t4\tPiove sempre.", "S\t5\tIl cane dorme. "}},
      {{"edit-sentence", "brain.boq", "5", "la casa \xC3\xA8 bella"},
       0,
       "S\t5\tLa casa \xC3\xA8 bella. \n",
       "",
       std::vector<std::string>{s1, s2, s3, s4, "S\t5\tLa casa \xC3\xA8 bella. "}},
      // Already a sentence: the old one goes all the same, and stderr says so.
      {{"edit-sentence", "brain.boq", "2", "piove sempre."},
       0,
       "S\t4\tPiove sempre.\n",
       "boq-cli: Frase gi\xC3\xA0 presente!\n",
       std::vector<std::string>{s1, "S\t2\tIl gatto mangia.", "S\t3\tLa casa \xC3\xA8 grande.",
                                "S\t4\tPiove sempre."}},
      // The text the input box would propose, and the empty answer: no edit.
      {{"edit-sentence", "brain.boq", "2", "Il cane abbaia."}, 0, s5 + "\n", "", std::nullopt},
      {{"edit-sentence", "brain.boq", "2", ""}, 0, s5 + "\n", "", std::nullopt},
      {{"edit-sentence", "brain.boq", "6", "ciao"},
       1,
       "",
       "boq-cli: frase inesistente: 6 (il vocabolario ha 5 frasi)\n",
       std::nullopt},
      // A missing brain is the empty brain, and stays missing.
      {{"words", "missing.boq"}, 0, "W\t1\t0\t0\t\n", "", std::nullopt},
      {{"forget", "missing.boq", "ciao"}, 1, "", unknown + "\"ciao\"\n", std::nullopt},
      {{"delete-sentence", "missing.boq", "1"},
       1,
       "",
       "boq-cli: frase inesistente: 1 (il vocabolario ha 0 frasi)\n",
       std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    WriteFile(Path("brain.boq"), five);
    const CliResult run = RunCli(c.args);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    if (c.sentences) {
      EXPECT_EQ(SentenceLines("brain.boq"), *c.sentences);
    } else {
      EXPECT_EQ(ReadFile(Path("brain.boq")), five);
    }
    EXPECT_FALSE(fs::exists(Path("missing.boq")));
  }
}

TEST_F(CliTest, EditRefusedByAFullDictionaryChangesNothing) {
  // Every code in use, so that saving keeps them all.
  Brain brain;
  HeadlessDisplay display;
  ResetBrain(brain, display);
  ASSERT_TRUE(LearnLine(brain, display, "il gatto dorme"));
  std::string all;
  for (int32_t i = brain.Dictionary().High() + 1; i <= kMaxWordIndex; ++i) {
    all += EncodeWordCode(static_cast<WordCode>(brain.AppendWord("w" + std::to_string(i))));
  }
  brain.AppendSentence(all);
  ASSERT_TRUE(fSave(brain, display, Path("full.boq")).ok());
  const std::string full = ReadFile(Path("full.boq"));

  const CliResult run = RunCli({"edit-sentence", "full.boq", "1", "il gatto parla"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "boq-cli: Dizionario pieno!\n");
  EXPECT_EQ(ReadFile(Path("full.boq")), full);
}

TEST_F(CliTest, WordsShowWeightAndOccurrencesAndForgetDropsThem) {
  WriteFile(Path("five.txt"), kFiveText);
  ASSERT_EQ(RunCli({"import", "brain.boq", "five.txt"}).exit_status, 0);
  const CliResult words = RunCli({"words", "brain.boq"});
  EXPECT_EQ(words.exit_status, 0);
  EXPECT_EQ(words.err, "");
  // "il" stands in three sentences and "." ends all five; a learned word
  // weighs (weight * (length + 1) + 1) after each sentence that raises it.
  const std::vector<std::string> expected = {
      "W\t1\t13\t3\til",     "W\t2\t7\t2\tgatto",     "W\t3\t1\t1\tdorme",   "W\t4\t31\t5\t.",
      "W\t5\t1\t1\tcane",    "W\t6\t1\t1\tabbaia",    "W\t7\t1\t1\tmangia",  "W\t8\t1\t1\tla",
      "W\t9\t1\t1\tcasa",    "W\t10\t1\t1\t\xC3\xA8", "W\t11\t1\t1\tgrande", "W\t12\t1\t1\tpiove",
      "W\t13\t1\t1\tsempre",
  };
  EXPECT_EQ(Lines(words.out), expected);

  // Forgetting "gatto" deletes its two sentences; saving drops the words
  // nothing uses any more, and the last words take the freed codes.
  ASSERT_EQ(RunCli({"forget", "brain.boq", "gatto"}).exit_status, 0);
  const std::vector<std::string> after = Lines(RunCli({"words", "brain.boq"}).out);
  ASSERT_EQ(after.size(), 10u);
  for (const std::string& line : after) {
    EXPECT_EQ(line.find("gatto"), std::string::npos) << line;
    EXPECT_EQ(line.find("dorme"), std::string::npos) << line;
    EXPECT_EQ(line.find("\t0\t"), std::string::npos) << "unused: " << line;
  }
}

TEST_F(CliTest, MissingBrainIsTheEmptyBrain) {
  const CliResult stats = RunCli({"stats", "brain.boq"});
  EXPECT_EQ(stats.exit_status, 0);
  EXPECT_EQ(stats.out, "Parole: 1\nFrasi: 0\nDim.: 2\n");

  // The answer to an empty line in an empty brain is the message box.
  const CliResult chat = RunCli({"chat", "brain.boq", "--transcript"}, "\n");
  EXPECT_EQ(chat.exit_status, 0);
  EXPECT_EQ(chat.out, "");
  EXPECT_EQ(chat.err, "boq-cli: Vocabolario vuoto!\n");
  EXPECT_FALSE(fs::exists(Path("brain.boq")));

  const CliResult learned = RunCli({"chat", "brain.boq", "--save", "--transcript"}, "buongiorno\n");
  EXPECT_EQ(learned.exit_status, 0);
  EXPECT_EQ(Lines(learned.out).at(0), "U+\tBuongiorno. ");
  EXPECT_EQ(Lines(RunCli({"stats", "brain.boq"}).out).at(1), "Frasi: 1");
}

TEST_F(CliTest, DamagedBrainIsReportedAndLeftUntouched) {
  ImportSmallText();
  const std::string good = ReadFile(Path("brain.boq"));
  struct Damage {
    const char* name;
    std::string bytes;
  };
  const Damage damages[] = {
      {"cut in half", good.substr(0, good.size() / 2)},
      {"cut before the last byte", good.substr(0, good.size() - 1)},
      {"not a brain", "Questo non \xC3\xA8 un vocabolario.\n"},
  };
  const std::vector<std::vector<std::string>> calls = {
      {"stats", "damaged.boq"},
      {"dump", "damaged.boq"},
      {"chat", "damaged.boq", "--save", "--transcript"},
      {"import", "damaged.boq", "small.txt"},
      {"words", "damaged.boq"},
      {"search", "damaged.boq", "ciao"},
      {"forget", "damaged.boq", "ciao"},
      {"delete-sentence", "damaged.boq", "1"},
      {"edit-sentence", "damaged.boq", "1", "ciao"},
  };
  for (const Damage& d : damages) {
    WriteFile(Path("damaged.boq"), d.bytes);
    for (const auto& call : calls) {
      SCOPED_TRACE(std::string(d.name) + ", " + call[0]);
      const CliResult run = RunCli(call, "ciao\n");
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind("boq-cli: ", 0), 0u) << run.err;
      EXPECT_EQ(ReadFile(Path("damaged.boq")), d.bytes);
    }
  }
}

TEST_F(CliTest, BrainThatCannotBeOpenedOrSavedExits1) {
  fs::create_directory(Path("folder.boq"));
  for (const char* brain : {"folder.boq", "no_such_folder/brain.boq"}) {
    SCOPED_TRACE(brain);
    const CliResult run = RunCli({"import", brain, "small.txt"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err.rfind("boq-cli: ", 0), 0u) << run.err;
  }
  EXPECT_TRUE(fs::is_empty(Path("folder.boq")));
  EXPECT_FALSE(fs::exists(Path("no_such_folder")));
}

TEST_F(CliTest, ChatSavesWhenASignalEndsIt) {
  // The test writes to pipes whose reader may be gone.
  signal(SIGPIPE, SIG_IGN);
  ImportSmallText();
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const std::string sentence = "Arriva il segnale " + std::to_string(sig) + ".";
    SCOPED_TRACE(sentence);
    Running chat = Start({"chat", "brain.boq", "--save", "--transcript"});
    Send(chat, sentence + "\n");
    // The turn is over once the answer's keyword line is out; the input
    // stays open, so the program waits for the next line.
    std::string seen;
    if (!ReadUntilLine(chat, "K\t", seen)) {
      ADD_FAILURE() << "no answer: " << seen;
      Stop(chat);
      continue;
    }
    kill(chat.pid, sig);
    EXPECT_EQ(Wait(chat), 128 + sig) << ReadFile(Path(kRunningStderr));
    const std::vector<std::string> sentences = SentenceLines("brain.boq");
    EXPECT_NE(std::find_if(sentences.begin(), sentences.end(),
                           [&](const std::string& s) { return s.ends_with("\t" + sentence); }),
              sentences.end());
  }
}

TEST_F(CliTest, ChatWithAClosedOutputGoesOnLearningAndSaves) {
  signal(SIGPIPE, SIG_IGN);
  ImportSmallText();
  Running chat = Start({"chat", "brain.boq", "--save"});
  Send(chat, "Prima frase.\n");
  std::string seen;
  if (!ReadUntilLine(chat, "", seen)) {
    ADD_FAILURE() << "no answer: " << seen;
    return Stop(chat);
  }
  // As "| head -1": the reader goes away after the first line.
  close(chat.out);
  chat.out = -1;
  std::string input;
  for (int i = 1; i <= 50; ++i) input += "Frase numero " + std::to_string(i) + ".\n";
  Send(chat, input);
  EXPECT_EQ(Wait(chat), 1);
  EXPECT_NE(ReadFile(Path(kRunningStderr)).find("boq-cli: standard output: "), std::string::npos)
      << ReadFile(Path(kRunningStderr));
  const std::vector<std::string> sentences = SentenceLines("brain.boq");
  ASSERT_EQ(sentences.size(), 3u + 1u + 50u);
  EXPECT_EQ(sentences.back(), "S\t54\tFrase numero 50.");
}

TEST_F(CliTest, ASecondWriterIsRefusedAndNothingIsLost) {
  signal(SIGPIPE, SIG_IGN);
  ImportSmallText();
  WriteFile(Path("five.txt"), kFiveText);
  const std::string before = ReadFile(Path("brain.boq"));
  const std::string in_use = "boq-cli: Il vocabolario \"brain.boq\" \xC3\xA8 in uso: ";

  // A chat that will save holds the brain while it waits for its next line.
  Running chat = Start({"chat", "brain.boq", "--save", "--transcript"});
  Send(chat, "Il gatto dorme sul divano.\n");
  std::string seen;
  if (!ReadUntilLine(chat, "K\t", seen)) {
    ADD_FAILURE() << "no answer: " << seen;
    return Stop(chat);
  }
  struct Case {
    std::vector<std::string> args;
    bool writes;
  };
  const Case cases[] = {
      {{"import", "brain.boq", "five.txt"}, true},
      {{"chat", "brain.boq", "--save"}, true},
      {{"chat", "brain.boq", "--no-learn", "--save"}, true},
      {{"forget", "brain.boq", "ciao"}, true},
      {{"delete-sentence", "brain.boq", "1"}, true},
      {{"edit-sentence", "brain.boq", "1", "Buongiorno."}, true},
      {{"stats", "brain.boq"}, false},
      {{"dump", "brain.boq"}, false},
      {{"chat", "brain.boq"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const CliResult run = RunCli(c.args, "Ciao.\n");
    if (c.writes) {
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind(in_use, 0), 0u) << run.err;
      EXPECT_NE(run.err.find("Il file su disco non \xC3\xA8 stato modificato."), std::string::npos)
          << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
    } else {
      EXPECT_EQ(run.exit_status, 0) << run.err;
    }
    EXPECT_EQ(ReadFile(Path("brain.boq")), before);
  }

  // The chat saves at its end; the import that follows keeps what it learned.
  EXPECT_EQ(Wait(chat), 0) << ReadFile(Path(kRunningStderr));
  EXPECT_EQ(RunCli({"import", "brain.boq", "five.txt"}).exit_status, 0);
  const std::vector<std::string> sentences = SentenceLines("brain.boq");
  EXPECT_EQ(sentences.size(), 3u + 1u + 5u);
  EXPECT_EQ(sentences.at(3), "S\t4\tIl gatto dorme sul divano.");
  EXPECT_FALSE(fs::exists(Path(".brain.boq.lock")));

  // A writer that is killed holds nothing any more.
  Running killed = Start({"chat", "brain.boq", "--save"});
  Send(killed, "Una frase che va persa.\n");
  seen.clear();
  EXPECT_TRUE(ReadUntilLine(killed, "", seen)) << seen;
  Stop(killed);
  const CliResult after = RunCli({"forget", "brain.boq", "gatto"});
  EXPECT_EQ(after.exit_status, 0) << after.err;
  EXPECT_FALSE(fs::exists(Path(".brain.boq.lock")));
}

// Reads everything a program on the pseudo-terminal fd writes until it ends.
std::string ReadTerminal(int fd, pid_t pid, int& exit_status) {
  std::string output;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  for (int tries = 0; waitpid(pid, &status, WNOHANG) == 0; ++tries) {
    if (tries == 100) {
      kill(pid, SIGKILL);  // still running long after its output ended
      waitpid(pid, &status, 0);
      break;
    }
    usleep(50000);
  }
  exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return output;
}

TEST_F(CliTest, TerminalChatShowsAPromptAndTheWindowColours) {
  ImportSmallText();
  int fd = -1;
  const pid_t pid = forkpty(&fd, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm", 1);
    unsetenv("NO_COLOR");
    execl(BOQ_CLI, BOQ_CLI, "chat", "brain.boq", static_cast<char*>(nullptr));
    _exit(127);
  }
  // A known line, a new one, then Ctrl+D at the start of a line.
  const std::string keys = "ciao, come stai?\nio mangio la pizza\n\x04";
  ASSERT_EQ(write(fd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  int exit_status = -1;
  const std::string screen = ReadTerminal(fd, pid, exit_status);
  close(fd);
  EXPECT_EQ(exit_status, 0) << screen;
  EXPECT_NE(screen.find("> "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\x1b[90mCiao, come stai?\x1b[0m"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\x1b[39mIo mangio la pizza. \x1b[0m"), std::string::npos) << screen;
  // Answers in blue, with the first answer's keyword "ciao" in red.
  EXPECT_TRUE(screen.find("\x1b[34m") != std::string::npos ||
              screen.find("\x1b[94m") != std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\x1b[31m"), std::string::npos) << screen;
}

}  // namespace
