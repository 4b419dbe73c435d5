/*
 * Tests ParseCommandLine through a fixture that creates two real scratch files so existence checks
 * can pass, prepends a program name, and keeps both the printed text and the filled options. The
 * tests cover the usage text for no arguments or help, the order of the argument checks, the
 * password limit counted in characters, the wrapping of library parse errors, and accepted runs.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/Text.h"
#include "support/ScratchFolder.h"

using namespace Kavo;

namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The content is a placeholder; these tests depend only on the files existing.
    def_ = toNarrow(dir_.write("city.xml", "x"));
    pat_ = toNarrow(dir_.write("p.xml", "x"));
  }

  // Runs the parser; returns its result and keeps what it printed.
  bool parse(std::vector<std::string> args) {
    // Fills argv[0] the way main would receive it, so the test arguments follow it.
    args.insert(args.begin(), "tamsic");
    std::vector<const char*> argv;
    // The pointers stay valid because args is not changed again while argv is in use.
    for (auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out;
    // The options are reset before every call so that a field left over from an earlier parse
    // cannot satisfy a later assertion.
    options_ = {};
    bool ok = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options_, out);
    printed_ = out.str();
    return ok;
  }

  KavoTest::ScratchFolder dir_;
  std::string def_, pat_, printed_;
  CommandLineOptions options_;
};

}  // namespace

TEST_F(CommandLineTest, UsageTextForNoArgumentsAndHelp) {
  const std::string usage =
      "\n"
      "Tamsic (" TAMSIC_VERSION_TEXT ") :\n"
      "Produce an KAVO directory data file that contains the address records and\n"
      "alias definitions referenced in the directory definition configuration\n"
      "file.  The patterns configuration file is checked to ensure it is valid\n"
      "to use with the supplied directory data.\n"
      "\n"
      "A user-defined password is required if encryption is specified in the\n"
      "directory definition file.\n"
      "\n"
      "Usage: tamsic [parameters]\n"
      "\n"
      "Required Parameters:\n"
      "  --definition arg      Directory definition configuration file name\n"
      "  --patterns arg        Patterns configuration file name to be used with \n"
      "                        directory data\n"
      "\n"
      "Optional Parameters:\n"
      "  -h [ --help ]         Display usage information\n"
      "  --password arg        Password for using Umbrin with created directory data \n"
      "                        file\n"
      "  --preview arg         Show as many as arg records from each data file and exit\n"
      "  --validate            Validate address and alias data files, but do not create \n"
      "                        directory data file\n";
  // Help wins over every other argument: whether the definition is valid or does not exist, -h and
  // --help print only the usage and return false.
  EXPECT_FALSE(parse({}));
  EXPECT_EQ(printed_, usage);
  EXPECT_FALSE(parse({"--definition", def_, "-h"}));
  EXPECT_EQ(printed_, usage);
  EXPECT_FALSE(parse({"--help", "--definition", "/nonexistent"}));
  EXPECT_EQ(printed_, usage);
}

TEST_F(CommandLineTest, ChecksInOrder) {
  // One character over the 64-character password limit.
  std::string p65(65, 'p');
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--patterns", pat_}, "Directory definition file name cannot be empty"},
      {{"--definition", ""}, "Directory definition file name cannot be empty"},
      {{"--definition", def_ + ".missing", "--patterns", "/nope"}, "Directory definition file does not exist"},
      {{"--definition", def_}, "Patterns file name cannot be empty"},
      {{"--definition", def_, "--patterns", pat_ + ".missing"}, "Patterns file does not exist"},
      {{"--definition", def_, "--preview", "0"}, "Value of preview argument must be 1 or greater"},
      {{"--definition", def_, "--preview=-3"}, "Value of preview argument must be 1 or greater"},
      {{"--definition", def_, "--patterns", pat_, "--password", p65},
       "Password is too long - maximum length is 64 characters"},
  };
  // Each case reports only its first broken rule. Cases that break several rules show that the
  // definition checks come first: a missing definition is reported even when the patterns path
  // /nope is also bad. Each message is printed between newlines.
  for (const Case& c : cases) {
    EXPECT_FALSE(parse(c.args)) << c.message;
    EXPECT_EQ(printed_, "\n" + c.message + "\n");
  }
}

// The limit counts characters of the UTF-8 argument, not bytes; a byte outside valid UTF-8 counts
// as one character.
TEST_F(CommandLineTest, PasswordLimitCountsCharacters) {
  auto repeat = [](const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  };
  // The three sequences are 2, 3 and 4 bytes long, as the byte counts in the cases confirm.
  const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
  const struct {
    std::string password;
    bool accepted;
  } cases[] = {
      {repeat(e, 64), true},                          // 128 bytes
      {repeat(smile, 63) + euro, true},               // 255 bytes, a surrogate pair each once widened
      {repeat("\xFF", 64), true},                     // invalid bytes
      {repeat(e, 32) + repeat("\xC3", 32), true},     // cut sequences: one character per byte
      {repeat(e, 64) + "x", false},
      {repeat(smile, 65), false},
      {repeat("\xFF", 65), false},
      {repeat("p", 65), false},
  };
  // The 65-character cases show that the limit is 64 whatever the byte length, which here ranges
  // from 65 to 260 bytes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password.size());
    EXPECT_EQ(parse({"--definition", def_, "--patterns", pat_, "--password", c.password}), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(options_.password, c.password);
    } else {
      EXPECT_EQ(printed_, "\nPassword is too long - maximum length is 64 characters\n");
    }
  }
}

TEST_F(CommandLineTest, ParseErrorsCarryLibraryText) {
  // A bad preview number, a repeated option, an unknown option, a positional argument and an
  // option without its value are all rejected while parsing. Only the fixed prefix is asserted,
  // because the rest is the library's own wording.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--definition", def_, "--preview", "five"},
           {"--definition", def_, "--definition", def_},
           {"--bogus"},
           {"positional"},
           {"--definition"}}) {
    EXPECT_FALSE(parse(args));
    EXPECT_EQ(printed_.rfind("\nCould not parse command line: ", 0), 0u) << printed_;
  }
}

TEST_F(CommandLineTest, AcceptedRuns) {
  // With preview set, no patterns file is required and previewCount holds the given number.
  ASSERT_TRUE(parse({"--definition", def_, "--preview", "5"}));
  EXPECT_TRUE(options_.preview);
  EXPECT_EQ(options_.previewCount, 5);
  EXPECT_TRUE(options_.patternsPath.empty());

  // In preview mode a given patterns path is not checked here.
  ASSERT_TRUE(parse({"--definition", def_, "--preview=2", "--validate", "--patterns", "/nope.xml"}));
  EXPECT_TRUE(options_.preview);
  EXPECT_TRUE(options_.validate);
  // The patterns path is kept as given even though the file does not exist.
  EXPECT_EQ(toNarrow(options_.patternsPath), "/nope.xml");

  // --def is accepted for --definition, and a password of exactly 64 characters is within the
  // limit.
  ASSERT_TRUE(parse({"--def", def_, "--patterns", pat_, "--password", std::string(64, 'p')}));
  EXPECT_EQ(toNarrow(options_.definitionPath), def_);
  EXPECT_EQ(options_.password.size(), 64u);
  EXPECT_FALSE(options_.preview);
  EXPECT_FALSE(options_.validate);
}
