/*
 * Sorts a caught exception by its dynamic type into an error number and an Italian description.
 * Both go to AskRetryAfterError for the Abort/Retry/Ignore box.
 */
#include "brain/failure.h"

#include <new>
#include <stdexcept>

#include "brain/display.h"

namespace boq {

bool IsIndexFailure(const std::exception& failure) {
  return dynamic_cast<const std::out_of_range*>(&failure) != nullptr;
}

int FailureNumber(const std::exception& failure) {
  // The dynamic_cast tests also match subclasses: std::bad_array_new_length derives from
  // std::bad_alloc and so gives 7.
  if (IsIndexFailure(failure)) return 9;
  if (dynamic_cast<const std::overflow_error*>(&failure) != nullptr) return 6;
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return 7;
  return 5;
}

std::string FailureDescription(const std::exception& failure) {
  switch (FailureNumber(failure)) {
    case 9:
      return "Indice non compreso nell'intervallo";
    case 6:
      return "Overflow";
    case 7:
      return "Memoria esaurita";
    // Number 5 covers every exception type not tested above.
    default:
      return "Chiamata di routine o argomento non validi";
  }
}

bool AskRetryAfterFailure(Display& display, const std::string& routine,
                          const std::exception& failure) {
  return AskRetryAfterError(display, routine, FailureNumber(failure), FailureDescription(failure));
}

}  // namespace boq
