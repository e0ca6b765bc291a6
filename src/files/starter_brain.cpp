/*
 * Finds the per-user data folder from the environment, lists the places where the starter brain
 * may lie, and copies the first existing one into that folder when it holds no brain yet.
 * UserDataFolder and StarterBrainPlaces supply the two inputs that ProvideStarterBrain takes, and
 * RefuseCopy turns any failed step of the copy into one Italian message.
 */
#include "files/starter_brain.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "build_info.h"
#include "files/file_io.h"
#include "files/vocabulary_file.h"

namespace boq {

namespace fs = std::filesystem;

namespace {

// An environment variable as an absolute path, else empty.
fs::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  fs::path path(value);
  // A relative value counts as unset, so a relative XDG_DATA_HOME falls back to HOME.
  return path.is_absolute() ? path : fs::path();
}

Status RefuseCopy(const fs::path& from, const fs::path& to, int error_number) {
  return Status::Error("Impossibile copiare il vocabolario iniziale " + QuotedName(from) + " in " +
                       QuotedName(to) + ": " + ItalianReason(error_number) + ".");
}

}  // namespace

fs::path UserDataFolder() {
  fs::path data_home = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (data_home.empty()) {
    const fs::path home = AbsoluteFromEnvironment("HOME");
    if (home.empty()) return {};
    data_home = home / ".local" / "share";
  }
  return data_home / "BOQ";
}

std::vector<fs::path> StarterBrainPlaces(const fs::path& program_folder) {
  // The installed place comes first, so it wins over a build-tree copy.
  std::vector<fs::path> places = {(program_folder / BOQ_STARTER_FROM_BINDIR).lexically_normal()};
  fs::path folder = program_folder;
  // Levels 0, 1 and 2 test the program folder itself, its parent and its grandparent.
  for (int level = 0; level < 3 && !folder.empty(); ++level) {
    std::error_code ec;
    if (fs::is_regular_file(folder / "CMakeCache.txt", ec)) {
      places.push_back(folder / "data" / kStarterBrainName);
      break;
    }
    // A root is its own parent, so the climb stops there.
    if (folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  return places;
}

Status ProvideStarterBrain(const fs::path& data_folder, const std::vector<fs::path>& starters,
                           fs::path& brain) {
  brain = data_folder / kStarterBrainName;
  if (FileExists(brain)) return Status::Ok();
  const fs::path* starter = nullptr;
  for (const fs::path& place : starters) {
    if (FileExists(place)) {
      starter = &place;
      break;
    }
  }
  // With no starter, brain names a file that does not exist yet.
  if (starter == nullptr) return Status::Ok();

  int error_number = 0;
  FileReader reader;
  std::string bytes;
  if (!reader.Open(*starter, error_number)) return RefuseCopy(*starter, brain, error_number);
  // A short read gives no errno, so EIO stands in as the reason.
  if (!reader.Read(reader.Size(), bytes)) return RefuseCopy(*starter, brain, EIO);
  std::error_code ec;
  // An existing folder is not an error here.
  fs::create_directories(data_folder, ec);
  if (ec) return RefuseCopy(*starter, brain, ec.value());
  if (!SafeFileWriter::WriteWhole(brain, bytes, error_number)) {
    return RefuseCopy(*starter, brain, error_number);
  }
  return Status::Ok();
}

}  // namespace boq
