/*
 * Checks the two-byte word code form. Codes are written low byte first and decode back over the
 * whole signed 16-bit range. Narrowing a wider index throws overflow_error above 32767, and
 * CountAligned counts a match only at an even offset.
 */
#include "brain/code_string.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace boq;

TEST(EncodeWordCode, LowByteFirst) {
  struct Case {
    WordCode code;
    std::string chars;
  };
  // 300 is 0x012C, so 0x2C comes first; -1 gives two 0xFF bytes, the same bytes as a sentence
  // mark.
  const Case cases[] = {
      {1, std::string("\x01\x00", 2)},
      {256, std::string("\x00\x01", 2)},
      {300, std::string("\x2C\x01", 2)},
      {32767, "\xFF\x7F"},
      {-1, "\xFF\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(EncodeWordCode(c.code), c.chars);
  }
}

TEST(DecodeWordCode, RoundTripsTheWhole16BitRange) {
  for (int32_t v = -32768; v <= 32767; ++v) {
    ASSERT_EQ(DecodeWordCode(EncodeWordCode(static_cast<WordCode>(v))), v);
  }
}

TEST(DecodeWordCode, ShortStringsArePaddedWithZero) {
  EXPECT_EQ(DecodeWordCode(""), 0);
  EXPECT_EQ(DecodeWordCode("A"), 65);
  // Only the first two bytes count: 0x02 + 0x01 * 256 = 258.
  EXPECT_EQ(DecodeWordCode(std::string("\x02\x01zz", 4)), 258);
}

TEST(NarrowToWordCode, RefusesIndexesWithoutATwoByteForm) {
  EXPECT_EQ(NarrowToWordCode(32767), 32767);
  EXPECT_THROW(NarrowToWordCode(32768), std::overflow_error);
}

TEST(CountAligned, CountsOnlyHitsOnCodeBoundaries) {
  EXPECT_EQ(CountAligned("\xFF\xFF", "\xFF\xFF"), 1);
  // One sentence holding the single code 255: the marks overlap its low byte.
  EXPECT_EQ(CountAligned("\xFF\xFF", std::string("\xFF\xFF\xFF\x00\xFF\xFF", 6)), 2);
  // "ab" straddles two codes at an odd offset only.
  EXPECT_EQ(CountAligned("ab", "xaby"), 0);
  // "abab" has hits at offsets 0 and 2, both on code boundaries.
  EXPECT_EQ(CountAligned("ab", "abab"), 2);
}
