#include "platform/Text.h"

#include <gtest/gtest.h>

using namespace Kavo;

TEST(Text, RoundTripsAndRepairs) {
  struct Case {
    std::u16string wide;
    std::string narrow;
  } cases[] = {
      {u"", ""},
      {u"AUSTIN", "AUSTIN"},
      {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
      {u"\U0001F600", "\xf0\x9f\x98\x80"},  // kept as a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toNarrow(c.wide), c.narrow);
    EXPECT_EQ(toWide(c.narrow), c.wide);
  }
  // A lone surrogate cannot be UTF-8: it becomes U+FFFD rather than invalid bytes.
  EXPECT_EQ(toNarrow(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
  // Bytes that are not UTF-8 are kept one byte to one unit, so a message never loses them.
  EXPECT_EQ(toWide("a\xe9z"), u"a\u00e9z");
  EXPECT_EQ(toWide("\xc0\xaf"), u"\u00c0\u00af");  // overlong form refused
  EXPECT_EQ(widenBytes("\xff"), u"\u00ff");
}

TEST(Text, NativePathsKeepEveryByte) {
  // File names are bytes: valid UTF-8 is decoded, every other byte survives the round trip.
  const struct {
    std::string bytes;
    std::u16string wide;
    std::string shown;  // toNarrow, as log lines show the path
  } cases[] = {
      {"/data/city.xml", u"/data/city.xml", "/data/city.xml"},
      {"/data/caf\xc3\xa9/city.xml", u"/data/caf\u00e9/city.xml", "/data/caf\xc3\xa9/city.xml"},
      {"/data/caf\xe9/city.xml", u"/data/caf\xdce9/city.xml", "/data/caf\\xE9/city.xml"},
      {"\xff\xfe", u"\xdcff\xdcfe", "\\xFF\\xFE"},
      {"\xed\xa0\x80", u"\xdced\xdca0\xdc80", "\\xED\\xA0\\x80"},  // an encoded surrogate is not UTF-8
      {"\xf0\x9f\x98\x80", u"\U0001F600", "\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fromNativePath(c.bytes), c.wide) << c.shown;
    EXPECT_EQ(toNativePath(fromNativePath(c.bytes)), c.bytes) << c.shown;
    EXPECT_EQ(toNarrow(fromNativePath(c.bytes)), c.shown);
  }
  // A lone surrogate outside the escaped-byte range is no byte: written as U+FFFD.
  EXPECT_EQ(toNativePath(std::u16string(1, char16_t(0xDC10))), "\xef\xbf\xbd");
}

// The code points of a text as nextCodePoint walks it: pairs as one character, lone surrogates
// (high at the end, high before a non-low, low first, two highs) as themselves.
TEST(Text, NextCodePointJoinsPairsAndKeepsLoneSurrogates) {
  struct Case {
    std::u16string text;
    std::u32string expected;
  } cases[] = {
      {u"", U""},
      {u"A\u00e9\uffff", U"A\u00e9\uffff"},
      {u"\U00010000\U0010FFFF\U0001F600", U"\U00010000\U0010FFFF\U0001F600"},
      {std::u16string{0xD800}, std::u32string{0xD800}},
      {std::u16string{0xDBFF, u'A', 0xDC00}, std::u32string{0xDBFF, U'A', 0xDC00}},
      {std::u16string{0xDC00, 0xD800}, std::u32string{0xDC00, 0xD800}},
      {std::u16string{0xD800, 0xD800, 0xDC00}, std::u32string{0xD800, 0x10000}},
      {std::u16string{0xD7FF, 0xDC00, 0xE000}, std::u32string{0xD7FF, 0xDC00, 0xE000}},
  };
  for (const Case& c : cases) {
    std::u32string got;
    for (std::size_t i = 0; i < c.text.size();) got += nextCodePoint(c.text, i);
    EXPECT_EQ(got, c.expected) << toNarrow(c.text);
  }
  for (char32_t c : {U'\U00010000', U'\U0001F600', U'\U0010FFFF'}) {
    const std::u16string pair = {highSurrogateOf(c), lowSurrogateOf(c)};
    EXPECT_TRUE(isHighSurrogate(pair[0]) && isLowSurrogate(pair[1]));
    std::size_t i = 0;
    EXPECT_EQ(nextCodePoint(pair, i), c);
    EXPECT_EQ(i, 2u);
  }
  EXPECT_FALSE(isSurrogate(0xD7FF));
  EXPECT_TRUE(isSurrogate(0xD800) && isSurrogate(0xDFFF));
  EXPECT_FALSE(isSurrogate(0xE000));
}
