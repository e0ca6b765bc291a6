#include "app/cli.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "brain/brain.h"
#include "brain/chat.h"
#include "brain/display.h"
#include "brain/forgetting.h"
#include "brain/sentence_edit.h"
#include "brain/status.h"
#include "build_info.h"
#include "files/brain_lock.h"
#include "files/import.h"
#include "files/starter_brain.h"
#include "files/vocabulary_file.h"
#include "text/cp1252.h"
#include "brain/code_text.h"
#include "text/keyword_span.h"

namespace boq {

namespace fs = std::filesystem;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kProgram = "boq-cli";

constexpr const char* kUsage =
    "usage: boq-cli import BRAIN TEXTFILE...\n"
    "       boq-cli chat [BRAIN] [--save] [--transcript] [--no-learn]\n"
    "       boq-cli stats BRAIN\n"
    "       boq-cli dump BRAIN\n"
    "       boq-cli words BRAIN\n"
    "       boq-cli search BRAIN TEXT\n"
    "       boq-cli forget BRAIN WORD...\n"
    "       boq-cli delete-sentence BRAIN N...\n"
    "       boq-cli edit-sentence BRAIN N TEXT\n"
    "       boq-cli [COMMAND] --help\n"
    "       boq-cli --version\n";

constexpr const char* kHelp =
    "boq-cli: the BOQ brain in the terminal.\n"
    "\n"
    "BOQ chats in Italian. It learns every sentence it is told and answers with a\n"
    "sentence grown from what it has learned. Its brain is a vocabulary file (.boq),\n"
    "the same file the desktop program opens and saves.\n"
    "\n"
    "Commands:\n"
    "  import BRAIN TEXTFILE...            learn the sentences of text files, save BRAIN\n"
    "  chat [BRAIN] [--save] [--transcript] [--no-learn]\n"
    "                                      one chat turn per line of standard input\n"
    "  stats BRAIN                         Parole / Frasi / Dim.\n"
    "  dump BRAIN                          dictionary and sentences\n"
    "  words BRAIN                         every word with its weight and occurrences\n"
    "  search BRAIN TEXT                   the sentences that hold TEXT\n"
    "  forget BRAIN WORD...                delete words and every sentence that holds them\n"
    "  delete-sentence BRAIN N...          delete sentences by their numbers\n"
    "  edit-sentence BRAIN N TEXT          replace sentence N by TEXT, learned at the end\n"
    "\n"
    "The last five do what the options dialog of the desktop program does on its\n"
    "Parole and Frasi pages; forget, delete-sentence and edit-sentence save BRAIN.\n"
    "\n"
    "Options:\n"
    "  --verbose   also print the program's status texts on standard error\n"
    "  --help      this text; \"boq-cli COMMAND --help\" explains one command\n"
    "  --version   the version of boq-cli\n"
    "  --          what follows is an operand (a file name, a word, a text), even\n"
    "              if it starts with \"-\"\n"
    "\n"
    "BRAIN is opened when it exists, in the current or an older layout; a missing\n"
    "BRAIN is the empty brain. A damaged or unreadable BRAIN is reported on standard\n"
    "error and left as it is (exit status 1).\n"
    "\n"
    "A command that saves BRAIN (import, chat --save, forget, delete-sentence,\n"
    "edit-sentence) has it to itself from the moment it opens it until it has saved\n"
    "it: another such command on the same BRAIN is refused at once (exit status 1)\n"
    "and changes nothing, so that neither loses the other's work. Commands that\n"
    "only read BRAIN are never refused. The lock is the file .BRAIN.lock beside\n"
    "BRAIN, removed at the end.\n"
    "\n"
    "Text on standard input and output is UTF-8. The brain's own character set is\n"
    "Windows-1252: a character it lacks becomes \"?\", and input that is not valid\n"
    "UTF-8 is read as Windows-1252.\n"
    "\n"
    "The program's messages go to standard error, one line each. A question with\n"
    "Abort, Retry and Ignore is answered Ignore.\n"
    "\n"
    "Exit status: 0 done, 1 failed (standard error says why), 2 wrong call.\n"
    "\n"
    "Examples:\n"
    "  boq-cli import THINK.BOQ storie.txt  learn the sentences of storie.txt\n"
    "  boq-cli chat THINK.BOQ --save        chat, and keep what BOQ learned\n";

constexpr const char* kImportHelp =
    "usage: boq-cli import BRAIN TEXTFILE...\n"
    "\n"
    "Opens BRAIN (a missing BRAIN is the empty brain), learns the sentences of each\n"
    "TEXTFILE in turn and saves BRAIN. A text file is cut into sentences where a line\n"
    "ends with \".\", \"!\" or \"?\"; lines without such an ending join the next one, and\n"
    "text after the last one is dropped. Files in UTF-8 or Windows-1252 are read\n"
    "alike.\n"
    "\n"
    "Each file is one import: a file that cannot be read, or a full brain, stops that\n"
    "file with a message, and the next file is still imported. BRAIN is saved in any\n"
    "case (unused words are dropped first; the old file is replaced only once the new\n"
    "one is complete). The exit status is 1 when any file or the save failed.\n"
    "\n"
    "When standard error is a terminal, a progress bar shows how far each file is.\n"
    "Nothing is printed on standard output.\n"
    "\n"
    "Options:\n"
    "  --verbose   also print the program's status texts on standard error\n";

constexpr const char* kChatHelp =
    "usage: boq-cli chat [BRAIN] [--save] [--transcript] [--no-learn]\n"
    "\n"
    "Chats with the brain in BRAIN: every line of standard input is one press of OK\n"
    "in the desktop program, an empty line included. The line is put into house\n"
    "style (accents, spaces, capitals, a final full stop), shown, learned, and the\n"
    "program answers. A trailing carriage return is dropped.\n"
    "\n"
    "When standard input is a terminal, a prompt \"> \" is shown on standard error and\n"
    "the lines are coloured as in the window: your line grey when BOQ knew it already,\n"
    "in the normal colour when it is new; the answer dark blue when it is a learned\n"
    "sentence, light blue when it is new; its keyword red. Ctrl+D or Ctrl+C ends the\n"
    "chat. Otherwise only the dialogue lines are printed, each turn as soon as it\n"
    "is over.\n"
    "\n"
    "The chat ends at the end of input, or when the signal INT (Ctrl+C), TERM or HUP\n"
    "arrives; a turn under way is finished first. With --save the brain is saved in\n"
    "every case, and a chat that a signal ended then ends by that signal (exit\n"
    "status 128 + its number in a shell). When nobody reads standard output any\n"
    "more, the chat goes on learning its input without printing, and exits with\n"
    "status 1 at the end.\n"
    "\n"
    "Without BRAIN the chat is with the user's own brain, THINK.BOQ in the data\n"
    "folder ~/.local/share/BOQ (or $XDG_DATA_HOME/BOQ), the brain that the desktop\n"
    "program opens on its first start. When it is not there yet, the starter brain\n"
    "that comes with BOQ is copied there first.\n"
    "\n"
    "Options:\n"
    "  --save        save the brain to BRAIN when the chat ends\n"
    "  --transcript  print every dialogue line as TAG<TAB>TEXT, with the tags\n"
    "                  U+  your line, a new sentence\n"
    "                  U=  your line, a sentence BOQ knew already\n"
    "                  A=  an answer that is a learned sentence\n"
    "                  A+  an answer that is a new sentence\n"
    "                and after each answer the line K<TAB>KEYWORD, the answer's keyword\n"
    "                as the dictionary holds it. Nothing else goes to standard output.\n"
    "  --no-learn    answer without learning: your lines are shown and answered\n"
    "                but not learned, so no sentence is added and no weight rises\n"
    "                for them (the answers lower their words' weights as always)\n"
    "  --verbose     also print the program's status texts on standard error\n";

constexpr const char* kStatsHelp =
    "usage: boq-cli stats BRAIN\n"
    "\n"
    "Prints the size of the brain in three lines, as the options dialog shows it:\n"
    "  Parole: N   the highest index of the dictionary\n"
    "  Frasi: N    the number of learned sentences\n"
    "  Dim.: N     the length of the vocabulary, in bytes\n";

constexpr const char* kDumpHelp =
    "usage: boq-cli dump BRAIN\n"
    "\n"
    "Prints the dictionary and the sentences, one per line, fields separated by tabs:\n"
    "  W<TAB>index<TAB>weight<TAB>word   every dictionary entry, lowest index first\n"
    "  S<TAB>n<TAB>text                  every sentence, numbered from 1, in house style\n";

constexpr const char* kWordsHelp =
    "usage: boq-cli words BRAIN\n"
    "\n"
    "Prints the word list of the options dialog's Parole page with the figures its\n"
    "boxes show, one word per line, fields separated by tabs:\n"
    "  W<TAB>index<TAB>weight<TAB>occurrences<TAB>word\n"
    "for every dictionary entry, lowest index first. occurrences counts how often the\n"
    "word stands in the learned sentences.\n";

constexpr const char* kSearchHelp =
    "usage: boq-cli search BRAIN TEXT\n"
    "\n"
    "Prints every sentence that holds the words of TEXT one after another, as the\n"
    "Cerca button of the options dialog's Frasi page finds them when pressed again\n"
    "and again from the first sentence:\n"
    "  S<TAB>n<TAB>text\n"
    "TEXT is cut into words as a chat line is, so case does not matter and a\n"
    "punctuation mark is a word of its own. Nothing is saved.\n";

constexpr const char* kForgetHelp =
    "usage: boq-cli forget BRAIN WORD...\n"
    "\n"
    "Deletes each WORD, in the order given, as the Elimina button of the options\n"
    "dialog's Parole page does when its question is answered yes: every sentence that\n"
    "holds the word is deleted, then the word. BRAIN is saved once at the end.\n"
    "\n"
    "A WORD is looked up in the dictionary as given, then in lower case; it is never\n"
    "added. A word the dictionary does not hold is reported on standard error, the\n"
    "other words are still deleted, and the exit status is 1. Nothing is printed on\n"
    "standard output.\n"
    "\n"
    "Options:\n"
    "  --verbose   also print the program's status texts on standard error\n";

constexpr const char* kDeleteSentenceHelp =
    "usage: boq-cli delete-sentence BRAIN N...\n"
    "\n"
    "Deletes the sentences numbered N, as the Elimina button of the options dialog's\n"
    "Frasi page does when its question is answered yes, and saves BRAIN. The numbers\n"
    "are those that \"boq-cli dump\" shows before the command; a number given twice\n"
    "counts once. A number that names no sentence changes nothing at all: the\n"
    "command reports it and exits with status 1. Nothing is printed on standard\n"
    "output.\n"
    "\n"
    "The words of a deleted sentence leave the dictionary when BRAIN is saved, unless\n"
    "another sentence uses them.\n"
    "\n"
    "Options:\n"
    "  --verbose   also print the program's status texts on standard error\n";

constexpr const char* kEditSentenceHelp =
    "usage: boq-cli edit-sentence BRAIN N TEXT\n"
    "\n"
    "Replaces sentence N by TEXT, as the Modifica button of the options dialog's Frasi\n"
    "page does with TEXT typed into its box: sentence N is deleted and TEXT is learned\n"
    "as a new sentence at the end, raising the weights of its words. An empty TEXT,\n"
    "or one equal to the sentence as \"boq-cli dump\" shows it, changes nothing.\n"
    "When TEXT is already a sentence, sentence N is deleted all the same and\n"
    "\"Frase gi\xC3\xA0 presente!\" is printed on standard error. When the dictionary has\n"
    "no room for the new words of TEXT, nothing changes and the exit status is 1.\n"
    "BRAIN is saved when it changed.\n"
    "\n"
    "Prints the sentence now at the end:\n"
    "  S<TAB>n<TAB>text\n"
    "\n"
    "Options:\n"
    "  --verbose   also print the program's status texts on standard error\n";

struct CommandInfo {
  std::string_view name;
  const char* help;
  size_t min_operands;
  size_t max_operands;
  bool chat_options;
  // The operands in order; the last one may repeat.
  std::array<const char*, 3> operand_names;
};

constexpr CommandInfo kCommands[] = {
    {"import", kImportHelp, 2, SIZE_MAX, false, {"BRAIN", "TEXTFILE"}},
    {"chat", kChatHelp, 0, 1, true, {"BRAIN"}},
    {"stats", kStatsHelp, 1, 1, false, {"BRAIN"}},
    {"dump", kDumpHelp, 1, 1, false, {"BRAIN"}},
    {"words", kWordsHelp, 1, 1, false, {"BRAIN"}},
    {"search", kSearchHelp, 2, 2, false, {"BRAIN", "TEXT"}},
    {"forget", kForgetHelp, 2, SIZE_MAX, false, {"BRAIN", "WORD"}},
    {"delete-sentence", kDeleteSentenceHelp, 2, SIZE_MAX, false, {"BRAIN", "N"}},
    {"edit-sentence", kEditSentenceHelp, 3, 3, false, {"BRAIN", "N", "TEXT"}},
};

const CommandInfo* FindCommand(std::string_view name) {
  for (const CommandInfo& c : kCommands) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

struct Call {
  const CommandInfo* command = nullptr;
  std::vector<std::string> operands;
  bool save = false;
  bool transcript = false;
  bool no_learn = false;
  bool verbose = false;
};

// The reason standard output failed, kept from the moment it failed.
int output_error = 0;

void Write(FILE* stream, std::string_view text) {
  // Nobody reads any more: nothing more is written.
  if (stream == stdout && output_error != 0) return;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() && stream == stdout) {
    output_error = errno;
  }
}

// False once standard output has failed (its reader is gone, the disk is full).
bool FlushOutput() {
  if (output_error == 0 && std::fflush(stdout) != 0) output_error = errno;
  return output_error == 0;
}

int UsageError(const std::string& reason) {
  FlushOutput();
  Write(stderr, std::string(kProgram) + ": " + reason + "\n");
  Write(stderr, kUsage);
  Write(stderr, "Try 'boq-cli --help' for more information.\n");
  return kExitUsage;
}

bool IsTerminal(FILE* stream) { return isatty(fileno(stream)) == 1; }

// A message of the brain as one line of UTF-8: line breaks become spaces.
std::string OneLine(std::string_view cp1252) {
  std::string line = Cp1252ToUtf8(cp1252);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

// The progress of an import on a terminal: a bar redrawn in place on one line.
class ProgressBar {
 public:
  ProgressBar(std::string label, bool enabled) : label_(std::move(label)), enabled_(enabled) {}

  void Update(uint64_t done, uint64_t total) {
    if (!enabled_) return;
    const int percent =
        total == 0 ? 100 : static_cast<int>(std::min<uint64_t>(done, total) * 100 / total);
    if (percent == percent_) return;
    percent_ = percent;
    constexpr int kWidth = 30;
    const int filled = percent * kWidth / 100;
    std::string line = "\r" + label_ + " [";
    line.append(filled, '#');
    line.append(kWidth - filled, '.');
    line += "] " + std::to_string(percent) + "%";
    Write(stderr, line);
    drawn_ = true;
  }

  // Something else is about to be written to the terminal: clear the bar's line;
  // the next update draws it again.
  void Interrupt() {
    if (!drawn_) return;
    Write(stderr, "\r\x1b[K");
    drawn_ = false;
    percent_ = -1;
  }

  void Finish() {
    if (drawn_) Write(stderr, "\n");
    drawn_ = false;
  }

 private:
  std::string label_;
  bool enabled_;
  int percent_ = -1;
  bool drawn_ = false;
};

// The display of the terminal front end: message boxes become one line on
// standard error and are answered at once (OK, No, Cancel, Ignore); dialogue
// lines and keyword marks go to whoever listens; status texts are printed
// only with --verbose. Nothing is kept, so a long import or chat stays small.
class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(bool verbose) : verbose_(verbose) {}

  void SetStatus(const std::string& text) override {
    status_ = text;
    if (verbose_) {
      PrintLine(OneLine(text));
    } else if (show_notable_statuses_ && IsNotableStatus(text)) {
      PrintLine(std::string(kProgram) + ": " + OneLine(text));
    }
  }
  // The commands that edit the brain also print, without --verbose, the
  // status texts that say something went differently than asked.
  void ShowNotableStatuses() { show_notable_statuses_ = true; }
  std::string GetStatus() const override { return status_; }
  void ShowPanelText(const std::string&) override {}
  void ShowPanelTime() override {}

  MessageResult ShowMessage(const std::string& text, const std::string&, MessageIcon,
                            MessageButtons buttons) override {
    PrintLine(std::string(kProgram) + ": " + OneLine(text));
    return DefaultAnswer(buttons);
  }
  std::string InputBox(const std::string&, const std::string&, const std::string&) override {
    return {};
  }
  void Beep() override {}
  void ProcessEvents() override {}

  void AppendDialogueLine(const std::string& text, Colour colour) override {
    if (on_dialogue) on_dialogue(text, colour);
  }
  void MarkWord(const std::string& word) override {
    if (on_mark) on_mark(word);
  }

  void StartPerCent() override {}
  void SetPerCent(float) override {}
  void StopPerCent() override {}

  void SetProgressBar(ProgressBar* bar) { bar_ = bar; }

  // A failure found by the front end itself; the text is UTF-8 already.
  void ReportError(const std::string& utf8) {
    PrintLine(std::string(kProgram) + ": " + utf8);
  }

  std::function<void(const std::string&, Colour)> on_dialogue;
  std::function<void(const std::string&)> on_mark;

 protected:
  void ShowBusyPointer(bool) override {}

 private:
  void PrintLine(const std::string& line) {
    FlushOutput();
    if (bar_) bar_->Interrupt();
    Write(stderr, line + "\n");
  }

  static bool IsNotableStatus(std::string_view text) {
    return text == "Frase gi\xE0 presente!" || text == "Ouch!";
  }

  bool verbose_;
  bool show_notable_statuses_ = false;
  std::string status_ = "Stato";
  ProgressBar* bar_ = nullptr;
};

// Opens BRAIN as the Apri command does, after a brain reset. A missing file is
// the empty brain; anything that fails leaves the file as it is. A command
// that will save BRAIN passes its lock, which is taken first and held until
// the command ends: another writer of BRAIN is refused meanwhile, and so is
// this command while another one writes it.
bool OpenBrain(Brain& brain, TerminalDisplay& display, const fs::path& path,
               BrainLock* writer_lock = nullptr) {
  if (writer_lock != nullptr) {
    const Status locked = writer_lock->Acquire(path);
    ShowFailure(display, locked);
    if (!locked.ok()) return false;
  }
  ResetBrain(brain, display);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    display.ReportError(path.string() + ": " + error.message());
    return false;
  }
  if (!fs::exists(status)) return true;
  if (fs::is_directory(status)) {
    display.ReportError(path.string() + ": is a folder, not a vocabulary file");
    return false;
  }
  const Status opened = OpenVocabulary(brain, display, path);
  ShowFailure(display, opened);
  return opened.ok();
}

// The brain of a chat without BRAIN: THINK.BOQ of the user's data folder, with
// the starter brain copied there on first use, as the desktop program does.
bool ProvideUserBrain(TerminalDisplay& display, fs::path& path) {
  const fs::path folder = UserDataFolder();
  if (folder.empty()) {
    display.ReportError("no data folder (HOME is not set): name the BRAIN");
    return false;
  }
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  std::vector<fs::path> starters;
  if (!error) starters = StarterBrainPlaces(program.parent_path());
  const Status provided = ProvideStarterBrain(folder, starters, path);
  if (!provided.ok()) {
    ShowFailure(display, provided);
    return false;
  }
  return true;
}

// The Salva command on BRAIN: compaction, then the safe write.
bool SaveBrain(Brain& brain, TerminalDisplay& display, const fs::path& path) {
  display.BusyOn();
  const Status saved = fSave(brain, display, path);
  display.BusyOff();
  ShowFailure(display, saved);
  return saved.ok();
}

int RunImport(const Call& call) {
  Brain brain;
  TerminalDisplay display(call.verbose);
  const fs::path brain_path = call.operands[0];
  BrainLock lock;
  if (!OpenBrain(brain, display, brain_path, &lock)) return kExitFailure;

  const bool show_progress = IsTerminal(stderr);
  bool all_imported = true;
  for (size_t i = 1; i < call.operands.size(); ++i) {
    const fs::path text_path = call.operands[i];
    ProgressBar bar(text_path.filename().string(), show_progress);
    display.SetProgressBar(&bar);
    const Status imported =
        ImportAscii(brain, display, text_path,
                    [&bar](uint64_t done, uint64_t total) { bar.Update(done, total); });
    if (imported.ok()) bar.Update(1, 1);
    bar.Finish();
    display.SetProgressBar(nullptr);
    ShowFailure(display, imported);
    if (!imported.ok()) all_imported = false;
  }
  if (!SaveBrain(brain, display, brain_path)) return kExitFailure;
  return all_imported ? kExitOk : kExitFailure;
}

// Terminal colours of the dialogue, after the window's: grey and the terminal's
// own colour for the user, dark and light blue for answers, red for the keyword.
constexpr const char* kAnsiReset = "\x1b[0m";
constexpr const char* kAnsiKeyword = "\x1b[31m";

const char* AnsiColour(Colour colour) {
  if (colour == kUserKnownColour) return "\x1b[90m";
  if (colour == kAnswerKnownColour) return "\x1b[34m";
  if (colour == kAnswerNewColour) return "\x1b[94m";
  return "\x1b[39m";
}

bool IsAnswerColour(Colour colour) {
  return colour == kAnswerKnownColour || colour == kAnswerNewColour;
}

const char* TranscriptTag(Colour colour) {
  if (colour == kUserKnownColour) return "U=";
  if (colour == kAnswerKnownColour) return "A=";
  if (colour == kAnswerNewColour) return "A+";
  return "U+";
}

// line (Windows-1252) as UTF-8 in colour, every whole-word occurrence of word
// red, case ignored, as the window marks it.
std::string ColouredLine(const std::string& line, Colour colour, const std::string& word) {
  std::vector<bool> red(line.size(), false);
  for (const TextSpan& span : KeywordSpans(line, word)) {
    for (size_t k = span.begin; k < span.end; ++k) red[k] = true;
  }
  std::string out;
  size_t start = 0;
  while (start < line.size()) {
    size_t end = start;
    while (end < line.size() && red[end] == red[start]) ++end;
    out += red[start] ? kAnsiKeyword : AnsiColour(colour);
    out += Cp1252ToUtf8(std::string_view(line).substr(start, end - start));
    start = end;
  }
  return out + kAnsiReset;
}

// Prints the dialogue lines of a chat as plain lines, as a transcript or in
// colour. A coloured answer waits for its keyword mark, which follows it.
class ChatPrinter {
 public:
  enum class Mode { kPlain, kTranscript, kColour };

  ChatPrinter(const Brain& brain, Mode mode) : brain_(brain), mode_(mode) {}

  void OnLine(const std::string& text, Colour colour) {
    FlushAnswer();
    switch (mode_) {
      case Mode::kPlain:
        Print(Cp1252ToUtf8(text));
        break;
      case Mode::kTranscript:
        Print(std::string(TranscriptTag(colour)) + "\t" + Cp1252ToUtf8(text));
        if (IsAnswerColour(colour)) Print("K\t" + Cp1252ToUtf8(brain_.Keyword));
        break;
      case Mode::kColour:
        if (IsAnswerColour(colour)) {
          pending_ = true;
          pending_text_ = text;
          pending_colour_ = colour;
        } else {
          Print(ColouredLine(text, colour, ""));
        }
        break;
    }
  }

  void OnMark(const std::string& word) {
    if (!pending_) return;
    Print(ColouredLine(pending_text_, pending_colour_, word));
    pending_ = false;
  }

  // End of a turn: an answer still waiting is printed without a mark.
  void FlushAnswer() {
    if (!pending_) return;
    Print(ColouredLine(pending_text_, pending_colour_, ""));
    pending_ = false;
  }

 private:
  static void Print(const std::string& line) {
    Write(stdout, line);
    Write(stdout, "\n");
  }

  const Brain& brain_;
  Mode mode_;
  bool pending_ = false;
  std::string pending_text_;
  Colour pending_colour_;
};

// A chat ends at the end of its input or at SIGINT (Ctrl+C), SIGTERM or
// SIGHUP, and saves in every case when asked to. The handler only notes the
// signal and wakes the reading loop through a pipe, so the signal is seen
// between two turns, also while the loop waits for input.
volatile sig_atomic_t ending_signal = 0;
int wake_pipe[2] = {-1, -1};

void OnEndingSignal(int signal_number) {
  const int saved_errno = errno;
  if (ending_signal == 0) ending_signal = signal_number;
  if (wake_pipe[1] >= 0) {
    const char byte = 0;
    (void)!::write(wake_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

// Also a closed standard output or error no longer ends the program: a write
// to it fails instead, and the chat goes on learning without printing.
void CatchEndingSignals() {
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  ::signal(SIGPIPE, SIG_IGN);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(signal_number, nullptr, &old);
    // A signal ignored from the start (nohup, a background job) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a waiting read returns
    sigaction(signal_number, &action, nullptr);
  }
}

// After the brain was saved: the program ends by the signal that ended the
// chat, as it would have without catching it.
void EndBySignal(int signal_number) {
  std::fflush(nullptr);
  ::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal_number);
}

// Standard input line by line, read so that an ending signal interrupts the
// wait for the next line.
class InputLines {
 public:
  enum class Result { kLine, kEnd, kSignal, kFailed };

  // The next line without its LF; a last line without LF counts when it is
  // not empty.
  Result Next(std::string& line) {
    for (;;) {
      if (ending_signal != 0) return Result::kSignal;
      if (const size_t lf = buffer_.find('\n', start_); lf != std::string::npos) {
        line.assign(buffer_, start_, lf - start_);
        start_ = lf + 1;
        return Result::kLine;
      }
      if (at_end_) {
        if (start_ == buffer_.size()) return Result::kEnd;
        line.assign(buffer_, start_);
        start_ = buffer_.size();
        return Result::kLine;
      }
      buffer_.erase(0, start_);
      start_ = 0;
      if (!Fill()) return ending_signal != 0 ? Result::kSignal : Result::kFailed;
    }
  }

  int error_number() const { return error_number_; }

 private:
  // Waits for input or a signal and reads what came; false on a failure or a
  // signal.
  bool Fill() {
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    const nfds_t count = wake_pipe[0] >= 0 ? 2 : 1;
    if (::poll(waits, count, -1) < 0) {
      if (errno == EINTR) return true;
      error_number_ = errno;
      return false;
    }
    if (ending_signal != 0) return false;
    if (waits[0].revents == 0) return true;
    char chunk[1 << 16];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) return true;
      error_number_ = errno;
      return false;
    }
    if (got == 0) at_end_ = true;
    buffer_.append(chunk, static_cast<size_t>(got));
    return true;
  }

  std::string buffer_;
  size_t start_ = 0;
  bool at_end_ = false;
  int error_number_ = 0;
};

bool WantsColour() {
  const char* no_colour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  if (no_colour != nullptr && *no_colour != '\0') return false;
  return term == nullptr || std::string_view(term) != "dumb";
}

int RunChat(const Call& call) {
  Brain brain;
  TerminalDisplay display(call.verbose);
  fs::path brain_path;
  if (call.operands.empty()) {
    if (!ProvideUserBrain(display, brain_path)) return kExitFailure;
  } else {
    brain_path = call.operands[0];
  }
  BrainLock lock;
  if (!OpenBrain(brain, display, brain_path, call.save ? &lock : nullptr)) return kExitFailure;

  const bool interactive = IsTerminal(stdin);
  ChatPrinter::Mode mode = ChatPrinter::Mode::kPlain;
  if (call.transcript) {
    mode = ChatPrinter::Mode::kTranscript;
  } else if (interactive && IsTerminal(stdout) && WantsColour()) {
    mode = ChatPrinter::Mode::kColour;
  }
  ChatPrinter printer(brain, mode);
  display.on_dialogue = [&printer](const std::string& text, Colour colour) {
    printer.OnLine(text, colour);
  };
  display.on_mark = [&printer](const std::string& word) { printer.OnMark(word); };

  CatchEndingSignals();
  if (interactive) {
    Write(stderr, "BOQ knows " + std::to_string(SentenceCount(brain)) +
                      " sentences. Type a sentence and press Enter; Ctrl+D ends the chat" +
                      (call.save ? " and saves the brain.\n" : ".\n"));
  }
  InputLines input;
  InputLines::Result read = InputLines::Result::kEnd;
  std::string line;
  for (;;) {
    if (interactive) Write(stderr, "> ");
    read = input.Next(line);
    if (read != InputLines::Result::kLine) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ChatTurn(brain, display, FromOutsideText(line), !call.no_learn);
    printer.FlushAnswer();
    // Each turn reaches a reader at once; once nobody reads, the chat goes
    // on without printing.
    FlushOutput();
  }
  if (interactive) Write(stderr, "\n");
  const bool read_failed = read == InputLines::Result::kFailed;
  if (read_failed) {
    display.ReportError(std::string("standard input: ") + std::strerror(input.error_number()));
  }

  if (call.save && !SaveBrain(brain, display, brain_path)) return kExitFailure;
  return read_failed ? kExitFailure : kExitOk;
}

void PrintSentence(const Brain& brain, Display& display, int32_t n) {
  Write(stdout, "S\t" + std::to_string(n) + "\t" +
                    Cp1252ToUtf8(SentenceText(brain, display, static_cast<int16_t>(n))) + "\n");
}

// The sentences that can be addressed: numbers are 16-bit.
int32_t AddressableSentences(const Brain& brain) {
  return std::min<int32_t>(SentenceCount(brain), kMaxSentences);
}

int RunStats(const Call& call) {
  Brain brain;
  TerminalDisplay display(call.verbose);
  if (!OpenBrain(brain, display, call.operands[0])) return kExitFailure;
  Write(stdout, "Parole: " + std::to_string(brain.Dictionary().High()) + "\n");
  Write(stdout, "Frasi: " + std::to_string(SentenceCount(brain)) + "\n");
  Write(stdout, "Dim.: " + std::to_string(brain.Vocabulary().size()) + "\n");
  return kExitOk;
}

int RunDump(const Call& call) {
  Brain brain;
  TerminalDisplay display(call.verbose);
  if (!OpenBrain(brain, display, call.operands[0])) return kExitFailure;
  const auto& dictionary = brain.Dictionary();
  for (int32_t i = dictionary.Low(); i <= dictionary.High(); ++i) {
    Write(stdout, "W\t" + std::to_string(i) + "\t" + std::to_string(dictionary[i].Weight) + "\t" +
                      Cp1252ToUtf8(dictionary[i].Word) + "\n");
  }
  const int32_t count = AddressableSentences(brain);
  for (int32_t n = 1; n <= count; ++n) PrintSentence(brain, display, n);
  return kExitOk;
}

int RunWords(const Call& call) {
  Brain brain;
  TerminalDisplay display(call.verbose);
  if (!OpenBrain(brain, display, call.operands[0])) return kExitFailure;
  const auto& dictionary = brain.Dictionary();
  for (int32_t i = dictionary.Low(); i <= dictionary.High(); ++i) {
    const auto code = static_cast<WordCode>(i);
    Write(stdout, "W\t" + std::to_string(i) + "\t" + std::to_string(dictionary[i].Weight) + "\t" +
                      std::to_string(WordOccurrences(brain, code)) + "\t" +
                      Cp1252ToUtf8(dictionary[i].Word) + "\n");
  }
  return kExitOk;
}

int RunSearch(const Call& call) {
  Brain brain;
  TerminalDisplay display(call.verbose);
  if (!OpenBrain(brain, display, call.operands[0])) return kExitFailure;
  const std::string text = FromOutsideText(call.operands[1]);
  // Cerca pressed again and again: each search starts after the last find.
  for (int32_t n = FindSentenceWithText(brain, display, text, 1); n != 0;
       n = FindSentenceWithText(brain, display, text, n + 1)) {
    PrintSentence(brain, display, n);
  }
  return kExitOk;
}

// The entry of WORD as the word list shows it: as given, else lower-cased as
// the tokenizer lowers. Never entered as a new word.
std::optional<WordCode> FindListedWord(const Brain& brain, const std::string& utf8) {
  const std::string word = FromOutsideText(utf8);
  if (std::optional<WordCode> code = FindDictionaryWord(brain, word)) return code;
  return FindDictionaryWord(brain, LowerCp1252(word));
}

int RunForget(const Call& call) {
  Brain brain;
  TerminalDisplay display(call.verbose);
  display.ShowNotableStatuses();
  const fs::path brain_path = call.operands[0];
  BrainLock lock;
  if (!OpenBrain(brain, display, brain_path, &lock)) return kExitFailure;
  bool all_forgotten = true;
  bool changed = false;
  for (size_t i = 1; i < call.operands.size(); ++i) {
    const std::optional<WordCode> code = FindListedWord(brain, call.operands[i]);
    if (!code) {
      display.ReportError("parola sconosciuta: \"" + call.operands[i] + "\"");
      all_forgotten = false;
      continue;
    }
    changed = true;
    // A refusal explains itself (DeleteWord's message).
    if (!DeleteWordAndSentences(brain, display, *code)) all_forgotten = false;
  }
  if (changed && !SaveBrain(brain, display, brain_path)) return kExitFailure;
  return all_forgotten ? kExitOk : kExitFailure;
}

// A sentence number as typed: decimal digits only, anything else is a wrong
// call. A number past every sentence number stops growing there.
bool ParseSentenceNumber(const std::string& text, int32_t& n) {
  if (text.empty()) return false;
  n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    if (n <= kMaxSentences) n = n * 10 + (c - '0');
  }
  return true;
}

// Checks that n names a sentence of brain; reports it otherwise.
bool IsSentenceNumber(const Brain& brain, TerminalDisplay& display, int32_t n,
                      const std::string& as_typed) {
  const int32_t count = AddressableSentences(brain);
  if (n >= 1 && n <= count) return true;
  display.ReportError("frase inesistente: " + as_typed + " (il vocabolario ha " +
                      std::to_string(count) + (count == 1 ? " frase)" : " frasi)"));
  return false;
}

int RunDeleteSentence(const Call& call) {
  std::vector<int32_t> numbers;
  for (size_t i = 1; i < call.operands.size(); ++i) {
    int32_t n = 0;
    if (!ParseSentenceNumber(call.operands[i], n)) {
      return UsageError("delete-sentence: not a sentence number: " + call.operands[i]);
    }
    numbers.push_back(n);
  }
  Brain brain;
  TerminalDisplay display(call.verbose);
  display.ShowNotableStatuses();
  const fs::path brain_path = call.operands[0];
  BrainLock lock;
  if (!OpenBrain(brain, display, brain_path, &lock)) return kExitFailure;
  bool all_valid = true;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (!IsSentenceNumber(brain, display, numbers[i], call.operands[i + 1])) all_valid = false;
  }
  if (!all_valid) return kExitFailure;
  // From the highest down, so that every number still names the sentence it
  // named when the brain was opened.
  std::sort(numbers.begin(), numbers.end(), std::greater<>());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  for (const int32_t n : numbers) DeleteSentence(brain, display, static_cast<int16_t>(n));
  return SaveBrain(brain, display, brain_path) ? kExitOk : kExitFailure;
}

int RunEditSentence(const Call& call) {
  int32_t n = 0;
  if (!ParseSentenceNumber(call.operands[1], n)) {
    return UsageError("edit-sentence: not a sentence number: " + call.operands[1]);
  }
  Brain brain;
  TerminalDisplay display(call.verbose);
  display.ShowNotableStatuses();
  const fs::path brain_path = call.operands[0];
  BrainLock lock;
  if (!OpenBrain(brain, display, brain_path, &lock)) return kExitFailure;
  if (!IsSentenceNumber(brain, display, n, call.operands[1])) return kExitFailure;
  // As the page's input box: an empty answer, or the text it proposed, is no edit.
  const std::string proposed = SentenceText(brain, display, static_cast<int16_t>(n));
  const std::string text = FromOutsideText(call.operands[2]);
  if (!text.empty() && text != proposed) {
    if (!ReplaceSentence(brain, display, n, text)) return kExitFailure;
    if (!SaveBrain(brain, display, brain_path)) return kExitFailure;
  }
  const int32_t last = AddressableSentences(brain);
  if (last > 0) PrintSentence(brain, display, last);
  return kExitOk;
}

// Parses the command line; returns -1 when a command is to run, else the exit
// status of a help or usage answer already printed.
int ParseCall(int argc, char** argv, Call& call) {
  bool help = false;
  bool options_done = false;
  std::string command_name;
  bool chat_option_seen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && arg.size() > 1 && arg[0] == '-') {
      if (arg == "--") {
        options_done = true;
      } else if (arg == "--help" || arg == "-h") {
        help = true;
      } else if (arg == "--version") {
        Write(stdout, "boq-cli " BOQ_VERSION "\n");
        return kExitOk;
      } else if (arg == "--verbose") {
        call.verbose = true;
      } else if (arg == "--save") {
        call.save = true;
        chat_option_seen = true;
      } else if (arg == "--transcript") {
        call.transcript = true;
        chat_option_seen = true;
      } else if (arg == "--no-learn") {
        call.no_learn = true;
        chat_option_seen = true;
      } else {
        return UsageError("unknown option " + std::string(arg));
      }
    } else if (command_name.empty()) {
      command_name = arg;
    } else {
      call.operands.emplace_back(arg);
    }
  }

  if (!command_name.empty()) {
    call.command = FindCommand(command_name);
    if (call.command == nullptr) return UsageError("unknown command " + command_name);
  }
  if (help) {
    Write(stdout, call.command ? call.command->help : kHelp);
    return kExitOk;
  }
  if (call.command == nullptr) return UsageError("no command given");
  if (chat_option_seen && !call.command->chat_options) {
    return UsageError("--save, --transcript and --no-learn belong to the chat command");
  }
  const size_t n = call.operands.size();
  if (n < call.command->min_operands) {
    const auto& names = call.command->operand_names;
    return UsageError(std::string(call.command->name) + ": missing " +
                      names[std::min(n, names.size() - 1)]);
  }
  if (n > call.command->max_operands) {
    return UsageError(std::string(call.command->name) + ": too many arguments");
  }
  // Every command takes BRAIN first (chat may go without), and an empty name
  // names no file.
  if (!call.operands.empty() && call.operands[0].empty()) {
    return UsageError(std::string(call.command->name) + ": BRAIN is an empty name");
  }
  return -1;
}

}  // namespace

int RunCli(int argc, char** argv) {
  Call call;
  if (const int answered = ParseCall(argc, argv, call); answered >= 0) return answered;

  int status = kExitFailure;
  const std::string_view name = call.command->name;
  if (name == "import") {
    status = RunImport(call);
  } else if (name == "chat") {
    status = RunChat(call);
  } else if (name == "stats") {
    status = RunStats(call);
  } else if (name == "dump") {
    status = RunDump(call);
  } else if (name == "words") {
    status = RunWords(call);
  } else if (name == "search") {
    status = RunSearch(call);
  } else if (name == "forget") {
    status = RunForget(call);
  } else if (name == "delete-sentence") {
    status = RunDeleteSentence(call);
  } else if (name == "edit-sentence") {
    status = RunEditSentence(call);
  }
  if (!FlushOutput() || std::ferror(stdout)) {
    Write(stderr, std::string(kProgram) + ": standard output: " +
                      std::strerror(output_error != 0 ? output_error : EIO) + "\n");
    status = kExitFailure;
  }
  // A chat ended by a signal ends by it once its brain is saved; a failed
  // save has said so and exits 1.
  if (ending_signal != 0 && status != kExitFailure) EndBySignal(ending_signal);
  return status;
}

}  // namespace boq
