// The first start of the desktop program, when the settings name no
// vocabulary yet: the program puts the starter brain into the per-user data
// folder and opens it, so that a new user can chat at once.
#pragma once

#include <QString>
#include <filesystem>
#include <vector>

namespace boq {

class Display;

struct FirstStart {
  // The per-user data folder; empty turns the first-start copy off.
  std::filesystem::path data_folder;
  // The places of the starter brain, in the order to try.
  std::vector<std::filesystem::path> starters;
};

// The user's data folder and the starter brain beside the program in
// program_folder (installed, or in its build tree).
FirstStart FirstStartOfProgram(const QString& program_folder);

// The vocabulary that a first start loads. remembered, the settings' default
// ("THINK.BOQ" of the current folder), is kept when that file exists; else
// the data folder's THINK.BOQ, copied there from the starter brain when the
// folder has none. Returns remembered when neither is there, and start-up then
// lets the user choose a file with Apri. A copy that fails is shown through
// display.
QString FirstStartVocabulary(const QString& remembered, const FirstStart& first_start,
                             Display& display);

}  // namespace boq
