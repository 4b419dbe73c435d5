// Whole runs whose configuration is wrong: they fail before the first data line is read, with the
// message the loading would have given, in every mode; a sound run logs what it always logged;
// an expiration date in the past is a warning.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

// The fixture's address file grown to a few MB, so that reading it would show in the log.
constexpr int kExtraLines = 100000;

// Every test starts from the city fixture; the configuration test also rebuilds the directory
// itself before each case.
class FailFast : public E2eTest {
 protected:
  void SetUp() override { useFixture("city"); }

  // Adds a second delimited address file after the first one.
  void addSecondAddressFile(const std::string& fileName, const std::string& fields) {
    // The new element goes in front of the text "  <DelimitedAliasFile", so it lands between the
    // fixture's address file and its alias file. The fixture's definition must contain that text.
    edit("city.xml", "  <DelimitedAliasFile",
         "  <DelimitedAddressFile fileName=\"" + fileName + "\" charEncoding=\"UTF-8\" fieldDelimiter=\"|\">\n" +
             fields + "  </DelimitedAddressFile>\n  <DelimitedAliasFile");
  }

  // rfind from position 0 can only match at the start, so this is a prefix test.
  static bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
};

// ZIP and CITY as the first two delimited columns. A second address file uses them without error;
// only a field beyond them is refused.
const char* const kZipAndCity =
    "    <Field position=\"1\" isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
    "isCaseSensitive=\"false\">ZIP</Field>\n"
    "    <Field position=\"2\" isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
    "isCaseSensitive=\"false\">CITY</Field>\n";

}  // namespace

TEST_F(FailFast, ConfigurationErrorsEndTheRunBeforeAnyDataLine) {
  struct Case {
    const char* name;
    std::function<void()> make;
    std::vector<std::string> errors;  // the loader's Error lines (each the start of the line), or none
    std::string fatal;                // the start of the last line; "*" stands for the mode word
    bool previewOnly = false;         // the other modes refuse the command line (no log)
  } cases[] = {
      {"second address file missing", [&] { addSecondAddressFile("more.txt", kZipAndCity); },
       {"E Error loading more.txt: File does not exist"}, "E Fatal error: Directory data could not be *"},
      {"data file is a folder", [&] { fs::remove(path("city_types.txt")); fs::create_directories(path("city_types.txt")); },
       {"E Error loading city_types.txt: filesystem error: cannot get file size: Is a directory"},
       "E Fatal error: Directory data could not be *"},
      {"bad encoding name in an alias file",
       [&] { edit("city.xml", "fileName=\"city_aliases.txt\" charEncoding=\"UTF-8\"",
                  "fileName=\"city_aliases.txt\" charEncoding=\"UTF8\""); },
       {"E Error loading city_aliases.txt: Invalid character encoding type string"},
       "E Fatal error: Directory data could not be *"},
      {"later address file with a new field",
       [&] {
         // The file exists, so the error can only come from the COUNTY field.
         writeFile(path("more.txt"), "12345|Springfield\n");
         addSecondAddressFile("more.txt", std::string(kZipAndCity) +
                                              "    <Field position=\"3\" isQueryField=\"false\" "
                                              "isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
                                              "isCaseSensitive=\"false\">COUNTY</Field>\n");
       },
       {"E Error loading more.txt: Cannot load data for field COUNTY because field does not exist in previous "
        "address file specification"},
       "E Fatal error: Directory data could not be *"},
      {"alias on an unknown field", [&] { edit("city.xml", ">STREET</Field>\n  </DelimitedAliasFile>",
                                               ">ROAD</Field>\n  </DelimitedAliasFile>"); },
       {"E Error loading city_aliases.txt: Field \"ROAD\" does not exist"},
       "E Fatal error: Directory data could not be *"},
      {"alias on a word-list field (created later)",
       [&] { edit("city.xml", ">STREET</Field>\n  </DelimitedAliasFile>", ">STREETTYPE</Field>\n  </DelimitedAliasFile>"); },
       {"E Error loading city_aliases.txt: Field \"STREETTYPE\" does not exist"},
       "E Fatal error: Directory data could not be *"},
      {"word-list field clashing", [&] { edit("city.xml", "<Field>STREETTYPE</Field>", "<Field>CITY</Field>"); },
       {"E Error loading city_types.txt: Field \"CITY\" was already created"},
       "E Fatal error: Directory data could not be *"},
      {"patterns naming an unknown field", [&] { edit("city_Patterns.xml", ">CITY</Component>", ">TOWN</Component>"); },
       {},
       "E Fatal error: Cannot read address patterns file - Address patterns are not valid - "},
      {"patterns file is a folder",
       [&] { fs::remove(path("city_Patterns.xml")); fs::create_directories(path("city_Patterns.xml")); },
       {},
       "E Fatal error: Cannot read address patterns file - Cannot open patterns file"},
      {"patterns file missing", [&] { fs::remove(path("city_Patterns.xml")); },
       {},
       "E Fatal error: Cannot read address patterns file - Cannot open patterns file", true},
  };
  // Each mode's word replaces the "*" of a case's fatal line. Compiling needs a password.
  struct Mode {
    const char* word;
    std::vector<std::string> args;
  } modes[] = {
      {"compiled", {"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--password", "pw"}},
      {"validated", {"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--validate"}},
      {"previewed", {"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--preview", "5"}},
  };
  const fs::path fixture = fs::path(TAMSIC_TEST_DATA) / "city";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy of the fixture, so the edits of one case never carry into
    // the next.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(fixture, dir_, fs::copy_options::recursive);
    // Grown before the case's edit, so the large address file is in place whatever the case
    // breaks.
    addAddressLines(kExtraLines);
    c.make();
    // A known old output lets the checks below confirm that the run neither replaced nor moved it.
    writeFile(path("city.kavo"), "previous data file");
    for (const Mode& m : modes) {
      // Compiling and validating reject a missing patterns file on the command line before any log
      // is written, so only preview is checked.
      if (c.previewOnly && std::string(m.word) != "previewed") continue;
      SCOPED_TRACE(m.word);
      // Each mode gets its own log.
      fs::remove(path("TamsicLog_latest.txt"));
      RunResult r = run(m.args);
      EXPECT_EQ(r.exitCode, 1);
      const std::vector<std::string> messages = logMessages();
      // Requires at least the case's errors, the fatal line and one more message; this also keeps
      // the index below from underflowing.
      ASSERT_GE(messages.size(), 2 + c.errors.size());
      // Nothing of any data file was read, nor even announced.
      for (const std::string& m2 : messages) {
        EXPECT_FALSE(startsWith(m2, "I Read ")) << m2;
        EXPECT_FALSE(startsWith(m2, "I Loading delimited")) << m2;
      }
      // Exactly one Error line beyond the case's own errors, namely the fatal one.
      EXPECT_EQ(std::count_if(messages.begin(), messages.end(), [](const std::string& s) { return s[0] == 'E'; }),
                static_cast<long>(c.errors.size() + 1));
      for (size_t i = 0; i < c.errors.size(); ++i) {
        // The case's errors must be the lines just before the last. With 10 messages and one
        // error, messages[8] is the error and messages[9] the fatal line.
        const std::string& line = messages[messages.size() - 1 - c.errors.size() + i];
        EXPECT_TRUE(startsWith(line, c.errors[i])) << line;
      }
      std::string fatal = c.fatal;
      // For example, "Directory data could not be *" becomes "Directory data could not be
      // compiled".
      if (fatal.back() == '*') fatal = fatal.substr(0, fatal.size() - 1) + m.word;
      EXPECT_TRUE(startsWith(messages.back(), fatal)) << messages.back();
      // The previous data file was not moved aside; no output file was begun.
      EXPECT_EQ(readFile(path("city.kavo")), "previous data file");
      // Neither a backup of the old output nor a char-match table was created.
      EXPECT_FALSE(fs::exists(path("city_old.kavo")));
      EXPECT_FALSE(fs::exists(path("city_CharMatchTable.txt")));
      // Any path containing ".partial" would be an output the run had begun.
      for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
    }
  }
}

TEST_F(FailFast, SoundConfigurationLogsWhatItAlwaysLogged) {
  // Same growth as in the failing cases, so the messages compared come from a run that reads the
  // large file.
  addAddressLines(kExtraLines);
  RunResult r = run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--password", "pw"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::vector<std::string> messages = logMessages();
  const std::vector<std::string> expected = {
      "I Loading directory definition City",
      "I Directory data will be compiled using definition file city.xml",
      "I Loading delimited address file city_addresses.txt",
  };
  // The three lines must appear consecutively and in this order.
  auto at = std::search(messages.begin(), messages.end(), expected.begin(), expected.end());
  EXPECT_NE(at, messages.end());
  // One encoding message per data file: the address, alias and word-list files each log it once.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "I Using character encoding UTF-8"), 3);
  // The fixture's address file has 7 lines and 5 records, and each extra line is a record, giving
  // 100005 records from 100007 lines.
  EXPECT_TRUE(logHas("I Read " + std::to_string(5 + kExtraLines) + " address records from " +
                     std::to_string(7 + kExtraLines) + " lines"));
  EXPECT_TRUE(logHas("I Address patterns were successfully validated"));
  // Compiling validates the patterns exactly once.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "I Address patterns were successfully validated"), 1);
  // Without an expirationDate attribute, no expiration message is written.
  for (const std::string& m : messages) EXPECT_EQ(m.find("Expiration date"), std::string::npos) << m;
}

TEST_F(FailFast, PastExpirationDateIsAWarning) {
  struct Case {
    const char* date;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"2001-2-3", "W Expiration date 2001-02-03 of the directory data has already passed"},
      {"2999-01-01", nullptr},
  };
  // Read once, so each case edits the fixture's text rather than the previous case's.
  const std::string definition = readFile(path("city.xml"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    std::string text = definition;
    // "version=\"7\"" is 11 characters. Replacing them puts expirationDate right after the version
    // attribute, so the fixture's definition must hold that exact text.
    text.replace(text.find("version=\"7\""), 11, std::string("version=\"7\" expirationDate=\"") + c.date + "\"");
    writeFile(path("city.xml"), text);
    fs::remove(path("TamsicLog_latest.txt"));
    RunResult r = run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--validate"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::vector<std::string> messages = logMessages();
    auto loaded = std::find(messages.begin(), messages.end(), "I Loading directory definition City");
    ASSERT_NE(loaded, messages.end());
    // loaded[1] below needs a message after the definition line.
    ASSERT_NE(loaded + 1, messages.end());
    if (c.warning) {
      // The warning must be the very next message after the definition is loaded.
      EXPECT_EQ(loaded[1], c.warning);
    } else {
      for (const std::string& m : messages) EXPECT_EQ(m.find("Expiration date"), std::string::npos) << m;
    }
    // A past date is only a warning: the run still validates the patterns and exits with 0.
    EXPECT_TRUE(logHas("I Address patterns were successfully validated"));
  }
}
