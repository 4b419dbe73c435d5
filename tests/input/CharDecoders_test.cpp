/*
 * Tests of the byte decoders that turn Windows-1252, UTF-8 or UTF-16 bytes into UTF-16 units.
 * decodeAll makes one decode call and records the units written and the bytes consumed. If the
 * result holds an exception_ptr, it rethrows that pointer to capture what(). The `last` flag says
 * whether a sequence cut at the end of the input is an error or should wait for the next block.
 * The Windows-1252 decoder also tracks, across its calls, whether the bytes it has seen look like
 * UTF-8.
 */
#include "input/CharDecoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Decoded {
  std::u16string text;
  std::string error;  // what() of the raised exception, empty when none
  std::size_t consumed = 0;
};

Decoded decodeAll(Kavo::CharDecoder& decoder, const Bytes& in, bool last = true) {
  Decoded d;
  // One unit more than the input has bytes: no case here writes more units than it reads bytes,
  // and the extra unit keeps the buffer non-empty for empty input.
  std::vector<char16_t> out(in.size() + 1);
  const auto r = decoder.decode(in.data(), in.size(), last, out.data());
  d.text.assign(out.data(), r.written);
  d.consumed = r.consumed;
  if (r.error) {
    try {
      std::rethrow_exception(r.error);
    } catch (const std::exception& e) {
      d.error = e.what();
    }
  }
  return d;
}

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(Windows1252Decoder, MapsEveryByte) {
  const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                             0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                             0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
  Kavo::Windows1252Decoder decoder;
  for (unsigned b = 0; b < 256; ++b) {
    const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    // Bytes outside 0x80 to 0x9F decode to the unit of the same value.
    const char16_t expected = (b >= 0x80 && b < 0xA0) ? high[b - 0x80] : static_cast<char16_t>(b);
    const Decoded d = decodeAll(decoder, Bytes{static_cast<unsigned char>(b)});
    if (undefined) {
      char hex[3];
      // The message names the byte in two lowercase hex digits.
      snprintf(hex, sizeof hex, "%02x", b);
      EXPECT_EQ(d.error, std::string("The character 0x") + hex + " is invalid for code page Windows-1252");
      EXPECT_EQ(d.text, u"");
    } else {
      EXPECT_EQ(d.error, "") << b;
      EXPECT_EQ(d.text, std::u16string(1, expected)) << b;
    }
  }
}

TEST(Windows1252Decoder, StopsAtTheUndefinedByteAfterTheTextBeforeIt) {
  Kavo::Windows1252Decoder decoder;
  // Long enough to pass the eight-byte ASCII path first.
  const Decoded d = decodeAll(decoder, bytesOf("0123456789\xC3\xA9xy\x8Dz"));
  EXPECT_EQ(d.text, u"0123456789\u00C3\u00A9xy");
  EXPECT_EQ(d.error, "The character 0x8d is invalid for code page Windows-1252");
  EXPECT_EQ(Kavo::Windows1252Decoder::toUnit(0x80), 0x20AC);
  try {
    std::vector<char16_t> out(1);
    const unsigned char b = 0x9D;
    // The stored error is a std::out_of_range carrying the same message.
    std::rethrow_exception(decoder.decode(&b, 1, true, out.data()).error);
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "The character 0x9d is invalid for code page Windows-1252");
  }
}

TEST(Windows1252Decoder, TellsWhetherTheBytesLookLikeUtf8) {
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"only ASCII text, no sequence at all", false},
      {"Hauptstra\xC3\x9F" "e 12, Rue de l'\xC3\x89glise", true},
      {"0123456\xC3\xA9" "01234567 crosses the eight-byte path", true},
      {"\xE4\xBA\xAC\xE9\x83\xBD, \xF0\x9F\x98\x80 and \xF4\x8F\xBF\xBF", true},
      {"caf\xC3\xA9 but then Ren\xE9 Fran\xE7ois", false},      // a lead byte before a space
      {"Ren\xE9 Fran\xE7ois in Windows-1252", false},
      {"cut at the end \xC3", false},                             // the last block ends inside
      {"\xC3\xA9 and a lone continuation \xA9", false},
      {"overlong \xC0\xAF, \xE0\x80\x80", false},
      {"\xC3\xA9 then a surrogate \xED\xA0\x80", false},
      {"\xC3\xA9 then beyond U+10FFFF \xF4\x90\x80\x80", false},
      {"\xC3\xA9 then \xF5", false},
      // Decoding stops at 0x9D, which continues a valid sequence: still UTF-8.
      {"Tokyo \xE6\x9D\xB1", true},
      {"\xC3\xA9 then \x81 stops it", false},
  };
  for (const Case& c : cases) {
    // Whole, and cut into blocks of 1, 2 and 3 bytes: the watch carries over.
    for (std::size_t block : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      Kavo::Windows1252Decoder decoder;
      const Bytes all = bytesOf(c.bytes);
      // Block 0 stands for the whole input in one call. Otherwise the bytes are fed in pieces of
      // 1, 2 or 3, with `last` true only for the final piece.
      const std::size_t step = block == 0 ? all.size() : block;
      std::vector<char16_t> out(step);
      for (std::size_t at = 0; at < all.size(); at += step) {
        const std::size_t n = std::min(step, all.size() - at);
        // Decoding stops at the first error, so bytes after it never reach the UTF-8 watch.
        if (decoder.decode(all.data() + at, n, at + n == all.size(), out.data()).error) break;
      }
      EXPECT_EQ(decoder.looksLikeUtf8(), c.utf8) << c.bytes << " in blocks of " << block;
    }
  }
  // The other decoders never say so.
  Kavo::Utf8Decoder utf8;
  decodeAll(utf8, bytesOf("\xC3\xA9"));
  EXPECT_FALSE(utf8.looksLikeUtf8());
}

struct Utf8Case {
  std::string bytes;
  std::u16string text;  // what is decoded before the end or the error
  bool error;
};

TEST(Utf8Decoder, DecodesAndRefuses) {
  const Utf8Case cases[] = {
      {"plain ASCII text, longer than eight", u"plain ASCII text, longer than eight", false},
      {"\xEF\xBB\xBF" "A", u"\uFEFFA", false},                        // BOM is kept
      {"caf\xC3\xA9", u"caf\u00E9", false},
      {"\xE2\x82\xAC", u"\u20AC", false},
      {"\xF0\x9F\x98\x80!", u"\xD83D\xDE00!", false},                  // surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", false},                    // U+10FFFF
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3), false},     // NUL passes
      {"ab\x80", u"ab", true},                                         // continuation byte as lead
      {"ab\xC3(", u"ab", true},                                        // lead without continuation
      {"ab\xE2\x82(", u"ab", true},
      {"ab\xC0\xAF", u"ab", true},                                     // overlong
      {"ab\xE0\x80\xAF", u"ab", true},
      {"ab\xED\xA0\x80", u"ab", true},                                 // encoded surrogate
      {"ab\xF4\x90\x80\x80", u"ab", true},                             // above U+10FFFF
      {"ab\xF5\x80\x80\x80", u"ab", true},
      {"ab\xFF", u"ab", true},
      {"ab\xE2\x82", u"ab", true},                                     // cut off at the end of the file
  };
  // One decoder serves every case, each fed as a final block.
  Kavo::Utf8Decoder decoder;
  for (const auto& t : cases) {
    const Decoded d = decodeAll(decoder, bytesOf(t.bytes));
    EXPECT_EQ(d.text, t.text) << t.bytes;
    EXPECT_EQ(d.error, t.error ? "Invalid UTF-8 sequence" : "") << t.bytes;
  }
}

TEST(Utf8Decoder, LeavesACutSequenceForTheNextBlock) {
  Kavo::Utf8Decoder decoder;
  // With `last` false, a lead byte and its partial continuations are left unconsumed (consumed is
  // 2, after "ab") and no error is raised.
  for (const char* bytes : {"ab\xC3", "ab\xE2\x82", "ab\xF0\x9F\x98"}) {
    const Decoded d = decodeAll(decoder, bytesOf(bytes), false);
    EXPECT_EQ(d.text, u"ab");
    EXPECT_EQ(d.consumed, 2u);
    EXPECT_EQ(d.error, "");
  }
  // A cut sequence that is already wrong fails at once.
  EXPECT_EQ(decodeAll(decoder, bytesOf("ab\xE2("), false).error, "Invalid UTF-8 sequence");
}

// Writes each unit as two bytes, high byte first for big-endian and low byte first otherwise.
Bytes utf16(std::u16string_view text, bool bigEndian) {
  Bytes out;
  for (char16_t u : text) {
    const unsigned char hi = u >> 8, lo = u & 0xFF;
    out.push_back(bigEndian ? hi : lo);
    out.push_back(bigEndian ? lo : hi);
  }
  return out;
}

TEST(Utf16Decoder, DecodesBothByteOrdersAndRefusesBrokenPairs) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "BE" : "LE");
    const std::string message = be ? "Invalid UTF-16 (BE) sequence" : "Invalid UTF-16 (LE) sequence";
    Kavo::Utf16Decoder decoder(be);
    // The byte order mark is kept as text, and the surrogate pair passes through unchanged.
    const std::u16string good = u"\uFEFFM\u00FCller \xD83D\xDE00 \u20AC";
    Decoded d = decodeAll(decoder, utf16(good, be));
    EXPECT_EQ(d.text, good);
    EXPECT_EQ(d.error, "");

    const std::pair<std::u16string, std::u16string> bad[] = {
        {u"ab\xD83D" u"c", u"ab"},  // high surrogate before a plain unit
        {u"ab\xD83D\xD83D", u"ab"},
        {u"ab\xDE00", u"ab"},       // low surrogate alone
        {u"ab\xD83D", u"ab"},       // high surrogate at the end of the file
    };
    for (const auto& [input, before] : bad) {
      d = decodeAll(decoder, utf16(input, be));
      EXPECT_EQ(d.text, before);
      EXPECT_EQ(d.error, message);
    }
    // A trailing odd byte is an error on the final block. With `last` false it waits, and only the
    // four bytes of "ab" are consumed.
    Bytes odd = utf16(u"ab", be);
    odd.push_back('c');
    d = decodeAll(decoder, odd);
    EXPECT_EQ(d.text, u"ab");
    EXPECT_EQ(d.error, message);
    d = decodeAll(decoder, odd, false);  // the odd byte waits for the next block
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.consumed, 4u);
    // A high surrogate at the end of a non-final block is also held back, so consumed stops at 4.
    d = decodeAll(decoder, utf16(u"ab\xD83D", be), false);  // the pair waits for the next block
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.text, u"ab");
    EXPECT_EQ(d.consumed, 4u);
  }
}

TEST(CharDecoders, Utf32AndUnknownHaveNoDecoder) {
  // makeCharDecoder throws std::logic_error for both UTF-32 orders and for Unknown.
  for (auto e : {Kavo::CharEncoding::Utf32Le, Kavo::CharEncoding::Utf32Be, Kavo::CharEncoding::Unknown}) {
    try {
      Kavo::makeCharDecoder(e);
      ADD_FAILURE();
    } catch (const std::logic_error& ex) {
      EXPECT_STREQ(ex.what(), "This encoding is not currently supported");
    }
  }
}

}  // namespace
