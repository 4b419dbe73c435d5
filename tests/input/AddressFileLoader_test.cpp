// The read loop of one address file, driven with readers built by hand (the loader that builds
// them from the definition is tested in AddressFileLoader_test).
#include <gtest/gtest.h>

#include "input/AddressFileLoader.h"
#include "sinks/ValidatingDbCreator.h"
#include "support/CaptureLog.h"
#include "support/FileNotes.h"
#include "support/RecordingDbCreator.h"
#include "support/ScratchFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;
using KavoTest::RecordingDbCreator;

namespace {

// Fields STREET (query), CITY (normalize), HOUSE (ranged, "-"), NOTE (output-only) and the
// readers of a pipe-, comma-, tab- or fixed-width file laid out as
//   delimited:   STREET|CITY|HOUSE|TYPE|NOTE
//   fixed-width: STREET 1-10, CITY 11-16, HOUSE 17-23, TYPE 24, NOTE 25-34
struct FileSetup {
  // Creates the four fields on the sink first, then builds readers that all share one line reader,
  // so every field reader and the range type reader read columns of the same current line. A
  // delimiter of 0 selects the fixed-width layout; any other character builds the delimited layout
  // around it.
  explicit FileSetup(DbCreator& sink, char delimiter = '|') {
    street = sink.createField("STREET", {.isQueryField = true});
    city = sink.createField("CITY", {.isNormalizeField = true});
    house = sink.createField("HOUSE", {.isRanged = true, .rangeDelimiter = '-'});
    note = sink.createField("NOTE", {.isOutputOnlyField = true});
    file.charEncoding = "UTF-8";
    if (delimiter == 0) {
      auto line = std::make_shared<FixedCadLineReader>();
      file.lineReader = line;
      // The tab case of LineHandlingPerDelimiter shows that this setting keeps lines untrimmed;
      // for fixed-width lines, trimming leading spaces would shift every column.
      file.keepWhitespace = true;
      // Column 24 is left out of these readers because the range type reader below takes it; NOTE
      // starts at 25.
      file.fieldReaders = {std::make_shared<FixedCadFieldReader>(street, line, 1, 10),
                           std::make_shared<FixedCadFieldReader>(city, line, 11, 16),
                           std::make_shared<FixedCadFieldReader>(house, line, 17, 23),
                           std::make_shared<FixedCadFieldReader>(note, line, 25, 34)};
      // The three characters name even, odd and both, in that order; in the tests an empty type
      // column reads as B, so "5" with type B or blank becomes "5-5 [B]".
      file.rangeTypeReaders[house] = std::make_shared<FixedRangeTypeReader>(u'E', u'O', u'B', line, 24);
    } else {
      auto line = std::make_shared<DelimitedCadLineReader>(delimiter);
      file.lineReader = line;
      // Only whitespace delimiters keep lines untrimmed, since trimming would drop empty leading
      // or trailing columns; for example, a leading tab must still give an empty STREET.
      file.keepWhitespace = delimiter == '\t' || delimiter == ' ';
      // The positions skip 4, which the range type reader uses, so a line needs at least four
      // delimiters to reach NOTE.
      file.fieldReaders = {std::make_shared<DelimitedCadFieldReader>(street, line, 1),
                           std::make_shared<DelimitedCadFieldReader>(city, line, 2),
                           std::make_shared<DelimitedCadFieldReader>(house, line, 3),
                           std::make_shared<DelimitedCadFieldReader>(note, line, 5)};
      file.rangeTypeReaders[house] = std::make_shared<DelimitedRangeTypeReader>(u'E', u'O', u'B', line, 4);
    }
  }
  // These are the handles the sink returned, kept so that tests can read each field's statistics
  // after the file is read.
  FieldPtr street, city, house, note;
  AddressFile file;
};

// ok is the return value of readAddressFile, records is what the recording sink received, and log
// holds the captured messages with file notes removed.
struct ReadResult {
  bool ok;
  std::vector<std::string> records;
  std::vector<std::string> log;
};

// Writes the bytes to a scratch file and reads it with the FileSetup layout for the given
// delimiter; a limit of -1 reads every record (RecordLimitAndLineCounts gets 10 of 10 with it).
ReadResult read(const std::string& bytes, char delimiter = '|', std::int32_t limit = -1,
         const std::function<void(AddressFile&)>& adjust = {}) {
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  FileSetup setup(sink, delimiter);
  setup.file.path = dir.write("addr.txt", bytes);
  // adjust runs after the path is set and before reading, so it can override the encoding, comment
  // prefix or null keyword that FileSetup chose.
  if (adjust) adjust(setup.file);
  CaptureLog cap;
  std::set<char32_t> nonOcr;
  const bool ok = readAddressFile(cap.log, setup.file, nonOcr, limit, sink);
  return {ok, sink.records, KavoTest::withoutFileNotes(cap.messages())};
}

// The log without the encoding line.
std::vector<std::string> tail(const ReadResult& run) { return {run.log.begin() + 1, run.log.end()}; }

TEST(AddressFileReader, MainPathPipeDelimited) {
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  FileSetup setup(sink);
  // The lines cover a CRLF ending, a blank line, an empty type column and a house column holding a
  // single space.
  setup.file.path = dir.write("addr.txt",
                              "Main  St|Springfield|100-198|E|Blue  door\r\n"
                              "\n"
                              "Elm St|Shelbyville|7-1000||$5 tip\n"
                              "Oak Av|Ogdenville| |X|\n");
  CaptureLog cap;
  std::set<char32_t> nonOcr;
  ASSERT_TRUE(readAddressFile(cap.log, setup.file, nonOcr, -1, sink));
  // Values are upper-cased; the double space collapses in the query field STREET but stays in the
  // output-only NOTE; an empty house gives an empty HOUSE, and its type X is then not rejected,
  // unlike the Q of ValueRules.
  EXPECT_EQ(sink.records, (std::vector<std::string>{
                              // the carriage return stays in the last column and is trimmed
                              "CITY=SPRINGFIELD;HOUSE=100-198 [E];NOTE=BLUE  DOOR;STREET=MAIN ST;",
                              "CITY=SHELBYVILLE;HOUSE=7-1000 [B];NOTE=$5 TIP;STREET=ELM ST;",
                              "CITY=OGDENVILLE;HOUSE=;NOTE=;STREET=OAK AV;",
                          }));
  // The blank line counts toward the 4 lines but yields no record, so 3 records come from 4 lines.
  EXPECT_EQ(cap.messages(), (std::vector<std::string>{"I Using character encoding UTF-8",
                                                      "I Read 3 address records from 4 lines"}));
  // Only $ is reported, although the range hyphens and the empty-type default are also read.
  EXPECT_EQ(nonOcr, (std::set<char32_t>{u'$'}));
  // Each of the three streets has two words ("Main St", "Elm St", "Oak Av"), so the minimum is 2.
  EXPECT_EQ(setup.street->minWords(), 2u);
  EXPECT_EQ(setup.house->maxLength(), 4u);  // the upper bound counts into the length
  // The minimum of 1 comes from the lower bound "7"; the empty house of the fourth line does not
  // pull it down to 0.
  EXPECT_EQ(setup.house->minLength(), 1u);
  // NOTE holds "$5 tip", so it has punctuation.
  EXPECT_TRUE(setup.note->hasPunct());

  // The same file in validate mode.
  ValidatingDbCreator validating;
  // A second FileSetup is needed because fields are created on, and belong to, the sink they were
  // created with.
  FileSetup again(validating);
  again.file.path = setup.file.path;
  CaptureLog cap2;
  // The same nonOcr set is reused, so this call only has to succeed and log the same count.
  EXPECT_TRUE(readAddressFile(cap2.log, again.file, nonOcr, -1, validating));
  EXPECT_TRUE(cap2.contains("I Read 3 address records from 4 lines"));
}

TEST(AddressFileReader, FixedWidthUtf16WithByteOrderMark) {
  // STREET 1-10, CITY 11-16, HOUSE 17-23, TYPE 24, NOTE 25-34; the BOM does not count as a column.
  std::u16string text = u"\uFEFFMain St   Paris 10-20  Ono note  \r\nElm St    Lyon  5      Bx         \r\n";
  std::string bytes;
  // Each UTF-16 unit is written low byte first, which gives little-endian bytes for autodetection
  // to find from the BOM.
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  ReadResult run = read(bytes, 0, -1, [](AddressFile& f) { f.charEncoding = "Autodetect"; });
  EXPECT_TRUE(run.ok);
  // The second line's house "5" with type B becomes the range 5-5, and its NOTE "x" is trimmed of
  // the padding spaces.
  EXPECT_EQ(run.records, (std::vector<std::string>{"CITY=PARIS;HOUSE=10-20 [O];NOTE=NO NOTE;STREET=MAIN ST;",
                                                   "CITY=LYON;HOUSE=5-5 [B];NOTE=X;STREET=ELM ST;"}));
  // With Autodetect the first log line reports the detected encoding instead of "Using character
  // encoding".
  EXPECT_EQ(run.log[0], "I Detected character encoding UTF-16 (little-endian)");
}

TEST(AddressFileReader, LineHandlingPerDelimiter) {
  // Every case sets the comment prefix to ";;"; log lists the messages after the encoding line,
  // including the final count.
  struct Case {
    const char* name;
    char delimiter;
    std::string bytes;
    std::vector<std::string> records;
    std::vector<std::string> log;  // after the encoding line
  } cases[] = {
      {"comma, UTF-8 BOM trimmed; blank and indented comment lines skipped",
       ',',
       "\xEF\xBB\xBF" "Main St,Paris,1,,\n   \n  ;;comment,x\n\"Elm, St\",Lyon,2,,",
       {"CITY=PARIS;HOUSE=1-1 [B];NOTE=;STREET=MAIN ST;", "CITY=LYON;HOUSE=2-2 [B];NOTE=;STREET=ELM, ST;"},
       {"I Read 2 address records from 4 lines"}},
      {"tab: lines not trimmed, leading tab gives an empty first column, blank line processed",
       '\t',
       "Main St\tParis\t1\t\t\n\tLyon\t2\t\tx\n   \n",
       {"CITY=PARIS;HOUSE=1-1 [B];NOTE=;STREET=MAIN ST;", "CITY=LYON;HOUSE=2-2 [B];NOTE=X;STREET=;"},
       {"W Line 3: Number of delimiters in line does not equal number of delimiters in first non-comment line",
        "W Line 3 ignored: Cannot read CITY - Position is greater than number of columns",
        "I Read 2 address records from 3 lines"}},
      {"pipe: comment prefix of two characters; one semicolon is data",
       '|',
       ";;a|b|1||\n;\nMain|Paris|1||\n",
       {"CITY=PARIS;HOUSE=1-1 [B];NOTE=;STREET=MAIN;"},
       {"W Line 2 ignored: Cannot read CITY - Position is greater than number of columns",
        "W Line 3: Number of delimiters in line does not equal number of delimiters in first non-comment line",
        "I Read 1 address records from 3 lines"}},
      {"pipe: extra column only warns",
       '|',
       "Main|Paris|1||\nElm|Lyon|2|||extra\n",
       {"CITY=PARIS;HOUSE=1-1 [B];NOTE=;STREET=MAIN;", "CITY=LYON;HOUSE=2-2 [B];NOTE=;STREET=ELM;"},
       {"W Line 2: Number of delimiters in line does not equal number of delimiters in first non-comment line",
        "I Read 2 address records from 2 lines"}},
      {"comma: bad escape ignores the line",
       ',',
       "Main,Paris,1,,\nE\\lm,Lyon,2,,\n",
       {"CITY=PARIS;HOUSE=1-1 [B];NOTE=;STREET=MAIN;"},
       {"W Line 2 ignored: unknown escape sequence", "I Read 1 address records from 2 lines"}},
  };
  for (const Case& c : cases) {
    // The trailing newline of each input does not count as a further line: the tab case has three
    // newlines and reads "from 3 lines".
    ReadResult run = read(c.bytes, c.delimiter, -1, [](AddressFile& f) { f.commentPrefix = u";;"; });
    EXPECT_TRUE(run.ok) << c.name;
    EXPECT_EQ(run.records, c.records) << c.name;
    EXPECT_EQ(tail(run), c.log) << c.name;
  }
}

TEST(AddressFileReader, ValueRules) {
  const std::string long65(65, 'a'), long513(513, 'b');
  // The cases pair the null keyword with folding (input is upper-cased before matching, so the
  // keyword "null" never matches), the 64-unit limit and the 512-unit limit for output-only
  // fields, each one unit over, and range rules that ignore the whole line.
  struct Case {
    const char* name;
    std::u16string nullKeyword;
    std::string line;
    std::string record;  // empty: ignored
    std::vector<std::string> log;
  } cases[] = {
      {"null keyword after folding", u"NULL", "null|NULL|5||null", "CITY=;HOUSE=5-5 [B];NOTE=;STREET=;", {}},
      {"null keyword on one bound", u"NULL", "Main|P|NULL-9||", "",
       {"W Line 1 ignored: Cannot read HOUSE - Range is invalid"}},
      {"null keyword on both bounds", u"NULL", "Main|null|null-null||x", "CITY=;HOUSE=;NOTE=X;STREET=MAIN;", {}},
      {"lowercase null keyword never matches", u"null", "null|Paris|1||", "CITY=PARIS;HOUSE=1-1 [B];NOTE=;STREET=NULL;",
       {}},
      {"64 units truncated", u"", long65 + "|Paris|1||", "CITY=PARIS;HOUSE=1-1 [B];NOTE=;STREET=" + std::string(64, 'A') + ";",
       {"W Field STREET on line 1 was truncated to 64 characters (" + std::string(64, 'A') + ")"}},
      {"512 units for output-only", u"", "Main|Paris|1||" + long513,
       "CITY=PARIS;HOUSE=1-1 [B];NOTE=" + std::string(512, 'B') + ";STREET=MAIN;",
       {"W Output only field NOTE on line 1 was truncated to 512 characters"}},
      {"null keyword is not truncated", std::u16string(65, u'A'), long65 + "|Paris|1||",
       "CITY=PARIS;HOUSE=1-1 [B];NOTE=;STREET=;", {}},
      {"invalid range", u"", "Main|Paris|9-1||", "", {"W Line 1 ignored: Cannot read HOUSE - Range is invalid"}},
      {"letter range of one parity", u"", "Main|Paris|A-C|E|", "",
       {"W Line 1 ignored: Cannot read HOUSE - Range is invalid"}},
      {"bad range type", u"", "Main|Paris|1-3|Q|", "",
       {"W Line 1 ignored: Cannot read HOUSE - \"Q\" is not a valid range type"}},
      {"unprintable character", u"", "Main|Par\x01is|1||", "",
       {"W Line 1 ignored: Cannot read CITY - Field contains unprintable character 0x0001"}},
  };
  for (const Case& c : cases) {
    // Each case is a one-line file, so an ignored line leaves no record and the read fails.
    ReadResult run = read(c.line + "\n", '|', -1, [&](AddressFile& f) { f.nullKeyword = c.nullKeyword; });
    // ok is expected to be true exactly when the case names a record, as the only line is then the
    // only possible record.
    EXPECT_EQ(run.ok, !c.record.empty()) << c.name;
    if (!c.record.empty()) {
      ASSERT_EQ(run.records.size(), 1u) << c.name;
      EXPECT_EQ(run.records[0], c.record) << c.name;
      std::vector<std::string> log = c.log;
      // The success summary says "1 lines" while the failure below says "1 line", so the two
      // endings are spelled out separately.
      log.push_back("I Read 1 address records from 1 lines");
      EXPECT_EQ(tail(run), log) << c.name;
    } else {
      std::vector<std::string> log = c.log;
      log.push_back("E No address records were read from 1 line");
      EXPECT_EQ(tail(run), log) << c.name;
    }
  }
}

// A value equal to the one before in its field is not checked again, but only after it passed.
TEST(AddressFileReader, RepeatedValues) {
  ReadResult run = read("Main|Par\x01is|1||\nMain|Par\x01is|2||\nMain|Par$|3||\nMain|Par$|4||\n");
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.records.size(), 2u);
  EXPECT_EQ(tail(run), (std::vector<std::string>{
                           "W Line 1 ignored: Cannot read CITY - Field contains unprintable character 0x0001",
                           "W Line 2 ignored: Cannot read CITY - Field contains unprintable character 0x0001",
                           "I Read 2 address records from 4 lines"}));
}

// Every field's statistics and the non-OCR characters after reading bytes, as one text.
std::string measured(const std::string& bytes, std::vector<std::string>& log) {
  // Reads the bytes with the pipe layout and turns every measured statistic into text, so two runs
  // can be compared with one equality.
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  FileSetup setup(sink);
  setup.file.path = dir.write("addr.txt", bytes);
  CaptureLog cap;
  std::set<char32_t> nonOcr;
  readAddressFile(cap.log, setup.file, nonOcr, -1, sink);
  log = KavoTest::withoutFileNotes(cap.messages());
  // Each field gives its name, then min length, max length, min words and max words, then the
  // digit, upper, lower and punctuation flags as four 0 or 1 digits, then each non-OCR character.
  std::string out;
  for (const FieldPtr& f : {setup.street, setup.city, setup.house, setup.note})
    out += f->name() + "=" + std::to_string(f->minLength()) + "," + std::to_string(f->maxLength()) + "," +
           std::to_string(f->minWords()) + "," + std::to_string(f->maxWords()) + "," + std::to_string(f->hasDigit()) +
           std::to_string(f->hasUpper()) + std::to_string(f->hasLower()) + std::to_string(f->hasPunct()) + ";";
  for (char16_t c : nonOcr) out += " U+" + std::to_string(c);
  return out;
}

// An ignored line adds nothing to the statistics or the non-OCR characters, whichever field
// refuses it after others were measured: the file reads as if the line were not there. The line
// after it repeats its values, which then count.
TEST(AddressFileReader, IgnoredLineAddsNoStatistics) {
  // The first line sets statistics that both runs share, so each case only differs by its ignored
  // line.
  const std::string first = "Elm St|Lyon|10-20|E|a\n";
  struct Case {
    const char* name;
    std::string ignored;
    std::string next;
  } cases[] = {
      {"later column missing", "Ünter den Linden Lange Strasse\n", "Ünter den Linden Lange Strasse|Berlin|1||\n"},
      {"bad range type", "Ørsted Vej 12.|Køge|1-3|Q|\n", "Ørsted Vej 12.|Køge|1-3|O|\n"},
      {"invalid range", "Ærø|Åby|99999-1||\n", "Ærø|Åby|1-99999||\n"},
      {"unprintable in a later field", "Straße|Paris|1-99999||Ð\x01\n", "Straße|Paris|1-99999||Ð\n"},
      {"unprintable after a non-OCR unit of the same value", "Main|Pa€r\x01is|1||\n", "Main|Pa€ris|1||\n"},
  };
  // For each case, reads the file with the ignored line and without it; the text must match, while
  // the log gains the warning.
  for (const Case& c : cases) {
    std::vector<std::string> withLog, withoutLog;
    const std::string with = measured(first + c.ignored + c.next, withLog);
    const std::string without = measured(first + c.next, withoutLog);
    ASSERT_EQ(withLog.size(), withoutLog.size() + 1 + (c.ignored.find('|') == std::string::npos)) << c.name;
    EXPECT_NE(withLog[withLog.size() - 2].find("Line 2 ignored: "), std::string::npos) << c.name;
    // If the ignored line had counted, "99999-1" would raise HOUSE to a max length of 5, and the €
    // of "Pa€r\x01is" would join the non-OCR set, before the line is refused.
    EXPECT_EQ(with, without) << c.name;
  }
}

TEST(AddressFileReader, RecordLimitAndLineCounts) {
  // Two comment lines precede ten records, each in the form "S<n>|C|1||".
  std::string bytes = "# header\n# second\n";
  for (int i = 1; i <= 10; ++i) bytes += "S" + std::to_string(i) + "|C|1||\n";
  // With a limit of 3 reading stops after the third record, so the count covers the two comments
  // and three records: 5 lines.
  ReadResult run = read(bytes, '|', 3, [](AddressFile& f) { f.commentPrefix = u"#"; });
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.records.size(), 3u);
  EXPECT_EQ(tail(run), (std::vector<std::string>{"I Read 3 address records from 5 lines"}));

  // Without a limit all 12 lines are read, the comments included.
  ReadResult unlimited = read(bytes, '|', -1, [](AddressFile& f) { f.commentPrefix = u"#"; });
  EXPECT_EQ(unlimited.records.size(), 10u);
  EXPECT_EQ(unlimited.log.back(), "I Read 10 address records from 12 lines");
}

TEST(AddressFileReader, FileWithoutRecords) {
  struct Case {
    std::string bytes;
    std::string last;
  } cases[] = {
      {"", "E No address records were read from 0 lines"},
      {"bad\n", "E No address records were read from 1 line"},
      {"bad\nworse\n\n", "E No address records were read from 3 lines"},
  };
  for (const Case& c : cases) {
    // With a comma delimiter each line has one column, so CITY at position 2 is missing on every
    // line; the empty file reports "0 lines" and a single line "1 line".
    ReadResult run = read(c.bytes, ',');
    EXPECT_FALSE(run.ok);
    EXPECT_TRUE(run.records.empty());
    EXPECT_EQ(run.log.back(), c.last);
  }
  ReadResult two = read("bad\nworse\n", ',');
  EXPECT_EQ(tail(two), (std::vector<std::string>{
                           "W Line 1 ignored: Cannot read CITY - Position is greater than number of columns",
                           "W Line 2 ignored: Cannot read CITY - Position is greater than number of columns",
                           "E No address records were read from 2 lines"}));
}

TEST(AddressFileReader, DecodingErrorsEndTheFile) {
  auto cp1252 = [](AddressFile& f) { f.charEncoding = "Windows-1252"; };
  ReadResult first = read("Ma\x81in|P|1||\nElm|P|1||\n", '|', -1, cp1252);
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.log.back(), "E Fatal error reading first line: The character 0x81 is invalid for code page Windows-1252");

  ReadResult later = read("Main|P|1||\n;x\nEl\x8dm|P|1||\n", '|', -1, cp1252);
  EXPECT_FALSE(later.ok);
  EXPECT_EQ(later.records.size(), 1u);  // records before the error stay with the sink
  EXPECT_EQ(later.log.back(), "E Fatal error reading line 3: The character 0x8d is invalid for code page Windows-1252");

  ReadResult utf8 = read("Main|P|1||\n\xC3\n", '|');
  EXPECT_EQ(utf8.log.back(), "E Fatal error reading line 2: Invalid UTF-8 sequence");

  // Two bytes under Autodetect make readAddressFile throw std::logic_error instead of logging and
  // returning false.
  EXPECT_THROW(read("ab", '|', -1, [](AddressFile& f) { f.charEncoding = "Autodetect"; }), std::logic_error);
}

TEST(AddressFileReader, FailuresBeforeReading) {
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  FileSetup setup(sink);
  std::set<char32_t> nonOcr;
  {
    CaptureLog cap;
    // dir.wide() gives the folder as a UTF-16 path, and toNarrow turns it back for the expected
    // message.
    setup.file.path = dir.wide() + u"/missing.txt";
    EXPECT_FALSE(readAddressFile(cap.log, setup.file, nonOcr, -1, sink));
    EXPECT_EQ(cap.messages(), (std::vector<std::string>{"E Cannot open " + Kavo::toNarrow(setup.file.path)}));
  }
  {
    CaptureLog cap;
    // The path still names the missing file, yet only "No fields defined" is logged, so the field
    // check comes before the open.
    setup.file.fieldReaders.clear();
    EXPECT_FALSE(readAddressFile(cap.log, setup.file, nonOcr, -1, sink));
    EXPECT_EQ(cap.messages(), (std::vector<std::string>{"E No fields defined"}));
  }
}

TEST(AddressFileReader, SinkErrorIsNotCaught) {
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  // With a limit of 1 the sink throws on the second record.
  sink.failAfterRecords = 1;
  FileSetup setup(sink);
  setup.file.path = dir.write("addr.txt", "a|b|1||\nc|d|2||\n");
  CaptureLog cap;
  std::set<char32_t> nonOcr;
  // readAddressFile lets the sink's exception escape, and the record stored before it stays with
  // the sink.
  EXPECT_THROW(readAddressFile(cap.log, setup.file, nonOcr, -1, sink), std::runtime_error);
  EXPECT_EQ(sink.records.size(), 1u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The loader: address file elements of a definition.

#include <filesystem>

#include "definition/DirectoryDefinition.h"
#include "support/DefinitionFixture.h"

namespace {

// HOUSE is a ranged field at position 1, STREET the query field, CITY the normalize field, STATE
// case-sensitive and ZIP output-only.
const char* const kUsFields =
    "  <RangedField rangeDelimiter=\"-\" position=\"1\">HOUSE</RangedField>\n"
    "  <Field isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
    "isCaseSensitive=\"false\" position=\"2\">STREET</Field>\n"
    "  <Field isQueryField=\"false\" isNormalizeField=\"true\" isOutputOnlyField=\"false\" "
    "isCaseSensitive=\"false\" position=\"3\">CITY</Field>\n"
    "  <Field isQueryField=\"false\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
    "isCaseSensitive=\"true\" position=\"4\">STATE</Field>\n"
    "  <Field isQueryField=\"false\" isNormalizeField=\"false\" isOutputOnlyField=\"true\" "
    "isCaseSensitive=\"false\" position=\"5\">ZIP</Field>\n";

// Wraps field elements in a pipe-delimited file element with autodetected encoding and '#' as the
// comment prefix; fields defaults to the US layout.
std::string usAddressFile(const std::string& fileName, const std::string& fields = kUsFields) {
  return "<DelimitedAddressFile fileName=\"" + fileName +
         "\" charEncoding=\"Autodetect\" commentLinePrefix=\"#\" fieldDelimiter=\"|\">\n" + fields +
         "</DelimitedAddressFile>\n";
}

struct LoadResult {
  bool ok;
  std::vector<std::string> log;
};

// Loads a definition written in dir, runs loadAddressFiles on its model and returns the result
// with the log minus its first line and any file notes.
LoadResult load(const KavoTest::ScratchFolder& dir, const std::string& body, DbCreator& sink, std::int32_t limit = -1) {
  CaptureLog cap;
  auto definition = KavoTest::loadDefinition(dir, body, cap.log);
  std::set<char32_t> nonOcr;
  const bool ok = loadAddressFiles(definition->model(), nonOcr, sink, limit, cap.log);
  std::vector<std::string> log = KavoTest::withoutFileNotes(cap.messages());
  log.erase(log.begin());  // "Loading directory definition Test"
  return {ok, log};
}

[[maybe_unused]] bool has(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(AddressFileLoader, RealAddressesInValidateAndRecordingSinks) {
  KavoTest::ScratchFolder dir;
  // TAMSIC_TEST_DATA is the test data folder; the copy puts the file beside the definition that
  // usAddressFile names.
  std::filesystem::copy_file(std::string(TAMSIC_TEST_DATA) + "/us-addresses.txt", dir.path() / "us-addresses.txt");
  const std::string body = usAddressFile("us-addresses.txt");

  ValidatingDbCreator validating;
  LoadResult v = load(dir, body, validating);
  EXPECT_TRUE(v.ok);
  ASSERT_GE(v.log.size(), 5u);
  EXPECT_EQ(v.log[0], "I Loading delimited address file " + dir.path().string() + "/us-addresses.txt");
  // rfind with position 0 checks only the prefix, since the date in this line depends on the copy.
  EXPECT_EQ(v.log[1].rfind("I File size 1 kB, last modified on ", 0), 0u) << v.log[1];
  EXPECT_EQ(v.log[2], "I Detected character encoding Windows-1252");
  EXPECT_EQ(v.log.back(), "I Read 40 address records from 41 lines");

  RecordingDbCreator sink;
  ASSERT_TRUE(load(dir, body, sink).ok);
  ASSERT_EQ(sink.records.size(), 40u);
  // The first record's house "1745" reads as the range 1745-1745 with type B.
  EXPECT_EQ(sink.records[0], "CITY=WASHINGTON;HOUSE=1745-1745 [B];STATE=DC;STREET=T STREET SOUTHEAST;ZIP=20020;");
  EXPECT_EQ(sink.calls.front(), "field HOUSE");  // created in element order
  EXPECT_EQ(sink.calls.back(), "statistics");
  // ZIP is the output-only field, and the test expects it to have id -1.
  EXPECT_EQ(sink.getField("ZIP")->id(), -1);
}

TEST(AddressFileLoader, RecordLimitAndRelativeAndAbsolutePaths) {
  KavoTest::ScratchFolder dir;
  std::filesystem::create_directory(dir.path() / "data");
  std::filesystem::copy_file(std::string(TAMSIC_TEST_DATA) + "/us-addresses.txt", dir.path() / "data/us.txt");
  RecordingDbCreator sink;
  // The relative name is resolved against the definition's folder; with a limit of 3 the count
  // reaches 4 lines, one more than the records, as with 41 lines for 40.
  LoadResult relative = load(dir, usAddressFile("data/us.txt"), sink, 3);
  EXPECT_TRUE(relative.ok);
  EXPECT_EQ(relative.log.back(), "I Read 3 address records from 4 lines");

  RecordingDbCreator sink2;
  // An absolute path to the same file must give exactly the records of the relative one.
  LoadResult absolute = load(dir, usAddressFile((dir.path() / "data/us.txt").string()), sink2, 3);
  EXPECT_TRUE(absolute.ok);
  EXPECT_EQ(sink2.records, sink.records);
}

TEST(AddressFileLoader, SecondFileUsesFieldsOfTheFirst) {
  KavoTest::ScratchFolder dir;
  dir.write("a.txt", "1|Main St|Paris|TX|75460\n");
  dir.write("b.txt", "Elm St|Lyon|GA\n");
  const std::string subset =
      "  <Field isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\" position=\"1\">STREET</Field>\n"
      "  <Field isQueryField=\"false\" isNormalizeField=\"true\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\" position=\"2\">CITY</Field>\n";
  RecordingDbCreator sink;
  // b.txt names only STREET and CITY, so its record has empty HOUSE, STATE and ZIP from the fields
  // of a.txt.
  LoadResult ok = load(dir, usAddressFile("a.txt") + usAddressFile("b.txt", subset), sink);
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(sink.records, (std::vector<std::string>{
                              "CITY=PARIS;HOUSE=1-1 [B];STATE=TX;STREET=MAIN ST;ZIP=75460;",
                              "CITY=LYON;HOUSE=;STATE=;STREET=ELM ST;ZIP=;",
                          }));

  const std::string newField =
      subset +
      "  <Field isQueryField=\"false\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\" position=\"3\">COUNTY</Field>\n";
  RecordingDbCreator sink2;
  // A field that a.txt did not define cannot be added by a later file, and the load fails.
  LoadResult bad = load(dir, usAddressFile("a.txt") + usAddressFile("b.txt", newField), sink2);
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.log.back(), "E Error loading " + dir.path().string() +
                                "/b.txt: Cannot load data for field COUNTY because field does not exist in previous "
                                "address file specification");
}

TEST(AddressFileLoader, QueryFieldRules) {
  // q marks a query field, n a normalize field and o a field that is neither; field builds one
  // element named F<position>.
  const std::string q = "isQueryField=\"true\" isNormalizeField=\"false\"";
  const std::string n = "isQueryField=\"false\" isNormalizeField=\"true\"";
  const std::string o = "isQueryField=\"false\" isNormalizeField=\"false\"";
  auto field = [](const std::string& props, int position) {
    return "<Field " + props + " isOutputOnlyField=\"false\" isCaseSensitive=\"false\" position=\"" +
           std::to_string(position) + "\">F" + std::to_string(position) + "</Field>\n";
  };
  struct Case {
    std::string fields;
    const char* error;  // empty: loads
  } cases[] = {
      {field(n, 1) + field(o, 2), "At least one field must have the isQueryField attribute set to true"},
      {field(q, 1), "At least one field must not have the isQueryField attribute set to true"},
      {field(q, 1) + field(n, 2), "At least one field must have neither isQueryField nor isNormalizeField set to true"},
      {field(q, 1) + field(o, 2), ""},
  };
  for (const Case& c : cases) {
    KavoTest::ScratchFolder dir;
    dir.write("a.txt", "x|y\n");
    RecordingDbCreator sink;
    LoadResult r = load(dir, usAddressFile("a.txt", c.fields), sink);
    // An empty error string marks the one case that must load.
    EXPECT_EQ(r.ok, !*c.error) << c.error;
    if (*c.error) {
      EXPECT_EQ(r.log.back(), "E Error loading " + dir.path().string() + "/a.txt: " + c.error);
    }
  }
}

TEST(AddressFileLoader, FieldPlacementErrors) {
  // The Case flag fixed selects a fixed-width or delimited file; ranged and rangedNoDelimiter
  // differ only in the rangeDelimiter attribute, which decides which column attributes are
  // allowed.
  const std::string ranged = "<RangedField rangeDelimiter=\"-\" ";
  const std::string rangedNoDelimiter = "<RangedField ";
  const std::string query =
      "<Field isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" isCaseSensitive=\"false\" ";
  struct Case {
    bool fixed;
    std::string element;
    std::string message;
  } cases[] = {
      {true, ranged + "beginCol=\"1\" endCol=\"3\" beginColLwrBound=\"1\">H</RangedField>",
       "E Fixed-width field \"H\" is invalid: Cannot specify beginColLwrBound, endColLwrBound, beginColUprBound, or "
       "endColUprBound if a range delimiter is defined; use beginCol and endCol instead"},
      {true, rangedNoDelimiter + "beginCol=\"1\" endCol=\"3\">H</RangedField>",
       "E Fixed-width field \"H\" is invalid: Cannot specify beginCol or endCol if a range delimiter is not defined; "
       "use beginColLwrBound, endColLwrBound, beginColUprBound, and endColUprBound instead"},
      {false, ranged + "position=\"1\" positionUprBound=\"2\">H</RangedField>",
       "E Delimited field \"H\" is invalid: Cannot specify positionLwrBound or positionUprBound if a range delimiter "
       "is defined; use position instead"},
      {false, rangedNoDelimiter + "position=\"1\">H</RangedField>",
       "E Delimited field \"H\" is invalid: Cannot specify position if a range delimiter is not defined; use "
       "positionLwrBound and positionUprBound instead"},
      {true, query + "beginCol=\"3\" endCol=\"2\">S</Field>",
       "E Fixed-width field \"S\" is invalid: Beginning column number cannot be greater than ending column number"},
      {true, query + "beginCol=\"3\">S</Field>", "E Fixed-width field \"S\" is invalid: Attribute endCol does not exist"},
      {false, query + "position=\"x\">S</Field>",
       "E Delimited field \"S\" is invalid: Invalid unsigned integer value for attribute position \"x\" (use a whole "
       "number from 0 to 4294967295)"},
      {false, ranged + "position=\"1\" rangeTypePosition=\"2\" rangeTypeCharEven=\"E\" rangeTypeCharOdd=\"E\" "
                       "rangeTypeCharBoth=\"B\">H</RangedField>",
       "E Delimited field \"H\" is invalid: Cannot specify duplicate range type char"},
      {false, ranged + "position=\"1\" rangeTypePosition=\"2\" rangeTypeCharEven=\"EV\" rangeTypeCharOdd=\"O\" "
                       "rangeTypeCharBoth=\"B\">H</RangedField>",
       "E Delimited field \"H\" is invalid: Invalid size for char attribute rangeTypeCharEven \"EV\" (use exactly one "
       "character)"},
  };
  for (const Case& c : cases) {
    KavoTest::ScratchFolder dir;
    dir.write("a.txt", "1|x\n");
    const std::string kind = c.fixed ? "FixedWidthAddressFile" : "DelimitedAddressFile";
    RecordingDbCreator sink;
    // The fieldDelimiter attribute is added only for delimited files, and each element is the only
    // field in its file.
    LoadResult r = load(dir,
                        "<" + kind + " fileName=\"a.txt\" charEncoding=\"UTF-8\"" +
                            (c.fixed ? "" : " fieldDelimiter=\"|\"") + ">" + c.element + "</" + kind + ">\n",
                        sink);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.log.back(), c.message);
  }
}

TEST(AddressFileLoader, FileLevelErrors) {
  const std::string fields =
      "<Field isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" isCaseSensitive=\"false\" "
      "position=\"1\">S</Field><Field isQueryField=\"false\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\" position=\"2\">C</Field>";
  struct Case {
    std::string attributes;
    std::string file;
    // An empty file content means no data file is written, which the first case needs for "File
    // does not exist".
    std::vector<std::string> tail;  // last log lines; "@" stands for the data file's path
  } cases[] = {
      {"fileName=\"none.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"|\"", "",
       {"I Loading delimited address file @", "E Error loading @: File does not exist"}},
      {"fileName=\"a.txt\" charEncoding=\"utf-8\" fieldDelimiter=\"|\"", "a|b\n",
       {"E Error loading @: Invalid character encoding type string \"utf-8\" in DelimitedAddressFile a.txt (use "
        "Windows-1252, UTF-8, UTF-16LE, UTF-16BE or Autodetect)"}},
      {"fileName=\"a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"&#127;\"", "a|b\n",
       {"E Error loading @: Invalid field delimiter for address file @ (U+007F is neither printable nor a tab)"}},
      {"fileName=\"a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"||\"", "a|b\n",
       {"E Error loading @: Invalid size for char attribute fieldDelimiter \"||\" in DelimitedAddressFile a.txt (use "
        "exactly one character)"}},
      {"fileName=\"a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"|\"", "only\n",
       {"W Line 1 ignored: Cannot read C - Position is greater than number of columns",
        "E No address records were read from 1 line", "E Cannot load address file"}},
      {"fileName=\"a.txt\" charEncoding=\"Autodetect\" fieldDelimiter=\"|\"", std::string("\xFF\xFE\x00\x00", 4),
       {"E Error loading @: This encoding is not currently supported"}},
  };
  for (const Case& c : cases) {
    KavoTest::ScratchFolder dir;
    if (!c.file.empty()) dir.write("a.txt", c.file);
    RecordingDbCreator sink;
    LoadResult r = load(dir, "<DelimitedAddressFile " + c.attributes + ">" + fields + "</DelimitedAddressFile>\n", sink);
    EXPECT_FALSE(r.ok) << c.attributes;
    ASSERT_GE(r.log.size(), c.tail.size());
    std::vector<std::string> expected;
    // The path is the data file's absolute path, for example "<dir>/a.txt", or "<dir>/none.txt"
    // when no file was written.
    const std::string path = dir.path().string() + (c.file.empty() ? "/none.txt" : "/a.txt");
    for (std::string line : c.tail) {
      // Replaces every "@", since some messages name the path twice.
      for (size_t at; (at = line.find('@')) != std::string::npos;) line.replace(at, 1, path);
      expected.push_back(line);
    }
    // Only the last lines are compared, as earlier lines such as the file size note vary.
    EXPECT_EQ(std::vector<std::string>(r.log.end() - expected.size(), r.log.end()), expected) << c.attributes;
    // No case reaches the statistics call of the sink, so a failed load never reports statistics.
    EXPECT_TRUE(std::find(sink.calls.begin(), sink.calls.end(), "statistics") == sink.calls.end());
  }
}

TEST(AddressFileLoader, PrefixedElementIsAnAddressFileOfNoKnownKind) {
  // The schema admits a namespace prefix; the loader compares the tag as written, so the element
  // gets no reader and no fields, logs nothing of its own and fails the query-field rule.
  KavoTest::ScratchFolder dir;
  dir.write("a.txt", "x\n");
  RecordingDbCreator sink;
  LoadResult r = load(dir,
                      "<k:DelimitedAddressFile xmlns:k=\"" KAVO_CONFIG_NAMESPACE
                      "\" fileName=\"a.txt\" fieldDelimiter=\"|\"><k:Field position=\"1\" isQueryField=\"true\" "
                      "isNormalizeField=\"false\" isOutputOnlyField=\"false\" isCaseSensitive=\"false\">S</k:Field>"
                      "</k:DelimitedAddressFile>\n",
                      sink);
  EXPECT_FALSE(r.ok);
  // The error is the only log line: the loader logs nothing else before it for the prefixed
  // element.
  EXPECT_EQ(r.log, std::vector<std::string>{"E Error loading " + dir.path().string() +
                                            "/a.txt: At least one field must have the isQueryField attribute set "
                                            "to true"});
  // No field was created on the sink, since the prefixed field elements were not read.
  EXPECT_TRUE(sink.registry().fields().empty());
}

TEST(AddressFileLoader, SinkErrorEndsTheStage) {
  KavoTest::ScratchFolder dir;
  dir.write("a.txt", "1|Main St|Paris|TX|75460\n2|Elm St|Lyon|GA|1\n");
  RecordingDbCreator sink;
  sink.failAfterRecords = 1;
  LoadResult r = load(dir, usAddressFile("a.txt"), sink);
  EXPECT_FALSE(r.ok);
  // Unlike readAddressFile, the loader catches the sink's exception and logs its message as an
  // error loading the file.
  EXPECT_EQ(r.log.back(), "E Error loading " + dir.path().string() + "/a.txt: Sink is full");
}

TEST(AddressFileLoader, NoAddressFilesAndNonOcrCharacters) {
  KavoTest::ScratchFolder dir;
  RecordingDbCreator sink;
  // An empty definition loads with no address files, and the sink still receives the single
  // statistics call.
  LoadResult none = load(dir, "", sink);
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(sink.calls, std::vector<std::string>{"statistics"});

  // The underscore, the tilde and the accented letter are the characters the test expects in the
  // non-OCR set.
  dir.write("a.txt", "1|Main_St|Par\xCDs|TX|7~5\n");  // Windows-1252, detected
  RecordingDbCreator sink2;
  CaptureLog cap;
  // loadAddressFiles is called directly here, not through load, so the test can inspect the nonOcr
  // set it fills.
  auto definition = KavoTest::loadDefinition(dir, usAddressFile("a.txt"), cap.log);
  std::set<char32_t> nonOcr;
  ASSERT_TRUE(loadAddressFiles(definition->model(), nonOcr, sink2, -1, cap.log));
  EXPECT_EQ(nonOcr, (std::set<char32_t>{u'_', u'~', u'\u00cd'}));
}

}  // namespace
