// Who the program says it is: the one-line description that titles its input
// boxes and some of its questions, beside the short title "BOQ" (kAppTitle).
#pragma once

#include "build_info.h"

namespace boq {

// Windows-1252 bytes, as every text the windows pass to the Display.
inline constexpr const char* kProgramDescription =
    "BOQ - Programma che impara a conversare in italiano";

// The version of this build, shown by the splash as "Version 5.0.8" and by the
// About box as "Versione 5.0.8".
inline constexpr int kVersionMajor = BOQ_VERSION_MAJOR;
inline constexpr int kVersionMinor = BOQ_VERSION_MINOR;
inline constexpr int kVersionRevision = BOQ_VERSION_PATCH;
inline constexpr const char* kCompanyName = "BOQ Software";

}  // namespace boq
