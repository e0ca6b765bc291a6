// The brain's text is Windows-1252 bytes; Qt's is Unicode. Conversion happens
// here, at the edge, and nowhere else.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "text/cp1252.h"

namespace boq {

inline QString ToQString(std::string_view cp1252) {
  return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

// A character with no Windows-1252 form becomes "?".
inline std::string FromQString(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace boq
