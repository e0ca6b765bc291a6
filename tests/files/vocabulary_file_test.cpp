/*
 * Tests the vocabulary file code: EncodeLong and DecodeLong; fSave with its compaction, backups,
 * temporary files and symbolic links; fLoad on the current layout and fLoadOld on the two older
 * ones; OpenVocabulary, GetFileVersion and FileExists. Test files are built through BoqLayout,
 * OldFile, Le16 and Le32, so the expected bytes do not come from the code under test. Brains come
 * from ExampleBrain or LearnedBrain. ExpectUsable checks that a brain can be read and saved, and
 * ExpectRefusedLoad uses Take snapshots to check that a refused load leaves a learned brain
 * exactly as it was.
 */
#include "files/vocabulary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "brain/code_text.h"
#include "brain/learning.h"
#include "brain_snapshot.h"
#include "files/temp_dir.h"
#include "headless_display.h"
#include "test_codes.h"

using namespace boq;

namespace {

std::string Hex(std::initializer_list<int> bytes) {
  std::string s;
  // Each int is narrowed to one char, so values 0 to 255 become those bytes.
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Little-endian fields written independently of the code under test.
std::string Le16(int v) {
  // Cast to uint16_t first, so a negative value such as -1 is written as its 16-bit two's
  // complement. The low byte comes first.
  const auto u = static_cast<uint16_t>(v);
  return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
std::string Le32(uint32_t v) {
  std::string s;
  // Byte k holds bits 8k to 8k+7; 300 gives 2C 01 00 00.
  for (int k = 0; k < 4; ++k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}

// A current-layout file, field by field; the defaults are the two-word
// example brain (ciao, mondo, one sentence).
struct BoqLayout {
  // One dictionary entry as the layout stores it.
  struct Entry {
    uint32_t weight;
    std::string word;
    std::optional<int> length = std::nullopt;  // stored WordLength, if not the word's
  };
  // Eight header characters, checked as a whole by the loader.
  std::string header = "BOQv5.08";
  // The stored bounds of the dictionary, written as given and not taken from entries.size(), so a
  // case can make the two disagree.
  int dict_low = 1, dict_high = 2;
  std::vector<Entry> entries = {{3, "ciao"}, {0, "mondo"}};
  int pointer_low = 1, pointer_high = 1;
  // Byte offsets from 1 into the Vocabulary. The leading mark takes bytes 1 and 2, so the first
  // sentence starts at 3.
  std::vector<uint32_t> pointers = {3};
  // When set, it is written in place of the real vocabulary size, to announce a length the file
  // does not hold.
  std::optional<uint32_t> vocabulary_length;
  // Codes and marks take two bytes each.
  std::string vocabulary = kMark + Codes({1, 2}) + kMark;

  // Fields in file order: header, dictionary bounds, then each entry as weight (32 bits), length
  // (16) and word. Then the pointer bounds, the pointers (32 bits each), the vocabulary length
  // (32) and the vocabulary.
  std::string Bytes() const {
    std::string s = header + Le16(dict_low) + Le16(dict_high);
    for (const Entry& e : entries) {
      // The stored length defaults to the word's size, so only damaged cases set it.
      s += Le32(e.weight) + Le16(e.length.value_or(static_cast<int>(e.word.size()))) + e.word;
    }
    s += Le16(pointer_low) + Le16(pointer_high);
    for (uint32_t p : pointers) s += Le32(p);
    s += Le32(vocabulary_length.value_or(static_cast<uint32_t>(vocabulary.size())));
    return s + vocabulary;
  }
};

// A small sound file of two sentences, for the tests that cut it short or
// change one of its bytes.
std::string TwoSentenceFile() {
  BoqLayout layout;
  layout.vocabulary += Codes({2, 2, 1}) + kMark;
  layout.pointer_high = 2;
  // Sentence 2 starts at 9: mark at 1–2, codes 1 and 2 at 3–6, mark at 7–8.
  layout.pointers = {3, 9};
  return layout.Bytes();
}

// A brain that already knows something, with history and a language code.
Brain LearnedBrain() {
  // Four words, a changed weight, two sentences, both history slots at 10 and language 7. A load
  // that touches any of these shows in a snapshot.
  Brain brain;
  for (const char* w : {"io", "sono", "qui", "."}) brain.AppendWord(w);
  brain.SetWeight(2, 17);
  brain.AppendSentence(Codes({1, 2, 3, 4}));
  brain.AppendSentence(Codes({3, 4}));
  brain.History(0)[10] = Codes({3});
  brain.History(1)[10] = Codes({1, 2});
  brain.LanguageCode = 7;
  return brain;
}

// The brain of the byte example: ciao (weight 3), mondo, one sentence.
Brain ExampleBrain() {
  // Words ciao and mondo with weights 3 and 0. The saved file is 53 bytes: 8 + 4 + (4 + 2 + 4) +
  // (4 + 2 + 5) + 4 + 4 + 4 + 8.
  Brain brain;
  brain.AppendWord("ciao");
  brain.AppendWord("mondo");
  brain.SetWeight(1, 3);
  brain.AppendSentence(Codes({1, 2}));
  return brain;
}

// Loaded or not, a brain must be safe to read sentence by sentence and to save.
void ExpectUsable(Brain& brain, const std::filesystem::path& scratch) {
  HeadlessDisplay display;
  // Reads every sentence first, so a table that looks sound but points outside the vocabulary
  // fails here.
  const int32_t n = SentenceCount(brain);
  for (int32_t i = 1; i <= n; ++i) SentenceText(brain, display, static_cast<int16_t>(i));
  // fSave compacts brain in place, so the tables compared after reloading are the compacted ones.
  // That is why brain is not const.
  ASSERT_TRUE(fSave(brain, display, scratch).ok());
  Brain reloaded;
  ASSERT_TRUE(fLoad(reloaded, display, scratch).ok());
  EXPECT_EQ(reloaded.Dictionary(), brain.Dictionary());
  EXPECT_EQ(reloaded.SentencePointers(), brain.SentencePointers());
  EXPECT_EQ(reloaded.Vocabulary(), brain.Vocabulary());
}

// Loads path with load into a brain that already knows something, expects
// the load to be refused with the brain left exactly as it was, and returns
// the display for what it showed.
HeadlessDisplay ExpectRefusedLoad(Status (*load)(Brain&, Display&, const std::filesystem::path&),
                                  const std::filesystem::path& path) {
  HeadlessDisplay display;
  display.keep_status_log = true;
  // A learned brain rather than an empty one, so that any partial write of tables, history or
  // language differs from the snapshot.
  Brain brain = LearnedBrain();
  const BrainSnapshot before = Take(brain);
  EXPECT_FALSE(Shown(display, load(brain, display, path)).ok());
  EXPECT_EQ(Take(brain), before);
  // Returned so the caller can check the message and status it showed.
  return display;
}

}  // namespace

TEST(EncodeLong, LeastSignificantByteFirstAndBack) {
  EXPECT_EQ(EncodeLong(1), std::string("\x01\x00\x00\x00", 4));
  // 300 is 0x012C, so its least significant byte 2C comes first.
  EXPECT_EQ(EncodeLong(300), std::string("\x2C\x01\x00\x00", 4));
  for (int32_t v : {0, 1, 255, 256, 65535, 65536, 16777216, 2147483647}) {
    int32_t back = -1;
    // The "tail" after four bytes is ignored; 2147483647 is the largest value that round-trips.
    ASSERT_TRUE(DecodeLong(EncodeLong(v) + "tail", back)) << v;
    EXPECT_EQ(back, v);
  }
}

TEST(DecodeLong, RefusesNegativeValuesAndShortText) {
  int32_t value = 42;
  // A set top bit in the fourth byte means a negative value, which is refused.
  EXPECT_FALSE(DecodeLong(std::string("\x00\x00\x00\x80", 4), value));
  EXPECT_FALSE(DecodeLong(std::string("\xFF\xFF\xFF\xFF", 4), value));
  // Fewer than four bytes are refused.
  EXPECT_FALSE(DecodeLong(std::string("\x01\x00\x00", 3), value));
  // A refusal leaves the output untouched.
  EXPECT_EQ(value, 42);
}

TEST(fSave, WritesTheExampleBrainByteForByte) {
  TempDir dir;
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = ExampleBrain();
  ASSERT_TRUE(fSave(brain, display, dir / "example.boq").ok());

  // The 53 bytes of ExampleBrain, field by field in BoqLayout's order.
  const std::string expected = std::string("BOQv5.08") + Hex({0x01, 0x00, 0x02, 0x00}) +
                               Hex({0x03, 0x00, 0x00, 0x00, 0x04, 0x00}) + "ciao" +
                               Hex({0x00, 0x00, 0x00, 0x00, 0x05, 0x00}) + "mondo" +
                               Hex({0x01, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00}) +
                               Hex({0x08, 0x00, 0x00, 0x00}) +
                               Hex({0xFF, 0xFF, 0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF});
  EXPECT_EQ(ReadFile(dir / "example.boq"), expected);
  // Compaction runs before the three tables are written, each under its own status, and "Ok." ends
  // the save.
  EXPECT_EQ(
      display.status_log,
      (std::vector<std::string>{"Compattazione...", "Salvataggio dizionario ...",
                                "Salvataggio puntatori...", "Salvataggio vocabolario...", "Ok."}));
  EXPECT_TRUE(display.messages.empty());
  EXPECT_EQ(display.BusyCounter(), 0);
  // The progress mode the save used is off again.
  EXPECT_FALSE(display.progress_mode);
  // No .bak and no temporary name, since the folder held no earlier file.
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"example.boq"});
}

TEST(fSave, EmptyBrainWritesItsEmptyEntryAndResetPointer) {
  TempDir dir;
  HeadlessDisplay display;
  Brain brain;
  ASSERT_TRUE(fSave(brain, display, dir / "empty.boq").ok());
  // An empty brain saves dictionary bounds 1..1 with one empty word of weight 0, pointer bounds
  // 1..1 holding the reset pointer 0, and a vocabulary of one mark (length 2).
  const std::string expected = std::string("BOQv5.08") + Le16(1) + Le16(1) + Le32(0) + Le16(0) +
                               Le16(1) + Le16(1) + Le32(0) + Le32(2) + kMark;
  EXPECT_EQ(ReadFile(dir / "empty.boq"), expected);
  ExpectUsable(brain, dir / "again.boq");
}

TEST(fSave, EmptyNameSavesNothing) {
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = ExampleBrain();
  // An empty name counts as success without writing or showing anything.
  EXPECT_TRUE(fSave(brain, display, "").ok());
  EXPECT_TRUE(display.status_log.empty());
  EXPECT_EQ(display.BusyCounter(), 0);
}

TEST(fSave, CompactionDropsUnusedWordsAndRenumbersTheLast) {
  TempDir dir;
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain;
  for (const char* w : {"a", "b", "c"}) brain.AppendWord(w);
  brain.SetWeight(3, 9);
  // The sentence uses words 1 and 3, so b (2) is the only unused word.
  brain.AppendSentence(Codes({1, 3}));
  ASSERT_TRUE(fSave(brain, display, dir / "v.boq").ok());

  // c moves into b's number and keeps its weight 9, and the vocabulary is rewritten with code 2
  // for it.
  EXPECT_EQ(brain.Dictionary().High(), 2);
  EXPECT_EQ(brain.Word(2), "c");
  EXPECT_EQ(brain.Weight(2), 9);
  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({1, 2}) + kMark);
  // "DeleteWord()" and the message naming [b] come from the removal of the unused word, between
  // the compaction status and the writing.
  EXPECT_EQ(display.status_log,
            (std::vector<std::string>{"Compattazione...", "DeleteWord()",
                                      "Cancello [b] dall'elenco delle parole.",
                                      "Salvataggio dizionario ...", "Salvataggio puntatori...",
                                      "Salvataggio vocabolario...", "Ok."}));
  ExpectUsable(brain, dir / "again.boq");
}

TEST(fSave, CompactionKeepsAWordWhoseCodeOnlyStraddlesTwoCodes) {
  TempDir dir;
  HeadlessDisplay display;
  Brain brain;
  for (int i = 1; i <= 300; ++i) brain.AppendWord("w" + std::to_string(i));
  // Codes 5 and 1 give the bytes 05 00 01 00, which hold 00 01, the code of 256.
  brain.AppendSentence(Codes({5, 1}));
  std::string all;
  // The second sentence uses every word from 2 to 300 except 256, and word 1 is in the first. Read
  // two bytes at a time, only 256 would be unused.
  for (int i = 2; i <= 300; ++i) {
    if (i != 256) all += Codes({i});
  }
  brain.AppendSentence(all);
  ASSERT_TRUE(fSave(brain, display, dir / "v.boq").ok());
  // Still 300 words, with w256 in its place. The compaction's search finds 256's bytes across the
  // two codes and keeps the word.
  EXPECT_EQ(brain.Dictionary().High(), 300);
  EXPECT_EQ(brain.Word(256), "w256");
}

TEST(fSave, CompactsABrainWhoseOnlyWordIsUnused) {
  TempDir dir;
  HeadlessDisplay display;
  Brain brain;
  brain.AppendWord("ciao");
  ASSERT_TRUE(fSave(brain, display, dir / "v.boq").ok());
  // The one unused word goes, leaving the single empty entry an empty brain has.
  EXPECT_EQ(brain.Dictionary().Count(), 1);
  EXPECT_TRUE(brain.IsDictionaryEmpty());
  ExpectUsable(brain, dir / "again.boq");
}

TEST(fSave, SavingTwiceGivesIdenticalFiles) {
  TempDir dir;
  HeadlessDisplay display;
  Brain brain = LearnedBrain();
  // "inutile" is unused, so the first save drops it. The second save starts from the compacted
  // brain and writes the same bytes.
  brain.AppendWord("inutile");
  ASSERT_TRUE(fSave(brain, display, dir / "1.boq").ok());
  ASSERT_TRUE(fSave(brain, display, dir / "2.boq").ok());
  EXPECT_EQ(ReadFile(dir / "1.boq"), ReadFile(dir / "2.boq"));

  Brain reloaded;
  ASSERT_TRUE(fLoad(reloaded, display, dir / "1.boq").ok());
  // A reloaded brain saves to the same bytes, so nothing is lost or reordered by the layout.
  ASSERT_TRUE(fSave(reloaded, display, dir / "3.boq").ok());
  EXPECT_EQ(ReadFile(dir / "1.boq"), ReadFile(dir / "3.boq"));
}

TEST(fSave, ReplacesAnExistingFile) {
  TempDir dir;
  HeadlessDisplay display;
  WriteFile(dir / "v.boq", std::string(5000, 'x'));
  Brain brain = ExampleBrain();
  ASSERT_TRUE(fSave(brain, display, dir / "v.boq").ok());
  // The 53 bytes of the example brain replace 5000 bytes of 'x'; the old content is kept as
  // v.boq.bak.
  EXPECT_EQ(ReadFile(dir / "v.boq").size(), 53u);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"v.boq", "v.boq.bak"}));
}

// The file a save replaces is kept as NAME.bak, one generation, and opens as
// any vocabulary does; a new file has none.
TEST(fSave, KeepsTheReplacedFileAsBak) {
  TempDir dir;
  const auto path = dir / "v.boq";
  const auto backup = dir / "v.boq.bak";
  HeadlessDisplay display;
  Brain brain = ExampleBrain();
  ASSERT_TRUE(Shown(display, fSave(brain, display, path)).ok());
  // The first save, into an empty folder, makes no .bak.
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"v.boq"});
  const std::string first = ReadFile(path);

  LearnLine(brain, display, "una frase nuova.");
  ASSERT_TRUE(Shown(display, fSave(brain, display, path)).ok());
  const std::string second = ReadFile(path);
  EXPECT_NE(second, first);
  // The backup holds exactly what the second save replaced.
  EXPECT_EQ(ReadFile(backup), first);

  LearnLine(brain, display, "e un'altra.");
  ASSERT_TRUE(Shown(display, fSave(brain, display, path)).ok());
  // The third save's backup is the second content; the first is gone, so one generation is kept.
  EXPECT_EQ(ReadFile(backup), second);
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"v.boq", "v.boq.bak"}));

  Brain previous;
  ASSERT_TRUE(Shown(display, OpenVocabulary(previous, display, backup)).ok());
  // ExampleBrain's sentence and "una frase nuova." make the two sentences of the second content,
  // now in the backup.
  EXPECT_EQ(SentenceCount(previous), 2);
}

// Through a link, NAME.bak goes beside the file the link points to.
TEST(fSave, KeepsTheReplacedFileBesideTheLinkedFile) {
  TempDir dir;
  std::filesystem::create_directory(dir / "dati");
  WriteFile(dir / "dati/vero.boq", "vecchio");
  // A relative link, resolved from the folder that holds it.
  std::filesystem::create_symlink("dati/vero.boq", dir / "v.boq");
  HeadlessDisplay display;
  Brain brain = ExampleBrain();
  ASSERT_TRUE(Shown(display, fSave(brain, display, dir / "v.boq")).ok());
  EXPECT_EQ(ReadFile(dir / "dati/vero.boq.bak"), "vecchio");
  // Nothing new beside the link: no .bak and no temporary name in dir.
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"dati", "v.boq"}));
}

// When the replaced file cannot be kept, the save fails and says so, and
// the file on disk stays as it was.
TEST(fSave, FailsWhenTheReplacedFileCannotBeKept) {
  TempDir dir;
  const auto path = dir / "v.boq";
  WriteFile(path, "vecchio");
  // A non-empty folder at v.boq.bak cannot be replaced by the old file.
  std::filesystem::create_directory(dir / "v.boq.bak");
  WriteFile(dir / "v.boq.bak/dentro", "x");
  HeadlessDisplay display;
  Brain brain = ExampleBrain();
  const Status saved = Shown(display, fSave(brain, display, path));
  EXPECT_FALSE(saved.ok());
  // The message quotes the backup's path and says the file on disk was not changed.
  EXPECT_NE(saved.message().find("\"" + (dir / "v.boq.bak").string() + "\""), std::string::npos)
      << saved.message();
  EXPECT_NE(saved.message().find("Il file su disco non \xE8 stato modificato."), std::string::npos);
  EXPECT_EQ(ReadFile(path), "vecchio");
  // No temporary file is left after the failure.
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"v.boq", "v.boq.bak"}));
}

// Saving through a symbolic link writes the file it points to, making it when
// it is missing, and the link stays a link.
TEST(fSave, WritesWhereASymbolicLinkPoints) {
  struct Case {
    const char* name;
    std::string link_to;  // as the link holds it
    std::string written;  // the file that must hold the brain, in the folder
    bool exists;
  };
  const Case cases[] = {
      {"to a missing file", "dati/vero.boq", "dati/vero.boq", false},
      {"to an existing file", "dati/vero.boq", "dati/vero.boq", true},
      {"by its absolute name", "", "dati/vero.boq", false},
      {"to another link", "altro.boq", "dati/vero.boq", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory(dir / "dati");
    if (c.exists) WriteFile(dir / "dati/vero.boq", "vecchio");
    // An empty link_to stands for the absolute path, which is known only once dir exists.
    const std::string link_to = c.link_to.empty() ? (dir / "dati/vero.boq").string() : c.link_to;
    std::filesystem::create_symlink(link_to, dir / "v.boq");
    // In the chain case altro.boq points on to dati/vero.boq, so two links are followed.
    if (c.link_to == "altro.boq")
      std::filesystem::create_symlink("dati/vero.boq", dir / "altro.boq");
    HeadlessDisplay display;
    Brain brain = ExampleBrain();
    ASSERT_TRUE(Shown(display, fSave(brain, display, dir / "v.boq")).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "v.boq"));
    // The link's text is unchanged, so the save wrote through it rather than replacing it.
    EXPECT_EQ(std::filesystem::read_symlink(dir / "v.boq").string(), link_to);
    // 53 bytes: the example brain reached the file at the end of the links.
    EXPECT_EQ(ReadFile(dir / c.written).size(), 53u);
    Brain reloaded;
    EXPECT_TRUE(fLoad(reloaded, display, dir / "v.boq").ok());
  }
}

// A write-protected file is not replaced, whoever saves (the tests may run as
// root, whom the system lets write anything).
TEST(fSave, RefusesToReplaceAWriteProtectedFile) {
  TempDir dir;
  const auto path = dir / "v.boq";
  WriteFile(path, "vecchio");
  // Read permission only, for everyone.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  HeadlessDisplay display;
  Brain brain = ExampleBrain();
  const Status saved = Shown(display, fSave(brain, display, path));
  EXPECT_FALSE(saved.ok());
  EXPECT_NE(saved.message().find("\"" + path.string() + "\""), std::string::npos)
      << saved.message();
  EXPECT_NE(saved.message().find("Il file su disco non \xE8 stato modificato."), std::string::npos);
  EXPECT_EQ(ReadFile(path), "vecchio");
  // Neither a .bak nor a temporary file is left.
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"v.boq"});
}

TEST(fSave, ReplacedFileKeepsItsOwnerGroupAndMode) {
  TempDir dir;
  const auto path = dir / "v.boq";
  WriteFile(path, "vecchio");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Another user's file, as root saves it; anyone else keeps their own.
  const bool root = ::geteuid() == 0;
  // As root, ids other than root's are used, so a file written afresh by root would show a
  // different owner.
  const uid_t owner = root ? 1234 : ::geteuid();
  const gid_t group = root ? 5678 : ::getegid();
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
  HeadlessDisplay display;
  Brain brain = ExampleBrain();
  ASSERT_TRUE(Shown(display, fSave(brain, display, path)).ok());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(path).size(), 53u);
}

// What a killed save leaves goes at the next save in that folder, whichever
// brain it saves; a file that only looks like it stays.
TEST(fSave, RemovesWhatKilledSavesLeftAndNothingElse) {
  TempDir dir;
  // Each leftover has the shape "." + name + "~boq-" + eight letters or digits + ".tmp" or ".bak",
  // whichever brain it belonged to.
  const std::vector<std::string> leftovers = {
      ".v.boq~boq-AbCd1234.tmp",      // this brain's new content
      ".altro.boq~boq-Zz9900aa.tmp",  // another brain's
      ".v.boq~boq-Qq11ww22.bak",      // a replaced file on its way to v.boq.bak
  };
  // None of these fits that shape. Some lack "~boq-", and the rest have no leading dot, seven or
  // nine characters, an underscore, a .txt ending, nothing before "~", or "-" in place of "~".
  const std::vector<std::string> kept = {
      "v.boq.tmp",           ".v.boq.tmp123-0",      "note~boq-12345678.tmp",
      ".x~boq-1234567.tmp",  ".x~boq-123456789.tmp", ".x~boq-1234_678.tmp",
      ".x~boq-12345678.txt", ".~boq-12345678.tmp",   ".x-boq-12345678.tmp",
  };
  for (const auto& name : leftovers) WriteFile(dir / name, "BOQv5.08 a meta");
  for (const auto& name : kept) WriteFile(dir / name, "mio");
  // Not regular files, though named like leftovers.
  std::filesystem::create_directory(dir / ".cartella~boq-AAAAAAAA.tmp");
  std::filesystem::create_symlink("v.boq.tmp", dir / ".link~boq-BBBBBBBB.tmp");

  HeadlessDisplay display;
  Brain brain = ExampleBrain();
  ASSERT_TRUE(Shown(display, fSave(brain, display, dir / "v.boq")).ok());
  // What stays: the kept names, the new v.boq, and the folder and link. There is no .bak, since
  // v.boq did not exist before.
  std::vector<std::string> expected = kept;
  expected.push_back("v.boq");
  expected.push_back(".cartella~boq-AAAAAAAA.tmp");
  expected.push_back(".link~boq-BBBBBBBB.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(dir.path()), expected);
  for (const auto& name : kept) EXPECT_EQ(ReadFile(dir / name), "mio") << name;
}

// A save that is running holds its temporary file; another save in the same
// folder leaves it alone, and the replaced file it is keeping too.
TEST(fSave, LeavesTheTemporaryFilesOfARunningSave) {
  TempDir dir;
  const auto running = dir / ".altro.boq~boq-Running1.tmp";
  const auto replaced = dir / ".altro.boq~boq-Running1.bak";
  WriteFile(running, "in corso");
  WriteFile(replaced, "vecchio");
  // Opened read-only and locked exclusively. The lock is what marks the save as running.
  const int fd = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  HeadlessDisplay display;
  Brain brain = ExampleBrain();
  // This save succeeds and leaves both files of the running save.
  EXPECT_TRUE(Shown(display, fSave(brain, display, dir / "v.boq")).ok());
  EXPECT_EQ(ReadFile(running), "in corso");
  EXPECT_EQ(ReadFile(replaced), "vecchio");
  ::close(fd);
  // Closing the descriptor released the lock, so this save removes both. The .bak left in the
  // folder is v.boq's previous content.
  EXPECT_TRUE(Shown(display, fSave(brain, display, dir / "v.boq")).ok());
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"v.boq", "v.boq.bak"}));
}

// A save killed in the middle (kill -9) leaves its temporary file, which
// does not outlive the next save in the folder.
TEST(fSave, NothingAKilledSaveLeftOutlivesTheNextSave) {
  TempDir dir;
  const auto path = dir / "v.boq";
  Brain big = ExampleBrain();
  CodeString long_sentence;
  // 40 codes alternating 1 and 2. Each of the 30000 sentences adds one more code, which makes a
  // file large enough to be caught while it is written.
  for (int k = 0; k < 40; ++k) long_sentence += Codes({1 + k % 2});
  for (int i = 0; i < 30000; ++i) big.AppendSentence(long_sentence + Codes({i % 2 + 1}));
  // Counts names holding "~boq-", the mark of a save's temporary files.
  auto leftovers = [&] {
    int count = 0;
    for (const auto& name : FolderEntries(dir.path()))
      count += name.find("~boq-") != std::string::npos;
    return count;
  };
  // Killed at random moments until one save was killed while it wrote; the
  // moments spread further with every round, so that a slow or busy machine
  // still catches a save at work.
  std::mt19937 rng(7);
  // Stops at the first leftover or after 200 rounds. The wait before the kill is 1000 µs plus up
  // to 20000 + 2000·round µs: 1 to 21 ms in round 0, up to 221 ms in round 100. Seed 7 repeats the
  // same sequence on each run.
  for (int round = 0; round < 200 && leftovers() == 0; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child saves in an endless loop until it is killed, so it never returns into the test.
    if (child == 0) {
      HeadlessDisplay display;
      for (;;) (void)fSave(big, display, path);
    }
    ::usleep(static_cast<useconds_t>(1000 + rng() % (20000 + 2000 * round)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  // Fails when no round caught a save at work, rather than passing with nothing to clean.
  ASSERT_GT(leftovers(), 0) << "no save was killed while it wrote";
  HeadlessDisplay display;
  ASSERT_TRUE(Shown(display, fSave(big, display, path)).ok());
  for (const auto& name : FolderEntries(dir.path())) {
    // After one save in the folder, no name with "~boq-" remains.
    EXPECT_EQ(name.find("~boq-"), std::string::npos) << name;
  }
  Brain loaded;
  // The file the last save wrote loads.
  EXPECT_TRUE(fLoad(loaded, display, path).ok());
}

TEST(fSave, LinksThatGoRoundAreRefused) {
  TempDir dir;
  // a.boq and b.boq point at each other, so following them never reaches a file.
  std::filesystem::create_symlink("b.boq", dir / "a.boq");
  std::filesystem::create_symlink("a.boq", dir / "b.boq");
  HeadlessDisplay display;
  Brain brain = ExampleBrain();
  const Status saved = Shown(display, fSave(brain, display, dir / "a.boq"));
  EXPECT_FALSE(saved.ok());
  // The refusal names symbolic links, and a.boq is still a link.
  EXPECT_NE(saved.message().find("collegamenti simbolici"), std::string::npos) << saved.message();
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "a.boq"));
}

TEST(fLoad, GivesBackWhatfSaveWrote) {
  TempDir dir;
  HeadlessDisplay display;
  display.keep_status_log = true;
  // Lower bound 0, as after an older-layout file, and every word in use.
  BoundedArray<DictEntry> dictionary(0, 3);
  dictionary[0] = {"zero", 5};
  dictionary[1] = {"uno", 0};
  // The largest weight a signed 32-bit field holds.
  dictionary[2] = {"gi\xE0", 2147483647};
  dictionary[3] = {"(tra parentesi)", 1};
  BoundedArray<int32_t> pointers(1, 3);
  // Vocabulary: mark at 1–2, codes 0, 1, 2 at 3–8, mark at 9–10, code 3 at 11–12, mark, code 1 at
  // 15–16, mark. The three sentences start at 3, 11 and 15.
  pointers[1] = 3;
  pointers[2] = 11;
  pointers[3] = 15;
  Brain saved;
  saved.ReplaceTables(dictionary, pointers,
                      kMark + Codes({0, 1, 2}) + kMark + Codes({3}) + kMark + Codes({1}) + kMark);
  ASSERT_TRUE(fSave(saved, display, dir / "v.boq").ok());
  EXPECT_EQ(saved.Dictionary(), dictionary);
  // Every word is used, so compaction keeps the lower bound 0. Bytes 8 to 11, after the 8-byte
  // header, hold the bounds 0 and 3.
  EXPECT_EQ(ReadFile(dir / "v.boq").substr(8, 4), Le16(0) + Le16(3));

  Brain loaded = LearnedBrain();
  const BrainSnapshot before = Take(loaded);
  // Cleared so that only the load's statuses are compared.
  display.status_log.clear();
  ASSERT_TRUE(OpenVocabulary(loaded, display, dir / "v.boq").ok());
  EXPECT_EQ(loaded.Dictionary(), saved.Dictionary());
  EXPECT_EQ(loaded.SentencePointers(), saved.SentencePointers());
  EXPECT_EQ(loaded.Vocabulary(), saved.Vocabulary());
  // History and language belong to the session, not to the file.
  EXPECT_EQ(loaded.History(0), before.history0);
  EXPECT_EQ(loaded.History(1), before.history1);
  // The file's tables replace the brain's, while history and language stay the brain's own.
  EXPECT_EQ(loaded.LanguageCode, 7);
  EXPECT_EQ(display.status_log,
            (std::vector<std::string>{"Caricamento dizionario ...", "Caricamento puntatori ...",
                                      "Caricamento vocabolario...", "Ok."}));
  EXPECT_EQ(display.BusyCounter(), 0);
  EXPECT_FALSE(display.progress_mode);
}

// A dictionary many times longer than what the loader holds in memory at
// once: words of every length stand across its edges, and each is found
// again by its text, whichever way its hash was taken.
TEST(fLoad, GivesBackALongDictionaryWhoseWordsCrossTheReadingWindow) {
  std::mt19937 rng(31);
  BoundedArray<DictEntry> dictionary(1, 6000);
  for (int32_t i = 1; i <= 6000; ++i) {
    // Every thousandth word is 32760 letters followed by its number: at most 32764 bytes, just
    // under the 32767 a length field holds. The others have 1 to 97 letters. The appended number
    // makes each word distinct.
    const size_t length = i % 1000 == 0 ? 32760 : 1 + rng() % 97;
    std::string word(length, 'a');
    for (char& c : word) c = static_cast<char>('a' + rng() % 26);
    dictionary[i] = {word + std::to_string(i), static_cast<int32_t>(rng() % 1000)};
  }
  std::string vocabulary = kMark;
  BoundedArray<int32_t> pointers(1, 1000);
  for (int32_t s = 1; s <= 1000; ++s) {
    // Plus 1 because offsets count from 1.
    pointers[s] = static_cast<int32_t>(vocabulary.size()) + 1;
    // Sentence s uses words 6(s-1)+1 to 6s, so all 6000 are used and compaction removes none.
    for (int32_t k = 0; k < 6; ++k) vocabulary += Codes({6 * (s - 1) + k + 1});
    vocabulary += kMark;
  }
  Brain saved;
  saved.ReplaceTables(dictionary, pointers, vocabulary);
  TempDir dir;
  HeadlessDisplay display;
  ASSERT_TRUE(fSave(saved, display, dir / "long.boq").ok());

  Brain loaded;
  ASSERT_TRUE(fLoad(loaded, display, dir / "long.boq").ok());
  EXPECT_EQ(loaded.Dictionary(), dictionary);
  EXPECT_EQ(loaded.SentencePointers(), pointers);
  EXPECT_EQ(loaded.Vocabulary(), vocabulary);
  for (int32_t i = 1; i <= 6000; ++i) {
    int32_t found = 0;
    // Looked up by text, so the load must have rebuilt the lookup for each word.
    ASSERT_TRUE(loaded.FindWord(dictionary[i].Word, found)) << i;
    EXPECT_EQ(found, i);
  }
}

TEST(fLoad, KeepsTheStalePointerOfABrainWhoseLastSentenceWasDeleted) {
  TempDir dir;
  HeadlessDisplay display;
  BoqLayout layout;
  // Only a mark, with the default pointer 3: what deleting the last sentence leaves.
  layout.vocabulary = kMark;
  WriteFile(dir / "v.boq", layout.Bytes());
  Brain brain;
  ASSERT_TRUE(fLoad(brain, display, dir / "v.boq").ok());
  EXPECT_EQ(SentenceCount(brain), 0);
  EXPECT_EQ(brain.SentencePointers()[1], 3);
  ExpectUsable(brain, dir / "again.boq");
}

// The Vocabulary is the truth: pointers that are not exactly the starts of
// its sentences are made from it, and the status line says so.
TEST(fLoad, PointersNotAtTheSentenceStartsAreMadeFromTheVocabulary) {
  struct Case {
    const char* name;
    int low, high;
    std::vector<uint32_t> pointers;
  };
  const Case cases[] = {
      {"inside the sentences", 1, 2, {5, 11}},
      {"even", 1, 2, {4, 9}},
      {"past the vocabulary", 1, 2, {3, 99}},
      {"negative", 1, 2, {0xFFFFFFFFu, 9}},
      {"zero", 1, 2, {0, 0}},
      {"in the wrong order", 1, 2, {9, 3}},
      {"fewer than the sentences", 1, 1, {3}},
      {"more than the sentences", 1, 3, {3, 9, 15}},
      {"lower bound 0", 0, 2, {0, 3, 9}},
      {"lower bound 2", 2, 3, {3, 9}},
      {"none", 1, 0, {}},
  };
  TempDir dir;
  const auto path = dir / "v.boq";
  BoqLayout layout;
  layout.vocabulary += Codes({2, 2, 1}) + kMark;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layout.pointer_low = c.low;
    layout.pointer_high = c.high;
    layout.pointers = c.pointers;
    WriteFile(path, layout.Bytes());
    HeadlessDisplay display;
    Brain brain = LearnedBrain();
    // Loaded into a learned brain. Success with rebuilt pointers, lower bound 1 and
    // kPointersRebuilt on the status line.
    ASSERT_TRUE(Shown(display, OpenVocabulary(brain, display, path)).ok());
    EXPECT_EQ(brain.SentencePointers().Low(), 1);
    EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(display.GetStatus(), kPointersRebuilt);
    // Sentence 2 is codes 2, 2, 1, shown with a capital and a trailing ". ".
    EXPECT_EQ(SentenceText(brain, display, 2), "Mondo mondo ciao. ");
    ExpectUsable(brain, dir / "saved.boq");
  }
  // The pointers of the file as it should be stay, without a word.
  layout.pointer_low = 1;
  layout.pointer_high = 2;
  layout.pointers = {3, 9};
  WriteFile(path, layout.Bytes());
  HeadlessDisplay display;
  Brain brain;
  ASSERT_TRUE(Shown(display, fLoad(brain, display, path)).ok());
  // "Ok." means the stored pointers were kept as they were.
  EXPECT_EQ(display.GetStatus(), "Ok.");
}

// A Vocabulary without sentences: the pointer 0 of a reset brain and the
// pointer 3 that deleting the last sentence leaves are both its own.
TEST(fLoad, BrainWithoutSentencesKeepsTheResetOrTheStalePointer) {
  struct Case {
    int high;
    std::vector<uint32_t> pointers;
    std::vector<int32_t> loaded;
    const char* status;
  };
  // The reset pointer 0 and the stale 3 are kept. A 5 fits neither and two pointers for no
  // sentence are both rebuilt to a single 0.
  const Case cases[] = {
      {1, {0}, {0}, "Ok."},
      {1, {3}, {3}, "Ok."},
      {1, {5}, {0}, kPointersRebuilt},
      {2, {3, 3}, {0}, kPointersRebuilt},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointers[0]);
    BoqLayout layout;
    layout.vocabulary = kMark;
    layout.pointer_high = c.high;
    layout.pointers = c.pointers;
    WriteFile(dir / "v.boq", layout.Bytes());
    HeadlessDisplay display;
    Brain brain;
    ASSERT_TRUE(Shown(display, fLoad(brain, display, dir / "v.boq")).ok());
    EXPECT_EQ(brain.SentencePointers().Items(), c.loaded);
    EXPECT_EQ(display.GetStatus(), c.status);
    ExpectUsable(brain, dir / "again.boq");
  }
}

TEST(fLoad, IgnoresBytesAfterTheVocabulary) {
  TempDir dir;
  HeadlessDisplay display;
  // Four bytes past the announced vocabulary length are not read.
  WriteFile(dir / "v.boq", BoqLayout().Bytes() + "rest");
  Brain brain;
  ASSERT_TRUE(fLoad(brain, display, dir / "v.boq").ok());
  EXPECT_EQ(brain.Vocabulary(), kMark + Codes({1, 2}) + kMark);
}

TEST(fLoad, ReadsTheVocabularyInEqualChunks) {
  struct Case {
    uint32_t length;
    size_t chunks;
  };
  // 1009 is a prime above 1000, and odd: that is refused before any chunk.
  const Case cases[] = {{2000, 1000}, {2018, 2}, {1009, 0}, {1500, 750}, {8, 8}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    BoqLayout layout;
    layout.vocabulary = kMark;
    while (layout.vocabulary.size() + 4 <= c.length) layout.vocabulary += Codes({1});
    layout.vocabulary += kMark;
    layout.vocabulary.resize(c.length, '\xFF');
    WriteFile(dir / "v.boq", layout.Bytes());
    HeadlessDisplay display;
    std::optional<size_t> progress_before;
    // Records how many progress reports came before the vocabulary status, so those after it can
    // be counted.
    display.on_status = [&](const std::string& text) {
      if (text == "Caricamento vocabolario...") progress_before = display.progress.size();
    };
    Brain brain;
    // The result is not checked; only the chunking is.
    fLoad(brain, display, dir / "v.boq");
    // No vocabulary status means no chunk was read.
    EXPECT_EQ(progress_before ? display.progress.size() - *progress_before : 0, c.chunks);
  }
}

// The progress of the Dictionary and pointer tables, literally: at every
// index that is a multiple of the step (high / 10, halves to even; 0 means
// every index), or at every index for the loaded pointers.
TEST(fSave, ReportsProgressAtTheMultiplesOfTheStep) {
  auto percents = [](int low, int high, bool every) {
    // nearbyint under the default rounding mode sends halves to even: 25 gives step 2, 35 gives 4,
    // 15 gives 2, and 5 gives 0, which means every index. For 0..25 with step 2, indices 0, 2, …,
    // 24 report 0, 8, …, 96.
    const int step = static_cast<int>(std::nearbyint(high / 10.0));
    std::vector<float> out;
    for (int i = low; i <= high; ++i) {
      if (every || step == 0 || i % step == 0) {
        out.push_back(high <= 0 ? 100.0f
                                : static_cast<float>(i) / static_cast<float>(high) * 100.0f);
      }
    }
    return out;
  };
  struct Case {
    int low, high;
  };
  const Case cases[] = {{1, 1}, {0, 5}, {1, 15}, {0, 25}, {1, 35}, {1, 104}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
    // Every word its own sentence, so that the compaction keeps them all.
    BoqLayout layout;
    layout.dict_low = c.low;
    layout.dict_high = c.high;
    layout.entries.clear();
    layout.vocabulary = kMark;
    layout.pointers.clear();
    for (int i = c.low; i <= c.high; ++i) {
      layout.entries.push_back({1, "w" + std::to_string(i)});
      // Word i is the whole of sentence i, so its pointer is the offset of its code.
      layout.pointers.push_back(static_cast<uint32_t>(layout.vocabulary.size() + 1));
      layout.vocabulary += Codes({i}) + kMark;
    }
    layout.pointer_high = static_cast<int>(layout.pointers.size());
    const auto path = dir / "p.boq";
    WriteFile(path, layout.Bytes());

    // The progress reported under each status text.
    HeadlessDisplay display;
    std::map<std::string, std::vector<float>> reported;
    std::string current;
    size_t since = 0;
    // On each new status, the progress since the previous status is filed under the previous text.
    display.on_status = [&](const std::string& text) {
      if (!current.empty()) {
        reported[current].assign(display.progress.begin() + since, display.progress.end());
      }
      current = text;
      since = display.progress.size();
    };
    Brain brain;
    ASSERT_TRUE(fLoad(brain, display, path).ok());
    ASSERT_TRUE(fSave(brain, display, path).ok());
    EXPECT_EQ(reported["Caricamento dizionario ..."], percents(c.low, c.high, false));
    // Loaded pointers report at every index, saved ones at the multiples of the step.
    EXPECT_EQ(reported["Caricamento puntatori ..."], percents(1, layout.pointer_high, true));
    EXPECT_EQ(reported["Salvataggio dizionario ..."], percents(c.low, c.high, false));
    EXPECT_EQ(reported["Salvataggio puntatori..."], percents(1, layout.pointer_high, false));
    // Loading and saving gives back the same bytes, lower bound included.
    EXPECT_EQ(ReadFile(path), layout.Bytes());
  }
}

TEST(fLoad, DamagedFilesLeaveTheBrainUnchanged) {
  struct Case {
    const char* name;
    std::function<void(BoqLayout&)> damage;
    const char* problem;
  };
  // Huge bounds and lengths are refused because the file ends before them. Each problem text is
  // part of the message the refusal shows.
  const Case cases[] = {
      {"magic", [](BoqLayout& s) { s.header = "XOQv5.08"; },
       "non \xE8 un file vocabolario di BOQ !"},
      {"negative lower bound",
       [](BoqLayout& s) {
         s.dict_low = -1;
         // Two extra entries give the four that -1..2 needs, so only the bound is wrong.
         s.entries.insert(s.entries.begin(), {{0, "x"}, {0, "y"}});
       },
       "limiti del dizionario"},
      {"upper below lower",
       [](BoqLayout& s) {
         // Bounds 3..2 with no entries.
         s.dict_low = 3;
         s.entries.clear();
       },
       "limiti del dizionario"},
      {"huge upper bound", [](BoqLayout& s) { s.dict_high = 32767; }, "finisce prima"},
      {"negative weight", [](BoqLayout& s) { s.entries[1].weight = 0x80000000u; }, "peso negativo"},
      {"negative word length", [](BoqLayout& s) { s.entries[0].length = -1; }, "lunghezza"},
      {"word beyond the end", [](BoqLayout& s) { s.entries[1].length = 32767; }, "finisce prima"},
      {"huge pointer bound", [](BoqLayout& s) { s.pointer_high = 32767; }, "finisce prima"},
      {"negative vocabulary length", [](BoqLayout& s) { s.vocabulary_length = 0x80000000u; },
       "lunghezza del vocabolario"},
      {"vocabulary beyond the end", [](BoqLayout& s) { s.vocabulary_length = 0x7FFFFFFFu; },
       "finisce prima"},
      {"empty vocabulary", [](BoqLayout& s) { s.vocabulary.clear(); }, "separatore"},
      {"odd vocabulary", [](BoqLayout& s) { s.vocabulary = kMark + "\x01" + kMark; }, "dispari"},
      {"no leading mark",
       [](BoqLayout& s) {
         s.vocabulary = Codes({1, 2}) + kMark;
       },
       "separatore"},
      {"no closing mark",
       [](BoqLayout& s) {
         s.vocabulary = kMark + Codes({1, 2});
       },
       "separatore"},
      {"empty sentence",
       [](BoqLayout& s) {
         s.vocabulary = kMark + Codes({1}) + kMark + kMark;
         s.pointer_high = 2;
         // Pointer 7 falls on the second of two adjacent marks: an empty sentence.
         s.pointers = {3, 7};
       },
       "frase vuota"},
      {"code above the dictionary",
       [](BoqLayout& s) {
         s.vocabulary = kMark + Codes({1, 3}) + kMark;
       },
       "non \xE8 nel dizionario"},
      {"code below the dictionary", [](BoqLayout& s) { s.vocabulary = kMark + Codes({0}) + kMark; },
       "non \xE8 nel dizionario"},
      {"negative code", [](BoqLayout& s) { s.vocabulary = kMark + Codes({-2}) + kMark; },
       "non \xE8 nel dizionario"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoqLayout layout;
    c.damage(layout);
    const auto path = dir / "damaged.boq";
    WriteFile(path, layout.Bytes());
    // OpenVocabulary loads into a learned brain, which must stay as it was.
    const HeadlessDisplay display = ExpectRefusedLoad(OpenVocabulary, path);
    ASSERT_EQ(display.messages.size(), 1u);
    const auto& message = display.messages[0];
    // The message quotes the file's path.
    EXPECT_NE(message.text.find("\"" + path.string() + "\""), std::string::npos) << message.text;
    EXPECT_NE(message.text.find(c.problem), std::string::npos) << message.text;
    EXPECT_EQ(message.title, "BOQ");
    EXPECT_EQ(message.icon, MessageIcon::kCritical);
    // The status line after a refused load.
    EXPECT_EQ(display.GetStatus(), "Caricamento interrotto!");
    EXPECT_EQ(display.BusyCounter(), 0);
    EXPECT_FALSE(display.progress_mode);
  }
}

// The codes are checked many at a time; whatever the place of a bad code in a
// long Vocabulary, the message names the first one.
TEST(fLoad, NamesTheFirstBadCodeAnywhereInALongVocabulary) {
  BoqLayout layout;
  std::vector<uint32_t> pointers = layout.pointers;
  for (int i = 0; i < 40; ++i) {
    pointers.push_back(static_cast<uint32_t>(layout.vocabulary.size() + 1));
    // 40 sentences of one, two or three codes in turn, so marks fall at many offsets.
    layout.vocabulary += Codes({1 + i % 2, 2, 1}).substr(0, 2 * (1 + i % 3)) + kMark;
  }
  layout.pointers = pointers;
  layout.pointer_high = static_cast<int>(pointers.size());
  TempDir dir;
  const auto path = dir / "long.boq";
  WriteFile(path, layout.Bytes());
  {
    HeadlessDisplay display;
    Brain brain;
    // The undamaged file loads, so every failure below comes from the damage.
    ASSERT_TRUE(fLoad(brain, display, path).ok());
  }
  struct Bad {
    int code;
    const char* word_number;
  };
  // 3 is above the dictionary's upper bound 2 and 0 below its lower bound 1. -32767 and 32767 test
  // the extremes of a 16-bit code, each with the number the message shows.
  const Bad bad_codes[] = {{3, "3"}, {0, "0"}, {-32767, "-32767"}, {0x7FFF, "32767"}};
  std::mt19937 rng(99);
  const std::string& good = layout.vocabulary;
  // Every even offset between the leading and the closing mark.
  for (size_t k = 2; k + 2 < good.size(); k += 2) {
    for (const Bad& bad : bad_codes) {
      BoqLayout damaged = layout;
      std::string expected;
      // Turning a mark into a bad code joins two sentences, so no empty one appears.
      if (good.compare(k, 2, kMark) == 0) {
        // A mark turned into a bad code keeps every sentence non-empty.
        damaged.vocabulary.replace(k, 2, Codes({bad.code}));
      } else if (good.compare(k - 2, 2, kMark) == 0 && bad.code == 0) {
        // A code right after a mark turned into a mark makes an empty sentence.
        damaged.vocabulary.replace(k, 2, kMark);
        // Offsets count from 0 and positions from 1, so offset k is position k+1.
        expected = "frase vuota alla posizione " + std::to_string(k + 1) + " del vocabolario";
      } else {
        damaged.vocabulary.replace(k, 2, Codes({bad.code}));
      }
      if (expected.empty()) {
        expected = std::string("la parola numero ") + bad.word_number + " alla posizione " +
                   std::to_string(k + 1) + " del vocabolario non \xE8 nel dizionario";
      }
      // A second bad code further on changes nothing.
      const size_t later = k + 2 + 2 * (rng() % ((good.size() - k - 2) / 2));
      // Applied only before the closing mark. Code 5 is outside the dictionary too.
      if (later + 2 < good.size()) damaged.vocabulary.replace(later, 2, Codes({5}));
      SCOPED_TRACE(expected);
      WriteFile(path, damaged.Bytes());
      HeadlessDisplay display;
      Brain brain;
      EXPECT_FALSE(Shown(display, fLoad(brain, display, path)).ok());
      ASSERT_EQ(display.messages.size(), 1u);
      // The expected text must appear whole, between ": " and ".".
      EXPECT_NE(display.messages[0].text.find(": " + expected + "."), std::string::npos)
          << display.messages[0].text;
    }
  }
}

TEST(fLoad, EveryTruncationIsRefused) {
  TempDir dir;
  const std::string good = TwoSentenceFile();
  const auto path = dir / "cut.boq";
  // Every prefix shorter than the file, from empty up.
  for (size_t size = 0; size < good.size(); ++size) {
    SCOPED_TRACE(size);
    WriteFile(path, good.substr(0, size));
    const HeadlessDisplay display = ExpectRefusedLoad(fLoad, path);
    EXPECT_EQ(display.messages.size(), 1u);
  }
}

TEST(fLoad, AnyOneChangedByteIsRefusedOrLoadsAUsableBrain) {
  TempDir dir;
  const std::string good = TwoSentenceFile();
  for (size_t at = 0; at < good.size(); ++at) {
    // Each byte takes five values in turn, among them the extremes and the 7F/80 border.
    for (unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(value);
      WriteFile(dir / "changed.boq", bytes);
      HeadlessDisplay display;
      Brain brain = LearnedBrain();
      const BrainSnapshot before = Take(brain);
      // Either the load succeeds and the brain is usable, or it is refused, leaving the brain
      // unchanged with a single message.
      if (Shown(display, OpenVocabulary(brain, display, dir / "changed.boq")).ok()) {
        ExpectUsable(brain, dir / "saved.boq");
      } else {
        EXPECT_EQ(Take(brain), before) << at << " " << int{value};
        EXPECT_EQ(display.messages.size(), 1u) << at << " " << int{value};
      }
    }
  }
}

// A large file of another kind is refused without reading it (the test file
// has a hole of 3 GiB, so it takes no room on the disk).
TEST(fLoad, LargeFileOfAnotherKindIsRefusedWithoutReadingIt) {
  TempDir dir;
  const auto path = dir / "film.boq";
  WriteFile(path, "RIFF\x24\x00\x00\x00AVI ");
  std::error_code error;
  // 3 << 30 bytes, 3 GiB, written as a hole.
  std::filesystem::resize_file(path, uint64_t{3} << 30, error);
  // Skipped where the filesystem cannot hold such a file.
  if (error) GTEST_SKIP() << "no room for a file with a hole: " << error.message();
  const HeadlessDisplay display = ExpectRefusedLoad(fLoad, path);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].text.find("non \xE8 un file vocabolario di BOQ"),
            std::string::npos);
}

// A file that announces a Vocabulary of almost 2 GiB, held in a hole of the
// file: damaged at one of its ends or in its first codes, it is refused
// before the rest is read and before any table is built over it.
TEST(fLoad, LargeDamagedVocabularyIsRefusedBeforeItIsRead) {
  // 0x7FFFFFF0, just under 2^31, which a signed 32-bit length still holds.
  constexpr uint32_t kLength = 0x7FFFFFF0;
  struct Case {
    const char* name;
    std::string start;  // the first bytes of the Vocabulary
    std::string end;    // its last bytes
    const char* problem;
  };
  // The hole reads as zero bytes. So "bad code at the start" has the mark at 1–2, code 1 at 3–4
  // and a zero code at 5, and the other cases lack a mark at one end.
  const Case cases[] = {
      {"no closing mark", kMark + Codes({1, 2}) + kMark, "", "separatore"},
      {"no leading mark", "", kMark, "separatore"},
      {"bad code at the start", kMark + Codes({1}), kMark,
       "la parola numero 0 alla posizione 5 del vocabolario"},
  };
  TempDir dir;
  const auto path = dir / "large.boq";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoqLayout layout;
    layout.vocabulary = c.start;
    layout.vocabulary_length = kLength;
    const std::string head = layout.Bytes();
    WriteFile(path, head);
    std::error_code error;
    // The vocabulary starts at head.size() - start.size(), and the file ends kLength bytes after
    // that.
    std::filesystem::resize_file(path, head.size() - c.start.size() + kLength, error);
    if (error) GTEST_SKIP() << "no room for a file with a hole: " << error.message();
    {
      std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
      // The end bytes go at the very end of the vocabulary.
      out.seekp(static_cast<std::streamoff>(head.size() - c.start.size() + kLength - c.end.size()));
      out.write(c.end.data(), static_cast<std::streamsize>(c.end.size()));
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const HeadlessDisplay display = ExpectRefusedLoad(fLoad, path);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_NE(display.messages[0].text.find(c.problem), std::string::npos)
        << display.messages[0].text;
    // The peak of the whole process, in KiB: a read of the Vocabulary would add
    // 2 GiB. AddressSanitizer keeps a shadow byte for every eight it hands
    // out, and writes it for the room a load asks for.
    long bound = 256 * 1024;
#if defined(__SANITIZE_ADDRESS__)
    // The shadow of kLength bytes: 0x7FFFFFF0 / 8 / 1024 = 262143 KiB.
    bound += static_cast<long>(kLength / 8 / 1024);
#endif
    // ru_maxrss counts KiB on Linux. Without a sanitizer the bound is 256 MiB, far under the 2 GiB
    // a read would add.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, bound);
  }
}

TEST(fLoad, AtMost32767SentencesAreRead) {
  TempDir dir;
  const auto path = dir / "many.boq";
  for (const int sentences : {kMaxSentences, kMaxSentences + 1}) {
    SCOPED_TRACE(sentences);
    BoqLayout layout;
    layout.vocabulary = kMark;
    layout.pointers.clear();
    for (int i = 0; i < sentences; ++i) {
      layout.pointers.push_back(static_cast<uint32_t>(layout.vocabulary.size() + 1));
      layout.vocabulary += Codes({1 + i % 2}) + kMark;
    }
    // The pointer table holds kMaxSentences entries either way. In the second pass the vocabulary
    // has one sentence more.
    layout.pointers.resize(kMaxSentences);
    layout.pointer_high = kMaxSentences;
    WriteFile(path, layout.Bytes());
    HeadlessDisplay display;
    Brain brain;
    const Status loaded = Shown(display, fLoad(brain, display, path));
    if (sentences == kMaxSentences) {
      ASSERT_TRUE(loaded.ok()) << loaded.message();
      EXPECT_EQ(SentenceCount(brain), kMaxSentences);
    } else {
      EXPECT_FALSE(loaded.ok());
      // The refusal names the limit of 32767 sentences.
      EXPECT_NE(loaded.message().find("pi\xF9 di 32767 frasi"), std::string::npos)
          << loaded.message();
    }
  }
}

TEST(fLoad, MissingFileIsReportedByName) {
  TempDir dir;
  const HeadlessDisplay display = ExpectRefusedLoad(fLoad, dir / "manca.boq");
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].text.find("manca.boq"), std::string::npos);
}

TEST(GetFileVersion, DigitsAtCharacters5And7And8) {
  struct Case {
    std::string bytes;
    int16_t version;
  };
  // Characters 5, 7 and 8, counted from 1, must all be digits. "BOQv5.08" gives 5, 0, 8, so 508,
  // and "12345678" gives 578. A blank or a short header gives 0.
  const Case cases[] = {
      {"BOQv5.08", 508}, {"BOQv4.02xyz", 402}, {"BOQv5.0 ", 0},   {"BOQvx.08", 0}, {"BOQv5.0", 0},
      {"", 0},           {"12345678", 578},    {"....9.99", 999},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFile(dir / "f", c.bytes);
    EXPECT_EQ(GetFileVersion(dir / "f"), c.version);
  }
  EXPECT_EQ(GetFileVersion(dir / "missing"), 0);
}

TEST(FileExists, OnlyForOrdinaryFiles) {
  TempDir dir;
  WriteFile(dir / "f", "x");
  EXPECT_TRUE(FileExists(dir / "f"));
  // A folder is not an ordinary file.
  EXPECT_FALSE(FileExists(dir.path()));
  EXPECT_FALSE(FileExists(dir / "missing"));
}

namespace {

// An older-layout file: 8 header characters, LanguageCode, WordCount and the
// entries (length, word, stored weight), then whatever rest follows.
std::string OldFile(const std::string& header, int language, const std::vector<std::string>& words,
                    const std::string& rest) {
  std::string s = header + Le16(language) + Le16(static_cast<int>(words.size()));
  // A stored weight of 99 after each word, to show which weight the load keeps.
  for (const std::string& w : words) s += Le16(static_cast<int>(w.size())) + w + Le32(99);
  return s + rest;
}

// A 16-bit length, then the bytes: the form of layout B's history strings.
std::string Counted(const std::string& s) { return Le16(static_cast<int>(s.size())) + s; }

}  // namespace

TEST(fLoadOld, LayoutAGivesWeightsOfWordLengthsAndRebuiltPointers) {
  TempDir dir;
  const auto path = dir / "old_a.boq";
  // Sentences at 3 and 9.
  const std::string vocabulary = kMark + Codes({1, 2}) + kMark + Codes({2}) + kMark;
  WriteFile(path, OldFile("BOQv4.02", 1, {"ciao", "mondo"}, vocabulary));
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = LearnedBrain();
  const BrainSnapshot before = Take(brain);
  ASSERT_TRUE(OpenVocabulary(brain, display, path).ok());

  // The old layout loads with lower bound 0 and an empty entry 0.
  ASSERT_EQ(brain.Dictionary().Low(), 0);
  ASSERT_EQ(brain.Dictionary().High(), 2);
  EXPECT_EQ(brain.Dictionary()[0], (DictEntry{"", 0}));
  // Weights 4 and 5 are the word lengths, not the stored 99.
  EXPECT_EQ(brain.Dictionary()[1], (DictEntry{"ciao", 4}));
  EXPECT_EQ(brain.Dictionary()[2], (DictEntry{"mondo", 5}));
  EXPECT_EQ(brain.Vocabulary(), vocabulary);
  // Layout A stores no pointers, so they are made from the vocabulary.
  EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(brain.LanguageCode, 1);
  EXPECT_EQ(brain.History(0), before.history0);
  EXPECT_EQ(brain.History(1), before.history1);
  // "50%" and "100%" come after the first and second of the two words.
  EXPECT_EQ(display.status_log,
            (std::vector<std::string>{"Versione File:BOQv4.02", "Caricamento dizionario ...", "50%",
                                      "100%", "Caricamento vocabolario...73%",
                                      "Caricamento vocabolario...100%",
                                      "Inizializzazione puntatori...", "Ok."}));
  EXPECT_EQ(display.BusyCounter(), 0);
  ExpectUsable(brain, dir / "saved.boq");
}

TEST(fLoadOld, LayoutAWithoutSentencesHasNoPointers) {
  TempDir dir;
  const auto path = dir / "old_a.boq";
  WriteFile(path, OldFile("BOQv4.02", 1, {"ciao"}, kMark));
  HeadlessDisplay display;
  Brain brain = LearnedBrain();
  ASSERT_TRUE(fLoadOld(brain, display, path).ok());
  // A single pointer 0, and a "Vocabolario vuoto!" message although the load succeeds.
  EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{0}));
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text, "Vocabolario vuoto!");
  ExpectUsable(brain, dir / "saved.boq");
}

TEST(fLoadOld, LayoutBKeepsStoredPointersAndFillsTheHistory) {
  TempDir dir;
  const auto path = dir / "old_b.boq";
  // Character 8 is a blank: GetFileVersion gives 0, fLoadOld reckons 500.
  const std::string vocabulary = kMark + Codes({1, 2}) + kMark + Codes({2}) + kMark;
  // Pointer bounds 1..2 with pointers 3 and 9, then history bounds 2..3 with two pairs of counted
  // strings, then the vocabulary.
  const std::string rest = Le16(1) + Le16(2) + Le32(3) + Le32(9) + Le16(2) + Le16(3) +
                           Counted(Codes({1})) + Counted(Codes({2})) + Counted("") +
                           Counted(Codes({1, 2})) + vocabulary;
  WriteFile(path, OldFile("BOQv5.0 ", 2, {"ciao", "mondo"}, rest));
  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = LearnedBrain();
  const BrainSnapshot before = Take(brain);
  ASSERT_TRUE(OpenVocabulary(brain, display, path).ok());

  EXPECT_EQ(brain.Dictionary()[1], (DictEntry{"ciao", 4}));
  EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(brain.Vocabulary(), vocabulary);
  EXPECT_EQ(brain.LanguageCode, 2);
  EXPECT_EQ(brain.History(0)[2], Codes({1}));
  EXPECT_EQ(brain.History(1)[2], Codes({2}));
  EXPECT_EQ(brain.History(0)[3], "");
  EXPECT_EQ(brain.History(1)[3], Codes({1, 2}));
  // Slot 10 lies outside 2..3 and keeps the brain's own history.
  EXPECT_EQ(brain.History(0)[10], before.history0[10]);
  EXPECT_EQ(brain.History(1)[10], before.history1[10]);
  EXPECT_EQ(display.status_log,
            (std::vector<std::string>{"Versione File:BOQv5.0 ", "Caricamento dizionario ...",
                                      "Caricamento puntatori...", "Caricamento history...",
                                      "Caricamento vocabolario...", "Ok."}));
  ExpectUsable(brain, dir / "saved.boq");
}

TEST(fLoadOld, LayoutBPointersNotAtTheSentenceStartsAreMadeFromTheVocabulary) {
  TempDir dir;
  const auto path = dir / "old_b.boq";
  const std::string vocabulary = kMark + Codes({1, 2}) + kMark + Codes({2}) + kMark;
  // History bounds 1..0: no pairs.
  const std::string history = Le16(1) + Le16(0);
  // 4 is not a sentence start; bounds 2..3 start at 2; a single pointer is too few for two
  // sentences.
  const std::string stored[] = {
      Le16(1) + Le16(2) + Le32(3) + Le32(4),
      Le16(2) + Le16(3) + Le32(3) + Le32(9),
      Le16(1) + Le16(1) + Le32(3),
  };
  for (const std::string& pointers : stored) {
    WriteFile(path, OldFile("BOQv5.0 ", 0, {"ciao", "mondo"}, pointers + history + vocabulary));
    HeadlessDisplay display;
    Brain brain;
    ASSERT_TRUE(Shown(display, fLoadOld(brain, display, path)).ok());
    EXPECT_EQ(brain.SentencePointers().Low(), 1);
    EXPECT_EQ(brain.SentencePointers().Items(), (std::vector<int32_t>{3, 9}));
    EXPECT_EQ(display.GetStatus(), kPointersRebuilt);
  }
}

TEST(fLoadOld, LayoutBHistoryRangeThatDoesNotFitKeepsOnlyItsLastPair) {
  TempDir dir;
  const auto path = dir / "old_b.boq";
  // History bounds 0..2, so three pairs: a/b, c/d and e/f.
  const std::string rest = Le16(1) + Le16(1) + Le32(3) + Le16(0) + Le16(2) + Counted("a") +
                           Counted("b") + Counted("c") + Counted("d") + Counted("e") +
                           Counted("f") + kMark + Codes({1}) + kMark;
  WriteFile(path, OldFile("BOQv5.0 ", 0, {"ciao"}, rest));
  HeadlessDisplay display;
  Brain brain;
  ASSERT_TRUE(fLoadOld(brain, display, path).ok());
  // The last pair ends up in slot 1 and slot 2 stays empty.
  EXPECT_EQ(brain.History(0)[1], "e");
  EXPECT_EQ(brain.History(1)[1], "f");
  EXPECT_EQ(brain.History(0)[2], "");
}

TEST(fLoadOld, RefusesAHeaderThatIsNotBoqInExactCase) {
  TempDir dir;
  const auto path = dir / "other.boq";
  // "boqv" in lower case.
  WriteFile(path, OldFile("boqv4.02", 1, {"ciao"}, kMark + Codes({1}) + kMark));
  const HeadlessDisplay display = ExpectRefusedLoad(OpenVocabulary, path);
  // One beep with the refusal.
  EXPECT_EQ(display.beeps, 1);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_EQ(display.messages[0].text,
            "\"" + path.string() + "\" non \xE8 un file vocabolario di BOQ !");
  EXPECT_EQ(display.messages[0].icon, MessageIcon::kCritical);
  EXPECT_EQ(display.status_log.back(), "Caricamento interrotto!");
  EXPECT_EQ(display.BusyCounter(), 0);
}

TEST(fLoadOld, TwentyBytesAreRefusedAndTwentyOneRead) {
  TempDir dir;
  // 8 + 2 + 2 + (2 + 1 + 4) = 19 bytes of header and one word, then the vocabulary.
  const std::string twenty_one = OldFile("BOQv4.02", 1, {"a"}, kMark);
  ASSERT_EQ(twenty_one.size(), 21u);
  // 20 bytes cut the final two-byte mark in half.
  WriteFile(dir / "20.boq", twenty_one.substr(0, 20));
  WriteFile(dir / "21.boq", twenty_one);

  HeadlessDisplay display;
  display.keep_status_log = true;
  Brain brain = LearnedBrain();
  const BrainSnapshot before = Take(brain);
  EXPECT_FALSE(Shown(display, fLoadOld(brain, display, dir / "20.boq")).ok());
  EXPECT_EQ(Take(brain), before);  // not even the weights are touched
  EXPECT_EQ(display.status_log.front(), "Formato file non corretto!");
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].text.find("20.boq"), std::string::npos);

  EXPECT_TRUE(fLoadOld(brain, display, dir / "21.boq").ok());
  // The weight 1 is the length of "a".
  EXPECT_EQ(brain.Dictionary()[1], (DictEntry{"a", 1}));
}

TEST(fLoadOld, DamagedFilesLeaveTheBrainUnchanged) {
  // good_rest offsets: pointer bounds at 0–3, pointers at 4–11, history bounds at 12–15, and the
  // first counted string's length at 16.
  const std::string good_rest = Le16(1) + Le16(2) + Le32(3) + Le32(9) + Le16(1) + Le16(1) +
                                Counted("a") + Counted("b") + kMark + Codes({1, 2}) + kMark +
                                Codes({2}) + kMark;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Offset 10, after the header and language, holds the word count, and 12 the first word length.
  // Code 2 is outside a one-word dictionary. History bounds become -32768..32767. A first history
  // string of 30000 bytes runs past the end. An extra mark makes an empty final sentence. Nine
  // bytes end inside the pointers.
  const Case cases[] = {
      {"negative word count", "BOQv4.02" + Le16(0) + Le16(-1) + std::string(20, '\xFF')},
      {"word count beyond the end",
       OldFile("BOQv4.02", 0, {"ciao"}, kMark).replace(10, 2, Le16(9))},
      {"negative word length", OldFile("BOQv4.02", 0, {"ciao"}, kMark).replace(12, 2, Le16(-5))},
      {"layout A code outside", OldFile("BOQv4.02", 0, {"ciao"}, kMark + Codes({2}) + kMark)},
      {"layout A odd vocabulary", OldFile("BOQv4.02", 0, {"ciao"}, kMark + "\x01" + kMark)},
      {"layout B truncated", OldFile("BOQv5.0 ", 0, {"ciao", "mondo"}, good_rest.substr(0, 9))},
      {"layout B huge history",
       OldFile("BOQv5.0 ", 0, {"ciao", "mondo"},
               std::string(good_rest).replace(12, 4, Le16(-32768) + Le16(32767)))},
      {"layout B history string", OldFile("BOQv5.0 ", 0, {"ciao", "mondo"},
                                          std::string(good_rest).replace(16, 2, Le16(30000)))},
      {"layout B empty sentence", OldFile("BOQv5.0 ", 0, {"ciao", "mondo"}, good_rest + kMark)},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "old.boq";
    WriteFile(path, c.bytes);
    const HeadlessDisplay display = ExpectRefusedLoad(OpenVocabulary, path);
    ASSERT_EQ(display.messages.size(), 1u);
    EXPECT_NE(display.messages[0].text.find(path.string()), std::string::npos);
    EXPECT_EQ(display.BusyCounter(), 0);
  }
  // The same rest is sound as it stands.
  WriteFile(dir / "good.boq", OldFile("BOQv5.0 ", 0, {"ciao", "mondo"}, good_rest));
  HeadlessDisplay display;
  Brain brain;
  // The same rest loads when undamaged, so each refusal above comes from its own damage.
  EXPECT_TRUE(OpenVocabulary(brain, display, dir / "good.boq").ok());
}

TEST(fSave, FailureKeepsTheOldFileAndNamesIt) {
  TempDir dir;
  // A folder at the target name, for the first case.
  std::filesystem::create_directory(dir / "cartella.boq");
  struct Case {
    const char* name;
    std::filesystem::path target;
    const char* reason;
  };
  const Case cases[] = {
      {"target is a folder", dir / "cartella.boq", "\xE8 una cartella"},
      {"missing folder", dir / "manca" / "v.boq", "non esiste"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessDisplay display;
    Brain brain = ExampleBrain();
    EXPECT_FALSE(Shown(display, fSave(brain, display, c.target)).ok());
    ASSERT_EQ(display.messages.size(), 1u);
    const auto& message = display.messages[0];
    EXPECT_NE(message.text.find("\"" + c.target.string() + "\""), std::string::npos);
    EXPECT_NE(message.text.find(c.reason), std::string::npos) << message.text;
    EXPECT_EQ(message.title, "BOQ");
    EXPECT_EQ(message.icon, MessageIcon::kCritical);
    EXPECT_EQ(display.BusyCounter(), 0);
    EXPECT_FALSE(display.progress_mode);
    // No temporary file is left, and cartella.boq is still an empty folder.
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"cartella.boq"});
    EXPECT_TRUE(std::filesystem::is_empty(dir / "cartella.boq"));
  }
}

TEST(fSave, WriteFailureLeavesTheOldFileIntact) {
  TempDir dir;
  const auto path = dir / "v.boq";
  HeadlessDisplay display;
  Brain small = ExampleBrain();
  ASSERT_TRUE(fSave(small, display, path).ok());
  const std::string old_bytes = ReadFile(path);

  Brain big = ExampleBrain();
  // 2000 more sentences of six codes, far over the 1000-byte limit set below.
  for (int i = 0; i < 2000; ++i) big.AppendSentence(Codes({1, 2, 1, 2, 1}) + Codes({i % 2 + 1}));
  // Files beyond 1000 bytes cannot be written: the write fails half-way.
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  limit.rlim_cur = 1000;
  // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
  // process.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const Status status = Shown(display, fSave(big, display, path));
  // The limit and handler are restored before any expectation, so a failure does not leave them
  // set.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(status.ok());
  EXPECT_EQ(ReadFile(path), old_bytes);
  // Neither a temporary file nor a .bak is left.
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"v.boq"});
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].text.find("v.boq"), std::string::npos);
  EXPECT_EQ(display.GetStatus(), "Salvataggio interrotto!");
}

TEST(fSave, RefusesAWordTheLayoutCannotHold) {
  TempDir dir;
  const auto path = dir / "v.boq";
  WriteFile(path, "old");
  HeadlessDisplay display;
  Brain brain;
  // 40000 bytes is over 32767, the largest length a signed 16-bit field holds.
  brain.AppendWord(std::string(40000, 'a'));
  brain.AppendSentence(Codes({1}));
  EXPECT_FALSE(Shown(display, fSave(brain, display, path)).ok());
  // The refusal comes before the old file is replaced.
  EXPECT_EQ(ReadFile(path), "old");
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].text.find("32767"), std::string::npos);
}
