// Small helpers of the brain tests: code strings written as lists of codes.
#pragma once

#include <initializer_list>
#include <string>

#include "brain/code_string.h"

namespace boq {

inline const std::string kMark(kSentenceMark);

inline std::string Codes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += EncodeWordCode(static_cast<WordCode>(c));
  return s;
}

}  // namespace boq
