// Who the program says it is: the one-line description that titles its input
// boxes and some of its questions, beside the short title "BOQ" (kAppTitle).
#pragma once

// Windows-1252 bytes, as every text the windows pass to the Display.
inline constexpr const char* kProgramDescription =
    "BOQ - Programma che impara a conversare in italiano";
