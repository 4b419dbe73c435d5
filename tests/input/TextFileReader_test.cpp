/*
 * Tests TextFileReader, which splits a file into UTF-16 lines at line feeds, and
 * applyCharEncoding, which chooses the decoder from an encoding name or from the file's first
 * bytes and logs its choice. The fixture writes each byte string to its own numbered file in a
 * scratch folder. The call order is open, then applyCharEncoding, then readLine. readAll sends
 * each file through both readLine overloads, one filling a u16string and one a u16string_view, and
 * checks that they agree on the lines and on where and how reading failed. Small block sizes put
 * block boundaries inside multi-byte sequences.
 */
#include "input/TextFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "support/CaptureLog.h"
#include "support/ScratchFolder.h"

namespace {

class TextFileReaderTest : public testing::Test {
 protected:
  // The incremented counter gives every call a distinct file name. The path is returned as wide
  // text because open takes it that way.
  std::u16string write(const std::string& bytes) {
    const std::string path = dir_ + "/data" + std::to_string(++count_) + ".txt";
    std::ofstream(path, std::ios::binary) << bytes;
    return Kavo::toWide(path);
  }

  // applyCharEncoding on a file of bytes: the error it threw (empty: none) and the lines it logged.
  struct Applied {
    std::u16string path;
    std::string error;
    std::vector<std::string> log;
  };
  // The reader is opened but never read, so only the detection and logging done by
  // applyCharEncoding are observed. An exception it throws is caught and kept as text instead of
  // ending the test.
  Applied applyTo(const std::string& bytes, const char* encoding) {
    Applied applied{write(bytes), {}, {}};
    Kavo::TextFileReader reader;
    EXPECT_TRUE(reader.open(applied.path));
    KavoTest::CaptureLog cap;
    try {
      Kavo::applyCharEncoding(cap.log, reader, encoding);
    } catch (const std::exception& e) {
      applied.error = e.what();
    }
    applied.log = cap.messages();
    return applied;
  }

  struct Read {
    std::vector<std::u16string> lines;
    std::string error;           // message of the exception that ended reading, if any
    std::size_t errorLine = 0;   // 1-based number of the line whose reading raised
  };

  // Reads the whole file with the given encoding text and block size, through both readLine
  // versions, which must agree.
  Read readAll(const std::string& bytes, std::string_view encoding, std::size_t block = 4096) {
    const std::u16string path = write(bytes);
    // Each pass opens the path with a fresh reader, so both start at the first byte.
    const Read copied = readWith<std::u16string>(path, encoding, block);
    const Read viewed = readWith<std::u16string_view>(path, encoding, block);
    EXPECT_EQ(viewed.lines, copied.lines);
    EXPECT_EQ(viewed.error, copied.error);
    EXPECT_EQ(viewed.errorLine, copied.errorLine);
    return copied;
  }

  template <typename Line>
  Read readWith(const std::u16string& path, std::string_view encoding, std::size_t block) {
    // The block size is passed to the constructor; 4096 is the default used by readAll.
    Kavo::TextFileReader reader(block);
    EXPECT_TRUE(reader.open(path));
    KavoTest::CaptureLog cap;
    // Unlike applyTo, nothing catches an exception here, so an encoding refusal fails the test
    // outright.
    Kavo::applyCharEncoding(cap.log, reader, encoding);
    Read r;
    Line line;
    try {
      while (reader.readLine(line)) r.lines.emplace_back(line);
    } catch (const std::exception& e) {
      r.error = e.what();
      r.errorLine = r.lines.size() + 1;
      // The failure stays: asking again raises the same error.
      try {
        reader.readLine(line);
        // Reached only if the repeated call returned without throwing.
        ADD_FAILURE() << "second read after an error succeeded";
      } catch (const std::exception& again) {
        EXPECT_EQ(std::string(again.what()), r.error);
      }
    }
    return r;
  }

  KavoTest::ScratchFolder scratch_;
  // Members are built in declaration order, so scratch_ already exists when its path is taken
  // here.
  const std::string dir_ = scratch_.path().string();
  int count_ = 0;
};

// Writes the low byte first for each code unit, so u'A' (0x0041) becomes 41 00. Surrogate pairs
// are written as their two units unchanged.
std::string utf16le(std::u16string_view text) {
  std::string out;
  for (char16_t u : text) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

// Writes the high byte first, so u'A' becomes 00 41.
std::string utf16be(std::u16string_view text) {
  std::string out;
  for (char16_t u : text) {
    out += static_cast<char>(u >> 8);
    out += static_cast<char>(u & 0xFF);
  }
  return out;
}

// Only LF ends a line. The CR before it and the leading byte order mark stay in the text, and a
// final line with no LF is still returned.
TEST_F(TextFileReaderTest, SplitsAtLineFeedAndKeepsCarriageReturnAndByteOrderMark) {
  const std::u16string text = u"\uFEFFfirst\r\nsecond\n\nM\u00FCller \xD83D\xDE00\r\nlast";
  const std::vector<std::u16string> expected = {u"\uFEFFfirst\r", u"second", u"", u"M\u00FCller \xD83D\xDE00\r",
                                                u"last"};
  struct Case {
    std::string bytes;
    const char* encoding;
  };
  // Autodetect must reach the same result as the explicit name, working from the byte order mark
  // that the text starts with.
  const Case cases[] = {
      {Kavo::toNarrow(text), "UTF-8"},
      {Kavo::toNarrow(text), "Autodetect"},
      {utf16le(text), "UTF-16LE"},
      {utf16le(text), "Autodetect"},
      {utf16be(text), "UTF-16BE"},
      {utf16be(text), "Autodetect"},
  };
  for (const auto& c : cases) {
    // Every small block size puts a block boundary inside each multi-byte sequence and each CR LF.
    for (std::size_t block : {1, 2, 3, 5, 7, 4096}) {
      SCOPED_TRACE(testing::Message() << c.encoding << " block " << block);
      const Read r = readAll(c.bytes, c.encoding, block);
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(r.lines, expected);
    }
  }
}

TEST_F(TextFileReaderTest, Windows1252DecodesBytesOneByOne) {
  // UTF-8 without byte order mark is detected as Windows-1252: C3 A9 stays two characters.
  const Read r = readAll("Caf\xC3\xA9\r\n\x80 \xFF\n", "Autodetect", 3);
  EXPECT_EQ(r.error, "");
  // Each byte becomes exactly one character, and the CR of CR LF stays on the line here as well.
  EXPECT_EQ(r.lines, (std::vector<std::u16string>{u"Caf\u00C3\u00A9\r", u"\u20AC \u00FF"}));
}

// An empty file gives no lines, and a lone LF gives one empty line. Text after the last LF becomes
// a final line, while a trailing LF adds no extra empty line.
TEST_F(TextFileReaderTest, EndOfFileCases) {
  EXPECT_TRUE(readAll("", "UTF-8").lines.empty());
  EXPECT_EQ(readAll("a\n", "UTF-8").lines, std::vector<std::u16string>{u"a"});
  EXPECT_EQ(readAll("a\n\n", "UTF-8").lines, (std::vector<std::u16string>{u"a", u""}));
  EXPECT_EQ(readAll("\n", "UTF-8").lines, std::vector<std::u16string>{u""});
  EXPECT_EQ(readAll("a\nb", "UTF-8").lines, (std::vector<std::u16string>{u"a", u"b"}));
}

TEST_F(TextFileReaderTest, NulBytesAreCharacters) {
  // NUL does not end a line in either single-byte or UTF-16 input. The strings are built with
  // explicit lengths so that the NULs are kept.
  const Read r = readAll(std::string("a\0b\n\0\n", 6), "Windows-1252", 2);
  EXPECT_EQ(r.lines, (std::vector<std::u16string>{std::u16string(u"a\0b", 3), std::u16string(1, u'\0')}));
  const Read w = readAll(utf16le(std::u16string(u"\uFEFFa\0b\n", 5)), "Autodetect", 3);
  EXPECT_EQ(w.lines, std::vector<std::u16string>{std::u16string(u"\uFEFFa\0b", 4)});
}

TEST_F(TextFileReaderTest, VeryLongLines) {
  std::string big(1 << 20, 'x');
  // A 'y' every thousand bytes makes the line differ if it were stitched together from the wrong
  // buffer pieces.
  for (std::size_t i = 0; i < big.size(); i += 1000) big[i] = 'y';
  // Two lines of 1 MiB around a short one check that a line can grow far past the 4096-byte block.
  const std::string bytes = big + "\r\n" + "short\n" + big;
  const Read r = readAll(bytes, "UTF-8");
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(r.lines[0], Kavo::toWide(big + "\r"));
  EXPECT_EQ(r.lines[1], u"short");
  EXPECT_EQ(r.lines[2], Kavo::toWide(big));
}

struct ErrorCase {
  const char* name;
  std::string bytes;
  const char* encoding;
  std::size_t lines;  // lines delivered before the error
  const char* message;
};

// lines counts what readLine delivered before throwing, so the error belongs to the next line. In
// the first case the undefined byte sits in the third line, so two lines come first. Every block
// size must give the same count.
TEST_F(TextFileReaderTest, DecodingErrorsSurfaceWithTheLineThatHoldsThem) {
  const ErrorCase cases[] = {
      {"1252 undefined byte", "one\ntwo\nth\x8Dree\nfour\n", "Windows-1252", 2,
       "The character 0x8d is invalid for code page Windows-1252"},
      {"1252 after line feed", "one\n\x81", "Autodetect", 1,
       "The character 0x81 is invalid for code page Windows-1252"},
      {"1252 on first line", "ab\x90\n", "Windows-1252", 0,
       "The character 0x90 is invalid for code page Windows-1252"},
      {"UTF-8 continuation", "\xEF\xBB\xBFone\ntw\x80o\n", "Autodetect", 1, "Invalid UTF-8 sequence"},
      {"UTF-8 cut at end", "one\ntwo\xE2\x82", "UTF-8", 1, "Invalid UTF-8 sequence"},
      {"UTF-8 above U+10FFFF", "one\n\xF4\x90\x80\x80\n", "UTF-8", 1, "Invalid UTF-8 sequence"},
      {"UTF-16LE broken pair", utf16le(u"\uFEFFone\ntwo\n\xD800x\n"), "Autodetect", 2,
       "Invalid UTF-16 (LE) sequence"},
      {"UTF-16BE broken pair", utf16be(u"\uFEFFone\n\xD800\n"), "Autodetect", 1, "Invalid UTF-16 (BE) sequence"},
      {"UTF-16LE odd length", utf16le(u"one\ntwo") + "x", "UTF-16LE", 1, "Invalid UTF-16 (LE) sequence"},
  };
  for (const auto& c : cases) {
    for (std::size_t block : {1, 3, 4096}) {
      SCOPED_TRACE(testing::Message() << c.name << " block " << block);
      const Read r = readAll(c.bytes, c.encoding, block);
      EXPECT_EQ(r.error, c.message);
      EXPECT_EQ(r.lines.size(), c.lines);
      EXPECT_EQ(r.errorLine, c.lines + 1);
    }
  }
}

// The exception type depends on the decoder: an undefined Windows-1252 byte throws
// std::out_of_range, and a bad UTF-8 byte throws std::invalid_argument. The same reader is
// reopened on a second file and given a new encoding.
TEST_F(TextFileReaderTest, ErrorKinds) {
  Kavo::TextFileReader reader;
  KavoTest::CaptureLog cap;
  ASSERT_TRUE(reader.open(write("a\x8D\n")));
  Kavo::applyCharEncoding(cap.log, reader, "Windows-1252");
  std::u16string line;
  EXPECT_THROW(reader.readLine(line), std::out_of_range);
  // Reopening replaces the first file, so the encoding must be applied again before reading.
  ASSERT_TRUE(reader.open(write("a\x80\n")));
  Kavo::applyCharEncoding(cap.log, reader, "UTF-8");
  EXPECT_THROW(reader.readLine(line), std::invalid_argument);
}

// A folder path also makes open return false, and isOpen is false after the failed opens.
TEST_F(TextFileReaderTest, OpenFailsForMissingFileAndFolder) {
  Kavo::TextFileReader reader;
  EXPECT_FALSE(reader.open(Kavo::toWide(dir_ + "/missing.txt")));
  EXPECT_FALSE(reader.open(Kavo::toWide(dir_)));
  EXPECT_FALSE(reader.isOpen());
}

struct ApplyCase {
  std::string bytes;
  const char* encoding;
  const char* logged;   // Info line, or nullptr
  bool warning;         // the code-page warning follows
  const char* error;    // message of the exception, or nullptr
};

// In these cases detection refuses a file shorter than four bytes, even a complete UTF-8 byte
// order mark, and also one that starts with 0x7F. The code-page warning follows only Windows-1252,
// whether it was detected or named. Encoding names must match exactly, including case.
TEST_F(TextFileReaderTest, ApplyCharEncodingLogsAndRefuses) {
  const char* warning = "W Cannot determine default code page for user locale - Unicode data file is recommended";
  const ApplyCase cases[] = {
      {"abcd", "Autodetect", "I Detected character encoding Windows-1252", true, nullptr},
      {"abcd", "Windows-1252", "I Using character encoding Windows-1252", true, nullptr},
      {"\xEF\xBB\xBF" "a", "Autodetect", "I Detected character encoding UTF-8", false, nullptr},
      {"abcd", "UTF-8", "I Using character encoding UTF-8", false, nullptr},
      {std::string("\xFF\xFE" "a\0", 4), "Autodetect", "I Detected character encoding UTF-16 (little-endian)", false, nullptr},
      {std::string("\xFE\xFF\0a", 4), "Autodetect", "I Detected character encoding UTF-16 (big-endian)", false, nullptr},
      {"abcd", "UTF-16BE", "I Using character encoding UTF-16 (big-endian)", false, nullptr},
      {std::string("\xFF\xFE\0\0", 4), "Autodetect", "I Detected character encoding UTF-32 (little-endian)", false,
       "This encoding is not currently supported"},
      {std::string("\0\0\xFE\xFF", 4), "Autodetect", "I Detected character encoding UTF-32 (big-endian)", false,
       "This encoding is not currently supported"},
      {"abcd", "UTF-32LE", "I Using character encoding UTF-32 (little-endian)", false,
       "This encoding is not currently supported"},
      {"abc", "Autodetect", nullptr, false, "Cannot detect encoding type"},
      {"\xEF\xBB\xBF", "Autodetect", nullptr, false, "Cannot detect encoding type"},
      {"", "Autodetect", nullptr, false, "Cannot detect encoding type"},
      {"\x7F" "abc", "Autodetect", nullptr, false, "Cannot detect encoding type"},
      {"abcd", "autodetect", nullptr, false, "Invalid character encoding type string"},
      {"abcd", "UTF8", nullptr, false, "Invalid character encoding type string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.encoding << " on " << c.bytes.size() << " bytes");
    const Applied applied = applyTo(c.bytes, c.encoding);
    // A null expected error means applyTo caught nothing and left the error empty.
    EXPECT_EQ(applied.error, c.error ? c.error : "");
    std::vector<std::string> expected;
    if (c.logged) expected.push_back(c.logged);
    if (c.warning) expected.push_back(warning);
    EXPECT_EQ(applied.log, expected);
  }
}

// Both byte strings spell "1001|Main" CR LF, with a zero after each byte (le) or before it (be).
// Without a byte order mark, Autodetect takes the little-endian text as Windows-1252 but warns.
// Big-endian text, which starts with a zero, is refused with advice. Naming any encoding other
// than the matching one also draws the warning.
TEST_F(TextFileReaderTest, BomlessUtf16GetsAdvice) {
  const std::string le("1\0" "0\0" "0\0" "1\0" "|\0" "M\0" "a\0" "i\0" "n\0" "\r\0" "\n\0", 22);
  const std::string be("\0" "1\0" "0\0" "0\0" "1\0" "|\0" "M\0" "a\0" "i\0" "n\0" "\r\0" "\n", 22);
  struct Case {
    std::string bytes;
    const char* encoding;
    std::vector<std::string> log;  // "@" stands for the file's path
    const char* error;
  } cases[] = {
      {le, "Autodetect",
       {"I Detected character encoding Windows-1252",
        "W @ looks like UTF-16 (little-endian) without a byte-order mark: set charEncoding=\"UTF-16LE\"",
        "W Cannot determine default code page for user locale - Unicode data file is recommended"},
       nullptr},
      {le, "UTF-8",
       {"I Using character encoding UTF-8",
        "W @ looks like UTF-16 (little-endian) without a byte-order mark: set charEncoding=\"UTF-16LE\""},
       nullptr},
      {le, "UTF-16BE",
       {"I Using character encoding UTF-16 (big-endian)",
        "W @ looks like UTF-16 (little-endian) without a byte-order mark: set charEncoding=\"UTF-16LE\""},
       nullptr},
      {le, "UTF-16LE", {"I Using character encoding UTF-16 (little-endian)"}, nullptr},
      {be, "UTF-16BE", {"I Using character encoding UTF-16 (big-endian)"}, nullptr},
      {be, "Autodetect", {},
       "Cannot detect encoding type - the file looks like UTF-16 (big-endian) without a byte-order mark: set "
       "charEncoding=\"UTF-16BE\""},
      // A first character that detection refuses, in UTF-16LE without byte order mark.
      {std::string("\xE9\0" "a\0", 4), "Autodetect", {},
       "Cannot detect encoding type - the file looks like UTF-16 (little-endian) without a byte-order mark: set "
       "charEncoding=\"UTF-16LE\""},
      // Not UTF-16: a zero in the other half, or text without zeros.
      {std::string("\0\0" "a\0", 4), "Autodetect", {}, "Cannot detect encoding type"},
      {std::string("a\0" "\0\0", 4), "UTF-8", {"I Using character encoding UTF-8"}, nullptr},
      {std::string("ab\0", 3), "UTF-8", {"I Using character encoding UTF-8"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.encoding << " on " << c.bytes.size() << " bytes");
    const Applied applied = applyTo(c.bytes, c.encoding);
    EXPECT_EQ(applied.error, c.error ? c.error : "");
    std::vector<std::string> expected;
    // line is a copy, so replacing @ with the file's narrow path leaves the case table unchanged.
    for (std::string line : c.log) {
      if (const std::size_t at = line.find('@'); at != std::string::npos)
        line.replace(at, 1, Kavo::toNarrow(applied.path));
      expected.push_back(line);
    }
    EXPECT_EQ(applied.log, expected);
  }
}

// Detection reads the byte order mark without consuming it, so the first line still starts with
// U+FEFF.
TEST_F(TextFileReaderTest, DetectionDoesNotMoveTheReadPosition) {
  const Read r = readAll("\xEF\xBB\xBFline\n", "Autodetect", 2);
  EXPECT_EQ(r.lines, std::vector<std::u16string>{u"\uFEFFline"});
  Kavo::TextFileReader reader;
  ASSERT_TRUE(reader.open(write("abcdef")));
  unsigned char first[4];
  // peekStart copies up to the requested number of leading bytes and returns how many it copied;
  // asking for 4 of 6 gives 4.
  EXPECT_EQ(reader.peekStart(first, 4), 4u);
  EXPECT_EQ(reader.fileSize(), 6u);
  EXPECT_EQ(first[3], 'd');
}

}  // namespace
