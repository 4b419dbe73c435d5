/*
 * Exercises readAliasFile and loadAliasFiles. readAliasFile reads one alias file line by line
 * through an AliasLineReader and offers each parsed record to a DbCreator sink. loadAliasFiles
 * drives that reading for the alias file elements of a loaded definition. The tests check the
 * aliases recorded, the order of the sink's calls and the exact log lines. readAliases and
 * loadAliases each set up a recording or validating sink with the needed fields and a CaptureLog,
 * then return the success flag and the captured messages, and readAliases also returns the
 * recorded aliases and calls. Records print as FIELD:CANONICAL=alias|alias, and calls print as
 * short strings such as "begin STREET".
 */
#include "input/AliasFileLoader.h"

#include <gtest/gtest.h>

#include "sinks/ValidatingDbCreator.h"
#include "support/CaptureLog.h"
#include "support/FileNotes.h"
#include "support/RecordingDbCreator.h"
#include "support/ScratchFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;
using KavoTest::RecordingDbCreator;

namespace {

std::string utf16le(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

// Outcome of one readAliases call: the reader's result, the sink's recorded aliases and calls, and
// the captured log without file notes or its first message.
struct AliasRun {
  bool ok;
  std::vector<std::string> aliases, calls, log;
};

// Reads bytes as an alias file of field STREET with a delimited ("=", list ";") or a fixed-width
// reader (canonical 1-6, aliases 7-20).
AliasRun readAliases(const std::string& bytes, bool fixed, std::int32_t limit = -1,
                     std::set<std::u16string> known = {}, const std::string& encoding = "UTF-8") {
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  sink.knownCanonicals = std::move(known);
  FieldPtr street = sink.createField("STREET", {.isQueryField = true});
  // Drops the "field STREET" entry that createField just recorded, so calls holds only what
  // readAliasFile sends; the loader tests below keep such entries.
  sink.calls.clear();
  AliasLineReaderPtr reader;
  if (fixed)
    reader = std::make_shared<FixedAliasLineReader>(street, ';', 1, 6, 7, 20);
  else
    reader = std::make_shared<DelimitedAliasLineReader>(street, ';', '=');
  CaptureLog cap;
  // After the path come the comment prefix "#", the encoding name, the fixed-width flag, the line
  // reader, the field, the record limit (-1 by default, which reads every line in these tests) and
  // the sink.
  const bool ok = readAliasFile(cap.log, dir.write("alias.txt", bytes), u"#", encoding, fixed, reader.get(), street,
                                limit, sink);
  std::vector<std::string> log = KavoTest::withoutFileNotes(cap.messages());
  log.erase(log.begin());  // the encoding line
  return {ok, sink.aliases, sink.calls, log};
}

TEST(AliasFileReader, DelimitedMainPath) {
  // Four lines in all. The UTF-8 byte order mark is skipped and CRLF ends the first line. The
  // blank line and the indented comment count toward the 4 lines but give no record, and the tabs
  // around "Elm St=Elm" are trimmed.
  AliasRun run = readAliases("\xEF\xBB\xBF" "Main St = Main Street;Mn St\r\n\n  # comment\n\tElm St=Elm\t\n", false);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.aliases, (std::vector<std::string>{"STREET:MAIN ST=MAIN STREET|MN ST", "STREET:ELM ST=ELM"}));
  // One begin/end pair brackets the whole file, not each record.
  EXPECT_EQ(run.calls, (std::vector<std::string>{"begin STREET", "end STREET"}));
  EXPECT_EQ(run.log, (std::vector<std::string>{"I Read 2 alias records from 4 lines"}));
}

TEST(AliasFileReader, FixedWidthKeepsWhitespaceButDropsByteOrderMark) {
  // The UTF-16LE bytes are decoded under "Autodetect" and the byte order mark is not counted as
  // column 1. Leading blanks stay: columns 1-6 of the second line are "  elm ", giving ELM, and
  // "elm st" is its alias.
  AliasRun run = readAliases(utf16le(u"\uFEFFmain  mn;main st\r\n  elm elm st\n"), true, -1, {}, "Autodetect");
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.aliases, (std::vector<std::string>{"STREET:MAIN=MN|MAIN ST", "STREET:ELM=ELM ST"}));
}

TEST(AliasFileReader, RejectedAndBadLines) {
  // Every case uses the delimited reader with MAIN and ELM as the only canonical values the sink
  // accepts; log lists every remaining message in order.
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
  // A rejected canonical value still counts as a record and toward the limit. With limit 2, the
  // Pine and Main lines give "Read 2 alias records from 2 lines" and Elm is never read. A file
  // fails only when no record is read or a line cannot be decoded, so five bad lines beside one
  // good one still succeed.
  for (const Case& c : cases) {
    AliasRun run = readAliases(c.bytes, false, c.limit, {u"MAIN", u"ELM"});
    EXPECT_EQ(run.ok, c.ok) << c.name;
    EXPECT_EQ(run.log, c.log) << c.name;
  }
  // Same input as the decoding error case, run again to inspect the sink's calls.
  AliasRun failed = readAliases("Main=M\n\xFF\n", false);
  EXPECT_EQ(failed.calls, std::vector<std::string>{"begin STREET"});  // no end after a read error
  // When the very first line cannot be decoded, the message names "first line" and begin is never
  // sent.
  AliasRun first = readAliases("\xFF\n", false);
  EXPECT_EQ(first.log, std::vector<std::string>{"E Fatal error reading first line: Invalid UTF-8 sequence"});
  EXPECT_TRUE(first.calls.empty());
}

// Only records the sink accepts feed the field's statistics. The validated "MAIN STREET LONG"
// raises maxWords to 3. The CITY record is rejected because PARIS is not among the known canonical
// values, so maxLength stays 0, yet the read still succeeds.
TEST(AliasFileReader, StatisticsCountAcceptedAliasesOnly) {
  KavoTest::ScratchFolder dir;
  ValidatingDbCreator validating;
  FieldPtr street = validating.createField("STREET", {.isQueryField = true});
  // A list delimiter of 0 keeps the whole alias part as one alias, and the comment prefix here is
  // empty.
  DelimitedAliasLineReader reader(street, 0, '|');
  CaptureLog cap;
  ASSERT_TRUE(readAliasFile(cap.log, dir.write("a.txt", "Main|Main Street Long\n"), u"", "UTF-8", false, &reader,
                            street, -1, validating));
  EXPECT_EQ(street->maxWords(), 3u);

  RecordingDbCreator rejecting;
  rejecting.knownCanonicals = {u"NONE"};
  FieldPtr city = rejecting.createField("CITY", {.isQueryField = true});
  DelimitedAliasLineReader cityReader(city, 0, '|');
  ASSERT_TRUE(readAliasFile(cap.log, dir.write("b.txt", "Paris|Paname\n"), u"", "UTF-8", false, &cityReader, city,
                            -1, rejecting));
  EXPECT_EQ(city->maxLength(), 0u);
}

// Failures found before any line is read are logged as errors and return false, with no encoding
// line logged. An encoding name the loader does not handle throws std::logic_error instead of
// logging.
TEST(AliasFileReader, FailuresBeforeReading) {
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  FieldPtr street = sink.createField("STREET", {.isQueryField = true});
  DelimitedAliasLineReader reader(street, 0, '|');
  CaptureLog cap;
  // A null line reader is reported as an undefined alias field.
  EXPECT_FALSE(readAliasFile(cap.log, dir.write("a.txt", "a|b\n"), u"", "UTF-8", false, nullptr, street, -1, sink));
  EXPECT_FALSE(readAliasFile(cap.log, dir.wide() + u"/none.txt", u"", "UTF-8", false, &reader, street, -1, sink));
  EXPECT_EQ(cap.messages(), (std::vector<std::string>{"E Alias field not defined",
                                                      "E Cannot open " + toNarrow(dir.wide()) + "/none.txt"}));
  EXPECT_THROW(readAliasFile(cap.log, dir.write("a.txt", "a|b\n"), u"", "UTF-32LE", false, &reader, street, -1, sink),
               std::logic_error);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The loader: alias file elements of a definition.

#include <filesystem>

#include "definition/DirectoryDefinition.h"
#include "support/DefinitionFixture.h"

namespace {

// Success flag and captured messages of one loadAliases call, with the first message dropped.
struct AliasLoad {
  bool ok;
  std::vector<std::string> log;
};

// Registers STREET (query), HOUSE (ranged) and TYPE (word list) in the sink, then loads the alias
// files of body.
AliasLoad loadAliases(const KavoTest::ScratchFolder& dir, const std::string& body, DbCreator& sink,
                      std::int32_t limit = -1) {
  // The fields exist on the sink before the definition is loaded. The definitions below name them
  // in Field elements, plus CITY, which is never created.
  sink.createField("STREET", {.isQueryField = true});
  sink.createField("HOUSE", {.isRanged = true, .rangeDelimiter = '-'});
  sink.createField("TYPE", {.isWordListField = true});
  CaptureLog cap;
  auto definition = KavoTest::loadDefinition(dir, body, cap.log);
  const bool ok = loadAliasFiles(definition->model(), sink, limit, cap.log);
  std::vector<std::string> log = cap.messages();
  log.erase(log.begin());
  return {ok, log};
}

// The delimited file is copied from the test data under a new name, and the fixed-width file uses
// "#" comments with columns 1-10 and 11-40.
TEST(AliasFileLoader, RealStreetTypesDelimitedAndFixed) {
  KavoTest::ScratchFolder dir;
  std::filesystem::copy_file(std::string(TAMSIC_TEST_DATA) + "/en-street-types.txt", dir.path() / "types.txt");
  dir.write("fixed.txt", "# canonical, aliases\nAVENUE    AV,AVE\nROAD      RD\n");
  const std::string body =
      "<DelimitedAliasFile fileName=\"types.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"=\">"
      "<Field aliasListDelimiter=\";\">STREET</Field></DelimitedAliasFile>\n"
      "<FixedWidthAliasFile fileName=\"fixed.txt\" charEncoding=\"Windows-1252\" commentLinePrefix=\"#\" "
      "canonicalBeginCol=\"1\" canonicalEndCol=\"10\" aliasBeginCol=\"11\" aliasEndCol=\"40\">"
      "<Field aliasListDelimiter=\",\">STREET</Field></FixedWidthAliasFile>\n";
  RecordingDbCreator sink;
  AliasLoad r = loadAliases(dir, body, sink);
  EXPECT_TRUE(r.ok);
  // The delimited file gives 30 records (indices 0-29) and the fixed file 2, so index 30 is
  // AVENUE, from "AVENUE    " in columns 1-10 and "AV,AVE" in 11-40.
  ASSERT_EQ(sink.aliases.size(), 32u);
  EXPECT_EQ(sink.aliases[0], "STREET:ACCESS=ACCS");
  EXPECT_EQ(sink.aliases[2], "STREET:ALLEY=ALY|ALLY");
  EXPECT_EQ(sink.aliases[30], "STREET:AVENUE=AV|AVE");
  // Each file gets its own begin/end pair, and statistics is sent once, after all files.
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"field STREET", "field HOUSE", "field TYPE", "begin STREET",
                                                  "end STREET", "begin STREET", "end STREET", "statistics"}));
  const std::string folder = dir.path().string();
  EXPECT_EQ(r.log[0], "I Loading delimited alias file " + folder + "/types.txt for field STREET");
  // Only the prefix is compared because the modification date depends on when the file was copied.
  EXPECT_EQ(r.log[1].rfind("I File size <1 kB, last modified on ", 0), 0u);
  EXPECT_TRUE(std::find(r.log.begin(), r.log.end(), "I Read 30 alias records from 30 lines") != r.log.end());
  EXPECT_TRUE(std::find(r.log.begin(), r.log.end(),
                        "I Loading fixed-width alias file " + folder + "/fixed.txt for field STREET") != r.log.end());
  EXPECT_EQ(r.log.back(), "I Read 2 alias records from 3 lines");

  ValidatingDbCreator validating;
  // The same definition also loads into a validating sink, on which loadAliases creates the fields
  // afresh.
  EXPECT_TRUE(loadAliases(dir, body, validating).ok);
}

// With limit 1, only the Pine line is read. Its rejection still counts as a record, so the load
// succeeds although no alias was accepted.
TEST(AliasFileLoader, RejectedCanonicalValuesStillSucceed) {
  KavoTest::ScratchFolder dir;
  dir.write("a.txt", "Pine|P\nOak|O\n");
  RecordingDbCreator sink;
  sink.knownCanonicals = {u"MAIN"};
  AliasLoad r = loadAliases(
      dir, "<DelimitedAliasFile fileName=\"a.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"|\"><Field>STREET</Field>"
           "</DelimitedAliasFile>",
      sink, 1);
  EXPECT_TRUE(r.ok);
  // The file's summary follows its closing line, counting the line as ignored.
  EXPECT_EQ(std::vector<std::string>(r.log.end() - 4, r.log.end()),
            (std::vector<std::string>{
                "W Aliases on line 1 ignored: \"PINE\" does not exist as value for field STREET",
                "I Read 1 alias records from 1 lines",
                "W 1 line's aliases ignored: canonical value does not exist as value for field STREET (first: line 1)",
                "W More than half of the data lines of " + dir.path().string() + "/a.txt were ignored (1 of 1)"}));
}

TEST(AliasFileLoader, DefinitionErrors) {
  const std::string open = "<DelimitedAliasFile fileName=\"a.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"|\">";
  const std::string close = "</DelimitedAliasFile>";
  // Every case must fail, and only the final messages are compared, as many as tail holds.
  struct Case {
    std::string element;
    std::vector<std::string> tail;  // "@" stands for the data file's path
  } cases[] = {
      {open + close, {"E Alias file definition for @ must have exactly one field"}},
      {open + "<Field>HOUSE</Field>" + close, {"E Ranged field HOUSE cannot have aliases"}},
      {open + "<Field>TYPE</Field>" + close, {"E Word list field TYPE cannot have aliases"}},
      {open + "<Field>CITY</Field>" + close, {"E Error loading @: Field \"CITY\" does not exist"}},
      {open + "<Field aliasListDelimiter=\" \">STREET</Field>" + close,
       {"E A space is not a valid alias list delimiter"}},
      {open + "<Field aliasListDelimiter=\"|\">STREET</Field>" + close,
       {"E Error loading @: Table delimiter cannot be the same as alias list delimiter"}},
      {open + "<Field aliasListDelimiter=\";;\">STREET</Field>" + close,
       {"E Error loading @: Invalid size for char attribute aliasListDelimiter \";;\" in Field STREET (use exactly "
        "one character)"}},
      {"<DelimitedAliasFile fileName=\"a.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"\"><Field>STREET</Field>" +
           close,
       {"E Error loading @: Invalid size for char attribute tableDelimiter \"\" in DelimitedAliasFile a.txt (use "
        "exactly one character)"}},
      {"<FixedWidthAliasFile fileName=\"a.txt\" charEncoding=\"UTF-8\" canonicalBeginCol=\"1\" canonicalEndCol=\"4\" "
       "aliasBeginCol=\"5\"><Field>STREET</Field></FixedWidthAliasFile>",
       {"E Error loading @: Attribute aliasEndCol does not exist in FixedWidthAliasFile a.txt"}},
      {"<FixedWidthAliasFile fileName=\"a.txt\" charEncoding=\"UTF-8\" canonicalBeginCol=\"0\" canonicalEndCol=\"4\" "
       "aliasBeginCol=\"5\" aliasEndCol=\"9\"><Field>STREET</Field></FixedWidthAliasFile>",
       {"E Error loading @: 0 is not a valid column number"}},
      {open + "<Field>STREET</Field>" + close + "<DelimitedAliasFile fileName=\"b.txt\" charEncoding=\"UTF-8\" "
       "tableDelimiter=\"|\"><Field>STREET</Field>" + close,
       {"I Loading delimited alias file @b for field STREET", "E Error loading @b: File does not exist"}},
      {"<DelimitedAliasFile fileName=\"c.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"|\"><Field>STREET</Field>" +
           close,
       {"W Line 1 ignored: Alias line must have exactly one table delimiter",
        "E No alias records were read from 1 line", "E Cannot load alias file"}},
  };
  // Each case gets a fresh folder with a.txt holding one good line and c.txt holding one line
  // without the table delimiter. b.txt is never written, so the case naming it fails after a.txt
  // loads.
  for (const Case& c : cases) {
    KavoTest::ScratchFolder dir;
    dir.write("a.txt", "Main|M\n");
    dir.write("c.txt", "Main\n");
    RecordingDbCreator sink;
    AliasLoad r = loadAliases(dir, c.element, sink);
    r.log = KavoTest::withoutFileNotes(r.log);
    EXPECT_FALSE(r.ok) << c.element;
    std::vector<std::string> expected;
    for (std::string line : c.tail) {
      // "@b" must be replaced before "@"; otherwise the second loop would turn it into the a.txt
      // path followed by "b".
      for (size_t at; (at = line.find("@b")) != std::string::npos;) line.replace(at, 2, dir.path().string() + "/b.txt");
      for (size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, dir.path().string() + "/a.txt");
      expected.push_back(line);
    }
    // Guards the tail comparison below, whose iterator arithmetic needs at least as many messages
    // as expected.
    ASSERT_GE(r.log.size(), expected.size()) << c.element;
    EXPECT_EQ(std::vector<std::string>(r.log.end() - expected.size(), r.log.end()), expected) << c.element;
  }
}

}  // namespace
