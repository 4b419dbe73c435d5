/*
 * Tests ConfigurationCheck on definitions loaded in scratch folders: checkDataFiles must judge
 * soundness and log the loaders' errors without reading any data line, and checkPatterns must
 * match patterns against the declared fields. Helpers build the definition XML, write data files
 * that would fail if read, and strip the scratch folder from logged paths so the expected messages
 * stay fixed. A last test covers expirationHasPassed and dateText.
 */
#include "app/ConfigurationCheck.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/CaptureLog.h"
#include "support/DefinitionFixture.h"
#include "support/ExceptionMessage.h"
#include "support/PatternDocument.h"
#include "support/ScratchFolder.h"

using namespace Kavo;
using KavoTest::CaptureLog;
using KavoTest::ScratchFolder;

namespace {

// Builds one Field element with every required flag, so that only the name, position and query
// flag vary between cases.
std::string field(const std::string& name, int position, bool query) {
  return "<Field position=\"" + std::to_string(position) + "\" isQueryField=\"" + (query ? "true" : "false") +
         "\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" isCaseSensitive=\"false\">" + name + "</Field>";
}

std::string addressFile(const std::string& fileName, const std::string& fields,
                        const std::string& encoding = "UTF-8") {
  return "<DelimitedAddressFile fileName=\"" + fileName + "\" charEncoding=\"" + encoding +
         "\" fieldDelimiter=\"|\">" + fields + "</DelimitedAddressFile>\n";
}

// The base address file: ZIP and CITY are query fields and STREET is not, which satisfies the rule
// that at least one field must not be a query field.
const std::string kFirstFile = addressFile("a.txt", field("ZIP", 1, true) + field("CITY", 2, true) +
                                                        field("STREET", 3, false));
const std::string kAliasFile =
    "<DelimitedAliasFile fileName=\"alias.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"=\"><Field>CITY</Field>"
    "</DelimitedAliasFile>\n";
const std::string kWordList =
    "<WordListFile fileName=\"states.txt\" charEncoding=\"UTF-8\"><Field>STATE</Field></WordListFile>\n";

// Patterns on the fields above, the word-list field STATE included.
std::string patternsOn(const std::string& cityField) {
  using namespace KavoTest;
  // STATE comes only from the word-list file, so the patterns pass only when word-list fields
  // count as declared. Passing a name that is not declared, such as TOWN, makes them invalid.
  return patternsDocument(pattern("P", line(comp("STREET", 3) + comp("STATE", 4)) +
                                           line(comp(cityField, 2) + comp("ZIP", 1)),
                                  "<Output><Field>STREET</Field></Output>"));
}

// Every data file holds bytes that are not UTF-8: reading any line of them would fail.
void writeDataFiles(const ScratchFolder& dir) {
  for (const char* name : {"a.txt", "b.txt", "alias.txt", "states.txt"}) dir.write(name, "\xFF\xFE\xFD|\xC0\n");
}

struct CheckRun {
  bool sound;
  std::vector<std::string> log;
};

// change runs after the data files are written and before the definition is loaded, so a case can
// delete a file or replace it with a folder.
CheckRun checkDataFiles(const std::string& body, const std::function<void(const ScratchFolder&)>& change = {}) {
  ScratchFolder dir;
  writeDataFiles(dir);
  if (change) change(dir);
  // The definition loader gets a log of its own, so only the check's messages are compared.
  CaptureLog definitionLog;
  auto definition = KavoTest::loadDefinition(dir, body, definitionLog.log);
  CaptureLog cap;
  ConfigurationCheck check(cap.log);
  const bool sound = check.checkDataFiles(definition->model());
  std::vector<std::string> log = cap.messages();
  // The trailing slash is included so that erasing the folder leaves a bare file name such as
  // b.txt.
  const std::string folder = dir.path().string() + "/";
  for (std::string& line : log)  // the paths without the scratch folder
    for (size_t at; (at = line.find(folder)) != std::string::npos;) line.erase(at, folder.size());
  return {sound, log};
}

}  // namespace

TEST(ConfigurationCheck, SoundConfigurationReadsNoLineAndLogsNothing) {
  ScratchFolder dir;
  writeDataFiles(dir);
  CaptureLog definitionLog;
  auto definition = KavoTest::loadDefinition(dir, kFirstFile + kAliasFile + kWordList, definitionLog.log);
  CaptureLog cap;
  ConfigurationCheck check(cap.log);
  EXPECT_TRUE(check.checkDataFiles(definition->model()));
  // checkPatterns returns non-null on success, and with both checks passing nothing at all is
  // logged.
  EXPECT_NE(check.checkPatterns(dir.write("patterns.xml", patternsOn("CITY"))), nullptr);
  EXPECT_EQ(cap.messages(), std::vector<std::string>{});
}

TEST(ConfigurationCheck, FailingCheckLogsTheLoadersErrorLines) {
  const std::string secondFile = addressFile("b.txt", field("ZIP", 1, true) + field("CITY", 2, true));
  struct Case {
    const char* name;
    std::string body;
    std::function<void(const ScratchFolder&)> change;
    std::vector<std::string> log;
  } cases[] = {
      {"second address file missing", kFirstFile + secondFile + kAliasFile,
       [](const ScratchFolder& d) { std::filesystem::remove(d.path() / "b.txt"); },
       {"E Error loading b.txt: File does not exist"}},
      {"word-list file is a folder", kFirstFile + kWordList,
       [](const ScratchFolder& d) {
         // Replacing the file with a directory makes loading fail on the size query rather than on
         // existence.
         std::filesystem::remove(d.path() / "states.txt");
         std::filesystem::create_directory(d.path() / "states.txt");
       },
       {"E Error loading states.txt: filesystem error: cannot get file size: Is a directory [states.txt]"}},
      {"encoding name", kFirstFile + addressFile("b.txt", field("ZIP", 1, true), "UTF8"), {},
       {"E Error loading b.txt: Invalid character encoding type string"}},
      {"field readers", kFirstFile + addressFile("b.txt", field("ZIP", 0, true)), {},
       {"E Delimited field \"ZIP\" is invalid: Position cannot be 0"}},
      {"new field in a later file", kFirstFile + addressFile("b.txt", field("ZIP", 1, true) + field("COUNTY", 2, false)),
       {},
       {"E Error loading b.txt: Cannot load data for field COUNTY because field does not exist in previous address "
        "file specification"}},
      {"query-field rules", addressFile("a.txt", field("ZIP", 1, true) + field("CITY", 2, true)), {},
       {"E Error loading a.txt: At least one field must not have the isQueryField attribute set to true"}},
      {"alias on a word-list field", kFirstFile + kWordList +
           "<DelimitedAliasFile fileName=\"alias.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"=\">"
           "<Field>STATE</Field></DelimitedAliasFile>\n",
       {}, {"E Error loading alias.txt: Field \"STATE\" does not exist"}},
      {"alias on a ranged field",
       addressFile("a.txt", field("ZIP", 1, true) + field("CITY", 2, false) +
                                "<RangedField positionLwrBound=\"3\" positionUprBound=\"4\" "
                                "allowLeadingAlphaNoise=\"false\" allowMissingTrailingAlpha=\"false\" "
                                "allowTrailingAlphaNoise=\"false\" allowTrailingDashNoise=\"false\" "
                                "allowTrailingSlashNoise=\"false\" allowTransposedAlpha=\"false\">HOUSE</RangedField>") +
           "<DelimitedAliasFile fileName=\"alias.txt\" charEncoding=\"UTF-8\" tableDelimiter=\"=\">"
           "<Field>HOUSE</Field></DelimitedAliasFile>\n",
       {}, {"E Ranged field HOUSE cannot have aliases"}},
      {"word-list field clashing", kFirstFile + "<WordListFile fileName=\"states.txt\"><Field>CITY</Field></WordListFile>\n",
       {}, {"E Error loading states.txt: Field \"CITY\" was already created"}},
  };
  // Only the start of each line is compared, since some messages end with text from the system or
  // the loader. The log must still have exactly the expected number of lines.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckRun run = checkDataFiles(c.body, c.change);
    EXPECT_FALSE(run.sound);
    ASSERT_EQ(run.log.size(), c.log.size()) << ::testing::PrintToString(run.log);
    for (size_t i = 0; i < c.log.size(); ++i) EXPECT_EQ(run.log[i].rfind(c.log[i], 0), 0u) << run.log[i];
  }
}

TEST(ConfigurationCheck, PatternsAreCheckedAgainstTheDeclaredFields) {
  ScratchFolder dir;
  writeDataFiles(dir);
  CaptureLog definitionLog;
  auto definition = KavoTest::loadDefinition(dir, kFirstFile + kWordList, definitionLog.log);
  CaptureLog cap;
  ConfigurationCheck check(cap.log);
  ASSERT_TRUE(check.checkDataFiles(definition->model()));
  // TOWN is not a declared field; the failure keeps the validity prefix with details after it, so
  // only the prefix is compared.
  EXPECT_EQ(KavoTest::exceptionMessageOf([&] { check.checkPatterns(dir.write("p.xml", patternsOn("TOWN"))); })
                .rfind("Cannot read address patterns file - Address patterns are not valid - ", 0),
            0u);
  // A missing file gives a fixed message with no detail, so it is compared in full.
  EXPECT_EQ(KavoTest::exceptionMessageOf([&] { check.checkPatterns(dir.wide() + u"/missing.xml"); }),
            "Cannot read address patterns file - Cannot open patterns file");
  // Pattern failures are thrown, not logged.
  EXPECT_EQ(cap.messages(), std::vector<std::string>{});
}

TEST(ExpirationDate, PassedOnlyBeforeTheRunsUtcDate) {
  const std::time_t runTime = 1704456000;  // 2024-01-05 12:00 UTC
  struct Case {
    DateTime date;
    bool passed;
  } cases[] = {
      {{}, false},
      {{2024, 1, 4}, true},
      {{2023, 12, 31}, true},
      {{2024, 1, 5}, false},
      {{2024, 1, 6}, false},
      {{2024, 13, 45}, false},
      {{2023, 13, 45}, true},
  };
  // An empty date never counts as passed, and an impossible date is not rejected: month 13 of the
  // run's year counts as later, while month 13 of the year before still counts as earlier.
  for (const Case& c : cases) {
    SCOPED_TRACE(dateText(c.date));
    EXPECT_EQ(expirationHasPassed(c.date, runTime), c.passed);
  }
  // dateText pads month and day to two digits and writes a five-digit year in full, with no range
  // check.
  EXPECT_EQ(dateText({2024, 1, 5}), "2024-01-05");
  EXPECT_EQ(dateText({12345, 13, 45}), "12345-13-45");
}
