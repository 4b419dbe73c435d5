// What --validate accepts, a compile of the same data builds; what the compile reports about the
// data, --validate reports too.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

class ValidateAgrees : public E2eTest {
 protected:
  // The messages of the latest run of the mode ("validated" or "compiled") that start with prefix.
  std::vector<std::string> latestRunMessages(const std::string& modeWord, const std::string& definition,
                                             const std::string& prefix) const {
    const std::vector<std::string> all = logMessages();
    const std::string start = "I Directory data will be " + modeWord + " using definition file " + definition;
    auto it = std::find(all.rbegin(), all.rend(), start);
    std::vector<std::string> out;
    for (auto m = it == all.rend() ? all.begin() : it.base(); m != all.end(); ++m)
      if (m->rfind(prefix, 0) == 0) out.push_back(*m);
    return out;
  }
};

// A patterns document of one pattern whose single line holds the components (field, search
// order), with ID as output.
std::string patternsDocument(const std::vector<std::pair<std::string, int>>& components) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<AddressPatterns xmlns=\"urn:tamsic:kavo:config:1\" allowMultipleResponseDefault=\"false\" "
      "removeWordsInParentheses=\"false\">\n"
      "<Pattern name=\"P\" levelOfSort=\"1\" isFinal=\"true\" maxNumRecords=\"5\"><AddressBlock><Line>\n";
  for (const auto& [field, order] : components)
    text += "<Component searchOrder=\"" + std::to_string(order) + "\" minFuzzyMatchLevel=\"Default\">" + field +
            "</Component>\n";
  return text + "</Line></AddressBlock><Output><Field>ID</Field></Output></Pattern>\n</AddressPatterns>\n";
}

}  // namespace

// A word-list component at search order 1 may be followed by a field that is not a column of
// AddressRecords1; the indexes start at the first component that is one.
TEST_F(ValidateAgrees, PatternThatValidatesCompiles) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> components;
    std::vector<std::string> indexes;
    std::vector<std::string> logged;
  };
  const std::vector<Case> cases = {
      {"value field after the word-list field",
       {{"STREETTYPE", 1}, {"UNIT", 2}, {"CITY", 3}, {"STREET", 4}},
       {"Index_CITYSTREET", "Index_Key1To2"},
       {"I Created index for CITY and STREET"}},
      {"ranged field after the word-list field",
       {{"STREETTYPE", 1}, {"HOUSE", 2}, {"ZIP", 3}},
       {"Index_Key1To2", "Index_ZIP"},
       {"I Created index for ZIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useFixture("agree-index");
    writeFile(path("houses_Patterns.xml"), patternsDocument(c.components));

    RunResult r = run({"--definition", "houses.xml", "--patterns", "houses_Patterns.xml", "--validate"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(logHas("I Address patterns were successfully validated"));

    r = run({"--definition", "houses.xml", "--patterns", "houses_Patterns.xml", "--password", "pw"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(latestRunMessages("compiled", "houses.xml", "I Created index for "),
              [&] {
                std::vector<std::string> lines = c.logged;
                lines.push_back("I Created index for table linking");
                return lines;
              }());
    EXPECT_EQ(query(path("houses.kavo"), "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"),
              c.indexes);
  }
}

// Canonical values that no accepted record holds are reported the same way in both modes: for a
// query field (exact, case-sensitive comparison) and a normalize field; a value field's aliases
// are never checked. The values of an ignored address line do not count; those of every address
// file do.
TEST_F(ValidateAgrees, ValidateRejectsTheAliasesTheCompileRejects) {
  useFixture("agree-alias");
  const std::vector<std::string> expected = {
      "W Aliases on line 3 ignored: \"ELM STREET\" does not exist as value for field STREET",
      "W Aliases on line 5 ignored: \"NO SUCH STREET\" does not exist as value for field STREET",
      "W Aliases on line 2 ignored: \"AUSTIN\" does not exist as value for field CITY",
      "W Aliases on line 2 ignored: \"WA\" does not exist as value for field STATE",
  };
  RunResult r = run({"--definition", "streets.xml", "--patterns", "streets_Patterns.xml", "--validate"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(latestRunMessages("validated", "streets.xml", "W Aliases on line "), expected);

  r = run({"--definition", "streets.xml", "--patterns", "streets_Patterns.xml", "--password", "pw"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(latestRunMessages("compiled", "streets.xml", "W Aliases on line "), expected);
  EXPECT_EQ(query(path("streets.kavo"), "SELECT CanonicalValue || '=' || AliasValue FROM Alias_DISTRICT"),
            std::vector<std::string>{"NOWHERE=NW"});
}
