/*
 * Tests how directory definitions are read into a DefinitionModel. One test loads a data file
 * through DirectoryDefinition and checks every attribute of every element. Others parse small
 * bodies validated by the schema and pass the root straight to readDefinitionModel. Reading keeps
 * each attribute as text with an optional converted value, so malformed values survive for the
 * loaders to report later. The last tests cover the number, Boolean and one-character conversions
 * and the exact messages their require functions throw.
 */
#include "definition/DefinitionReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "BuildConfig.h"
#include "definition/DirectoryDefinition.h"
#include "definition/ElementAttributes.h"
#include "platform/Text.h"
#include "support/CaptureLog.h"
#include "support/ExceptionMessage.h"
#include "xml/SchemaFile.h"
#include "xml/XmlParseError.h"
#include "xml/XmlParser.h"

using Kavo::AddressFileKind;
using Kavo::AliasFileKind;
using Kavo::AttributeText;
using Kavo::DefinitionModel;
using Kavo::FieldElement;
using KavoTest::exceptionMessageOf;

namespace {

using Text = std::optional<std::u16string>;
using Number = std::optional<std::uint32_t>;
using Flag = std::optional<bool>;

// The capture log keeps the load's messages out of the test output; only the model is returned.
DefinitionModel loadEveryAttribute() {
  KavoTest::CaptureLog cap;
  const std::string path = std::string(TAMSIC_TEST_DATA) + "/every_attribute.xml";
  return Kavo::DirectoryDefinition(Kavo::toWide(path), cap.log).model();
}

// The model of a document body under the root, validated by the real schema.
DefinitionModel readBody(const std::string& body) {
  // The root declares the config namespace as the default and also under the prefixes k and
  // AliasFile. Prefixed tags therefore pass schema validation, and the tests can check how the
  // reader classifies their tag text.
  Vessik::XmlParser parser(KAVO_CONFIG_NAMESPACE, Vessik::findSchemaFile());
  parser.parseText(Kavo::toWide("<DirectoryDefinition xmlns=\"" KAVO_CONFIG_NAMESPACE "\" xmlns:k=\"" KAVO_CONFIG_NAMESPACE
                                "\" xmlns:AliasFile=\"" KAVO_CONFIG_NAMESPACE "\">" +
                                body + "</DirectoryDefinition>"));
  // The path serves only to derive the definition folder: "/defs/d.xml" gives "/defs", which is
  // checked below.
  return Kavo::readDefinitionModel(parser.getRootElement(), u"/defs/d.xml");
}

}  // namespace

TEST(DefinitionReader, EveryAttributeOfEveryElement) {
  const DefinitionModel m = loadEveryAttribute();
  EXPECT_EQ(m.name, "Every Attribute");
  EXPECT_EQ(m.version, "7.1");
  EXPECT_EQ(m.expirationDateText, std::optional<std::string>("2030-1-2"));
  EXPECT_EQ(m.expirationDate, (Kavo::DateTime{2030, 1, 2, 0, 0}));
  // definitionFolder is the folder holding the definition file, here the test data folder.
  EXPECT_EQ(Kavo::toNarrow(m.definitionFolder), TAMSIC_TEST_DATA);

  ASSERT_EQ(m.addressFiles.size(), 2u);
  const Kavo::AddressFileElement& fixed = m.addressFiles[0];
  const Kavo::AddressFileElement& delimited = m.addressFiles[1];
  EXPECT_EQ(fixed.kind, AddressFileKind::FixedWidth);
  EXPECT_EQ(delimited.kind, AddressFileKind::Delimited);
  ASSERT_EQ(fixed.fields.size(), 2u);
  ASSERT_EQ(delimited.fields.size(), 2u);
  // zip and house come from the fixed-width file and city and unit from the delimited one, in
  // document order.
  const FieldElement& zip = fixed.fields[0];
  const FieldElement& house = fixed.fields[1];
  const FieldElement& city = delimited.fields[0];
  const FieldElement& unit = delimited.fields[1];
  ASSERT_EQ(m.aliasFiles.size(), 2u);
  const Kavo::AliasFileElement& fixedAliases = m.aliasFiles[0];
  const Kavo::AliasFileElement& aliases = m.aliasFiles[1];
  ASSERT_EQ(m.wordListFiles.size(), 1u);
  const Kavo::WordListFileElement& words = m.wordListFiles[0];

  // Names, tags and the attributes kept as text.
  EXPECT_EQ((std::vector<std::string>{fixed.fileName, delimited.fileName, fixedAliases.fileName, aliases.fileName,
                                      words.fileName}),
            (std::vector<std::string>{"fixed.txt", "sub/delimited.txt", "fixed-aliases.txt", "aliases.txt",
                                      "words.txt"}));
  EXPECT_EQ((std::vector<std::string>{fixed.charEncoding, delimited.charEncoding, fixedAliases.charEncoding,
                                      aliases.charEncoding, words.charEncoding}),
            (std::vector<std::string>{"UTF-16LE", "UTF-8", "Windows-1252", "Autodetect", "UTF-16BE"}));
  // tag keeps the element name exactly as written, so Field and RangedField stay distinct even
  // though both go into fields.
  EXPECT_EQ((std::vector<std::u16string>{zip.tag, house.tag, fixed.tag, fixedAliases.tag}),
            (std::vector<std::u16string>{u"Field", u"RangedField", u"FixedWidthAddressFile", u"FixedWidthAliasFile"}));
  EXPECT_EQ((std::vector<std::string>{zip.name, house.name, city.name, unit.name}),
            (std::vector<std::string>{"ZIP", "HOUSE", "CITY", "UNIT"}));
  // An alias file's field is optional; both of these have one, so dereferencing it is valid here.
  EXPECT_EQ(fixedAliases.field->name, "CITY");
  EXPECT_EQ(aliases.field->name, "ZIP");
  EXPECT_EQ(aliases.kind, AliasFileKind::Delimited);
  EXPECT_EQ(fixedAliases.kind, AliasFileKind::FixedWidth);
  EXPECT_EQ(words.fieldName, std::optional<std::string>("TYPE"));

  // Absent and empty are different: a missing attribute gives nullopt, while an attribute written
  // as "" gives an empty string, as delimited nullKeyword shows.
  const struct {
    const char* attribute;
    AttributeText actual;
    Text expected;
  } texts[] = {
      {"fixed commentLinePrefix", fixed.commentLinePrefix, u"//"},
      {"fixed nullKeyword", fixed.nullKeyword, u"NIL"},
      {"fixed fieldDelimiter", fixed.fieldDelimiter, std::nullopt},
      {"delimited commentLinePrefix", delimited.commentLinePrefix, u"#"},
      {"delimited nullKeyword (empty)", delimited.nullKeyword, u""},
      {"fieldDelimiter", delimited.fieldDelimiter, u"|"},
      {"alias commentLinePrefix", fixedAliases.commentLinePrefix, u";"},
      {"aliasListDelimiter", fixedAliases.field->aliasListDelimiter, u","},
      {"aliasListDelimiter absent", aliases.field->aliasListDelimiter, std::nullopt},
      {"tableDelimiter", aliases.tableDelimiter, u"="},
      {"delimited alias commentLinePrefix", aliases.commentLinePrefix, u"--"},
      {"word list commentLinePrefix", words.commentLinePrefix, u"!"},
      {"rangeDelimiter fixed", house.rangeDelimiter, u"-"},
      {"rangeDelimiter delimited", unit.rangeDelimiter, u"/"},
      {"rangeDelimiter of a Field", zip.rangeDelimiter, std::nullopt},
      {"rangeTypeCharEven", house.rangeTypeCharEven, u"E"},
      {"rangeTypeCharOdd", house.rangeTypeCharOdd, u"O"},
      {"rangeTypeCharBoth", house.rangeTypeCharBoth, u"B"},
      {"rangeTypeCharEven delimited", unit.rangeTypeCharEven, u"2"},
      {"rangeTypeCharOdd delimited", unit.rangeTypeCharOdd, u"1"},
      {"rangeTypeCharBoth delimited", unit.rangeTypeCharBoth, u"*"},
  };
  for (const auto& t : texts) EXPECT_EQ(t.actual, t.expected) << t.attribute;

  // For a well-formed number the parsed value and isPresent agree, so an absent attribute has
  // neither.
  const struct {
    const char* attribute;
    Kavo::NumberAttribute actual;
    Number expected;
  } numbers[] = {
      {"beginCol", zip.beginCol, 1},
      {"endCol", zip.endCol, 5},
      {"ranged beginCol", house.beginCol, 6},
      {"ranged endCol", house.endCol, 10},
      {"beginColLwrBound", house.beginColLwrBound, 11},
      {"endColLwrBound", house.endColLwrBound, 12},
      {"beginColUprBound", house.beginColUprBound, 13},
      {"endColUprBound", house.endColUprBound, 14},
      {"rangeTypeCol", house.rangeTypeCol, 15},
      {"position", city.position, 2},
      {"ranged position", unit.position, 3},
      {"positionLwrBound", unit.positionLwrBound, 4},
      {"positionUprBound", unit.positionUprBound, 5},
      {"rangeTypePosition", unit.rangeTypePosition, 6},
      {"position absent in a fixed file", zip.position, std::nullopt},
      {"canonicalBeginCol", fixedAliases.canonicalBeginCol, 1},
      {"canonicalEndCol", fixedAliases.canonicalEndCol, 20},
      {"aliasBeginCol", fixedAliases.aliasBeginCol, 21},
      {"aliasEndCol", fixedAliases.aliasEndCol, 60},
      {"canonicalBeginCol absent", aliases.canonicalBeginCol, std::nullopt},
  };
  // isPresent must match whether a value is expected, which holds here because every number
  // written in the file parses.
  for (const auto& n : numbers) {
    EXPECT_EQ(n.actual.value, n.expected) << n.attribute;
    EXPECT_EQ(n.actual.isPresent(), n.expected.has_value()) << n.attribute;
  }

  // A Boolean missing from the file takes the schema's default where the schema gives one; where
  // the element has no such attribute at all, the value stays nullopt.
  const struct {
    const char* attribute;
    Kavo::BoolAttribute actual;
    Flag expected;
  } flags[] = {
      {"isQueryField", zip.isQueryField, true},
      {"isNormalizeField", zip.isNormalizeField, false},
      {"isOutputOnlyField", zip.isOutputOnlyField, false},
      {"isCaseSensitive", zip.isCaseSensitive, true},
      {"isNormalizeField delimited", city.isNormalizeField, true},
      {"allowLeadingAlphaNoise", house.allowLeadingAlphaNoise, true},
      {"allowMissingTrailingAlpha", house.allowMissingTrailingAlpha, true},
      {"allowTrailingAlphaNoise", house.allowTrailingAlphaNoise, false},
      {"allowTrailingDashNoise", house.allowTrailingDashNoise, true},
      {"allowTrailingSlashNoise", house.allowTrailingSlashNoise, false},
      {"allowTransposedAlpha", house.allowTransposedAlpha, true},
      {"allowTransposedAlpha by the schema's default", unit.allowTransposedAlpha, false},
      {"isQueryField of a RangedField", house.isQueryField, std::nullopt},
      {"allowShortLines", fixed.allowShortLines, true},
      {"allowShortLines by the schema's default", fixedAliases.allowShortLines, false},
      {"allowShortLines of a delimited file", delimited.allowShortLines, std::nullopt},
  };
  for (const auto& f : flags) EXPECT_EQ(f.actual.value, f.expected) << f.attribute;
}

TEST(DefinitionReader, TagsAreKeptAsWrittenAndClassifiedLikeTheLoadersDo) {
  // A namespace prefix passes the schema but not the loaders' exact comparisons: an address or
  // alias file of another kind, and a word-list file that no loader takes.
  const DefinitionModel m = readBody(
      "<k:DelimitedAddressFile fileName=\"a.txt\"><k:Field>F</k:Field></k:DelimitedAddressFile>"
      "<AliasFile:FixedWidthAddressFile fileName=\"both.txt\"/>"
      "<k:DelimitedAliasFile fileName=\"b.txt\"/>"
      "<k:WordListFile fileName=\"w.txt\"/>"
      "<WordListFile fileName=\"v.txt\"/>");
  // The prefixed delimited file stays an address file, but of kind Other, and its prefixed child
  // is still read as a field with the prefix kept in its tag.
  ASSERT_EQ(m.addressFiles.size(), 2u);
  EXPECT_EQ(m.addressFiles[0].tag, u"k:DelimitedAddressFile");
  EXPECT_EQ(m.addressFiles[0].kind, AddressFileKind::Other);
  EXPECT_EQ(m.addressFiles[0].fields.at(0).tag, u"k:Field");
  // AliasFile:FixedWidthAddressFile lands in both lists, as the second address file and as the
  // first alias file.
  EXPECT_EQ(m.addressFiles[1].fileName, "both.txt");
  ASSERT_EQ(m.aliasFiles.size(), 2u);
  EXPECT_EQ(m.aliasFiles[0].fileName, "both.txt");  // its tag contains both words
  // The prefixed DelimitedAliasFile is kept with kind Other and gets no field.
  EXPECT_EQ(m.aliasFiles[1].kind, AliasFileKind::Other);
  EXPECT_FALSE(m.aliasFiles[1].field.has_value());
  // Of the two word-list files, only the unprefixed one is read; without a field attribute, its
  // fieldName stays empty.
  ASSERT_EQ(m.wordListFiles.size(), 1u);
  EXPECT_EQ(m.wordListFiles[0].fileName, "v.txt");
  EXPECT_FALSE(m.wordListFiles[0].fieldName.has_value());
  EXPECT_EQ(m.definitionFolder, u"/defs");
  // With no name attribute the name is empty, and with no expiration date the date text stays
  // nullopt.
  EXPECT_EQ(m.name, "");
  EXPECT_FALSE(m.expirationDateText.has_value());
}

TEST(DefinitionReader, MalformedAttributesAreKeptForTheLoaders) {
  // Nothing here is refused while reading; the loaders report it when they reach the element.
  const DefinitionModel m = readBody(
      "<FixedWidthAddressFile fileName=\"a.txt\">"
      "<Field beginCol=\"x\" endCol=\"-1\" isQueryField=\"yes\">F</Field>"
      "<RangedField beginColLwrBound=\" 7\" rangeDelimiter=\"--\" rangeTypeCharEven=\"\">R</RangedField>"
      "</FixedWidthAddressFile>");
  // at() throws if the reader dropped an element, so a missing field fails the test instead of
  // reading out of range.
  const FieldElement& f = m.addressFiles.at(0).fields.at(0);
  const FieldElement& r = m.addressFiles.at(0).fields.at(1);
  // The original text is kept even when conversion fails, so a loader can quote it in its message.
  EXPECT_EQ(f.beginCol.text, Text(u"x"));
  EXPECT_EQ(f.beginCol.value, std::nullopt);
  EXPECT_EQ(f.endCol.value, std::nullopt);
  EXPECT_EQ(f.isQueryField.text, Text(u"yes"));
  EXPECT_EQ(f.isQueryField.value, std::nullopt);
  EXPECT_FALSE(f.isCaseSensitive.isPresent());
  // The number conversion accepts a leading space, so " 7" gives 7; multi-character and empty
  // range texts are kept unchanged.
  EXPECT_EQ(r.beginColLwrBound.value, Number(7));
  EXPECT_EQ(r.rangeDelimiter, Text(u"--"));
  EXPECT_EQ(r.rangeTypeCharEven, Text(u""));
}

TEST(ElementAttributes, ConversionsAndTheirMessages) {
  using Kavo::boolAttribute;
  using Kavo::numberAttribute;
  // Booleans accept true and false in any letter case and nothing else: no surrounding spaces, no
  // "yes" and no empty text.
  const struct {
    Text text;
    Flag value;
  } bools[] = {{u"true", true}, {u"False", false}, {u"TRUE", true}, {u"yes", std::nullopt},
               {u" true", std::nullopt}, {u"", std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& b : bools) EXPECT_EQ(boolAttribute(b.text).value, b.value);
  // Numbers accept leading spaces, a plus sign and "-0" as 0. They reject trailing spaces, other
  // negatives and values above 4294967295, the largest 32-bit unsigned value.
  const struct {
    Text text;
    Number value;
  } numbers[] = {{u"12", 12u},          {u" +12", 12u},        {u"-0", 0u},
                 {u"4294967295", 4294967295u}, {u"4294967296", std::nullopt}, {u"-1", std::nullopt},
                 {u"12 ", std::nullopt}, {u"", std::nullopt},  {std::nullopt, std::nullopt}};
  for (const auto& n : numbers) EXPECT_EQ(numberAttribute(n.text).value, n.value);

  // The messages start with the fixed text and go on with the value, the element (when the caller
  // names one) and the choices.
  EXPECT_EQ(exceptionMessageOf([] { Kavo::requireBool(boolAttribute(std::nullopt), "isQueryField"); }),
            "Attribute isQueryField does not exist");
  // Naming an element appends " in " and that name after the attribute.
  EXPECT_EQ(exceptionMessageOf([] { Kavo::requireBool(boolAttribute(std::nullopt), "isQueryField", "Field ZIP"); }),
            "Attribute isQueryField does not exist in Field ZIP");
  // Conversion errors throw XmlParseError; the exact text is checked through exceptionMessageOf.
  EXPECT_THROW(Kavo::requireBool(boolAttribute(u"1"), "isQueryField"), Vessik::XmlParseError);
  EXPECT_EQ(exceptionMessageOf([] { Kavo::requireBool(boolAttribute(u"yes"), "isQueryField", "Field STREET"); }),
            "Invalid Boolean value for attribute isQueryField \"yes\" in Field STREET (use true or false)");
  // On success requireBool returns the value, here true from mixed case.
  EXPECT_TRUE(Kavo::requireBool(boolAttribute(u"tRuE"), "isQueryField"));
  EXPECT_EQ(exceptionMessageOf([] { Kavo::requireNumber(numberAttribute(std::nullopt), "endCol"); }),
            "Attribute endCol does not exist");
  EXPECT_THROW(Kavo::requireNumber(numberAttribute(u"5x"), "endCol"), Vessik::XmlParseError);
  // "1O" ends in the letter O, not zero, so it is rejected just like "5x".
  EXPECT_EQ(exceptionMessageOf([] { Kavo::requireNumber(numberAttribute(u"1O"), "endCol"); }),
            "Invalid unsigned integer value for attribute endCol \"1O\" (use a whole number from 0 to 4294967295)");
  EXPECT_EQ(Kavo::requireNumber(numberAttribute(u"5"), "endCol"), 5u);
}

TEST(DefinitionReader, OneCharacterAttributesTakeAnyCharacterOfTheBasicPlane) {
  // Any single UTF-16 code unit is returned as is, including DEL and punctuation from other
  // blocks.
  for (const char16_t c : {u'|', u'\x7f', u'\u00a6', u'\u00a7', u'\u00e9', u'\u3001', u'\uff1f'})
    EXPECT_EQ(Kavo::charAttribute(Text(std::u16string(1, c)), "fieldDelimiter"), c);
  // charAttribute throws std::invalid_argument, not XmlParseError. An absent value drops the
  // quoted text from the message, and a character outside the basic plane gets its own explanation
  // because it needs two code units.
  const struct {
    Text text;
    std::string message;
  } cases[] = {
      {u"||", "Invalid size for char attribute fieldDelimiter \"||\" in DelimitedAddressFile us.csv (use exactly "
              "one character)"},
      {u"", "Invalid size for char attribute fieldDelimiter \"\" in DelimitedAddressFile us.csv (use exactly one "
            "character)"},
      {std::nullopt, "Invalid size for char attribute fieldDelimiter in DelimitedAddressFile us.csv (use exactly one "
                     "character)"},
      // U+20B9F: one character, but two code units.
      {u"\U00020B9F", "Invalid size for char attribute fieldDelimiter \"\U00020B9F\" in DelimitedAddressFile us.csv "
                      "(use one character from U+0000 to U+FFFF; this one is above U+FFFF)"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(Kavo::charAttribute(c.text, "fieldDelimiter", "DelimitedAddressFile us.csv"), std::invalid_argument);
    EXPECT_EQ(exceptionMessageOf([&] { Kavo::charAttribute(c.text, "fieldDelimiter", "DelimitedAddressFile us.csv"); }),
              c.message);
  }
  // describeChar quotes printable characters and writes control characters such as DEL and BEL as
  // U+ followed by four hex digits.
  EXPECT_EQ(Kavo::describeChar(u'\u00a7'), "\"\u00a7\"");
  EXPECT_EQ(Kavo::describeChar(u'\x7f'), "U+007F");
  EXPECT_EQ(Kavo::describeChar(u'\a'), "U+0007");
}
