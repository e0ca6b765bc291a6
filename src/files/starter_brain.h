// The starter brain: a small THINK.BOQ that comes with the program and is put
// into the per-user data folder on the first start, so that a new user can
// chat at once. Both programs use it: boq when the settings name no
// vocabulary yet, boq-cli for a chat without a BRAIN.
#pragma once

#include <filesystem>
#include <vector>

#include "brain/status.h"

namespace boq {

// The name of the starter brain, and of the brain in the data folder.
inline constexpr const char* kStarterBrainName = "THINK.BOQ";

// The per-user data folder: $XDG_DATA_HOME/BOQ, else ~/.local/share/BOQ.
// Empty when neither variable holds an absolute path.
std::filesystem::path UserDataFolder();

// Where the starter brain of a program in program_folder may lie, in the order
// to try: beside the installed programs (share/boq), then, for a program run
// from its build tree (a folder with CMakeCache.txt at most two levels up),
// the data/THINK.BOQ that the build made.
std::vector<std::filesystem::path> StarterBrainPlaces(const std::filesystem::path& program_folder);

// Makes sure that data_folder holds a brain: sets brain to
// data_folder/THINK.BOQ and, when no such file is there, copies the first of
// starters that exists to it, making the folder if needed. A brain already in
// the folder is never replaced. When no starter exists either, brain names a
// file that is still missing and the result is ok: the caller goes on as
// without a starter. Fails, with an Italian message in Windows-1252, only when
// the copy fails; a failed copy leaves no file behind.
Status ProvideStarterBrain(const std::filesystem::path& data_folder,
                           const std::vector<std::filesystem::path>& starters,
                           std::filesystem::path& brain);

}  // namespace boq
