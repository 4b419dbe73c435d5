/*
 * Tests the data-file helpers, each called directly with fixed inputs. They resolve a definition's
 * file name against its folder, validate the encoding text, log a file's size and modification
 * time, and recognise comment lines by prefix. Results and exception messages are compared
 * exactly.
 */
#include "input/DataFile.h"

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/CaptureLog.h"
#include "support/ScratchFolder.h"

using namespace Kavo;

namespace {

// A relative name is appended after one slash and left unnormalised, so ".." stays. An absolute
// name replaces the folder. An empty folder leaves the name alone, a root folder gives no doubled
// slash, and UTF-8 names come out as UTF-16.
TEST(DataFile, PathResolvesAgainstDefinitionFolder) {
  EXPECT_EQ(dataFilePath(u"/data/defs", "addr.txt"), u"/data/defs/addr.txt");
  EXPECT_EQ(dataFilePath(u"/data/defs", "sub/addr.txt"), u"/data/defs/sub/addr.txt");
  EXPECT_EQ(dataFilePath(u"/data/defs", "../addr.txt"), u"/data/defs/../addr.txt");
  EXPECT_EQ(dataFilePath(u"/data/defs", "/abs/addr.txt"), u"/abs/addr.txt");
  EXPECT_EQ(dataFilePath(u"", "addr.txt"), u"addr.txt");
  EXPECT_EQ(dataFilePath(u"/", "addr.txt"), u"/addr.txt");
  EXPECT_EQ(dataFilePath(u"/d", "stra\xc3\x9f" "e.txt"), u"/d/stra\u00dfe.txt");
  // Definitions written on Windows separate folders with backslashes.
  EXPECT_EQ(dataFilePath(u"/data/defs", "sub\\addr.txt"), u"/data/defs/sub/addr.txt");
  EXPECT_EQ(dataFilePath(u"/data/defs", "..\\x\\addr.txt"), u"/data/defs/../x/addr.txt");
  EXPECT_EQ(dataFilePath(u"/data/defs", "\\abs\\addr.txt"), u"/abs/addr.txt");
}

// Encoding names are matched case-sensitively and an empty name is refused. The error quotes the
// bad text and names the element's tag and file name.
TEST(DataFile, EncodingTextIsCheckedWithTheElementNamed) {
  DataFileElement element;
  element.tag = u"DelimitedAddressFile";
  element.fileName = "us.csv";
  for (const char* good : {"Windows-1252", "UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE", "Autodetect"}) {
    element.charEncoding = good;
    EXPECT_NO_THROW(checkCharEncodingText(element)) << good;
  }
  for (const char* bad : {"UTF8", "utf-8", "autodetect", ""}) {
    element.charEncoding = bad;
    try {
      checkCharEncodingText(element);
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid character encoding type string \"" + std::string(bad) +
                                           "\" in DelimitedAddressFile us.csv (use Windows-1252, UTF-8, UTF-16LE, "
                                           "UTF-16BE or Autodetect)");
    }
  }
}

// Sizes are whole kB of 1024 bytes: 1023 bytes shows as "<1 kB", 1024 as 1 kB, and 1570816 / 1024
// gives 1534 kB.
TEST(DataFile, FileReport) {
  KavoTest::ScratchFolder dir;
  struct Case {
    size_t size;
    const char* text;
  } cases[] = {
      {0, "I File size <1 kB, last modified on 07/04/2023 at 14:02 UTC"},
      {1023, "I File size <1 kB, last modified on 07/04/2023 at 14:02 UTC"},
      {1024, "I File size 1 kB, last modified on 07/04/2023 at 14:02 UTC"},
      {1570816, "I File size 1534 kB, last modified on 07/04/2023 at 14:02 UTC"},
  };
  for (const Case& c : cases) {
    const std::u16string path = dir.write("f.txt", std::string(c.size, 'x'));
    struct utimbuf times {};
    times.actime = times.modtime = 1688479320;  // 2023-07-04 14:02:00 UTC
    // utime sets the modification time that the report prints, so each case expects the same
    // timestamp.
    ASSERT_EQ(utime((dir.path() / "f.txt").c_str(), &times), 0);
    KavoTest::CaptureLog cap;
    logFileReport(cap.log, path);
    ASSERT_EQ(cap.messages().size(), 1u);
    EXPECT_EQ(cap.messages()[0], c.text);
  }
  KavoTest::CaptureLog cap;
  try {
    // A missing file is thrown as a runtime_error instead of being logged.
    logFileReport(cap.log, dir.wide() + u"/missing.txt");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "File does not exist");
  }
}

// The prefix must start the line exactly, so a leading space stops the match. A line shorter than
// the prefix is not a comment, and an empty prefix matches nothing.
TEST(DataFile, CommentLines) {
  EXPECT_TRUE(isCommentLine(u";;x", u";;"));
  EXPECT_TRUE(isCommentLine(u";;", u";;"));
  EXPECT_FALSE(isCommentLine(u";", u";;"));
  EXPECT_FALSE(isCommentLine(u" ;;", u";;"));
  EXPECT_FALSE(isCommentLine(u"anything", u""));
  // Any prefix is compared as written, so a "?" line is data under a prefix "？" (U+FF1F).
  EXPECT_TRUE(isCommentLine(u"\uff1fnote", u"\uff1f"));
  EXPECT_FALSE(isCommentLine(u"?note", u"\uff1f"));
}

}  // namespace
