// Whole runs on directories whose data files show the loaders' main paths and failures.
#include <gtest/gtest.h>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

// Log messages from the last line equal to first on, with the file report masked (its
// modification time changes with every checkout).
std::vector<std::string> maskedFrom(const std::vector<std::string>& all, const std::string& first) {
  // Searches backwards, so the last occurrence of first wins when a run logs the same line more
  // than once. For {a, b, a, c} with first a, it lands on index 2.
  auto it = std::find(all.rbegin(), all.rend(), first);
  std::vector<std::string> out;
  // std::prev(it.base()) turns the reverse iterator back into a forward one on the same element.
  // When first is absent, the loop starts at end() and the result is empty, so any comparison with
  // a non-empty expectation fails.
  for (auto m = it == all.rend() ? all.end() : std::prev(it.base()); m != all.end(); ++m)
    out.push_back(m->rfind("I File size ", 0) == 0 ? "I File size (masked)" : *m);
  return out;
}

// Splits on newlines with std::getline. A final newline adds no empty element, but a blank line
// inside the text does, and carriage returns are kept.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

// The golden file must hold every message from the preview announcement to the end of the log,
// with the file-size line already in its masked form.
TEST_F(E2eTest, PreviewBlocksMatchTheGoldenLayout) {
  useFixture("city");
  RunResult r = run({"--definition", "city.xml", "--preview", "2"});
  // ASSERT stops here, so a failed run is reported with its console output instead of a confusing
  // log comparison.
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(maskedFrom(logMessages(), "I Directory data will be previewed using definition file city.xml"),
            lines(readFile(fs::path(TAMSIC_TEST_DATA) / "golden" / "city_preview.txt")));
}

TEST_F(E2eTest, DecodingErrorMidFileNamesItsLineAndStopsTheRun) {
  useFixture("badutf8");
  RunResult r = run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--validate"});
  EXPECT_EQ(r.exitCode, 1);
  auto tail = maskedFrom(logMessages(), "I Loading delimited address file city_addresses.txt");
  std::vector<std::string> expected = {
      "I Loading delimited address file city_addresses.txt",
      "I File size (masked)",
      "I Using character encoding UTF-8",
      "E Fatal error reading line 3: Invalid UTF-8 sequence",
      "E Cannot load address file",
      "E Fatal error: Directory data could not be validated",
  };
  EXPECT_EQ(tail, expected);
}

TEST_F(E2eTest, DefinitionThatDoesNotExist) {
  useFixture("city");
  RunResult r = run({"--definition", "nothere.xml", "--patterns", "city_Patterns.xml"});
  EXPECT_EQ(r.exitCode, 1);
  // The message is compared whole, leading newline included. It appears only on the console,
  // because the run ends before any log file is created in the working directory.
  EXPECT_EQ(r.out, "\nDirectory definition file does not exist\n");
  EXPECT_FALSE(fs::exists(path("TamsicLog_latest.txt")));
}

TEST_F(E2eTest, DefinitionInAnotherFolderKeepsEveryFileBesideIt) {
  useFixture("city");
  fs::create_directories(path("sub"));
  for (const char* name : {"city.xml", "city_addresses.txt", "city_aliases.txt", "city_types.txt"})
    fs::rename(path(name), path(std::string("sub/") + name));
  // The patterns file stays in the working directory and is named relative to it, while the
  // definition and its three data files now live in sub.
  RunResult r = run({"--definition", "sub/city.xml", "--patterns", "city_Patterns.xml"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Every output, log included, is expected beside the definition, and nothing in the working
  // directory.
  for (const char* name : {"sub/TamsicLog_latest.txt", "sub/city.kavo", "sub/city_CharMatchTable.txt",
                           "sub/city_Settings.xml"})
    EXPECT_TRUE(fs::exists(path(name))) << name;
  EXPECT_FALSE(fs::exists(path("TamsicLog_latest.txt")));
}

// Every kind of data file shows the console progress every 10,000 lines (blank lines count).
TEST_F(E2eTest, AliasAndWordListFilesShowProgressEveryTenThousandLines) {
  useFixture("city");
  // 20,000 blank lines after the fixture's three give 20003 lines in the summary below, enough for
  // both the 10k and 20k markers.
  writeFile(path("city_aliases.txt"), readFile(path("city_aliases.txt")) + std::string(20000, '\n'));
  // 10,000 blank lines after the fixture's five give 10005, enough for exactly one 10k marker.
  writeFile(path("city_types.txt"), readFile(path("city_types.txt")) + std::string(10000, '\n'));
  RunResult r = run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--validate"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(logHas("I Read 3 alias records from 20003 lines"));
  EXPECT_TRUE(logHas("I Read 4 field values from 10005 lines"));

  // Each marker ends in a tab and a carriage return, so the console shows it in place; the
  // searches below treat the output as plain text.
  const std::string ten = "...10k lines read...\t\r", twenty = "...20k lines read...\t\r";
  const std::size_t aliases = r.out.find("Loading delimited alias file");
  const std::size_t words = r.out.find("Loading field word list file");
  ASSERT_NE(aliases, std::string::npos);
  ASSERT_NE(words, std::string::npos);
  const std::size_t aliasTen = r.out.find(ten, aliases);
  EXPECT_LT(aliasTen, words);
  EXPECT_LT(r.out.find(twenty, aliases), words);
  // Searching past the alias file's 10k marker must land after the word-list announcement, which
  // proves the alias file printed only one 10k marker.
  const std::size_t wordTen = r.out.find(ten, aliasTen + 1);
  EXPECT_GT(wordTen, words);
  // Needed because npos would also pass the EXPECT_GT above.
  EXPECT_NE(wordTen, std::string::npos);
  EXPECT_EQ(r.out.find(ten), aliasTen);  // the few address lines show none
  // The word list never reaches 20,000 lines, so no 20k marker follows its announcement.
  EXPECT_EQ(r.out.find(twenty, words), std::string::npos);
}
