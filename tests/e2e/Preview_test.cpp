// Preview runs print every record as the database writer would store it.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

const std::string kRule = " ----------------------------------------";

// The count messages that follow the first heading in messages (fewer when the log ends).
std::vector<std::string> blockAfter(const std::vector<std::string>& messages, const std::string& heading,
                                    std::size_t count) {
  auto it = std::find(messages.begin(), messages.end(), heading);
  if (it == messages.end()) return {};
  ++it;
  return std::vector<std::string>(it, it + static_cast<std::ptrdiff_t>(
                                              std::min<std::size_t>(count, static_cast<std::size_t>(messages.end() - it))));
}

class PreviewRun : public E2eTest {};

}  // namespace

// The second address file carries no ID: preview shows the empty value that the compile stores.
TEST_F(PreviewRun, OutputOnlyFieldMissingFromALaterFileIsPrintedEmpty) {
  useFixture("agree-preview");
  RunResult r = run({"--definition", "zips.xml", "--preview", "5"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(blockAfter(logMessages(), "I Address Record 3" + kRule, 4),
            (std::vector<std::string>{"I   CITY: PORTLAND", "I     ID: ", "I STREET: ", "I    ZIP: 97201"}));
  EXPECT_TRUE(logHas("I Directory data were successfully previewed"));

  r = run({"--definition", "zips.xml", "--patterns", "zips_Patterns.xml"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(query(path("zips.kavo"),
                  "SELECT '[' || ID || ']' FROM AddressRecords2 JOIN AddressRecords1 USING (Key1To2) ORDER BY ZIP"),
            (std::vector<std::string>{"[A1]", "[A2]", "[]"}));
}

// The bundled example's third address file has no ADDRID; its preview completes and writes no file.
TEST_F(PreviewRun, BundledExampleCompletes) {
  useFixture("agree-preview");
  const fs::path example = fs::path(TAMSIC_SOURCE_DIR) / "examples" / "us-sample";
  for (const char* name : {"us.xml", "us_Patterns.xml", "us_addresses.csv", "us_addresses_fixed.txt",
                           "us_postcodes.txt", "us_street_aliases.txt", "us_streettypes.txt"})
    fs::copy_file(example / name, path(name));
  RunResult r = run({"--definition", "us.xml", "--patterns", "us_Patterns.xml", "--preview", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::vector<std::string> record = blockAfter(logMessages(), "I Address Record 7" + kRule, 1);
  EXPECT_EQ(record, std::vector<std::string>{"I   ADDRID: "});
  EXPECT_TRUE(logHas("I Directory data were successfully previewed"));
  EXPECT_TRUE(logHas("I Address patterns were successfully validated"));
  for (const char* name : {"us.kavo", "us_CharMatchTable.txt", "us_Settings.xml"})
    EXPECT_FALSE(fs::exists(path(name))) << name;
}
