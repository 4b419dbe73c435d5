// Whole runs that show what a data preparer is told about lines that were ignored and about a
// data file whose encoding was guessed wrong: the summary of each file's ignored lines, the
// console limit on repeated "ignored" lines, and the advice on UTF-8 and UTF-16 files without a
// byte-order mark.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

const std::string kGood = "78701|Austin|Congress Avenue|100|198|E|A1\n";
const std::string kBadType = "78701|Austin|Congress Avenue|100|198|Q|A1\n";  // range type Q
const std::string kShort = "78701|Austin\n";                                 // too few columns

std::string repeat(const std::string& line, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

std::size_t countContaining(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The messages of the log from the first one that starts with `from` up to (not including) the
// first that starts with `to`.
std::vector<std::string> between(const std::vector<std::string>& all, const std::string& from, const std::string& to) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& m : all) {
    if (!in && m.rfind(from, 0) == 0) in = true;
    if (in && m.rfind(to, 0) == 0) break;
    if (in) out.push_back(m);
  }
  return out;
}

class SafetyNets : public E2eTest {
 protected:
  // The city fixture with its address file replaced by bytes, read with charEncoding encoding.
  RunResult validate(const std::string& bytes, const std::string& encoding = "UTF-8") {
    useFixture("city");
    std::string definition = readFile(path("city.xml"));
    const std::string attribute = "fileName=\"city_addresses.txt\" charEncoding=\"UTF-8\"";
    definition.replace(definition.find(attribute), attribute.size(),
                       "fileName=\"city_addresses.txt\" charEncoding=\"" + encoding + "\"");
    writeFile(path("city.xml"), definition);
    writeFile(path("city_addresses.txt"), bytes);
    return run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--validate"});
  }

  // The address file's part of the log, without its first two lines (loading, file report).
  std::vector<std::string> addressFileLog() const {
    auto out = between(logMessages(), "I Loading delimited address file", "I Loading delimited alias file");
    if (out.size() >= 2) out.erase(out.begin(), out.begin() + 2);
    return out;
  }
};

TEST_F(SafetyNets, ConsoleShowsTheFirstHundredIgnoredLinesAndTheLogKeepsAll) {
  const RunResult r = validate(kGood + repeat(kBadType, 300));
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const std::string ignored = "ignored: Cannot read HOUSE - \"Q\" is not a valid range type";
  const auto console = lines(r.out);
  const auto log = logMessages();
  EXPECT_EQ(countContaining(console, "] KAVO             Line "), 100u);
  EXPECT_EQ(countContaining(log, "W Line "), 300u);
  // The console's last "ignored" line is line 101 (the first is the good line), then the notice.
  const auto notice = std::find_if(console.begin(), console.end(), [](const std::string& l) {
    return l.find("More ignored lines and line warnings of this file are written to the log file only: ") != std::string::npos;
  });
  ASSERT_NE(notice, console.end()) << r.out;
  EXPECT_NE(notice->find("TamsicLog_latest.txt"), std::string::npos) << *notice;
  EXPECT_NE(std::prev(notice)->find("Line 101 " + ignored), std::string::npos) << *std::prev(notice);
  EXPECT_EQ(countContaining(log, "More ignored lines"), 0u);
  // The summary follows the closing line, on the console and in the log.
  const std::vector<std::string> summary = {
      "I Read 1 address records from 301 lines",
      "W 300 lines " + ignored + " (first: line 2)",
      "W More than half of the data lines of " + std::string("city_addresses.txt") + " were ignored (300 of 301)"};
  const auto logTail = addressFileLog();
  ASSERT_GE(logTail.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(logTail.end() - 3, logTail.end()), summary);
  EXPECT_EQ(countContaining(console, "300 lines " + ignored + " (first: line 2)"), 1u);
}

TEST_F(SafetyNets, SummaryOfEachFile) {
  struct Case {
    const char* name;
    std::string bytes;
    int exitCode;
    std::vector<std::string> tail;  // the address file's last log lines; "@" is its path
  } cases[] = {
      {"nothing ignored, nothing said", kGood + kGood, 0, {"I Read 2 address records from 2 lines"}},
      {"mixed reasons in order of first appearance",
       "# header\n" + kGood + kShort + kBadType + kGood + kBadType + kGood + kGood + kGood,
       0,
       {"I Read 5 address records from 9 lines",
        "W 1 line read with a warning: Number of delimiters in line does not equal number of delimiters in first non-comment line (first: line 3)",
        "W 1 line ignored: Cannot read STREET - Position is greater than number of columns (first: line 3)",
        "W 2 lines ignored: Cannot read HOUSE - \"Q\" is not a valid range type (first: line 4)"}},
      {"more than half ignored", kShort + kShort + kGood + kBadType, 0,
       {"I Read 1 address records from 4 lines",
        "W 2 lines ignored: Cannot read STREET - Position is greater than number of columns (first: line 1)",
        "W 2 lines read with a warning: Number of delimiters in line does not equal number of delimiters in first non-comment line (first: line 3)",
        "W 1 line ignored: Cannot read HOUSE - \"Q\" is not a valid range type (first: line 4)",
        "W More than half of the data lines of @ were ignored (3 of 4)"}},
      {"no line kept", kBadType, 1,
       {"E No address records were read from 1 line",
        "W 1 line ignored: Cannot read HOUSE - \"Q\" is not a valid range type (first: line 1)",
        "W More than half of the data lines of @ were ignored (1 of 1)", "E Cannot load address file",
        "E Fatal error: Directory data could not be validated"}},
  };
  for (const Case& c : cases) {
    const RunResult r = validate(c.bytes);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
    std::vector<std::string> expected;
    for (std::string line : c.tail) {
      if (const auto at = line.find('@'); at != std::string::npos)
        line.replace(at, 1, std::string("city_addresses.txt"));
      expected.push_back(line);
    }
    const auto log = c.exitCode == 0 ? addressFileLog() : logMessages();
    ASSERT_GE(log.size(), expected.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(log.end() - expected.size(), log.end()), expected) << c.name;
  }
}

TEST_F(SafetyNets, AliasFileSummaryCountsUnknownCanonicalValues) {
  const RunResult r = validate(kGood);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  // Only CONGRESS AVENUE of the three canonical values exists.
  const auto aliases = between(logMessages(), "I Loading delimited alias file", "I Loading field word list file");
  const std::vector<std::string> expected = {
      "I Read 3 alias records from 3 lines",
      "W 2 lines' aliases ignored: canonical value does not exist as value for field STREET (first: line 2)",
      "W More than half of the data lines of " + std::string("city_aliases.txt") + " were ignored (2 of 3)"};
  ASSERT_GE(aliases.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(aliases.end() - 3, aliases.end()), expected);
}

TEST_F(SafetyNets, EncodingGuessesThatMayBeWrongAreNamed) {
  const std::string utf8Advice =
      " looks like UTF-8 without a byte-order mark but was read as Windows-1252: set charEncoding=\"UTF-8\" if its "
      "non-ASCII characters are wrong";
  auto utf16 = [](const std::string& ascii, bool bigEndian) {
    std::string out;
    for (char ch : ascii) {
      if (bigEndian) out += '\0';
      out += ch;
      if (!bigEndian) out += '\0';
    }
    return out;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string encoding;
    int exitCode;
    std::vector<std::string> expected;  // log lines that must appear in this order; "@" is the file's path
  } cases[] = {
      {"UTF-8 Kyoto read by detection", "60000|\xE4\xBA\xAC\xE9\x83\xBD|Shijo Dori|1|9|O|K1\n", "Autodetect", 0,
       {"I Detected character encoding Windows-1252", "I Read 1 address records from 1 lines", "W @" + utf8Advice}},
      {"UTF-8 read as declared Windows-1252", "60000|\xE4\xBA\xAC\xE9\x83\xBD|Shijo Dori|1|9|O|K1\n", "Windows-1252", 0,
       {"I Using character encoding Windows-1252", "I Read 1 address records from 1 lines", "W @" + utf8Advice}},
      // The second byte of the first character is one that Windows-1252 lacks: the file cannot be
      // read, and the advice says why.
      {"UTF-8 Tokyo stops at a byte Windows-1252 lacks", "10000|\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD|Ginza|1|9|O|T1\n",
       "Autodetect", 1,
       {"I Detected character encoding Windows-1252",
        "E Fatal error reading first line: The character 0x9d is invalid for code page Windows-1252",
        "W @" + utf8Advice, "E Cannot load address file"}},
      {"Windows-1252 with e acute", "97201|Portland|Caf\xE9 Street|10|20|B|P1\n", "Autodetect", 0,
       {"I Detected character encoding Windows-1252", "I Read 1 address records from 1 lines"}},
      {"UTF-16LE without byte-order mark", utf16(kGood, false), "Autodetect", 1,
       {"I Detected character encoding Windows-1252",
        "W @ looks like UTF-16 (little-endian) without a byte-order mark: set charEncoding=\"UTF-16LE\""}},
      {"UTF-16BE without byte-order mark", utf16(kGood, true), "Autodetect", 1,
       {"E Error loading @: Cannot detect encoding type - the file looks like UTF-16 (big-endian) without a "
        "byte-order mark: set charEncoding=\"UTF-16BE\""}},
      {"UTF-16LE without byte-order mark declared", utf16(kGood, false), "UTF-16LE", 0,
       {"I Using character encoding UTF-16 (little-endian)", "I Read 1 address records from 1 lines"}},
  };
  for (const Case& c : cases) {
    const RunResult r = validate(c.bytes, c.encoding);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.out;
    const auto log = logMessages();
    const std::string file = std::string("city_addresses.txt");
    auto at = log.begin();
    for (std::string line : c.expected) {
      if (const auto p = line.find('@'); p != std::string::npos) line.replace(p, 1, file);
      const auto found = std::find(at, log.end(), line);
      EXPECT_NE(found, log.end()) << c.name << ": missing or out of order: " << line;
      if (found != log.end()) at = found + 1;
    }
    // No advice where none is due, and each at most once.
    const std::size_t advice = countContaining(log, " looks like UTF-");
    const std::size_t expectedAdvice = countContaining(c.expected, " looks like UTF-");
    EXPECT_EQ(advice, expectedAdvice) << c.name;
  }
}

}  // namespace
