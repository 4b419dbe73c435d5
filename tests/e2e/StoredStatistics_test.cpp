// The field statistics (FieldProps) and the character match table of a compiled file describe the
// stored data: a line that the loader ignores adds nothing to either, whichever check refuses it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

class StoredStatistics : public E2eTest {
 protected:
  RunResult compile(const std::string& stem) {
    return run({"--definition", stem + ".xml", "--patterns", stem + "_Patterns.xml"});
  }

  // One row per field: Name,MinLength,MaxLength,MinWords,MaxWords,HasDigit,HasAlpha,HasPunct.
  std::vector<std::string> fieldProps(const std::string& stem) const {
    return query(path(stem + ".kavo"),
                 "SELECT Name||','||MinLength||','||MaxLength||','||MinWords||','||MaxWords||','||HasDigit||','||"
                 "HasAlpha||','||HasPunct FROM FieldProps ORDER BY Name");
  }

  // The entry lines of the character match table: everything after the header's blank line.
  std::vector<std::string> matchTableEntries(const std::string& stem) const {
    std::istringstream in(readFile(path(stem + "_CharMatchTable.txt")));
    std::vector<std::string> out;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!header) out.push_back(line);
      if (line.empty()) header = false;
    }
    return out;
  }

  // The numbers of the lines that the last run's log reports as ignored, per data file.
  std::map<std::string, std::set<int>> ignoredLines() const {
    std::map<std::string, std::set<int>> out;
    std::string file;
    for (const std::string& m : logMessages()) {
      for (const std::string loading : {"I Loading delimited address file ", "I Loading delimited alias file "})
        if (m.rfind(loading, 0) == 0) {
          const std::string rest = m.substr(loading.size());
          file = rest.substr(0, rest.find(' '));  // the alias line goes on with " for field ..."
        }
      for (const std::string prefix : {"W Line ", "W Aliases on line "})
        if (m.rfind(prefix, 0) == 0 && m.find(" ignored: ") != std::string::npos)
          out[file].insert(std::stoi(m.substr(prefix.size())));
    }
    return out;
  }
};

}  // namespace

// The issue's own example: the one line without delimiters must not widen ZIP to 24 characters.
TEST_F(StoredStatistics, CityZipDescribesOnlyTheStoredZipCodes) {
  useFixture("city");
  RunResult r = compile("city");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_TRUE(logHas("W Line 7 ignored: Cannot read CITY - Position is greater than number of columns"));
  EXPECT_EQ(query(path("city.kavo"), "SELECT MinLength||','||MaxLength||','||MinWords||','||MaxWords||','||"
                                     "HasDigit||','||HasAlpha||','||HasPunct FROM FieldProps WHERE Name = 'ZIP'"),
            std::vector<std::string>{"5,5,1,1,1,0,0"});
}

// Every way of ignoring a line after some of its values were measured: a later field missing, a
// bad range type, an invalid range, an unprintable character after a non-OCR one in the same
// value; and alias lines refused by the sink or by the character check. The line after the
// invalid range repeats its CITY, which must then count.
TEST_F(StoredStatistics, IgnoredLinesAddNothing) {
  useFixture("stats-badlines");
  RunResult r = compile("stats");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  for (const char* line : {
           "W Line 3 ignored: Cannot read CITY - Position is greater than number of columns",
           "W Line 5 ignored: Cannot read CITY - Position is greater than number of columns",
           "W Line 6 ignored: Cannot read HOUSE - \"X\" is not a valid range type",
           "W Line 9 ignored: Cannot read ID - Field contains unprintable character 0x0009",
           "W Line 10 ignored: Cannot read HOUSE - Range is invalid",
           "I Read 5 address records from 11 lines",
           "W Aliases on line 2 ignored: \"NO SUCH STREET\" does not exist as value for field STREET",
           "W Line 4 ignored: Alias definition contains unprintable character 0x0001",
       })
    EXPECT_TRUE(logHas(line)) << line;

  EXPECT_EQ(fieldProps("stats"), (std::vector<std::string>{
                                      "CITY,6,8,1,1,0,2,0",
                                      "HOUSE,2,4,1,1,1,0,0",
                                      "ID,2,2,1,1,1,2,0",
                                      "STREET,6,14,1,3,1,2,0",
                                      "STREETTYPE,2,6,1,1,0,2,0",
                                      "ZIP,5,5,1,1,1,0,0",
                                  }));
  // É from CAFÉ STREET and Ü from ZÜRICH; not Ø, ß or Ð of ignored lines, nor Æ Ø Å of an alias.
  EXPECT_EQ(matchTableEntries("stats"), (std::vector<std::string>{"** U+00c9", "\u00c9 -> ", "** U+00dc",
                                                                  "\u00dc -> "}));
}

// The same data with the ignored lines deleted store the same statistics and the same table.
TEST_F(StoredStatistics, SameAsWithoutTheIgnoredLines) {
  useFixture("stats-badlines");
  ASSERT_EQ(compile("stats").exitCode, 0);
  const std::vector<std::string> props = fieldProps("stats");
  const std::vector<std::string> entries = matchTableEntries("stats");
  const auto ignored = ignoredLines();
  ASSERT_EQ(ignored.size(), 2u);

  for (const auto& [file, numbers] : ignored) {
    std::istringstream in(readFile(path(file)));
    std::string kept;
    int number = 0;
    for (std::string line; std::getline(in, line);)
      if (!numbers.count(++number)) kept += line + "\n";
    writeFile(path(file), kept);
  }
  for (const char* name : {"stats.kavo", "stats_CharMatchTable.txt", "stats_Settings.xml", "TamsicLog_latest.txt"})
    fs::remove(path(name));
  ASSERT_EQ(compile("stats").exitCode, 0);
  EXPECT_TRUE(ignoredLines().empty());
  EXPECT_EQ(fieldProps("stats"), props);
  EXPECT_EQ(matchTableEntries("stats"), entries);
}
