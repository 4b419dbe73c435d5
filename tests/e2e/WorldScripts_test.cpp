// Data in every script: characters above U+FFFF, joiners and directional marks, end to end.
#include <algorithm>

#include <gtest/gtest.h>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

const std::vector<std::string> kCompileArgs = {"--definition", "city.xml", "--patterns", "city_Patterns.xml",
                                               "--password", "pw"};

// The fixture's line that the aliases refer to; every case adds its own line with ZIP 99999.
const std::u16string kAustin = u"78701|Austin|Congress Avenue|100|198|E|A1\n";

// UTF-16LE with byte-order mark; the units are written as they are, lone surrogates too.
std::string utf16le(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

std::string utf8(std::u16string_view text) { return Kavo::toNarrow(text); }

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class WorldScripts : public E2eTest {
 protected:
  void SetUp() override { useFixture("city"); }

  // The address file in the given encoding (UTF-8 or UTF-16LE), declared so in city.xml.
  void writeAddresses(const std::u16string& text, const std::string& encoding) {
    writeFile(path("city_addresses.txt"), encoding == "UTF-8" ? utf8(text) : utf16le(text));
    std::string definition = readFile(path("city.xml"));
    const std::string declared = "fileName=\"city_addresses.txt\" charEncoding=\"UTF-8\"";
    definition.replace(definition.find(declared), declared.size(),
                       "fileName=\"city_addresses.txt\" charEncoding=\"" + encoding + "\"");
    writeFile(path("city.xml"), definition);
  }

  std::string table() const { return readFile(path("city_CharMatchTable.txt")); }
};

struct StoredCase {
  const char* name;
  const char* encoding;
  std::u16string line;       // the case's address line (ZIP 99999)
  const char* column;        // the AddressRecords1 column read back
  std::u16string stored;     // its value in the data file
  std::vector<std::u16string> listed;    // characters the match table lists
  std::vector<std::u16string> unlisted;  // characters it must not list
};

// A line is accepted and its value stored as the data preparer expects; the character match table
// lists each non-OCR character once, a character above U+FFFF by its code point.
TEST_F(WorldScripts, ValuesAreStoredAndListed) {
  const std::u16string shikaru = u"\U00020B9F";  // a common Japanese kanji, CJK Extension B
  const StoredCase cases[] = {
      {"kanji above the BMP in UTF-8", "UTF-8", u"99999|" + shikaru + u"\u5C71|Main|1|9|B|J1", "CITY",
       shikaru + u"\u5C71", {shikaru, u"\u5C71"}, {}},
      {"kanji above the BMP in UTF-16LE", "UTF-16LE", u"99999|" + shikaru + u"\u5C71|Main|1|9|B|J1", "CITY",
       shikaru + u"\u5C71", {shikaru, u"\u5C71"}, {}},
      {"Deseret letters fold by code point", "UTF-8", u"99999|Deseret|\U00010428\U00010429|1|9|B|D1", "STREET",
       u"\U00010400\U00010401", {u"\U00010400", u"\U00010401"}, {u"\U00010428"}},
      {"Persian zero width non-joiner is kept", "UTF-8",
       u"99999|Tehran|\u0645\u06CC\u200C\u06AF\u0648\u0646|1|9|B|F1", "STREET",
       u"\u0645\u06CC\u200C\u06AF\u0648\u0646", {u"\u200C", u"\u06AF"}, {}},
      {"Hebrew right-to-left marks are removed", "UTF-16LE",
       u"99999|\u200F\u05EA\u05DC \u05D0\u05D1\u05D9\u05D1\u200F|\u05D4\u05E8\u05E6\u05DC|1|9|B|H1", "CITY",
       u"\u05EA\u05DC \u05D0\u05D1\u05D9\u05D1", {u"\u05EA"}, {u"\u200F"}},
  };
  for (const StoredCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    writeAddresses(kAustin + c.line + u"\n", c.encoding);
    const RunResult r = run(kCompileArgs);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(logHas("I Read 2 address records from 2 lines")) << r.out;
    EXPECT_EQ(query(path("city.kavo"), std::string("SELECT ") + c.column + " FROM AddressRecords1 WHERE ZIP = '99999'"),
              std::vector<std::string>{utf8(c.stored)});
    const std::string text = table();
    for (const std::u16string& character : c.listed) {
      char hex[16];
      std::size_t i = 0;
      std::snprintf(hex, sizeof hex, "** U+%04x\r\n", static_cast<unsigned>(Kavo::nextCodePoint(character, i)));
      EXPECT_EQ(occurrences(text, hex + utf8(character) + " -> \r\n"), 1u) << hex;
    }
    for (const std::u16string& character : c.unlisted) EXPECT_EQ(text.find(utf8(character)), std::string::npos);
    EXPECT_EQ(text.find("** U+d8"), std::string::npos);  // never a surrogate unit on its own
    EXPECT_EQ(text.find("** U+dc"), std::string::npos);
  }
}

// Entries in ascending code point order: a character above U+FFFF comes after every BMP one.
TEST_F(WorldScripts, TableListsCodePointsInOrder) {
  writeAddresses(kAustin + u"99999|\U00020B9F\uFF21|\u00C4|1|9|B|J1\n", "UTF-8");
  ASSERT_EQ(run(kCompileArgs).exitCode, 0);
  const std::string text = table();
  const size_t umlaut = text.find("** U+00c4"), fullwidth = text.find("** U+ff21"), kanji = text.find("** U+20b9f");
  ASSERT_NE(kanji, std::string::npos);
  EXPECT_LT(umlaut, fullwidth);
  EXPECT_LT(fullwidth, kanji);
}

// Aliases, canonical values and word-list words lose their directional marks like address values,
// so an exported alias line still finds its value; a word of marks only is an empty line.
TEST_F(WorldScripts, AliasesAndWordsLoseDirectionalMarks) {
  const std::u16string herzl = u"\u05D4\u05E8\u05E6\u05DC";
  writeAddresses(kAustin + u"99999|Haifa|" + herzl + u"|1|9|B|H1\n", "UTF-8");
  writeFile(path("city_aliases.txt"), utf8(u"\u200F" + herzl + u"\u200F=\u202B\u05E8\u05D7\u05D5\u05D1 " + herzl +
                                           u"\u202C;\U00020B9F\n"));
  writeFile(path("city_types.txt"), utf8(u"AVE\n\u200Fave\u200E\n\u200F\u200E\nST\n"));
  const RunResult r = run(kCompileArgs);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(logHas("I Read 1 alias records from 1 lines")) << r.out;
  EXPECT_EQ(query(path("city.kavo"), "SELECT CanonicalValue || '=' || AliasValue FROM Alias_STREET ORDER BY AliasValue"),
            (std::vector<std::string>{utf8(herzl + u"=\u05E8\u05D7\u05D5\u05D1 " + herzl),
                                      utf8(herzl + u"=\U00020B9F")}));
  EXPECT_EQ(query(path("city.kavo"), "SELECT Value FROM WordList_STREETTYPE ORDER BY Value"),
            (std::vector<std::string>{"AVE", "ST"}));
}

// A lone surrogate is never accepted: malformed UTF-16 ends the file as a decoding error, and a
// fixed-width column that cuts a pair in two refuses the line naming the unit.
TEST_F(WorldScripts, LoneSurrogateIsRefused) {
  writeAddresses(kAustin + u"99999|Aus\xD842tin|Main|1|9|B|L1\n", "UTF-16LE");
  RunResult r = run(kCompileArgs);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(logHas("E Fatal error reading line 2: Invalid UTF-16 (LE) sequence")) << r.out;
  EXPECT_FALSE(fs::exists(path("city.kavo")));

  SetUp();
  writeFile(path("city.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<DirectoryDefinition xmlns="urn:tamsic:kavo:config:1" name="City" version="7">
  <FixedWidthAddressFile fileName="city_fixed.txt" charEncoding="UTF-8">
    <Field beginCol="1" endCol="5" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">ZIP</Field>
    <Field beginCol="6" endCol="8" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">CITY</Field>
    <Field beginCol="9" endCol="12" isQueryField="true" isNormalizeField="false" isOutputOnlyField="false" isCaseSensitive="false">STREET</Field>
    <RangedField beginColLwrBound="13" endColLwrBound="14" beginColUprBound="15" endColUprBound="16">HOUSE</RangedField>
    <Field beginCol="17" endCol="18" isQueryField="false" isNormalizeField="false" isOutputOnlyField="true" isCaseSensitive="true">ID</Field>
  </FixedWidthAddressFile>
  <WordListFile fileName="city_types.txt" charEncoding="UTF-8">
    <Field>STREETTYPE</Field>
  </WordListFile>
</DirectoryDefinition>
)");
  // Columns count UTF-16 units: the kanji takes two, so in the second line CITY ends on its first.
  writeFile(path("city_fixed.txt"), utf8(u"99999A\U00020B9FMAIN0109A1\n99998AB\U00020B9FAIN0109A2\n"));
  r = run(kCompileArgs);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(logHas("W Line 2 ignored: Cannot read CITY - Field contains unprintable character 0xd842")) << r.out;
  EXPECT_EQ(query(path("city.kavo"), "SELECT CITY FROM AddressRecords1"), std::vector<std::string>{utf8(u"A\U00020B9F")});
}

// A value cut to 64 units never keeps half a pair: when the 64th unit is a high surrogate the cut
// takes 63, with the usual warning, and the line is kept.
TEST_F(WorldScripts, TruncationDoesNotSplitAPair) {
  const std::u16string street63(63, u'A');
  writeAddresses(kAustin + u"99999|Kyoto|" + street63 + u"\U00020B9F\U00020B9F|1|9|B|T1\n" + u"99998|Kyoto|" +
                     std::u16string(62, u'B') + u"\U00020B9F\U00020B9F|1|9|B|T2\n",
                 "UTF-8");
  const RunResult r = run(kCompileArgs);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(logHas("W Field STREET on line 2 was truncated to 64 characters (" + utf8(street63) + ")")) << r.out;
  EXPECT_TRUE(logHas("W Field STREET on line 3 was truncated to 64 characters (" + utf8(std::u16string(62, u'B')) +
                     utf8(u"\U00020B9F") + ")"))
      << r.out;
  EXPECT_EQ(query(path("city.kavo"), "SELECT STREET FROM AddressRecords1 WHERE CITY = 'KYOTO' ORDER BY ZIP"),
            (std::vector<std::string>{utf8(std::u16string(62, u'B') + u"\U00020B9F"), utf8(street63)}));
}

}  // namespace
