// The line loop shared by the loaders: preparing, counting and skipping lines, read errors, the
// record limit, the progress text and the closing line.
#include "input/DataFileLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "support/CaptureLog.h"
#include "support/ScratchFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;

namespace {

// lineNumber is read after the loop ends. It is the last line the loop looked at, which can differ
// from the last line handed out.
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
  // The limit counts countRecord calls. readAll counts every line handed out, so here the limit
  // caps the number of lines returned.
  DataFileLines lines(cap.log, form, comment, limit);
  LoopRun run;
  run.opened = lines.open(dir.write("data.txt", bytes), "UTF-8");
  if (run.opened) {
    // next returns false both at end of file and after a read error. failed() tells the two apart
    // once the loop is over.
    for (std::u16string_view line; lines.next(line);) {
      run.lines.push_back(std::to_string(lines.lineNumber()) + ":" + toNarrow(line));
      lines.countRecord();
    }
  }
  run.failed = lines.failed();
  run.lineNumber = lines.lineNumber();
  run.log = cap.messages();
  // The encoding line is dropped only when it is the first message. A run whose open failed keeps
  // its error message in log[0].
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
  // The loop counts every physical line, skipped ones included, so each form ends on line number
  // 7. No form logs anything besides the encoding line.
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
  // An invalid byte in the first line makes open itself fail. failed() is then true, no line is
  // handed out, and the error names the first line rather than a number.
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
  // A missing file is a logged error, not an exception. open returns false, and the message
  // carries the full path.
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
  // lineNumber 0 shows that not even the first line was opened for reading under a zero limit.
  EXPECT_EQ(run.lineNumber, 0u);
}

// logSummary returns whether any record was counted. With no records its message is an error. The
// line count includes comment lines, and "line" is singular only for exactly one.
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
  // The lines are 20,001 comment lines, so progress counts every line read, comments included.
  for (int i = 0; i < 20001; ++i) bytes += "#\n";
  testing::internal::CaptureStdout();
  const LoopRun run = readAll(bytes, LineForm::kWord);
  // Progress is written to stdout at each multiple of 10,000 lines, ending in a tab and a carriage
  // return. The one line past 20,000 adds nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "...10k lines read...\t\r...20k lines read...\t\r");
  EXPECT_EQ(run.lineNumber, 20001u);
}

// Collects what the loop reports.
struct Recorder : IgnoredLineReporter {
  // Keeps each report as "number|field|reason" so the test can compare the line number, the field
  // and the reason separately.
  void lineIgnored(std::uint32_t lineNumber, std::string_view field, std::string_view reason) override {
    seen.push_back(std::to_string(lineNumber) + "|" + std::string(field) + "|" + std::string(reason));
  }
  Lines seen;
};

TEST(DataFileLines, IgnoredLinesGoToTheReporter) {
  KavoTest::ScratchFolder dir;
  const std::u16string path = dir.write("a.txt", "a\n\nb\nc\n");
  // Without a reporter the loop logs each ignored line as a warning. With the Recorder every
  // report goes to it and the log keeps only the encoding line.
  for (bool own : {false, true}) {
    CaptureLog cap;
    Recorder recorder;
    DataFileLines lines(cap.log, LineForm::kTrimmed, u"", -1, own ? &recorder : nullptr);
    ASSERT_TRUE(lines.open(path, "UTF-8"));
    std::u16string_view line;
    ASSERT_TRUE(lines.next(line));
    // An empty field name gives a warning without the "Cannot read ... - " part.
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

// Reads the lines of a UTF-8 file; a line that starts with "!" is ignored with the rest of the
// line as reason (after "F:" as field F's reason), a line that starts with "?" has its aliases
// ignored; the others are records. Returns the log after the encoding line.
Lines ignoreMarked(const std::string& bytes, ReasonHint hint = nullptr, bool closeFile = true) {
  KavoTest::ScratchFolder dir;
  CaptureLog cap;
  {
    DataFileLines lines(cap.log, LineForm::kTrimmed, u"#", -1);
    EXPECT_TRUE(lines.open(dir.write("data.txt", bytes), "UTF-8"));
    lines.setReasonHint(hint);
    for (std::u16string_view line; lines.next(line);) {
      const std::string text = toNarrow(line);
      // Trimmed lines are never empty here, since empty ones are skipped, so text[0] is always a
      // real character.
      if (text[0] == '!') {
        const std::size_t colon = text.find(':');
        // Without a colon, everything after "!" is the reason and no field is named. With a colon,
        // the text between "!" and the colon is the field.
        if (colon == std::string::npos)
          lines.reportIgnored({}, text.substr(1));
        else
          lines.reportIgnored(text.substr(1, colon - 1), text.substr(colon + 1));
        continue;
      }
      lines.countRecord();
      // A "?" line still counts as a record. Only its aliases are reported, and they are tallied
      // under their own summary line.
      if (text[0] == '?') lines.reportAliasesIgnored(u"X", "CITY");
    }
    if (closeFile) lines.logSummary("records");
  }  // without the closing line, the loop writes the notes when it is destroyed
  Lines log = cap.messages();
  // The first message is always the encoding line, so it is removed without checking.
  log.erase(log.begin());
  // Per-line warnings and the console notice are removed, leaving the summary, the tallies and the
  // more-than-half note. The folder path and its following separator become "@", so expected texts
  // need not know the scratch path.
  std::erase_if(log, [&](std::string& m) {
    if (const std::size_t at = m.find(dir.path().string()); at != std::string::npos)
      m.replace(at, dir.path().string().size() + 1, "@");
    return m.rfind("W Line ", 0) == 0 || m.rfind("W Aliases on line ", 0) == 0 ||
           m.rfind("W More ignored lines", 0) == 0;
  });
  return log;
}

// Gives a hint only for the reason "short". The empty view returned otherwise means no hint is
// added.
std::string_view fakeHint(std::string_view reason) { return reason == "short" ? " - try longer lines" : ""; }

TEST(DataFileLines, IgnoredLinesAreSummedUpByReason) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines log;
    ReasonHint hint = nullptr;
    bool closeFile = true;
  } cases[] = {
      {"none ignored", "a\nb\n", {"I Read 2 records from 2 lines"}},
      {"mixed reasons in order of first appearance, the field apart",
       "a\n!bad\n#c\n!F:bad\n!bad\nb\nc\n!other\n?d\n?e\nf\ng\nh\n",
       {"I Read 8 records from 13 lines", "W 2 lines ignored: bad (first: line 2)",
        "W 1 line ignored: Cannot read F - bad (first: line 4)", "W 1 line ignored: other (first: line 8)",
        "W 2 lines' aliases ignored: canonical value does not exist as value for field CITY (first: line 9)"}},
      {"exactly half is not more than half", "a\n!x\n",
       {"I Read 1 records from 2 lines", "W 1 line ignored: x (first: line 2)"}},
      {"more than half, blank and comment lines not counted", "a\n\n#\n!x\n?b\n",
       {"I Read 2 records from 5 lines", "W 1 line ignored: x (first: line 4)",
        "W 1 line's aliases ignored: canonical value does not exist as value for field CITY (first: line 5)",
        "W More than half of the data lines of @data.txt were ignored (2 of 3)"}},
      {"the hint goes with its reason only", "!short\n!F:short\n!long\na\na\na\n",
       {"I Read 3 records from 6 lines", "W 1 line ignored: short - try longer lines (first: line 1)",
        "W 1 line ignored: Cannot read F - short - try longer lines (first: line 2)",
        "W 1 line ignored: long (first: line 3)"},
       &fakeHint},
      {"notes come when the loop ends without closing line", "!x\n",
       {"W 1 line ignored: x (first: line 1)", "W More than half of the data lines of @data.txt were ignored (1 of 1)"},
       nullptr, false},
  };
  // In the more-than-half case, the data lines are "a", "!x" and "?b", since blank and comment
  // lines do not count. A line with ignored aliases counts toward the ignored share, so 2 of 3 is
  // over half, while 1 of 2 is not.
  for (const Case& c : cases) EXPECT_EQ(ignoreMarked(c.bytes, c.hint, c.closeFile), c.log) << c.name;

  // Thousands separators, and reasons past the limit counted together.
  std::string many;
  // The repeated reason takes one tally slot, and the kMaxReasons + 2 distinct reasons fill the
  // rest. The last three distinct reasons share the "other reasons" line, whose first line is
  // 1266. No record is counted, so the summary is an error.
  for (int i = 0; i < 1234; ++i) many += "!same\n";
  for (std::size_t i = 0; i < IgnoredLineTally::kMaxReasons + 2; ++i) many += "!reason " + std::to_string(i) + "\n";
  const Lines log = ignoreMarked(many);
  ASSERT_EQ(log.size(), IgnoredLineTally::kMaxReasons + 3);
  EXPECT_EQ(log[0], "E No records were read from 1268 lines");
  EXPECT_EQ(log[1], "W 1,234 lines ignored: same (first: line 1)");
  EXPECT_EQ(log[log.size() - 2], "W 3 lines ignored for other reasons (first: line 1266)");
  EXPECT_EQ(log.back(), "W More than half of the data lines of @data.txt were ignored (1,268 of 1,268)");
}

TEST(DataFileLines, NotesFollowAReadError) {
  KavoTest::ScratchFolder dir;
  CaptureLog cap;
  DataFileLines lines(cap.log, LineForm::kTrimmed, u"#", -1);
  ASSERT_TRUE(lines.open(dir.write("data.txt", "a\nb\n\xC0\n"), "UTF-8"));
  std::u16string_view line;
  ASSERT_TRUE(lines.next(line));
  lines.reportIgnored("F", "bad");
  ASSERT_TRUE(lines.next(line));
  // The third line fails to read, so next returns false. The tally of the earlier ignored line is
  // still written, after the fatal error.
  EXPECT_FALSE(lines.next(line));
  const Lines log = cap.messages();
  EXPECT_EQ(Lines(log.end() - 2, log.end()),
            (Lines{"E Fatal error reading line 3: Invalid UTF-8 sequence",
                   "W 1 line ignored: Cannot read F - bad (first: line 1)"}));
}

TEST(DataFileLines, ConsoleShowsTheFirstHundredIgnoredLinesAndWarnings) {
  KavoTest::ScratchFolder dir;
  auto master = std::make_shared<MasterLog>();
  auto console = std::make_shared<KavoTest::CaptureStream>();
  auto file = std::make_shared<KavoTest::CaptureStream>();
  master->AddStream(console, {}, Vessiklog::kConsoleOutput);
  master->AddStream(file, {}, Vessiklog::kFileOutput);
  Log log(master, u"KAVO");
  std::string bytes;
  for (int i = 0; i < 150; ++i) bytes += i % 3 == 0 ? "b\n" : i % 3 == 1 ? "a\n" : "c\n";
  for (int run = 0; run < 2; ++run) {  // the count starts again with every file
    console->lines.clear();
    file->lines.clear();
    DataFileLines lines(log, LineForm::kTrimmed, u"#", -1);
    ASSERT_TRUE(lines.open(dir.write("data.txt", bytes), "UTF-8"));
    for (std::u16string_view line; lines.next(line);) {
      if (line == u"b")
        lines.reportAliasesIgnored(u"B", "CITY");
      else if (line == u"a")
        lines.reportIgnored("F", "bad");
      else
        lines.reportLineWarning("odd columns");
    }
    lines.logSummary("records");
    auto count = [](const KavoTest::CaptureStream& s, std::string_view text) {
      return std::count_if(s.lines.begin(), s.lines.end(),
                           [&](const std::u16string& l) { return toNarrow(l).find(text) != std::string::npos; });
    };
    auto perLine = [&](const KavoTest::CaptureStream& s) {
      return count(s, "KAVO             Line ") + count(s, "KAVO             Aliases on line ");
    };
    // The file stream gets all 150 per-line messages. The console stops at 100 and shows the
    // notice once.
    EXPECT_EQ(perLine(*console), 100);
    EXPECT_EQ(perLine(*file), 150);
    EXPECT_EQ(count(*console, "More ignored lines and line warnings of this file are written to the log file only"), 1);
    EXPECT_EQ(count(*file, "More ignored lines"), 0);
    // The notice comes after the hundredth line (after the encoding line) and before the summary
    // (one line per reason).
    ASSERT_EQ(console->lines.size(), 1 + 100 + 1 + 1 + 3 + 1u);  // ... and the more-than-half line
    EXPECT_NE(toNarrow(console->lines[100]).find("Aliases on line 100 ignored"), std::string::npos);
    EXPECT_NE(toNarrow(console->lines[101]).find("More ignored lines"), std::string::npos);
    // Index 102 is the summary, an error here since no record is counted. The tallies follow in
    // order of first appearance: aliases at 103, the ignored F lines at 104 and the warnings at
    // 105.
    EXPECT_NE(toNarrow(console->lines[103]).find("W] KAVO             50 lines' aliases ignored"), std::string::npos);
    EXPECT_NE(toNarrow(console->lines[105]).find("W] KAVO             50 lines read with a warning: odd columns "
                                                 "(first: line 3)"),
              std::string::npos);
  }
}

TEST(DataFileLines, Windows1252FileThatLooksLikeUtf8) {
  KavoTest::ScratchFolder dir;
  const std::string utf8 = "Kyoto|\xE4\xBA\xAC\xE9\x83\xBD\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* encoding;
    std::int32_t limit;
    bool warned;
  } cases[] = {
      {"detected", utf8 + "Paris\n", "Autodetect", -1, true},
      {"declared", utf8, "Windows-1252", -1, true},
      {"stopped by the record limit", utf8 + "a\nb\n", "Windows-1252", 1, true},
      {"real Windows-1252 after UTF-8", utf8 + "a\n\xE9t\xE9\n", "Windows-1252", -1, false},
      {"only Windows-1252", "Caf\xE9 Ren\xE9\n", "Autodetect", -1, false},
      {"read as UTF-8", utf8, "UTF-8", -1, false},
      // Decoding stops at 0x9D, which continues a valid sequence: the file fails, and the warning
      // says why.
      {"stopped by an undefined byte", "Tokyo|\xE6\x9D\xB1\n", "Windows-1252", -1, true},
  };
  // A later line that is not valid UTF-8 cancels the warning. Lines left unread because of the
  // record limit do not cancel it, and a file read as UTF-8 gets no warning.
  for (const Case& c : cases) {
    CaptureLog cap;
    const std::u16string path = dir.write("data.txt", c.bytes);
    {
      DataFileLines lines(cap.log, LineForm::kTrimmed, u"#", c.limit);
      if (lines.open(path, c.encoding)) {
        for (std::u16string_view line; lines.next(line);) lines.countRecord();
        // After a read error logSummary is skipped. In the undefined-byte case the warning
        // therefore comes from the loop itself and must still be the last message.
        if (!lines.failed()) lines.logSummary("records");
      }
    }
    const std::string warning = "W " + toNarrow(path) +
                                " looks like UTF-8 without a byte-order mark but was read as Windows-1252: set "
                                "charEncoding=\"UTF-8\" if its non-ASCII characters are wrong";
    const Lines log = cap.messages();
    EXPECT_EQ(log.back() == warning, c.warned) << c.name << ": " << log.back();
    EXPECT_EQ(std::count(log.begin(), log.end(), warning), c.warned ? 1 : 0) << c.name;
  }
}

}  // namespace
