#include "input/DataFile.h"

#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/CaptureLog.h"
#include "support/ScratchFolder.h"

using namespace Kavo;

namespace {

TEST(DataFile, PathResolvesAgainstDefinitionFolder) {
  EXPECT_EQ(dataFilePath(u"/data/defs", "addr.txt"), u"/data/defs/addr.txt");
  EXPECT_EQ(dataFilePath(u"/data/defs", "sub/addr.txt"), u"/data/defs/sub/addr.txt");
  EXPECT_EQ(dataFilePath(u"/data/defs", "../addr.txt"), u"/data/defs/../addr.txt");
  EXPECT_EQ(dataFilePath(u"/data/defs", "/abs/addr.txt"), u"/abs/addr.txt");
  EXPECT_EQ(dataFilePath(u"", "addr.txt"), u"addr.txt");
  EXPECT_EQ(dataFilePath(u"/", "addr.txt"), u"/addr.txt");
  EXPECT_EQ(dataFilePath(u"/d", "stra\xc3\x9f" "e.txt"), u"/d/stra\u00dfe.txt");
}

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
    ASSERT_EQ(utime((dir.path() / "f.txt").c_str(), &times), 0);
    KavoTest::CaptureLog cap;
    logFileReport(cap.log, path);
    ASSERT_EQ(cap.messages().size(), 1u);
    EXPECT_EQ(cap.messages()[0], c.text);
  }
  KavoTest::CaptureLog cap;
  try {
    logFileReport(cap.log, dir.wide() + u"/missing.txt");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "File does not exist");
  }
}

TEST(DataFile, CommentLinesAndPrefixWidening) {
  EXPECT_TRUE(isCommentLine(u";;x", u";;"));
  EXPECT_TRUE(isCommentLine(u";;", u";;"));
  EXPECT_FALSE(isCommentLine(u";", u";;"));
  EXPECT_FALSE(isCommentLine(u" ;;", u";;"));
  EXPECT_FALSE(isCommentLine(u"anything", u""));
  EXPECT_EQ(widenSingleByte(u"#\u00e9\u20ac"), u"#\u00e9?");
}

}  // namespace
