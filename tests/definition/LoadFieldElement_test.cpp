/*
 * Checks loadFieldElement, which turns one Field or RangedField element of the definition model
 * into a registry field. For the first address file it creates the field; for a later file it must
 * find an existing field with the same properties and return it. FieldElements builds the model by
 * parsing a small DirectoryDefinition with one delimited address file. The document can be
 * validated against the real schema, so its defaults are filled in, or left unvalidated, so
 * elements the schema would refuse reach the reader. Errors are compared as message text through
 * exceptionMessageOf.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "definition/DefinitionReader.h"
#include "definition/FieldDeclaration.h"
#include "definition/FieldRegistry.h"
#include "platform/Text.h"
#include "support/ExceptionMessage.h"
#include "xml/SchemaFile.h"
#include "xml/XmlParser.h"

using Kavo::AllowFlags;
using Kavo::FieldElement;
using Kavo::FieldPtr;
using Kavo::FieldRegistry;
using Kavo::loadFieldElement;

namespace {

// All four Boolean attributes are given explicitly, as the loader requires for a Field.
const char* const kQueryField =
    "<Field position=\"1\" isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
    "isCaseSensitive=\"false\">CITY</Field>";
// Delimiter '-' plus one allow flag; the other allow flags are left to the schema's defaults.
const char* const kRangedField =
    "<RangedField position=\"2\" rangeDelimiter=\"-\" allowTrailingSlashNoise=\"true\">HOUSE</RangedField>";

// The Field and RangedField elements of one delimited address file, read into the definition
// model from a document that the real schema validates (so its defaults apply), or from an
// unvalidated one.
class FieldElements {
 public:
  explicit FieldElements(const std::string& fields, bool validate = true) {
    // Without validation the parser gets no schema file, so no defaults are added and nothing is
    // refused before the reader.
    Vessik::XmlParser parser(KAVO_CONFIG_NAMESPACE, validate ? Vessik::findSchemaFile() : u"");
    parser.parseText(Kavo::toWide("<DirectoryDefinition xmlns=\"" KAVO_CONFIG_NAMESPACE "\">"
                                  "<DelimitedAddressFile fileName=\"a.csv\">" +
                                  fields + "</DelimitedAddressFile></DirectoryDefinition>"));
    // at(0) throws if the model holds no address file; the field elements are copied out so they
    // outlive the parser.
    elements_ = Kavo::readDefinitionModel(parser.getRootElement(), u"d.xml").addressFiles.at(0).fields;
  }
  const FieldElement& operator[](std::size_t i) const { return elements_.at(i); }

 private:
  std::vector<FieldElement> elements_;
};

// first picks between creating the field and matching it against an existing field.
std::string errorOf(const FieldElement& element, FieldRegistry& registry, bool first) {
  return KavoTest::exceptionMessageOf([&] { loadFieldElement(element, registry, first); });
}

}  // namespace

TEST(LoadFieldElement, FirstAddressFileCreatesTheFields) {
  FieldElements elements(std::string(kQueryField) + kRangedField +
                         "<Field position=\"3\" isQueryField=\"false\" isNormalizeField=\"FALSE\" "
                         "isOutputOnlyField=\"True\" isCaseSensitive=\"true\">  PHONE </Field>");
  FieldRegistry registry;
  FieldPtr city = loadFieldElement(elements[0], registry, true);
  FieldPtr house = loadFieldElement(elements[1], registry, true);
  FieldPtr phone = loadFieldElement(elements[2], registry, true);

  EXPECT_EQ(city->name(), "CITY");
  EXPECT_TRUE(city->isQueryField());
  EXPECT_FALSE(city->isRanged());
  EXPECT_EQ(city->rangeDelimiter(), 0);
  // CITY takes value slot 0, HOUSE ranged slot 0, and the output-only PHONE takes no slot (-1).
  EXPECT_EQ(city->id(), 0);

  EXPECT_TRUE(house->isRanged());
  EXPECT_EQ(house->rangeDelimiter(), '-');
  EXPECT_FALSE(house->isQueryField() || house->isNormalizeField() || house->isOutputOnlyField() ||
               house->isCaseSensitive() || house->isWordListField());
  AllowFlags allow;
  allow.allowTrailingSlashNoise = true;
  // AllowFlags compares all six flags, so only the one set here may be true.
  EXPECT_EQ(house->allowFlags(), allow);  // the other five come from the schema's defaults
  EXPECT_EQ(house->id(), 0);

  // The name is the element text, untrimmed.
  EXPECT_EQ(phone->name(), "  PHONE ");
  EXPECT_TRUE(phone->isOutputOnlyField());
  EXPECT_TRUE(phone->isCaseSensitive());
  EXPECT_EQ(phone->id(), -1);
  EXPECT_EQ(registry.getField("  PHONE "), phone);

  // Declaring a field twice in the first file is the registry's error.
  EXPECT_EQ(errorOf(elements[0], registry, true), "Field \"CITY\" was already created");
}

// The validated elements get through the schema, so each error below comes from the loader itself.
// Each case uses a fresh registry, loads the element as a first file and, where laterToo is set,
// again as a later file. The registry must stay empty afterwards.
TEST(LoadFieldElement, ElementAndAttributeErrors) {
  FieldElements validated(
      "<RangedField position=\"1\" rangeDelimiter=\"--\">A</RangedField>"
      "<RangedField position=\"1\" rangeDelimiter=\"\">B</RangedField>"
      "<RangedField position=\"1\" rangeDelimiter=\"|\">C</RangedField>"
      "<Field position=\"1\" isQueryField=\"yes\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\">D</Field>"
      "<Field position=\"1\" isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\">E</Field>"
      "<RangedField position=\"1\" allowLeadingAlphaNoise=\"1\">F</RangedField>");
  // Elements and attributes the schema would not admit.
  FieldElements unvalidated(
      "<Other>G</Other>"
      "<RangedField>H</RangedField>",
      false);
  struct Case {
    // A reference into validated or unvalidated, both of which outlive the case array.
    const FieldElement& element;
    std::string message;
    bool laterToo = true;  // also the error when a later address file declares it
  } cases[] = {
      {validated[0], "Invalid size for char attribute rangeDelimiter \"--\" in RangedField A (use exactly one character)"},
      {validated[1], "Invalid size for char attribute rangeDelimiter \"\" in RangedField B (use exactly one character)"},
      {validated[2], "Cannot use pipe symbol '|' as range delimiter", false},
      {validated[3], "Invalid Boolean value for attribute isQueryField \"yes\" in Field D (use true or false)"},
      {validated[4], "Attribute isCaseSensitive does not exist in Field E"},
      {validated[5], "Invalid Boolean value for attribute allowLeadingAlphaNoise \"1\" in RangedField F (use true or "
                     "false)"},
      {unvalidated[0], "Invalid element \"Other\", expecting Field or RangedField"},
      {unvalidated[1], "Attribute allowLeadingAlphaNoise does not exist in RangedField H"},
  };
  for (const Case& c : cases) {
    FieldRegistry registry;
    EXPECT_EQ(errorOf(c.element, registry, true), c.message);
    if (c.laterToo) {
      EXPECT_EQ(errorOf(c.element, registry, false), c.message) << "later file";
    }
    EXPECT_TRUE(registry.fields().empty());
  }
}

// The registry holds CITY and HOUSE from the first file, plus a word-list STREETTYPE created
// directly.
TEST(LoadFieldElement, LaterAddressFilesMustRepeatTheFieldsOfTheFirst) {
  FieldElements first(std::string(kQueryField) + kRangedField);
  FieldRegistry registry;
  FieldPtr city = loadFieldElement(first[0], registry, true);
  FieldPtr house = loadFieldElement(first[1], registry, true);
  registry.createField("STREETTYPE", {.isWordListField = true});

  // A subset in another order is fine.
  FieldElements later(std::string(kRangedField) + kQueryField);
  // A later file gets back the very same field objects and not copies.
  EXPECT_EQ(loadFieldElement(later[0], registry, false), house);
  EXPECT_EQ(loadFieldElement(later[1], registry, false), city);

  const std::string different = " because properties are different in previous address file specification";
  // Elements 0 to 7 each change one thing against CITY or HOUSE: the element kind (0, 3),
  // isCaseSensitive (1), isNormalizeField (2), a missing delimiter (4), '/' (5), a missing
  // allowTrailingSlashNoise (6) or an added allowTransposedAlpha (7). Elements 9 and 10 name
  // fields the registry lacks, city differing from CITY only in case.
  FieldElements changed(
      "<RangedField position=\"1\">CITY</RangedField>"
      "<Field position=\"1\" isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"true\">CITY</Field>"
      "<Field position=\"1\" isQueryField=\"true\" isNormalizeField=\"true\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\">CITY</Field>"
      "<Field position=\"2\" isQueryField=\"false\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\">HOUSE</Field>"
      "<RangedField position=\"2\" allowTrailingSlashNoise=\"true\">HOUSE</RangedField>"
      "<RangedField position=\"2\" rangeDelimiter=\"/\" allowTrailingSlashNoise=\"true\">HOUSE</RangedField>"
      "<RangedField position=\"2\" rangeDelimiter=\"-\">HOUSE</RangedField>"
      "<RangedField position=\"2\" rangeDelimiter=\"-\" allowTrailingSlashNoise=\"true\" "
      "allowTransposedAlpha=\"true\">HOUSE</RangedField>"
      "<Field position=\"3\" isQueryField=\"false\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\">STREETTYPE</Field>"
      "<Field position=\"3\" isQueryField=\"false\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\">ZIP</Field>"
      "<Field position=\"3\" isQueryField=\"true\" isNormalizeField=\"false\" isOutputOnlyField=\"false\" "
      "isCaseSensitive=\"false\">city</Field>");
  const std::string expected[] = {
      "Cannot load data for field CITY" + different,
      "Cannot load data for field CITY" + different,
      "Cannot load data for field CITY" + different,
      "Cannot load data for field HOUSE" + different,
      "Cannot load data for field HOUSE" + different,
      "Cannot load data for field HOUSE" + different,
      "Cannot load data for field HOUSE" + different,
      "Cannot load data for field HOUSE" + different,
      "Cannot load data for field STREETTYPE" + different,  // a word-list field never matches
      "Cannot load data for field ZIP because field does not exist in previous address file specification",
      "Cannot load data for field city because field does not exist in previous address file specification",
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(errorOf(changed[i], registry, false), expected[i]) << "element " << i;
  }
  // None of the failed loads added a field, so the count stays at three.
  EXPECT_EQ(registry.fields().size(), 3u);
}
