// Non-ASCII field names end to end: the city directory with STREET renamed STRAßE and ZIP renamed
// 郵便番号, its patterns file saved in each encoding a data preparer's editor may choose, the
// kavo-exml round trip, the preview's name column and the range-type message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RunTamsic.h"
#include "platform/Text.h"

using namespace KavoE2e;

namespace {

const std::string kStrasse = "STRA\u00DFE";                                        // STRAßE in UTF-8
const std::string kPostcode = "\xE9\x83\xB5\xE4\xBE\xBF\xE7\x95\xAA\xE5\x8F\xB7";  // 郵便番号 in UTF-8
const std::string kPostcodeRefs = "&#x90F5;&#x4FBF;&#x756A;&#x53F7;";              // the same as references
const std::string kFatalPrefix = "E Fatal error: Cannot read address patterns file - ";

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// UTF-8 text to UTF-16LE bytes.
std::string utf16le(const std::string& utf8) {
  std::string out;
  for (char16_t unit : Kavo::toWide(utf8)) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  }
  return out;
}

class PatternsEncoding : public E2eTest {
 protected:
  // The city fixture with the renamed fields, in the definition and in the data's comment line.
  void SetUp() override {
    useFixture("city");
    writeFile(path("city.xml"), renamed(readFile(path("city.xml"))));
    patternsBody_ = readFile(path("city_Patterns.xml"));
    patternsBody_ = renamed(patternsBody_.substr(patternsBody_.find("?>") + 2));  // without its declaration
  }

  static std::string renamed(const std::string& text) {
    return replaceAll(replaceAll(text, "STREET", kStrasse), ">ZIP<", ">" + kPostcode + "<");
  }

  // The patterns document after `head` (declaration or nothing), with 郵便番号 written as given.
  std::string patterns(const std::string& head, const std::string& postcode = kPostcode) const {
    return head + replaceAll(patternsBody_, kPostcode, postcode);
  }

  bool logHasPrefix(const std::string& prefix) const {
    for (const auto& m : logMessages())
      if (m.rfind(prefix, 0) == 0) return true;
    return false;
  }

  std::string patternsBody_;
};

TEST_F(PatternsEncoding, EveryEncodingOfTheFileNamesTheSameFields) {
  const std::string decl = "<?xml version=\"1.0\" encoding=\"";
  const struct {
    const char* what;
    std::string bytes;
    std::string failure = "";  // the fatal message after the prefix; empty when validated
  } cases[] = {
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + patterns("")},
      {"UTF-8 declared", patterns(decl + "UTF-8\"?>")},
      {"UTF-16LE with a byte-order mark", "\xFF\xFE" + utf16le(patterns(decl + "UTF-16\"?>"))},
      {"Latin-1 declared", replaceAll(patterns(decl + "ISO-8859-1\"?>", kPostcodeRefs), kStrasse, "STRA\337E")},
      {"no declaration, ASCII only", replaceAll(patterns("", kPostcodeRefs), kStrasse, "STRA&#xDF;E")},
      {"unsupported encoding declared", patterns(decl + "Shift_JIS\"?>"),
       "Unsupported encoding \"Shift_JIS\" declared in patterns file (use UTF-8, ISO-8859-1, windows-1252, "
       "US-ASCII, or UTF-16 with a byte-order mark)"},
      {"UTF-8 declared but saved as Latin-1", replaceAll(patterns(decl + "UTF-8\"?>"), kStrasse, "STRA\337E"),
       "Invalid UTF-8 sequence in patterns file at line 7, column 69"},
      // Neither mark nor encoding: one character per byte, so the UTF-8 name is not found and the
      // message lists the fields that are.
      {"UTF-8 without mark or encoding", patterns("<?xml version=\"1.0\"?>"),
       "Address patterns are not valid - Invalid address block specification for pattern Street - Unknown field "
       "name \"STRA\xC3\x83\xC2\x9F"
       "E\" (known fields: CITY, HOUSE, ID, " +
           kStrasse + ", " + kStrasse + "TYPE, " + kPostcode + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(path("p.xml"), c.bytes);
    RunResult r = run({"--definition", "city.xml", "--patterns", "p.xml", "--validate"});
    if (c.failure.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_TRUE(logHas("I Address patterns were successfully validated"));
    } else {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_EQ(logMessages().back(), kFatalPrefix + c.failure);
    }
  }
}

// kavo-exml reads the .xml as the compiler does: compiling its .exml gives the same indexes.
TEST_F(PatternsEncoding, ExmlOfAUtf8FileCompilesLikeTheFile) {
  writeFile(path("p.xml"), patterns("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  const std::string tool = std::string(TAMSIC_BUILD_DIR) + "/kavo-exml";
  pid_t pid = spawnProgram(tool, {"encrypt", "p.xml", "p.exml"}, dir_);
  int status = -1;
  ASSERT_NE(pid, -1);
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const std::string indexes = "SELECT name || ': ' || sql FROM sqlite_master WHERE type = 'index' ORDER BY name";
  std::vector<std::vector<std::string>> results;
  for (const char* file : {"p.xml", "p.exml"}) {
    SCOPED_TRACE(file);
    fs::remove(path("city.kavo"));
    RunResult r = run({"--definition", "city.xml", "--patterns", file, "--password", "pw"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    results.push_back(query(path("city.kavo"), indexes));
  }
  EXPECT_EQ(results[0], results[1]);
  // The indexes name the non-ASCII fields.
  bool named = false;
  for (const std::string& index : results[0]) named = named || index.find(kPostcode) != std::string::npos;
  EXPECT_TRUE(named) << ::testing::PrintToString(results[0]);
}

// The colons line up by characters: STRAßE is the widest name of the address file, six characters
// but seven bytes; 郵便番号 is four characters, twelve bytes.
TEST_F(PatternsEncoding, PreviewAlignsNamesByCharacters) {
  RunResult r = run({"--definition", "city.xml", "--preview", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::vector<std::string> messages = logMessages();
  auto heading =
      std::find(messages.begin(), messages.end(), "I Address Record 1 ----------------------------------------");
  ASSERT_NE(heading, messages.end());
  EXPECT_EQ(std::vector<std::string>(heading + 1, heading + 6),
            (std::vector<std::string>{"I   CITY: AUSTIN", "I  HOUSE: 100-198 [E]", "I     ID: A1",
                                      "I " + kStrasse + ": CONGRESS AVENUE", "I   " + kPostcode + ": 78701"}));
}

// The range-type message names the whole character; U+0100 used to cut it at a NUL byte.
TEST_F(PatternsEncoding, RangeTypeMessageNamesTheWholeCharacter) {
  std::string data = readFile(path("city_addresses.txt"));
  data = replaceAll(data, "|198|E|A1", "|198|\xC4\x80|A1");
  data = replaceAll(data, "|199|O|A2", "|199|\xF0\xA0\xAE\x9F|A2");
  writeFile(path("city_addresses.txt"), data);
  writeFile(path("p.xml"), patterns("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  RunResult r = run({"--definition", "city.xml", "--patterns", "p.xml", "--validate"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(logHas("W Line 2 ignored: Cannot read HOUSE - \"\xC4\x80\" is not a valid range type"));
  EXPECT_TRUE(logHas("W Line 3 ignored: Cannot read HOUSE - \"\xF0\xA0\xAE\x9F\" is not a valid range type"));
}

}  // namespace
