#include "companion/SettingsFile.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMElement.hpp>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>

#include "BuildConfig.h"
#include "platform/Text.h"
#include "support/ScopedTimeZone.h"
#include "xml/XmlElements.h"
#include "xml/XmlParseError.h"
#include "xml/XmlParser.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::regex kStamp("on (\\d\\d/\\d\\d/\\d\\d\\d\\d at \\d\\d:\\d\\d) \\(([^)]*)\\) -->");

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    settings = dir / "city_Settings.xml";
  }
  void TearDown() override { fs::remove_all(dir); }

  void write(const std::u16string& data, const std::u16string& patterns, const std::u16string& table) {
    Kavo::WriteSettingsFile(Kavo::toWide(settings.string()), data, patterns, table);
  }

  // The file with its time stamp masked; the stamp itself is returned in stamp.
  std::string masked(std::smatch& stamp, std::string& text) {
    text = readFile(settings);
    if (!std::regex_search(text, stamp, kStamp)) return "no time stamp in: " + text;
    std::string out = text;
    out.replace(stamp.position(0), stamp.length(0), "on MM/DD/YYYY at HH:MM (ZONE) -->");
    return out;
  }

  std::string golden(const char* name) {
    std::string g = readFile(std::string(TAMSIC_TEST_DATA "/") + name);
    g.replace(g.find("{NAMESPACE}"), 11, KAVO_CONFIG_NAMESPACE);
    return g;
  }

  fs::path dir, settings;
};

TEST_F(SettingsFileTest, MatchesGoldenFilesWithAndWithoutTable) {
  const struct {
    std::u16string table;
    const char* golden;
  } cases[] = {{u"city_CharMatchTable.txt", "settings_golden.xml"}, {u"", "settings_no_table_golden.xml"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    fs::remove(settings);
    write(u"city.kavo", u"city_Patterns.exml", c.table);
    std::smatch stamp;
    std::string text;
    EXPECT_EQ(masked(stamp, text), golden(c.golden));
  }
}

// Date, time and zone name are local: with a fixed-offset zone they are UTC plus the offset.
TEST_F(SettingsFileTest, StampIsLocalTimeWithZoneName) {
  KavoTest::ScopedTimeZone zone("KST-9");  // no daylight time, no zone database needed
  auto stampAt = [](std::time_t t) {
    t += 9 * 3600;
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y at %H:%M", &utc);
    return std::string(text);
  };
  std::string before = stampAt(std::time(nullptr));
  write(u"city.kavo", u"city_Patterns.xml", u"");
  std::string after = stampAt(std::time(nullptr));
  std::smatch stamp;
  std::string text;
  masked(stamp, text);
  ASSERT_FALSE(stamp.empty()) << text;
  EXPECT_TRUE(stamp[1] == before || stamp[1] == after) << stamp[1] << " vs " << before;
  EXPECT_EQ(stamp[2], "KST");
}

TEST_F(SettingsFileTest, FileNamesAreEscapedAscii) {
  write(u"a&b<c>.kavo", u"Z\u00fcrich \"\u20ac\" 'x' \U0001F600.exml", u"t\x01\xD800.txt");
  std::string text = readFile(settings);
  for (unsigned char c : text) ASSERT_LT(c, 0x80) << text;
  EXPECT_NE(text.find("\t<DirectoryDataFile>a&amp;b&lt;c&gt;.kavo</DirectoryDataFile>\r\n"), std::string::npos);
  EXPECT_NE(text.find("\t<PatternsFile>Z&#xFC;rich &quot;&#x20AC;&quot; &apos;x&apos; &#x1F600;.exml</PatternsFile>\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<!--<CharacterMatchTable>t&#xFFFD;&#xFFFD;.txt</CharacterMatchTable>-->"), std::string::npos)
      << text;
}

// Replaces every occurrence of from in text by to.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The text of the root's child element `name` in the XML file at path, parsed by Xerces;
// "<missing>" when there is no such element, the parser's message when the file is not
// well-formed.
std::u16string elementText(const fs::path& path, const std::u16string& name) {
  Vessik::XmlParser parser(KAVO_CONFIG_NAMESPACE, u"");
  try {
    parser.parseFile(Kavo::toWide(path.string()));
  } catch (const Vessik::XmlParseError& e) {
    return Kavo::toWide(e.what());
  }
  const xercesc::DOMElement* element = Vessik::findChildElement(parser.getRootElement(), name);
  return element ? std::u16string(element->getTextContent()) : u"<missing>";
}

// Names with "--", a trailing "-", markup characters and non-ASCII: the file stays well-formed,
// and once the data preparer uncomments the table element every element names exactly the real
// file.
TEST_F(SettingsFileTest, OddNamesGiveAWellFormedFileThatNamesThemExactly) {
  const struct {
    std::u16string data, patterns, table;
  } cases[] = {
      {u"a--b.kavo", u"a--b_Patterns.xml", u"a--b_CharMatchTable.txt"},
      {u"---.kavo", u"p-.xml", u"x---y-"},
      {u"-", u"--", u"-"},
      {u"a&b<c>\"d'.kavo", u"&amp;--&#45;.xml", u"--&<>\"'--"},
      {u"Z\u00fcrich--\U0001F600.kavo", u"\u20ac-.xml", u"\u00e4--\u00f6_CharMatchTable.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Kavo::toNarrow(c.table));
    fs::remove(settings);
    write(c.data, c.patterns, c.table);
    std::string text = readFile(settings);
    const fs::path check = dir / "check.xml";
    std::ofstream(check, std::ios::binary) << text;
    EXPECT_EQ(elementText(check, u"CharacterMatchTable"), u"<missing>");  // still commented out

    text = replaceAll(text, "<!--<CharacterMatchTable>", "<CharacterMatchTable>");
    text = replaceAll(text, "</CharacterMatchTable>-->", "</CharacterMatchTable>");
    std::ofstream(check, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(elementText(check, u"DirectoryDataFile"), c.data);
    EXPECT_EQ(elementText(check, u"PatternsFile"), c.patterns);
    EXPECT_EQ(elementText(check, u"CharacterMatchTable"), c.table);
  }
  // Only a "-" that follows another one is written as a reference.
  EXPECT_NE(readFile(settings).find("<!--<CharacterMatchTable>&#xE4;-&#45;&#xF6;_CharMatchTable.txt<"),
            std::string::npos)
      << readFile(settings);
}

// The time stamp sits in a comment too: a zone name with "--" must not break the file.
TEST_F(SettingsFileTest, ZoneNameWithDashesKeepsTheFileWellFormed) {
  KavoTest::ScopedTimeZone zone("<--3>3");
  write(u"city.kavo", u"city_Patterns.xml", u"city_CharMatchTable.txt");
  EXPECT_EQ(elementText(settings, u"DirectoryDataFile"), u"city.kavo");
  EXPECT_NE(readFile(settings).find(" (-&#45;3) -->\r\n"), std::string::npos) << readFile(settings);
}

TEST_F(SettingsFileTest, ExistingFileIsNeverOverwritten) {
  std::ofstream(settings, std::ios::binary) << "hand-edited\r\n";
  try {
    write(u"city.kavo", u"city_Patterns.xml", u"");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Settings file " + settings.string() + " already exists");
  }
  EXPECT_EQ(readFile(settings), "hand-edited\r\n");
}

TEST_F(SettingsFileTest, UncreatableFileThrowsWithPath) {
  settings = dir / "missing" / "city_Settings.xml";
  try {
    write(u"city.kavo", u"city_Patterns.xml", u"");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot open settings file " + settings.string() + " for writing"),
              std::string::npos)
        << e.what();
  }
}

// A settings file cut short by a failing write is removed, so a later run can write it.
TEST_F(SettingsFileTest, FailedWriteThrowsAndRemovesTheFile) {
  auto child = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool thrown = false;
    try {
      write(u"city.kavo", u"city_Patterns.xml", u"city_CharMatchTable.txt");
    } catch (const std::runtime_error& e) {
      thrown = std::string(e.what()).find("Cannot write settings file") != std::string::npos;
    }
    std::_Exit(thrown && !fs::exists(settings) ? 0 : 1);
  };
  EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
