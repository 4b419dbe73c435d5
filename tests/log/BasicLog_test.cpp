/*
 * Tests the log front end and the line objects it hands out. A line from CreateLogLine collects
 * inserted values and is written as one whole line, with a prefix and a CRLF ending, when the line
 * object goes away. Whether a line is enabled depends on the front end's own level, or on the
 * shared master's threshold while that level is kFollowMaster. CaptureLog supplies a master with a
 * capturing stream, and its messages() gives each written line as its level letter and text.
 * formatLinePrefix lays out the prefix, and the master picks streams by the output kind a line
 * asks for.
 */
#include "log/BasicLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "log/DefaultFormatter.h"
#include "platform/Text.h"
#include "support/CaptureLog.h"

using namespace Kavo;
using KavoTest::CaptureLog;

TEST(LogLine, ThresholdAndLevels) {
  CaptureLog cap;
  // Each temporary line is written at the end of its statement, and the default threshold lets
  // Always, Error, Warning and Info through.
  cap.log.CreateLogLine(LogLevel::Always) << "a";
  cap.log.CreateLogLine(LogLevel::Error) << "e";
  cap.log.CreateLogLine(LogLevel::Warning) << "w";
  cap.log.CreateLogLine(LogLevel::Info) << "i";
  {
    // A disabled line still takes insertions but writes nothing when it leaves the block.
    auto line = cap.log.CreateLogLine(LogLevel::Debug);
    EXPECT_FALSE(line.enabled());
    line << "d";
  }
  EXPECT_EQ(cap.messages(), (std::vector<std::string>{"A a", "E e", "W w", "I i"}));

  // A new front end follows later changes of the master's threshold; its own level overrides
  // the master's until it is set back to kFollowMaster.
  cap.master->SetLevel(7);
  // Raising the master to 7 lets a Debug line through; the int and the char16_t are appended as
  // text, giving "d12!".
  cap.log.CreateLogLine(LogLevel::Debug) << "d" << 12 << u'!';
  EXPECT_EQ(cap.messages().back(), "D d12!");
  // The front end's own Error level now hides Warning, even though the master allows Debug.
  cap.log.SetLevel(LogLevel::Error);
  cap.log.CreateLogLine(LogLevel::Warning) << "hidden";
  EXPECT_EQ(cap.messages().back(), "D d12!");
  cap.log.SetLevel(Vessiklog::kFollowMaster);
  cap.log.CreateLogLine(LogLevel::Warning) << "shown";
  EXPECT_EQ(cap.messages().back(), "W shown");
  // Back on kFollowMaster, the front end sees this later change of the master at once.
  cap.master->SetLevel(LogLevel::Error);
  cap.log.CreateLogLine(LogLevel::Warning) << "hidden again";
  EXPECT_EQ(cap.messages().back(), "W shown");
}

TEST(LogLine, InsertionsAndLineEnd) {
  CaptureLog cap;
  // Wide and narrow strings both end up as the same é in the stored UTF-16 line; with a 32-bit
  // unsigned, -7u is 2^32 - 7 = 4294967289.
  cap.log.CreateLogLine(LogLevel::Info) << u"wide \u00e9 " << std::string("narrow \xc3\xa9 ") << 42 << " " << -7u
                                        << std::u16string(u" x");
  ASSERT_EQ(cap.stream->lines.size(), 1u);
  const std::u16string& line = cap.stream->lines[0];
  // Stored lines keep their CRLF ending, which messages() leaves out.
  EXPECT_EQ(line.substr(line.size() - 2), u"\r\n");
  EXPECT_EQ(cap.messages()[0], "I wide \xc3\xa9 narrow \xc3\xa9 42 4294967289 x");
}

TEST(LogLine, EmptyMasterRefused) {
  try {
    // A null master makes the Log constructor throw std::invalid_argument; FAIL only runs if it
    // did not.
    Log log(nullptr, u"X");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid MasterLog passed to basic_log");
  }
}

TEST(DefaultFormatter, PrefixLayout) {
  // 9 March 2024 14:03:07.045 local time.
  std::tm t{};
  t.tm_year = 124;
  t.tm_mon = 2;
  t.tm_mday = 9;
  t.tm_hour = 14;
  t.tm_min = 3;
  t.tm_sec = 7;
  t.tm_isdst = -1;
  // mktime reads the fields as local time, so the prefix shows the same clock time in any time
  // zone; tm_isdst -1 lets mktime work out daylight saving.
  long long millis = static_cast<long long>(std::mktime(&t)) * 1000 + 45;
  // Layout: month/day/year, the time with milliseconds, the thread id in lowercase hex padded to
  // at least five digits (0x1a2c gives "01a2c"), the level letter in brackets, then the name
  // left-aligned in 16 columns and a space.
  EXPECT_EQ(toNarrow(Vessiklog::formatLinePrefix(LogLevel::Info, u"KAVO", 0x1a2c, millis)),
            "03/09/24 14:03:07.045 01a2c [I] KAVO             ");
  // An empty name prints as "*", and a six-digit id is kept whole.
  EXPECT_EQ(toNarrow(Vessiklog::formatLinePrefix(LogLevel::Warning, u"", 0x123456, millis)),
            "03/09/24 14:03:07.045 123456 [W] *                ");
  // A numeric level 9 prints as D, and a 19-character name overflows its column with one space
  // after it.
  EXPECT_EQ(toNarrow(Vessiklog::formatLinePrefix(9, u"ABCDEFGHIJKLMNOPQRS", 1, millis)),
            "03/09/24 14:03:07.045 00001 [D] ABCDEFGHIJKLMNOPQRS ");
}

TEST(LogLine, LinesOfTwoThreadsDoNotMix) {
  CaptureLog cap;
  {
    // The main thread's line stays open while the other thread writes a whole line, so the
    // captured order is the order in which lines finish, not the order in which they start.
    auto mainLine = cap.log.CreateLogLine(LogLevel::Info);
    mainLine << "main part one ";
    std::thread([&] { cap.log.CreateLogLine(LogLevel::Info) << "from thread"; }).join();
    mainLine << "part two";
  }
  auto msgs = cap.messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0], "I from thread");
  EXPECT_EQ(msgs[1], "I main part one part two");
  std::string threadLine = toNarrow(cap.stream->lines[0]);
  std::string mainLine = toNarrow(cap.stream->lines[1]);
  // The prefix up to the thread id is 22 characters (8 for the date, a space, 12 for the time, a
  // space), so these six characters hold each line's thread id.
  EXPECT_NE(threadLine.substr(22, 6), mainLine.substr(22, 6));
  // "KAVO" plus 13 spaces fills the 17 columns before the text.
  EXPECT_TRUE(std::regex_search(mainLine, std::regex("^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} [0-9a-f]{5,} \\[I\\] KAVO {13}")));
}

TEST(LogLine, OutputsChooseTheStreams) {
  // A console-kind stream, a file-kind stream and one that takes every line.
  auto master = std::make_shared<MasterLog>();
  auto console = std::make_shared<KavoTest::CaptureStream>();
  auto file = std::make_shared<KavoTest::CaptureStream>();
  auto every = std::make_shared<KavoTest::CaptureStream>();
  // The third argument sets the output kind a stream takes; a stream added without one takes every
  // line.
  master->AddStream(console, {}, Vessiklog::kConsoleOutput);
  master->AddStream(file, {}, Vessiklog::kFileOutput);
  master->AddStream(every);
  Log log(master, u"KAVO");
  // With no output kind given, the line goes to both kind-bound streams.
  log.CreateLogLine(LogLevel::Warning) << "both";
  log.CreateLogLine(LogLevel::Warning, Vessiklog::kFileOutput) << "file only";
  log.CreateLogLine(LogLevel::Info, Vessiklog::kConsoleOutput) << "console only";
  {
    // A moved line keeps its outputs.
    auto line = log.CreateLogLine(LogLevel::Info, Vessiklog::kFileOutput);
    auto moved = std::move(line);
    moved << "moved";
  }
  auto texts = [](const KavoTest::CaptureStream& s) {
    std::vector<std::string> out;
    for (const auto& l : s.lines) {
      std::string n = toNarrow(l);
      // " KAVO" and its 13 padding spaces are 18 characters before the text; subtracting 20 drops
      // those 18 and the closing CRLF.
      out.push_back(n.substr(n.find(" KAVO") + 18, n.size() - n.find(" KAVO") - 20));
    }
    return out;
  };
  EXPECT_EQ(texts(*console), (std::vector<std::string>{"both", "console only"}));
  EXPECT_EQ(texts(*file), (std::vector<std::string>{"both", "file only", "moved"}));
  EXPECT_EQ(texts(*every), (std::vector<std::string>{"both", "file only", "console only", "moved"}));
}
