// The line loop shared by the loaders: preparing, counting and skipping lines, read errors, the
// record limit, the progress text and the closing line.
#include "input/DataFileLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"
#include "support/CaptureLog.h"
#include "support/ScratchFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;

namespace {

struct LoopRun {
  bool opened = false, failed = false;
  std::vector<std::string> lines;  // "N:text" for every line handed out
  std::vector<std::string> log;    // without the encoding line
  std::uint32_t lineNumber = 0;
};

// Reads bytes (UTF-8) with the loop, counting every line handed out as a record.
LoopRun readAll(const std::string& bytes, LineForm form, std::u16string_view comment = u"#", std::int32_t limit = -1) {
  KavoTest::ScratchFolder dir;
  CaptureLog cap;
  DataFileLines lines(cap.log, form, comment, limit);
  LoopRun run;
  run.opened = lines.open(dir.write("data.txt", bytes), "UTF-8");
  if (run.opened) {
    for (std::u16string_view line; lines.next(line);) {
      run.lines.push_back(std::to_string(lines.lineNumber()) + ":" + toNarrow(line));
      lines.countRecord();
    }
  }
  run.failed = lines.failed();
  run.lineNumber = lines.lineNumber();
  run.log = cap.messages();
  if (!run.log.empty() && run.log[0] == "I Using character encoding UTF-8") run.log.erase(run.log.begin());
  return run;
}

using Lines = std::vector<std::string>;

TEST(DataFileLines, LinesArePreparedCountedAndSkipped) {
  const std::string bytes = "\xEF\xBB\xBF  a  b \n#comment\n\n \t\n  #indented\n\xEF\xBB\xBFz\r\nmain\tSt\n";
  struct Case {
    LineForm form;
    Lines lines;
  } cases[] = {
      // Only the first line loses its byte-order mark; blank-looking lines are data.
      {LineForm::kAsRead,
       {"1:  a  b ", "4: \t", "5:  #indented", "6:\xEF\xBB\xBFz\r", "7:main\tSt"}},
      // Trimming takes the mark as whitespace, blank lines become empty, indented comments show.
      {LineForm::kTrimmed, {"1:a  b", "6:z", "7:main\tSt"}},
      {LineForm::kWord, {"1:A B", "6:Z", "7:MAIN ST"}},
  };
  for (const Case& c : cases) {
    const LoopRun run = readAll(bytes, c.form);
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(run.lines, c.lines) << static_cast<int>(c.form);
    EXPECT_EQ(run.lineNumber, 7u);
    EXPECT_TRUE(run.log.empty());
  }
}

TEST(DataFileLines, CommentPrefix) {
  // Two characters: a line of one is data; no prefix: nothing is a comment.
  EXPECT_EQ(readAll(";;a\n;\n;;\nb", LineForm::kTrimmed, u";;").lines, (Lines{"2:;", "4:b"}));
  EXPECT_EQ(readAll(";;a\n#b", LineForm::kTrimmed, u"").lines, (Lines{"1:;;a", "2:#b"}));
  // Word lines are compared with the prefix after folding.
  EXPECT_EQ(readAll("rem x\nREM y\nz", LineForm::kWord, u"REM").lines, (Lines{"3:Z"}));
}

TEST(DataFileLines, ReadErrorsEndTheFile) {
  LoopRun run = readAll("\xC0" "a\nb\n", LineForm::kTrimmed);
  EXPECT_FALSE(run.opened);
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(run.log, Lines{"E Fatal error reading first line: Invalid UTF-8 sequence"});

  // The line number is that of the line whose reading failed, after comment and blank lines.
  run = readAll("a\n#c\n\nb\xC0\nc\n", LineForm::kTrimmed);
  EXPECT_TRUE(run.opened);
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(run.lines, (Lines{"1:a"}));
  EXPECT_EQ(run.lineNumber, 3u);
  EXPECT_EQ(run.log, Lines{"E Fatal error reading line 4: Invalid UTF-8 sequence"});

  KavoTest::ScratchFolder dir;
  CaptureLog cap;
  DataFileLines lines(cap.log, LineForm::kTrimmed, u"", -1);
  EXPECT_FALSE(lines.open(dir.wide() + u"/none.txt", "UTF-8"));
  EXPECT_EQ(cap.messages(), Lines{"E Cannot open " + dir.path().string() + "/none.txt"});
  // Encoding errors are thrown.
  const std::u16string path = dir.write("a.txt", "abc\n");
  EXPECT_THROW(DataFileLines(cap.log, LineForm::kTrimmed, u"", -1).open(path, "UTF-32LE"), std::logic_error);
}

TEST(DataFileLines, RecordLimit) {
  // Lines before the limit is reached are counted, comment lines too; the rest are not read.
  LoopRun run = readAll("#c\na\n\nb\nc\nd\n", LineForm::kTrimmed, u"#", 2);
  EXPECT_EQ(run.lines, (Lines{"2:a", "4:b"}));
  EXPECT_EQ(run.lineNumber, 4u);
  EXPECT_FALSE(run.failed);
  // The line after the last record is still read, so its read error ends the file.
  run = readAll("a\nb\xC0\n", LineForm::kTrimmed, u"#", 1);
  EXPECT_EQ(run.lines, (Lines{"1:a"}));
  EXPECT_TRUE(run.failed);
  EXPECT_EQ(run.log, Lines{"E Fatal error reading line 2: Invalid UTF-8 sequence"});
  // A limit of 0 reads no line at all.
  run = readAll("a\n", LineForm::kTrimmed, u"#", 0);
  EXPECT_TRUE(run.lines.empty());
  EXPECT_EQ(run.lineNumber, 0u);
}

TEST(DataFileLines, Summary) {
  KavoTest::ScratchFolder dir;
  struct Case {
    std::string bytes;
    bool records;
    const char* text;
  } cases[] = {
      {"a\n#b\nc\n", true, "I Read 2 alias records from 3 lines"},
      {"#a\n", false, "E No alias records were read from 1 line"},
      {"", false, "E No alias records were read from 0 lines"},
      {"#a\n#b\n", false, "E No alias records were read from 2 lines"},
  };
  for (const Case& c : cases) {
    CaptureLog cap;
    DataFileLines lines(cap.log, LineForm::kTrimmed, u"#", -1);
    ASSERT_TRUE(lines.open(dir.write("a.txt", c.bytes), "UTF-8"));
    for (std::u16string_view line; lines.next(line);) lines.countRecord();
    EXPECT_EQ(lines.logSummary("alias records"), c.records);
    EXPECT_EQ(cap.messages().back(), c.text);
  }
}

TEST(DataFileLines, ProgressEveryTenThousandLines) {
  std::string bytes;
  for (int i = 0; i < 20001; ++i) bytes += "#\n";
  testing::internal::CaptureStdout();
  const LoopRun run = readAll(bytes, LineForm::kWord);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "...10k lines read...\t\r...20k lines read...\t\r");
  EXPECT_EQ(run.lineNumber, 20001u);
}

// Collects what the loop reports.
struct Recorder : IgnoredLineReporter {
  void lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) override {
    seen.push_back(std::to_string(lineNumber) + "|" + std::string(field) + "|" + std::string(reason));
  }
  Lines seen;
};

TEST(DataFileLines, IgnoredLinesGoToTheReporter) {
  KavoTest::ScratchFolder dir;
  const std::u16string path = dir.write("a.txt", "a\n\nb\nc\n");
  for (bool own : {false, true}) {
    CaptureLog cap;
    Recorder recorder;
    DataFileLines lines(cap.log, LineForm::kTrimmed, u"", -1, own ? &recorder : nullptr);
    ASSERT_TRUE(lines.open(path, "UTF-8"));
    std::u16string_view line;
    ASSERT_TRUE(lines.next(line));
    lines.reportIgnored({}, "Alias line must have exactly one table delimiter");
    ASSERT_TRUE(lines.next(line));
    lines.reportIgnored("HOUSE", "Range is invalid");
    const Lines logged = {"I Using character encoding UTF-8",
                          "W Line 1 ignored: Alias line must have exactly one table delimiter",
                          "W Line 3 ignored: Cannot read HOUSE - Range is invalid"};
    if (own) {
      EXPECT_EQ(recorder.seen,
                (Lines{"1||Alias line must have exactly one table delimiter", "3|HOUSE|Range is invalid"}));
      EXPECT_EQ(cap.messages(), Lines{logged[0]});
    } else {
      EXPECT_EQ(cap.messages(), logged);
    }
  }
}

}  // namespace
