// Who the program says it is: the one-line description that titles its input
// boxes and some of its questions, beside the short title "BOQ" (kAppTitle).
#pragma once

namespace boq {

// Windows-1252 bytes, as every text the windows pass to the Display.
inline constexpr const char* kProgramDescription =
    "BOQ - Programma che impara a conversare in italiano";

// Version 5.0.8, shown as "Version 5.0.8" by the splash and "Versione 5.0.8"
// by the About box.
inline constexpr int kVersionMajor = 5;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 8;
inline constexpr const char* kCompanyName = "BOQ Software";

}  // namespace boq
