/*
 * Turns runs of coloured dialogue into RTF or plain text and writes the result whole through
 * SafeFileWriter. The RTF body is built first, because the colour table written before it is known
 * only once every run has been seen.
 */
#include "files/dialogue_export.h"

#include <cstdio>

#include "files/file_io.h"
#include "text/cp1252.h"

namespace boq {

namespace {

bool EndsInRtf(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  // Compares the last three characters, lowered for ASCII letters only, so "a.RTF" gives RTF, and
  // so does a name such as "xrtf" with no dot.
  if (name.size() < 3) return false;
  std::string ending = name.substr(name.size() - 3);
  for (char& c : ending) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ending == "rtf";
}

void AppendEscaped(std::string& out, const std::string& text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\par\n";
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += ch;
    } else if (c >= 0x80 || c < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", c);
      out += hex;
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string DialogueToRtf(const std::vector<ColouredText>& runs) {
  std::vector<Colour> table;
  // Colour numbers follow first use and start at 1; a colour seen again is found by a linear
  // search and keeps its number.
  auto colour_number = [&table](Colour colour) {
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i] == colour) return i + 1;
    }
    table.push_back(colour);
    return table.size();
  };

  std::string body;
  // No colour has number 0, so the first non-empty run emits \cf, and later runs emit it only when
  // their colour differs.
  size_t current = 0;
  for (const ColouredText& run : runs) {
    if (run.text.empty()) continue;
    const size_t number = colour_number(run.colour);
    if (number != current) {
      body += "\\cf" + std::to_string(number) + ' ';
      current = number;
    }
    AppendEscaped(body, run.text);
  }

  // Entry 0 of the colour table is the automatic colour, so \cf1 is the first listed.
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
      "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
      "{\\colortbl ;";
  for (const Colour& c : table) {
    rtf += "\\red" + std::to_string(c.r) + "\\green" + std::to_string(c.g) + "\\blue" +
           std::to_string(c.b) + ';';
  }
  rtf += "}\n\\viewkind4\\uc1\\pard\\f0\\fs20\n";
  rtf += body;
  rtf += "}\n";
  return rtf;
}

std::string DialogueToPlainText(const std::vector<ColouredText>& runs) {
  std::string text;
  for (const ColouredText& run : runs) text += run.text;
  return Cp1252ToUtf8(text);
}

Status ExportDialogue(const std::vector<ColouredText>& runs, const std::filesystem::path& path) {
  const std::string content = EndsInRtf(path) ? DialogueToRtf(runs) : DialogueToPlainText(runs);
  int error_number = 0;
  if (SafeFileWriter::WriteWhole(path, content, error_number)) return Status::Ok();
  return Status::Error("Impossibile esportare il dialogo nel file \"" + DisplayName(path) +
                       "\": " + ItalianReason(error_number) + ".");
}

}  // namespace boq
