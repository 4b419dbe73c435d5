// Whole runs on directories whose data files show the loaders' main paths and failures.
#include <gtest/gtest.h>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

// Log messages from the last line equal to first on, with the file report masked (its
// modification time changes with every checkout).
std::vector<std::string> maskedFrom(const std::vector<std::string>& all, const std::string& first) {
  auto it = std::find(all.rbegin(), all.rend(), first);
  std::vector<std::string> out;
  for (auto m = it == all.rend() ? all.end() : std::prev(it.base()); m != all.end(); ++m)
    out.push_back(m->rfind("I File size ", 0) == 0 ? "I File size (masked)" : *m);
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

TEST_F(E2eTest, PreviewBlocksMatchTheGoldenLayout) {
  useFixture("city");
  RunResult r = run({"--definition", "city.xml", "--preview", "2"});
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
  EXPECT_EQ(r.out, "\nDirectory definition file does not exist\n");
  EXPECT_FALSE(fs::exists(path("TamsicLog_latest.txt")));
}

TEST_F(E2eTest, DefinitionInAnotherFolderKeepsEveryFileBesideIt) {
  useFixture("city");
  fs::create_directories(path("sub"));
  for (const char* name : {"city.xml", "city_addresses.txt", "city_aliases.txt", "city_types.txt"})
    fs::rename(path(name), path(std::string("sub/") + name));
  RunResult r = run({"--definition", "sub/city.xml", "--patterns", "city_Patterns.xml"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  for (const char* name : {"sub/TamsicLog_latest.txt", "sub/city.kavo", "sub/city_CharMatchTable.txt",
                           "sub/city_Settings.xml"})
    EXPECT_TRUE(fs::exists(path(name))) << name;
  EXPECT_FALSE(fs::exists(path("TamsicLog_latest.txt")));
}
