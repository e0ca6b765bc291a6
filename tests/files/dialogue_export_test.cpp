/*
 * Checks how a dialogue made of coloured runs is written out, either as RTF with a colour table or
 * as UTF-8 plain text. ExportDialogue picks the format from the file name alone. A failed write
 * comes back as an error status, which ShowFailure turns into a critical message box.
 */
#include "files/dialogue_export.h"

#include <gtest/gtest.h>

#include "headless_display.h"
#include "files/temp_dir.h"

using namespace boq;

namespace {

// Braces, a backslash, non-ASCII characters and line ends exercise every escape; three colours
// fill the colour table.
const std::vector<ColouredText> kDialogue = {
    {"Ciao {tutti} \\ gi\xE0\n", kUserNewColour},
    {"Perch\xE9", kAnswerNewColour},
    {"?\n", kKeywordColour},
    {"Di nuovo.\n", kUserNewColour},
};

}  // namespace

TEST(DialogueToRtf, ColoursRunsAndEscapesSpecialCharacters) {
  // Each run starts with \cfN for its colour's place in the table. Braces and backslash get a
  // backslash, non-ASCII bytes become \'xx, and each newline becomes \par.
  EXPECT_EQ(DialogueToRtf(kDialogue),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
            "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
            "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\n"
            "\\viewkind4\\uc1\\pard\\f0\\fs20\n"
            "\\cf1 Ciao \\{tutti\\} \\\\ gi\\'e0\\par\n"
            "\\cf2 Perch\\'e9\\cf3 ?\\par\n"
            "\\cf1 Di nuovo.\\par\n"
            "}\n");
}

TEST(DialogueToPlainText, CharactersOnlyAsUtf8) {
  // Colours are dropped and the non-ASCII bytes come out as two-byte UTF-8.
  EXPECT_EQ(DialogueToPlainText(kDialogue),
            "Ciao {tutti} \\ gi\xC3\xA0\nPerch\xC3\xA9?\nDi nuovo.\n");
}

TEST(ExportDialogue, TheNameAloneChoosesRtf) {
  struct Case {
    const char* name;
    bool rtf;
  };
  // A name ending in "rtf", in any case and even without a dot, gives RTF; "d.rtf.txt" does not.
  const Case cases[] = {{"Dialogo.RTF", true}, {"dialogo.rtf", true}, {"d.Rtf", true},
                        {"rtf", true},         {"d.txt", false},      {"d.doc", false},
                        {"dialogo", false},    {"rt", false},         {"d.rtf.txt", false}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ExportDialogue(kDialogue, dir / c.name).ok());
    EXPECT_EQ(ReadFile(dir / c.name),
              c.rtf ? DialogueToRtf(kDialogue) : DialogueToPlainText(kDialogue));
  }
}

TEST(ExportDialogue, FailureNamesTheFileAndKeepsWhatWasThere) {
  TempDir dir;
  // A folder with the target's name makes the write fail.
  std::filesystem::create_directory(dir / "cartella.rtf");
  const Status exported = ExportDialogue(kDialogue, dir / "cartella.rtf");
  EXPECT_EQ(exported.kind(), Status::Kind::kError);
  // Shown as the front ends show it.
  HeadlessDisplay display;
  ShowFailure(display, exported);
  ASSERT_EQ(display.messages.size(), 1u);
  EXPECT_NE(display.messages[0].text.find("cartella.rtf"), std::string::npos);
  EXPECT_EQ(display.messages[0].icon, MessageIcon::kCritical);
  EXPECT_EQ(display.messages[0].title, "BOQ");
  // The folder is still the only entry: nothing was left beside it.
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"cartella.rtf"});
}
