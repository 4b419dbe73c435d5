// Whole compiles of the city directory under odd names and limits: definition and patterns file
// names with "--", markup characters and quotes, a definition name so long that the character
// match table's name exceeds the file system's limit, and passwords counted in characters.
#include <xercesc/dom/DOMElement.hpp>

#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "RunTamsic.h"
#include "platform/Text.h"
#include "xml/XmlElements.h"
#include "xml/XmlParseError.h"
#include "xml/XmlParser.h"

using namespace KavoE2e;

namespace {

class OddNames : public E2eTest {
 protected:
  void SetUp() override { useFixture("city"); }

  // Renames the fixture's definition to <stem>.xml and its patterns file to patterns, then
  // compiles them.
  RunResult compileAs(const std::string& stem, const std::string& patterns) {
    fs::rename(path("city.xml"), path(stem + ".xml"));
    fs::rename(path("city_Patterns.xml"), path(patterns));
    return run({"--definition", stem + ".xml", "--patterns", patterns, "--password", "pw"});
  }

  bool logHasPrefix(const std::string& prefix) const {
    for (const auto& m : logMessages())
      if (m.rfind(prefix, 0) == 0) return true;
    return false;
  }

  // The text of the root's child element `name` in the XML text, parsed by Xerces; "<missing>"
  // when there is no such element, the parser's message when the text is not well-formed.
  std::string elementText(const std::string& xml, const std::u16string& name) {
    const fs::path file = path("check.xml");
    writeFile(file, xml);
    Vessik::XmlParser parser(KAVO_CONFIG_NAMESPACE, u"");
    try {
      parser.parseFile(Kavo::toWide(file.string()));
    } catch (const Vessik::XmlParseError& e) {
      return e.what();
    }
    const xercesc::DOMElement* element = Vessik::findChildElement(parser.getRootElement(), name);
    return element ? Kavo::toNarrow(element->getTextContent()) : "<missing>";
  }
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// The table's name sits in an XML comment of the settings file: "--" in it must not break the
// file, and once uncommented the element names the real table. The other names are escaped.
TEST_F(OddNames, SettingsFileIsWellFormedAndNamesTheRealFiles) {
  const struct {
    std::string stem, patterns;
  } cases[] = {
      {"a--b-", "p--.xml"},
      {"x&y<z>\"q'--", "&amp;<'\">.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    useFixture("city");
    RunResult r = compileAs(c.stem, c.patterns);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(logHas("I Created settings file " + c.stem + "_Settings.xml"));
    ASSERT_TRUE(fs::exists(path(c.stem + "_CharMatchTable.txt")));

    std::string settings = readFile(path(c.stem + "_Settings.xml"));
    EXPECT_EQ(elementText(settings, u"DirectoryDataFile"), c.stem + ".kavo");
    EXPECT_EQ(elementText(settings, u"PatternsFile"), c.patterns);
    EXPECT_EQ(elementText(settings, u"CharacterMatchTable"), "<missing>");  // still a comment

    // What the data preparer does once the mappings are filled in.
    settings = replaceAll(settings, "<!--<CharacterMatchTable>", "<CharacterMatchTable>");
    settings = replaceAll(settings, "</CharacterMatchTable>-->", "</CharacterMatchTable>");
    EXPECT_EQ(elementText(settings, u"CharacterMatchTable"), c.stem + "_CharMatchTable.txt");
  }
}

// 237 bytes: the definition (241), the data file (242) and the settings file (250) fit in the
// 255-byte limit of a file name, the table (256) does not. The run warns and completes.
TEST_F(OddNames, TableNameBeyondTheFileSystemLimitIsAWarning) {
  const std::string stem(237, 'n');
  RunResult r = compileAs(stem, "city_Patterns.xml");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(logHasPrefix("E Fatal error: "));
  EXPECT_TRUE(logHas("E Cannot open character match table file " + stem + "_CharMatchTable.txt for writing"));
  EXPECT_TRUE(logHas("W Cannot create character match table"));
  EXPECT_EQ(query(path(stem + ".kavo"), "SELECT count(*) FROM AddressRecords2"), std::vector<std::string>{"5"});

  // The settings file is written without the table.
  std::string settings = readFile(path(stem + "_Settings.xml"));
  EXPECT_NE(settings.find("<DirectoryDataFile>" + stem + ".kavo</DirectoryDataFile>"), std::string::npos);
  EXPECT_EQ(settings.find("CharacterMatchTable"), std::string::npos) << settings;
}

// "at most 64 characters": a password of 64 two-byte characters is stored as given; one of 65
// characters is refused before any log exists.
TEST_F(OddNames, PasswordLimitCountsCharacters) {
  std::string password;
  for (int i = 0; i < 64; ++i) password += "\xC3\xA9";  // é
  RunResult r = run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--password", password});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(query(path("city.kavo"), "SELECT Decompiler FROM Password"), std::vector<std::string>{password});

  useFixture("city");  // a fresh copy
  r = run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--password", password + "x"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "\nPassword is too long - maximum length is 64 characters\n");
  EXPECT_FALSE(fs::exists(path("TamsicLog_latest.txt")));
}
