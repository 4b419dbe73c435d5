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
