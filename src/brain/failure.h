// The failures that the answer machinery and Increase catch: each is shown as
// "Routine: Error N\n(description)" with Abort, Retry and Ignore, and a step
// that fails is run again or left out. Retry runs a step again only a few
// times: nothing changes between attempts, so a step that keeps failing is
// then left out as after Ignore.
#pragma once

#include <exception>
#include <string>

namespace boq {

class Display;

inline constexpr int kMaxRetries = 3;

// An index outside the bounds of a table (std::out_of_range).
bool IsIndexFailure(const std::exception& failure);
// 9 for an index outside its bounds, 6 for an overflow, 7 for lack of memory,
// 5 for anything else (an invalid argument).
int FailureNumber(const std::exception& failure);
std::string FailureDescription(const std::exception& failure);
// Shows the error box of routine; true for Retry, false for Ignore (Abort
// ends the program).
bool AskRetryAfterFailure(Display& display, const std::string& routine,
                          const std::exception& failure);

// How a step treats an index failure.
enum class IndexFailures {
  kAsk,         // like any other failure: the error box
  kSkip,        // left out silently
  kRetryQuiet,  // run again at once without a message, then left out
};

// Runs step; on a failure asks (or not, for index failures as given) and runs
// it again on Retry, at most kMaxRetries times. Returns false when the step
// was left out.
template <typename Step>
bool RunStep(Display& display, const std::string& routine, IndexFailures index_failures,
             Step&& step) {
  for (int attempt = 0;; ++attempt) {
    try {
      step();
      return true;
    } catch (const std::exception& failure) {
      if (IsIndexFailure(failure) && index_failures == IndexFailures::kSkip) return false;
      if (IsIndexFailure(failure) && index_failures == IndexFailures::kRetryQuiet) {
        if (attempt < kMaxRetries) continue;
        return false;
      }
      if (!AskRetryAfterFailure(display, routine, failure) || attempt >= kMaxRetries) return false;
    }
  }
}

}  // namespace boq
