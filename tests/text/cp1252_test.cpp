/*
 * Checks the conversions between Windows-1252 bytes and UTF-8, how text from outside is read, and
 * how capitals are lowered.
 */
#include "text/cp1252.h"

#include <gtest/gtest.h>

using namespace boq;

TEST(Cp1252, RoundTripsEveryByteThroughUtf8) {
  std::string all;
  // Byte 0 is left out, so each of the 255 nonzero bytes must come back unchanged from the round
  // trip.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, ConvertsAtTheEdges) {
  struct Case {
    std::string utf8, cp1252;
  };
  const Case cases[] = {
      {"perch\xC3\xA8", "perch\xE8"}, {"\xE2\x82\xAC 5", "\x80 5"},
      {"\xE2\x80\x99", "\x92"},       {"\xE6\x97\xA5", "?"},  // no Windows-1252 form
      {"\xF0\x9F\x98\x80!", "?!"},                            // emoji
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(Cp1252, OutsideTextThatIsNotUtf8IsTakenAsIs) {
  // Bytes that are not valid UTF-8 pass through unchanged, while valid UTF-8 is converted, so both
  // forms of the word give the same result.
  EXPECT_EQ(FromOutsideText("caff\xE8"), "caff\xE8");
  EXPECT_EQ(FromOutsideText("caff\xC3\xA8"), "caff\xE8");
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
}

TEST(LowerCp1252, MapsTheBrainsCapitals) {
  EXPECT_EQ(LowerCp1252("AZ\xC0\xDE\xD7\x8A\x8C\x8E\x9F\xDF"),
            "az\xE0\xFE\xD7\x9A\x9C\x9E\xFF\xDF");
}
