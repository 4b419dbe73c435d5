/*
 * Tests of the character-encoding helpers: parsing exact names, giving display names by enum
 * value, detecting an encoding from the first four bytes, and guessing UTF-16 without a byte order
 * mark. parseCharEncoding accepts only the six names as written, with no case folding and no
 * trimming, and throws std::invalid_argument otherwise. detectCharEncoding throws std::logic_error
 * when no rule matches or fewer than four bytes are given.
 */
#include "input/CharEncoding.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Kavo::CharEncoding;

TEST(CharEncoding, ParsesTheSixNamesExactly) {
  const std::pair<const char*, CharEncoding> names[] = {
      {"Windows-1252", CharEncoding::Windows1252}, {"UTF-8", CharEncoding::Utf8},
      {"UTF-16LE", CharEncoding::Utf16Le},         {"UTF-16BE", CharEncoding::Utf16Be},
      {"UTF-32LE", CharEncoding::Utf32Le},         {"UTF-32BE", CharEncoding::Utf32Be},
  };
  for (const auto& [text, value] : names) EXPECT_EQ(Kavo::parseCharEncoding(text), value) << text;
}

TEST(CharEncoding, RefusesOtherTexts) {
  for (const char* text : {"", "Autodetect", "autodetect", "utf-8", "UTF8", "UTF-16", "windows-1252",
                           "Windows1252", "UTF-8 ", "Unknown"}) {
    try {
      Kavo::parseCharEncoding(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Invalid character encoding type string");
    }
  }
}

TEST(CharEncoding, DisplayNames) {
  const char* expected[] = {"Windows-1252",           "UTF-8", "UTF-16 (little-endian)", "UTF-16 (big-endian)",
                            "UTF-32 (little-endian)", "UTF-32 (big-endian)", "Unknown"};
  // Values 0 to 6 follow the enum's order, with Unknown last. Values outside that range, such as
  // -1 and 7, throw.
  for (int v = 0; v < 7; ++v) EXPECT_EQ(Kavo::charEncodingDisplayName(static_cast<CharEncoding>(v)), expected[v]);
  for (int v : {-1, 7}) {
    try {
      Kavo::charEncodingDisplayName(static_cast<CharEncoding>(v));
      ADD_FAILURE() << v;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Invalid character encoding type value");
    }
  }
}

struct DetectCase {
  std::vector<unsigned char> bytes;
  bool ok;
  CharEncoding expected;
};

TEST(CharEncoding, DetectsFromTheFirstFourBytes) {
  const CharEncoding none = CharEncoding::Unknown;
  // Without a byte order mark, the first bytes 0x01, 'A' and 0x7E give Windows-1252 here, while
  // 0x7F, 0x80, 0xC3 and a 0x00 not opening 00 00 FE FF are refused. FF FE 00 00 resolves to
  // UTF-32LE, not UTF-16LE.
  const DetectCase cases[] = {
      {{0x01, 0x00, 0x00, 0x00}, true, CharEncoding::Windows1252},
      {{'A', 0xC3, 0xA9, '\n'}, true, CharEncoding::Windows1252},  // UTF-8 without BOM
      {{0x7E, 0xFF, 0xFF, 0xFF}, true, CharEncoding::Windows1252},
      {{0xFE, 0xFF, 0x00, 'A'}, true, CharEncoding::Utf16Be},
      {{0xFE, 0xFE, 0x00, 'A'}, false, none},
      {{0xFF, 0xFE, 'A', 0x00}, true, CharEncoding::Utf16Le},
      {{0xFF, 0xFE, 0x00, 'A'}, true, CharEncoding::Utf16Le},
      {{0xFF, 0xFE, 0x00, 0x00}, true, CharEncoding::Utf32Le},  // also UTF-16LE whose first char is U+0000
      {{0xFF, 0xFF, 0x00, 0x00}, false, none},
      {{0xEF, 0xBB, 0xBF, 'A'}, true, CharEncoding::Utf8},
      {{0xEF, 0xBB, 0xBE, 'A'}, false, none},
      {{0xEF, 0xBC, 0xBF, 'A'}, false, none},
      {{0x00, 0x00, 0xFE, 0xFF}, true, CharEncoding::Utf32Be},
      {{0x00, 0x00, 0xFF, 0xFE}, false, none},
      {{0x00, 'A', 0x00, 'B'}, false, none},  // UTF-16BE without BOM
      {{0x7F, 'A', 'B', 'C'}, false, none},
      {{0x80, 'A', 'B', 'C'}, false, none},
      {{0xC3, 0xA9, 'B', 'C'}, false, none},
      {{'A', 'B', 'C'}, false, none},         // under four bytes
      {{0xEF, 0xBB, 0xBF}, false, none},      // only a byte order mark
      {{}, false, none},
  };
  for (const auto& t : cases) {
    // The buffer is always four zero-filled bytes; the real length is passed separately, so short
    // inputs are refused by their count and not by the zero padding.
    unsigned char buffer[4] = {0, 0, 0, 0};
    std::copy(t.bytes.begin(), t.bytes.end(), buffer);
    SCOPED_TRACE(testing::Message() << "first byte " << (t.bytes.empty() ? -1 : t.bytes[0]) << ", size "
                                    << t.bytes.size());
    if (t.ok) {
      EXPECT_EQ(Kavo::detectCharEncoding(buffer, t.bytes.size()), t.expected);
    } else {
      try {
        Kavo::detectCharEncoding(buffer, t.bytes.size());
        ADD_FAILURE() << "detected";
      } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot detect encoding type");
      }
    }
  }
}

}  // namespace

TEST(CharEncoding, GuessesUtf16WithoutByteOrderMark) {
  struct Case {
    std::string bytes;
    Kavo::CharEncoding guess;
  } cases[] = {
      {std::string("a\0b\0", 4), Kavo::CharEncoding::Utf16Le},
      {std::string("\0a\0b\0", 5), Kavo::CharEncoding::Utf16Be},  // an odd last byte is not looked at
      {std::string("a\0", 2), Kavo::CharEncoding::Unknown},         // one unit is too little
      {std::string("a\0\0\0", 4), Kavo::CharEncoding::Unknown},    // a zero in the other half
      {std::string("\xFF\xFE" "a\0", 4), Kavo::CharEncoding::Unknown},  // with byte order mark
      {"abcd", Kavo::CharEncoding::Unknown},
  };
  // Per the cases, a guess needs at least two whole units, with zeros in only one half of each
  // unit. Input that starts with a byte order mark gives Unknown, and an odd last byte is ignored.
  for (const Case& c : cases)
    EXPECT_EQ(Kavo::guessBomlessUtf16(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()),
              c.guess)
        << c.bytes.size();
}
