// Whole runs of the tamsic program on the small "city" directory, in every mode and failure.
#include <gtest/gtest.h>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

// Each test starts in the city fixture folder dir_, with the definition, patterns and data files
// in place.
class CityRun : public E2eTest {
 protected:
  void SetUp() override { useFixture("city"); }

  // Compiling takes a password; validation runs the same definition and patterns without one.
  RunResult compile() { return run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--password", "pw"}); }
  RunResult validate() { return run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--validate"}); }

  // The messages from the last occurrence of first on (the latest run's part of the log).
  std::vector<std::string> messagesFrom(const std::string& first) const {
    auto all = logMessages();
    auto it = std::find(all.rbegin(), all.rend(), first);
    // it.base() points one past the match, so std::prev gives the match itself; if there is no
    // match, the range is empty. For a log a, X, b, X, c and first X, the result is X, c.
    return std::vector<std::string>(it == all.rend() ? all.end() : std::prev(it.base()), all.end());
  }
};

}  // namespace

TEST_F(CityRun, CompileWritesTheEncryptedFileAndItsCompanions) {
  RunResult r = compile();
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  // logHas checks only that each line is present, not the order of the lines.
  for (const char* line : {
           "I Loading directory definition City",
           "I Directory data will be compiled using definition file city.xml",
           "W Line 7: Number of delimiters in line does not equal number of delimiters in first non-comment line",
           "W Line 7 ignored: Cannot read CITY - Position is greater than number of columns",
           "I Read 5 address records from 7 lines",
           "W Aliases on line 3 ignored: \"NO SUCH STREET\" does not exist as value for field STREET",
           "I Read 3 alias records from 3 lines",
           "I Read 4 field values from 5 lines",
           "I Directory data were successfully compiled",
           "I Address patterns file city_Patterns.xml will be validated using directory data",
           "I Address patterns were successfully validated",
           "I Creating indexes for address records table",
           "I Created index for ZIP and CITY",
           "I Created index for CITY and STREET",
           "I Created index for table linking",
           "I Analyzed indexes for query planner",
           "I Indexes created",
       })
    EXPECT_TRUE(logHas(line)) << line;
  EXPECT_NE(readFile(path("TamsicLog_latest.txt")).find("Created settings file "), std::string::npos);
  // The password given on the command line must not appear anywhere in the log text.
  EXPECT_EQ(readFile(path("TamsicLog_latest.txt")).find("pw"), std::string::npos);  // never log the password

  // The file is no plain SQLite database, and reads back through the codec.
  std::string bytes = readFile(path("city.kavo"));
  // Neither the SQLite header nor a plain address value appears in the bytes, while query still
  // reads the tables.
  EXPECT_EQ(bytes.find("SQLite format 3"), std::string::npos);
  EXPECT_EQ(bytes.find("CONGRESS"), std::string::npos);
  EXPECT_EQ(query(path("city.kavo"), "SELECT Decompiler FROM Password"), std::vector<std::string>{"pw"});
  // DbInfo holds the definition's name and its version attribute, 7.
  EXPECT_EQ(query(path("city.kavo"), "SELECT DataName || '/' || DataVersion FROM DbInfo"),
            std::vector<std::string>{"City/7"});
  EXPECT_EQ(query(path("city.kavo"), "SELECT count(*) FROM AddressRecords2"), std::vector<std::string>{"5"});
  EXPECT_EQ(query(path("city.kavo"), "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
            (std::vector<std::string>{"Index_CITYSTREET", "Index_CITYZIP", "Index_Key1To2"}));
  // On a first compile there is no previous file, so no backup is made.
  EXPECT_FALSE(fs::exists(path("city_old.kavo")));

  // Companions: the table lists the non-OCR characters of the stored (folded) values, $ and É;
  // the settings name
  // all three files.
  std::string table = readFile(path("city_CharMatchTable.txt"));
  // The table starts with a UTF-8 byte order mark and its lines end in CR LF.
  EXPECT_EQ(table.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(table.find("$"), std::string::npos);
  EXPECT_NE(table.find("** U+00c9\r\n\xC3\x89 -> \r\n"), std::string::npos);
  std::string settings = readFile(path("city_Settings.xml"));
  EXPECT_NE(settings.find("<DirectoryDataFile>city.kavo</DirectoryDataFile>\r\n"), std::string::npos);
  EXPECT_NE(settings.find("<PatternsFile>city_Patterns.xml</PatternsFile>\r\n"), std::string::npos);
  // The character match table entry is written into the settings, but commented out.
  EXPECT_NE(settings.find("<!--<CharacterMatchTable>city_CharMatchTable.txt</CharacterMatchTable>-->"),
            std::string::npos);
  // After a successful compile no .partial file is left in the folder.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
}

// Hand edits to the companions and an older backup are put in place before the second compile.
TEST_F(CityRun, SecondCompileMovesTheDataFileAndKeepsTheCompanions) {
  ASSERT_EQ(compile().exitCode, 0);
  writeFile(path("city_CharMatchTable.txt"), "edited by hand");
  writeFile(path("city_Settings.xml"), "edited settings");
  writeFile(path("city_old.kavo"), "an older backup");
  std::string first = readFile(path("city.kavo"));

  RunResult r = compile();
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(logHas("W Existing file city.kavo will be renamed city_old.kavo"));
  // The backup now holds the first compile's output, replacing the older backup.
  EXPECT_EQ(readFile(path("city_old.kavo")), first);
  EXPECT_EQ(query(path("city.kavo"), "SELECT count(*) FROM AddressRecords2"), std::vector<std::string>{"5"});
  // Companion files that already exist are not rewritten, so the hand edits survive.
  EXPECT_EQ(readFile(path("city_CharMatchTable.txt")), "edited by hand");
  EXPECT_EQ(readFile(path("city_Settings.xml")), "edited settings");
  // The search is limited to the second run, so the settings line from the first compile is not
  // counted.
  auto tail = messagesFrom("I Loading directory definition City");
  for (const auto& m : tail) EXPECT_EQ(m.find("Created settings file"), std::string::npos);
}

TEST_F(CityRun, ValidateAndPreviewWriteNothing) {
  RunResult r = validate();
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(logHas("I Directory data were successfully validated"));
  EXPECT_TRUE(logHas("I Address patterns were successfully validated"));
  EXPECT_FALSE(logHas("I Creating indexes for address records table"));

  // Validate wins over preview; the count limits every file.
  r = run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--validate", "--preview", "2"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_TRUE(logHas("I Read 2 address records from 3 lines"));
  EXPECT_FALSE(logHas("I Address Record 1 ----------------------------------------"));

  // Preview without patterns prints the blocks and skips the patterns step.
  r = run({"--definition", "city.xml", "--preview", "1"});
  ASSERT_EQ(r.exitCode, 0);
  auto tail = messagesFrom("I Directory data will be previewed using definition file city.xml");
  ASSERT_GE(tail.size(), 2u);
  // The line right after the preview line is the address file's, so no patterns step ran in
  // between.
  EXPECT_EQ(tail[1], "I Loading delimited address file city_addresses.txt");
  EXPECT_TRUE(logHas("I Address Record 1 ----------------------------------------"));
  // Field names are right-aligned to one width; a ranged value prints as bound, delimiter, bound
  // and type.
  EXPECT_TRUE(logHas("I   CITY: AUSTIN"));
  EXPECT_TRUE(logHas("I  HOUSE: 100-198 [E]"));
  EXPECT_TRUE(logHas("I     ID: A1"));
  EXPECT_TRUE(logHas("I Directory data were successfully previewed"));
  for (const auto& m : tail) EXPECT_EQ(m.find("Address patterns"), std::string::npos) << m;

  // Neither validation nor preview leaves a data file or any companion.
  for (const char* name : {"city.kavo", "city_CharMatchTable.txt", "city_Settings.xml"})
    EXPECT_FALSE(fs::exists(path(name))) << name;
}

// A previous data file exists and the address file is removed, so every mode fails on the same
// input.
TEST_F(CityRun, FailingAddressFileEndsEveryModeWithOneFatalLine) {
  writeFile(path("city.kavo"), "previous data file");
  fs::remove(path("city_addresses.txt"));
  struct Case {
    std::vector<std::string> args;
    const char* word;
  } cases[] = {
      {{"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--validate"}, "validated"},
      {{"--definition", "city.xml", "--preview", "3"}, "previewed"},
      {{"--definition", "city.xml", "--patterns", "city_Patterns.xml"}, "compiled"},
  };
  for (const Case& c : cases) {
    RunResult r = run(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.word;
    // Whatever else is logged, the last line names the mode that failed.
    EXPECT_EQ(logMessages().back(), std::string("E Fatal error: Directory data could not be ") + c.word);
  }
  // A missing data file is found before the sink is made: the previous file stays where it was.
  EXPECT_EQ(readFile(path("city.kavo")), "previous data file");
  EXPECT_FALSE(fs::exists(path("city_old.kavo")));
  EXPECT_FALSE(fs::exists(path("city_CharMatchTable.txt")));

  // A file that fails on its data fails after the sink was made: the compile moved the previous
  // file aside and left no new one.
  writeFile(path("city_addresses.txt"), "# only a comment\n");
  EXPECT_EQ(run(cases[2].args).exitCode, 1);
  EXPECT_TRUE(logHas("E No address records were read from 1 line"));
  EXPECT_EQ(logMessages().back(), "E Fatal error: Directory data could not be compiled");
  EXPECT_FALSE(fs::exists(path("city.kavo")));
  EXPECT_EQ(readFile(path("city_old.kavo")), "previous data file");
}

TEST_F(CityRun, InvalidPatternsEndTheRunAndRemoveThePartialFile) {
  std::string patterns = readFile(path("city_Patterns.xml"));
  // 15 is the length of searchOrder="4", so exactly that attribute is replaced, which breaks the
  // consecutive order.
  patterns.replace(patterns.find("searchOrder=\"4\""), 15, "searchOrder=\"7\"");
  writeFile(path("city_Patterns.xml"), patterns);
  ASSERT_EQ(compile().exitCode, 1);
  // The fatal line chains each level's reason with " - ".
  EXPECT_EQ(logMessages().back(),
            "E Fatal error: Cannot read address patterns file - Address patterns are not valid - Invalid address "
            "block specification for pattern Street - Component search order values must be consecutive within "
            "pattern");
  EXPECT_FALSE(fs::exists(path("city.kavo")));
  // The patterns are checked before any data is read, so no companion file is written.
  EXPECT_FALSE(fs::exists(path("city_CharMatchTable.txt")));
  EXPECT_FALSE(fs::exists(path("city_Settings.xml")));

  // Preview with a patterns path that does not exist.
  RunResult r = run({"--definition", "city.xml", "--preview", "1", "--patterns", "missing.xml"});
  EXPECT_EQ(r.exitCode, 1);
  // A prefix test, since the rest depends on how the missing file is reported.
  EXPECT_EQ(logMessages().back().rfind("E Fatal error: Cannot read address patterns file - ", 0), 0u)
      << logMessages().back();
}

TEST_F(CityRun, RenameFailureStopsBeforeAnyData) {
  writeFile(path("city.kavo"), "previous");
  // A non-empty directory at the backup path makes the rename fail.
  fs::create_directories(path("city_old.kavo/not-empty"));
  RunResult r = compile();
  EXPECT_EQ(r.exitCode, 1);
  // The rename is tried after its warning but before the compile line, and the previous file stays
  // in place.
  EXPECT_EQ(logMessages().back(), "E Cannot rename existing file");
  EXPECT_TRUE(logHas("W Existing file city.kavo will be renamed city_old.kavo"));
  EXPECT_FALSE(logHas("I Directory data will be compiled using definition file city.xml"));
  EXPECT_EQ(readFile(path("city.kavo")), "previous");
}

TEST_F(CityRun, BadDefinitionLeavesEveryFileAlone) {
  writeFile(path("city.kavo"), "previous");
  std::string def = readFile(path("city.xml"));
  // 11 is the length of version="7"; the bad date is added right after it.
  def.replace(def.find("version=\"7\""), 11, "version=\"7\" expirationDate=\"2027/01/05\"");
  writeFile(path("city.xml"), def);
  ASSERT_EQ(compile().exitCode, 1);
  EXPECT_EQ(logMessages().back(),
            "E Fatal error: Invalid date format, expecting yyyy-mm-dd (\"2027/01/05\" in attribute expirationDate)");
  // The definition fails before any rename, so the previous file is untouched and no backup
  // exists.
  EXPECT_EQ(readFile(path("city.kavo")), "previous");
  EXPECT_FALSE(fs::exists(path("city_old.kavo")));
}

TEST_F(CityRun, CommandLineAndLogFailures) {
  RunResult r = run({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Usage: tamsic [parameters]\n"), std::string::npos);
  r = run({"--definition", "city.xml"});
  EXPECT_EQ(r.exitCode, 1);
  // The command line is checked before the log is opened, so no log file is created.
  EXPECT_EQ(r.out, "\nPatterns file name cannot be empty\n");
  EXPECT_FALSE(fs::exists(path("TamsicLog_latest.txt")));

  // The log file cannot be opened: a message on each output, exit 1, nothing else done.
  fs::create_directories(path("TamsicLog_latest.txt"));
  r = compile();
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Cannot create log file stream "), std::string::npos) << r.out;
  // The stderr message names the folder where the log was to be created.
  EXPECT_EQ(r.err, "Cannot create log file in ./\n");
  EXPECT_FALSE(fs::exists(path("city.kavo")));
}
