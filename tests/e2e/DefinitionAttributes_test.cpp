// Whole runs on small definitions that exercise the attributes of the data-file and field
// elements: one-character attributes of any script, comment prefixes and null keywords above
// U+00FF, short fixed-width lines, the configuration messages and Windows file names.
#include <gtest/gtest.h>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

// A delimited address file with four fields (ZIP, STREET, ranged HOUSE, output-only ID), in the
// order of their positions. Each piece can be replaced by a case.
struct Definition {
  // Extra attributes of the root element go here; one configuration case adds expirationDate to
  // it.
  std::string root = "name=\"T\"";
  // Replacing this string replaces every attribute of the address element, so cases that change it
  // must restate fileName, charEncoding and any fieldDelimiter they still need.
  std::string addressAttributes = "fileName=\"a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"|\"";
  // ZIP is the only query field, and none of the four fields is normalized.
  std::string zip = "<Field position=\"1\" isQueryField=\"true\" isNormalizeField=\"false\" "
                    "isOutputOnlyField=\"false\" isCaseSensitive=\"false\">ZIP</Field>";
  std::string street = "<Field position=\"2\" isQueryField=\"false\" isNormalizeField=\"false\" "
                       "isOutputOnlyField=\"false\" isCaseSensitive=\"false\">STREET</Field>";
  std::string house = "<RangedField position=\"3\" rangeDelimiter=\"-\">HOUSE</RangedField>";
  // The previews below show ID exactly as written, e.g. "A|1", while STREET, not case sensitive,
  // turns "Main St" into "MAIN ST".
  std::string id = "<Field position=\"4\" isQueryField=\"false\" isNormalizeField=\"false\" "
                   "isOutputOnlyField=\"true\" isCaseSensitive=\"true\">ID</Field>";
  // Used for both the opening and the closing tag, so the fixed-width variant only has to change
  // this name.
  std::string addressKind = "DelimitedAddressFile";
  // Inserted verbatim between the address element and the closing root tag, so it must hold
  // complete elements with their own line breaks.
  std::string more;  // alias and word-list file elements

  // The fields are always written in the order ZIP, STREET, HOUSE, ID, whatever positions or
  // columns their strings name.
  std::string text() const {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DirectoryDefinition xmlns=\"urn:tamsic:kavo:config:1\" " +
           root + ">\n  <" + addressKind + " " + addressAttributes + ">\n    " + zip + "\n    " + street + "\n    " +
           house + "\n    " + id + "\n  </" + addressKind + ">\n" + more + "</DirectoryDefinition>\n";
  }
};

// Fields of a fixed-width address file: ZIP 1-5, STREET 6-20, HOUSE 21-30, ID 31-35.
Definition fixedWidth(const std::string& fileAttributes) {
  Definition d;
  d.addressKind = "FixedWidthAddressFile";
  d.addressAttributes = "fileName=\"a.txt\" charEncoding=\"UTF-8\" " + fileAttributes;
  // Replaces the first occurrence of from in a copy of the field, so each field string must still
  // contain its position attribute when fixedWidth runs.
  auto place = [](std::string field, const std::string& from, const std::string& columns) {
    field.replace(field.find(from), from.size(), columns);
    return field;
  };
  // With these columns, the 35-character line "78701Main St        100-198   A1   " splits into
  // 78701, "Main St" plus eight blanks, "100-198" plus three and "A1" plus three.
  d.zip = place(d.zip, "position=\"1\"", "beginCol=\"1\" endCol=\"5\"");
  d.street = place(d.street, "position=\"2\"", "beginCol=\"6\" endCol=\"20\"");
  d.house = place(d.house, "position=\"3\"", "beginCol=\"21\" endCol=\"30\"");
  d.id = place(d.id, "position=\"4\"", "beginCol=\"31\" endCol=\"35\"");
  return d;
}

struct Case {
  std::string name;
  Definition definition;
  std::vector<std::pair<std::string, std::string>> files;  // name, UTF-8 content
  // Each line only has to appear somewhere in the log, in any order; other messages may appear
  // too.
  std::vector<std::string> expected;  // log messages ("L message") the run must write
  int exitCode = 0;
};

class DefinitionAttributes : public E2eTest {
 protected:
  // All cases of one test share this directory, so files an earlier case wrote stay for later
  // cases unless rewritten.
  void SetUp() override { useFixture("city"); }

  // Previews every record of the case's files.
  void runCase(const Case& c) {
    SCOPED_TRACE(c.name);
    writeFile(path("def.xml"), c.definition.text());
    for (const auto& [name, content] : c.files) {
      // Creates subfolders such as data/sub for names with a folder part; for a bare name, the
      // parent is the test directory itself.
      fs::create_directories(path(name).parent_path());
      writeFile(path(name), content);
    }
    // Without this, a stale log from an earlier case could satisfy the expectations of a run that
    // wrote none.
    fs::remove(path("TamsicLog_latest.txt"));
    const RunResult r = run({"--definition", "def.xml", "--preview", "10"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    const std::vector<std::string> log = logMessages();
    // On a miss, the whole log is printed to show what the run wrote instead.
    for (const std::string& line : c.expected)
      EXPECT_TRUE(std::find(log.begin(), log.end(), line) != log.end())
          << "missing: " << line << "\n" << readFile(path("TamsicLog_latest.txt"));
  }
};

// The table delimiter § splits a line into two parts, and 、 splits the list after it. "main
// st§main street、mn st" is logged as "MAIN ST" -> "MAIN STREET", "MN ST".
const std::string kStreetAliases =
    "<DelimitedAliasFile fileName=\"s.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"\xC2\xA7\">"
    "<Field aliasListDelimiter=\"\xE3\x80\x81\">STREET</Field></DelimitedAliasFile>\n";

}  // namespace

// "¦", "§", "é" and "、" in one-character attributes are compared with the decoded data text.
TEST_F(DefinitionAttributes, OneCharacterAttributesOfAnyScript) {
  Case cases[3];
  cases[0].name = "field delimiter U+00A6, table delimiter U+00A7, alias list delimiter U+3001";
  // With ¦ as the field delimiter, the "|" in the fourth field is plain data, so ID previews as
  // "A|1".
  cases[0].definition.addressAttributes = "fileName=\"a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"\xC2\xA6\"";
  cases[0].definition.more = kStreetAliases;
  cases[0].files = {{"a.txt", "78701\xC2\xA6Main St\xC2\xA6" "100-198\xC2\xA6" "A|1\n"},
                    {"s.txt", "main st\xC2\xA7main street\xE3\x80\x81mn st\n"}};
  // Without a range-type column, the house range shows [B], even for 100-198, whose ends are both
  // even.
  cases[0].expected = {"I    ZIP: 78701", "I STREET: MAIN ST", "I  HOUSE: 100-198 [B]", "I     ID: A|1",
                       "I \"MAIN ST\" -> \"MAIN STREET\", \"MN ST\"", "I Read 1 alias records from 1 lines"};

  // The value is folded before it is split, and so is the delimiter: "é" splits "100É198" too.
  cases[1].name = "range delimiter U+00E9";
  cases[1].definition.house = "<RangedField position=\"3\" rangeDelimiter=\"\xC3\xA9\">HOUSE</RangedField>";
  // The second line writes the delimiter in upper case. Both lines must still be read as records,
  // and that range is previewed with the lower-case delimiter.
  cases[1].files = {{"a.txt", "78701|Main St|100\xC3\xA9" "198|A1\n78701|Main St|1\xC3\x89" "9|A2\n"}};
  cases[1].expected = {"I  HOUSE: 100\xC3\xA9" "198 [B]", "I  HOUSE: 1\xC3\xA9" "9 [B]",
                       "I Read 2 address records from 2 lines"};

  cases[2].name = "range delimiter U+3001 and range-type characters of CJK";
  // rangeTypePosition 5 points at a fifth field after ID, so each line below carries one of the
  // range-type characters there.
  cases[2].definition.house =
      "<RangedField position=\"3\" rangeDelimiter=\"\xE3\x80\x81\" rangeTypePosition=\"5\" "
      "rangeTypeCharEven=\"\xE5\x81\xB6\" rangeTypeCharOdd=\"\xE5\xA5\x87\" rangeTypeCharBoth=\"\xE5\x85\xA8\">"
      "HOUSE</RangedField>";
  cases[2].files = {{"a.txt", "78701|Main St|100\xE3\x80\x81" "198|A1|\xE5\x81\xB6\n"
                              "78701|Main St|101\xE3\x80\x81" "199|A2|\xE5\xA5\x87\n"}};
  // The line holding the rangeTypeCharEven character previews as [E], and the one with
  // rangeTypeCharOdd as [O]. No line uses the rangeTypeCharBoth character.
  cases[2].expected = {"I  HOUSE: 100\xE3\x80\x81" "198 [E]", "I  HOUSE: 101\xE3\x80\x81" "199 [O]"};
  for (const Case& c : cases) runCase(c);
}

// Comment prefixes and null keywords above U+00FF keep their characters: a line or a value
// that starts with "?" is data.
TEST_F(DefinitionAttributes, CommentPrefixAndNullKeywordKeepTheirCharacters) {
  Case cases[2];
  cases[0].name = "fullwidth question mark U+FF1F as comment prefix, U+7121 as null keyword";
  cases[0].definition.addressAttributes =
      "fileName=\"a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"|\" commentLinePrefix=\"\xEF\xBC\x9F\" "
      "nullKeyword=\"\xE7\x84\xA1\"";
  cases[0].definition.more =
      "<WordListFile fileName=\"w.txt\" charEncoding=\"UTF-8\" commentLinePrefix=\"\xEF\xBC\x9F\">"
      "<Field>TYPE</Field></WordListFile>\n";
  // "?8701" starts with an ASCII question mark, not the fullwidth prefix, so that line is data.
  // The comment line still counts among the 3 lines, and the third line's STREET is the null
  // keyword.
  cases[0].files = {{"a.txt", "\xEF\xBC\x9F a comment\n?8701|?|1-9|A1\n78702|\xE7\x84\xA1|2-8|A2\n"},
                    {"w.txt", "\xEF\xBC\x9F a comment\n?\nAVE\n"}};
  // In the word list, "?" is also a value, giving 2 values, "?" and AVE, from 3 lines.
  cases[0].expected = {"I    ZIP: ?8701", "I STREET: ?", "I Read 2 address records from 3 lines",
                       "I Read 2 field values from 3 lines"};

  cases[1].name = "two-character comment prefix #\u00e9";
  cases[1].definition.addressAttributes =
      "fileName=\"a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"|\" commentLinePrefix=\"#\xC3\xA9\"";
  cases[1].definition.more =
      "<DelimitedAliasFile fileName=\"s.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"=\" "
      "commentLinePrefix=\"#\xC3\xA9\"><Field>STREET</Field></DelimitedAliasFile>\n";
  // A line starting with "#" alone is data, so ZIP reads "#?1". In the alias file, "?=MAIN" is a
  // record beside "main st=main".
  cases[1].files = {{"a.txt", "#\xC3\xA9 a comment\n#?1|Main St|1-9|A1\n"},
                    {"s.txt", "#\xC3\xA9 a comment\n?=MAIN\nmain st=main\n"}};
  cases[1].expected = {"I    ZIP: #?1", "I Read 1 address records from 2 lines",
                       "I Read 2 alias records from 3 lines"};
  for (const Case& c : cases) runCase(c);
}

// Fixed-width lines whose trailing blanks an editor stripped.
TEST_F(DefinitionAttributes, AllowShortLinesReadsMissingColumnsAsBlanks) {
  const std::string full = "78701Main St        100-198   A1   \n";
  // "78702Elm St" ends at column 11, inside STREET (6-20). "78703Oak St         1-9" ends at
  // column 23, inside HOUSE (21-30).
  const std::string shortLines = "78702Elm St\n78703Oak St         1-9\n";
  // Aliases: alias in columns 1-10, canonical value in columns 11-20.
  const std::string aliases = "main      main st\n";
  auto aliasElement = [](const std::string& allow) {
    return "<FixedWidthAliasFile fileName=\"s.txt\" charEncoding=\"UTF-8\" aliasBeginCol=\"1\" aliasEndCol=\"10\" "
           "canonicalBeginCol=\"11\" canonicalEndCol=\"20\"" + allow + "><Field>STREET</Field></FixedWidthAliasFile>\n";
  };
  Case cases[3];
  cases[0].name = "off by default: today's messages";
  cases[0].definition = fixedWidth("");
  cases[0].definition.more = aliasElement("");
  cases[0].files = {{"a.txt", full + shortLines}, {"s.txt", aliases}};
  cases[0].expected = {"W Line 2 ignored: Cannot read STREET - Value of endCol is greater than line length",
                       "W Line 3 ignored: Cannot read HOUSE - Value of endCol is greater than line length",
                       "I Read 1 address records from 3 lines",
                       // The summary names the attribute that would have kept the lines.
                       "W 1 line ignored: Cannot read STREET - Value of endCol is greater than line length - set "
                       "allowShortLines=\"true\" on FixedWidthAddressFile to read missing columns as blanks (first: "
                       "line 2)",
                       "W Line 1 ignored: Value of canonicalEndCol is greater than line length",
                       "E No alias records were read from 1 line", "E Cannot load alias file"};
  cases[0].exitCode = 1;

  cases[1].name = "on: blanks";
  cases[1].definition = fixedWidth("allowShortLines=\"true\"");
  cases[1].definition.more = aliasElement(" allowShortLines=\"true\"");
  cases[1].files = {{"a.txt", full + shortLines}, {"s.txt", aliases}};
  // The blank-filled lines become records, so all 3 are read. The alias line's canonical value
  // reads as "main st" and is logged first: "MAIN ST" -> "MAIN".
  cases[1].expected = {"I STREET: ELM ST", "I  HOUSE: 1-9 [B]", "I Read 3 address records from 3 lines",
                       "I \"MAIN ST\" -> \"MAIN\"", "I Read 1 alias records from 1 lines"};

  cases[2].name = "on: a blank canonical value is still refused";
  // "TRUE" in capitals must also count as true, since this case expects exit code 0.
  cases[2].definition = fixedWidth("allowShortLines=\"TRUE\"");
  cases[2].definition.more = aliasElement(" allowShortLines=\"true\"");
  // The added line "main" fills only the alias columns, so its canonical columns read as blanks
  // and it is refused. The next line is still read, giving 1 record from 2 lines.
  cases[2].files = {{"a.txt", full}, {"s.txt", "main\n" + aliases}};
  cases[2].expected = {"W Line 1 ignored: Canonical value cannot be empty", "I Read 1 alias records from 2 lines"};
  for (const Case& c : cases) runCase(c);
}

// Configuration errors name the element, the attribute and its value, and the choices.
TEST_F(DefinitionAttributes, ConfigurationMessagesSayWhatToFix) {
  // Shared attributes for the cases that set fieldDelimiter themselves.
  const std::string file = "fileName=\"a.txt\" charEncoding=\"UTF-8\" ";
  Case cases[8];
  // Each case breaks one attribute of an otherwise valid definition. The expected message quotes
  // the value as written and lists the allowed choices.
  cases[0].definition.addressAttributes = "fileName=\"a.txt\" charEncoding=\"UTF8\" fieldDelimiter=\"|\"";
  cases[0].expected = {"E Error loading a.txt: Invalid character encoding type string \"UTF8\" in "
                       "DelimitedAddressFile a.txt (use Windows-1252, UTF-8, UTF-16LE, UTF-16BE or Autodetect)"};
  cases[1].definition.street = "<Field position=\"2\" isQueryField=\"yes\" isNormalizeField=\"false\" "
                               "isOutputOnlyField=\"false\" isCaseSensitive=\"false\">STREET</Field>";
  cases[1].expected = {"E Error loading a.txt: Invalid Boolean value for attribute isQueryField \"yes\" in Field "
                       "STREET (use true or false)"};
  cases[2].definition = fixedWidth("");
  // "1O" ends in a letter, so the value is not a whole number.
  cases[2].definition.zip = "<Field beginCol=\"1\" endCol=\"1O\" isQueryField=\"true\" isNormalizeField=\"false\" "
                            "isOutputOnlyField=\"false\" isCaseSensitive=\"false\">ZIP</Field>";
  cases[2].expected = {"E Fixed-width field \"ZIP\" is invalid: Invalid unsigned integer value for attribute endCol "
                       "\"1O\" (use a whole number from 0 to 4294967295)"};
  cases[3].definition.addressAttributes = file + "fieldDelimiter=\"||\"";
  cases[3].expected = {"E Error loading a.txt: Invalid size for char attribute fieldDelimiter \"||\" in "
                       "DelimitedAddressFile a.txt (use exactly one character)"};
  // Four bytes in UTF-8: a single character, but outside the range a char attribute accepts.
  cases[4].definition.addressAttributes = file + "fieldDelimiter=\"\xF0\xA0\xAE\x9F\"";  // U+20B9F
  cases[4].expected = {"E Error loading a.txt: Invalid size for char attribute fieldDelimiter \"\xF0\xA0\xAE\x9F\" "
                       "in DelimitedAddressFile a.txt (use one character from U+0000 to U+FFFF; this one is above "
                       "U+FFFF)"};
  // The XML character reference yields one character in range, so the size check passes and the
  // delimiter check refuses it instead.
  cases[5].definition.addressAttributes = file + "fieldDelimiter=\"&#127;\"";
  cases[5].expected = {"E Error loading a.txt: Invalid field delimiter for address file a.txt (U+007F is neither "
                       "printable nor a tab)"};
  // Slashes instead of hyphens. This error is fatal for the whole run rather than tied to a data
  // file.
  cases[6].definition.root = "name=\"T\" expirationDate=\"2024/01/05\"";
  cases[6].expected = {
      "E Fatal error: Invalid date format, expecting yyyy-mm-dd (\"2024/01/05\" in attribute expirationDate)"};
  cases[7].definition.house =
      "<RangedField position=\"3\" rangeDelimiter=\"-\" allowTrailingDashNoise=\"1\">HOUSE</RangedField>";
  cases[7].expected = {"E Error loading a.txt: Invalid Boolean value for attribute allowTrailingDashNoise \"1\" in "
                       "RangedField HOUSE (use true or false)"};
  // Each case is named after its own first message and given the same one-line delimited address
  // file, and every one must end with exit code 1.
  for (Case& c : cases) {
    c.name = c.expected[0];
    c.files = {{"a.txt", "78701|Main St|1-9|A1\n"}};
    c.exitCode = 1;
    runCase(c);
  }
}

// A definition written on Windows names its data files with backslashes.
TEST_F(DefinitionAttributes, BackslashInFileNameSeparatesFolders) {
  Case c;
  c.name = "data\\a.txt";
  // The definition holds single backslashes. The files themselves are created under data/ and
  // data/sub/, and the log names them with forward slashes.
  c.definition.addressAttributes = "fileName=\"data\\a.txt\" charEncoding=\"UTF-8\" fieldDelimiter=\"|\"";
  c.definition.more = "<WordListFile fileName=\"data\\sub\\w.txt\" charEncoding=\"UTF-8\"><Field>TYPE</Field>"
                      "</WordListFile>\n";
  c.files = {{"data/a.txt", "78701|Main St|1-9|A1\n"}, {"data/sub/w.txt", "AVE\n"}};
  c.expected = {"I Loading delimited address file data/a.txt", "I Read 1 address records from 1 lines",
                "I Loading field word list file data/sub/w.txt", "I Read 1 field values from 1 lines"};
  runCase(c);
}
