#include "input/AliasFileLoader.h"

#include <gtest/gtest.h>

#include "output/ValidatingDbCreator.h"
#include "support/CaptureLog.h"
#include "support/RecordingDbCreator.h"
#include "support/TempFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;
using KavoTest::RecordingDbCreator;

namespace {

std::string utf16le(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

struct AliasRun {
  bool ok;
  std::vector<std::string> aliases, calls, log;
};

// Reads bytes as an alias file of field STREET with a delimited ("=", list ";") or a fixed-width
// reader (canonical 1-6, aliases 7-20).
AliasRun readAliases(const std::string& bytes, bool fixed, std::int32_t limit = -1,
                     std::set<std::u16string> known = {}, const std::string& encoding = "UTF-8") {
  KavoTest::TempFolder dir;
  RecordingDbCreator sink;
  sink.knownCanonicals = std::move(known);
  FieldPtr street = sink.createField("STREET", false, 0, true, false, false, false, false, {});
  sink.calls.clear();
  AliasLineReaderPtr reader;
  if (fixed)
    reader = std::make_shared<FixedAliasLineReader>(street, ';', 1, 6, 7, 20);
  else
    reader = std::make_shared<DelimitedAliasLineReader>(street, ';', '=');
  CaptureLog cap;
  const bool ok = readAliasFile(cap.log, dir.write("alias.txt", bytes), u"#", encoding, fixed, reader.get(), street,
                                limit, sink);
  std::vector<std::string> log = cap.messages();
  log.erase(log.begin());  // the encoding line
  return {ok, sink.aliases, sink.calls, log};
}

TEST(AliasFileReader, DelimitedMainPath) {
  AliasRun run = readAliases("\xEF\xBB\xBF" "Main St = Main Street;Mn St\r\n\n  # comment\n\tElm St=Elm\t\n", false);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.aliases, (std::vector<std::string>{"STREET:MAIN ST=MAIN STREET|MN ST", "STREET:ELM ST=ELM"}));
  EXPECT_EQ(run.calls, (std::vector<std::string>{"begin STREET", "end STREET"}));
  EXPECT_EQ(run.log, (std::vector<std::string>{"I Read 2 alias records from 4 lines"}));
}

TEST(AliasFileReader, FixedWidthKeepsWhitespaceButDropsByteOrderMark) {
  AliasRun run = readAliases(utf16le(u"\uFEFFmain  mn;main st\r\n  elm elm st\n"), true, -1, {}, "Autodetect");
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.aliases, (std::vector<std::string>{"STREET:MAIN=MN|MAIN ST", "STREET:ELM=ELM ST"}));
}

TEST(AliasFileReader, RejectedAndBadLines) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t limit;
    bool ok;
    std::vector<std::string> log;
  } cases[] = {
      {"rejected canonical values still count", "Pine=P\nOak=O\n", -1, true,
       {"W Aliases on line 1 ignored: \"PINE\" does not exist as value for field STREET",
        "W Aliases on line 2 ignored: \"OAK\" does not exist as value for field STREET",
        "I Read 2 alias records from 2 lines"}},
      {"the limit counts rejected lines", "Pine=P\nMain=M\nElm=E\n", 2, true,
       {"W Aliases on line 1 ignored: \"PINE\" does not exist as value for field STREET",
        "I Read 2 alias records from 2 lines"}},
      {"bad lines", "Main=a=b\nMain;x\n=x\nMain=;;\nMain=M\x01\nMain=M\n", -1, true,
       {"W Line 1 ignored: Alias line must have exactly one table delimiter",
        "W Line 2 ignored: Alias line must have exactly one table delimiter",
        "W Line 3 ignored: Canonical value cannot be empty", "W Line 4 ignored: Alias list cannot be empty",
        "W Line 5 ignored: Alias definition contains unprintable character 0x0001",
        "I Read 1 alias records from 6 lines"}},
      {"one bad line", "Main\n", -1, false,
       {"W Line 1 ignored: Alias line must have exactly one table delimiter",
        "E No alias records were read from 1 line"}},
      {"empty file", "", -1, false, {"E No alias records were read from 0 lines"}},
      {"decoding error", "Main=M\n\xFF\n", -1, false, {"E Fatal error reading line 2: Invalid UTF-8 sequence"}},
  };
  for (const Case& c : cases) {
    AliasRun run = readAliases(c.bytes, false, c.limit, {u"MAIN", u"ELM"});
    EXPECT_EQ(run.ok, c.ok) << c.name;
    EXPECT_EQ(run.log, c.log) << c.name;
  }
  AliasRun failed = readAliases("Main=M\n\xFF\n", false);
  EXPECT_EQ(failed.calls, std::vector<std::string>{"begin STREET"});  // no end after a read error
  AliasRun first = readAliases("\xFF\n", false);
  EXPECT_EQ(first.log, std::vector<std::string>{"E Fatal error reading first line: Invalid UTF-8 sequence"});
  EXPECT_TRUE(first.calls.empty());
}

TEST(AliasFileReader, StatisticsCountAcceptedAliasesOnly) {
  KavoTest::TempFolder dir;
  ValidatingDbCreator validating;
  FieldPtr street = validating.createField("STREET", false, 0, true, false, false, false, false, {});
  DelimitedAliasLineReader reader(street, 0, '|');
  CaptureLog cap;
  ASSERT_TRUE(readAliasFile(cap.log, dir.write("a.txt", "Main|Main Street Long\n"), u"", "UTF-8", false, &reader,
                            street, -1, validating));
  EXPECT_EQ(street->maxWords(), 3u);

  RecordingDbCreator rejecting;
  rejecting.knownCanonicals = {u"NONE"};
  FieldPtr city = rejecting.createField("CITY", false, 0, true, false, false, false, false, {});
  DelimitedAliasLineReader cityReader(city, 0, '|');
  ASSERT_TRUE(readAliasFile(cap.log, dir.write("b.txt", "Paris|Paname\n"), u"", "UTF-8", false, &cityReader, city,
                            -1, rejecting));
  EXPECT_EQ(city->maxLength(), 0u);
}

TEST(AliasFileReader, FailuresBeforeReading) {
  KavoTest::TempFolder dir;
  RecordingDbCreator sink;
  FieldPtr street = sink.createField("STREET", false, 0, true, false, false, false, false, {});
  DelimitedAliasLineReader reader(street, 0, '|');
  CaptureLog cap;
  EXPECT_FALSE(readAliasFile(cap.log, dir.write("a.txt", "a|b\n"), u"", "UTF-8", false, nullptr, street, -1, sink));
  EXPECT_FALSE(readAliasFile(cap.log, dir.wide() + u"/none.txt", u"", "UTF-8", false, &reader, street, -1, sink));
  EXPECT_EQ(cap.messages(), (std::vector<std::string>{"E Alias field not defined",
                                                      "E Cannot open " + toNarrow(dir.wide()) + "/none.txt"}));
  EXPECT_THROW(readAliasFile(cap.log, dir.write("a.txt", "a|b\n"), u"", "UTF-32LE", false, &reader, street, -1, sink),
               std::logic_error);
}

}  // namespace
