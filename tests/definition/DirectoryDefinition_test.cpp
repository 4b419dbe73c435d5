/*
 * Checks how DirectoryDefinition loads a definition file, using one file from the test data and
 * small documents written to a scratch folder. Each load gets a CaptureLog, so a test can see both
 * what was read and which lines were logged. The tests check the root attributes, the parsed model
 * and its schema defaults, and the error messages for a wrong root or a bad date. An empty log
 * after a failed load shows that the failure came before the progress line. The static helpers
 * parseDate and folderOf are checked on their own with case tables.
 */
#include "definition/DirectoryDefinition.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "definition/FieldRegistry.h"
#include "platform/Text.h"
#include "support/CaptureLog.h"
#include "support/CodecFiles.h"
#include "support/ExceptionMessage.h"
#include "support/ScratchFolder.h"
#include "xml/XmlParseError.h"
#include "xml/XmlParser.h"

using Kavo::DateTime;
using Kavo::DirectoryDefinition;

namespace {

// Every document built by definitionDocument declares this as its default namespace, so its root
// matches the namespace the loader expects.
const std::string kNs = KAVO_CONFIG_NAMESPACE;

// Builds a one-element document: the declaration, then a self-closing root with the attributes
// after the namespace. For example, definitionDocument("name=\"N\"") gives <DirectoryDefinition
// xmlns="..." name="N"/>.
std::string definitionDocument(const std::string& rootAttributes, const std::string& root = "DirectoryDefinition") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " xmlns=\"" + kNs + "\" " + rootAttributes + "/>\n";
}

void writeText(const std::string& path, const std::string& text) {
  // The characters are copied byte for byte, so the text reaches the file with no encoding
  // conversion.
  KavoTest::writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Writes the document into a fresh folder and loads it; the error message, or "" when it loads.
std::string loadError(const std::string& document, KavoTest::CaptureLog& cap) {
  // The scratch folder object lives only for this call, so the load must happen inside it.
  KavoTest::ScratchFolder dir;
  writeText(dir.file("def.xml"), document);
  // The definition is built and thrown away; only whether its constructor throws matters here.
  return KavoTest::exceptionMessageOf(
      [&] { DirectoryDefinition definition(Kavo::toWide(dir.file("def.xml")), cap.log); });
}

}  // namespace

TEST(DirectoryDefinition, LoadsTheRootAttributesAndReadsTheModel) {
  KavoTest::CaptureLog cap;
  // The expected folder below is this same prefix, i.e. the path with "/definition.xml" removed.
  const std::string path = std::string(TAMSIC_TEST_DATA) + "/definition.xml";
  DirectoryDefinition definition(Kavo::toWide(path), cap.log);
  EXPECT_EQ(definition.name(), "Sample Streets");
  EXPECT_EQ(definition.version(), "2024.1");
  // The date text "2025-06-30" becomes a DateTime whose hour and minute are zero.
  EXPECT_EQ(definition.expirationDate(), (DateTime{2025, 6, 30, 0, 0}));
  EXPECT_EQ(Kavo::toNarrow(definition.definitionPath()), path);
  EXPECT_EQ(Kavo::toNarrow(definition.definitionFolder()), TAMSIC_TEST_DATA);
  EXPECT_EQ(cap.messages(), std::vector<std::string>{"I Loading directory definition Sample Streets"});

  // The loaders work from the model, read while the document was loaded.
  const Kavo::DefinitionModel& model = definition.model();
  EXPECT_EQ(model.name, "Sample Streets");
  // The model keeps the raw attribute text; the definition's expirationDate() holds the parsed
  // value.
  EXPECT_EQ(model.expirationDateText, std::optional<std::string>("2025-06-30"));
  ASSERT_EQ(model.wordListFiles.size(), 1u);
  EXPECT_EQ(model.wordListFiles[0].fieldName, std::optional<std::string>("STREETTYPE"));
  ASSERT_EQ(model.aliasFiles.size(), 1u);
  EXPECT_EQ(model.aliasFiles[0].field->name, "CITY");
  // Defaults of the schema are filled in.
  ASSERT_EQ(model.addressFiles.size(), 1u);
  ASSERT_EQ(model.addressFiles[0].fields.size(), 3u);
  // The third field of the first address file is the ranged one; text holds the attribute string
  // and value its parsed bool.
  const Kavo::FieldElement& ranged = model.addressFiles[0].fields[2];
  EXPECT_EQ(ranged.allowLeadingAlphaNoise.text, std::optional<std::u16string>(u"false"));
  EXPECT_EQ(ranged.allowTrailingAlphaNoise.value, std::optional<bool>(true));
}

// With no attributes, name and version stay empty and the date is zero, yet the progress line is
// still logged, ending in a space before the empty name.
TEST(DirectoryDefinition, RootWithoutAttributesLoadsWithEmptyNameAndNoDate) {
  KavoTest::CaptureLog cap;
  KavoTest::ScratchFolder dir;
  writeText(dir.file("def.xml"), definitionDocument(""));
  DirectoryDefinition definition(Kavo::toWide(dir.file("def.xml")), cap.log);
  EXPECT_EQ(definition.name(), "");
  EXPECT_EQ(definition.version(), "");
  EXPECT_TRUE(definition.expirationDate().isZero());
  EXPECT_EQ(cap.messages(), std::vector<std::string>{"I Loading directory definition "});
}

// Each case gets a fresh log, and that log must stay empty: the root name is checked before the
// progress line. The prefixed root k:DirectoryDefinition is refused even though its namespace is
// right, and its bad date is never reported, so the root check comes before the date check.
TEST(DirectoryDefinition, WrongRootIsRefusedBeforeAnythingElse) {
  struct Case {
    std::string document;
    std::string message;
  } cases[] = {
      // Valid against the schema, but not a directory definition.
      {definitionDocument("name=\"Patterns\"", "AddressPatterns"),
       "Directory definition file has invalid root node \"AddressPatterns\""},
      {"<k:DirectoryDefinition xmlns:k=\"" + kNs + "\" expirationDate=\"bad\"/>",
       "Directory definition file has invalid root node \"k:DirectoryDefinition\""},
  };
  for (const Case& c : cases) {
    KavoTest::CaptureLog cap;
    EXPECT_EQ(loadError(c.document, cap), c.message);
    EXPECT_TRUE(cap.messages().empty());
  }
  // A name the schema does not know fails validation already.
  KavoTest::CaptureLog cap;
  // rfind with position 0 is a prefix test, so only the line is pinned and not the column.
  EXPECT_EQ(loadError(definitionDocument("", "DirectoryDefinitions"), cap).rfind("XML parse error on line 2, column ", 0),
            0u);
}

// One case fails on its shape and one on a number, and each message gets the quoted text and the
// attribute name added. The empty log shows the date is parsed before the progress line.
TEST(DirectoryDefinition, InvalidExpirationDateIsRefusedBeforeTheProgressLine) {
  // The message goes on with the text to fix.
  const struct {
    std::string date, message;
  } cases[] = {
      {"2024/01/05", "Invalid date format, expecting yyyy-mm-dd (\"2024/01/05\" in attribute expirationDate)"},
      {"2024-xx-05", "Invalid date format, bad lexical cast (\"2024-xx-05\" in attribute expirationDate)"},
  };
  for (const auto& c : cases) {
    KavoTest::CaptureLog cap;
    EXPECT_EQ(loadError(definitionDocument("name=\"N\" expirationDate=\"" + c.date + "\""), cap), c.message);
    EXPECT_TRUE(cap.messages().empty());
  }
}

// parseDate does not check ranges: 2024-13-45 is accepted as written. A trailing T00 leaves hour
// and minute 0, spaces, tabs and a plus sign are allowed inside a part, and the year goes up to
// 4294967295. A count of dash parts other than three ("2024-01" or "2024-01-05-") gives the format
// message; an empty or non-numeric part, or 4294967296, gives the lexical cast message.
TEST(DirectoryDefinition, ParseDate) {
  struct Case {
    std::string text;
    std::optional<DateTime> date;
    std::string message;
  } cases[] = {
      {"2024-1-5", DateTime{2024, 1, 5, 0, 0}, ""},
      {"2024-13-45", DateTime{2024, 13, 45, 0, 0}, ""},
      {"2024-01-05T00", DateTime{2024, 1, 5, 0, 0}, ""},
      {" 24-\t7-+9", DateTime{24, 7, 9, 0, 0}, ""},
      {"4294967295-0-0", DateTime{4294967295u, 0, 0, 0, 0}, ""},
      {"2024/01/05", {}, "Invalid date format, expecting yyyy-mm-dd"},
      {"", {}, "Invalid date format, expecting yyyy-mm-dd"},
      {"2024-01", {}, "Invalid date format, expecting yyyy-mm-dd"},
      {"2024-01-05-", {}, "Invalid date format, expecting yyyy-mm-dd"},
      {"2024-xx-05", {}, "Invalid date format, bad lexical cast"},
      {"2024--05", {}, "Invalid date format, bad lexical cast"},
      {"2024-01-", {}, "Invalid date format, bad lexical cast"},
      {"4294967296-1-1", {}, "Invalid date format, bad lexical cast"},
  };
  for (const Case& c : cases) {
    if (c.date) {
      EXPECT_EQ(DirectoryDefinition::parseDate(c.text), *c.date) << c.text;
    } else {
      // Only std::invalid_argument is caught, so any other exception type escapes and fails the
      // test.
      try {
        DirectoryDefinition::parseDate(c.text);
        ADD_FAILURE() << "no exception for " << c.text;
      } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), c.message) << c.text;
      }
    }
  }
}

// folderOf drops the last component together with all the slashes before it ("sets//def.xml" gives
// "sets"). It keeps a lone root as "/" and gives "" when there is no slash at all. A trailing
// slash counts as an empty last component, so "a/b/" gives "a/b".
TEST(DirectoryDefinition, FolderOfThePath) {
  struct Case {
    std::u16string path, folder;
  } cases[] = {
      {u"/data/sets/def.xml", u"/data/sets"}, {u"sets//def.xml", u"sets"}, {u"def.xml", u""},
      {u"/def.xml", u"/"},                    {u"//def.xml", u"/"},       {u"a/b/", u"a/b"},
  };
  // The path is narrowed only to label a failure.
  for (const Case& c : cases) EXPECT_EQ(DirectoryDefinition::folderOf(c.path), c.folder) << Kavo::toNarrow(c.path);
}
